#include "platform/OutputFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace varnel {
namespace {

using testing::Contents;
using testing::Folder;

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Sets the process's umask for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(umask(mask)) {}
    ~Umask() { umask(old_); }

private:
    mode_t old_;
};

struct ModeCase {
    mode_t Umask;
    std::optional<mode_t> Existing; // the mode of a file already there, if any
    mode_t Expected;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << "umask " << std::oct << c.Umask;
    if (c.Existing)
        *os << ", replacing a file of mode " << *c.Existing;
}

class WrittenFileMode : public ::testing::TestWithParam<ModeCase> {};

// A new file gets what the umask leaves of rw-rw-rw-, as one made by the shell would; a
// file that is replaced keeps its own mode.
TEST_P(WrittenFileMode, FollowsTheUmaskOrTheFileItReplaces)
{
    Folder folder;
    const std::string path = folder / "out.png";
    if (GetParam().Existing) {
        std::ofstream(path) << "old";
        ASSERT_EQ(chmod(path.c_str(), *GetParam().Existing), 0);
    }
    const Umask mask(GetParam().Umask);
    ASSERT_EQ(WriteWholeFile(path, "new bytes"), std::nullopt);
    EXPECT_EQ(Contents(path), "new bytes");
    EXPECT_EQ(ModeOf(path), GetParam().Expected);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"out.png"}); // no temporary left beside it
}

INSTANTIATE_TEST_SUITE_P(Modes, WrittenFileMode, ::testing::Values(
    ModeCase{022, std::nullopt, 0644},
    ModeCase{077, std::nullopt, 0600},
    ModeCase{002, std::nullopt, 0664},
    ModeCase{022, 0640, 0640},
    ModeCase{077, 0664, 0664}));

TEST(WriteWholeFile, ThroughALinkTheLinkStays)
{
    Folder folder;
    std::ofstream(folder / "target.csv") << "old";
    ASSERT_EQ(symlink("target.csv", (folder / "link.csv").c_str()), 0);
    ASSERT_EQ(WriteWholeFile(folder / "link.csv", "new"), std::nullopt);
    EXPECT_EQ(Contents(folder / "target.csv"), "new");
    struct stat link {};
    ASSERT_EQ(lstat((folder / "link.csv").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
}

TEST(WriteWholeFile, FailuresSayWhyAndLeaveNothing)
{
    Folder folder;
    mkdir((folder / "sub").c_str(), 0755);
    EXPECT_EQ(WriteWholeFile(folder / "sub", "x"), "Is a directory");
    EXPECT_EQ(WriteWholeFile(folder / "nowhere/m.csv", "x"), "No such file or directory");
    EXPECT_EQ(WriteWholeFile("", "x"), "No such file or directory");
    EXPECT_EQ(WriteWholeFile("/dev/full", "x"), "No space left on device");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"sub"});
}

struct SameFileCase {
    const char* A;
    const char* B;
    bool Same;
};

class SameFileNames : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameFileNames, AreOneFileHoweverWritten)
{
    Folder folder;
    std::ofstream(folder / "p.png") << "picture";
    mkdir((folder / "sub").c_str(), 0755);
    ASSERT_EQ(symlink("p.png", (folder / "link.png").c_str()), 0);
    ASSERT_EQ(symlink("sub/new.png", (folder / "dangling.png").c_str()), 0);
    EXPECT_EQ(SameFile(folder / GetParam().A, folder / GetParam().B), GetParam().Same);
}

INSTANTIATE_TEST_SUITE_P(Names, SameFileNames, ::testing::Values(
    SameFileCase{"p.png", "p.png", true},
    SameFileCase{"p.png", "./p.png", true},
    SameFileCase{"p.png", "link.png", true},
    SameFileCase{"p.png", "sub/../p.png", true},
    SameFileCase{"new.json", "sub/../new.json", true},
    SameFileCase{"p.png", "q.png", false},
    SameFileCase{"new.json", "sub/new.json", false},
    SameFileCase{"dangling.png", "sub/new.png", true},
    SameFileCase{"dangling.png", "new.png", false}));

} // namespace
} // namespace varnel

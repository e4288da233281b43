#include "platform/OutputFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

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

// What the replacing calls saw, in the order in which they were made.
struct CallLog {
    std::vector<std::string> Calls;
    ino_t Synced = 0;
};

// Calls that note what they see before they do what the system's would, or fail with
// `syncError` or `renameError` where those are not 0.
TReplaceCalls Recording(CallLog& log, int syncError = 0, int renameError = 0)
{
    return TReplaceCalls{
        [&log, syncError](int descriptor) {
            struct stat file {};
            fstat(descriptor, &file);
            log.Synced = file.st_ino;
            log.Calls.push_back("sync of " + std::to_string(file.st_size) + " bytes");
            if (syncError != 0) {
                errno = syncError;
                return -1;
            }
            return fsync(descriptor);
        },
        [&log, renameError](const char* from, const char* to) {
            struct stat file {};
            const bool synced = stat(from, &file) == 0 && file.st_ino == log.Synced;
            log.Calls.push_back(synced ? "rename of the synced file" : "rename of a file not synced");
            if (renameError != 0) {
                errno = renameError;
                return -1;
            }
            return std::rename(from, to);
        }};
}

// How the target is there before the write, if at all.
enum class Before { Nothing, File, LinkToFile, LinkToNothing };

struct ReplaceCase {
    const char* Name;
    Before Target;
};

void PrintTo(const ReplaceCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Sets up out.csv as the case has it before the write, and returns the name of the file that
// the write puts its bytes in: out.csv itself, or the file that it links to.
std::string SetUpTarget(const Folder& folder, Before target)
{
    switch (target) {
    case Before::Nothing:
        return folder / "out.csv";
    case Before::File:
        std::ofstream(folder / "out.csv") << "old";
        return folder / "out.csv";
    case Before::LinkToFile:
        std::ofstream(folder / "file.csv") << "old";
        break;
    case Before::LinkToNothing:
        break;
    }
    symlink("file.csv", (folder / "out.csv").c_str());
    return folder / "file.csv";
}

class ReplacedFile : public ::testing::TestWithParam<ReplaceCase> {};

// The rename is what a crash cannot undo: before it, every byte of the temporary must be on
// the disk, or a crash just after it leaves a file empty or cut short in place of the old one.
TEST_P(ReplacedFile, ReachesTheDiskBeforeItTakesTheFilesPlace)
{
    Folder folder;
    const std::string written = SetUpTarget(folder, GetParam().Target);
    CallLog log;
    ASSERT_EQ(WriteWholeFile(folder / "out.csv", "new bytes", Recording(log)), std::nullopt);
    EXPECT_EQ(log.Calls, (std::vector<std::string>{"sync of 9 bytes", "rename of the synced file"}));
    EXPECT_EQ(Contents(written), "new bytes");
}

// A failing disk at either step leaves the old file as it was and no temporary beside it, and
// says why; the rename of bytes that may never have reached the disk is not even tried.
TEST_P(ReplacedFile, FailingToReachTheDiskLeavesTheOldFile)
{
    Folder folder;
    const std::string written = SetUpTarget(folder, GetParam().Target);
    const std::set<std::string> namesBefore = folder.Names();
    for (const auto& [syncError, renameError, reason, calls] :
         {std::tuple{EIO, 0, "Input/output error", std::vector<std::string>{"sync of 9 bytes"}},
          std::tuple{ENOSPC, 0, "No space left on device", std::vector<std::string>{"sync of 9 bytes"}},
          std::tuple{0, EBUSY, "Device or resource busy",
                     std::vector<std::string>{"sync of 9 bytes", "rename of the synced file"}}}) {
        CallLog log;
        EXPECT_EQ(WriteWholeFile(folder / "out.csv", "new bytes", Recording(log, syncError, renameError)), reason);
        EXPECT_EQ(log.Calls, calls) << reason;
        EXPECT_EQ(folder.Names(), namesBefore) << reason;
        if (GetParam().Target == Before::File || GetParam().Target == Before::LinkToFile) {
            EXPECT_EQ(Contents(written), "old") << reason;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, ReplacedFile, ::testing::Values(
    ReplaceCase{"new_file", Before::Nothing},
    ReplaceCase{"existing_file", Before::File},
    ReplaceCase{"link_to_a_file", Before::LinkToFile},
    ReplaceCase{"link_to_nothing", Before::LinkToNothing}),
    [](const ::testing::TestParamInfo<ReplaceCase>& tested) { return std::string(tested.param.Name); });

struct SameFileCase {
    const char* A;
    const char* B;
    bool Same;
};

void PrintTo(const SameFileCase& c, std::ostream* os)
{
    *os << c.A << " and " << c.B;
}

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

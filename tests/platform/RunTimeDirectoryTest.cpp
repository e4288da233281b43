// Qt puts its sockets and locks in the run-time directory; one that others can write into lets
// them replace those, and one that others can read shows them. Such a directory must be passed
// over for a private one, and the private one must not outlive the run.

#include "platform/RunTimeDirectory.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace varnel {
namespace {

using testing::Folder;

// An environment variable as the case found it, put back when the case ends, so that one
// case's directory does not become the next one's (or the rest of the run's).
class KeptVariable {
public:
    explicit KeptVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name))
            value_ = value;
    }
    ~KeptVariable()
    {
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
    }
    KeptVariable(const KeptVariable&) = delete;
    KeptVariable& operator=(const KeptVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> value_;
};

std::string RunTimeVariable()
{
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    return value != nullptr ? value : "";
}

bool IsPrivateDirectory(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & 07777) == 0700;
}

// The directory that XDG_RUNTIME_DIR names at the start of a case.
enum class Given { Directory, File, Missing, Unset, Empty };

struct DirectoryCase {
    const char* Name;
    Given What;
    mode_t Mode; // of the directory or file, where there is one
    bool Used;   // whether it is used as it is, rather than a private one made
};

void PrintTo(const DirectoryCase& c, std::ostream* os)
{
    *os << c.Name;
}

class RunTimeDirectory : public ::testing::TestWithParam<DirectoryCase> {
protected:
    KeptVariable runTime_{"XDG_RUNTIME_DIR"};
    KeptVariable temporaryRoot_{"TMPDIR"};
};

TEST_P(RunTimeDirectory, IsUsedOnlyWhenPrivateAndOtherwiseReplacedForTheRun)
{
    const DirectoryCase& c = GetParam();
    Folder given;
    Folder temporaryRoot;
    const std::string path = given / "runtime";
    if (c.What == Given::Directory) {
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        ASSERT_EQ(chmod(path.c_str(), c.Mode), 0); // not the umask's leftovers
    } else if (c.What == Given::File) {
        std::ofstream(path) << "not a directory";
        ASSERT_EQ(chmod(path.c_str(), c.Mode), 0);
    }
    if (c.What == Given::Unset)
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", c.What == Given::Empty ? "" : path.c_str(), 1);
    setenv("TMPDIR", temporaryRoot.Path().c_str(), 1);

    std::string during;
    {
        const TRunTimeDirectory runTime;
        during = RunTimeVariable();
        if (c.Used) {
            EXPECT_EQ(during, path);
            EXPECT_EQ(temporaryRoot.Names(), std::set<std::string>{});
        } else {
            EXPECT_NE(during, path);
            EXPECT_EQ(during.rfind(temporaryRoot / "", 0), 0u) << during;
            EXPECT_TRUE(IsPrivateDirectory(during)) << during;
            EXPECT_EQ(temporaryRoot.Names().size(), 1u);
            // Qt's own files in it go with it.
            std::ofstream(during + "/lock") << "lock";
            mkdir((during + "/sockets").c_str(), 0700);
        }
    }
    EXPECT_EQ(temporaryRoot.Names(), std::set<std::string>{});
    // What was given is left as it was.
    struct stat status {};
    if (c.What == Given::Directory || c.What == Given::File) {
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.Mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RunTimeDirectory, ::testing::Values(
    DirectoryCase{"private", Given::Directory, 0700, true},
    DirectoryCase{"group_and_others_write", Given::Directory, 0777, false},
    DirectoryCase{"group_writes", Given::Directory, 0770, false},
    DirectoryCase{"others_write", Given::Directory, 0707, false},
    DirectoryCase{"group_writes_only", Given::Directory, 0720, false},
    DirectoryCase{"others_write_only", Given::Directory, 0702, false},
    DirectoryCase{"group_reads", Given::Directory, 0750, false},
    DirectoryCase{"others_read", Given::Directory, 0705, false},
    DirectoryCase{"sticky_and_open_to_all", Given::Directory, 01777, false},
    DirectoryCase{"not_searchable_by_the_user", Given::Directory, 0600, false},
    DirectoryCase{"a_file", Given::File, 0700, false},
    DirectoryCase{"missing", Given::Missing, 0, false},
    DirectoryCase{"unset", Given::Unset, 0, false},
    DirectoryCase{"empty", Given::Empty, 0, false}),
    [](const ::testing::TestParamInfo<DirectoryCase>& tested) { return std::string(tested.param.Name); });

// A directory of 0700 that is someone else's is theirs to read and write. Only root can make
// one to try it with.
TEST(RunTimeDirectoryOwner, SomeoneElsesPrivateDirectoryIsNotUsed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a directory to another user";
    const KeptVariable runTime("XDG_RUNTIME_DIR");
    const KeptVariable temporaryRoot("TMPDIR");
    Folder given;
    Folder temporaries;
    const std::string path = given / "runtime";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    // The conventional "nobody".
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    setenv("TMPDIR", temporaries.Path().c_str(), 1);
    {
        const TRunTimeDirectory runTimeDirectory;
        EXPECT_NE(RunTimeVariable(), path);
        EXPECT_TRUE(IsPrivateDirectory(RunTimeVariable())) << RunTimeVariable();
    }
    EXPECT_EQ(temporaries.Names(), std::set<std::string>{});
}

} // namespace
} // namespace varnel

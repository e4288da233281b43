// The copy is run by a child as the program itself would be, from memory of its own; a file
// that is not the one checked is never copied.

#include "platform/ChildProcess.h"
#include "platform/PrivateProgram.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace varnel {
namespace {

// Gives the first line the child prints or, if none came, the reason in parentheses, so a failure
// cannot pass for a path that starts with "/memfd:".
std::string FirstLineOf(const TChildStart& start)
{
    TChildProcess child(start);
    EXPECT_EQ(child.StartFailure(), std::nullopt);
    const TChildLine line = child.ReadLine(std::chrono::seconds(10));
    return line.Line ? *line.Line : "(" + line.Failure + ")";
}

TEST(PrivateProgram, ItsChildRunsTheProgramFromACopyInMemory)
{
    const std::string program = "/bin/readlink";
    const TPrivateProgram copy(program, ProgramFileOf(program));
    ASSERT_FALSE(copy.Path().empty());
    // "self" is whichever process looks the path up, so the child finds the copy only if it holds
    // the same descriptor number.
    EXPECT_TRUE(copy.Path().starts_with("/proc/self/fd/")) << copy.Path();
    // The same program with the same arguments, but its own file is the copy, not /bin/readlink.
    const std::string ran = FirstLineOf(TChildStart{copy.Path(), {"/proc/self/exe"}, {}, {}});
    // Linux shows a memory file as "/memfd:" and its name when the link /proc/self/exe is read.
    EXPECT_TRUE(ran.starts_with("/memfd:")) << ran;
    EXPECT_EQ(FirstLineOf(TChildStart{program, {"/proc/self/exe"}, {}, {}}).find("/memfd:"), std::string::npos);
}

TEST(PrivateProgram, TwoCopiesAreTwoFiles)
{
    const std::string program = "/bin/cat";
    const TPrivateProgram first(program, ProgramFileOf(program));
    const TPrivateProgram second(program, ProgramFileOf(program));
    ASSERT_FALSE(first.Path().empty());
    ASSERT_FALSE(second.Path().empty());
    struct stat a {}, b {};
    // stat follows the link in /proc to the copy itself. Both copies are still open here, so the
    // second cannot have been given a freed inode number of the first.
    ASSERT_EQ(stat(first.Path().c_str(), &a), 0);
    ASSERT_EQ(stat(second.Path().c_str(), &b), 0);
    EXPECT_NE(a.st_ino, b.st_ino);
    struct stat original {};
    ASSERT_EQ(stat(program.c_str(), &original), 0);
    EXPECT_EQ(a.st_size, original.st_size);
}

TEST(PrivateProgram, IsNotMadeOfAnotherFileThanTheOneChecked)
{
    testing::Folder folder;
    const std::string script = folder.Path() + "/tool";
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before ProgramFileOf looks at it.
    std::ofstream(script) << "#!/bin/sh\necho one\n";
    chmod(script.c_str(), 0700);
    const std::optional<TProgramFile> checked = ProgramFileOf(script);
    ASSERT_TRUE(checked);
    struct TCase {
        std::string Why;
        std::string Path;
        std::optional<TProgramFile> File;
    };
    const std::string cat = "/bin/cat";
    TProgramFile catChanged = *ProgramFileOf(cat);
    // One byte more than the real file has, so only the recorded size disagrees.
    catChanged.Size += 1;
    for (const TCase& c : std::vector<TCase>{{"a file of another size than checked", cat, catChanged},
                                             {"a script, which its interpreter opens by name", script, checked},
                                             {"no file checked", script, std::nullopt},
                                             {"a bare name, looked for in PATH", "sh", ProgramFileOf("/bin/sh")},
                                             {"a file that is not there", folder.Path() + "/none", checked}}) {
        const TPrivateProgram copy(c.Path, c.File);
        EXPECT_EQ(copy.Path(), "") << c.Why;
    }
    // The same path with its unaltered record does give a copy, so the first case above was
    // refused for its size alone.
    EXPECT_NE(TPrivateProgram(cat, ProgramFileOf(cat)).Path(), "");
}

} // namespace
} // namespace varnel

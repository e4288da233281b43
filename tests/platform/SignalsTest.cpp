// Each case runs in a child process that a signal ends; the test sees how the child ended and
// what it left behind.

#include "platform/OutputFile.h"
#include "platform/Signals.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varnel {
namespace {

using testing::Contents;
using testing::Folder;

// Runs `body` in a child process, which ends with status 0 if the body returns. Returns the
// child's status as waitpid reports it, or -1 when there is no child.
int StatusOfChild(const std::function<void()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

// The test runner may have ignored a signal (nohup), and the program would then rightly keep
// it ignored; the cases want it as a fresh program would find it.
void RemoveLeftoversOnSignalsFromTheDefault(int signal)
{
    std::signal(signal, SIG_DFL);
    RemoveLeftoversOnSignals();
}

// A run-time directory as Qt might leave it, with a file and an empty folder in it.
std::string MakeRunTimeDirectory(const Folder& folder)
{
    const std::string directory = folder / "runtime";
    mkdir(directory.c_str(), 0700);
    std::ofstream(directory + "/lock") << "lock";
    mkdir((directory + "/sockets").c_str(), 0700);
    return directory;
}

struct SignalCase {
    int Signal;
    const char* Name;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.Name;
}

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

// The signal removes the run-time directory and a temporary file, then ends the program with
// its own status, as the shell expects of it.
TEST_P(EndingSignal, LeavesNothingAndEndsAsTheSignalWould)
{
    const int signal = GetParam().Signal;
    Folder folder;
    const int status = StatusOfChild([&] {
        RemoveLeftoversOnSignalsFromTheDefault(signal);
        SetRunTimeDirectoryToRemove(MakeRunTimeDirectory(folder).c_str());
        std::ofstream(folder / ".varnel-temporary") << "half written";
        SetTemporaryToRemove((folder / ".varnel-temporary").c_str());
        raise(signal);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(folder.Names(), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(
    SignalCase{SIGINT, "interrupt"},
    SignalCase{SIGTERM, "termination"},
    SignalCase{SIGHUP, "hang-up"}));

// A write that the signal interrupts leaves the earlier file as it was and no temporary
// beside it. A write beyond a file-size limit raises SIGXFSZ at the moment the temporary
// holds part of the new bytes, and the child turns that into a termination.
TEST(Signals, DuringAWriteTheTemporaryGoes)
{
    Folder folder;
    const std::string path = folder / "out.csv";
    std::ofstream(path) << "earlier";
    const int status = StatusOfChild([&] {
        RemoveLeftoversOnSignalsFromTheDefault(SIGTERM);
        std::signal(SIGXFSZ, [](int) { raise(SIGTERM); });
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        WriteWholeFile(path, std::string(4096, 'x'));
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(Contents(path), "earlier");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"out.csv"});
}

// Whoever ignored a hang-up before the program started (nohup) meant it to go on.
TEST(Signals, AnIgnoredSignalStaysIgnored)
{
    Folder folder;
    const int status = StatusOfChild([&] {
        std::signal(SIGHUP, SIG_IGN);
        RemoveLeftoversOnSignals();
        SetRunTimeDirectoryToRemove(MakeRunTimeDirectory(folder).c_str());
        raise(SIGHUP);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"runtime"});
}

} // namespace
} // namespace varnel

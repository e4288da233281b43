// The children are small shell scripts run by /bin/sh. Waits that a working child never comes
// near are ten seconds long, so that a slow machine fails no case, and no case measures time
// beyond "it came back at all".

#include "platform/ChildProcess.h"
#include "platform/Signals.h"

#include "ProcessState.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace varnel {
namespace {

using std::chrono::milliseconds;
using testing::Folder;

constexpr milliseconds Long{10000};
constexpr milliseconds Short{200};

TChildStart Shell(const std::string& script, std::size_t mostLineBytes = std::size_t{1} << 20)
{
    TChildStart start;
    start.Program = "/bin/sh";
    start.Arguments = {"-c", script};
    start.MostLineBytes = mostLineBytes;
    return start;
}

// A line as it was read, or its failure in parentheses, so that a case lists both in one order.
std::string Said(const TChildLine& read)
{
    return read.Line ? *read.Line : "(" + read.Failure + ")";
}

std::vector<std::string> Said(TChildProcess& child, std::size_t count)
{
    std::vector<std::string> said;
    for (std::size_t i = 0; i < count; ++i)
        said.push_back(Said(child.ReadLine(Long)));
    return said;
}

// No process answers to the number: a zombie would.
bool Gone(pid_t process)
{
    return kill(process, 0) == -1 && errno == ESRCH;
}

// This test process has no child left, running or a zombie: each case ends its own.
bool NoChildLeft()
{
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Runs `body` in a copy of this process, which ends with the body's result. Returns the copy's
// status as waitpid reports it, or -1 when there is no copy.
int StatusOf(const std::function<int()>& body)
{
    const pid_t copy = fork();
    if (copy < 0)
        return -1;
    if (copy == 0)
        _exit(body());
    int status = 0;
    return waitpid(copy, &status, 0) == copy ? status : -1;
}

// Ignores signals for as long as it lives, as a program under nohup might, or one that
// handles SIGPIPE by ignoring it.
class TIgnored {
public:
    explicit TIgnored(std::vector<int> signals) : signals_(std::move(signals))
    {
        for (int signal : signals_)
            previous_.push_back(std::signal(signal, SIG_IGN));
    }
    ~TIgnored()
    {
        for (std::size_t i = 0; i < signals_.size(); ++i)
            std::signal(signals_[i], previous_[i]);
    }
    TIgnored(const TIgnored&) = delete;
    TIgnored& operator=(const TIgnored&) = delete;

private:
    std::vector<int> signals_;
    std::vector<void (*)(int)> previous_;
};

std::set<int> OpenDescriptors()
{
    std::set<int> descriptors;
    if (DIR* directory = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.' && std::stoi(entry->d_name) != dirfd(directory))
                descriptors.insert(std::stoi(entry->d_name));
        closedir(directory);
    }
    return descriptors;
}

// Each case of a table is named by its Name.
template <typename TCase>
std::string NameOf(const ::testing::TestParamInfo<TCase>& info)
{
    return info.param.Name;
}

struct TalkCase {
    const char* Name;
    const char* Script;
    std::vector<std::string> Written;
    std::vector<std::string> Read; // after all is written; failures in parentheses
};

void PrintTo(const TalkCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Talk : public ::testing::TestWithParam<TalkCase> {};

// What the child writes arrives as whole lines, however its writes cut them, and in order,
// with its end told after its last line.
TEST_P(Talk, LinesArriveWholeAndInOrder)
{
    const TalkCase& c = GetParam();
    TChildProcess child(Shell(c.Script));
    ASSERT_EQ(child.StartFailure(), std::nullopt);
    EXPECT_GT(child.Id(), 0);
    for (const std::string& line : c.Written)
        EXPECT_EQ(child.WriteLine(line), std::nullopt) << line;
    EXPECT_EQ(Said(child, c.Read.size()), c.Read);
    child.End(Long);
    EXPECT_TRUE(Gone(child.Id()));
    EXPECT_TRUE(NoChildLeft());
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, Talk, ::testing::Values(
    TalkCase{"echoes_lines",
             "for i in 1 2 3; do IFS= read -r line; printf '%s\\n' \"$line\"; done",
             {"first", "", "  spaced\tand \xc3\xa9"},
             {"first", "", "  spaced\tand \xc3\xa9", "(it ended with status 0)"}},
    TalkCase{"line_in_pieces",
             "printf 'hel'; sleep 0.1; printf 'lo wor'; sleep 0.1; printf 'ld\\nsec'; sleep 0.1; printf 'ond\\n'",
             {},
             {"hello world", "second", "(it ended with status 0)"}},
    TalkCase{"two_lines_in_one_write", "printf 'one\\ntwo\\n'; exit 4", {}, {"one", "two", "(it ended with status 4)"}},
    TalkCase{"empty_lines", "printf '\\n\\nx\\n'", {}, {"", "", "x", "(it ended with status 0)"}},
    TalkCase{"unfinished_last_line", "printf 'last\\nunfinished'", {}, {"last", "(it ended with status 0)"}},
    TalkCase{"lines_after_its_output_closed",
             "printf 'kept\\n'; exec 1>&-; sleep 0.2; exit 9",
             {},
             {"kept", "(it ended with status 9)"}}), NameOf<TalkCase>);

// The environment is this program's, with what is set set and what is unset gone.
TEST(ChildProcess, ItsEnvironmentIsOursChanged)
{
    setenv("VARNEL_CHILD_KEPT", "kept", 1);
    setenv("VARNEL_CHILD_SET", "old", 1);
    setenv("VARNEL_CHILD_UNSET", "present", 1);
    TChildStart start =
        Shell("printf '%s|%s|%s\\n' \"$VARNEL_CHILD_KEPT\" \"$VARNEL_CHILD_SET\" \"${VARNEL_CHILD_UNSET-unset}\"");
    start.SetEnvironment = {{"VARNEL_CHILD_SET", "first"}, {"VARNEL_CHILD_SET", "a=b c"}};
    start.UnsetEnvironment = {"VARNEL_CHILD_UNSET"};
    TChildProcess child(start);
    EXPECT_EQ(Said(child.ReadLine(Long)), "kept|a=b c|unset");
    unsetenv("VARNEL_CHILD_KEPT");
    unsetenv("VARNEL_CHILD_SET");
    unsetenv("VARNEL_CHILD_UNSET");
}

// A bare name is looked for in PATH in order, past a folder where it cannot be run, and runs
// with its arguments.
TEST(ChildProcess, ABareNameIsLookedForInPath)
{
    Folder folder;
    const std::string notRunnable = folder / "not-runnable";
    const std::string runnable = folder / "runnable";
    mkdir(notRunnable.c_str(), 0700);
    mkdir(runnable.c_str(), 0700);
    std::ofstream(notRunnable + "/varnel-tool") << "#!/bin/sh\necho wrong\n";
    std::ofstream(runnable + "/varnel-tool") << "#!/bin/sh\necho \"$0 $1\"\n";
    chmod((runnable + "/varnel-tool").c_str(), 0700);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (folder / "missing:" + notRunnable + ":" + runnable).c_str(), 1);
    TChildStart start;
    start.Program = "varnel-tool";
    start.Arguments = {"argument"};
    TChildProcess child(start);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(child.StartFailure(), std::nullopt);
    EXPECT_EQ(Said(child.ReadLine(Long)), runnable + "/varnel-tool argument");
}

struct StartCase {
    const char* Name;
    const char* Program; // a name in the case's folder where it starts with '@'
    const char* Reason;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.Name;
}

class StartFailure : public ::testing::TestWithParam<StartCase> {};

// A program that cannot run is told in the system's words, by every call, and leaves no child.
TEST_P(StartFailure, IsToldInTheSystemsWords)
{
    Folder folder;
    std::ofstream(folder / "not-executable") << "#!/bin/sh\necho hello\n";
    std::ofstream(folder / "no-program") << "this is no program\n";
    chmod((folder / "no-program").c_str(), 0700);
    mkdir((folder / "folder").c_str(), 0700);
    TChildStart start;
    start.Program = GetParam().Program[0] == '@' ? folder / (GetParam().Program + 1) : GetParam().Program;
    TChildProcess child(start);
    const std::string reason = GetParam().Reason;
    EXPECT_EQ(child.StartFailure(), reason);
    EXPECT_EQ(child.Id(), -1);
    EXPECT_EQ(child.ReadLine(Short).Failure, reason);
    EXPECT_EQ(child.WriteLine("x"), reason);
    EXPECT_TRUE(NoChildLeft());
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, StartFailure, ::testing::Values(
    StartCase{"missing_path", "/varnel-nowhere/program", "No such file or directory"},
    StartCase{"missing_bare_name", "varnel-no-such-program", "No such file or directory"},
    StartCase{"empty_name", "", "No such file or directory"},
    StartCase{"not_executable", "@not-executable", "Permission denied"},
    StartCase{"a_folder", "@folder", "Permission denied"},
    StartCase{"not_a_program", "@no-program", "Exec format error"}), NameOf<StartCase>);

struct SilenceCase {
    const char* Name;
    const char* Script;
    const char* Told;
};

void PrintTo(const SilenceCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Silence : public ::testing::TestWithParam<SilenceCase> {};

// A child that says nothing makes ReadLine give up at about its wait, whether its standard
// output is open or closed, and then still ends by itself once its input is closed.
TEST_P(Silence, IsToldAfterTheWait)
{
    TChildProcess child(Shell(GetParam().Script));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Said(child.ReadLine(Short)), std::string("(") + GetParam().Told + ")");
    EXPECT_LT(std::chrono::steady_clock::now() - started, Long);
    child.End(Long);
    EXPECT_EQ(Said(child.ReadLine(Short)), "(it ended with status 6)");
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, Silence, ::testing::Values(
    SilenceCase{"output_open", "IFS= read -r line || exit 6", "it said nothing within 0.2 s"},
    SilenceCase{"output_closed", "exec 1>&-; IFS= read -r line || exit 6", "it closed its standard output"}),
    NameOf<SilenceCase>);

// The wait is told in seconds, with the decimals it has.
TEST(ChildProcess, TheWaitIsToldInSeconds)
{
    TChildProcess child(Shell("IFS= read -r line"));
    EXPECT_EQ(Said(child.ReadLine(milliseconds(1050))), "(it said nothing within 1.05 s)");
    EXPECT_EQ(Said(child.ReadLine(milliseconds(1000))), "(it said nothing within 1 s)");
}

struct EndingCase {
    const char* Name;
    const char* Script;
    const char* Told;
};

void PrintTo(const EndingCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Ending : public ::testing::TestWithParam<EndingCase> {};

// How the child ended is told. This process ignores the signals that a shell's nohup or a
// server would, and the child must not inherit that: it ends by each as a fresh program does.
TEST_P(Ending, IsTold)
{
    std::unique_ptr<TChildProcess> child;
    {
        const TIgnored ignored({SIGINT, SIGTERM, SIGHUP, SIGPIPE});
        child = std::make_unique<TChildProcess>(Shell(GetParam().Script));
    }
    EXPECT_EQ(Said(child->ReadLine(Long)), std::string("(") + GetParam().Told + ")");
    EXPECT_EQ(Said(child->ReadLine(Short)), std::string("(") + GetParam().Told + ")");
    EXPECT_TRUE(Gone(child->Id()));
    EXPECT_TRUE(NoChildLeft());
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, Ending, ::testing::Values(
    EndingCase{"status", "exit 3", "it ended with status 3"},
    EndingCase{"kill", "kill -KILL $$", "it was ended by signal 9 (SIGKILL)"},
    EndingCase{"termination", "kill -TERM $$; exit 0", "it was ended by signal 15 (SIGTERM)"},
    EndingCase{"interrupt", "kill -INT $$; exit 0", "it was ended by signal 2 (SIGINT)"},
    EndingCase{"hang_up", "kill -HUP $$; exit 0", "it was ended by signal 1 (SIGHUP)"},
    EndingCase{"broken_pipe", "kill -PIPE $$; exit 0", "it was ended by signal 13 (SIGPIPE)"}), NameOf<EndingCase>);

struct NoisyCase {
    const char* Name;
    const char* Before;  // what it writes to its standard error before it answers
    std::size_t Written; // the length of a line written to it first; none where 0
    const char* Answer;
};

void PrintTo(const NoisyCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Noisy : public ::testing::TestWithParam<NoisyCase> {};

constexpr const char* MuchNoise =
    "i=0; while [ $i -lt 3000 ]; do "
    "echo 'noise noise noise noise noise noise noise noise noise noise noise noise' >&2; "
    "i=$((i+1)); done; echo 'last words' >&2; ";

// More than a pipe holds on its standard error (210 kB) stalls neither side: its answer comes,
// whether this process waits to read or to write, and its last error line is kept.
TEST_P(Noisy, ItsStandardErrorNeverStallsIt)
{
    const NoisyCase& c = GetParam();
    TChildProcess child(Shell(std::string(c.Before) + "IFS= read -r line; echo \"answer ${#line}\"; read -r line"));
    EXPECT_EQ(child.WriteLine(std::string(c.Written, 'x')), std::nullopt);
    EXPECT_EQ(Said(child.ReadLine(Long)), c.Answer);
    EXPECT_EQ(child.LastErrorLine(), "last words");
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, Noisy, ::testing::Values(
    NoisyCase{"while_reading", MuchNoise, 0, "answer 0"},
    NoisyCase{"while_writing", MuchNoise, 100000, "answer 100000"},
    NoisyCase{"quiet", "echo 'last words' >&2; ", 100000, "answer 100000"}), NameOf<NoisyCase>);

struct ErrorLineCase {
    const char* Name;
    const char* Written; // to its standard error, by printf
    std::string Kept;
};

void PrintTo(const ErrorLineCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ErrorLine : public ::testing::TestWithParam<ErrorLineCase> {};

// The last error line that says something, and no more than 4 kB of it.
TEST_P(ErrorLine, IsTheLastThatIsNotEmpty)
{
    TChildProcess child(Shell(std::string("printf '") + GetParam().Written + "' >&2; echo done; read -r line"));
    EXPECT_EQ(Said(child.ReadLine(Long)), "done");
    EXPECT_EQ(child.LastErrorLine(), GetParam().Kept);
    child.End(Long);
    EXPECT_EQ(child.LastErrorLine(), GetParam().Kept);
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, ErrorLine, ::testing::Values(
    ErrorLineCase{"none", "", ""},
    ErrorLineCase{"two_lines", "first\\nsecond\\n", "second"},
    ErrorLineCase{"empty_lines_after", "said\\n\\n\\n", "said"},
    ErrorLineCase{"no_line_break_yet", "done\\nhalf", "half"},
    ErrorLineCase{"long_then_short", "%5000s\\nx", "x"},
    ErrorLineCase{"long_last", "%5000s\\n", std::string(4096, ' ')}), NameOf<ErrorLineCase>);

// Its standard error reaches this process's only through LastErrorLine.
TEST(ChildProcess, ItsStandardErrorIsNotOurs)
{
    Folder folder;
    const std::string ours = folder / "stderr";
    const int status = StatusOf([&] {
        const int file = open(ours.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file < 0 || dup2(file, STDERR_FILENO) < 0)
            return 2;
        TChildProcess child(Shell("echo 'not for you' >&2; echo done"));
        const TChildLine line = child.ReadLine(Long);
        return line.Line == "done" && child.LastErrorLine() == "not for you" ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testing::Contents(ours), "");
}

struct EndCase {
    const char* Name;
    const char* Script;
    const char* Told;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.Name;
}

class End : public ::testing::TestWithParam<EndCase> {};

// End ends a child that goes when its input closes, one that needs SIGTERM, and one that
// ignores that too, and reaps each: no process answers to its number afterwards.
TEST_P(End, EndsAndReapsIt)
{
    TChildProcess child(Shell(GetParam().Script));
    ASSERT_EQ(Said(child.ReadLine(Long)), "started");
    child.End(Short);
    EXPECT_TRUE(Gone(child.Id()));
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(Said(child.ReadLine(Short)), std::string("(") + GetParam().Told + ")");
    EXPECT_EQ(child.WriteLine("more"), GetParam().Told);
    child.End(Short);
    EXPECT_EQ(Said(child.ReadLine(Short)), std::string("(") + GetParam().Told + ")");
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, End, ::testing::Values(
    EndCase{"when_its_input_closes", "echo started; while IFS= read -r line; do :; done", "it ended with status 0"},
    EndCase{"with_termination", "echo started; exec sleep 1000", "it was ended by signal 15 (SIGTERM)"},
    EndCase{"with_a_kill", "trap '' TERM; echo started; exec sleep 1000", "it was ended by signal 9 (SIGKILL)"},
    EndCase{"writing_without_end", "echo started; while :; do echo more; echo more >&2; done",
            "it was ended by signal 15 (SIGTERM)"}), NameOf<EndCase>);

// The destructor ends and reaps a child, even one that ignores SIGTERM.
TEST(ChildProcess, TheDestructorEndsIt)
{
    pid_t id = -1;
    {
        TChildProcess child(Shell("trap '' TERM; echo started; exec sleep 1000"));
        ASSERT_EQ(Said(child.ReadLine(Long)), "started");
        id = child.Id();
    }
    EXPECT_TRUE(Gone(id));
    EXPECT_TRUE(NoChildLeft());
}

// RemoveLeftovers ends and reaps every child that is running, and the objects learn it. The
// children started and ended first must have given back their places.
TEST(ChildProcess, RemoveLeftoversEndsTheChildren)
{
    for (int i = 0; i < 6; ++i) {
        TChildProcess child(Shell("exit 0"));
        child.End(Long);
    }
    std::vector<std::unique_ptr<TChildProcess>> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(std::make_unique<TChildProcess>(Shell("trap '' TERM; echo started; exec sleep 1000")));
        ASSERT_EQ(Said(children.back()->ReadLine(Long)), "started");
    }
    RemoveLeftovers();
    for (const auto& child : children) {
        EXPECT_TRUE(Gone(child->Id()));
        EXPECT_EQ(Said(child->ReadLine(Long)), "(it has ended)");
        EXPECT_EQ(child->WriteLine("more"), "it has ended");
    }
    EXPECT_TRUE(NoChildLeft());
    children.clear();
    EXPECT_TRUE(NoChildLeft());
}

// What a child started in the background goes with the child, however the child ends: by End,
// by itself, or by RemoveLeftovers; in the child's process group, which ends with it, or in a
// session of its own, from which it comes back to this process as the child ends.
TEST(ChildProcess, WhatItStartedGoesWithIt)
{
    const std::pair<const char*, std::function<void(TChildProcess&)>> endings[] = {
        {"End", [](TChildProcess& child) { child.End(Short); }},
        {"by itself", [](TChildProcess& child) {
             child.WriteLine("go");
             EXPECT_EQ(Said(child.ReadLine(Long)), "(it ended with status 0)");
         }},
        {"RemoveLeftovers", [](TChildProcess&) { RemoveLeftovers(); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        TChildProcess child(Shell("sleep 1000 & echo $!; setsid sleep 1000 </dev/null >/dev/null 2>&1 & echo $!;"
                                  " read -r line; exit 0"));
        const std::string grandchild = Said(child.ReadLine(Long));
        const std::string awayFromItsGroup = Said(child.ReadLine(Long));
        for (const std::string& pid : {grandchild, awayFromItsGroup})
            ASSERT_EQ(pid.find_first_not_of("0123456789"), std::string::npos) << pid;
        EXPECT_EQ(getpgid(child.Id()), child.Id());
        EXPECT_EQ(getpgid(std::stoi(grandchild)), child.Id());
        // setsid has made its session by the time it runs sleep.
        for (int look = 0; look < 200 && getsid(std::stoi(awayFromItsGroup)) != std::stoi(awayFromItsGroup); ++look)
            usleep(10000);
        EXPECT_EQ(getsid(std::stoi(awayFromItsGroup)), std::stoi(awayFromItsGroup));
        end(child);
        child.End(Short);
        EXPECT_TRUE(testing::EndsSoon(std::stoi(grandchild)));
        EXPECT_TRUE(testing::EndsSoon(std::stoi(awayFromItsGroup)));
        EXPECT_TRUE(NoChildLeft());
    }
}

enum class TFate { ReapedByItsParent, KilledOnItsParentsDeath, Other };

std::ostream& operator<<(std::ostream& os, TFate fate)
{
    return os << (fate == TFate::ReapedByItsParent         ? "reaped by its parent"
                  : fate == TFate::KilledOnItsParentsDeath ? "killed when its parent died"
                                                           : "something else");
}

// What becomes of a child of a program that `leave` ends. It runs in a copy of this process
// that takes in orphans, so that an orphaned child can be seen, and killed if it lingers.
TFate FateOfAChildWhenItsProgramEnds(const std::function<void()>& leave)
{
    const int status = StatusOf([&] {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        int ends[2];
        if (pipe(ends) != 0)
            return 10;
        const int program = StatusOf([&] {
            close(ends[0]);
            TChildProcess child(Shell("trap '' TERM; echo started; exec sleep 1000"));
            const pid_t id = child.Id();
            if (child.ReadLine(Long).Line != "started" || write(ends[1], &id, sizeof id) != sizeof id)
                return 11;
            leave();
            return 0;
        });
        close(ends[1]);
        pid_t id = -1;
        if (program == -1 || read(ends[0], &id, sizeof id) != sizeof id)
            return 12;
        for (int look = 0; look < 1000; ++look) {
            int childStatus = 0;
            const pid_t reaped = waitpid(id, &childStatus, WNOHANG);
            if (reaped == -1 && errno == ECHILD)
                return 0;
            if (reaped == id)
                return WIFSIGNALED(childStatus) && WTERMSIG(childStatus) == SIGKILL ? 1 : 13;
            usleep(10000);
        }
        kill(id, SIGKILL);
        waitpid(id, nullptr, 0);
        return 14;
    });
    if (!WIFEXITED(status))
        return TFate::Other;
    return WEXITSTATUS(status) == 0 ? TFate::ReapedByItsParent
           : WEXITSTATUS(status) == 1 ? TFate::KilledOnItsParentsDeath
                                      : TFate::Other;
}

// A signal that ends the program ends and reaps the child first.
TEST(ChildProcess, ASignalThatEndsTheProgramEndsItsChild)
{
    EXPECT_EQ(FateOfAChildWhenItsProgramEnds([] {
                  std::signal(SIGTERM, SIG_DFL);
                  RemoveLeftoversOnSignals();
                  raise(SIGTERM);
              }),
              TFate::ReapedByItsParent);
}

// A program that ends without a word, as by SIGKILL, takes its child with it.
TEST(ChildProcess, TheChildDiesWithItsProgram)
{
    EXPECT_EQ(FateOfAChildWhenItsProgramEnds([] { _exit(0); }), TFate::KilledOnItsParentsDeath);
}

struct LongLineCase {
    const char* Name;
    std::size_t MostLineBytes;
    const char* Script;
    std::vector<std::string> Read;
};

void PrintTo(const LongLineCase& c, std::ostream* os)
{
    *os << c.Name;
}

class LongLine : public ::testing::TestWithParam<LongLineCase> {};

// A line longer than the limit ends the conversation, however it comes; one at the limit does not.
TEST_P(LongLine, IsAFailure)
{
    TChildProcess child(Shell(GetParam().Script, GetParam().MostLineBytes));
    EXPECT_EQ(Said(child, GetParam().Read.size()), GetParam().Read);
    child.End(Short);
    EXPECT_TRUE(NoChildLeft());
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, LongLine, ::testing::Values(
    LongLineCase{"at_the_limit", 10, "printf '0123456789\\n'", {"0123456789", "(it ended with status 0)"}},
    LongLineCase{"over_the_limit", 10, "printf '0123456789A\\nok\\n'; read -r line",
                 {"(it wrote a line longer than 10 bytes)", "(it wrote a line longer than 10 bytes)"}},
    LongLineCase{"over_the_limit_in_pieces", 1000,
                 "printf '%500s' a; sleep 0.1; printf '%500s' b; sleep 0.1; printf '%500s\\n' c; read -r line",
                 {"(it wrote a line longer than 1000 bytes)"}},
    LongLineCase{"without_end", 1000, "while :; do printf 0123456789; done",
                 {"(it wrote a line longer than 1000 bytes)"}},
    LongLineCase{"default_limit", std::size_t{1} << 20, "printf '%1048577s\\n' x",
                 {"(it wrote a line longer than 1048576 bytes)"}}), NameOf<LongLineCase>);

struct WriteCase {
    const char* Name;
    const char* Script;
    std::string Line;
    const char* Told;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Write : public ::testing::TestWithParam<WriteCase> {};

// Writing fails with a reason and never ends this process: SIGPIPE is not ignored here, and
// stays neither raised nor pending.
TEST_P(Write, FailsWithAReason)
{
    std::signal(SIGPIPE, SIG_DFL);
    TChildProcess child(Shell(GetParam().Script));
    ASSERT_EQ(Said(child.ReadLine(Long)), "started");
    EXPECT_EQ(child.WriteLine(GetParam().Line, Short), std::string(GetParam().Told));
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

INSTANTIATE_TEST_SUITE_P(ChildProcess, Write, ::testing::Values(
    WriteCase{"to_a_closed_input", "exec 0<&-; echo started; exec sleep 1000", "x", "it closed its standard input"},
    WriteCase{"to_a_child_that_ended", "exec 0<&-; echo started; exit 0", "x", "it ended with status 0"},
    WriteCase{"to_a_child_that_was_killed", "exec 0<&-; echo started; kill -KILL $$", "x",
              "it was ended by signal 9 (SIGKILL)"},
    WriteCase{"with_a_line_break", "echo started; read -r line", "one\ntwo", "the line holds a line break"},
    WriteCase{"to_a_child_that_reads_nothing", "echo started; exec sleep 1000", std::string(200000, 'x'),
              "it did not read the line within 0.2 s"}), NameOf<WriteCase>);

// The child gets no descriptor of this process's but its three, even one opened without
// O_CLOEXEC; this process's ends of its pipes are closed on exec, and all go with End.
TEST(ChildProcess, DescriptorsStayWhereTheyBelong)
{
    int inherited[2];
    ASSERT_EQ(pipe(inherited), 0);
    const std::set<int> before = OpenDescriptors();
    TChildProcess child(Shell("for d in 0 1 2 " + std::to_string(inherited[0]) + " " + std::to_string(inherited[1]) +
                              "; do if [ -e /proc/$$/fd/$d ]; then printf 'o'; else printf 'c'; fi; done; echo; "
                              "read -r line"));
    EXPECT_EQ(Said(child.ReadLine(Long)), "ooocc");
    for (int descriptor : OpenDescriptors()) {
        if (before.count(descriptor) == 0) {
            EXPECT_NE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0) << descriptor;
        }
    }
    child.End(Long);
    EXPECT_EQ(OpenDescriptors(), before);
    close(inherited[0]);
    close(inherited[1]);
}

// A program started with its standard descriptors closed makes its pipes on descriptors 0 to
// 2; the child still gets each pipe in its own place.
TEST(ChildProcess, TalksWhereOurStandardDescriptorsAreClosed)
{
    const int status = StatusOf([] {
        close(STDIN_FILENO);
        close(STDOUT_FILENO);
        close(STDERR_FILENO);
        TChildProcess child(Shell("IFS= read -r line; echo \"got $line\"; echo 'to error' >&2"));
        if (child.WriteLine("this") != std::nullopt)
            return 1;
        const TChildLine line = child.ReadLine(Long);
        if (line.Line != "got this")
            return 2;
        child.ReadLine(Long);
        return child.LastErrorLine() == "to error" ? 0 : 3;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace varnel

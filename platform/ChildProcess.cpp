#include "platform/ChildProcess.h"

#include "platform/Signals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace varnel {

namespace {

using TClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A child that ignores SIGTERM gets this long to go before SIGKILL.
constexpr milliseconds TermToKill{1000};
// The destructor's wait for a child to end by itself once its input is closed.
constexpr milliseconds EndingWait{250};
// Without a descriptor that tells when the child ends, how often to look.
constexpr milliseconds LookInterval{50};
constexpr std::size_t MostErrorLineBytes = 4096;
constexpr std::size_t ReadBytes = 16384;
// Reads of what is already there, at the most, in one go: a child that writes without end must
// not keep a call from returning.
constexpr int MostReadsAtOnce = 64;

std::string Reason(int error)
{
    return std::strerror(error);
}

std::string Seconds(milliseconds wait)
{
    const long long count = wait.count();
    std::string text = std::to_string(count / 1000);
    if (count % 1000 != 0) {
        std::string digits = std::to_string(1000 + count % 1000).substr(1);
        while (digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return text + " s";
}

void Close(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

// Both ends of a pipe, closed unless taken.
struct TPipe {
    int Read = -1;
    int Write = -1;

    TPipe() = default;
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
    ~TPipe()
    {
        Close(Read);
        Close(Write);
    }

    bool Open()
    {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC) != 0)
            return false;
        Read = ends[0];
        Write = ends[1];
        return true;
    }

    static int Take(int& end)
    {
        const int taken = end;
        end = -1;
        return taken;
    }
};

// The child's environment: this program's, less what is unset or set anew, plus what is set.
std::vector<std::string> ChildEnvironment(const TChildStart& start)
{
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    const auto changed = [&](std::string_view name) {
        return std::find(start.UnsetEnvironment.begin(), start.UnsetEnvironment.end(), name) !=
                   start.UnsetEnvironment.end() ||
               std::any_of(start.SetEnvironment.begin(), start.SetEnvironment.end(),
                           [&](const auto& set) { return set.first == name; });
    };
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (!changed(nameOf(*entry)))
            environment.emplace_back(*entry);
    for (const auto& set : start.SetEnvironment) {
        std::erase_if(environment, [&](const std::string& entry) { return nameOf(entry) == set.first; });
        environment.push_back(set.first + "=" + set.second);
    }
    return environment;
}

// Where the program may be, in the order a shell would try them.
std::vector<std::string> Candidates(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return {program};
    const char* path = std::getenv("PATH");
    const std::string_view folders = path != nullptr ? path : "/bin:/usr/bin";
    std::vector<std::string> candidates;
    for (std::size_t begin = 0; begin <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', begin), folders.size());
        const std::string_view folder = folders.substr(begin, end - begin);
        candidates.push_back((folder.empty() ? std::string(".") : std::string(folder)) + "/" + program);
        begin = end + 1;
    }
    return candidates;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Everything the child needs between fork and exec, made beforehand: there it may not allocate
// memory or take a lock that another thread of this process held at the fork.
struct TChildSide {
    pid_t Parent;
    int Input;
    int Output;
    int Errors;
    int Report;
    long MostDescriptors;
    char* const* Candidates;
    char* const* Arguments;
    char* const* Environment;
};

[[noreturn]] void FailInChild(int report, int error)
{
    while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(127);
}

// Runs in the child between fork and exec, with async-signal-safe calls only. It starts with
// every signal blocked, so that none can run this program's handlers in the child (which would
// remove the parent's run-time directory) before their actions are back to the default.
[[noreturn]] void RunInChild(TChildSide side)
{
    // Asked first, then checked: a parent that died before the request could not trigger it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != side.Parent)
        _exit(127);
    // A group of its own, which the parent ends with it: whatever it starts stays in it.
    setpgid(0, 0);

    // What this program ignores for itself (SIGPIPE, say) is not the child's business; what
    // whoever started the program ignored (nohup's SIGHUP) was meant for the child too.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP)
            continue;
        struct sigaction action {};
        action.sa_handler = WasIgnoredAtStart(signal) ? SIG_IGN : SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }

    // Each end is first lifted above the standard three, so that putting one in its place cannot
    // overwrite another that happens to sit there (as it does where this program was started
    // with a standard descriptor closed).
    for (int* end : {&side.Report, &side.Input, &side.Output, &side.Errors}) {
        if (*end > STDERR_FILENO)
            continue;
        const int lifted = fcntl(*end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (lifted < 0)
            FailInChild(side.Report, errno);
        *end = lifted;
    }
    if (dup2(side.Input, STDIN_FILENO) < 0 || dup2(side.Output, STDOUT_FILENO) < 0 ||
        dup2(side.Errors, STDERR_FILENO) < 0)
        FailInChild(side.Report, errno);
    // Descriptors that the rest of the program opened without O_CLOEXEC must not reach the
    // child, where they would hold pipes open or leak files. The report pipe must stay open until
    // exec, which closes it then and so tells the parent that the program runs.
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int descriptor = STDERR_FILENO + 1; descriptor < side.MostDescriptors; ++descriptor)
            if (descriptor != side.Report)
                close(descriptor);

    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    // As a shell does: a folder where the file cannot be run is passed over, but remembered, so
    // that a program found nowhere runnable reads "Permission denied"; other errors stop the search.
    int error = ENOENT;
    bool denied = false;
    for (char* const* candidate = side.Candidates; *candidate != nullptr; ++candidate) {
        execve(*candidate, side.Arguments, side.Environment);
        error = errno;
        if (error == EACCES) {
            denied = true;
            continue;
        }
        if (error != ENOENT && error != ENOTDIR && error != ESTALE && error != ENODEV && error != ETIMEDOUT) {
            denied = false;
            break;
        }
    }
    FailInChild(side.Report, denied ? EACCES : error);
}

// Signals the group that the child leads, and the child itself where it left that group.
void SignalWithGroup(pid_t child, int signal)
{
    kill(-child, signal);
    if (getpgid(child) != child)
        kill(child, signal);
}

std::string HowItEnded(const siginfo_t& info)
{
    if (info.si_code == CLD_EXITED)
        return "it ended with status " + std::to_string(info.si_status);
    const char* name = sigabbrev_np(info.si_status);
    return "it was ended by signal " + std::to_string(info.si_status) +
           (name != nullptr ? " (SIG" + std::string(name) + ")" : std::string());
}

// Blocks SIGPIPE in this thread while it writes to the child, and takes back the SIGPIPE that a
// write to a child that is gone raises, so that it ends nothing, whatever the rest of the program
// made of SIGPIPE. One that was pending before stays pending.
class TBrokenPipeHeld {
public:
    TBrokenPipeHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
        sigset_t pending;
        sigemptyset(&pending);
        pendingBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    ~TBrokenPipeHeld()
    {
        if (raised_ && !pendingBefore_) {
            const timespec none{};
            while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    TBrokenPipeHeld(const TBrokenPipeHeld&) = delete;
    TBrokenPipeHeld& operator=(const TBrokenPipeHeld&) = delete;

    void Raised() { raised_ = true; }

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool pendingBefore_ = false;
    bool raised_ = false;
};

} // namespace

std::optional<TProgramFile> ProgramFileOf(const std::string& program)
{
    if (program.empty())
        return std::nullopt;
    for (const std::string& candidate : Candidates(program)) {
        struct stat status {};
        if (stat(candidate.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || access(candidate.c_str(), X_OK) != 0)
            continue;
        return TProgramFile{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
    }
    return std::nullopt;
}

TChildProcess::TChildProcess(const TChildStart& start) : mostLineBytes_(start.MostLineBytes)
{
    startFailure_ = Start(start);
}

TChildProcess::~TChildProcess()
{
    End(EndingWait);
}

std::optional<std::string> TChildProcess::Start(const TChildStart& start)
{
    if (start.Program.empty())
        return Reason(ENOENT);
    std::vector<std::string> candidates = Candidates(start.Program);
    std::vector<std::string> arguments{start.Program};
    arguments.insert(arguments.end(), start.Arguments.begin(), start.Arguments.end());
    std::vector<std::string> environment = ChildEnvironment(start);
    const std::vector<char*> candidatePointers = Pointers(candidates);
    const std::vector<char*> argumentPointers = Pointers(arguments);
    const std::vector<char*> environmentPointers = Pointers(environment);

    TPipe input, output, errors, report;
    if (!input.Open() || !output.Open() || !errors.Open() || !report.Open())
        return Reason(errno);
    // This process's ends must not wait: a child that reads or writes nothing cannot be allowed
    // to hold it beyond a call's wait.
    for (const int end : {input.Write, output.Read, errors.Read})
        if (fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK) != 0)
            return Reason(errno);

    const TChildSide side{getpid(), input.Read, output.Write, errors.Write, report.Write, sysconf(_SC_OPEN_MAX),
                          candidatePointers.data(), argumentPointers.data(), environmentPointers.data()};
    // Every signal waits while the child is made: in the child until its actions are the
    // default ones, here until the child is written down for RemoveLeftovers.
    sigset_t all, previous;
    sigfillset(&all);
    // What the child starts and leaves running outside its group comes back to this process
    // once the child ends, to be ended with it.
    AdoptOrphans();
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = fork();
    if (child == 0)
        RunInChild(side);
    const int forkError = errno;
    // Kept before any signal can come, so that one that ends the program ends the child too.
    // Its group is set here as well as there, so that it exists before either goes on.
    if (child > 0) {
        setpgid(child, child);
        SetChildToEnd(child);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0)
        return Reason(forkError);
    pid_ = child;

    Close(input.Read);
    Close(output.Write);
    Close(errors.Write);
    Close(report.Write);
    int error = 0;
    std::size_t got = 0;
    while (got < sizeof error) {
        const ssize_t part = read(report.Read, reinterpret_cast<char*>(&error) + got, sizeof error - got);
        if (part < 0 && errno == EINTR)
            continue;
        if (part <= 0)
            break;
        got += static_cast<std::size_t>(part);
    }
    if (got == sizeof error) {
        Reaped(true);
        pid_ = -1;
        return Reason(error);
    }

    input_ = TPipe::Take(input.Write);
    output_ = TPipe::Take(output.Read);
    errors_ = TPipe::Take(errors.Read);
#ifdef SYS_pidfd_open
    // The child is not reaped yet, so the number cannot name another process here.
    pidDescriptor_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidDescriptor_ < 0)
        pidDescriptor_ = -1;
#endif
    return std::nullopt;
}

std::optional<std::string> TChildProcess::StartFailure() const
{
    return startFailure_;
}

pid_t TChildProcess::Id() const
{
    return pid_;
}

// Learns whether the child has ended, waiting for it where `block`, and reaps it if so. It learns
// how it ended without reaping it and forgets it before reaping: until then its number cannot
// be another process's, so the signal of a concurrent RemoveLeftovers reaches no stranger.
bool TChildProcess::Reaped(bool block)
{
    if (reaped_ || pid_ <= 0)
        return true;
    siginfo_t info{};
    int result = 0;
    while ((result = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG))) < 0 &&
           errno == EINTR) {
    }
    if (result == 0 && info.si_pid != pid_)
        return false;
    // ECHILD: RemoveLeftovers reaped it already.
    ended_ = result == 0 ? HowItEnded(info) : errno == ECHILD ? std::string("it has ended") : Reason(errno);
    ForgetChild(pid_);
    if (result == 0) {
        // Until it is reaped its group cannot be another's: what it left running there goes now.
        kill(-pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    // What it started outside its group came back to this process as it ended.
    EndAdoptedChildren();
    reaped_ = true;
    Close(pidDescriptor_);
    return true;
}

bool TChildProcess::RoomForOutput() const
{
    return discarding_ || pending_.size() <= mostLineBytes_ + ReadBytes;
}

// Waits until the deadline at the most for its standard output to be readable (where `output`),
// its standard input to be writable (where `input`), or its end, and reads its standard error
// meanwhile.
TChildProcess::TWake TChildProcess::Await(bool output, bool input, TClock::time_point deadline, std::string& failure)
{
    while (true) {
        std::array<pollfd, 4> ready{};
        nfds_t count = 0;
        const auto watch = [&](bool wanted, int descriptor, short events) {
            if (!wanted || descriptor < 0)
                return -1;
            ready[count] = pollfd{descriptor, events, 0};
            return static_cast<int>(count++);
        };
        const int inputAt = watch(input, input_, POLLOUT);
        const int outputAt = watch(output, output_, POLLIN);
        const int errorsAt = watch(true, errors_, POLLIN);
        const int endAt = watch(!reaped_, pidDescriptor_, POLLIN);
        const auto left = std::max(milliseconds(0), std::chrono::ceil<milliseconds>(deadline - TClock::now()));
        const auto timeout = !reaped_ && endAt < 0 ? std::min(left, LookInterval) : left;
        const int polled = poll(ready.data(), count, static_cast<int>(std::min<long long>(timeout.count(), 1 << 30)));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0) {
            failure = Reason(errno);
            return TWake::Failure;
        }
        if (errorsAt >= 0 && ready[errorsAt].revents != 0)
            ReadErrors(1);
        if (inputAt >= 0 && ready[inputAt].revents != 0)
            return TWake::Input;
        if (outputAt >= 0 && ready[outputAt].revents != 0)
            return TWake::Output;
        if (!reaped_ && (endAt < 0 || ready[endAt].revents != 0) && Reaped(false))
            return TWake::Ended;
        if (TClock::now() >= deadline)
            return TWake::Deadline;
    }
}

// Waits until the deadline at the most for the child to end, reading what it writes meanwhile.
bool TChildProcess::AwaitEnd(TClock::time_point deadline)
{
    std::string failure;
    while (!reaped_) {
        switch (Await(true, false, deadline, failure)) {
        case TWake::Output:
            ReadOutput();
            break;
        case TWake::Input:
        case TWake::Ended:
            break;
        case TWake::Deadline:
        case TWake::Failure:
            return Reaped(false);
        }
    }
    return true;
}

// Reads one piece of its standard output, if there is one; returns whether it got bytes.
bool TChildProcess::ReadOutput()
{
    if (output_ < 0)
        return false;
    std::array<char, ReadBytes> bytes;
    const ssize_t got = read(output_, bytes.data(), bytes.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return false;
    if (got < 0)
        outputFailure_ = Reason(errno);
    if (got <= 0) {
        Close(output_);
        return false;
    }
    if (!discarding_)
        pending_.append(bytes.data(), static_cast<std::size_t>(got));
    return true;
}

// Reads what is already there of its standard output, up to what a line may take.
bool TChildProcess::DrainOutput()
{
    bool got = false;
    for (int reads = 0; reads < MostReadsAtOnce && RoomForOutput() && ReadOutput(); ++reads)
        got = true;
    return got;
}

std::optional<std::string> TChildProcess::TakeLine()
{
    const std::size_t end = pending_.find('\n', searched_);
    if (end == std::string::npos) {
        searched_ = pending_.size();
        tooLong_ = pending_.size() > mostLineBytes_;
    } else if (end > mostLineBytes_) {
        tooLong_ = true;
    } else {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        searched_ = 0;
        return line;
    }
    if (tooLong_) {
        // Its next bytes would be the rest of this line taken for a new one.
        pending_.clear();
        searched_ = 0;
        discarding_ = true;
    }
    return std::nullopt;
}

void TChildProcess::KeepErrors(const char* bytes, std::size_t length) const
{
    for (const char* end = bytes + length; bytes != end; ++bytes) {
        if (*bytes != '\n') {
            if (errorLine_.size() < MostErrorLineBytes)
                errorLine_.push_back(*bytes);
        } else if (!errorLine_.empty()) {
            if (firstErrorLine_.empty())
                firstErrorLine_ = errorLine_;
            if (firstMarkedErrorLine_.empty() && errorLine_.starts_with("error:"))
                firstMarkedErrorLine_ = errorLine_;
            lastErrorLine_.swap(errorLine_);
            errorLine_.clear();
        }
    }
}

void TChildProcess::ReadErrors(int mostReads) const
{
    std::array<char, ReadBytes> bytes;
    for (int reads = 0; reads < mostReads && errors_ >= 0; ++reads) {
        const ssize_t got = read(errors_, bytes.data(), bytes.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return;
        // Its end, or a failure: nothing more will come either way.
        if (got <= 0) {
            Close(errors_);
            return;
        }
        KeepErrors(bytes.data(), static_cast<std::size_t>(got));
    }
}

std::string TChildProcess::LastErrorLine() const
{
    ReadErrors(MostReadsAtOnce);
    return errorLine_.empty() ? lastErrorLine_ : errorLine_;
}

std::string TChildProcess::FirstErrorLine() const
{
    ReadErrors(MostReadsAtOnce);
    if (!firstMarkedErrorLine_.empty())
        return firstMarkedErrorLine_;
    // The line that it is still writing counts as the last one does.
    if (errorLine_.starts_with("error:") || firstErrorLine_.empty())
        return errorLine_;
    return firstErrorLine_;
}

// Why a child no longer takes what is written to it: how it ended, where it ends within a
// moment, else that it closed its input.
std::string TChildProcess::WhyItReadsNoMore()
{
    if (AwaitEnd(TClock::now() + EndingWait) && !ended_.empty())
        return ended_;
    return "it closed its standard input";
}

std::optional<std::string> TChildProcess::WriteLine(std::string_view line, milliseconds wait)
{
    wait = std::max(wait, milliseconds(0));
    if (startFailure_)
        return startFailure_;
    if (line.find('\n') != std::string_view::npos)
        return "the line holds a line break";
    if (input_ < 0 || reaped_)
        return reaped_ ? ended_ : std::string("it has ended");
    std::string bytes(line);
    bytes += '\n';
    const auto deadline = TClock::now() + wait;
    std::size_t written = 0;
    std::string failure;
    while (written < bytes.size()) {
        switch (Await(RoomForOutput(), true, deadline, failure)) {
        case TWake::Input: {
            TBrokenPipeHeld held;
            const ssize_t put = write(input_, bytes.data() + written, bytes.size() - written);
            const int error = errno;
            if (put >= 0) {
                written += static_cast<std::size_t>(put);
            } else if (error == EPIPE) {
                held.Raised();
                return WhyItReadsNoMore();
            } else if (error != EINTR && error != EAGAIN) {
                return Reason(error);
            }
            break;
        }
        case TWake::Output:
            ReadOutput();
            break;
        case TWake::Ended:
            return WhyItReadsNoMore();
        case TWake::Deadline:
            return "it did not read the line within " + Seconds(wait);
        case TWake::Failure:
            return failure;
        }
    }
    return std::nullopt;
}

TChildLine TChildProcess::ReadLine(milliseconds wait)
{
    wait = std::max(wait, milliseconds(0));
    if (startFailure_)
        return {std::nullopt, *startFailure_};
    const auto deadline = TClock::now() + wait;
    const std::string tooLong = "it wrote a line longer than " + std::to_string(mostLineBytes_) + " bytes";
    std::string failure;
    while (true) {
        if (tooLong_)
            return {std::nullopt, tooLong};
        if (std::optional<std::string> line = TakeLine())
            return {std::move(line), {}};
        if (tooLong_)
            continue;
        // What it wrote before it ended is read before its end is told.
        if (reaped_ && DrainOutput())
            continue;
        if (reaped_)
            return {std::nullopt, ended_};
        if (output_ < 0) {
            // A child that closed its standard output will say nothing more: it is given a
            // moment to end, so that how it ended can be told, and no more.
            if (AwaitEnd(std::min(deadline, TClock::now() + EndingWait)))
                continue;
            return {std::nullopt, outputFailure_.empty() ? "it closed its standard output" : outputFailure_};
        }
        switch (Await(true, false, deadline, failure)) {
        case TWake::Output:
            ReadOutput();
            break;
        case TWake::Input:
        case TWake::Ended:
            break;
        case TWake::Deadline:
            return {std::nullopt, "it said nothing within " + Seconds(wait)};
        case TWake::Failure:
            return {std::nullopt, failure};
        }
    }
}

void TChildProcess::End(milliseconds wait)
{
    Close(input_);
    if (pid_ > 0 && !reaped_) {
        pending_.clear();
        searched_ = 0;
        discarding_ = true;
        if (!AwaitEnd(TClock::now() + std::max(wait, milliseconds(0)))) {
            SignalWithGroup(pid_, SIGTERM);
            if (!AwaitEnd(TClock::now() + TermToKill)) {
                SignalWithGroup(pid_, SIGKILL);
                Reaped(true);
            }
        }
    }
    Close(output_);
    ReadErrors(MostReadsAtOnce);
    Close(errors_);
    Close(pidDescriptor_);
}

} // namespace varnel

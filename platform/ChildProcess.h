#pragma once

// Another program started as a child of this one and spoken with line by line: lines go to its
// standard input, lines come back from its standard output, and its standard error is read by
// this process alone, so that none of it reaches this program's own standard error and a child
// that writes much there never stalls on a full pipe. Whatever the child does, it cannot make
// a call wait for ever, fill this process's memory, end it with SIGPIPE, or outlive it: it is
// killed when this program dies (even by SIGKILL), and a signal or a fatal error that ends the
// program ends and reaps it first (platform/Signals.h). It leads a process group of its own,
// which goes with it: what it started there does not outlive it either.
//
// One thread uses an object at a time, and the thread that starts the child must outlive it:
// the system kills the child when the thread that started it ends. The rest of the program
// must not reap children it did not start itself (waitpid(-1, ...)), nor ignore SIGCHLD.

#include <chrono>
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace varnel {

struct TChildStart {
    // The program to run. A name with a '/' in it is used as it is; a bare name is looked for in
    // the folders of this program's PATH (/bin:/usr/bin where it is unset, an empty entry being
    // the current folder), as a shell would. Its argv[0] is this name as given.
    std::string Program;
    // Its arguments after its name: argv[1] on.
    std::vector<std::string> Arguments;
    // Variables set in its environment, which is this program's otherwise; a later one of the
    // same name wins.
    std::vector<std::pair<std::string, std::string>> SetEnvironment;
    // Variables taken out of its environment.
    std::vector<std::string> UnsetEnvironment;
    // The longest line, without its '\n', that it may write to its standard output.
    std::size_t MostLineBytes = std::size_t{1} << 20;
};

// What tells the file that a program's name leads to from another file put there later: its
// device and inode, its size and its time of modification.
struct TProgramFile {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};

    bool operator==(const TProgramFile& other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size &&
               Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec;
    }
};

// The file that TChildProcess would run for `program` (TChildStart::Program): the first that
// it would find, following links, that is a file this process may run; nothing where there is
// none.
std::optional<TProgramFile> ProgramFileOf(const std::string& program);

// One line that the child wrote, without its '\n'; or, when there is none, why, in a short
// sentence.
struct TChildLine {
    std::optional<std::string> Line;
    std::string Failure;
};

// A started child, which lives until End or the destructor ends and reaps it. Neither copyable
// nor movable: the object is the one owner of the process and its pipes; keep it in an
// std::optional or a std::unique_ptr to hand it on.
class TChildProcess {
public:
    // Starts the program with its standard input, output and error on pipes to this process,
    // in a process group of its own. The child starts with the default action for every signal
    // but those that were ignored when this program started (nohup's SIGHUP, a background
    // job's SIGINT), which stay ignored; with no signal blocked, and no descriptor but its
    // three standard ones. Returns once the program runs or has failed to start; StartFailure
    // says which.
    explicit TChildProcess(const TChildStart& start);
    // Ends it as End does, with a wait of a quarter of a second, unless that was done.
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Why it did not start, in the system's words ("No such file or directory", "Permission
    // denied", "Exec format error"); nothing when it runs. Every other call of an object that
    // did not start fails with this reason.
    std::optional<std::string> StartFailure() const;

    // Writes `line` and a '\n' to its standard input, waiting at most `wait` in all for the
    // child to take what does not fit into the pipe, and reading its standard error (and what it
    // writes to its standard output, kept for ReadLine, up to about a line's limit) meanwhile, so
    // that two programs that both write cannot wait on each other. Returns why it could not:
    // where nothing reads its input any more, how it ended (as ReadLine tells it) if it ends
    // within a moment, else "it closed its standard input"; "the line holds a line break", "it
    // did not read the line within N s" (after which part of the line may have gone: end the
    // child), or the system's reason; nothing when the whole line was written. Never raises
    // SIGPIPE.
    std::optional<std::string> WriteLine(std::string_view line,
                                         std::chrono::milliseconds wait = std::chrono::seconds(10));

    // The next line of its standard output, without its '\n', waiting at most `wait` in all;
    // its standard error is read meanwhile. Lines it wrote before it ended come first. Else the
    // failure: "it said nothing within N s" (N the wait in seconds, with decimals where it is
    // not whole), "it ended with status S", "it was ended by signal N (SIGNAME)", "it has
    // ended" where something else reaped it, "it closed its standard output" where it did so
    // and has not ended a moment later, "it wrote a line longer than N bytes" (which it keeps
    // saying: the conversation is lost), or the system's reason. Bytes after its last '\n'
    // when it ends make no line.
    TChildLine ReadLine(std::chrono::milliseconds wait);

    // The last line that was not empty among those it wrote to its standard error so far,
    // counting a last one that has no '\n' yet; after reading, without waiting, what is there to
    // read. Only its first 4096 bytes are kept. Empty where it wrote none.
    std::string LastErrorLine() const;

    // The first line it wrote to its standard error that begins with "error:", as programs that
    // fail say why; where there is none, the first line that is not empty. Kept as the last.
    std::string FirstErrorLine() const;

    // Closes its standard input and waits up to `wait` for it to end by itself, then sends its
    // process group SIGTERM and waits up to a second more, then SIGKILL; then reaps it, so that
    // no zombie is left, and ends what is left of its group. What it writes meanwhile is read and dropped, except for LastErrorLine.
    // Afterwards ReadLine says how it ended and WriteLine fails. Doing it again does nothing.
    void End(std::chrono::milliseconds wait);

    // Its process id; -1 where it did not start. It stays the same after the child ended and
    // was reaped, when the system may give the number to another process.
    pid_t Id() const;

private:
    enum class TWake { Input, Output, Ended, Deadline, Failure };

    std::optional<std::string> Start(const TChildStart& start);
    TWake Await(bool output, bool input, std::chrono::steady_clock::time_point deadline, std::string& failure);
    bool AwaitEnd(std::chrono::steady_clock::time_point deadline);
    bool Reaped(bool block);
    bool ReadOutput();
    bool DrainOutput();
    std::optional<std::string> TakeLine();
    void ReadErrors(int mostReads) const;
    void KeepErrors(const char* bytes, std::size_t length) const;
    bool RoomForOutput() const;
    std::string WhyItReadsNoMore();

    std::size_t mostLineBytes_;
    std::optional<std::string> startFailure_;
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    mutable int errors_ = -1;
    int pidDescriptor_ = -1; // readable once the child has ended; -1 where the system has none
    bool reaped_ = false;
    std::string ended_;         // how it ended, once reaped
    std::string outputFailure_; // why its standard output could not be read
    std::string pending_;       // what it wrote to its standard output that no line took yet
    std::size_t searched_ = 0;  // how much of pending_ is known to hold no '\n'
    bool tooLong_ = false;
    bool discarding_ = false; // after End, or once a line was too long
    mutable std::string errorLine_;     // its standard error's line so far, without '\n'
    mutable std::string lastErrorLine_; // its last whole line there that was not empty
    mutable std::string firstErrorLine_;       // its first such line
    mutable std::string firstMarkedErrorLine_; // its first such line that begins with "error:"
};

} // namespace varnel

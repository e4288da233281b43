#include "platform/Signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varnel {

namespace {

// A name that a signal handler may read at any moment: while it is being copied in, Kept is
// false and the handler leaves it alone. The flag is lock-free, so reading and clearing it is
// safe in a handler, and also from another thread, where the system may deliver a signal.
struct TKeptName {
    char Path[PATH_MAX];
    std::atomic<bool> Kept{false};
};

static_assert(std::atomic<bool>::is_always_lock_free);

TKeptName RunTimeDirectory;
TKeptName Temporary;

// The children to end, 0 in a free slot. Each slot is claimed and freed with one atomic step,
// so that a handler sees a child whole or not at all.
std::atomic<pid_t> Children[4];
// The process that named them: a copy made by fork inherits the slots, but the children are
// not its own, and signalling them would end its parent's.
std::atomic<pid_t> ParentOfChildren{0};

static_assert(std::atomic<pid_t>::is_always_lock_free);

constexpr int CleanedUpSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The signals that were ignored when the program started, read before main runs, so before the
// program ignores any of its own (SIGPIPE, say) or sets its handlers.
sigset_t ReadIgnoredSignals()
{
    sigset_t ignored;
    sigemptyset(&ignored);
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
            current.sa_handler == SIG_IGN)
            sigaddset(&ignored, signal);
    }
    return ignored;
}

const sigset_t IgnoredAtStart = ReadIgnoredSignals();

void Keep(TKeptName& name, const char* path)
{
    name.Kept = false;
    if (path == nullptr)
        return;
    const std::size_t length = std::strlen(path);
    if (length >= sizeof name.Path)
        return;
    std::memcpy(name.Path, path, length + 1);
    name.Kept = true;
}

// Removes the entries directly in the directory, then the directory. Qt's offscreen platform
// keeps nothing there, but a socket or lock left by a plugin must not keep the directory from
// going. Only system calls: opendir and nftw allocate memory, which a handler must not do.
void RemoveDirectory(const char* path)
{
    const int directory = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory >= 0) {
        alignas(struct dirent64) char entries[4096];
        ssize_t length = 0;
        while ((length = getdents64(directory, entries, sizeof entries)) > 0) {
            for (ssize_t offset = 0; offset < length;) {
                unsigned short recordLength = 0;
                std::memcpy(&recordLength, entries + offset + offsetof(struct dirent64, d_reclen), sizeof recordLength);
                const char* name = entries + offset + offsetof(struct dirent64, d_name);
                offset += recordLength;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                if (unlinkat(directory, name, 0) != 0)
                    unlinkat(directory, name, AT_REMOVEDIR);
            }
        }
        close(directory);
    }
    rmdir(path);
}

// Runs with the other cleaned-up signals blocked, so that a second signal cannot interrupt the
// removal half-way. It then restores the default action and raises the signal again: the
// signal stays pending until the handler returns, and then ends the program with its own
// status, as if no handler had been there.
void EndOnSignal(int signal)
{
    RemoveLeftovers();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    raise(signal);
}

} // namespace

void SetRunTimeDirectoryToRemove(const char* path)
{
    Keep(RunTimeDirectory, path);
}

void SetTemporaryToRemove(const char* path)
{
    Keep(Temporary, path);
}

void SetChildToEnd(pid_t child)
{
    if (child <= 0)
        return;
    // Slots filled before a fork name the children of another process; this one starts afresh.
    const pid_t self = getpid();
    if (ParentOfChildren != self) {
        for (std::atomic<pid_t>& slot : Children)
            slot = 0;
        ParentOfChildren = self;
    }
    for (std::atomic<pid_t>& slot : Children) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, child))
            return;
    }
}

void ForgetChild(pid_t child)
{
    if (child <= 0)
        return;
    for (std::atomic<pid_t>& slot : Children) {
        pid_t kept = child;
        if (slot.compare_exchange_strong(kept, 0))
            return;
    }
}

void AdoptOrphans()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void EndAdoptedChildren()
{
    // Only a process that started children of its own adopts; a copy made by fork has none.
    if (ParentOfChildren != getpid())
        return;
    // "/proc/self/task/PID/children", written without snprintf, which is not async-signal-safe.
    char path[64] = "/proc/self/task/";
    std::size_t length = std::strlen(path);
    char digits[16];
    std::size_t count = 0;
    for (pid_t pid = getpid(); pid > 0 && count < sizeof digits; pid /= 10)
        digits[count++] = static_cast<char>('0' + pid % 10);
    while (count > 0)
        path[length++] = digits[--count];
    std::memcpy(path + length, "/children", sizeof "/children");
    // Each child that is ended may leave children of its own, which come back here in turn; a
    // bound keeps a descendant that forks without end from holding the program.
    for (int generation = 0; generation < 64; ++generation) {
        const int file = open(path, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return;
        char list[4096];
        ssize_t got = 0;
        while ((got = read(file, list, sizeof list - 1)) < 0 && errno == EINTR) {
        }
        close(file);
        if (got <= 0)
            return;
        list[got] = '\0';
        bool ended = false;
        pid_t child = 0;
        for (const char* c = list;; ++c) {
            if (*c >= '0' && *c <= '9') {
                child = child * 10 + (*c - '0');
                continue;
            }
            const bool known = std::any_of(std::begin(Children), std::end(Children),
                                           [child](const std::atomic<pid_t>& slot) { return slot == child; });
            if (child > 0 && !known) {
                kill(-child, SIGKILL);
                kill(child, SIGKILL);
                while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
                }
                ended = true;
            }
            child = 0;
            if (*c == '\0')
                break;
        }
        if (!ended)
            return;
    }
}

void RemoveLeftovers()
{
    const bool childrenAreOurs = ParentOfChildren == getpid();
    for (std::atomic<pid_t>& slot : Children) {
        const pid_t child = slot.exchange(0);
        if (child <= 0 || !childrenAreOurs)
            continue;
        // The child leads a process group of its own: whatever it started there goes with it.
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (childrenAreOurs)
        EndAdoptedChildren();
    // Exchanging the flag removes each once, though a signal may come during a fatal error.
    if (Temporary.Kept.exchange(false))
        unlink(Temporary.Path);
    if (RunTimeDirectory.Kept.exchange(false))
        RemoveDirectory(RunTimeDirectory.Path);
}

void RemoveLeftoversOnSignals()
{
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : CleanedUpSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : CleanedUpSignals) {
        struct sigaction current {};
        // Whoever ignored it before the program started (nohup, a script's background job)
        // meant the program to outlive it.
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

bool WasIgnoredAtStart(int signal)
{
    return sigismember(&IgnoredAtStart, signal) == 1;
}

} // namespace varnel

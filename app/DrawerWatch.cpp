/*
 * Turns a crash, an exit or a hang during a drawer's call into one answer line on standard output.
 * DrawingNow() tells which call and pass is under way and where the bitmap's pages lie; a signal
 * handler, an exit function and a detached thread read it, and all three print nothing while no
 * call is set. WatchLoadedDrawer stores the key first, then installs the three once per process.
 * Lines are built in a fixed buffer, since the heap may be damaged or locked at that moment.
 */
#include "app/DrawerWatch.h"

#include "app/WorkerProtocol.h"
#include "loaded/LoadedDrawer.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace varnel {

namespace {

// The key, where a signal handler can read it.
char Key[64];

// A line put together without allocating, for a signal handler.
class TLine {
public:
    TLine& operator<<(const char* text)
    {
        // Text that does not fit is cut. Appending stops at 255 bytes, which keeps the last byte
        // free for the newline that Write adds.
        while (*text && length_ < sizeof(text_) - 1)
            text_[length_++] = *text++;
        return *this;
    }
    TLine& operator<<(std::string_view text)
    {
        for (std::size_t k = 0; k < text.size() && length_ < sizeof(text_) - 1; ++k)
            text_[length_++] = text[k];
        return *this;
    }
    TLine& operator<<(long number)
    {
        char digits[24];
        int count = 0;
        // Negating as unsigned keeps the lowest long well defined. Digits come out last first: 10
        // is stored as 0, 1 and copied backwards below.
        unsigned long value = number < 0 ? 0ul - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        if (number < 0)
            *this << "-";
        while (count > 0 && length_ < sizeof(text_) - 1)
            text_[length_++] = digits[--count];
        return *this;
    }
    void Write()
    {
        // Call once per line: the newline takes the byte kept free.
        text_[length_++] = '\n';
        for (std::size_t written = 0; written < length_;) {
            // write may take only part of the text, so the loop goes on from there; unlike stdio,
            // it may be used in a signal handler.
            const ssize_t now = write(STDOUT_FILENO, text_ + written, length_ - written);
            if (now <= 0)
                return;
            written += static_cast<std::size_t>(now);
        }
    }

private:
    char text_[256];
    std::size_t length_ = 0;
};

// " in draw, pass 3 of 10", or " in prepare".
void Where(TLine& line, const char* call)
{
    const TDrawingNow& now = DrawingNow();
    line << " in " << call;
    const int pass = now.Pass.load(std::memory_order_relaxed);
    if (pass > 0)
        line << ", pass " << static_cast<long>(pass) << " of " << static_cast<long>(now.Passes.load(std::memory_order_relaxed));
}

// Raises the signal again whether or not a line was printed. The signal stays blocked until this
// handler returns, so the raised one ends the process only after the line is out.
void OnFault(int signal, siginfo_t* info, void*)
{
    const char* call = DrawingNow().Call.load(std::memory_order_relaxed);
    if (call != nullptr) {
        const char* name = sigabbrev_np(signal);
        TLine line;
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        const bool onTheBitmapsPages = (signal == SIGSEGV || signal == SIGBUS) &&
                                       address >= DrawingNow().PagesFrom.load(std::memory_order_relaxed) &&
                                       address < DrawingNow().PagesTo.load(std::memory_order_relaxed);
        if (onTheBitmapsPages)
            line << FailedWord << " " << Key << ": wrote outside the bitmap (signal " << static_cast<long>(signal) << ", SIG"
                 << (name ? name : "?") << ",";
        else
            line << FailedWord << " " << Key << ": crashed with signal " << static_cast<long>(signal) << " (SIG"
                 << (name ? name : "?") << ")";
        // For a bitmap fault the place falls inside the parentheses: "(signal 11, SIGSEGV, in
        // draw, pass 3 of 10)".
        Where(line, call);
        if (onTheBitmapsPages)
            line << ")";
        line.Write();
    }
    // The action is the default again (SA_RESETHAND): the signal ends the worker as it would have.
    raise(signal);
}

// Also runs when main returns, with no call set then. The exit goes on afterwards with the status
// it was given.
void OnExit()
{
    const char* call = DrawingNow().Call.load(std::memory_order_relaxed);
    if (call == nullptr)
        return;
    TLine line;
    line << FailedWord << " " << Key << ": called exit";
    Where(line, call);
    line.Write();
}

// Wakes ten times a second; a call that has not returned for LongestDrawerCall ends the worker.
[[noreturn]] void Watch()
{
    constexpr auto Tick = std::chrono::milliseconds(100);
    std::uint64_t seen = 0;
    std::chrono::steady_clock::duration standing{};
    while (true) {
        std::this_thread::sleep_for(Tick);
        const TDrawingNow& now = DrawingNow();
        const std::uint64_t calls = now.Calls.load(std::memory_order_relaxed);
        const char* call = now.Call.load(std::memory_order_relaxed);
        // A changed count means that another call has begun, even one of the same name, so only a
        // single unbroken call adds up. At 100 ms a tick and a limit of 5 s, the fiftieth tick
        // after the one that first saw the call ends the worker.
        if (call == nullptr || calls != seen) {
            seen = calls;
            standing = {};
            continue;
        }
        standing += Tick;
        if (standing >= LongestDrawerCall) {
            TLine line;
            line << FailedWord << " " << Key << ": hung";
            Where(line, call);
            line << ": the call did not return within " << static_cast<long>(LongestDrawerCall.count()) << " s";
            line.Write();
            // _exit skips the exit functions: OnExit would print a second line, as the call is
            // still set.
            _exit(1);
        }
    }
}

} // namespace

void WatchLoadedDrawer(const std::string& key)
{
    // Keeps at most 63 bytes and the closing zero. strncpy fills the rest with zeros, so a shorter
    // key leaves nothing of a longer one.
    std::strncpy(Key, key.c_str(), sizeof(Key) - 1);
    static const bool started = [] {
        // A stack of its own for the handler: a drawer that overflowed its stack leaves none.
        static char handlerStack[64 * 1024];
        stack_t stack{};
        stack.ss_sp = handlerStack;
        stack.ss_size = sizeof(handlerStack);
        // An alternate stack belongs to the calling thread alone, so the first call must come from
        // the thread that draws if a stack overflow is to be reported.
        sigaltstack(&stack, nullptr);
        struct sigaction action {};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
            sigaction(signal, &action, nullptr);
        std::atexit(OnExit);
        std::thread(Watch).detach();
        return true;
    }();
    (void)started;
}

} // namespace varnel

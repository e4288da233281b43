/*
 * Reads a named input whole into the caller's string, or returns a sentence saying why not. One
 * descriptor is opened without blocking, judged by its kind and size, then read in a loop until
 * end of file. Regular files go straight to the read, while other kinds first wait in poll against
 * a shared deadline.
 */
#include "platform/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnel {

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

// Closes the descriptor however the reading ends.
class TDescriptor {
public:
    // Takes ownership of the descriptor; a negative one, from a failed open, is held but not
    // closed.
    explicit TDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~TDescriptor()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

std::string Seconds(std::chrono::milliseconds wait)
{
    // The cast drops fractions: 1500 ms gives "1 s".
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) + " s";
}

} // namespace

std::optional<std::string> ReadInputFile(const std::string& path, const TInputLimits& limits, const std::string& what,
                                         std::string& bytes)
{
    // Without O_NONBLOCK, opening a FIFO waits until someone writes to it.
    const TDescriptor descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (descriptor.Get() < 0)
        return errno == ENXIO ? std::string("it is a socket, not a file") : Reason(errno);
    struct stat file {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file read
    // below even if the name is replaced meanwhile.
    if (fstat(descriptor.Get(), &file) != 0)
        return Reason(errno);
    if (S_ISDIR(file.st_mode))
        return std::string("it is a folder, not a file");
    if (S_ISCHR(file.st_mode) || S_ISBLK(file.st_mode))
        return std::string("it is a device, not a file");
    const bool regular = S_ISREG(file.st_mode);
    if (regular && static_cast<std::size_t>(file.st_size) > limits.MostBytes)
        return "it is larger than any " + what + " can be (" + std::to_string(file.st_size) + " bytes, at most " +
               std::to_string(limits.MostBytes) + ")";
    const auto deadline = std::chrono::steady_clock::now() + limits.MostWait;
    // Refusals above this point leave the caller's string untouched; later failures leave in it
    // what was read so far.
    bytes.clear();
    char buffer[65536];
    while (true) {
        if (!regular) {
            // A FIFO or a pipe: wait for its next bytes, or its end, until the deadline.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{descriptor.Get(), POLLIN, 0};
            // A negative timeout would make poll wait for ever, so a spent deadline counts as a
            // timeout without calling it.
            const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled < 0)
                return Reason(errno);
            if (polled == 0)
                return "nothing ended it within " + Seconds(limits.MostWait) + " (a FIFO or a pipe is read for " +
                       Seconds(limits.MostWait) + " at the most)";
        }
        const ssize_t got = read(descriptor.Get(), buffer, sizeof buffer);
        // The descriptor stays non-blocking, so a read may find nothing even after poll; the loop
        // then waits again with the time left.
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return Reason(errno);
        if (got == 0)
            return std::nullopt;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // Checked after the append, so the string can pass the limit by at most one buffer;
        // exactly MostBytes is accepted.
        if (bytes.size() > limits.MostBytes)
            return "it held more than " + std::to_string(limits.MostBytes) + " bytes, more than any " + what +
                   " can be";
    }
}

} // namespace varnel

#pragma once

// Reading a file that the user names as an input, bounded in what it may cost: a file larger
// than any input of its kind can be is refused at once, a device is refused at once, and a FIFO
// or a pipe is read for a limited time and up to a limited size, so that no input can make the
// program wait for ever or fill its memory.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace varnel {

struct TInputLimits {
    // The most bytes that the input may hold.
    std::size_t MostBytes = 0;
    // How long a FIFO or a pipe is read at the most, from the open to its end.
    std::chrono::milliseconds MostWait{0};
};

// Reads the file named `path` (its bytes as given) whole into `bytes`. Returns why it cannot,
// in a sentence: the system's reason ("No such file or directory", "Permission denied"), "it
// is a folder, not a file", "it is a device, not a file", "it is larger than any … can be (N
// bytes, at most M)", "it held more than M bytes", "nothing ended it within S s"; nothing when
// it was read. `what` names the kind of input in those sentences ("base").
std::optional<std::string> ReadInputFile(const std::string& path, const TInputLimits& limits, const std::string& what,
                                         std::string& bytes);

} // namespace varnel

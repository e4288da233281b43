#pragma once

// What a worker of another build answers (app/Worker.h), read as the lead reads it: each
// answer's words checked before a number of it is believed, since the other build may be any
// program. Pure functions of the words, which a fuzz target feeds whatever it likes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The largest whole number of nanoseconds that a double holds exactly: a time beyond it came
// from no run, and the statistics could not hold it.
inline constexpr std::int64_t LargestWholeNs = std::int64_t{1} << 53;

// A count or a time as a worker sends it: decimal digits alone, at most 2^53.
std::optional<std::int64_t> WorkerNumberOf(std::string_view word);

// A time of a worker's: a whole number of nanoseconds above 0. Nothing else comes from a clock.
std::optional<std::int64_t> WorkerTimeOf(std::string_view word);

// A checksum as MaskChecksum writes it: 16 hex digits.
bool IsWorkerChecksum(std::string_view word);

// "varnel-worker PROTOCOL VERSION": the protocol's word and the version, as they stand.
struct TWorkerGreeting {
    std::string Protocol;
    std::string Version;
};
std::optional<TWorkerGreeting> GreetingOf(const std::vector<std::string>& words);

// "ready", or "ready EDGES PIXELS FULL-EDGES" with the pass that the worker's formula makes.
struct TWorkerReady {
    bool HasPass = false;
    std::int64_t Edges = 0;
    std::int64_t Pixels = 0;
    std::int64_t FullEdges = 0;
};
std::optional<TWorkerReady> ReadyOf(const std::vector<std::string>& words);

// "timed WALL-NS CPU-NS CHECKSUM".
struct TWorkerTimed {
    std::int64_t WallNs = 0;
    std::int64_t CpuNs = 0;
    std::string Checksum;
};
std::optional<TWorkerTimed> TimedOf(const std::vector<std::string>& words);

// "batch NS".
std::optional<std::int64_t> BatchOf(const std::vector<std::string>& words);

// "failed TEXT...": the text, shown on one line; nothing for another answer.
std::optional<std::string> FailedOf(const std::vector<std::string>& words);

// What another program said, on one line and not too long to read.
std::string Quoted(std::string_view said);

} // namespace varnel

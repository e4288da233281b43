#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace varnel {

// A pass time that no click has measured yet.
inline constexpr std::int32_t NotMeasured = -1;

// The last measured time of each drawing way in milliseconds; NotMeasured until a click of
// that way has run to its end.
struct TPassTimes {
    std::int32_t ScanLinesMs = NotMeasured;
    std::int32_t CanvasLinesMs = NotMeasured;
};

// Whether both ways have a time, which is when the ratio is shown.
constexpr bool BothMeasured(const TPassTimes& times)
{
    return times.ScanLinesMs >= 0 && times.CanvasLinesMs >= 0;
}

// The clock of the benchmark: monotonic, so a run across midnight or a change of the
// system time cannot make a time negative.
using TPassClock = std::chrono::steady_clock;

// The CPU time of the calling thread: how long it ran on a processor, which a loaded machine
// does not inflate as it does the time on the wall.
struct TThreadCpuClock {
    using rep = std::int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<TThreadCpuClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};

// How long a drawing took on the wall and on the thread's processor.
struct TTimeTaken {
    TPassClock::duration Wall{};
    TThreadCpuClock::duration Cpu{};
};

// Times `draw`. The CPU clock is read around the wall clock, so that its readings stay out of
// the timed interval.
template <typename Draw>
TTimeTaken TimeTaken(Draw&& draw)
{
    const TThreadCpuClock::time_point cpuStart = TThreadCpuClock::now();
    const TPassClock::time_point start = TPassClock::now();
    draw();
    const TPassClock::duration wall = TPassClock::now() - start;
    return TTimeTaken{wall, TThreadCpuClock::now() - cpuStart};
}

// An interval in whole milliseconds, truncated towards zero. A time beyond the 32-bit range
// throws IntegerOverflowError.
std::int32_t ElapsedMilliseconds(TPassClock::duration interval);

// An interval in whole nanoseconds, the unit of a measurement's samples.
inline std::int64_t Nanoseconds(TPassClock::duration interval)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(interval).count();
}

// The ratio of the scan-line time to the canvas time, with 5 decimals, right-aligned in at
// least 7 characters ("4.00000", "0.25000", "12.50000"); nothing until BothMeasured. A
// scan-line time of 0 gives "0.00000", a canvas time of 0 gives "Infinity", both 0 give
// "n/a": nothing is divided by zero.
std::optional<std::string> RatioText(const TPassTimes& times);

} // namespace varnel

/*
 * Reads the thread's CPU clock, narrows intervals to 32-bit milliseconds and turns two measured
 * times into the ratio's text.
 */
#include "render/PassTimes.h"

#include "runtime/DecimalText.h"
#include "runtime/RunTimeError.h"

#include <ctime>
#include <limits>

namespace varnel {

TThreadCpuClock::time_point TThreadCpuClock::now() noexcept
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time_point(duration(std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec));
}

std::int32_t ElapsedMilliseconds(TPassClock::duration interval)
{
    // duration_cast truncates towards zero.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(interval).count();
    // Tested before the cast, which would otherwise silently wrap; the upper limit is about 24.8
    // days.
    if (milliseconds > std::numeric_limits<std::int32_t>::max() ||
        milliseconds < std::numeric_limits<std::int32_t>::min())
        throw IntegerOverflowError();
    return static_cast<std::int32_t>(milliseconds);
}

std::optional<std::string> RatioText(const TPassTimes& times)
{
    if (!BothMeasured(times))
        return std::nullopt;
    const std::int32_t scan = times.ScanLinesMs;
    const std::int32_t canvas = times.CanvasLinesMs;
    // Must precede the test of canvas alone, which would answer "Infinity" for two zeros.
    if (scan == 0 && canvas == 0)
        return "n/a";
    if (canvas == 0)
        return "Infinity";
    // Here canvas is positive: BothMeasured refused negative times and the tests above took zero.
    std::string text = FixedText(static_cast<long double>(scan) / canvas, 5);
    if (text.size() < 7)
        text.insert(0, 7 - text.size(), ' ');
    return text;
}

} // namespace varnel

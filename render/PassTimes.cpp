#include "render/PassTimes.h"

#include "runtime/RunTimeError.h"

#include <charconv>
#include <limits>

namespace varnel {

std::int32_t ElapsedMilliseconds(TPassClock::duration interval)
{
    // duration_cast truncates towards zero.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(interval).count();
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
    if (scan == 0 && canvas == 0)
        return "n/a";
    if (canvas == 0)
        return "Infinity";
    const long double ratio = static_cast<long double>(scan) / canvas;
    // to_chars: the decimal point does not depend on the locale that Qt has set.
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, ratio, std::chars_format::fixed, 5);
    std::string text(digits, result.ptr);
    if (text.size() < 7)
        text.insert(0, 7 - text.size(), ' ');
    return text;
}

} // namespace varnel

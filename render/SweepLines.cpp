#include "render/SweepLines.h"

#include "stats/Statistics.h"
#include "toolkit/PictureFormat.h"

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace varnel {

namespace {

// A whole number from 0 to count - 1, the same on every machine: the lines must not depend on
// the standard library.
std::int32_t Draw(std::mt19937_64& generator, std::int32_t count)
{
    return static_cast<std::int32_t>(DrawIndex(generator, static_cast<std::size_t>(count)));
}

} // namespace

std::vector<TPixelLine> SweepLines(int pixels, int count, std::uint64_t seed)
{
    if (pixels < 1 || pixels > ImageHeight || count < 0)
        throw std::invalid_argument("sweep lines of a length that does not fit the picture");
    std::mt19937_64 generator(seed);
    std::vector<TPixelLine> lines;
    lines.reserve(static_cast<std::size_t>(count));
    const std::int32_t steps = pixels - 1;
    for (int k = 0; k < count; ++k) {
        // An angle in thousandths of a full turn: the longer axis takes `steps` steps, the
        // shorter one as many as the angle gives it, rounded.
        const double angle = 2.0 * std::numbers::pi * Draw(generator, 1000) / 1000.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const bool alongX = std::fabs(c) >= std::fabs(s);
        const double slope = alongX ? s / c : c / s;
        const auto longer = static_cast<std::int32_t>(std::signbit(alongX ? c : s) ? -steps : steps);
        const auto shorter = static_cast<std::int32_t>(std::lround(std::fabs(slope) * steps)) *
                             (std::signbit(alongX ? s : c) ? -1 : 1);
        const std::int32_t dx = alongX ? longer : shorter;
        const std::int32_t dy = alongX ? shorter : longer;
        // A start from which the other end stays inside too.
        const std::int32_t x = Draw(generator, ImageWidth - std::abs(dx)) + std::max(0, -dx);
        const std::int32_t y = Draw(generator, ImageHeight - std::abs(dy)) + std::max(0, -dy);
        lines.push_back(TPixelLine{{x, y}, {x + dx, y + dy}});
    }
    return lines;
}

} // namespace varnel

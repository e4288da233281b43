/*
 * Reduces one-byte-per-pixel pictures to masks of 0 and 1, counts where two masks agree and turns
 * the counts into percentages. Data runs from DrawnPixels through Agreement to the two percentage
 * functions, which share one denominator and so add up to 100, but for rounding, when some pixel
 * is covered.
 */
#include "scene/Pixels.h"

#include <algorithm>
#include <stdexcept>

namespace varnel {

TPixelMask DrawnPixels(std::span<const std::uint8_t> pixels, std::uint8_t background)
{
    TPixelMask mask(pixels.size());
    std::transform(pixels.begin(), pixels.end(), mask.begin(),
                   [background](std::uint8_t pixel) { return static_cast<std::uint8_t>(pixel != background); });
    return mask;
}

TPixelAgreement Agreement(const TPixelMask& drawing, const TPixelMask& reference)
{
    if (drawing.size() != reference.size())
        throw std::invalid_argument("pixel masks of different sizes");
    TPixelAgreement agreement;
    for (std::size_t k = 0; k < drawing.size(); ++k) {
        // Each condition adds 0 or 1; a pixel that neither mask covers is counted nowhere.
        agreement.Same += drawing[k] != 0 && reference[k] != 0;
        agreement.Extra += drawing[k] != 0 && reference[k] == 0;
        agreement.Missing += drawing[k] == 0 && reference[k] != 0;
    }
    return agreement;
}

namespace {

double PercentOfEither(std::int64_t pixels, const TPixelAgreement& agreement)
{
    const std::int64_t either = agreement.Same + agreement.Extra + agreement.Missing;
    // The floor of 1 keeps two empty drawings from dividing 0 by 0. Same 6, Extra 1 and Missing 1
    // make 8 pixels, so SamePercent gives 75.
    return 100.0 * static_cast<double>(pixels) / static_cast<double>(std::max<std::int64_t>(1, either));
}

} // namespace

double SamePercent(const TPixelAgreement& agreement)
{
    return PercentOfEither(agreement.Same, agreement);
}

double DifferingPercent(const TPixelAgreement& agreement)
{
    return PercentOfEither(agreement.Extra + agreement.Missing, agreement);
}

} // namespace varnel

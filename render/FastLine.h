#pragma once

// The fastest way we have to draw the rasteriser's lines: exactly the pixels that RasterLine
// stores, through a raw row pointer like RawLine, with no accessor and no check. The caller
// keeps both ends inside the bitmap.
//
// Pixel k of a line, counted from its left end, lies k steps along the longer axis and
//     m(k) = floor((2 * shorter * k + longer - 1) / (2 * longer))
// steps along the shorter one: the midpoint rule, a tie staying on the straight step.
//
// Short lines (both distances under 64: every edge of the default mesh) step by the midpoint
// decision, which needs no set-up; what they cost is the call and the mispredicted exits of
// their few steps. Below 64 steps the fixed point's set-up costs more than the stepping it
// saves (in the sweep, 23.7 against 20 ns a line at 32 pixels with the threshold at 16).
// Longer lines take m(k) in fixed point, m(k) = (n * ceil(2^32 / d)) >> 32 with
// n = 2 * shorter * k + longer - 1 and d = 2 * longer, so that no pixel waits on a decision
// of the one before and no step can mispredict; the reciprocal comes from a table. The
// product is exact while n * d < 2^32, which holds for every line shorter than 1024 steps
// (checked exhaustively); longer lines step by the decision again.

#include <cstddef>
#include <cstdint>
#include <utility>

namespace varnel {

namespace fastline {

// Lines of more steps than this on their longer axis leave the fixed-point product's exact range.
inline constexpr int LongestFixedPoint = 1023;

// Both distances below this: the midpoint stepping.
inline constexpr int ShortLine = 64;

struct TTwiceReciprocals {
    static constexpr int Size = LongestFixedPoint + 1;
    std::uint32_t Value[Size];
    constexpr TTwiceReciprocals() : Value()
    {
        for (int n = 1; n < Size; ++n)
            Value[n] = 0xFFFFFFFFu / static_cast<std::uint32_t>(2 * n) + 1;
    }
};
inline constexpr TTwiceReciprocals Reciprocals{};

// ceil(2^32 / (2n)) for 1 <= n <= LongestFixedPoint.
inline std::uint64_t ReciprocalOfTwice(int n)
{
    return Reciprocals.Value[n];
}

// m(k) << 32 at k = 0, and its growth per step, for `longer` >= 1 steps.
struct TFixedSlope {
    std::uint64_t Start;
    std::uint64_t Step;
};

inline TFixedSlope SlopeOf(int longer, int shorter)
{
    const std::uint64_t reciprocal = ReciprocalOfTwice(longer);
    return {static_cast<std::uint64_t>(longer - 1) * reciprocal, 2u * static_cast<std::uint64_t>(shorter) * reciprocal};
}

// The midpoint decision, from the left end `p`; rowStep is +-stride.
inline void SteppedLine(std::uint8_t* p, std::ptrdiff_t rowStep, int dx, int rise, std::uint8_t color)
{
    *p = color;
    if (rise > dx) {
        int d = 2 * dx - rise;
        for (int k = 0; k < rise; ++k) {
            p += rowStep;
            if (d > 0) {
                ++p;
                d += 2 * (dx - rise);
            } else {
                d += 2 * dx;
            }
            *p = color;
        }
    } else {
        int d = 2 * rise - dx;
        for (int k = 0; k < dx; ++k) {
            ++p;
            if (d > 0) {
                p += rowStep;
                d += 2 * (rise - dx);
            } else {
                d += 2 * rise;
            }
            *p = color;
        }
    }
}

// A new row for every pixel; the column is the pixel's m(k).
inline void SteepFixed(std::uint8_t* p, std::ptrdiff_t rowStep, int rise, int dx, std::uint8_t color)
{
    const TFixedSlope slope = SlopeOf(rise, dx);
    std::uint64_t column = slope.Start;
    for (int k = 0; k <= rise; ++k) {
        p[column >> 32] = color;
        p += rowStep;
        column += slope.Step;
    }
}

// A new column for every pixel; the row is the pixel's m(k).
inline void ShallowFixed(std::uint8_t* p, std::ptrdiff_t rowStep, int dx, int rise, std::uint8_t color)
{
    const TFixedSlope slope = SlopeOf(dx, rise);
    std::uint64_t row = slope.Start;
    for (int k = 0; k <= dx; ++k) {
        p[k + static_cast<std::ptrdiff_t>(row >> 32) * rowStep] = color;
        row += slope.Step;
    }
}

} // namespace fastline

// Stores `color` into the pixels that RasterLine stores for the line from (x1, y1) to (x2, y2),
// and into no other byte; pixel (x, y) is pixels[y * stride + x]. Both ends lie in the bitmap.
inline void FastLine(std::uint8_t* pixels, int stride, int x1, int y1, int x2, int y2, std::uint8_t color)
{
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    int rise = y2 - y1;
    std::ptrdiff_t rowStep = stride;
    if (rise < 0) {
        rise = -rise;
        rowStep = -rowStep;
    }
    std::uint8_t* const p = pixels + static_cast<std::ptrdiff_t>(y1) * stride + x1;
    if ((dx < fastline::ShortLine && rise < fastline::ShortLine) ||
        (dx > fastline::LongestFixedPoint || rise > fastline::LongestFixedPoint)) [[likely]]
        return fastline::SteppedLine(p, rowStep, dx, rise, color);
    if (rise > dx)
        return fastline::SteepFixed(p, rowStep, rise, dx, color);
    fastline::ShallowFixed(p, rowStep, dx, rise, color);
}

} // namespace varnel

#pragma once

// Pixels as every way of drawing sees them: a position, the line between two of them, and
// which pixels of a picture a drawing covers, with how two such coverings agree. What the
// projection hands to the drawers, and what their pictures are compared by; no toolkit here.

#include <cstdint>
#include <span>
#include <vector>

namespace varnel {

// A pixel position: X the column, Y the row (0 = top).
struct TPixelPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// A line from one pixel to another, both ends included.
struct TPixelLine {
    TPixelPoint From;
    TPixelPoint To;
};

// Which pixels a drawing covers: one byte a pixel, rows top to bottom, 1 where it drew and 0
// elsewhere.
using TPixelMask = std::vector<std::uint8_t>;

// The mask of a drawing on a surface of one byte a pixel (rows top to bottom, no padding): 1
// where a byte is no longer the surface's background, 0 where it is.
TPixelMask DrawnPixels(std::span<const std::uint8_t> pixels, std::uint8_t background);

// How one drawing's pixels agree with another's, the reference: the pixels both cover, those
// only the drawing covers, and those only the reference covers.
struct TPixelAgreement {
    std::int64_t Same = 0;
    std::int64_t Extra = 0;
    std::int64_t Missing = 0;

    friend bool operator==(const TPixelAgreement&, const TPixelAgreement&) = default;
};

// Needs two masks of one size; throws std::invalid_argument otherwise.
TPixelAgreement Agreement(const TPixelMask& drawing, const TPixelMask& reference);

// Of the pixels that either drawing covers, the share in per cent that both cover (100 where
// the pictures are the same), and the share that only one covers; both 0 where neither covers
// a pixel.
double SamePercent(const TPixelAgreement& agreement);
double DifferingPercent(const TPixelAgreement& agreement);

} // namespace varnel

#pragma once

// The program's own line drawer: the integer midpoint algorithm in eight cases, storing a
// palette index straight into the rows of an 8-bit bitmap.
//
// The work it does is what the scan-line benchmark measures, so its access pattern is
// part of its contract: every change of row is a fresh fetch of the row's address, and
// every pixel is one byte store. Cases 1-5 and 7 fetch once per pixel; the shallow cases 6
// and 8 fetch the first row twice and then once per change of row. Every pixel is checked
// against the bitmap's rows and columns: one at a time, or, for a line whose two ends lie
// inside the bitmap (and with them every pixel between), once for the whole line.

#include "runtime/Checked.h"
#include "scene/Pixels.h"
#include "toolkit/Image.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace varnel {

// Draws the line from p1 to p2 inclusive in `color` through the rows of the bitmap in
// `image`'s picture. Every pixel from the first on is stored once, max(|dx|, |dy|) + 1 in
// all, forming an 8-connected path; a line is always drawn from its left end, so the pixels
// do not depend on the order of the points. Nothing is clipped: a row outside the bitmap
// throws ScanLineIndexError, a column outside it RangeCheckError, an integer step beyond
// 32 bits IntegerOverflowError; the pixels stored before stay.
[[gnu::always_inline]] inline void RasterLine(TImage& image, TPixelPoint p1, TPixelPoint p2, std::uint8_t color);

namespace raster {

// The drawing code below is forced inline into each caller's loop over the edges: a call
// per line, and a TPlotter left in memory where every byte store might alias it, would
// cost more than the drawing of a short line.

// The eight cases of a line from its left end (dx >= 0), tested in this order:
//   1  dx = 0, dy > 0     vertical, down        5  dy > dx > 0     steep, down
//   2  dx = 0, dy <= 0    vertical, up          6  0 < dy < dx     shallow, down
//   3  dy = dx            diagonal, down        7  -dy > dx > 0    steep, up
//   4  dy = -dx           diagonal, up          8  0 <= -dy < dx   shallow, up (and horizontal)
// Each pair differs only in the direction of y, which the runs take as yStep (+1 down,
// -1 up) rather than as a branch of their own.
enum class LineShape { Vertical, Diagonal, Steep, Shallow };

// rise = |dy|.
constexpr LineShape Classify(std::int32_t dx, std::int32_t rise)
{
    if (dx == 0)
        return LineShape::Vertical;
    if (rise == dx)
        return LineShape::Diagonal;
    return rise > dx ? LineShape::Steep : LineShape::Shallow;
}

// Who checks that a pixel lies inside the bitmap: the plotter, at every fetch and store, or
// the caller, once for the whole line.
enum class TPixelChecks { EachPixel, WholeLine };

// Fetches rows from `Rows`, a small handle that offers `std::uint8_t* ScanLine(std::int32_t)`
// (which refuses a row outside the bitmap), `std::uint8_t* RowAddress(std::int32_t)` (which
// does not), `std::int32_t Width()` and `std::int32_t Height()`, and stores one colour into
// them. The handle is kept by value, so that it stays in a register while bytes are stored
// around it.
template <typename Rows, TPixelChecks Checks>
class TPlotter {
public:
    TPlotter(Rows rows, std::uint8_t color) : rows_(rows), width_(rows.Width()), color_(color) {}

    void Fetch(std::int32_t row)
    {
        if constexpr (Checks == TPixelChecks::EachPixel)
            scanRow_ = rows_.ScanLine(row);
        else
            scanRow_ = rows_.RowAddress(row);
    }

    // The columns beyond the row are refused like those before it.
    void Store(std::int32_t column)
    {
        const auto offset = static_cast<std::uint32_t>(column);
        if constexpr (Checks == TPixelChecks::EachPixel)
            if (offset >= static_cast<std::uint32_t>(width_)) [[unlikely]]
                ThrowRangeCheckError();
        // The rows hold TPixelIndex objects; a byte store through that type, unlike one through
        // std::uint8_t, cannot change the bitmap's height or row table, so the compiler need
        // not reload them for the next fetch.
        reinterpret_cast<TPixelIndex*>(scanRow_)[offset] = TPixelIndex{color_};
    }

private:
    Rows rows_;
    std::int32_t width_;
    std::uint8_t color_;
    std::uint8_t* scanRow_ = nullptr;
};

// Rows from `from` to `to` ascending, all in one column.
template <typename Plot>
[[gnu::always_inline]] inline void VerticalRun(Plot& plot, std::int32_t x, std::int32_t from, std::int32_t to)
{
    // Counted in 64 bits: `to` may be the largest 32-bit row.
    for (std::int64_t y = from; y <= to; ++y) {
        plot.Fetch(static_cast<std::int32_t>(y));
        plot.Store(x);
    }
}

// yStep is +1 (down) or -1 (up). The rows and columns stay between the two endpoints.
template <typename Plot>
[[gnu::always_inline]] inline void DiagonalRun(Plot& plot, std::int32_t x1, std::int32_t y1, std::int32_t dx, std::int32_t yStep)
{
    for (std::int64_t k = 1; k <= dx; ++k) {
        plot.Fetch(static_cast<std::int32_t>(y1 + yStep * k));
        plot.Store(static_cast<std::int32_t>(x1 + k));
    }
}

// The decision value of the stepping cases stays within (-2 * longer, 2 * shorter] of the
// two distances; once twice the longer one fits in 32 bits, no step can overflow.
inline void CheckDecisionRange(std::int32_t longer)
{
    if (longer > std::numeric_limits<std::int32_t>::max() / 2) [[unlikely]]
        ThrowIntegerOverflowError();
}

// y is the major axis; `rise` = |dy| > dx. Each step moves y, then decides on x with the
// value of d before the update (d = 0 keeps x), then fetches and stores.
template <typename Plot>
[[gnu::always_inline]] inline void SteepRun(Plot& plot, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t rise,
              std::int32_t yStep)
{
    CheckDecisionRange(rise);
    const std::int32_t diagonalStep = 2 * (dx - rise);
    const std::int32_t straightStep = 2 * dx;
    std::int32_t d = straightStep - rise;
    for (std::int32_t k = 0; k < rise; ++k) {
        y += yStep;
        if (d > 0) {
            ++x;
            d += diagonalStep;
        } else {
            d += straightStep;
        }
        plot.Fetch(y);
        plot.Store(x);
    }
}

// x is the major axis; `rise` = |dy| < dx. The first row is fetched once more before the
// loop, and a row only when y changes.
template <typename Plot>
[[gnu::always_inline]] inline void ShallowRun(Plot& plot, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t rise,
                std::int32_t yStep)
{
    CheckDecisionRange(dx);
    const std::int32_t diagonalStep = 2 * (rise - dx);
    const std::int32_t straightStep = 2 * rise;
    std::int32_t d = straightStep - dx;
    plot.Fetch(y);
    for (std::int32_t k = 0; k < dx; ++k) {
        ++x;
        if (d > 0) {
            y += yStep;
            d += diagonalStep;
            plot.Fetch(y);
        } else {
            d += straightStep;
        }
        plot.Store(x);
    }
}

// The line from p1 to p2 (dx >= 0) in one of the eight cases, through `plot`.
template <typename Plot>
[[gnu::always_inline]] inline void PlotLine(Plot plot, TPixelPoint p1, TPixelPoint p2, std::int32_t dx)
{
    const std::int32_t dy = CheckedSub(p2.Y, p1.Y);
    plot.Fetch(p1.Y);
    plot.Store(p1.X);
    const std::int32_t rise = dy < 0 ? CheckedNeg(dy) : dy;
    const std::int32_t yStep = dy > 0 ? 1 : -1;
    switch (Classify(dx, rise)) {
    case LineShape::Vertical:
        // Both vertical cases draw their remaining rows downwards.
        if (dy > 0)
            return VerticalRun(plot, p1.X, CheckedAdd(p1.Y, 1), p2.Y);
        return VerticalRun(plot, p1.X, p2.Y, CheckedSub(p1.Y, 1));
    case LineShape::Diagonal: return DiagonalRun(plot, p1.X, p1.Y, dx, yStep);
    case LineShape::Steep: return SteepRun(plot, p1.X, p1.Y, dx, rise, yStep);
    case LineShape::Shallow: return ShallowRun(plot, p1.X, p1.Y, dx, rise, yStep);
    }
}

template <typename Rows>
[[gnu::always_inline]] inline bool Inside(Rows& rows, TPixelPoint point)
{
    return static_cast<std::uint32_t>(point.X) < static_cast<std::uint32_t>(rows.Width()) &&
           static_cast<std::uint32_t>(point.Y) < static_cast<std::uint32_t>(rows.Height());
}

// RasterLine over any source of rows; the tests count its fetches through this.
template <typename Rows>
[[gnu::always_inline]] inline void RasterLineThrough(Rows rows, TPixelPoint p1, TPixelPoint p2, std::uint8_t color)
{
    std::int32_t dx = CheckedSub(p2.X, p1.X);
    if (dx < 0) {
        std::swap(p1, p2);
        dx = CheckedNeg(dx);
    }
    // Every pixel lies between the two ends, so where both are inside the bitmap no pixel can
    // fail its checks, and they are made once. Elsewhere each pixel is checked, and the first
    // outside ends the line with its error after the pixels before it.
    if (Inside(rows, p1) && Inside(rows, p2))
        return PlotLine(TPlotter<Rows, TPixelChecks::WholeLine>(rows, color), p1, p2, dx);
    return PlotLine(TPlotter<Rows, TPixelChecks::EachPixel>(rows, color), p1, p2, dx);
}

// Every row is reached through the image control, its picture and the picture's bitmap,
// afresh on each fetch, as the benchmark requires.
class TImageRows {
public:
    explicit TImageRows(TImage& image) : image_(&image) {}
    std::uint8_t* ScanLine(std::int32_t row) { return image_->Picture().Bitmap().ScanLine(row); }
    std::uint8_t* RowAddress(std::int32_t row) { return image_->Picture().Bitmap().RowAddress(row); }
    std::int32_t Width() { return image_->Picture().Bitmap().Width(); }
    std::int32_t Height() { return image_->Picture().Bitmap().Height(); }

private:
    TImage* image_;
};

} // namespace raster

inline void RasterLine(TImage& image, TPixelPoint p1, TPixelPoint p2, std::uint8_t color)
{
    raster::RasterLineThrough(raster::TImageRows(image), p1, p2, color);
}

} // namespace varnel

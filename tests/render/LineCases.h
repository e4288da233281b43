#pragma once

// The lines on which Fast Lines' tests compare its pixels with the rasteriser's, case by case.

#include "render/FastLine.h"
#include "scene/Pixels.h"
#include "toolkit/PictureFormat.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace varnel::linecases {

struct LineCase {
    const char* Name;
    TPixelPoint From;
    TPixelPoint To;
};

inline void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.Name << " (" << c.From.X << ", " << c.From.Y << ") to (" << c.To.X << ", " << c.To.Y << ')';
}

inline constexpr std::int32_t Right = ImageWidth - 1;
inline constexpr std::int32_t Bottom = ImageHeight - 1;

// The ties: a shorter distance of half the longer one puts the decision on zero, at odd and even
// lengths, short (stepped) and long (fixed point); the ends and the longest lines of the bitmap.
inline constexpr std::array Shapes = {
    LineCase{"single_point", {10, 10}, {10, 10}},
    LineCase{"corner_point_top_left", {0, 0}, {0, 0}},
    LineCase{"corner_point_bottom_right", {Right, Bottom}, {Right, Bottom}},
    LineCase{"two_pixels_across", {5, 5}, {6, 5}},
    LineCase{"two_pixels_down", {5, 5}, {5, 6}},
    LineCase{"two_pixels_diagonal", {5, 5}, {6, 6}},
    LineCase{"horizontal_short", {3, 7}, {14, 7}},
    LineCase{"horizontal_long", {3, 7}, {403, 7}},
    LineCase{"vertical_short", {9, 2}, {9, 12}},
    LineCase{"vertical_long", {9, 2}, {9, 502}},
    LineCase{"diagonal_short", {20, 20}, {35, 35}},
    LineCase{"diagonal_long", {20, 20}, {520, 520}},
    LineCase{"tie_shallow_even", {100, 100}, {104, 102}},
    LineCase{"tie_shallow_odd", {100, 100}, {106, 103}},
    LineCase{"tie_steep_even", {100, 100}, {102, 104}},
    LineCase{"tie_steep_odd", {100, 100}, {103, 106}},
    LineCase{"tie_shallow_long_even", {10, 100}, {410, 300}},
    LineCase{"tie_shallow_long_odd", {10, 100}, {412, 301}},
    LineCase{"tie_steep_long_even", {100, 10}, {300, 410}},
    LineCase{"tie_steep_long_odd", {100, 10}, {301, 412}},
    LineCase{"just_short_shallow", {50, 50}, {50 + fastline::ShortLine - 1, 57}},
    LineCase{"just_long_shallow", {50, 50}, {50 + fastline::ShortLine, 58}},
    LineCase{"just_short_steep", {50, 50}, {57, 50 + fastline::ShortLine - 1}},
    LineCase{"just_long_steep", {50, 50}, {58, 50 + fastline::ShortLine}},
    LineCase{"top_edge", {0, 0}, {Right, 0}},
    LineCase{"bottom_edge", {0, Bottom}, {Right, Bottom}},
    LineCase{"left_edge", {0, 0}, {0, Bottom}},
    LineCase{"right_edge", {Right, 0}, {Right, Bottom}},
    LineCase{"corner_to_corner", {0, 0}, {Right, Bottom}},
    LineCase{"corner_to_corner_across", {0, Bottom}, {Right, 0}},
    LineCase{"square_diagonal_in_the_corner", {Right - Bottom, 0}, {Right, Bottom}},
};

// A case drawn in both directions, and mirrored top to bottom: every octant it touches.
inline std::array<TPixelLine, 4> Orientations(const LineCase& c)
{
    const auto flip = [](TPixelPoint p) { return TPixelPoint{p.X, Bottom - p.Y}; };
    return {TPixelLine{c.From, c.To}, TPixelLine{c.To, c.From}, TPixelLine{flip(c.From), flip(c.To)},
            TPixelLine{flip(c.To), flip(c.From)}};
}

// Lines of `longer` steps with shorter distances from 0 to `longer` (eight of them spread, and
// the ties and ends about the half and the whole), shallow and, where the bitmap is tall
// enough, steep: each from the top-left corner and back, and mirrored from the bottom-left one.
inline std::vector<TPixelLine> LinesOfSteps(std::int32_t longer)
{
    std::vector<std::int32_t> shorters;
    for (std::int32_t s = 0; s <= longer; s += std::max(1, longer / 8))
        shorters.push_back(s);
    for (std::int32_t s : {longer / 2 - 1, longer / 2, longer / 2 + 1, longer - 1, longer})
        if (s >= 0)
            shorters.push_back(s);
    std::vector<TPixelLine> lines;
    for (std::int32_t shorter : shorters)
        for (bool steep : {false, true}) {
            const std::int32_t dx = steep ? shorter : longer;
            const std::int32_t dy = steep ? longer : shorter;
            if (dy >= ImageHeight)
                continue;
            const TPixelPoint topLeft{0, 0};
            const TPixelPoint down{dx, dy};
            const TPixelPoint bottomLeft{0, Bottom};
            const TPixelPoint up{dx, Bottom - dy};
            lines.insert(lines.end(), {{topLeft, down}, {down, topLeft}, {bottomLeft, up}, {up, bottomLeft}});
        }
    return lines;
}

} // namespace varnel::linecases

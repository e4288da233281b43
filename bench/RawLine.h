#pragma once

// The floor for the scan-line way: the same stepping as RasterLine, through one raw
// pointer to the pixels, with no accessor and no checks. The caller keeps both points
// inside the image. Only the benchmarks use it.

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace varnel::bench {

inline void RawLine(std::uint8_t* pixels, int stride, int x1, int y1, int x2, int y2, std::uint8_t color)
{
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int rise = std::abs(dy);
    const int yStep = dy < 0 ? -stride : stride;
    std::uint8_t* pixel = pixels + y1 * stride + x1;
    *pixel = color;
    if (dx == 0 || rise == dx) { // vertical or diagonal: every step moves y
        const int step = yStep + (dx == 0 ? 0 : 1);
        for (int k = 0; k < rise; ++k)
            *(pixel += step) = color;
    } else if (rise > dx) { // steep
        int d = 2 * dx - rise;
        for (int k = 0; k < rise; ++k) {
            pixel += yStep;
            if (d > 0) {
                ++pixel;
                d += 2 * (dx - rise);
            } else {
                d += 2 * dx;
            }
            *pixel = color;
        }
    } else { // shallow
        int d = 2 * rise - dx;
        for (int k = 0; k < dx; ++k) {
            ++pixel;
            if (d > 0) {
                pixel += yStep;
                d += 2 * (rise - dx);
            } else {
                d += 2 * rise;
            }
            *pixel = color;
        }
    }
}

} // namespace varnel::bench

#pragma once

// The floor for the scan-line way: the same algorithm as RasterLine, with the same row
// changes, but each row's address computed from a raw pointer to the pixels, and no
// accessor and no checks. The caller keeps both points inside the image: TRawFloor::CanDraw
// tells whether a scene's do, and its callers ask it before they draw.

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace varnel {

inline void RawLine(std::uint8_t* pixels, int stride, int x1, int y1, int x2, int y2, std::uint8_t color)
{
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int rise = std::abs(dy);
    const int yStep = dy < 0 ? -1 : 1;
    const auto row = [pixels, stride](int y) { return pixels + y * stride; };
    int x = x1;
    int y = y1;
    row(y)[x] = color;
    if (dx == 0 || rise == dx) { // vertical or diagonal: every step moves y
        const int xStep = dx == 0 ? 0 : 1;
        for (int k = 0; k < rise; ++k) {
            x += xStep;
            y += yStep;
            row(y)[x] = color;
        }
    } else if (rise > dx) { // steep: a new row for every pixel
        int d = 2 * dx - rise;
        for (int k = 0; k < rise; ++k) {
            y += yStep;
            if (d > 0) {
                ++x;
                d += 2 * (dx - rise);
            } else {
                d += 2 * dx;
            }
            row(y)[x] = color;
        }
    } else { // shallow: a new row only when y moves
        int d = 2 * rise - dx;
        std::uint8_t* scanRow = row(y);
        for (int k = 0; k < dx; ++k) {
            ++x;
            if (d > 0) {
                y += yStep;
                d += 2 * (rise - dx);
                scanRow = row(y);
            } else {
                d += 2 * rise;
            }
            scanRow[x] = color;
        }
    }
}

} // namespace varnel

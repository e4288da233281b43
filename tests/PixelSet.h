#pragma once

#include "toolkit/Bitmap.h"

#include <cstdint>
#include <set>
#include <utility>

namespace varnel::testing {

using Pixel = std::pair<std::int32_t, std::int32_t>; // column, row

// The pixels of `bitmap` that hold palette index `index`.
inline std::set<Pixel> PixelsOf(TBitmap& bitmap, std::uint8_t index)
{
    std::set<Pixel> pixels;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        for (std::int32_t x = 0; x < bitmap.Width(); ++x)
            if (bitmap.ScanLine(y)[x] == index)
                pixels.insert({x, y});
    return pixels;
}

} // namespace varnel::testing

/*
 * Fills a palette by counting in steps of 51 with carries, then sets the remaining entries white.
 */
#include "app/ColorTable.h"

#include <cmath>

namespace varnel {

std::array<TRGBQuad, 256> BuildColorTable()
{
    std::array<TRGBQuad, 256> table{};
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    for (int k = 0; k <= 214; ++k) {
        table[k] = TRGBQuad{blue, green, red, 0};
        r += 51;
        // After entry 5 (red 255) r reaches 306, so it wraps to 0 and green becomes 51 for entry
        // 6.
        if (r > 255) {
            r = 0;
            g += 51;
        }
        if (g > 255) {
            g = 0;
            b += 51;
        }
        red = static_cast<std::uint8_t>(std::nearbyint(r));
        green = static_cast<std::uint8_t>(std::nearbyint(g));
        blue = static_cast<std::uint8_t>(std::nearbyint(b));
    }
    // Entry 215, the cube's white corner, is written here.
    for (int k = 215; k <= 255; ++k)
        table[k] = TRGBQuad{255, 255, 255, 0};
    return table;
}

} // namespace varnel

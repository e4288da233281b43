#pragma once

// The picture that both drawing ways draw into: its size, one byte per pixel, and the fixed
// palette that turns each byte into a colour. Everything that names a colour by its index
// or the picture by its size takes it from here.

#include <array>
#include <cstdint>

namespace varnel {

inline constexpr std::int32_t ImageWidth = 600;
inline constexpr std::int32_t ImageHeight = 550;

// One colour-table entry, in the byte order of a device-independent bitmap.
struct TRGBQuad {
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
    std::uint8_t Reserved = 0;

    friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

// The indices that the program draws with: the canvas's default pen, the scan-line way's
// colour, and what a fresh bitmap is filled with.
inline constexpr std::uint8_t BlackIndex = 0;
inline constexpr std::uint8_t RedIndex = 5;
inline constexpr std::uint8_t WhiteIndex = 215;

// The fixed 256-colour table: entries 0..215 are the 6 x 6 x 6 colour cube with the levels
// 0, 51, ..., 255, red varying fastest and blue slowest (0 black, 5 pure red, 215 white);
// entries 216..255 are white.
constexpr std::array<TRGBQuad, 256> ColorTable()
{
    constexpr int Levels = 6;
    constexpr int LevelStep = 51;
    std::array<TRGBQuad, 256> table{};
    for (int k = 0; k < 256; ++k) {
        const int cube = k <= WhiteIndex ? k : WhiteIndex;
        table[static_cast<std::size_t>(k)] = TRGBQuad{
            static_cast<std::uint8_t>(LevelStep * (cube / (Levels * Levels))),
            static_cast<std::uint8_t>(LevelStep * (cube / Levels % Levels)),
            static_cast<std::uint8_t>(LevelStep * (cube % Levels)),
            0,
        };
    }
    return table;
}

} // namespace varnel

#pragma once

// What a measurement records of a way's drawing, whoever draws: the code that it draws with,
// the passes of a click, and the size of one pass. Here, below the drawers, so that the results
// hold them without knowing any drawer.

#include <cstdint>
#include <string>

namespace varnel {

// The code that a way draws with, as the measurement names it: "Qt" and its version, say.
struct TLibrary {
    std::string Name;
    std::string Version;
    // Which of its code drew, where it chooses when the program runs: Fast Lines' set of lanes
    // ("avx512", "avx2", "scalar"), which differs from machine to machine. Empty for the others.
    std::string Variant{};
};

// The passes over the wireframe that one click draws and times.
inline constexpr int WireframePassCount = 101;

// The size of one pass over the current mesh: its edges, and the pixels that the rasteriser
// stores for them, max(|dx|, |dy|) + 1 for each edge; and the edges of a complete grid
// (FullGridEdges), which a mesh that a formula message left behind falls short of.
struct TPassSize {
    std::int64_t Edges = 0;
    std::int64_t Pixels = 0;
    std::int64_t FullEdges = 0;
};

} // namespace varnel

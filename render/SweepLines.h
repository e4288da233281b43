#pragma once

// The lines of a sweep: many lines of one length at a time, so that a way's cost can be split
// into what each call costs and what each pixel costs.

#include "render/WireframeDrawer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace varnel {

// The lengths of a sweep in pixels, as the rasteriser counts them: max(|dx|, |dy|) + 1.
inline constexpr std::array<int, 10> SweepLengths = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};

// `count` lines of `pixels` pixels each, at angles drawn from `seed`, each with both ends inside
// the picture (ImageWidth x ImageHeight); the same seed gives the same lines on every machine.
// Needs 1 <= pixels <= ImageHeight.
std::vector<TPixelLine> SweepLines(int pixels, int count, std::uint64_t seed);

} // namespace varnel

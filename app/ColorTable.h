#pragma once

#include "toolkit/Bitmap.h"

#include <array>

namespace varnel {

// The fixed 256-colour table: entries 0..215 the 6 x 6 x 6 colour cube with the levels 0,
// 51, ..., 255, red varying fastest (0 black, 5 pure red, 215 white); 216..255 white.
std::array<TRGBQuad, 256> BuildColorTable();

} // namespace varnel

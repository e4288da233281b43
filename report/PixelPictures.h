#pragma once

// The pictures of how the ways cover the pixels of one pass: for looking at what each library
// makes of the same lines.

#include "scene/Pixels.h"

#include <QImage>

namespace varnel {

// The pixels of one pass, white on black: an 8-bit grey picture of the picture's size.
QImage MaskPicture(const TPixelMask& mask);

// A way's pixels against Scan Lines': those both cover grey, those only the way covers green,
// those only Scan Lines covers magenta, the rest black; an 8-bit palette picture.
QImage DifferencePicture(const TPixelMask& way, const TPixelMask& scanLines);

// The palette indices of DifferencePicture.
inline constexpr int NeitherIndex = 0;
inline constexpr int SameIndex = 1;
inline constexpr int ExtraIndex = 2;
inline constexpr int MissingIndex = 3;

} // namespace varnel

#pragma once

// The pictures of how the ways cover the pixels of one pass: for looking at what each library
// makes of the same lines.

#include "scene/Pixels.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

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

// The region of `window` pixels of the picture that holds the most pixels set in `marked`,
// moved to centre on those it holds and kept inside the picture; of equal ones the topmost,
// then the leftmost. Nothing where no pixel is set.
std::optional<QRect> DensestRegion(const TPixelMask& marked, QSize window);

// What a difference picture's legend calls the drawing and the reference it is held against:
// "AGG" and "Scan Lines", or "the other build" and "this build".
struct TDifferenceNames {
    QString Drawing;
    QString Reference;
};

// What the legend of DifferenceZoomPicture says: the three kinds of pixel with their counts,
// and a line on the share that differs and on what the picture shows (`region`: where the
// enlarged region lies, if any pixel differs).
struct TDifferenceLegend {
    QString Both;
    QString OnlyDrawing;
    QString OnlyReference;
    QString Summary;
};
TDifferenceLegend DifferenceLegend(const TPixelAgreement& agreement, const TDifferenceNames& names,
                                   const std::optional<QRect>& region);

// A difference picture that a person can read at 1:1: the whole picture with the pixels both
// draw dimmed and a mark of ZoomMarkSize x ZoomMarkSize around each that only one draws (each
// differing pixel itself drawn over every mark), a legend with the three counts and the share
// of differing pixels, and beside it the densest ZoomWindow of the differences enlarged
// ZoomFactor times, nearest neighbour, its place outlined on the whole picture. `agreement` is
// how the two agree, as the measurement found it (Agreement of the two masks); the legend
// gives its counts.
inline constexpr QSize ZoomWindow{80, 75};
inline constexpr int ZoomFactor = 6;
inline constexpr int ZoomMarkSize = 3;
QImage DifferenceZoomPicture(const TPixelMask& drawing, const TPixelMask& reference, const TPixelAgreement& agreement,
                             const TDifferenceNames& names);

// Where DifferenceZoomPicture puts the whole picture and the enlarged region, and its colours.
inline constexpr QPoint ZoomWholeAt{20, 104};
inline constexpr QPoint ZoomCropAt{644, 104};
inline constexpr QRgb ZoomDimmedColor = 0xff505050;
inline constexpr QRgb ZoomOutlineColor = 0xffffc800;

} // namespace varnel

#include "render/FastLines.h"

#include "render/FastLine.h"
#include "render/WireframePasses.h"
#include "toolkit/PictureFormat.h"

namespace varnel {

TLibrary TFastLines::Library() const
{
    return ScanLinesLibrary();
}

bool TFastLines::CanDraw(const TSceneState& scene) const
{
    return EdgesInside(scene, ImageWidth, ImageHeight);
}

void TFastLines::DrawPasses(const TSceneState& scene, int passes)
{
    std::uint8_t* const pixels = bitmap_.Pixels();
    for (int pass = 0; pass < passes; ++pass)
        ForEachEdge(scene, [pixels](const TMeshNode& a, const TMeshNode& b) {
            FastLine(pixels, ImageWidth, a.ScreenX, a.ScreenY, b.ScreenX, b.ScreenY, ScanLineColor);
        });
}

TPixelMask TFastLines::OnePass(const TSceneState& scene)
{
    bitmap_.Clear();
    DrawPasses(scene, 1);
    return DrawnPixels(bitmap_.Bytes(), WhiteIndex);
}

void TFastLines::DrawLines(std::span<const TPixelLine> lines)
{
    std::uint8_t* const pixels = bitmap_.Pixels();
    for (const TPixelLine& line : lines)
        FastLine(pixels, ImageWidth, line.From.X, line.From.Y, line.To.X, line.To.Y, ScanLineColor);
}

} // namespace varnel

#include "render/FastLines.h"

#include "render/FastLine.h"
#include "render/WireframePasses.h"
#include "toolkit/PictureFormat.h"

namespace varnel {

void TFastLines::DrawPasses(const TSceneState& scene, int passes)
{
    std::uint8_t* const pixels = Pixels();
    for (int pass = 0; pass < passes; ++pass)
        ForEachEdge(scene, [pixels](const TMeshNode& a, const TMeshNode& b) {
            FastLine(pixels, ImageWidth, a.ScreenX, a.ScreenY, b.ScreenX, b.ScreenY, ScanLineColor);
        });
}

void TFastLines::DrawLines(std::span<const TPixelLine> lines)
{
    std::uint8_t* const pixels = Pixels();
    for (const TPixelLine& line : lines)
        FastLine(pixels, ImageWidth, line.From.X, line.From.Y, line.To.X, line.To.Y, ScanLineColor);
}

} // namespace varnel

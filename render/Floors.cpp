#include "render/Floors.h"

#include "render/RawLine.h"
#include "render/WireframePasses.h"
#include "toolkit/Canvas.h"
#include "toolkit/PictureFormat.h"

#include <algorithm>

namespace varnel {

bool EdgesInside(const TSceneState& scene, std::int32_t width, std::int32_t height)
{
    bool inside = true;
    ForEachEdge(scene, [&](const TMeshNode& from, const TMeshNode& to) {
        for (const TMeshNode* node : {&from, &to})
            inside = inside && node->ScreenX >= 0 && node->ScreenX < width && node->ScreenY >= 0 &&
                     node->ScreenY < height;
    });
    return inside;
}

TScratchBitmap::TScratchBitmap() : pixels_(std::size_t{ImageWidth} * ImageHeight, WhiteIndex) {}

void TScratchBitmap::Clear()
{
    std::fill(pixels_.begin(), pixels_.end(), WhiteIndex);
}

TLibrary TRawFloor::Library() const
{
    return ScanLinesLibrary();
}

bool TRawFloor::CanDraw(const TSceneState& scene) const
{
    return EdgesInside(scene, ImageWidth, ImageHeight);
}

void TRawFloor::DrawPasses(const TSceneState& scene, int passes)
{
    std::uint8_t* const pixels = bitmap_.Pixels();
    for (int pass = 0; pass < passes; ++pass)
        ForEachEdge(scene, [pixels](const TMeshNode& a, const TMeshNode& b) {
            RawLine(pixels, ImageWidth, a.ScreenX, a.ScreenY, b.ScreenX, b.ScreenY, ScanLineColor);
        });
}

TPixelMask TRawFloor::OnePass(const TSceneState& scene)
{
    bitmap_.Clear();
    DrawPasses(scene, 1);
    return DrawnPixels(bitmap_.Bytes(), WhiteIndex);
}

void TRawFloor::DrawLines(std::span<const TPixelLine> lines)
{
    std::uint8_t* const pixels = bitmap_.Pixels();
    for (const TPixelLine& line : lines)
        RawLine(pixels, ImageWidth, line.From.X, line.From.Y, line.To.X, line.To.Y, ScanLineColor);
}

TPainterFloor::TPainterFloor(TScratchBitmap& bitmap)
    : bitmap_(bitmap), view_(bitmap.Pixels(), ImageWidth, ImageHeight, ImageWidth, QImage::Format_Grayscale8),
      painter_(&view_)
{
    painter_.setPen(CanvasPen());
}

TLibrary TPainterFloor::Library() const
{
    return CanvasLinesLibrary();
}

void TPainterFloor::DrawPasses(const TSceneState& scene, int passes)
{
    for (int pass = 0; pass < passes; ++pass)
        ForEachEdge(scene, [this](const TMeshNode& a, const TMeshNode& b) {
            painter_.drawLine(QPoint(a.ScreenX, a.ScreenY), QPoint(b.ScreenX, b.ScreenY));
        });
}

TPixelMask TPainterFloor::OnePass(const TSceneState& scene)
{
    bitmap_.Clear();
    DrawPasses(scene, 1);
    return DrawnPixels(bitmap_.Bytes(), WhiteIndex);
}

void TPainterFloor::DrawLines(std::span<const TPixelLine> lines)
{
    for (const TPixelLine& line : lines)
        painter_.drawLine(QPoint(line.From.X, line.From.Y), QPoint(line.To.X, line.To.Y));
}

} // namespace varnel

#include "render/Floors.h"

#include "render/RawLine.h"
#include "render/WireframePasses.h"
#include "toolkit/Canvas.h"
#include "toolkit/PictureFormat.h"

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

bool TRawFloor::CanDraw(const TSceneState& scene)
{
    return EdgesInside(scene, ImageWidth, ImageHeight);
}

void TRawFloor::DrawPasses(const TSceneState& scene)
{
    std::uint8_t* const pixels = bitmap_.Pixels();
    for (int pass = 0; pass < WireframePassCount; ++pass)
        ForEachEdge(scene, [pixels](const TMeshNode& a, const TMeshNode& b) {
            RawLine(pixels, ImageWidth, a.ScreenX, a.ScreenY, b.ScreenX, b.ScreenY, ScanLineColor);
        });
}

TPainterFloor::TPainterFloor(TScratchBitmap& bitmap)
    : view_(bitmap.Pixels(), ImageWidth, ImageHeight, ImageWidth, QImage::Format_Grayscale8), painter_(&view_)
{
    painter_.setPen(CanvasPen());
}

void TPainterFloor::DrawPasses(const TSceneState& scene)
{
    for (int pass = 0; pass < WireframePassCount; ++pass)
        ForEachEdge(scene, [this](const TMeshNode& a, const TMeshNode& b) {
            painter_.drawLine(QPoint(a.ScreenX, a.ScreenY), QPoint(b.ScreenX, b.ScreenY));
        });
}

} // namespace varnel

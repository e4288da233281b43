#include "render/Floors.h"

#include "render/RawLine.h"
#include "render/WireframePasses.h"

#include <QPainter>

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

void DrawRawFloorPasses(std::uint8_t* pixels, std::int32_t stride, const TSceneState& scene)
{
    for (int pass = 0; pass < WireframePassCount; ++pass)
        ForEachEdge(scene, [pixels, stride](const TMeshNode& a, const TMeshNode& b) {
            RawLine(pixels, stride, a.ScreenX, a.ScreenY, b.ScreenX, b.ScreenY, ScanLineColor);
        });
}

void DrawPainterFloorPasses(QPainter& painter, const TSceneState& scene)
{
    for (int pass = 0; pass < WireframePassCount; ++pass)
        ForEachEdge(scene, [&painter](const TMeshNode& a, const TMeshNode& b) {
            painter.drawLine(QPoint(a.ScreenX, a.ScreenY), QPoint(b.ScreenX, b.ScreenY));
        });
}

} // namespace varnel

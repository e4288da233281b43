#include "render/WireframePasses.h"

#include "toolkit/Canvas.h"
#include "toolkit/Image.h"

#include <algorithm>
#include <cstdlib>

namespace varnel {

TPassSize MeasurePass(const TSceneState& scene)
{
    TPassSize size;
    ForEachEdge(scene, [&size](const TMeshNode& from, const TMeshNode& to) {
        const std::int64_t dx = std::int64_t{to.ScreenX} - from.ScreenX;
        const std::int64_t dy = std::int64_t{to.ScreenY} - from.ScreenY;
        ++size.Edges;
        size.Pixels += std::max(std::abs(dx), std::abs(dy)) + 1;
    });
    return size;
}

void DrawScanLinePasses(TImage& image, const TSceneState& scene)
{
    DrawScanLinePassesThrough(raster::ImageRows(image), scene);
}

void DrawCanvasPasses(TImage& image, const TSceneState& scene)
{
    for (int pass = 0; pass < WireframePassCount; ++pass) {
        // The canvas is looked up afresh for each call, as the benchmark requires.
        ForEachEdge(scene, [&image](const TMeshNode& from, const TMeshNode& to) {
            image.Picture().Bitmap().Canvas().MoveTo(from.ScreenX, from.ScreenY);
            image.Picture().Bitmap().Canvas().LineTo(to.ScreenX, to.ScreenY);
        });
    }
}

} // namespace varnel

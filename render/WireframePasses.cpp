#include "render/WireframePasses.h"

#include "toolkit/Canvas.h"
#include "toolkit/Image.h"

namespace varnel {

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

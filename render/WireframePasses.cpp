#include "render/WireframePasses.h"

#include "render/RasterLine.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"

namespace varnel {

void DrawScanLinePasses(TImage& image, const TSceneState& scene)
{
    for (int pass = 0; pass < WireframePassCount; ++pass) {
        ForEachEdge(scene, [&image](const TMeshNode& from, const TMeshNode& to) __attribute__((always_inline)) {
            RasterLine(image, TPixelPoint{from.ScreenX, from.ScreenY}, TPixelPoint{to.ScreenX, to.ScreenY},
                       ScanLineColor);
        });
    }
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

#pragma once

// The two timed ways of drawing the wireframe of the projected mesh, 101 passes each.

#include "render/MeshEdges.h"
#include "render/RasterLine.h"
#include "render/WireframeDrawer.h"
#include "scene/SceneState.h"
#include "toolkit/PictureFormat.h"

#include <cstdint>

namespace varnel {

class TImage;

inline constexpr std::uint8_t ScanLineColor = RedIndex;

// 101 passes through the program's own rasteriser, in ScanLineColor, reaching the rows
// through `rows` (see RasterLineThrough). An error ends the passes where it happens; what
// was drawn stays.
template <typename Rows>
void DrawScanLinePassesThrough(Rows rows, const TSceneState& scene)
{
    for (int pass = 0; pass < WireframePassCount; ++pass) {
        ForEachEdge(scene, [rows](const TMeshNode& from, const TMeshNode& to) __attribute__((always_inline)) {
            raster::RasterLineThrough(rows, TPixelPoint{from.ScreenX, from.ScreenY},
                                      TPixelPoint{to.ScreenX, to.ScreenY}, ScanLineColor);
        });
    }
}

// The passes of "Scan Lines": every row reached through the image control.
void DrawScanLinePasses(TImage& image, const TSceneState& scene);

// 101 passes through the canvas of the image's bitmap, with its default pen.
void DrawCanvasPasses(TImage& image, const TSceneState& scene);

// Each line once, drawn as a click of the way draws its edges: through the program's rasteriser
// with every row reached through the image control, or through the canvas of the image's
// bitmap, looked up afresh for each call. Every end lies inside the image's bitmap.
void DrawScanLines(TImage& image, std::span<const TPixelLine> lines);
void DrawCanvasLines(TImage& image, std::span<const TPixelLine> lines);

// Which pixels one pass of each button's way covers on a fresh bitmap of the picture's size:
// the program's rasteriser (which throws where a line leaves the bitmap), and the canvas.
TPixelMask ScanLinesOnePass(const TSceneState& scene);
TPixelMask CanvasLinesOnePass(const TSceneState& scene);

// What each button's way draws with: the program itself, and Qt's painter.
TLibrary ScanLinesLibrary();
TLibrary CanvasLinesLibrary();

} // namespace varnel

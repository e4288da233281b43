#pragma once

// The two timed ways of drawing the wireframe of the projected mesh, 101 passes each.

#include "render/RasterLine.h"
#include "render/WireframeDrawer.h"
#include "scene/SceneState.h"
#include "toolkit/PictureFormat.h"

#include <cstdint>

namespace varnel {

class TImage;

inline constexpr int WireframePassCount = 101;
inline constexpr std::uint8_t ScanLineColor = RedIndex;

// Calls drawEdge(from, to) for every edge of the grid Mesh[0..LastX+1, 0..LastY+1] once:
// for each i and within it each j, the edge to the right and the edge down; then the
// closing column and the closing row. 2(LastX+1)(LastY+1) + (LastX+1) + (LastY+1) edges,
// 7320 for the default 61 x 61 grid. Every mesh index is checked.
template <typename DrawEdge>
void ForEachEdge(const TSceneState& scene, DrawEdge&& drawEdge)
{
    const TMesh& mesh = scene.Mesh;
    for (std::int32_t i = 0; i <= scene.LastX; ++i) {
        for (std::int32_t j = 0; j <= scene.LastY; ++j) {
            drawEdge(mesh(i, j), mesh(CheckedAdd(i, 1), j));
            drawEdge(mesh(i, j), mesh(i, CheckedAdd(j, 1)));
        }
    }
    const std::int32_t closingColumn = CheckedAdd(scene.LastX, 1);
    for (std::int32_t j = 0; j <= scene.LastY; ++j)
        drawEdge(mesh(closingColumn, j), mesh(closingColumn, CheckedAdd(j, 1)));
    const std::int32_t closingRow = CheckedAdd(scene.LastY, 1);
    for (std::int32_t i = 0; i <= scene.LastX; ++i)
        drawEdge(mesh(i, closingRow), mesh(CheckedAdd(i, 1), closingRow));
}

// The edges of the grid that a complete sampling of the scene's formula gives, (Subdivisions
// + 1) nodes a side: 7320 with the defaults. A mesh that a formula message left behind has
// fewer.
constexpr std::int64_t FullGridEdges(const TSceneState& scene)
{
    const std::int64_t side = std::int64_t{scene.Subdivisions};
    return 2 * side * (side + 1);
}

// The size of one pass over the current mesh: its edges, and the pixels that the rasteriser
// stores for them, max(|dx|, |dy|) + 1 for each edge.
struct TPassSize {
    std::int64_t Edges = 0;
    std::int64_t Pixels = 0;
};
TPassSize MeasurePass(const TSceneState& scene);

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

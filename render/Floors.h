#pragma once

// The floors of the two drawing ways: the same 101 passes over the same edges, drawn as
// cheaply as each way can be drawn at all. The raw floor steps like the program's rasteriser
// but through a raw row pointer, with no accessor and no check; the painter floor is a bare
// QPainter::drawLine. A way's time over its floor is what its accessors, checks and lookups
// cost. The benchmark suite and the headless measurement both draw them with these.

#include "scene/SceneState.h"

#include <cstdint>

class QPainter;

namespace varnel {

// Whether every node of Mesh[0..LastX+1, 0..LastY+1] projects inside a width x height
// bitmap, which is what the raw floor needs, having no checks of its own.
bool EdgesInside(const TSceneState& scene, std::int32_t width, std::int32_t height);

// 101 passes of RawLine in ScanLineColor into `pixels`, rows of `stride` bytes. The caller
// makes sure that EdgesInside holds for the bitmap: nothing is checked here.
void DrawRawFloorPasses(std::uint8_t* pixels, std::int32_t stride, const TSceneState& scene);

// 101 passes of drawLine through a painter that is already painting (on a Grayscale8 view
// of the scratch bitmap, with the canvas's pen).
void DrawPainterFloorPasses(QPainter& painter, const TSceneState& scene);

} // namespace varnel

#pragma once

// The edges of the projected mesh, in the order in which every way draws them, the passes of a
// click over them, and the size of one pass. No toolkit here: the peer libraries draw the same
// edges.

#include "findings/Drawing.h"
#include "runtime/Checked.h"
#include "scene/SceneState.h"

#include <cstdint>

namespace varnel {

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

// The size of one pass over the current mesh (findings/Drawing.h).
TPassSize MeasurePass(const TSceneState& scene);

} // namespace varnel

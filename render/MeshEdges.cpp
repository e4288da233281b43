/*
 * Sizes one pass by walking its edges and adding up their pixels.
 */
#include "render/MeshEdges.h"

#include <algorithm>
#include <cstdlib>

namespace varnel {

TPassSize MeasurePass(const TSceneState& scene)
{
    TPassSize size;
    size.FullEdges = FullGridEdges(scene);
    ForEachEdge(scene, [&size](const TMeshNode& from, const TMeshNode& to) {
        // Widened before subtracting, so that distant coordinates cannot overflow.
        const std::int64_t dx = std::int64_t{to.ScreenX} - from.ScreenX;
        const std::int64_t dy = std::int64_t{to.ScreenY} - from.ScreenY;
        ++size.Edges;
        // An edge with dx = 3 and dy = -1 adds 4.
        size.Pixels += std::max(std::abs(dx), std::abs(dy)) + 1;
    });
    return size;
}

} // namespace varnel

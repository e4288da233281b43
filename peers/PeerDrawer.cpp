/*
 * Reads one pass's coverage from the surface, relying on DrawPasses to finish queued work.
 */
#include "peers/PeerDrawer.h"

#include <algorithm>

namespace varnel {

TPixelMask TPeerDrawer::OnePass(const TSceneState& scene)
{
    Clear();
    DrawPasses(scene, 1);
    return DrawnPixels(Surface(), 0);
}

} // namespace varnel

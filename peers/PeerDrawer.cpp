#include "peers/PeerDrawer.h"

#include <algorithm>

namespace varnel {

TPixelMask TPeerDrawer::OnePass(const TSceneState& scene)
{
    Clear();
    DrawPasses(scene, 1);
    return NonZeroPixels(Surface());
}

TPixelMask NonZeroPixels(const std::vector<std::uint8_t>& surface)
{
    TPixelMask mask(surface.size());
    std::transform(surface.begin(), surface.end(), mask.begin(),
                   [](std::uint8_t pixel) { return static_cast<std::uint8_t>(pixel != 0); });
    return mask;
}

} // namespace varnel

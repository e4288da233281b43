#pragma once

// The drawers of the ways of the table (findings/Ways.h), made here, above the program's
// rasteriser and the peer libraries, so that the table and the results know no drawer.

#include "findings/Ways.h"
#include "render/WireframeDrawer.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace varnel {

class TScratchBitmap;

// The drawer of a built-in way, onto a surface of its own; the floors and Fast Lines, which draw
// as the program's rasteriser does, share `scratch`. Throws what a library that cannot make its
// surface throws. Nothing for a loaded way, which only a worker process makes.
std::unique_ptr<TWireframeDrawer> MakeDrawer(TMeasuredWay way, TScratchBitmap& scratch);

// The drawers of the chosen ways, each made once, over one scratch bitmap for the floors.
class TDrawers {
public:
    // How a loaded way's drawer is made, where this process makes them (a worker does).
    using TMakeLoaded = std::function<std::unique_ptr<TWireframeDrawer>(TMeasuredWay way)>;

    // Throws what a library that cannot make its surface throws. A loaded way has a drawer only
    // where `makeLoaded` is given.
    explicit TDrawers(const std::vector<TMeasuredWay>& ways, const TMakeLoaded& makeLoaded = {});
    ~TDrawers();
    TDrawers(const TDrawers&) = delete;
    TDrawers& operator=(const TDrawers&) = delete;

    // The way's drawer; nothing for a way that was not chosen.
    TWireframeDrawer* Of(TMeasuredWay way) const { return drawers_[IndexOf(way)].get(); }

private:
    std::unique_ptr<TScratchBitmap> scratch_;
    // After the scratch bitmap, so that the floors that draw on it go first.
    std::array<std::unique_ptr<TWireframeDrawer>, WayCount> drawers_;
};

} // namespace varnel

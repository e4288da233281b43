#pragma once

// Our fastest line drawer over the wireframe: FastLine (render/FastLine.h), which stores
// exactly the pixels of Scan Lines through a plain row pointer, into the floors' scratch
// bitmap. It is not a button: it stands beside the peers, to say how far a line drawer of
// these pixels can go below Scan Lines and the store floor.

#include "render/Floors.h"
#include "render/WireframeDrawer.h"

namespace varnel {

class TFastLines : public TWireframeDrawer {
public:
    explicit TFastLines(TScratchBitmap& bitmap) : bitmap_(bitmap) {}

    TLibrary Library() const override;
    // Every edge inside the bitmap (EdgesInside): it checks nothing while it draws.
    bool CanDraw(const TSceneState& scene) const override;
    void DrawPasses(const TSceneState& scene, int passes) override;
    TPixelMask OnePass(const TSceneState& scene) override;
    void DrawLines(std::span<const TPixelLine> lines) override;

private:
    TScratchBitmap& bitmap_;
};

} // namespace varnel

#pragma once

// Our fastest line drawer over the wireframe: FastLine (render/FastLine.h), which stores
// exactly the pixels of Scan Lines through a plain row pointer, into the floors' scratch
// bitmap. It is not a button: it stands beside the peers, to say how far a line drawer of
// these pixels can go below Scan Lines and the store floor.

#include "render/Floors.h"

namespace varnel {

class TFastLines : public TUncheckedScanLines {
public:
    using TUncheckedScanLines::TUncheckedScanLines;

    void DrawPasses(const TSceneState& scene, int passes) override;
    void DrawLines(std::span<const TPixelLine> lines) override;
};

} // namespace varnel

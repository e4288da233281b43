#pragma once

// Our fastest line drawer over the wireframe: Fast Lines, which stores exactly the pixels of
// Scan Lines into the floors' scratch bitmap through plain byte offsets, with no accessor and no
// check. It is not a button: it stands beside the peers, to say how far a line drawer of these
// pixels can go below Scan Lines and the store floor.
//
// It draws in lanes (render/FastLanes.h), sixteen or eight edges at once, with the widest
// instructions that the processor has, and with the scalar FastLine (render/FastLine.h) where it
// has neither. A click gathers its edges and sorts them by their steps once, inside the clock,
// so that the edges drawn side by side in lanes end together; its passes then draw the sorted
// edges.

#include "render/FastLanes.h"
#include "render/Floors.h"

namespace varnel {

// Whether a click's edges are sorted by their steps before they are drawn in lanes, or drawn in
// the order of the mesh (which the benchmarks measure, to show what the sort buys).
enum class TEdgeOrder { BySteps, AsMeshed };

class TFastLines : public TUncheckedScanLines {
public:
    explicit TFastLines(TScratchBitmap& bitmap, TLaneSet set = FastestLaneSet(),
                        TEdgeOrder order = TEdgeOrder::BySteps);

    TLaneSet LaneSet() const { return set_; }
    // The program's own, in the lanes that it draws with.
    TLibrary Library() const override;

    void DrawPasses(const TSceneState& scene, int passes) override;
    // The lines in the order given, in groups: the sweep's lines, of one length a batch, end
    // together in every group without a sort.
    void DrawLines(std::span<const TPixelLine> lines) override;

private:
    TLaneSet set_;
    TEdgeOrder order_;
    fastlanes::TLinesBySteps edges_;
};

} // namespace varnel

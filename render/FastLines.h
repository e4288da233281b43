#pragma once

// Our fastest line drawer over the wireframe: Fast Lines, which stores exactly the pixels of
// Scan Lines into the floors' scratch bitmap through plain byte offsets, with no accessor and no
// check. It is not a button: it stands beside the peers, to say how far a line drawer of these
// pixels can go below Scan Lines and the store floor.
//
// It draws in lanes (render/FastLanes.h), sixteen or eight edges at once, with the widest
// instructions that the processor has, and with the scalar FastLine (render/FastLine.h) where it
// has neither. A click plans its edges once, inside the clock (fastlanes::PlanEachPixelOnce):
// each edge's lane set up beforehand, trimmed of the pixels that an edge before it stores, and
// sorted by its steps, so that the lanes drawn side by side end together; its passes then draw
// the plan.

#include "render/FastLanes.h"
#include "render/Floors.h"

namespace varnel {

// Whether a click's edges are sorted by their steps before they are drawn in lanes, or drawn in
// the order of the mesh (which the benchmarks measure, to show what the sort buys).
enum class TEdgeOrder { BySteps, AsMeshed };

// Whether a click stores each edge's two end pixels with the edge, as Scan Lines does (so a node of
// four edges is stored four times), or each edge without its ends and then each node of the mesh
// once: the same picture, with 22 % fewer stores over the default mesh (38,293 a pass against
// 49,212).
//
//
// Or, further, each edge's lane set up once a click and run from its first pixel that no edge
// before it stores to its last such pixel, so that the pixels that edges meeting at a node share,
// the node among them, are stored once (the same picture again: whatever an edge leaves out, an
// edge before it stores).
enum class TEndPixels { WithEachEdge, EachNodeOnce, SharedOnce };

// How Fast Lines stores the ends with a set: each shared pixel once with every set. Each node once
// took about a tenth off a click of the default mesh in the lanes and did not pay in the scalar
// drawing (whose FastLine places a long line's pixels in fixed point, which the drawing without
// ends does not); leaving out what is stored already, with each edge's lane set up once a click,
// took about a tenth more off the lanes and two fifths off the scalar drawing (screens on a busy
// machine).
TEndPixels EndPixelsFor(TLaneSet set);

// The bytes that one pass of a click stores over the scene with the ends stored so: each edge's
// pixels, or each edge's but its two ends and each node once, or each edge's that its plan for
// the set keeps (the plans of the sets differ: see fastlanes::PlanEachPixelOnce).
std::int64_t StoresAPass(const TSceneState& scene, TEndPixels ends, TLaneSet set = TLaneSet::Scalar);

class TFastLines : public TUncheckedScanLines {
public:
    explicit TFastLines(TScratchBitmap& bitmap, TLaneSet set = FastestLaneSet(),
                        TEdgeOrder order = TEdgeOrder::BySteps);
    TFastLines(TScratchBitmap& bitmap, TLaneSet set, TEdgeOrder order, TEndPixels ends);

    TLaneSet LaneSet() const { return set_; }
    TEndPixels EndPixels() const { return ends_; }
    // The program's own, in the lanes that it draws with.
    TLibrary Library() const override;

    void DrawPasses(const TSceneState& scene, int passes) override;
    // The lines in the order given, in groups: the sweep's lines, of one length a batch, end
    // together in every group without a sort.
    void DrawLines(std::span<const TPixelLine> lines) override;

private:
    // A click that stores each node once: the edges of more than two pixels, without their ends,
    // then the nodes.
    void DrawPassesByNodes(const TSceneState& scene, int passes);
    // A click that leaves out of each edge's ends what an edge before it stores.
    void DrawPassesSharedOnce(const TSceneState& scene, int passes);

    TLaneSet set_;
    TEdgeOrder order_;
    TEndPixels ends_;
    fastlanes::TLinesBySteps edges_;
    std::vector<std::uint32_t> nodes_;
    fastlanes::TLanePlan plan_;
    fastlanes::TPlanScratch scratch_;
};

} // namespace varnel

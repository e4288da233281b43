#include "render/FastLines.h"

#include "render/DistinctFloor.h"
#include "render/FastLine.h"
#include "render/WireframePasses.h"
#include "toolkit/PictureFormat.h"

#include <algorithm>
#include <stdexcept>

namespace varnel {

namespace {

// A click's plan that stores each shared pixel once (fastlanes::PlanEachPixelOnce), over its
// edges gathered in the mesh's order (the wide sets plan them in groups, near that order);
// `edges` is where they are gathered.
void PlanSharedOnce(const TSceneState& scene, TLaneSet set, fastlanes::TLinesBySteps& edges,
                    fastlanes::TLanePlan& plan, fastlanes::TPlanScratch& scratch)
{
    edges.Clear();
    ForEachEdge(scene, [&edges](const TMeshNode& a, const TMeshNode& b) {
        edges.Add(TPixelLine{{a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY}});
    });
    fastlanes::PlanEachPixelOnce(edges.AsAdded(), ImageWidth, std::size_t{ImageWidth} * ImageHeight, set, plan,
                                 scratch);
}

} // namespace

TEndPixels EndPixelsFor(TLaneSet)
{
    return TEndPixels::SharedOnce;
}

std::int64_t StoresAPass(const TSceneState& scene, TEndPixels ends, TLaneSet set)
{
    if (ends == TEndPixels::SharedOnce) {
        fastlanes::TLinesBySteps edges;
        fastlanes::TLanePlan plan;
        fastlanes::TPlanScratch scratch;
        PlanSharedOnce(scene, set, edges, plan, scratch);
        return plan.Stores();
    }
    std::int64_t stores = 0;
    bool anyEdge = false;
    ForEachEdge(scene, [&](const TMeshNode& a, const TMeshNode& b) {
        anyEdge = true;
        const std::int32_t steps = fastlanes::StepsOf(TPixelLine{{a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY}});
        stores += ends == TEndPixels::WithEachEdge ? steps + 1 : std::max(steps - 1, 0);
    });
    if (ends == TEndPixels::EachNodeOnce && anyEdge)
        stores += std::int64_t{scene.LastX + 2} * std::int64_t{scene.LastY + 2};
    return stores;
}

TFastLines::TFastLines(TScratchBitmap& bitmap, TLaneSet set, TEdgeOrder order)
    : TFastLines(bitmap, set, order, EndPixelsFor(set))
{
}

TFastLines::TFastLines(TScratchBitmap& bitmap, TLaneSet set, TEdgeOrder order, TEndPixels ends)
    : TUncheckedScanLines(bitmap), set_(set), order_(order), ends_(ends)
{
    if (!LaneSetSupported(set))
        throw std::invalid_argument("Fast Lines cannot draw with instructions that this processor does not have");
}

TLibrary TFastLines::Library() const
{
    TLibrary library = TUncheckedScanLines::Library();
    library.Variant = LaneSetName(set_);
    return library;
}

void TFastLines::DrawPasses(const TSceneState& scene, int passes)
{
    if (ends_ == TEndPixels::EachNodeOnce) {
        DrawPassesByNodes(scene, passes);
        return;
    }
    if (ends_ == TEndPixels::SharedOnce) {
        DrawPassesSharedOnce(scene, passes);
        return;
    }
    std::uint8_t* const pixels = Pixels();
    if (set_ == TLaneSet::Scalar) {
        for (int pass = 0; pass < passes; ++pass)
            ForEachEdge(scene, [pixels](const TMeshNode& a, const TMeshNode& b) {
                FastLine(pixels, ImageWidth, a.ScreenX, a.ScreenY, b.ScreenX, b.ScreenY, ScanLineColor);
            });
        return;
    }
    // The edges are gathered and sorted once a click, and the time it takes is the click's.
    edges_.Clear();
    ForEachEdge(scene, [this](const TMeshNode& a, const TMeshNode& b) {
        edges_.Add(TPixelLine{{a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY}});
    });
    const std::span<const TPixelLine> edges = order_ == TEdgeOrder::BySteps ? edges_.BySteps() : edges_.AsAdded();
    for (int pass = 0; pass < passes; ++pass)
        fastlanes::DrawLines(set_, pixels, ImageWidth, edges, ScanLineColor);
}

void TFastLines::DrawPassesByNodes(const TSceneState& scene, int passes)
{
    // The edges and the nodes are gathered once a click, inside its time, as the sort is. An edge
    // of one or two pixels is all ends, which the nodes store.
    edges_.Clear();
    bool anyEdge = false;
    ForEachEdge(scene, [this, &anyEdge](const TMeshNode& a, const TMeshNode& b) {
        anyEdge = true;
        const TPixelLine edge{{a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY}};
        if (fastlanes::StepsOf(edge) > 1)
            edges_.Add(edge);
    });
    // Every node of the grid is an end of its edges, where there are any (ForEachEdge).
    nodes_.clear();
    if (anyEdge)
        for (std::int32_t i = 0; i <= scene.LastX + 1; ++i)
            for (std::int32_t j = 0; j <= scene.LastY + 1; ++j) {
                const TMeshNode& node = scene.Mesh(i, j);
                nodes_.push_back(static_cast<std::uint32_t>(node.ScreenY) * ImageWidth +
                                 static_cast<std::uint32_t>(node.ScreenX));
            }
    const std::span<const TPixelLine> edges = order_ == TEdgeOrder::BySteps ? edges_.BySteps() : edges_.AsAdded();
    std::uint8_t* const pixels = Pixels();
    for (int pass = 0; pass < passes; ++pass) {
        fastlanes::DrawInnerLines(set_, pixels, ImageWidth, edges, ScanLineColor);
        distinctfloor::StoreAt(set_, pixels, nodes_, ScanLineColor);
    }
}

void TFastLines::DrawPassesSharedOnce(const TSceneState& scene, int passes)
{
    // Planned once a click, inside its time, as the sort is.
    PlanSharedOnce(scene, set_, edges_, plan_, scratch_);
    for (int pass = 0; pass < passes; ++pass)
        fastlanes::DrawPlan(Pixels(), plan_, ScanLineColor);
}

// Keeps the caller's order, whatever order_ says; every end must lie inside the bitmap.
void TFastLines::DrawLines(std::span<const TPixelLine> lines)
{
    fastlanes::DrawLines(set_, Pixels(), ImageWidth, lines, ScanLineColor);
}

} // namespace varnel

#include "render/FastLines.h"

#include "render/DistinctFloor.h"
#include "render/FastLine.h"
#include "render/WireframePasses.h"
#include "toolkit/PictureFormat.h"

#include <algorithm>
#include <stdexcept>

namespace varnel {

namespace {

// The plan of a click that stores each shared pixel once, for the set: every node once (nodes on
// one pixel once), then each edge of more than two pixels but its ends, from its first pixel that
// no node and no edge planned before it stores to its last such pixel. `claimed` marks what is
// stored already, a byte a pixel; `walk` holds the offsets of an edge's pixels.
void PlanSharedOnce(const TSceneState& scene, TLaneSet set, std::vector<std::uint8_t>& claimed,
                    std::vector<std::uint32_t>& walk, fastlanes::TLanePlan& plan, std::vector<std::uint32_t>& nodes)
{
    claimed.assign(std::size_t{ImageWidth} * ImageHeight, 0);
    nodes.clear();
    plan.Clear();
    bool anyEdge = false;
    ForEachEdge(scene, [&anyEdge](const TMeshNode&, const TMeshNode&) { anyEdge = true; });
    // Every node of the grid is an end of its edges, where there are any (ForEachEdge).
    if (anyEdge)
        for (std::int32_t i = 0; i <= scene.LastX + 1; ++i)
            for (std::int32_t j = 0; j <= scene.LastY + 1; ++j) {
                const TMeshNode& node = scene.Mesh(i, j);
                const auto at = static_cast<std::uint32_t>(node.ScreenY * ImageWidth + node.ScreenX);
                if (claimed[at] == 0)
                    nodes.push_back(at);
                claimed[at] = 1;
            }
    ForEachEdge(scene, [&](const TMeshNode& a, const TMeshNode& b) {
        const TPixelLine edge{{a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY}};
        const std::int32_t steps = fastlanes::StepsOf(edge);
        if (steps < 2)
            return;
        // The offsets of the edge's pixels but its ends, stepped as the lanes step.
        const fastlanes::TLaneStart start = fastlanes::LaneStartOf(edge, ImageWidth);
        walk.resize(static_cast<std::size_t>(steps));
        std::int32_t offset = start.Offset;
        std::int32_t lean = start.Lean;
        for (std::size_t k = 1; k < walk.size(); ++k) {
            const bool diagonal = lean < 0;
            offset += diagonal ? start.Diagonal : start.Straight;
            lean += diagonal ? start.DiagonalLean : start.StraightLean;
            walk[k] = static_cast<std::uint32_t>(offset);
        }
        std::size_t first = 1;
        while (first < walk.size() && claimed[walk[first]] != 0)
            ++first;
        if (first == walk.size())
            return;
        std::size_t last = walk.size() - 1;
        while (claimed[walk[last]] != 0)
            --last;
        fastlanes::TLaneStart lane = start;
        for (std::size_t k = 1; k < first; ++k)
            fastlanes::StepOnce(lane);
        lane.Count = static_cast<std::int32_t>(last - first + 1);
        plan.Add(lane);
        for (std::size_t k = first; k <= last; ++k)
            claimed[walk[k]] = 1;
    });
    plan.Lay(set);
}

} // namespace

TEndPixels EndPixelsFor(TLaneSet)
{
    return TEndPixels::SharedOnce;
}

std::int64_t StoresAPass(const TSceneState& scene, TEndPixels ends)
{
    if (ends == TEndPixels::SharedOnce) {
        std::vector<std::uint8_t> claimed;
        std::vector<std::uint32_t> walk;
        fastlanes::TLanePlan plan;
        std::vector<std::uint32_t> nodes;
        PlanSharedOnce(scene, TLaneSet::Scalar, claimed, walk, plan, nodes);
        return plan.Stores() + static_cast<std::int64_t>(nodes.size());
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
    PlanSharedOnce(scene, set_, claimed_, walk_, plan_, nodes_);
    std::uint8_t* const pixels = Pixels();
    for (int pass = 0; pass < passes; ++pass) {
        fastlanes::DrawPlan(pixels, plan_, ScanLineColor);
        distinctfloor::StoreAt(set_, pixels, nodes_, ScanLineColor);
    }
}

void TFastLines::DrawLines(std::span<const TPixelLine> lines)
{
    fastlanes::DrawLines(set_, Pixels(), ImageWidth, lines, ScanLineColor);
}

} // namespace varnel

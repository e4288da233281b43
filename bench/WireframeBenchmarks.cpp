// The benchmark suite: one iteration is the 101 passes of one click over the default
// scene's 7320 edges, the drawing only (no scene pipeline, no repaint).
//
//   BM_ScanLinesPass     the drawing of "Scan Lines": RasterLine through the image's accessors
//   BM_CanvasLinesPass   the drawing of "Canvas.Lines": the canvas lookups, MoveTo and LineTo
//   BM_RawLinesBaseline  the same lines by the same stepping through a raw pointer: the floor
//                        for the scan-line way
//   BM_PainterBaseline   the same lines by a bare QPainter::drawLine: the floor for the canvas
//   BM_StoreFloor        Scan Lines' pixels stored from a list of their offsets made before the
//                        clock starts: what the stores alone cost, the floor of every way
//   BM_DistinctFloor     each distinct pixel of Scan Lines' picture stored once, from a list in
//                        row order made before the clock starts, its offsets loaded with the
//                        widest lanes here: the floor of a drawer that stores each place once
//   BM_DistinctFloorIn/<set>
//                        the same with its offsets loaded by one instruction set (scalar, avx2,
//                        avx512); a set that this processor lacks is skipped with a message
//                        (each floor counts its stores a pass, stores_per_pass)
//   BM_FastLines         the same pixels by our fastest line drawer, Fast Lines in the widest
//                        lanes that this processor has (render/FastLanes.h), storing the ends
//                        as it does with them (EndPixelsFor)
//   BM_FastLinesIn/<set>_<order>
//                        Fast Lines with one instruction set (scalar, avx2, avx512), the edges
//                        sorted by their steps or drawn in the mesh's order, each with its two
//                        ends; a set that this processor lacks is skipped with a message
//   BM_FastLinesIn/<set>_nodes_once
//                        the same, sorted, each edge drawn without its two ends and each node of
//                        the mesh stored once: the same picture with fewer stores
//   BM_FastLinesIn/<set>_shared_once
//                        the same, each edge's lane set up once a click and what a node or an
//                        earlier edge stores left out of its ends: fewer stores again
//   BM_FastLinesSort     what a click of Fast Lines spends on gathering its edges and sorting
//                        them by their steps, once for its 101 passes (each edge whole or each
//                        node once)
//   BM_FastLinesPlan     what a click of Fast Lines spends on planning its edges to store each
//                        shared pixel once, once for its 101 passes, as it draws by default
//   BM_FastLinesPlanAfterOthers, BM_FastLinesAfterOthers
//                        the planning and the click of Fast Lines as the program's rounds time
//                        them: each after the clicks of Scan Lines, the store floor and the
//                        distinct floor, drawn with the clock stopped (BM_FastLinesPlan and
//                        BM_FastLines plan the same edges back to back, which the caches and the
//                        branch predictor learn; a change to the planning is screened here)
//   BM_StoreOrder/<order>
//                        Fast Lines' stores of a pass (each shared pixel once, the widest lanes),
//                        listed before the clock starts and stored as the distinct floor stores,
//                        in the lanes' order, the same within the first 16 kB (a wrong picture,
//                        for the time alone), sorted within runs of 1,024, sorted by row, or by
//                        row with no store beside the one before it: what the order of the same
//                        stores costs
//   BM_GdPeer            the same lines by libgd's gdImageLine on a palette image
//   BM_CairoPeer         the same lines stroked one by one by Cairo on an A8 surface, unantialiased
//   BM_SdlPeer           the same lines by SDL2's software renderer on an 8-bit palette surface
//   BM_AggPeer           the same lines by AGG's primitives renderer on a gray8 buffer
//
// The floors draw into a scratch bitmap, as in the measured headless run; render_tests checks
// that they store exactly the pixels of the ways they stand for. Each peer draws onto a surface
// of its own, made before the clock starts; peers_tests pins the pixels that each one draws.

#include "peers/AggPeer.h"
#include "peers/CairoPeer.h"
#include "peers/GdPeer.h"
#include "peers/SdlPeer.h"
#include "render/DistinctFloor.h"
#include "render/FastLanes.h"
#include "render/FastLines.h"
#include "render/Floors.h"
#include "render/RasterLine.h"
#include "render/WireframePasses.h"
#include "scene/ScenePipeline.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

namespace varnel {
namespace {

class IgnoreMessages : public TMessageSink {
public:
    void ShowError(std::string_view) override {}
};

constexpr std::size_t PixelCount = std::size_t{ImageWidth} * ImageHeight;

// Keeps the compiler from discarding the drawing.
std::uint64_t Checksum(const std::uint8_t* pixels)
{
    return std::accumulate(pixels, pixels + PixelCount, std::uint64_t{0});
}

// The image, the floors' scratch bitmap and the projected default scene that every benchmark
// draws.
struct Workbench {
    Workbench()
    {
        TBitmap& bitmap = image.Picture().Bitmap();
        bitmap.SetSize(ImageWidth, ImageHeight);
        constexpr auto Colors = ColorTable();
        bitmap.SetColorTable(0, 256, Colors.data());
        IgnoreMessages messages;
        RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    }

    TImage image;
    TScratchBitmap scratch;
    std::unique_ptr<TSceneState> scene = std::make_unique<TSceneState>();
};

Workbench* shared = nullptr;

constexpr std::int64_t EdgesPerPass = 7320;

void Finish(benchmark::State& state, const std::uint8_t* pixels)
{
    state.SetItemsProcessed(state.iterations() * EdgesPerPass * WireframePassCount);
    benchmark::DoNotOptimize(Checksum(pixels));
}

void BM_ScanLinesPass(benchmark::State& state)
{
    for (auto _ : state) {
        DrawScanLinePasses(shared->image, *shared->scene);
        benchmark::ClobberMemory();
    }
    Finish(state, shared->image.Picture().Bitmap().ScanLine(0));
}

void BM_CanvasLinesPass(benchmark::State& state)
{
    for (auto _ : state) {
        DrawCanvasPasses(shared->image, *shared->scene);
        benchmark::ClobberMemory();
    }
    Finish(state, shared->image.Picture().Bitmap().ScanLine(0));
}

void BM_RawLinesBaseline(benchmark::State& state)
{
    TRawFloor floor(shared->scratch);
    for (auto _ : state) {
        floor.DrawPasses(*shared->scene, WireframePassCount);
        benchmark::ClobberMemory();
    }
    Finish(state, shared->scratch.Pixels());
}

void BM_PainterBaseline(benchmark::State& state)
{
    TPainterFloor floor(shared->scratch);
    for (auto _ : state) {
        floor.DrawPasses(*shared->scene, WireframePassCount);
        benchmark::ClobberMemory();
    }
    Finish(state, shared->scratch.Pixels());
}

// A floor that stores from its list, the list made before the clock starts.
void TimeListedFloor(benchmark::State& state, TListedFloor& floor)
{
    floor.Prepare(*shared->scene);
    for (auto _ : state) {
        floor.DrawPasses(*shared->scene, WireframePassCount);
        benchmark::ClobberMemory();
    }
    Finish(state, shared->scratch.Pixels());
    state.counters["stores_per_pass"] = static_cast<double>(floor.Offsets().size());
}

void BM_StoreFloor(benchmark::State& state)
{
    TStoreFloor floor(shared->scratch);
    TimeListedFloor(state, floor);
}

void BM_DistinctFloorIn(benchmark::State& state, TLaneSet set)
{
    if (!LaneSetSupported(set)) {
        state.SkipWithError("this processor has no such instructions");
        return;
    }
    TDistinctFloor floor(shared->scratch, set);
    TimeListedFloor(state, floor);
}

void BM_DistinctFloor(benchmark::State& state)
{
    BM_DistinctFloorIn(state, FastestLaneSet());
}

void BM_FastLines(benchmark::State& state)
{
    TFastLines fast(shared->scratch);
    for (auto _ : state) {
        fast.DrawPasses(*shared->scene, WireframePassCount);
        benchmark::ClobberMemory();
    }
    Finish(state, shared->scratch.Pixels());
    state.counters["stores_per_pass"] =
        static_cast<double>(StoresAPass(*shared->scene, fast.EndPixels(), fast.LaneSet()));
}

void BM_FastLinesIn(benchmark::State& state, TLaneSet set, TEdgeOrder order,
                    TEndPixels ends = TEndPixels::WithEachEdge)
{
    if (!LaneSetSupported(set)) {
        state.SkipWithError("this processor has no such instructions");
        return;
    }
    TFastLines fast(shared->scratch, set, order, ends);
    for (auto _ : state) {
        fast.DrawPasses(*shared->scene, WireframePassCount);
        benchmark::ClobberMemory();
    }
    Finish(state, shared->scratch.Pixels());
    state.counters["stores_per_pass"] = static_cast<double>(StoresAPass(*shared->scene, ends, set));
}

// The gathering and the counting sort as TFastLines::DrawPasses makes them, once an iteration.
void BM_FastLinesSort(benchmark::State& state)
{
    fastlanes::TLinesBySteps edges;
    for (auto _ : state) {
        edges.Clear();
        ForEachEdge(*shared->scene, [&edges](const TMeshNode& a, const TMeshNode& b) {
            edges.Add(TPixelLine{{a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY}});
        });
        benchmark::DoNotOptimize(edges.BySteps().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * EdgesPerPass);
}

// What a click of Fast Lines plans for the widest lanes: the edges gathered in the mesh's order,
// each walked, trimmed of what an edge before it stores, and laid out in groups.
struct TClickPlan {
    void Plan()
    {
        edges.Clear();
        ForEachEdge(*shared->scene, [this](const TMeshNode& a, const TMeshNode& b) {
            edges.Add(TPixelLine{{a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY}});
        });
        fastlanes::PlanEachPixelOnce(edges.AsAdded(), ImageWidth, PixelCount, FastestLaneSet(), plan, scratch);
    }

    fastlanes::TLinesBySteps edges;
    fastlanes::TLanePlan plan;
    fastlanes::TPlanScratch scratch;
};

// The other ways of a default run, whose clicks come between two of Fast Lines in the program's
// rounds: Scan Lines through the image, the store floor and the distinct floor through the
// scratch bitmap. They leave the caches and the branch predictor to their own work.
class TOtherWays {
public:
    TOtherWays() : store_(shared->scratch), distinct_(shared->scratch)
    {
        store_.Prepare(*shared->scene);
        distinct_.Prepare(*shared->scene);
    }

    // Their clicks, with the clock stopped.
    void RunPaused(benchmark::State& state)
    {
        state.PauseTiming();
        DrawScanLinePasses(shared->image, *shared->scene);
        store_.DrawPasses(*shared->scene, WireframePassCount);
        distinct_.DrawPasses(*shared->scene, WireframePassCount);
        benchmark::ClobberMemory();
        state.ResumeTiming();
    }

private:
    TStoreFloor store_;
    TDistinctFloor distinct_;
};

// The planning of a click, once an iteration, one plan after another.
void BM_FastLinesPlan(benchmark::State& state)
{
    TClickPlan click;
    for (auto _ : state) {
        click.Plan();
        benchmark::DoNotOptimize(click.plan.Groups());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * EdgesPerPass);
}

// The planning and the click as the program's rounds time them, each after the other ways'
// clicks.
void BM_FastLinesPlanAfterOthers(benchmark::State& state)
{
    TClickPlan click;
    TOtherWays others;
    for (auto _ : state) {
        others.RunPaused(state);
        click.Plan();
        benchmark::DoNotOptimize(click.plan.Groups());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * EdgesPerPass);
}

void BM_FastLinesAfterOthers(benchmark::State& state)
{
    TFastLines fast(shared->scratch);
    TOtherWays others;
    for (auto _ : state) {
        others.RunPaused(state);
        fast.DrawPasses(*shared->scene, WireframePassCount);
        benchmark::ClobberMemory();
    }
    Finish(state, shared->scratch.Pixels());
}

// The stores of the plan that BM_FastLinesPlan makes, in the order its lanes make them: the lanes
// left alone, then group by group, each step of a group's lanes in the order of its lanes.
std::vector<std::uint32_t> PlannedStores(const fastlanes::TLanePlan& plan)
{
    std::vector<std::uint32_t> stores;
    const auto step = [&stores](fastlanes::TLaneStart& lane) {
        const bool diagonal = lane.Lean < 0;
        lane.Offset += diagonal ? lane.Diagonal : lane.Straight;
        lane.Lean += diagonal ? lane.DiagonalLean : lane.StraightLean;
        stores.push_back(static_cast<std::uint32_t>(lane.Offset));
    };
    for (fastlanes::TLaneStart lane : plan.Alone())
        for (std::int32_t k = 0; k < lane.Count; ++k)
            step(lane);
    const auto lanes = static_cast<std::size_t>(LaneCount(plan.Set()));
    std::vector<fastlanes::TLaneStart> laid(lanes);
    const std::int32_t* group = plan.Groups();
    for (std::size_t g = 0; g < plan.GroupCount(); ++g, group += fastlanes::TLanePlan::Quantities * lanes) {
        std::int32_t longest = 0;
        for (std::size_t i = 0; i < lanes; ++i) {
            laid[i] = {group[i], group[lanes + i], group[2 * lanes + i], group[3 * lanes + i],
                       group[4 * lanes + i], group[5 * lanes + i], group[6 * lanes + i]};
            longest = std::max(longest, laid[i].Count);
        }
        for (std::int32_t k = 0; k < longest; ++k)
            for (fastlanes::TLaneStart& lane : laid)
                if (k < lane.Count)
                    step(lane);
    }
    return stores;
}

enum class TStoreOrder { Lanes, LanesInFirst16k, SortedIn1024s, ByRow, ByRowSixteenApart };

// Fast Lines' stores of a pass over the default mesh (with the widest lanes here, each shared
// pixel once), listed before the clock starts and stored as the distinct floor stores, 101 times,
// in one of five orders: as the lanes store them; the same offsets each taken modulo 16 kB, so
// that every store lands in the first-level cache (a wrong picture, for the time alone); sorted
// within each run of 1,024 consecutive stores; sorted by row; sorted by row and then each run of
// 256 taken as sixteen rows of sixteen, column by column, so that the stores of a run lie where
// they lie by row but no store follows its neighbour. The same stores, the same loop: what their
// order alone costs.
void BM_StoreOrder(benchmark::State& state, TStoreOrder order)
{
    TClickPlan click;
    click.Plan();
    const fastlanes::TLanePlan& plan = click.plan;
    std::vector<std::uint32_t> stores = PlannedStores(plan);
    std::vector<std::uint8_t> drawn(PixelCount, 0);
    std::vector<std::uint8_t> listed(PixelCount, 0);
    fastlanes::DrawPlan(drawn.data(), plan, 1);
    for (const std::uint32_t offset : stores)
        listed[offset] = 1;
    if (static_cast<std::int64_t>(stores.size()) != plan.Stores() || drawn != listed) {
        state.SkipWithError("the listed stores are not the plan's");
        return;
    }
    if (order == TStoreOrder::LanesInFirst16k)
        for (std::uint32_t& offset : stores)
            offset %= 16384;
    else if (order == TStoreOrder::SortedIn1024s)
        for (std::size_t first = 0; first < stores.size(); first += 1024)
            std::sort(stores.begin() + static_cast<std::ptrdiff_t>(first),
                      stores.begin() + static_cast<std::ptrdiff_t>(std::min(stores.size(), first + 1024)));
    else if (order == TStoreOrder::ByRow)
        std::sort(stores.begin(), stores.end());
    else if (order == TStoreOrder::ByRowSixteenApart) {
        std::sort(stores.begin(), stores.end());
        std::vector<std::uint32_t> run(256);
        for (std::size_t first = 0; first + 256 <= stores.size(); first += 256) {
            for (std::size_t k = 0; k < 256; ++k)
                run[k] = stores[first + (k % 16) * 16 + k / 16];
            std::copy(run.begin(), run.end(), stores.begin() + static_cast<std::ptrdiff_t>(first));
        }
    }
    std::uint8_t* const pixels = shared->scratch.Pixels();
    for (auto _ : state) {
        for (int pass = 0; pass < WireframePassCount; ++pass)
            distinctfloor::StoreAt(FastestLaneSet(), pixels, stores, ScanLineColor);
        benchmark::ClobberMemory();
    }
    Finish(state, pixels);
    state.counters["stores_per_pass"] = static_cast<double>(stores.size());
}

// The peer's surface is made outside the timed loop, as the floors' painter is; the checksum
// reads the surface once the iterations are over.
template <typename Peer>
void BM_Peer(benchmark::State& state)
{
    Peer peer;
    for (auto _ : state) {
        peer.DrawPasses(*shared->scene, WireframePassCount);
        benchmark::ClobberMemory();
    }
    Finish(state, peer.Surface().data());
}

void BM_GdPeer(benchmark::State& state)
{
    BM_Peer<TGdPeer>(state);
}

void BM_CairoPeer(benchmark::State& state)
{
    BM_Peer<TCairoPeer>(state);
}

void BM_SdlPeer(benchmark::State& state)
{
    BM_Peer<TSdlPeer>(state);
}

void BM_AggPeer(benchmark::State& state)
{
    BM_Peer<TAggPeer>(state);
}

BENCHMARK(BM_ScanLinesPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasLinesPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLinesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PainterBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctFloor)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DistinctFloorIn, scalar, TLaneSet::Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DistinctFloorIn, avx2, TLaneSet::Avx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DistinctFloorIn, avx512, TLaneSet::Avx512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, scalar, TLaneSet::Scalar, TEdgeOrder::AsMeshed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, avx2_sorted, TLaneSet::Avx2, TEdgeOrder::BySteps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, avx2_unsorted, TLaneSet::Avx2, TEdgeOrder::AsMeshed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, avx512_sorted, TLaneSet::Avx512, TEdgeOrder::BySteps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, avx512_unsorted, TLaneSet::Avx512, TEdgeOrder::AsMeshed)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, scalar_nodes_once, TLaneSet::Scalar, TEdgeOrder::BySteps, TEndPixels::EachNodeOnce)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, avx2_nodes_once, TLaneSet::Avx2, TEdgeOrder::BySteps, TEndPixels::EachNodeOnce)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, avx512_nodes_once, TLaneSet::Avx512, TEdgeOrder::BySteps, TEndPixels::EachNodeOnce)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, scalar_shared_once, TLaneSet::Scalar, TEdgeOrder::BySteps, TEndPixels::SharedOnce)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, avx2_shared_once, TLaneSet::Avx2, TEdgeOrder::BySteps, TEndPixels::SharedOnce)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FastLinesIn, avx512_shared_once, TLaneSet::Avx512, TEdgeOrder::BySteps, TEndPixels::SharedOnce)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLinesSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FastLinesPlan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FastLinesPlanAfterOthers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FastLinesAfterOthers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoreOrder, lanes, TStoreOrder::Lanes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoreOrder, lanes_in_first_16k, TStoreOrder::LanesInFirst16k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoreOrder, sorted_in_1024s, TStoreOrder::SortedIn1024s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoreOrder, by_row, TStoreOrder::ByRow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoreOrder, by_row_sixteen_apart, TStoreOrder::ByRowSixteenApart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AggPeer)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace varnel

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    varnel::Workbench workbench;
    varnel::shared = &workbench;
    if (!varnel::TRawFloor(workbench.scratch).CanDraw(*workbench.scene)) {
        std::fprintf(stderr, "error: the scene does not lie inside the picture; the raw floor cannot draw it\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

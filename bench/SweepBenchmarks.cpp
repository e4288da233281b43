// The program's line drawers on the sweep's lines: one iteration draws 4096 lines of n pixels
// at random angles (the lines and seeds of --sweep), each once, so that ns_per_call and
// ns_per_pixel split what a line costs.
//
//   Sweep/RawLine/<n>      the raw floor: the rasteriser's stepping through a raw pointer
//   Sweep/StoreFloor/<n>   the same pixels stored from a list made before the clock starts
//   Sweep/DistinctFloor/<n>
//                          the distinct pixels of the batch's lines, each stored once, from a
//                          list in row order made before the clock starts (ns_per_pixel still
//                          counts every pixel of every line, as for the others)
//   Sweep/FastLines/<n>    the same pixels by our fastest line drawer, in the widest lanes here
//   Sweep/FastLines/<set>/<n>
//                          the same with one instruction set (scalar, avx2, avx512), at more
//                          lengths: where the lanes pay, every group's lines being of one length
//   Sweep/FewLong/<set>/<n>
//                          where they pay least: each group of 16 lines holds one line of n
//                          pixels and fifteen single points, so that every lane but one waits
//                          for the long line (one group in two for the eight lanes of AVX2)
//
// The machine's speed drifts: compare with --benchmark_repetitions and
// --benchmark_enable_random_interleaving, and read medians.

#include "measure/Sweep.h"
#include "render/DistinctFloor.h"
#include "render/FastLanes.h"
#include "render/FastLines.h"
#include "render/Floors.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace varnel {
namespace {

constexpr int LinesPerBatch = 4096;

void TimeLines(benchmark::State& state, TWireframeDrawer& drawer, TScratchBitmap& scratch,
               const std::vector<TPixelLine>& lines)
{
    drawer.PrepareLines(lines);
    for (auto _ : state) {
        drawer.DrawLines(lines);
        benchmark::ClobberMemory();
    }
    std::int64_t pixels = 0;
    for (const TPixelLine& line : lines)
        pixels += fastlanes::StepsOf(line) + 1;
    const double batches = static_cast<double>(state.iterations());
    state.counters["ns_per_call"] = benchmark::Counter(batches * static_cast<double>(lines.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_pixel"] = benchmark::Counter(batches * static_cast<double>(pixels),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(std::accumulate(scratch.Bytes().begin(), scratch.Bytes().end(), std::uint64_t{0}));
}

template <typename Drawer>
void BM_Sweep(benchmark::State& state)
{
    const std::vector<TPixelLine> lines = LinesOfLength(static_cast<int>(state.range(0)), LinesPerBatch);
    TScratchBitmap scratch;
    Drawer drawer(scratch);
    TimeLines(state, drawer, scratch, lines);
}

void BM_SweepIn(benchmark::State& state, TLaneSet set)
{
    if (!LaneSetSupported(set)) {
        state.SkipWithError("this processor has no such instructions");
        return;
    }
    const std::vector<TPixelLine> lines = LinesOfLength(static_cast<int>(state.range(0)), LinesPerBatch);
    TScratchBitmap scratch;
    TFastLines drawer(scratch, set);
    TimeLines(state, drawer, scratch, lines);
}

void BM_FewLong(benchmark::State& state, TLaneSet set)
{
    if (!LaneSetSupported(set)) {
        state.SkipWithError("this processor has no such instructions");
        return;
    }
    const std::vector<TPixelLine> longLines = LinesOfLength(static_cast<int>(state.range(0)), LinesPerBatch / 16);
    const std::vector<TPixelLine> points = LinesOfLength(1, LinesPerBatch);
    std::vector<TPixelLine> lines;
    for (std::size_t group = 0; group < longLines.size(); ++group) {
        lines.push_back(longLines[group]);
        const auto first = points.begin() + std::ptrdiff_t(15 * group);
        lines.insert(lines.end(), first, first + 15);
    }
    TScratchBitmap scratch;
    TFastLines drawer(scratch, set);
    TimeLines(state, drawer, scratch, lines);
}

void SweepLengths(benchmark::internal::Benchmark* benchmark)
{
    for (int length : {1, 4, 16, 64, 512})
        benchmark->Arg(length);
}

BENCHMARK(BM_Sweep<TRawFloor>)->Name("Sweep/RawLine")->Apply(SweepLengths);
BENCHMARK(BM_Sweep<TStoreFloor>)->Name("Sweep/StoreFloor")->Apply(SweepLengths);
BENCHMARK(BM_Sweep<TDistinctFloor>)->Name("Sweep/DistinctFloor")->Apply(SweepLengths);
BENCHMARK(BM_Sweep<TFastLines>)->Name("Sweep/FastLines")->Apply(SweepLengths);

// Every length of --sweep, to find where the lanes stop paying, if anywhere.
void EveryLength(benchmark::internal::Benchmark* benchmark)
{
    for (int length = 1; length <= 512; length *= 2)
        benchmark->Arg(length);
}

BENCHMARK_CAPTURE(BM_SweepIn, scalar, TLaneSet::Scalar)->Name("Sweep/FastLines/scalar")->Apply(EveryLength);
BENCHMARK_CAPTURE(BM_SweepIn, avx2, TLaneSet::Avx2)->Name("Sweep/FastLines/avx2")->Apply(EveryLength);
BENCHMARK_CAPTURE(BM_SweepIn, avx512, TLaneSet::Avx512)->Name("Sweep/FastLines/avx512")->Apply(EveryLength);
BENCHMARK_CAPTURE(BM_FewLong, scalar, TLaneSet::Scalar)->Name("Sweep/FewLong/scalar")->Apply(EveryLength);
BENCHMARK_CAPTURE(BM_FewLong, avx2, TLaneSet::Avx2)->Name("Sweep/FewLong/avx2")->Apply(EveryLength);
BENCHMARK_CAPTURE(BM_FewLong, avx512, TLaneSet::Avx512)->Name("Sweep/FewLong/avx512")->Apply(EveryLength);

} // namespace
} // namespace varnel

// The program's line drawers on the sweep's lines: one iteration draws 4096 lines of n pixels
// at random angles (the lines and seeds of --sweep), each once, so that ns_per_call and
// ns_per_pixel split what a line costs.
//
//   Sweep/RawLine/<n>      the raw floor: the rasteriser's stepping through a raw pointer
//   Sweep/StoreFloor/<n>   the same pixels stored from a list made before the clock starts
//   Sweep/FastLines/<n>    the same pixels by our fastest line drawer
//
// The machine's speed drifts: compare with --benchmark_repetitions and
// --benchmark_enable_random_interleaving, and read medians.

#include "measure/Sweep.h"
#include "render/FastLines.h"
#include "render/Floors.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace varnel {
namespace {

constexpr int LinesPerBatch = 4096;

template <typename Drawer>
void BM_Sweep(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    const std::vector<TPixelLine> lines = LinesOfLength(length, LinesPerBatch);
    TScratchBitmap scratch;
    Drawer drawer(scratch);
    drawer.PrepareLines(lines);
    for (auto _ : state) {
        drawer.DrawLines(lines);
        benchmark::ClobberMemory();
    }
    const double calls = static_cast<double>(state.iterations()) * LinesPerBatch;
    state.counters["ns_per_call"] = benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_pixel"] =
        benchmark::Counter(calls * length, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(std::accumulate(scratch.Bytes().begin(), scratch.Bytes().end(), std::uint64_t{0}));
}

void SweepLengths(benchmark::internal::Benchmark* benchmark)
{
    for (int length : {1, 4, 16, 64, 512})
        benchmark->Arg(length);
}

BENCHMARK(BM_Sweep<TRawFloor>)->Name("Sweep/RawLine")->Apply(SweepLengths);
BENCHMARK(BM_Sweep<TStoreFloor>)->Name("Sweep/StoreFloor")->Apply(SweepLengths);
BENCHMARK(BM_Sweep<TFastLines>)->Name("Sweep/FastLines")->Apply(SweepLengths);

} // namespace
} // namespace varnel

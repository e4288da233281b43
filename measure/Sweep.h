#pragma once

// Running a sweep: each way draws batches of lines of one length after another (1, 2, 4 … 512
// pixels), in rotating interleaved rounds as the measured run times its clicks, so that its
// time per line can be split into a cost per call and a cost per pixel.

#include "findings/Sweep.h"
#include "measure/Machine.h"
#include "measure/Rounds.h"
#include "scene/Pixels.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace varnel {

// One way as a sweep draws it: Draw draws each of the lines once, as the way draws the edges
// of a pass; Prepare, where set, readies the way for those lines before the clock starts;
// Library is what it draws with.
struct TLineWay {
    std::function<void(std::span<const TPixelLine> lines)> Draw;
    TLibrary Library;
    std::function<void(std::span<const TPixelLine> lines)> Prepare;
    // Where set, a way drawn elsewhere (a loaded drawer, in its worker): the nanoseconds of a
    // batch of the sweep's lines of `length` pixels, drawn and timed there, in place of Draw.
    // It throws TWayFailed where the way cannot go on.
    std::function<std::int64_t(int length, const TBatch& batch)> TimeElsewhere;
};

// Indexed by TMeasuredWay; those of the plan's ways must be set.
using TLineWays = std::array<TLineWay, WayCount>;

// How many different lines of each length a batch draws from, over and over, in every sweep.
inline constexpr int SweepLinesPerLength = 2048;
// A batch is made long enough to take at least this long, so that the clock's steps and the
// cost of reading it stay small beside it.
inline constexpr double ShortestSweepBatchNs = 1e6;

struct TSweepOptions {
    // The lengths in pixels, each from 1 to ImageHeight.
    std::vector<int> Lengths;
    int LinesPerLength = SweepLinesPerLength;
    double ShortestBatchNs = ShortestSweepBatchNs;
    // The clock that times the batches, in nanoseconds: the steady clock.
    std::function<std::int64_t()> NowNs;
    // Called before each round with its number (from 1) and the count of all rounds.
    std::function<void(int round, int rounds)> Progress;
};

// The lines of `length` pixels that every way of every sweep draws, `count` of them: the same
// lines for every way, every run and every build.
std::vector<TPixelLine> LinesOfLength(int length, int count);

// Doubles a batch of `lines` different lines, first its lines and then its repeats, until
// `time` of it takes ShortestBatchNs, or it draws 2^24 lines.
TBatch SizeBatch(const std::function<std::int64_t(const TBatch&)>& time, std::size_t lines, double shortestNs);

// Sizes each way's batch of each length (by doubling it until it takes ShortestBatchNs, or
// every line of it many times over), runs plan.Warmup rounds that are thrown away, then
// plan.Runs measured ones. A round draws, for each length, one batch of each way, in an order
// that starts one way further on each round. The lines of a length are the same for every way.
TSweep RunSweep(const TMeasurementPlan& plan, const TOrigin& origin, const TLineWays& ways,
                const TSweepOptions& options);

} // namespace varnel

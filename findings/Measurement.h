#pragma once

// A measured run: the drawing ways timed over repeated rounds, and what is read off it once:
// robust statistics per way, the ratio of the two buttons with its interval, and warnings
// when the machine was too busy for the figures to hold.

#include "findings/Drawing.h"
#include "findings/Origin.h"
#include "findings/Warnings.h"
#include "findings/Ways.h"
#include "scene/Pixels.h"
#include "scene/SceneState.h"
#include "stats/Change.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// Which clock the statistics and the verdicts read: the time on the wall, or the CPU time that
// the measuring thread got over the same interval, which a machine that takes the processor
// away does not inflate (though it does not remove the machine's slow spells).
enum class TMetric { Wall, Cpu };

// "wall", "cpu", as --metric and the JSON give it.
std::string_view MetricKey(TMetric metric);
// "wall time", "thread CPU time".
std::string_view MetricName(TMetric metric);
// The metric of that key; nothing for another.
std::optional<TMetric> MetricOfKey(std::string_view key);

// The most rounds that a run measures, as --runs allows them.
inline constexpr int MostRuns = 1000;

// What a measured run is asked for: the formula, then Warmup rounds that are thrown away and
// Runs rounds that are measured, of the chosen ways, read by Metric; a change within
// ±MarginPercent reads "the same".
struct TMeasurementPlan {
    std::string Formula{DefaultFormula}; // UTF-8, as given
    int Runs = 1;
    int Warmup = 0;
    std::vector<TMeasuredWay> Ways = DefaultWays; // in the order of the table of ways
    TMetric Metric = TMetric::Wall;
    double MarginPercent = DefaultMarginPercent;

    // Whether the plan times `way`.
    bool Has(TMeasuredWay way) const { return std::find(Ways.begin(), Ways.end(), way) != Ways.end(); }
};

// One timing of one way: the time on the wall, and the CPU time that the measuring thread
// got over the same interval. On a machine whose other work takes the processor away, the
// first grows and the second does not.
struct TSample {
    std::int64_t WallNs = 0;
    std::int64_t CpuNs = 0;
};

// What was measured: the plan, where it came from, the size of one pass over the mesh, the
// formula's messages, and for each way of the plan the wall and CPU times of every measured
// round in nanoseconds, in the order they ran, the library it draws with and how its pixels
// agree with Scan Lines'. Indexed by TMeasuredWay; a way that the plan does not name has
// nothing.
struct TMeasurement {
    TMeasurementPlan Plan;
    TOrigin Origin;
    TPassSize Pass;
    std::array<std::vector<std::int64_t>, WayCount> SamplesNs;
    std::array<std::vector<std::int64_t>, WayCount> CpuNs;
    std::array<TLibrary, WayCount> Libraries;
    std::array<std::optional<TPixelAgreement>, WayCount> Pixels;
    // Each message once, in the order first shown.
    std::vector<std::string> Messages;
    // After the last round; nothing where the system does not say.
    std::optional<TLoadAverage> LoadAtEnd;

    std::int64_t LinesPerClick() const { return Pass.Edges * WireframePassCount; }
    // The pixels that the rasteriser stores in one click; the same count serves every way,
    // so that their rates compare.
    std::int64_t PixelsPerClick() const { return Pass.Pixels * WireframePassCount; }
    // The samples that the statistics read: the wall times, or the CPU times where the plan's
    // metric says so.
    const std::vector<std::int64_t>& Samples(TMeasuredWay way) const { return SamplesBy(Plan.Metric, way); }
    const std::vector<std::int64_t>& SamplesBy(TMetric metric, TMeasuredWay way) const
    {
        return metric == TMetric::Cpu ? CpuNs[IndexOf(way)] : SamplesNs[IndexOf(way)];
    }
};

struct TWaySummary {
    double MedianNs = 0.0;
    double MinNs = 0.0;
    double MaxNs = 0.0;
    double MadPercent = 0.0;
    double NsPerLine = 0.0;
    double NsPerPixel = 0.0;
    double MpixelPerS = 0.0;
    // The way's median over its floor's (its reference where that is a floor): Canvas.Lines over
    // the painter floor, Scan Lines over the raw floor. None for the other ways, or where the
    // floor was not timed.
    std::optional<double> VsFloor;
    // The way's median over Scan Lines' median.
    double VsScanLines = 0.0;
    // The way's median over the store floor's: how far from merely storing its pixels. None
    // where the store floor was not timed.
    std::optional<double> VsStoreFloor;
    // The way's median over the distinct floor's: how far from storing each pixel of the picture
    // once. None where the distinct floor was not timed.
    std::optional<double> VsDistinctFloor;
    // The rounds that took more than SlowFactor times the median.
    std::size_t SlowRounds = 0;
    // The pixels that the way and Scan Lines both cover, in percent of those that either
    // covers: 100 where the pictures are the same. None where the pixels were not compared.
    std::optional<double> PixelsPercent;
    // The median CPU time over the median wall time, in percent, whatever the metric; none
    // without CPU times.
    std::optional<double> CpuPercent;
};

// A way that the rounds left out after it failed, and why.
struct TDroppedWay {
    TMeasuredWay Way;
    std::string Failure;
};

// Whether `slow` of `all` rounds (or batches) are a slow minority that a warning names.
bool TooManySlow(std::size_t slow, std::size_t all);

struct TMeasurementSummary {
    std::array<TWaySummary, WayCount> Ways; // indexed by TMeasuredWay, those of the plan filled
    // median(Scan Lines) / median(Canvas.Lines), with the 95 % bootstrap interval of its
    // rounds, each resampled whole: the noise from round to round of this run, not the drift of
    // the machine between runs.
    double Ratio = 0.0;
    TInterval RatioInterval;
    // One for each reason not to trust the figures, then what to do about it; empty when the
    // figures hold.
    std::vector<TWarning> Warnings;
    // The ways that a warning of a busy machine names (their times spread, or a slow minority
    // of their rounds), indexed by TMeasuredWay; and whether one names the ratio's interval.
    std::array<bool, WayCount> Busy{};
    bool RatioBusy = false;

    const TWaySummary& Of(TMeasuredWay way) const { return Ways[IndexOf(way)]; }
};

// The last of the warnings: what to do about a busy machine after a run of `runs` rounds.
TWarning QuieterMachineAdvice(int runs);

// Needs at least one sample of every way of the plan, both buttons among them, and positive
// pixel and line counts.
TMeasurementSummary Summarize(const TMeasurement& measurement);

} // namespace varnel

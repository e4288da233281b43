#pragma once

// A measurement of the drawing ways over repeated rounds, and what is read off it: robust
// statistics per way, the ratio of the two ways with its interval, and warnings when the
// machine was too busy for the figures to hold.

#include "measure/Statistics.h"
#include "render/WireframePasses.h"
#include "scene/SceneState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The four ways a round times, in the order of the first round: the two buttons, then the
// floor of each (Floors.h).
enum class TMeasuredWay { CanvasLines, ScanLines, RawFloor, PainterFloor };
inline constexpr std::size_t MeasuredWayCount = 4;
inline constexpr std::array<TMeasuredWay, MeasuredWayCount> MeasuredWays = {
    TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, TMeasuredWay::RawFloor, TMeasuredWay::PainterFloor};

// "Canvas.Lines", "Scan Lines", "raw floor", "painter floor".
std::string_view WayName(TMeasuredWay way);

// What a measured run is asked for: the formula, then Warmup rounds that are thrown away and
// Runs rounds that are measured.
struct TMeasurementPlan {
    std::string Formula{DefaultFormula}; // UTF-8, as given
    int Runs = 1;
    int Warmup = 0;
};

// One timing of one way: the time on the wall, and the CPU time that the measuring thread
// got over the same interval. On a machine whose other work takes the processor away, the
// first grows and the second does not.
struct TSample {
    std::int64_t WallNs = 0;
    std::int64_t CpuNs = 0;
};

// The system's load average over 1, 5 and 15 minutes.
using TLoadAverage = std::array<double, 3>;

// What was measured: the plan, the size of one pass over the mesh, the formula's messages,
// and the wall and CPU times of every measured round of every way in nanoseconds, in the
// order they ran.
struct TMeasurement {
    TMeasurementPlan Plan;
    TPassSize Pass;
    std::array<std::vector<std::int64_t>, MeasuredWayCount> SamplesNs;
    std::array<std::vector<std::int64_t>, MeasuredWayCount> CpuNs;
    // Each message once, in the order first shown.
    std::vector<std::string> Messages;
    // Before the first round and after the last; nothing where the system does not say.
    std::optional<TLoadAverage> LoadAtStart;
    std::optional<TLoadAverage> LoadAtEnd;

    std::int64_t LinesPerClick() const { return Pass.Edges * WireframePassCount; }
    // The pixels that the rasteriser stores in one click; the same count serves all four
    // ways, so that their rates compare.
    std::int64_t PixelsPerClick() const { return Pass.Pixels * WireframePassCount; }
    const std::vector<std::int64_t>& Samples(TMeasuredWay way) const;
};

struct TWaySummary {
    double MedianNs = 0.0;
    double MinNs = 0.0;
    double MaxNs = 0.0;
    double MadPercent = 0.0;
    double NsPerLine = 0.0;
    double NsPerPixel = 0.0;
    double MpixelPerS = 0.0;
    // The way's median over its floor's: Canvas.Lines over the painter floor, Scan Lines
    // over the raw floor. None for the floors themselves.
    std::optional<double> VsFloor;
    // The median CPU time over the median wall time, in percent; none without CPU times.
    std::optional<double> CpuPercent;
};

// Above these the machine is taken to have been busy.
inline constexpr double BusySpreadPercent = 5.0;
inline constexpr double BusyIntervalPercent = 5.0;
// Below this share of its wall time on the processor, a way was kept waiting.
inline constexpr double LeastCpuPercent = 90.0;
// A click shorter than this is below what the clock resolves well.
inline constexpr double ShortestTimedNs = 1000.0;

struct TMeasurementSummary {
    std::array<TWaySummary, MeasuredWayCount> Ways;
    // median(Scan Lines) / median(Canvas.Lines), with its 95 % bootstrap interval.
    double Ratio = 0.0;
    TInterval RatioInterval;
    // One line for each reason not to trust the figures, then what to do about it; empty
    // when the figures hold.
    std::vector<std::string> Warnings;

    const TWaySummary& Of(TMeasuredWay way) const { return Ways[static_cast<std::size_t>(way)]; }
};

// Needs at least one sample of every way, and positive pixel and line counts.
TMeasurementSummary Summarize(const TMeasurement& measurement);

} // namespace varnel

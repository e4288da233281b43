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

// What was measured: the plan, the size of one pass over the mesh, and the time of every
// measured round of every way in nanoseconds, in the order they ran.
struct TMeasurement {
    TMeasurementPlan Plan;
    TPassSize Pass;
    std::array<std::vector<std::int64_t>, MeasuredWayCount> SamplesNs;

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
};

// Above these the machine is taken to have been busy.
inline constexpr double BusySpreadPercent = 5.0;
inline constexpr double BusyIntervalPercent = 5.0;

struct TMeasurementSummary {
    std::array<TWaySummary, MeasuredWayCount> Ways;
    // median(Scan Lines) / median(Canvas.Lines), with its 95 % bootstrap interval.
    double Ratio = 0.0;
    TInterval RatioInterval;
    // Each says what was too spread and what to do; empty when the figures hold.
    std::vector<std::string> Warnings;

    const TWaySummary& Of(TMeasuredWay way) const { return Ways[static_cast<std::size_t>(way)]; }
};

// Needs at least one sample of every way, and positive pixel and line counts.
TMeasurementSummary Summarize(const TMeasurement& measurement);

} // namespace varnel

#pragma once

// A measurement of the drawing ways over repeated rounds, and what is read off it: robust
// statistics per way, the ratio of the two ways with its interval, and warnings when the
// machine was too busy for the figures to hold.

#include "render/Statistics.h"
#include "render/WireframePasses.h"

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

// What was measured: the formula, the rounds, the size of one pass over its mesh, and the
// time of every measured round of every way in nanoseconds, in the order they ran.
struct TMeasurement {
    std::string Formula; // UTF-8, as given
    int Runs = 0;
    int Warmup = 0;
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

// A time in milliseconds with three or four significant digits: "175.2 ms", "7.46 ms",
// "0.052 ms".
std::string FormatMilliseconds(double nanoseconds);

// The ratio with its interval, to three significant digits of the ratio (the precision
// that a ratio of medians of a few runs has): "0.0426 (95 % interval 0.0419 .. 0.0433)".
std::string FormatRatio(const TMeasurementSummary& summary);

// Needs at least one sample of every way, and positive pixel and line counts.
TMeasurementSummary Summarize(const TMeasurement& measurement);

// The table of the four ways and the ratio line, as the headless run prints them:
//   way              median       min       max  spread   ns/line  Mpixel/s  vs floor
//   Canvas.Lines   175.2 ms  171.0 ms  180.3 ms   0.9 %    237.0      28.4      1.03
//   ...
//   Speed Ratio: 0.0426 (95 % interval 0.0419 .. 0.0433), 7 runs
std::string FormatReport(const TMeasurement& measurement, const TMeasurementSummary& summary);

} // namespace varnel

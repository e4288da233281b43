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

// Every way that a measured run can time, in the order of its report: the two buttons, the
// floor of each (render/Floors.h), then the peer libraries (peers/).
enum class TMeasuredWay { CanvasLines, ScanLines, RawFloor, PainterFloor, Gd, Cairo, Sdl, Agg };
inline constexpr std::size_t WayCount = 8;
inline constexpr std::array<TMeasuredWay, WayCount> AllWays = {
    TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, TMeasuredWay::RawFloor, TMeasuredWay::PainterFloor,
    TMeasuredWay::Gd,          TMeasuredWay::Cairo,     TMeasuredWay::Sdl,      TMeasuredWay::Agg};

// The ways timed unless others are chosen: the two buttons and their floors.
inline const std::vector<TMeasuredWay> DefaultWays = {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines,
                                                      TMeasuredWay::RawFloor, TMeasuredWay::PainterFloor};

constexpr bool IsButton(TMeasuredWay way)
{
    return way == TMeasuredWay::CanvasLines || way == TMeasuredWay::ScanLines;
}

constexpr bool IsPeer(TMeasuredWay way)
{
    return way == TMeasuredWay::Gd || way == TMeasuredWay::Cairo || way == TMeasuredWay::Sdl ||
           way == TMeasuredWay::Agg;
}

constexpr std::size_t IndexOf(TMeasuredWay way)
{
    return static_cast<std::size_t>(way);
}

// As the report shows it: "Canvas.Lines", "Scan Lines", "raw floor", "painter floor",
// "libgd", "Cairo", "SDL2", "AGG".
std::string_view WayName(TMeasuredWay way);
// As the command line and file names give it: "canvas", "scan", "raw-floor",
// "painter-floor", "libgd", "cairo", "sdl2", "agg".
std::string_view WayKey(TMeasuredWay way);

// The ways that a comma-separated list of keys names ("all" for every way), in the order of
// AllWays, each once, with both buttons always among them: their clicks make the ratio, the
// picture and the mesh. Nothing for an empty list or a name that is no way's.
std::optional<std::vector<TMeasuredWay>> ParseWays(std::string_view list);

// What a measured run is asked for: the formula, then Warmup rounds that are thrown away and
// Runs rounds that are measured, of the chosen ways.
struct TMeasurementPlan {
    std::string Formula{DefaultFormula}; // UTF-8, as given
    int Runs = 1;
    int Warmup = 0;
    std::vector<TMeasuredWay> Ways = DefaultWays; // in the order of AllWays
};

// How a way's picture of one pass agrees with Scan Lines' picture of it: the pixels both
// cover, those only the way covers, and those only Scan Lines covers.
struct TPixelAgreement {
    std::int64_t Same = 0;
    std::int64_t Extra = 0;
    std::int64_t Missing = 0;

    friend bool operator==(const TPixelAgreement&, const TPixelAgreement&) = default;
};

// Needs two masks of one size.
TPixelAgreement Agreement(const TPixelMask& way, const TPixelMask& scanLines);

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
// and for each way of the plan the wall and CPU times of every measured round in nanoseconds,
// in the order they ran, the library it draws with and how its pixels agree with Scan
// Lines'. Indexed by TMeasuredWay; a way that the plan does not name has nothing.
struct TMeasurement {
    TMeasurementPlan Plan;
    TPassSize Pass;
    std::array<std::vector<std::int64_t>, WayCount> SamplesNs;
    std::array<std::vector<std::int64_t>, WayCount> CpuNs;
    std::array<TLibrary, WayCount> Libraries;
    std::array<std::optional<TPixelAgreement>, WayCount> Pixels;
    // Each message once, in the order first shown.
    std::vector<std::string> Messages;
    // Before the first round and after the last; nothing where the system does not say.
    std::optional<TLoadAverage> LoadAtStart;
    std::optional<TLoadAverage> LoadAtEnd;
    // When the run started (UTC, ISO 8601) and the command that started it, so that a file
    // of it says how to make it again.
    std::string StartedAt;
    std::string CommandLine;

    std::int64_t LinesPerClick() const { return Pass.Edges * WireframePassCount; }
    // The pixels that the rasteriser stores in one click; the same count serves every way,
    // so that their rates compare.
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
    // over the raw floor. None for the other ways, or where the floor was not timed.
    std::optional<double> VsFloor;
    // The way's median over Scan Lines' median.
    double VsScanLines = 0.0;
    // The share of Scan Lines' pixels that the way covers too, in percent; none where the
    // pixels were not compared.
    std::optional<double> PixelsPercent;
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
    std::array<TWaySummary, WayCount> Ways; // indexed by TMeasuredWay, those of the plan filled
    // median(Scan Lines) / median(Canvas.Lines), with its 95 % bootstrap interval.
    double Ratio = 0.0;
    TInterval RatioInterval;
    // One line for each reason not to trust the figures, then what to do about it; empty
    // when the figures hold.
    std::vector<std::string> Warnings;

    const TWaySummary& Of(TMeasuredWay way) const { return Ways[static_cast<std::size_t>(way)]; }
};

// The last of the warnings: what to do about a busy machine after a run of `runs` rounds.
std::string QuieterMachineAdvice(int runs);

// Needs at least one sample of every way of the plan, both buttons among them, and positive
// pixel and line counts.
TMeasurementSummary Summarize(const TMeasurement& measurement);

} // namespace varnel

/*
 * Reduces the raw nanosecond samples of a measurement to the figures that a report shows.
 * Summarize first fills each way's own statistics, then the quotients that need two ways' medians,
 * and last the warnings, which read the spreads and the interval computed before them. The helpers
 * above it pair a way with its floor and word the advice on how many runs to ask for next.
 */
#include "measure/Measurement.h"

#include "measure/Report.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace varnel {

namespace {

std::vector<double> AsDoubles(const std::vector<std::int64_t>& samples)
{
    return std::vector<double>(samples.begin(), samples.end());
}

// Nothing for a floor itself, so that Summarize leaves its VsFloor empty.
std::optional<TMeasuredWay> FloorOf(TMeasuredWay way)
{
    switch (way) {
    case TMeasuredWay::CanvasLines: return TMeasuredWay::PainterFloor;
    case TMeasuredWay::ScanLines: return TMeasuredWay::RawFloor;
    case TMeasuredWay::RawFloor:
    case TMeasuredWay::PainterFloor: return std::nullopt;
    }
    return std::nullopt;
}

// Three times the runs just made, held between 30 and 1000: 5 runs advise 30, 50 advise 150, 400
// advise 1000.
std::string MoreRuns(int runs)
{
    return "--runs " + std::to_string(std::min(1000, std::max(30, 3 * runs)));
}

} // namespace

std::string_view WayName(TMeasuredWay way)
{
    switch (way) {
    case TMeasuredWay::CanvasLines: return "Canvas.Lines";
    case TMeasuredWay::ScanLines: return "Scan Lines";
    case TMeasuredWay::RawFloor: return "raw floor";
    case TMeasuredWay::PainterFloor: return "painter floor";
    }
    throw std::logic_error("no name for this way");
}

const std::vector<std::int64_t>& TMeasurement::Samples(TMeasuredWay way) const
{
    return SamplesNs[static_cast<std::size_t>(way)];
}

TMeasurementSummary Summarize(const TMeasurement& measurement)
{
    // Both counts divide the medians below, so a zero would give infinite or undefined rates.
    if (measurement.LinesPerClick() <= 0 || measurement.PixelsPerClick() <= 0)
        throw std::invalid_argument("a measurement of no lines");
    TMeasurementSummary summary;
    const auto lines = static_cast<double>(measurement.LinesPerClick());
    const auto pixels = static_cast<double>(measurement.PixelsPerClick());
    for (TMeasuredWay way : MeasuredWays) {
        const std::vector<double> samples = AsDoubles(measurement.Samples(way));
        TWaySummary& s = summary.Ways[static_cast<std::size_t>(way)];
        s.MedianNs = Median(samples);
        // Dereferencing the result needs at least one sample, since an empty range gives its end.
        s.MinNs = *std::min_element(samples.begin(), samples.end());
        s.MaxNs = *std::max_element(samples.begin(), samples.end());
        s.MadPercent = MadPercent(samples);
        s.NsPerLine = s.MedianNs / lines;
        s.NsPerPixel = s.MedianNs / pixels;
        // Pixels per nanosecond times 1000 is megapixels per second: 2,000,000 pixels in 4,000,000
        // ns give 500.
        s.MpixelPerS = pixels * 1e3 / s.MedianNs;
    }
    // A second loop, because a way's floor may come after it and its median must be there first.
    for (TMeasuredWay way : MeasuredWays)
        if (const std::optional<TMeasuredWay> floor = FloorOf(way))
            summary.Ways[static_cast<std::size_t>(way)].VsFloor =
                summary.Of(way).MedianNs / summary.Of(*floor).MedianNs;

    // Below 1, Scan Lines took less time than Canvas.Lines.
    summary.Ratio = summary.Of(TMeasuredWay::ScanLines).MedianNs / summary.Of(TMeasuredWay::CanvasLines).MedianNs;
    summary.RatioInterval = BootstrapRatioInterval(AsDoubles(measurement.Samples(TMeasuredWay::ScanLines)),
                                                   AsDoubles(measurement.Samples(TMeasuredWay::CanvasLines)));

    for (TMeasuredWay way : MeasuredWays) {
        const double spread = summary.Of(way).MadPercent;
        if (spread > BusySpreadPercent)
            summary.Warnings.push_back("the machine was busy: the times of " + std::string(WayName(way)) +
                                       " spread by " + FormatFixed(spread, 1) + " % (more than " +
                                       FormatFixed(BusySpreadPercent, 0) + " %); run again on a quiet machine, with more runs (" +
                                       MoreRuns(measurement.Plan.Runs) + ")");
    }
    // The farther end of the interval, as a percentage of the ratio: 0.50 with 0.48 to 0.53
    // reaches 6 %, which warns.
    const double reach = 100.0 * std::max(summary.Ratio - summary.RatioInterval.Low,
                                          summary.RatioInterval.High - summary.Ratio) / summary.Ratio;
    if (reach > BusyIntervalPercent)
        summary.Warnings.push_back("the machine was busy: the 95 % interval of the ratio reaches " + FormatFixed(reach, 1) +
                                   " % from it (more than " + FormatFixed(BusyIntervalPercent, 0) +
                                   " %); run again on a quiet machine, with more runs (" + MoreRuns(measurement.Plan.Runs) +
                                   ")");
    return summary;
}

} // namespace varnel

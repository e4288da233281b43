/*
 * Turns the raw times of the measured rounds into statistics for each way, the ratio of the two
 * ways with its interval, warnings and a printable table. Summarize works in stages, because the
 * floor quotients need the medians of all ways and the warnings need the spreads and the interval.
 * FormatReport then only lays out a finished summary; it does not print the warnings, which the
 * caller finds in the summary.
 */
#include "render/Measurement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace varnel {

namespace {

// A double holds whole nanoseconds exactly up to 2^53, about 104 days, so the samples lose nothing
// here.
std::vector<double> AsDoubles(const std::vector<std::int64_t>& samples)
{
    return std::vector<double>(samples.begin(), samples.end());
}

// A floor has no floor of its own; the empty result leaves VsFloor unset and its table cell blank.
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

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The decimals that give `value` three significant digits.
int DecimalsFor3Digits(double value)
{
    // Written as a negation so that NaN is caught too; the logarithm below needs a positive,
    // finite value.
    if (!(value > 0.0) || !std::isfinite(value))
        return 3;
    // For 0.0426 the logarithm floors to -2, giving 4 decimals; for 12.5 it floors to 1, giving 1
    // decimal. From 1000 up the result would be negative, so it is held at 0.
    return std::max(0, 2 - static_cast<int>(std::floor(std::log10(value))));
}

std::string PadLeft(const std::string& text, std::size_t width)
{
    // Text wider than the column is kept whole and pushes the rest of the row to the right.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PadRight(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string MoreRuns(int runs)
{
    // Suggests three times the runs, held between 30 and 1000: 7 runs give 30, 20 give 60, 400
    // give 1000.
    return "--runs " + std::to_string(std::min(1000, std::max(30, 3 * runs)));
}

} // namespace

std::string FormatMilliseconds(double nanoseconds)
{
    const double ms = nanoseconds / 1e6;
    // The limits test the value before rounding, so 9.996 ms prints as "10.00 ms".
    return Fixed(ms, ms < 1.0 ? 3 : ms < 10.0 ? 2 : 1) + " ms";
}

std::string FormatRatio(const TMeasurementSummary& summary)
{
    // The ratio alone sets the decimals, so that the bounds line up with it: beside 0.0998 an
    // upper bound prints as 0.1012, not 0.101.
    const int decimals = DecimalsFor3Digits(summary.Ratio);
    return Fixed(summary.Ratio, decimals) + " (95 % interval " + Fixed(summary.RatioInterval.Low, decimals) + " .. " +
           Fixed(summary.RatioInterval.High, decimals) + ")";
}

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
    // The enumerator's value is the index, so SamplesNs must be filled in the order of
    // TMeasuredWay.
    return SamplesNs[static_cast<std::size_t>(way)];
}

TMeasurementSummary Summarize(const TMeasurement& measurement)
{
    // Both counts go into the rates below, and a zero would make them infinite or meaningless.
    if (measurement.LinesPerClick() <= 0 || measurement.PixelsPerClick() <= 0)
        throw std::invalid_argument("a measurement of no lines");
    TMeasurementSummary summary;
    const auto lines = static_cast<double>(measurement.LinesPerClick());
    const auto pixels = static_cast<double>(measurement.PixelsPerClick());
    for (TMeasuredWay way : MeasuredWays) {
        const std::vector<double> samples = AsDoubles(measurement.Samples(way));
        TWaySummary& s = summary.Ways[static_cast<std::size_t>(way)];
        s.MedianNs = Median(samples);
        s.MinNs = *std::min_element(samples.begin(), samples.end());
        s.MaxNs = *std::max_element(samples.begin(), samples.end());
        s.MadPercent = MadPercent(samples);
        s.NsPerLine = s.MedianNs / lines;
        s.NsPerPixel = s.MedianNs / pixels;
        // Pixels per nanosecond times 1000 is millions per second: 1,000,000 pixels in 2,000,000
        // ns give 500.
        s.MpixelPerS = pixels * 1e3 / s.MedianNs;
    }
    // A loop of its own, because the floors come after their ways in MeasuredWays: in the loop
    // above, a floor's median would still be 0 when its way needed it.
    for (TMeasuredWay way : MeasuredWays)
        if (const std::optional<TMeasuredWay> floor = FloorOf(way))
            summary.Ways[static_cast<std::size_t>(way)].VsFloor =
                summary.Of(way).MedianNs / summary.Of(*floor).MedianNs;

    summary.Ratio = summary.Of(TMeasuredWay::ScanLines).MedianNs / summary.Of(TMeasuredWay::CanvasLines).MedianNs;
    // Takes the samples themselves, since an interval cannot be drawn from the two medians alone.
    summary.RatioInterval = BootstrapRatioInterval(AsDoubles(measurement.Samples(TMeasuredWay::ScanLines)),
                                                   AsDoubles(measurement.Samples(TMeasuredWay::CanvasLines)));

    for (TMeasuredWay way : MeasuredWays) {
        const double spread = summary.Of(way).MadPercent;
        // A spread of exactly the limit does not warn.
        if (spread > BusySpreadPercent)
            summary.Warnings.push_back("the machine was busy: the times of " + std::string(WayName(way)) +
                                       " spread by " + Fixed(spread, 1) + " % (more than " +
                                       Fixed(BusySpreadPercent, 0) + " %); run again on a quiet machine, with more runs (" +
                                       MoreRuns(measurement.Runs) + ")");
    }
    // The distance to the farther bound, as a percentage of the ratio: 0.0400 with 0.0390 ..
    // 0.0430 reaches 7.5 % and warns.
    const double reach = 100.0 * std::max(summary.Ratio - summary.RatioInterval.Low,
                                          summary.RatioInterval.High - summary.Ratio) / summary.Ratio;
    if (reach > BusyIntervalPercent)
        summary.Warnings.push_back("the machine was busy: the 95 % interval of the ratio reaches " + Fixed(reach, 1) +
                                   " % from it (more than " + Fixed(BusyIntervalPercent, 0) +
                                   " %); run again on a quiet machine, with more runs (" + MoreRuns(measurement.Runs) +
                                   ")");
    return summary;
}

std::string FormatReport(const TMeasurement& measurement, const TMeasurementSummary& summary)
{
    constexpr std::size_t NameWidth = 13;
    // These widths must match those of the rows below, or the headings drift off their columns.
    std::string report = PadRight("way", NameWidth) + PadLeft("median", 11) + PadLeft("min", 10) +
                         PadLeft("max", 10) + PadLeft("spread", 8) + PadLeft("ns/line", 10) +
                         PadLeft("Mpixel/s", 10) + PadLeft("vs floor", 10) + "\n";
    for (TMeasuredWay way : MeasuredWays) {
        const TWaySummary& s = summary.Of(way);
        report += PadRight(std::string(WayName(way)), NameWidth) + PadLeft(FormatMilliseconds(s.MedianNs), 11) +
                  PadLeft(FormatMilliseconds(s.MinNs), 10) + PadLeft(FormatMilliseconds(s.MaxNs), 10) +
                  PadLeft(Fixed(s.MadPercent, 1) + " %", 8) + PadLeft(Fixed(s.NsPerLine, 1), 10) +
                  PadLeft(Fixed(s.MpixelPerS, 1), 10) + PadLeft(s.VsFloor ? Fixed(*s.VsFloor, 2) : "", 10);
        // Removes the ten blanks that an empty "vs floor" cell leaves; the newline of the row
        // before stops the loop from going further back.
        while (!report.empty() && report.back() == ' ')
            report.pop_back();
        report += '\n';
    }
    report += "Speed Ratio: " + FormatRatio(summary) + ", " + std::to_string(measurement.Runs) +
              (measurement.Runs == 1 ? " run" : " runs") + "\n";
    return report;
}

} // namespace varnel

/*
 * Reduces a measurement's raw samples to the figures that are reported and compared. Summarize
 * first takes each way's own figures, then the quotients between ways, then the ratio of the two
 * buttons with its interval, and last calls Warn, which judges those finished figures. Warn both
 * collects warnings and sets the Busy and RatioBusy marks, by which a comparison later holds back
 * a verdict of faster or slower. The order matters, since each stage reads what the one before
 * stored in the summary.
 */
#include "findings/Measurement.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace varnel {

namespace {

// The way's reference where that is a floor.
std::optional<TMeasuredWay> FloorOf(TMeasuredWay way)
{
    const std::optional<TMeasuredWay> reference = WayOf(way).Reference;
    if (reference && WayOf(*reference).Kind == TWayKind::Floor)
        return reference;
    return std::nullopt;
}

// The warnings of the summary, and which figures the busy ones touch.
void Warn(const TMeasurement& measurement, TMeasurementSummary& summary)
{
    const auto waysWhere = [&measurement](auto&& test) {
        std::vector<TMeasuredWay> ways;
        std::copy_if(measurement.Plan.Ways.begin(), measurement.Plan.Ways.end(), std::back_inserter(ways), test);
        return ways;
    };
    // Each way of `ways` with its figures.
    const auto warned = [](const std::vector<TMeasuredWay>& ways, auto&& figures) {
        std::vector<TWarnedWay> named;
        for (TMeasuredWay way : ways)
            named.push_back(figures(way));
        return named;
    };
    const auto tooShort = [&summary](TMeasuredWay way) { return summary.Of(way).MedianNs < ShortestTimedNs; };
    const auto busy = [&summary](const std::vector<TMeasuredWay>& ways) {
        for (TMeasuredWay way : ways)
            summary.Busy[IndexOf(way)] = true;
    };
    std::vector<TWarning>& warnings = summary.Warnings;
    // Set by the findings below but not by clicks that are too short, so that the advice is added
    // once, at the end, however many findings there were.
    bool quieterMachine = false;

    // A click too short to time spreads by the clock's steps, not by the machine's load.
    const std::vector<TMeasuredWay> shortWays = waysWhere(tooShort);
    if (!shortWays.empty())
        warnings.push_back({.Kind = TWarningKind::TooShort, .Ways = warned(shortWays, [&summary](TMeasuredWay way) {
                                return TWarnedWay{.Way = way, .Figure = summary.Of(way).MedianNs};
                            })});
    const std::vector<TMeasuredWay> spreadWays = waysWhere([&](TMeasuredWay way) {
        return !tooShort(way) && summary.Of(way).MadPercent > BusySpreadPercent;
    });
    if (!spreadWays.empty()) {
        warnings.push_back({.Kind = TWarningKind::TimesSpread, .Ways = warned(spreadWays, [&summary](TMeasuredWay way) {
                                return TWarnedWay{.Way = way, .Figure = summary.Of(way).MadPercent};
                            })});
        busy(spreadWays);
        quieterMachine = true;
    }
    // The median absolute deviation does not see a slow minority of rounds.
    const std::vector<TMeasuredWay> slowWays = waysWhere([&](TMeasuredWay way) {
        return !tooShort(way) && TooManySlow(summary.Of(way).SlowRounds, measurement.Samples(way).size());
    });
    if (!slowWays.empty()) {
        warnings.push_back({.Kind = TWarningKind::SlowRounds, .Ways = warned(slowWays, [&](TMeasuredWay way) {
                                return TWarnedWay{.Way = way,
                                                  .Count = summary.Of(way).SlowRounds,
                                                  .All = measurement.Samples(way).size()};
                            })});
        busy(slowWays);
        quieterMachine = true;
    }
    // The distance from the ratio to the farther end of its interval, in per cent of the ratio:
    // for 2.0 with an interval from 1.9 to 2.3 it is 100 * 0.3 / 2.0 = 15.
    const double reach = 100.0 * std::max(summary.Ratio - summary.RatioInterval.Low,
                                          summary.RatioInterval.High - summary.Ratio) / summary.Ratio;
    if (!tooShort(TMeasuredWay::ScanLines) && !tooShort(TMeasuredWay::CanvasLines) && reach > BusyIntervalPercent) {
        warnings.push_back({.Kind = TWarningKind::WideRatio, .ReachPercent = reach});
        summary.RatioBusy = true;
        quieterMachine = true;
    }
    // Ways without CPU samples have no CpuPercent and are passed over. A low share brings a
    // warning and the advice but sets no busy mark.
    const std::vector<TMeasuredWay> waitingWays = waysWhere([&summary](TMeasuredWay way) {
        return summary.Of(way).CpuPercent && *summary.Of(way).CpuPercent < LeastCpuPercent;
    });
    if (!waitingWays.empty()) {
        warnings.push_back(
            {.Kind = TWarningKind::NotOnProcessor, .Ways = warned(waitingWays, [&summary](TMeasuredWay way) {
                 return TWarnedWay{.Way = way, .Figure = *summary.Of(way).CpuPercent};
             })});
        quieterMachine = true;
    }
    if (quieterMachine)
        warnings.push_back(QuieterMachineAdvice(measurement.Plan.Runs));
}

} // namespace

std::string_view MetricKey(TMetric metric)
{
    return metric == TMetric::Cpu ? "cpu" : "wall";
}

std::string_view MetricName(TMetric metric)
{
    return metric == TMetric::Cpu ? "thread CPU time" : "wall time";
}

std::optional<TMetric> MetricOfKey(std::string_view key)
{
    // Asks MetricKey for each metric, so the spelling of the keys stands in one place; another
    // spelling, "CPU" for instance, gives nothing.
    for (TMetric metric : {TMetric::Wall, TMetric::Cpu})
        if (MetricKey(metric) == key)
            return metric;
    return std::nullopt;
}

bool TooManySlow(std::size_t slow, std::size_t all)
{
    // Strictly more: a share exactly at the limit passes, and so does 0 of 0.
    return static_cast<double>(slow) > MostSlowShare * static_cast<double>(all);
}

TWarning QuieterMachineAdvice(int runs)
{
    // Three times the runs, but at least 30 and, applied last, at most MostRuns: 5 runs give 30
    // and 20 give 60, as far as that cap allows.
    return {.Kind = TWarningKind::MoreRuns, .Advised = std::min(MostRuns, std::max(30, 3 * runs))};
}

TMeasurementSummary Summarize(const TMeasurement& measurement)
{
    if (measurement.LinesPerClick() <= 0 || measurement.PixelsPerClick() <= 0)
        throw std::invalid_argument("a measurement of no lines");
    TMeasurementSummary summary;
    const auto lines = static_cast<double>(measurement.LinesPerClick());
    const auto pixels = static_cast<double>(measurement.PixelsPerClick());
    const TMeasurementPlan& plan = measurement.Plan;
    // Needed by the second loop over the ways, where each median is divided by that of Scan Lines,
    // and by the ratio of the two buttons.
    if (!plan.Has(TMeasuredWay::ScanLines) || !plan.Has(TMeasuredWay::CanvasLines))
        throw std::invalid_argument("a measurement without both buttons");
    for (TMeasuredWay way : plan.Ways) {
        // The samples of the plan's metric; a caller that wants another clock changes the plan
        // first, as MeasurementBaseSummary does. There has to be at least one, since the results
        // of min_element and max_element are dereferenced.
        const std::vector<double> samples = AsDoubles(measurement.Samples(way));
        TWaySummary& s = summary.Ways[IndexOf(way)];
        s.MedianNs = Median(samples);
        s.MinNs = *std::min_element(samples.begin(), samples.end());
        s.MaxNs = *std::max_element(samples.begin(), samples.end());
        s.MadPercent = MadPercent(samples);
        s.SlowRounds = CountAboveMedian(samples, SlowFactor);
        s.NsPerLine = s.MedianNs / lines;
        s.NsPerPixel = s.MedianNs / pixels;
        // Pixels per nanosecond times 1000 are millions a second: 2,000,000 pixels in 1,000,000 ns
        // give 2000.
        s.MpixelPerS = pixels * 1e3 / s.MedianNs;
        // Set against the times in SamplesNs whichever metric the plan has; under a plan by CPU
        // time, Samples would compare CPU time with itself. It is a quotient of two medians, not a
        // median of quotients taken round by round.
        if (const std::vector<std::int64_t>& cpu = measurement.CpuNs[IndexOf(way)]; !cpu.empty())
            s.CpuPercent =
                100.0 * Median(AsDoubles(cpu)) / Median(AsDoubles(measurement.SamplesNs[IndexOf(way)]));
        if (const std::optional<TPixelAgreement>& agreement = measurement.Pixels[IndexOf(way)])
            s.PixelsPercent = SamePercent(*agreement);
    }
    // A second pass, because a way may stand before its floor or before Scan Lines in the plan,
    // and their medians must be there to divide by.
    for (TMeasuredWay way : plan.Ways) {
        TWaySummary& s = summary.Ways[IndexOf(way)];
        if (const std::optional<TMeasuredWay> floor = FloorOf(way); floor && plan.Has(*floor))
            s.VsFloor = s.MedianNs / summary.Of(*floor).MedianNs;
        s.VsScanLines = s.MedianNs / summary.Of(TMeasuredWay::ScanLines).MedianNs;
        if (plan.Has(TMeasuredWay::StoreFloor))
            s.VsStoreFloor = s.MedianNs / summary.Of(TMeasuredWay::StoreFloor).MedianNs;
        if (plan.Has(TMeasuredWay::DistinctFloor))
            s.VsDistinctFloor = s.MedianNs / summary.Of(TMeasuredWay::DistinctFloor).MedianNs;
    }

    // Above 1 where Canvas Lines is the faster: medians of 300 and 200 give 1.5.
    summary.Ratio = summary.Of(TMeasuredWay::ScanLines).MedianNs / summary.Of(TMeasuredWay::CanvasLines).MedianNs;
    // The two buttons' clicks of a round were taken seconds apart: their ratio is resampled
    // round by round, as a comparison of two runs resamples it. A build's side of a run against
    // another, which times a cheap way several times a round, has no such rounds: its two sets
    // are resampled apart.
    const std::vector<double> scan = AsDoubles(measurement.Samples(TMeasuredWay::ScanLines));
    const std::vector<double> canvas = AsDoubles(measurement.Samples(TMeasuredWay::CanvasLines));
    // Equal counts are taken for shared rounds, sample k of one belonging with sample k of the
    // other.
    summary.RatioInterval =
        scan.size() == canvas.size() ? BootstrapRoundRatioInterval(scan, canvas) : BootstrapRatioInterval(scan, canvas);
    Warn(measurement, summary);
    return summary;
}

} // namespace varnel

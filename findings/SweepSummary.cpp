#include "findings/SweepSummary.h"

#include "findings/Measurement.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace varnel {

namespace {

// The length at which `figure` of a way is largest, among those where `named` holds; nothing
// where it holds at none.
template <typename Figure, typename Named>
std::optional<std::size_t> WorstLength(std::size_t lengths, Figure&& figure, Named&& named)
{
    std::optional<std::size_t> worst;
    for (std::size_t length = 0; length < lengths; ++length)
        if (named(length) && (!worst || figure(length) > figure(*worst)))
            worst = length;
    return worst;
}

// The logarithm of the product of a fit's medians, which the product itself would overflow;
// a median of nothing counts as a hundredth of a nanosecond, so that it stays finite.
double LogOfMedianProduct(const TLinearFit& fit)
{
    double sum = 0.0;
    for (double ns : fit.MedianNsPerLine)
        sum += std::log(std::max(ns, 0.01));
    return sum;
}

} // namespace

TSweepSummary Summarize(const TSweep& sweep)
{
    TSweepSummary summary;
    // Each named at its worst length.
    std::vector<TWarnedWay> spread;
    std::vector<TWarnedWay> slow;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TSweepSamples samples = sweep.SamplesOf(way);
        TSweepWaySummary& of = summary.Ways[IndexOf(way)].emplace();
        of.Fit = FitCallAndPixelCost(samples);
        if (of.Fit.NsPerCall > 0 && of.Fit.NsPerPixel > 0)
            of.CrossingPixels = of.Fit.NsPerCall / of.Fit.NsPerPixel;
        // Written so that a fit whose R² is not a number is not called crooked either.
        of.Straight = !(of.Fit.R2 < LeastStraightR2);
        for (const std::vector<double>& times : samples.NsPerLine) {
            of.MadPercent.push_back(MadPercent(times));
            of.SlowBatches.push_back(CountAboveMedian(times, SlowFactor));
            of.Noisy.push_back(of.MadPercent.back() > BusySpreadPercent || TooManySlow(of.SlowBatches.back(), times.size()));
        }
        const auto batches = [&samples](std::size_t length) { return samples.NsPerLine[length].size(); };
        const std::optional<std::size_t> spreadAt = WorstLength(
            sweep.Lengths.size(), [&of](std::size_t length) { return of.MadPercent[length]; },
            [&of](std::size_t length) { return of.MadPercent[length] > BusySpreadPercent; });
        const std::optional<std::size_t> slowAt = WorstLength(
            sweep.Lengths.size(),
            [&](std::size_t length) { return static_cast<double>(of.SlowBatches[length]) / static_cast<double>(batches(length)); },
            [&](std::size_t length) { return TooManySlow(of.SlowBatches[length], batches(length)); });
        if (spreadAt)
            spread.push_back(
                {.Way = way, .Figure = of.MadPercent[*spreadAt], .LengthPixels = sweep.Lengths[*spreadAt]});
        if (slowAt)
            slow.push_back({.Way = way,
                            .Count = of.SlowBatches[*slowAt],
                            .All = batches(*slowAt),
                            .LengthPixels = sweep.Lengths[*slowAt]});
        summary.Busy[IndexOf(way)] = spreadAt || slowAt;
    }
    if (!sweep.Plan.Ways.empty()) {
        summary.Fastest = sweep.Plan.Ways.front();
        double least = LogOfMedianProduct(summary.Of(summary.Fastest).Fit);
        for (TMeasuredWay way : sweep.Plan.Ways)
            if (const double product = LogOfMedianProduct(summary.Of(way).Fit); product < least) {
                summary.Fastest = way;
                least = product;
            }
    }
    if (!spread.empty())
        summary.Warnings.push_back({.Kind = TWarningKind::BatchesSpread, .Ways = std::move(spread)});
    if (!slow.empty())
        summary.Warnings.push_back({.Kind = TWarningKind::SlowBatches, .Ways = std::move(slow)});
    if (!summary.Warnings.empty())
        summary.Warnings.push_back(QuieterMachineAdvice(sweep.Plan.Runs));
    return summary;
}


} // namespace varnel

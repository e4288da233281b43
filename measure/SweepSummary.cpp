/*
 * Reduces a sweep to a fit for each way, noise figures for each length, the fastest way and the
 * warnings. For each way, Summarize fits the times per line, then judges the spread and the slow
 * batches at every length. WorstLength picks the one length that a warning names for the way, and
 * Listed joins these across ways, so that each kind of trouble gives one warning however many ways
 * it touches.
 */
#include "measure/SweepSummary.h"

#include "measure/Measurement.h"
#include "runtime/DecimalText.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace varnel {

namespace {

// The length at which `figure` of a way is largest, as a warning names it: "Scan Lines 10.0 %
// at 64 px"; nothing where `named` holds at no length.
template <typename Figure, typename Named, typename Text>
std::string WorstLength(TMeasuredWay way, const std::vector<int>& lengths, Figure&& figure, Named&& named, Text&& text)
{
    // The comparison is strict, so of equal figures the earlier length is kept, and a length that
    // `named` rejects is never a candidate.
    std::optional<std::size_t> worst;
    for (std::size_t length = 0; length < lengths.size(); ++length)
        if (named(length) && (!worst || figure(length) > figure(*worst)))
            worst = length;
    if (!worst)
        return {};
    return std::string(WayName(way)) + " " + text(*worst) + " at " + std::to_string(lengths[*worst]) + " px";
}

std::string Listed(std::string list, const std::string& item)
{
    if (item.empty())
        return list;
    return list.empty() ? item : list + ", " + item;
}

// The logarithm of the product of a fit's medians, which the product itself would overflow;
// a median of nothing counts as a hundredth of a nanosecond, so that it stays finite.
double LogOfMedianProduct(const TLinearFit& fit)
{
    // Sums of logarithms order the ways as the products would. Medians of 10 and 1,000 ns multiply
    // to 10,000, those of 90 and 100 ns to 9,000, so the second way ranks faster.
    double sum = 0.0;
    for (double ns : fit.MedianNsPerLine)
        sum += std::log(std::max(ns, 0.01));
    return sum;
}

} // namespace

TSweepSummary Summarize(const TSweep& sweep)
{
    TSweepSummary summary;
    std::string spread;
    std::string slow;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TSweepSamples samples = sweep.SamplesOf(way);
        TSweepWaySummary& of = summary.Ways[IndexOf(way)].emplace();
        of.Fit = FitCallAndPixelCost(samples);
        // The length at which the pixels cost as much as the call itself: 50 ns a call and 2 ns a
        // pixel cross at 25 pixels. Without two positive costs there is no such length, and none
        // is set.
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
        const std::string spreadWay = WorstLength(
            way, sweep.Lengths, [&of](std::size_t length) { return of.MadPercent[length]; },
            [&of](std::size_t length) { return of.MadPercent[length] > BusySpreadPercent; },
            [&of](std::size_t length) { return FixedText(of.MadPercent[length], 1) + " %"; });
        // Lengths are ranked by their share of slow batches but named by count, so 3 of 20 reads
        // as such in the warning.
        const std::string slowWay = WorstLength(
            way, sweep.Lengths,
            [&](std::size_t length) { return static_cast<double>(of.SlowBatches[length]) / static_cast<double>(batches(length)); },
            [&](std::size_t length) { return TooManySlow(of.SlowBatches[length], batches(length)); },
            [&](std::size_t length) {
                return std::to_string(of.SlowBatches[length]) + " of " + std::to_string(batches(length));
            });
        // A way is busy exactly when one of the two warnings names it.
        summary.Busy[IndexOf(way)] = !spreadWay.empty() || !slowWay.empty();
        spread = Listed(spread, spreadWay);
        slow = Listed(slow, slowWay);
    }
    // front() needs at least one way, and a sweep whose ways were all dropped has none.
    if (!sweep.Plan.Ways.empty()) {
        summary.Fastest = sweep.Plan.Ways.front();
        double least = LogOfMedianProduct(summary.Of(summary.Fastest).Fit);
        // Only a smaller product replaces the leader, so a tie goes to the way that comes first in
        // the plan.
        for (TMeasuredWay way : sweep.Plan.Ways)
            if (const double product = LogOfMedianProduct(summary.Of(way).Fit); product < least) {
                summary.Fastest = way;
                least = product;
            }
    }
    if (!spread.empty())
        summary.Warnings.push_back("the machine was busy: the batch times spread by more than " +
                                   FixedText(BusySpreadPercent, 0) + " %: " + spread);
    if (!slow.empty())
        summary.Warnings.push_back("the machine was busy: more than one batch in ten took over " +
                                   FixedText(SlowFactor, 2) + " times the median: " + slow);
    // Added last and only beside a warning. The paired summary recognises this text by the same
    // run count and lists it once for both builds.
    if (!summary.Warnings.empty())
        summary.Warnings.push_back(QuieterMachineAdvice(sweep.Plan.Runs));
    return summary;
}


} // namespace varnel

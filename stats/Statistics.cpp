/*
 * Summarises samples by medians and trimmed means, and puts intervals around ratios of medians.
 * The ratio bootstraps hand BootstrapInterval a closure that redraws the samples and returns one
 * ratio; it is called once per resample on one seeded generator, and Interval95 reads the ends off
 * the sorted estimates through Percentile. The seeds are constants, so equal input draws equal
 * resamples. FractionalTrimmedMean draws nothing: it takes values already in ascending order and
 * computes its standard error directly.
 */
#include "stats/Statistics.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace varnel {

bool IsPositiveFinite(double value)
{
    return value > 0.0 && std::isfinite(value);
}

bool AllPositiveFinite(std::span<const double> values)
{
    // An empty list fails, which CheckSweep in stats/Paired.cpp relies on to refuse a process
    // without rounds.
    return !values.empty() && std::all_of(values.begin(), values.end(), IsPositiveFinite);
}

// An index below `count`, drawn the same way on every platform: std::uniform_int_distribution
// may differ between standard libraries, and the interval must not.
std::size_t DrawIndex(std::mt19937_64& generator, std::size_t count)
{
    // Multiply and shift: the high half of a 64 x 64-bit product is uniform enough for the
    // few thousand samples a measurement has.
    return static_cast<std::size_t>((static_cast<unsigned __int128>(generator()) * count) >> 64);
}

// Draws as many values as there are, with replacement. Median works on its own copy, so `scratch`
// only spares an allocation per resample.
double ResampledMedian(std::mt19937_64& generator, const std::vector<double>& values, std::vector<double>& scratch)
{
    scratch.resize(values.size());
    for (double& value : scratch)
        value = values[DrawIndex(generator, values.size())];
    return Median(scratch);
}

// Interpolates between neighbouring ranks; needs ascending, non-empty values and p within [0, 1].
// For five values and p = 0.025 the position is 0.1, a tenth of the way from the first to the
// second.
double Percentile(const std::vector<double>& sorted, double p)
{
    const double position = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    // At p = 1 there is no value above the last, so the index is held at the end.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + fraction * (sorted[above] - sorted[below]);
}

std::vector<double> AsDoubles(std::span<const std::int64_t> values)
{
    // Whole numbers beyond 2^53 in size may be rounded here.
    return std::vector<double>(values.begin(), values.end());
}

double Median(std::vector<double> values)
{
    if (values.empty())
        throw std::invalid_argument("the median of no values");
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    // For an even count, nth_element has left the smaller half unsorted before `middle`, so its
    // largest value is the lower of the two middle ones.
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    // Halving the gap instead of the sum keeps two large values of one sign from overflowing.
    return lower + (upper - lower) / 2;
}

double MadPercent(const std::vector<double>& values)
{
    const double median = Median(values);
    // No percentage of a zero median exists; 0 is returned however far the values scatter.
    if (median == 0.0)
        return 0.0;
    std::vector<double> deviations;
    deviations.reserve(values.size());
    for (double value : values)
        deviations.push_back(std::fabs(value - median));
    // The values 9, 10 and 12 deviate from 10 by 1, 0 and 2, whose median 1 reads as 10 %.
    return 100.0 * Median(std::move(deviations)) / median;
}

// The two sides are redrawn independently, so their counts may differ and no pairing between them
// is kept.
TInterval BootstrapRatioInterval(const std::vector<double>& numerators, const std::vector<double>& denominators,
                                 int resamples)
{
    if (numerators.empty() || denominators.empty() || resamples < 1)
        throw std::invalid_argument("a bootstrap needs samples and resamples");
    std::vector<double> scratch;
    return BootstrapInterval(20261215, resamples, [&](std::mt19937_64& generator) {
        // Drawn in a statement of its own because the order in which operands of a division are
        // evaluated is unspecified, and both draws advance the same generator and share `scratch`.
        const double numerator = ResampledMedian(generator, numerators, scratch);
        return numerator / ResampledMedian(generator, denominators, scratch);
    });
}

double ResampledRoundRatio(std::mt19937_64& generator, const std::vector<double>& numerators,
                           const std::vector<double>& denominators, std::vector<double>& numeratorScratch,
                           std::vector<double>& denominatorScratch)
{
    numeratorScratch.resize(numerators.size());
    denominatorScratch.resize(denominators.size());
    for (std::size_t k = 0; k < numerators.size(); ++k) {
        // One index serves both sides, so a round's two timings stay together and what they share
        // largely cancels in the ratio. The caller has checked that the lists are equally long.
        const std::size_t round = DrawIndex(generator, numerators.size());
        numeratorScratch[k] = numerators[round];
        denominatorScratch[k] = denominators[round];
    }
    return Median(numeratorScratch) / Median(denominatorScratch);
}

TInterval BootstrapRoundRatioInterval(const std::vector<double>& numerators, const std::vector<double>& denominators,
                                      int resamples)
{
    if (numerators.empty() || numerators.size() != denominators.size() || resamples < 1)
        throw std::invalid_argument("a bootstrap of rounds needs as many numerators as denominators, and resamples");
    // With every denominator positive and finite, the median of any redraw is positive too, so no
    // resample divides by zero.
    if (!AllPositiveFinite(denominators))
        throw std::invalid_argument("a ratio's denominators must be positive");
    std::vector<double> numeratorScratch;
    std::vector<double> denominatorScratch;
    return BootstrapInterval(20261215, resamples, [&](std::mt19937_64& generator) {
        return ResampledRoundRatio(generator, numerators, denominators, numeratorScratch, denominatorScratch);
    });
}

std::size_t CountAboveMedian(const std::vector<double>& values, double factor)
{
    // The comparison is strict: for 1, 1, 1 and 5 with factor 2 the limit is 2 and the count 1.
    const double limit = factor * Median(values);
    return static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [limit](double value) { return value > limit; }));
}

TInterval BootstrapInterval(std::uint64_t seed, int resamples, const std::function<double(std::mt19937_64&)>& estimate)
{
    if (resamples < 1)
        throw std::invalid_argument("a bootstrap needs resamples");
    // Seeded once, outside the loop: each estimate continues the sequence where the one before
    // stopped.
    std::mt19937_64 generator(seed);
    std::vector<double> estimates;
    estimates.reserve(static_cast<std::size_t>(resamples));
    for (int k = 0; k < resamples; ++k)
        estimates.push_back(estimate(generator));
    return Interval95(std::move(estimates));
}

TInterval Interval95(std::vector<double> estimates)
{
    std::sort(estimates.begin(), estimates.end());
    return {Percentile(estimates, 0.025), Percentile(estimates, 0.975)};
}

TTrimmedMean FractionalTrimmedMean(const std::vector<double>& sorted, double share)
{
    const std::size_t count = sorted.size();
    if (count < 2 || !(share >= 0.0 && share < 0.5))
        throw std::invalid_argument("a trimmed mean needs two values and a share below a half");
    const double n = static_cast<double>(count);
    // Seven values at a share of 0.2 trim 1.4 from each end: one whole value and 0.4 of the next.
    // The share below a half keeps `low` from passing `high`.
    const double trimmed = share * n;
    const std::size_t whole = static_cast<std::size_t>(trimmed);
    const double part = trimmed - static_cast<double>(whole);
    const std::size_t low = whole;
    const std::size_t high = count - 1 - whole;
    // The weight of each value in the trimmed mean, and its mass once winsorized.
    std::vector<double> weight(count, 0.0);
    std::vector<double> mass(count, 0.0);
    for (std::size_t k = low; k <= high; ++k) {
        weight[k] = 1.0;
        mass[k] = 1.0;
    }
    // In that example the weights are 0.6, 1, 1, 1 and 0.6, which add up to Kept, 4.2.
    weight[low] -= part;
    weight[high] -= part;
    mass[low] += static_cast<double>(whole);
    mass[high] += static_cast<double>(whole);
    // The edge and the values moved onto it give the fractional part of each onwards.
    const double moved = high > low ? static_cast<double>(whole + 1) * part : 0.0;
    // Each edge holds itself and the `whole` values moved onto it, here 2, and passes on 0.8: the
    // masses become 1.2, 1.8, 1, 1.8 and 1.2, still 7 in all. A single kept value has no neighbour
    // to pass to, hence no move.
    mass[low] -= moved;
    mass[std::min(low + 1, high)] += moved;
    mass[high] -= moved;
    mass[std::max(high - 1, low)] += moved;
    TTrimmedMean result;
    result.Kept = n - 2.0 * trimmed;
    // About the edge of what is kept, so that equal values read their value and no spread at all.
    const double reference = sorted[low];
    double mean = 0.0;
    double winsorizedMean = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        mean += weight[k] * (sorted[k] - reference);
        winsorizedMean += mass[k] * (sorted[k] - reference);
    }
    result.Mean = reference + mean / result.Kept;
    // The masses sum to n, so this is a mean, still measured from `reference`; the squares below
    // therefore subtract both.
    winsorizedMean /= n;
    double squares = 0.0;
    for (std::size_t k = 0; k < count; ++k)
        squares += mass[k] * (sorted[k] - reference - winsorizedMean) * (sorted[k] - reference - winsorizedMean);
    // Dividing by Kept rather than n makes up for the spread that winsorizing takes away. At share
    // 0 it is the ordinary s / sqrt(n).
    result.StandardError = std::sqrt(squares / (n - 1.0)) * std::sqrt(n) / result.Kept;
    return result;
}

} // namespace varnel

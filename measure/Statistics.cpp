/*
 * Order statistics over samples: medians, their spread, and a bootstrap interval for the ratio of
 * two medians. The bootstrap redraws both sample sets many times through the helpers above it,
 * then reads its bounds off the sorted ratios. Its generator starts from a constant, so equal
 * input gives equal bounds.
 */
#include "measure/Statistics.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace varnel {

// An index below `count`, drawn the same way on every platform: std::uniform_int_distribution
// may differ between standard libraries, and the interval must not.
std::size_t DrawIndex(std::mt19937_64& generator, std::size_t count)
{
    // Multiply and shift: the high half of a 64 x 64-bit product is uniform enough for the
    // few thousand samples a measurement has.
    return static_cast<std::size_t>((static_cast<unsigned __int128>(generator()) * count) >> 64);
}

double ResampledMedian(std::mt19937_64& generator, const std::vector<double>& values, std::vector<double>& scratch)
{
    scratch.resize(values.size());
    for (double& value : scratch)
        value = values[DrawIndex(generator, values.size())];
    // Median takes its argument by value, so it reorders a copy and scratch keeps its storage for
    // the next resample.
    return Median(scratch);
}

// The percentile p (0..1) of sorted values, interpolated between neighbours.
double Percentile(const std::vector<double>& sorted, double p)
{
    // With 1000 values and p = 0.025 the position is 24.975, so the result lies 0.975 of the way
    // from index 24 to index 25. The list must not be empty, or size() - 1 wraps around.
    const double position = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + fraction * (sorted[above] - sorted[below]);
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
    // nth_element left nothing larger than upper before middle, so the largest value there is the
    // lower middle one. For 4, 1, 3, 2 upper is 3 and lower is 2, which gives 2.5.
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return lower + (upper - lower) / 2;
}

double MadPercent(const std::vector<double>& values)
{
    const double median = Median(values);
    // A percentage of a zero median is undefined, so it reads as no spread.
    if (median == 0.0)
        return 0.0;
    std::vector<double> deviations;
    deviations.reserve(values.size());
    for (double value : values)
        deviations.push_back(std::fabs(value - median));
    // For 10, 12, 14 the deviations are 2, 0, 2, so the result is 100 * 2 / 12, about 16.7.
    return 100.0 * Median(std::move(deviations)) / median;
}

TInterval BootstrapRatioInterval(const std::vector<double>& numerators, const std::vector<double>& denominators,
                                 int resamples)
{
    if (numerators.empty() || denominators.empty() || resamples < 1)
        throw std::invalid_argument("a bootstrap needs samples and resamples");
    std::mt19937_64 generator(20261215);
    std::vector<double> ratios;
    ratios.reserve(static_cast<std::size_t>(resamples));
    std::vector<double> scratch;
    for (int k = 0; k < resamples; ++k) {
        // The two sides are resampled independently, so their sizes may differ. Both draw from one
        // generator, so swapping these calls would change the interval.
        const double numerator = ResampledMedian(generator, numerators, scratch);
        const double denominator = ResampledMedian(generator, denominators, scratch);
        ratios.push_back(numerator / denominator);
    }
    std::sort(ratios.begin(), ratios.end());
    return {Percentile(ratios, 0.025), Percentile(ratios, 0.975)};
}

} // namespace varnel

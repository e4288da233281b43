#pragma once

// Robust statistics of repeated timings, and the bootstrap that gives their intervals: a few
// slow runs of a busy machine move them little. Pure functions of numbers, each written once;
// what a run's figures are made of them is measure/'s.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <vector>

namespace varnel {

// Whether a time (or a count) can be measured at all: above 0 and finite. A subnormal value is
// above 0 here; its ratios are the caller's to check.
bool IsPositiveFinite(double value);
// Every value so, and at least one.
bool AllPositiveFinite(std::span<const double> values);

// Whole nanoseconds (or counts) as the doubles that the statistics read.
std::vector<double> AsDoubles(std::span<const std::int64_t> values);

// The middle value; for an even count the mean of the two middle values. Needs at least one
// value.
double Median(std::vector<double> values);

// The median absolute deviation from the median, as a percentage of the median: the spread
// of the values that a few outliers do not inflate. 0 for a single value or a median of 0.
double MadPercent(const std::vector<double>& values);

// An index below `count` (at least 1), drawn the same way on every platform from the
// generator's next number: a resample of a bootstrap, and a random line of a sweep, must not
// depend on the standard library.
std::size_t DrawIndex(std::mt19937_64& generator, std::size_t count);

// The median of as many values as `values` holds, drawn from it with replacement: one
// resample of a bootstrap. The draws are the same on every platform for the same generator
// state, so that a fixed seed gives the same interval everywhere. `scratch` holds the draws,
// to spare an allocation per resample. Needs at least one value.
double ResampledMedian(std::mt19937_64& generator, const std::vector<double>& values, std::vector<double>& scratch);

// The percentile p (0..1) of values sorted in ascending order, interpolated between
// neighbours. Needs at least one value.
double Percentile(const std::vector<double>& sorted, double p);

// A 95 % percentile interval, from the 2.5th to the 97.5th percentile.
struct TInterval {
    double Low = 0.0;
    double High = 0.0;
};

// The 95 % percentile interval of a bootstrap's estimates, in any order. Needs at least one.
TInterval Interval95(std::vector<double> estimates);

// The 95 % interval of `resamples` estimates, each made by `estimate` from the one generator,
// which starts from `seed`: the same seed and samples always give the same interval. Needs
// resamples >= 1.
TInterval BootstrapInterval(std::uint64_t seed, int resamples, const std::function<double(std::mt19937_64&)>& estimate);

// The 95 % bootstrap interval of median(numerators) / median(denominators) of two sets taken
// apart (two runs, say): each of `resamples` times, both sets are resampled with replacement
// on their own and the ratio of the two medians taken. The generator starts from a fixed seed,
// so the same samples always give the same interval. Needs at least one value in each set and
// a positive median of every resampled denominator set (all denominators positive).
TInterval BootstrapRatioInterval(const std::vector<double>& numerators, const std::vector<double>& denominators,
                                 int resamples = 4000);

// median(numerators) / median(denominators) of as many rounds as there are, drawn with
// replacement, numerator k and denominator k together: one resample of a ratio whose two
// parts were measured in the same rounds. A busy round that slowed both parts alike leaves
// the ratio as it is, and so it leaves the resamples. Needs as many of each, at least one.
double ResampledRoundRatio(std::mt19937_64& generator, const std::vector<double>& numerators,
                           const std::vector<double>& denominators, std::vector<double>& numeratorScratch,
                           std::vector<double>& denominatorScratch);

// The 95 % bootstrap interval of median(numerators) / median(denominators) where numerator k
// and denominator k were measured in round k: `resamples` resamples of the rounds, each drawn
// whole (ResampledRoundRatio), from a fixed seed. Needs as many numerators as denominators, at
// least one, and all denominators positive; throws std::invalid_argument otherwise.
TInterval BootstrapRoundRatioInterval(const std::vector<double>& numerators, const std::vector<double>& denominators,
                                      int resamples = 4000);

// How many of the values lie above `factor` times their median: the slow minority that the
// median absolute deviation does not see. Needs at least one value.
std::size_t CountAboveMedian(const std::vector<double>& values, double factor);

// The trimmed mean of `sorted` (ascending, at least two values) that leaves out the share `share`
// (0 <= share < 0.5) of them at each end, g = share * n values, fractionally where g is not
// whole: the value at the edge of what is kept counts for the whole part that is not trimmed of
// it. So the mean, its standard error and the count kept (h = n - 2g) move smoothly with n,
// without the jump where a whole value more is trimmed. The standard error is Tukey and
// McLaughlin's, sqrt(n) s_w / h, s_w the standard deviation of the values winsorized alike: the
// trimmed moved to the edge of what is kept, the fractional part of the edge's share onwards to
// the next value in.
struct TTrimmedMean {
    double Mean = 0.0;
    double StandardError = 0.0;
    double Kept = 0.0;
};
TTrimmedMean FractionalTrimmedMean(const std::vector<double>& sorted, double share);

} // namespace varnel

#pragma once

// Whether a way got faster or slower between two measurements: the change in per cent, its
// 95 % bootstrap interval, and a verdict that says a difference only where the interval
// leaves no room for none.

#include <string_view>
#include <vector>

namespace varnel {

// Inconclusive is not the statistics' own: a comparison gives it where a busy machine touched
// a figure that would otherwise read faster or slower. Undecided: too little was measured for
// any verdict (TUndecided says what).
enum class TVerdict { Faster, Slower, NoDifference, Inconclusive, Undecided };

// Why a change is undecided; No where it is not.
enum class TUndecided { No, OneRound, OneProcess };

// The change from a base measurement to a later one in per cent of the base, positive where
// the way now takes more time, with the 2.5th and 97.5th percentiles of its bootstrap.
// Verdict: NoDifference where the interval holds 0 (its ends included), Slower where it lies
// wholly above 0, Faster where it lies wholly below.
struct TChange {
    double Percent = 0, Low95 = 0, High95 = 0;
    TVerdict Verdict = TVerdict::NoDifference;
    TUndecided Why = TUndecided::No;
};

// `change` with no verdict and no interval, for `why`: an interval from one round, or from the
// rounds of one process where processes are resampled, holds none of the spread that a verdict
// needs. The change in per cent stays.
TChange UndecidedChange(TChange change, TUndecided why);

// median(now) over median(base), minus 1, in percent; the interval from resampling both sets
// on their own, `resamples` times from a fixed seed, so the same samples always give the same
// interval. With a single sample in either set the change is undecided (TUndecided::OneRound).
// Needs at least one sample in each set,
// all positive and finite, and resamples >= 1; throws std::invalid_argument otherwise.
TChange MedianChange(const std::vector<double>& base, const std::vector<double>& now, int resamples = 4000);

// The change of a ratio of medians (a way over its floor, say), each ratio of two sets of
// samples measured in the same rounds: numerator k and denominator k ran in round k. Each
// resample draws the rounds of a measurement with replacement, both samples of a round
// together, so that a busy round that slowed both parts alike leaves the ratio as it is; the
// two measurements are resampled on their own. Fixed seed and `resamples` as for
// MedianChange; undecided with a single round in either. Needs, in each measurement, as many
// numerators as denominators and at least one, all positive and finite, and resamples >= 1; throws std::invalid_argument otherwise.
TChange RatioChange(const std::vector<double>& baseNumerators, const std::vector<double>& baseDenominators,
                    const std::vector<double>& nowNumerators, const std::vector<double>& nowDenominators,
                    int resamples = 4000);

// The change of a fitted quantity between two sweeps' replicates (TLinearFit): now over
// base, minus 1, in percent, with the interval of the ratios of the replicates paired by
// index. Where a base replicate is not positive, the quantity comes near enough to 0 for a
// ratio to mean nothing: the interval is then unbounded and the verdict NoDifference. Needs
// a positive, finite base, a finite now, and as many finite replicates of each, at least
// one; throws std::invalid_argument otherwise.
TChange ReplicateChange(double base, double now, const std::vector<double>& baseReplicates,
                        const std::vector<double>& nowReplicates);

// "faster", "slower", "no difference", "inconclusive (busy)", "undecided".
std::string_view VerdictName(TVerdict verdict);

} // namespace varnel

#pragma once

// Whether a way got faster or slower between two measurements: the change in per cent, its
// 95 % interval, and one of three answers: faster or slower where the interval leaves no room
// for no change, the same where it leaves no room for a change beyond a margin, and undecided
// where it leaves room for both.

#include <string_view>
#include <vector>

namespace varnel {

// Inconclusive is not the statistics' own: a comparison gives it where a busy machine touched
// a figure that would otherwise read faster or slower.
enum class TVerdict { Faster, Slower, Same, Undecided, Inconclusive };

// Why a change is undecided: its interval reaches both beyond 0 and beyond the margin (Wide),
// or it has no interval, from a single round or a single process (whose resamples hold none of
// the spread that a verdict needs); No where it is decided.
enum class TUndecided { No, Wide, OneRound, OneProcess };

// The margin within which a change reads "the same" unless told otherwise (--margin).
inline constexpr double DefaultMarginPercent = 0.5;

// The change from a base to a later measurement in per cent of the base, positive where the way
// now takes more time, with its 95 % interval (NaN ends where it has none) and the margin that
// its verdict was read against.
struct TChange {
    double Percent = 0, Low95 = 0, High95 = 0;
    TVerdict Verdict = TVerdict::Same;
    TUndecided Why = TUndecided::No;
    double MarginPercent = DefaultMarginPercent;

    friend bool operator==(const TChange&, const TChange&) = default;
};

// Slower where the interval lies wholly above 0, Faster wholly below, Same where it lies within
// ±margin (its ends included), Undecided (Wide) otherwise.
TChange ChangeWithVerdict(double percent, double low, double high, double marginPercent);

// `change` with no verdict and no interval, for `why`: an interval from one round, or from the
// rounds of one process where processes are resampled, holds none of the spread that a verdict
// needs. The change in per cent stays.
TChange UndecidedChange(TChange change, TUndecided why);

// median(now) over median(base), minus 1, in percent; the interval from resampling both sets
// on their own, `resamples` times from a fixed seed, so the same samples always give the same
// interval; its verdict read against `marginPercent`. With a single sample in either set the
// change is undecided (TUndecided::OneRound). Needs at least one sample in each set, all
// positive and finite, and resamples >= 1; throws std::invalid_argument otherwise.
TChange MedianChange(const std::vector<double>& base, const std::vector<double>& now, double marginPercent,
                     int resamples = 4000);

// The change of a ratio of medians (a way over its floor, say), each ratio of two sets of
// samples measured in the same rounds: numerator k and denominator k ran in round k. Each
// resample draws the rounds of a measurement with replacement, both samples of a round
// together, so that a busy round that slowed both parts alike leaves the ratio as it is; the
// two measurements are resampled on their own. Fixed seed and `resamples` as for
// MedianChange; undecided with a single round in either. Needs, in each measurement, as many
// numerators as denominators and at least one, all positive and finite, and resamples >= 1;
// throws std::invalid_argument otherwise.
TChange RatioChange(const std::vector<double>& baseNumerators, const std::vector<double>& baseDenominators,
                    const std::vector<double>& nowNumerators, const std::vector<double>& nowDenominators,
                    double marginPercent, int resamples = 4000);

// The change of a fitted quantity between two sweeps' replicates (TLinearFit): now over
// base, minus 1, in percent, with the interval of the ratios of the replicates paired by
// index. Where a base replicate is not positive, the quantity comes near enough to 0 for a
// ratio to mean nothing: the interval is then unbounded and the verdict Undecided. Needs a
// positive, finite base, a finite now, and as many finite replicates of each, at least one;
// throws std::invalid_argument otherwise.
TChange ReplicateChange(double base, double now, const std::vector<double>& baseReplicates,
                        const std::vector<double>& nowReplicates, double marginPercent);

// "faster", "slower", "the same", "undecided", "inconclusive (busy)".
std::string_view VerdictName(TVerdict verdict);

} // namespace varnel

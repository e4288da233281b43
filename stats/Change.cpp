/*
 * Turns two measurements into a percentage change with an interval and a verdict. MedianChange,
 * RatioChange and ReplicateChange check their input, form a ratio of now over base and get an
 * interval of such ratios, by resampling or from given replicates. ChangeOf converts ratios to per
 * cent and ChangeWithVerdict reads the verdict from the interval, not from the change itself.
 * UndecidedChange then withdraws the verdict where a measurement has a single round.
 */
#include "stats/Change.h"

#include "stats/Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace varnel {

namespace {

void CheckTimes(const std::vector<double>& samples)
{
    if (samples.empty())
        throw std::invalid_argument("a comparison needs samples on both sides");
    if (!AllPositiveFinite(samples))
        throw std::invalid_argument("a time that is not positive and finite");
}

// A ratio of 1.02 becomes 2 and one of 0.95 becomes -5; the order of two ratios is kept, so a low
// end stays the low end.
double Percent(double ratio)
{
    return 100.0 * (ratio - 1.0);
}

TChange ChangeOf(double ratio, double lowRatio, double highRatio, double marginPercent)
{
    return ChangeWithVerdict(Percent(ratio), Percent(lowRatio), Percent(highRatio), marginPercent);
}

// Equal sizes are what make index k the same round in both lists.
void CheckRounds(const std::vector<double>& numerators, const std::vector<double>& denominators)
{
    CheckTimes(numerators);
    CheckTimes(denominators);
    if (numerators.size() != denominators.size())
        throw std::invalid_argument("a ratio of rounds needs as many numerators as denominators");
}

} // namespace

TChange MedianChange(const std::vector<double>& base, const std::vector<double>& now, double marginPercent,
                     int resamples)
{
    CheckTimes(base);
    CheckTimes(now);
    if (resamples < 1)
        throw std::invalid_argument("a bootstrap needs resamples");
    // The later samples go first, as the numerator, to match Median(now) / Median(base) below;
    // swapped, the interval would describe the inverse ratio.
    const TInterval ratio = BootstrapRatioInterval(now, base, resamples);
    const TChange change = ChangeOf(Median(now) / Median(base), ratio.Low, ratio.High, marginPercent);
    // Resampling a single value can only repeat it, so that side would add no spread and the
    // interval would look narrower than the data allows.
    return base.size() < 2 || now.size() < 2 ? UndecidedChange(change, TUndecided::OneRound) : change;
}

TChange RatioChange(const std::vector<double>& baseNumerators, const std::vector<double>& baseDenominators,
                    const std::vector<double>& nowNumerators, const std::vector<double>& nowDenominators,
                    double marginPercent, int resamples)
{
    CheckRounds(baseNumerators, baseDenominators);
    CheckRounds(nowNumerators, nowDenominators);
    if (resamples < 1)
        throw std::invalid_argument("a bootstrap needs resamples");
    std::vector<double> numeratorScratch;
    std::vector<double> denominatorScratch;
    // Both measurements draw from the same generator, base first. Changing the order of the two
    // draws would change the interval for the same samples.
    const TInterval interval = BootstrapInterval(20260419, resamples, [&](std::mt19937_64& generator) {
        const double base =
            ResampledRoundRatio(generator, baseNumerators, baseDenominators, numeratorScratch, denominatorScratch);
        const double now =
            ResampledRoundRatio(generator, nowNumerators, nowDenominators, numeratorScratch, denominatorScratch);
        return now / base;
    });
    const double base = Median(baseNumerators) / Median(baseDenominators);
    const double now = Median(nowNumerators) / Median(nowDenominators);
    const TChange change = ChangeOf(now / base, interval.Low, interval.High, marginPercent);
    // Testing the numerators is enough, since CheckRounds has made the denominators equally many.
    return baseNumerators.size() < 2 || nowNumerators.size() < 2 ? UndecidedChange(change, TUndecided::OneRound)
                                                                   : change;
}

TChange ReplicateChange(double base, double now, const std::vector<double>& baseReplicates,
                        const std::vector<double>& nowReplicates, double marginPercent)
{
    // The base is a divisor and has to be positive, while now may be zero or negative: a fall from
    // 2 to -1 reads as -150 per cent.
    if (!IsPositiveFinite(base) || !std::isfinite(now))
        throw std::invalid_argument("a change in per cent needs a positive base");
    if (baseReplicates.empty() || baseReplicates.size() != nowReplicates.size())
        throw std::invalid_argument("a change needs as many replicates on both sides");
    const auto finite = [](double value) { return std::isfinite(value); };
    if (!std::all_of(baseReplicates.begin(), baseReplicates.end(), finite) ||
        !std::all_of(nowReplicates.begin(), nowReplicates.end(), finite))
        throw std::invalid_argument("a replicate that is not finite");
    // A single base replicate at or below 0 is enough to give up the interval, because dividing by
    // it would fail or flip the sign of the ratio. NaN has already been rejected above.
    if (std::any_of(baseReplicates.begin(), baseReplicates.end(), [](double value) { return !(value > 0.0); })) {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        return TChange{Percent(now / base), -infinity, infinity, TVerdict::Undecided, TUndecided::Wide, marginPercent};
    }
    // These are plain ratios, not per cent; ChangeOf converts the ends of their interval.
    std::vector<double> changes;
    changes.reserve(baseReplicates.size());
    for (std::size_t k = 0; k < baseReplicates.size(); ++k)
        changes.push_back(nowReplicates[k] / baseReplicates[k]);
    const TInterval interval = Interval95(std::move(changes));
    return ChangeOf(now / base, interval.Low, interval.High, marginPercent);
}

TChange ChangeWithVerdict(double percent, double low, double high, double marginPercent)
{
    TChange change{percent, low, high, TVerdict::Undecided, TUndecided::Wide, marginPercent};
    // The tests against 0 come before the margin, so a small but certain change still counts: with
    // a margin of 0.5, an interval of 0.1 to 0.3 is Slower, -0.2 to 0.3 is Same and -0.2 to 0.9
    // stays Undecided. NaN ends fail each comparison and stay Undecided too.
    if (low > 0.0)
        change.Verdict = TVerdict::Slower;
    else if (high < 0.0)
        change.Verdict = TVerdict::Faster;
    else if (low >= -marginPercent && high <= marginPercent)
        change.Verdict = TVerdict::Same;
    if (change.Verdict != TVerdict::Undecided)
        change.Why = TUndecided::No;
    return change;
}

TChange UndecidedChange(TChange change, TUndecided why)
{
    // NaN compares unequal even to itself, so two changes without an interval are not equal under
    // operator==, even when one is a copy of the other.
    change.Low95 = std::numeric_limits<double>::quiet_NaN();
    change.High95 = std::numeric_limits<double>::quiet_NaN();
    change.Verdict = TVerdict::Undecided;
    change.Why = why;
    return change;
}

std::string_view VerdictName(TVerdict verdict)
{
    switch (verdict) {
    case TVerdict::Faster: return "faster";
    case TVerdict::Slower: return "slower";
    case TVerdict::Same: return "the same";
    case TVerdict::Undecided: return "undecided";
    case TVerdict::Inconclusive: return "inconclusive (busy)";
    }
    // Reached only by a value without a case above, so a new verdict needs its name added to the
    // switch.
    throw std::logic_error("no name for this verdict");
}

} // namespace varnel

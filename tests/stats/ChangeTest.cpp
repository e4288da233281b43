// The change of a way between two measurements, on samples drawn around known times: a way
// that got slower or faster, one that did not change, a ratio whose parts changed alike, and
// fitted figures compared replicate by replicate.

#include "stats/Change.h"
#include "stats/Fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace varnel {
namespace {

// The margin of "the same" unless told otherwise.
constexpr double Margin = DefaultMarginPercent;

// A uniform draw in [-1, 1) that is the same on every standard library, unlike the
// distributions of <random>.
double Draw(std::mt19937_64& generator)
{
    return static_cast<double>(generator() >> 11) * 0x1.0p-52 - 1.0;
}

// `count` samples of `time`, each off by up to `noise` of it.
std::vector<double> Around(std::mt19937_64& generator, double time, double noise, int count)
{
    std::vector<double> samples;
    for (int k = 0; k < count; ++k)
        samples.push_back(time * (1.0 + noise * Draw(generator)));
    return samples;
}

void ExpectSameChange(const TChange& change, const TChange& again)
{
    EXPECT_EQ(change.Percent, again.Percent);
    EXPECT_EQ(change.Low95, again.Low95);
    EXPECT_EQ(change.High95, again.High95);
    EXPECT_EQ(change.Verdict, again.Verdict);
}

struct DrawnCase {
    const char* Name;
    double Factor; // now over base, of the times the samples are drawn around
    std::uint64_t Seed;
    TVerdict Verdict;
};

void PrintTo(const DrawnCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DrawnMedians : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnMedians, IntervalAroundTheChange)
{
    const DrawnCase& c = GetParam();
    std::mt19937_64 generator(c.Seed);
    const std::vector<double> base = Around(generator, 100.0, 0.03, 30);
    const std::vector<double> now = Around(generator, 100.0 * c.Factor, 0.03, 30);
    const TChange change = MedianChange(base, now, Margin);
    const double truth = 100.0 * (c.Factor - 1.0);
    EXPECT_EQ(change.Verdict, c.Verdict);
    EXPECT_LE(change.Low95, change.Percent);
    EXPECT_GE(change.High95, change.Percent);
    EXPECT_LT(change.Low95, truth);
    EXPECT_GT(change.High95, truth);
    // Thirty samples with a few per cent of noise pin the change down to a few per cent.
    EXPECT_GT(change.Low95, truth - 5.0);
    EXPECT_LT(change.High95, truth + 5.0);
    ExpectSameChange(MedianChange(base, now, Margin), change);
}

INSTANTIATE_TEST_SUITE_P(Ways, DrawnMedians, ::testing::Values(
    DrawnCase{"ten_per_cent_slower", 1.10, 1, TVerdict::Slower},
    DrawnCase{"ten_per_cent_faster", 0.90, 2, TVerdict::Faster},
    // Thirty samples of 3 % noise give no interval within ±0.5 %: the same build is undecided.
    DrawnCase{"unchanged", 1.00, 3, TVerdict::Undecided}));

struct ExactCase {
    const char* Name;
    std::vector<double> Base;
    std::vector<double> Now;
    double Percent;
    double Low95;
    double High95;
    TVerdict Verdict;
};

void PrintTo(const ExactCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ExactMedians : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactMedians, ChangeIntervalAndVerdict)
{
    const ExactCase& c = GetParam();
    const TChange change = MedianChange(c.Base, c.Now, Margin);
    EXPECT_NEAR(change.Percent, c.Percent, 1e-9);
    EXPECT_NEAR(change.Low95, c.Low95, 1e-9);
    EXPECT_NEAR(change.High95, c.High95, 1e-9);
    EXPECT_EQ(change.Verdict, c.Verdict);
}

INSTANTIATE_TEST_SUITE_P(Samples, ExactMedians, ::testing::Values(
    ExactCase{"alike", {100, 100, 100}, {100, 100, 100}, 0, 0, 0, TVerdict::Same},
    ExactCase{"all_ten_per_cent_slower", {100, 100, 100}, {110, 110, 110}, 10, 10, 10, TVerdict::Slower},
    ExactCase{"all_twice_as_fast", {100, 100}, {50, 50}, -50, -50, -50, TVerdict::Faster},
    // The resampled medians of now are 100, 110 and 120, a quarter, a half and a quarter of
    // the time: the interval reaches 0 and beyond the margin, so ten per cent is undecided.
    ExactCase{"interval_reaching_zero", {100, 100}, {100, 120}, 10, 0, 20, TVerdict::Undecided},
    // Within the margin, its ends included: the same.
    ExactCase{"within_the_margin", {1000, 1000}, {1000, 1005}, 0.25, 0, 0.5, TVerdict::Same},
    ExactCase{"beyond_the_margin", {1000, 1000}, {1000, 1006}, 0.3, 0, 0.6, TVerdict::Undecided}));

TEST(RatioChange, PartsSlowerAlikeLeaveTheRatio)
{
    std::mt19937_64 generator(4);
    const std::vector<double> baseWay = Around(generator, 300.0, 0.03, 30);
    const std::vector<double> baseFloor = Around(generator, 100.0, 0.03, 30);
    const std::vector<double> nowWay = Around(generator, 360.0, 0.03, 30);
    const std::vector<double> nowFloor = Around(generator, 120.0, 0.03, 30);
    // Each part on its own got twenty per cent slower.
    EXPECT_EQ(MedianChange(baseWay, nowWay, Margin).Verdict, TVerdict::Slower);
    EXPECT_EQ(MedianChange(baseFloor, nowFloor, Margin).Verdict, TVerdict::Slower);

    const TChange change = RatioChange(baseWay, baseFloor, nowWay, nowFloor, Margin);
    EXPECT_EQ(change.Verdict, TVerdict::Undecided);
    EXPECT_LE(change.Low95, 0.0);
    EXPECT_GE(change.High95, 0.0);
    EXPECT_GT(change.Low95, -5.0);
    EXPECT_LT(change.High95, 5.0);
    ExpectSameChange(RatioChange(baseWay, baseFloor, nowWay, nowFloor, Margin), change);
}

TEST(RatioChange, RoundsBusyAlikeStillShowASmallChange)
{
    // A busy moment slows both parts of a round by up to forty per cent, far more than the
    // change of five per cent in the way: drawn round by round, the ratio still shows it,
    // where the medians of the parts on their own vary by more than it.
    std::mt19937_64 generator(5);
    const auto rounds = [&generator](double way, std::vector<double>& ways, std::vector<double>& floors) {
        for (int k = 0; k < 30; ++k) {
            const double busy = 1.2 + 0.2 * Draw(generator);
            ways.push_back(way * busy * (1.0 + 0.01 * Draw(generator)));
            floors.push_back(100.0 * busy * (1.0 + 0.01 * Draw(generator)));
        }
    };
    std::vector<double> baseWay, baseFloor, nowWay, nowFloor;
    rounds(300.0, baseWay, baseFloor);
    rounds(315.0, nowWay, nowFloor);
    EXPECT_EQ(MedianChange(baseWay, nowWay, Margin).Verdict, TVerdict::Undecided);

    const TChange change = RatioChange(baseWay, baseFloor, nowWay, nowFloor, Margin);
    EXPECT_EQ(change.Verdict, TVerdict::Slower);
    EXPECT_LT(change.Low95, 5.0);
    EXPECT_GT(change.High95, 5.0);
}

// A run of one round holds nothing of the spread between rounds: the change is said, but with
// no interval and no verdict, whichever side has the one round.
TEST(Change, OneRoundIsUndecided)
{
    const std::vector<double> one = {300};
    const std::vector<double> several = {330, 331, 329};
    const std::vector<double> floors = {100, 100, 100};
    const TChange changes[] = {RatioChange({300}, {100}, {330}, {100}, Margin), RatioChange(one, {100}, several, floors, Margin),
                               MedianChange(one, several, Margin), MedianChange(several, one, Margin)};
    const double percents[] = {10.0, 10.0, 10.0, 100.0 * (300.0 / 330.0 - 1.0)};
    for (std::size_t k = 0; k < std::size(changes); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(changes[k].Percent, percents[k], 1e-9);
        EXPECT_TRUE(std::isnan(changes[k].Low95));
        EXPECT_TRUE(std::isnan(changes[k].High95));
        EXPECT_EQ(changes[k].Verdict, TVerdict::Undecided);
        EXPECT_EQ(changes[k].Why, TUndecided::OneRound);
    }
}

struct ReplicateCase {
    const char* Name;
    double Base;
    double Now;
    std::vector<double> BaseReplicates;
    std::vector<double> NowReplicates;
    double Percent;
    double Low95;
    double High95;
    TVerdict Verdict;
};

void PrintTo(const ReplicateCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Replicates : public ::testing::TestWithParam<ReplicateCase> {};

TEST_P(Replicates, ChangeIntervalAndVerdict)
{
    const ReplicateCase& c = GetParam();
    const TChange change = ReplicateChange(c.Base, c.Now, c.BaseReplicates, c.NowReplicates, Margin);
    EXPECT_NEAR(change.Percent, c.Percent, 1e-9);
    if (std::isinf(c.Low95)) {
        EXPECT_EQ(change.Low95, c.Low95);
        EXPECT_EQ(change.High95, c.High95);
    } else {
        EXPECT_NEAR(change.Low95, c.Low95, 1e-9);
        EXPECT_NEAR(change.High95, c.High95, 1e-9);
    }
    EXPECT_EQ(change.Verdict, c.Verdict);
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Five replicates: the 2.5th percentile lies a tenth of the way from the first sorted change
// to the second, the 97.5th nine tenths of the way from the fourth to the fifth.
INSTANTIATE_TEST_SUITE_P(Fits, Replicates, ::testing::Values(
    ReplicateCase{"slower", 10, 11, {10, 10, 10, 10, 10}, {11, 11, 11, 12, 12}, 10, 10, 20, TVerdict::Slower},
    ReplicateCase{"faster", 10, 9, {10, 10, 10, 10, 10}, {9, 9, 8, 9, 9}, -10, -19, -10, TVerdict::Faster},
    ReplicateCase{"either_way", 10, 10.5, {10, 10, 10, 10, 10}, {9, 10, 11, 10.5, 10}, 5, -9, 9.5,
                  TVerdict::Undecided},
    ReplicateCase{"within_the_margin", 1000, 1001, {1000, 1000, 1000, 1000, 1000}, {999, 1000, 1001, 1002, 1003}, 0.1,
                  -0.09, 0.29, TVerdict::Same},
    // Paired by index, each replicate grew by ten per cent; across the pairs they would not.
    ReplicateCase{"paired_by_index", 15, 16.5, {10, 20}, {11, 22}, 10, 10, 10, TVerdict::Slower},
    // A cost per call that a resample puts at or below 0 has no change in per cent.
    ReplicateCase{"base_replicate_not_positive", 2, 3, {2, 1, -0.5}, {3, 3, 3}, 50, -Infinity, Infinity,
                  TVerdict::Undecided}));

// The replicates of two fits of noisy sweeps, the second with a cost per pixel twenty per
// cent higher and the same cost per call.
TEST(ReplicateChange, OfFittedSweeps)
{
    const auto sweep = [](double perPixel, std::uint64_t seed) {
        std::mt19937_64 generator(seed);
        TSweepSamples samples;
        for (double n = 1; n <= 512; n *= 2) {
            samples.Pixels.push_back(n);
            samples.NsPerLine.push_back(Around(generator, 6.0 + perPixel * n, 0.03, 7));
        }
        return samples;
    };
    const TSweepSamples base = sweep(1.1, 6);
    const TSweepSamples now = sweep(1.32, 7);
    const TLinearFit baseFit = FitCallAndPixelCost(base);
    const TLinearFit nowFit = FitCallAndPixelCost(now);
    std::vector<double> baseCalls, basePixels, nowCalls, nowPixels;
    for (const auto& [call, pixel] : baseFit.Replicates) {
        baseCalls.push_back(call);
        basePixels.push_back(pixel);
    }
    for (const auto& [call, pixel] : nowFit.Replicates) {
        nowCalls.push_back(call);
        nowPixels.push_back(pixel);
    }

    const TChange perPixel = ReplicateChange(baseFit.NsPerPixel, nowFit.NsPerPixel, basePixels, nowPixels, Margin);
    EXPECT_EQ(perPixel.Verdict, TVerdict::Slower);
    EXPECT_LT(perPixel.Low95, 20.0);
    EXPECT_GT(perPixel.High95, 20.0);
    EXPECT_GT(perPixel.Low95, 15.0);
    EXPECT_LT(perPixel.High95, 25.0);

    const TChange perCall = ReplicateChange(baseFit.NsPerCall, nowFit.NsPerCall, baseCalls, nowCalls, Margin);
    EXPECT_EQ(perCall.Verdict, TVerdict::Undecided);
    ExpectSameChange(ReplicateChange(baseFit.NsPerCall, nowFit.NsPerCall, baseCalls, nowCalls, Margin), perCall);
}

TEST(Compare, ThrowsOnWhatHasNoChange)
{
    const std::vector<double> some = {100, 101, 99};
    EXPECT_THROW(MedianChange({}, some, Margin), std::invalid_argument);
    EXPECT_THROW(MedianChange(some, {}, Margin), std::invalid_argument);
    EXPECT_THROW(MedianChange({100, 0}, some, Margin), std::invalid_argument);
    EXPECT_THROW(MedianChange(some, {100, -1}, Margin), std::invalid_argument);
    EXPECT_THROW(MedianChange(some, some, Margin, 0), std::invalid_argument);

    EXPECT_THROW(RatioChange(some, {100, 101}, some, some, Margin), std::invalid_argument);
    EXPECT_THROW(RatioChange(some, some, some, {100}, Margin), std::invalid_argument);
    EXPECT_THROW(RatioChange({}, {}, some, some, Margin), std::invalid_argument);
    EXPECT_THROW(RatioChange(some, some, {100, 0, 1}, some, Margin), std::invalid_argument);
    EXPECT_THROW(RatioChange(some, some, some, some, Margin, 0), std::invalid_argument);

    EXPECT_THROW(ReplicateChange(0, 1, {1}, {1}, Margin), std::invalid_argument);
    EXPECT_THROW(ReplicateChange(-1, 1, {1}, {1}, Margin), std::invalid_argument);
    EXPECT_THROW(ReplicateChange(1, Infinity, {1}, {1}, Margin), std::invalid_argument);
    EXPECT_THROW(ReplicateChange(1, 1, {}, {}, Margin), std::invalid_argument);
    EXPECT_THROW(ReplicateChange(1, 1, {1, 1}, {1}, Margin), std::invalid_argument);
    EXPECT_THROW(ReplicateChange(1, 1, {1}, {std::nan("")}, Margin), std::invalid_argument);
}

struct NameCase {
    TVerdict Verdict;
    std::string_view Name;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.Name;
}

class VerdictNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(VerdictNames, AsTheReportShowsThem)
{
    EXPECT_EQ(VerdictName(GetParam().Verdict), GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, VerdictNames, ::testing::Values(
    NameCase{TVerdict::Faster, "faster"},
    NameCase{TVerdict::Slower, "slower"},
    NameCase{TVerdict::Same, "the same"},
    NameCase{TVerdict::Undecided, "undecided"},
    NameCase{TVerdict::Inconclusive, "inconclusive (busy)"}));

} // namespace
} // namespace varnel

// The change between two builds timed in the same rounds by pairs of worker processes, on
// scripted rounds: a build slower in every round, an unchanged one, order effects that
// alternate, processes that differ from one another, and sweeps whose rounds drift.

#include "stats/Fit.h"
#include "stats/Paired.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace varnel {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// A uniform draw in [-1, 1) that is the same on every standard library, unlike the
// distributions of <random>.
double Draw(std::mt19937_64& generator)
{
    return static_cast<double>(generator() >> 11) * 0x1.0p-52 - 1.0;
}

// `processes` processes of `rounds` ratios around `ratio`, each off by up to `noise` of it.
TPairedRatios Around(std::mt19937_64& generator, double ratio, double noise, int processes, int rounds)
{
    TPairedRatios ratios(static_cast<std::size_t>(processes));
    for (std::vector<double>& process : ratios)
        for (int k = 0; k < rounds; ++k)
            process.push_back(ratio * (1.0 + noise * Draw(generator)));
    return ratios;
}

// Every round of every process, in the order they ran.
std::vector<double> AllRounds(const TPairedRatios& ratios)
{
    std::vector<double> all;
    for (const std::vector<double>& process : ratios)
        all.insert(all.end(), process.begin(), process.end());
    return all;
}

// Every round as a process of its own: the rounds as a bootstrap that knows nothing of
// processes sees them.
TPairedRatios Pooled(const TPairedRatios& ratios)
{
    TPairedRatios pooled;
    for (double ratio : AllRounds(ratios))
        pooled.push_back({ratio});
    return pooled;
}

double Width(const TChange& change)
{
    return change.High95 - change.Low95;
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
    double Ratio; // other over this, in every round
    std::uint64_t Seed;
    TVerdict Verdict;
};

void PrintTo(const DrawnCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DrawnRounds : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnRounds, IntervalAroundTheChange)
{
    const DrawnCase& c = GetParam();
    std::mt19937_64 generator(c.Seed);
    const TPairedRatios ratios = Around(generator, c.Ratio, 0.01, 6, 10);
    const TChange change = PairedChange(ratios);
    const double truth = 100.0 * (c.Ratio - 1.0);
    EXPECT_EQ(change.Verdict, c.Verdict);
    EXPECT_LE(change.Low95, change.Percent);
    EXPECT_GE(change.High95, change.Percent);
    EXPECT_LT(change.Low95, truth);
    EXPECT_GT(change.High95, truth);
    // Sixty rounds of one per cent of noise pin the change down to well under one per cent.
    EXPECT_GT(change.Low95, truth - 1.0);
    EXPECT_LT(change.High95, truth + 1.0);
    ExpectSameChange(PairedChange(ratios), change);
}

INSTANTIATE_TEST_SUITE_P(Builds, DrawnRounds, ::testing::Values(
    DrawnCase{"two_per_cent_slower", 1.02, 1, TVerdict::Slower},
    DrawnCase{"two_per_cent_faster", 0.98, 2, TVerdict::Faster},
    DrawnCase{"unchanged", 1.00, 3, TVerdict::NoDifference}));

// An unchanged build is a difference only by chance: a 95 % interval misses 0 about once in
// twenty runs.
TEST(PairedChange, UnchangedRarelyDiffers)
{
    int differences = 0;
    for (std::uint64_t seed = 100; seed < 200; ++seed) {
        std::mt19937_64 generator(seed);
        if (PairedChange(Around(generator, 1.0, 0.01, 6, 10), 1000).Verdict != TVerdict::NoDifference)
            ++differences;
    }
    std::cout << "unchanged builds found different: " << differences << " of 100\n";
    EXPECT_LE(differences, 10);
}

// Whichever build is timed first in a round takes 3 % longer, and the order alternates from
// round to round: the ratios of the rounds lie in two groups, 3 % either side of 1, whose
// effects cancel.
TEST(PairedChange, AlternatingOrderCancels)
{
    std::mt19937_64 generator(7);
    TPairedRatios ratios(6);
    TPairedRatios thisFirst(6);
    for (std::size_t process = 0; process < ratios.size(); ++process) {
        for (int round = 0; round < 10; ++round) {
            const bool thisGoesFirst = round % 2 == 0;
            const double thisTime = 100.0 * (thisGoesFirst ? 1.03 : 1.0) * (1.0 + 0.01 * Draw(generator));
            const double otherTime = 100.0 * (thisGoesFirst ? 1.0 : 1.03) * (1.0 + 0.01 * Draw(generator));
            ratios[process].push_back(otherTime / thisTime);
            if (thisGoesFirst)
                thisFirst[process].push_back(otherTime / thisTime);
        }
    }
    // In one order alone, the other build would seem 3 % faster.
    const TChange oneOrder = PairedChange(thisFirst);
    EXPECT_EQ(oneOrder.Verdict, TVerdict::Faster);
    EXPECT_NEAR(oneOrder.Percent, -2.9, 0.5);

    const TChange change = PairedChange(ratios);
    EXPECT_EQ(change.Verdict, TVerdict::NoDifference);
    EXPECT_LT(std::fabs(change.Percent), 1.0);
}

// Every pair of worker processes runs the two builds a few per cent apart, each pair its own
// way, and the builds are the same: the spread between processes is part of what a verdict
// must hold. Rounds resampled as if they all came from one process see only the small spread
// inside a process, and find a difference far more often.
TEST(PairedChange, HoldsTheSpreadBetweenProcesses)
{
    int differences = 0;
    int pooledDifferences = 0;
    for (std::uint64_t seed = 300; seed < 400; ++seed) {
        std::mt19937_64 generator(seed);
        TPairedRatios ratios(8);
        for (std::vector<double>& process : ratios) {
            const double centre = 1.0 + 0.03 * Draw(generator);
            for (int round = 0; round < 10; ++round)
                process.push_back(centre * (1.0 + 0.003 * Draw(generator)));
        }
        const TChange change = PairedChange(ratios, 1000);
        const TChange pooled = PairedChange(Pooled(ratios), 1000);
        EXPECT_EQ(change.Percent, pooled.Percent) << "seed " << seed;
        EXPECT_GT(Width(change), Width(pooled)) << "seed " << seed;
        if (change.Verdict != TVerdict::NoDifference)
            ++differences;
        if (pooled.Verdict != TVerdict::NoDifference)
            ++pooledDifferences;
    }
    std::cout << "processes apart, found different: " << differences << " of 100 by processes, "
              << pooledDifferences << " of 100 by rounds alone\n";
    EXPECT_LE(differences, 10);
    EXPECT_GE(pooledDifferences, 30);
}

struct ExactCase {
    const char* Name;
    TPairedRatios Ratios;
    double Percent;
    double Low95;
    double High95;
    TVerdict Verdict;
    TUndecided Why = TUndecided::No;
};

void PrintTo(const ExactCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ExactRounds : public ::testing::TestWithParam<ExactCase> {};

// An end of the interval that is NaN stands for none: an undecided change has no interval.
void ExpectEnd(double end, double expected)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(end)) << end;
    else
        EXPECT_NEAR(end, expected, 1e-9);
}

TEST_P(ExactRounds, ChangeIntervalAndVerdict)
{
    const ExactCase& c = GetParam();
    const TChange change = PairedChange(c.Ratios);
    EXPECT_NEAR(change.Percent, c.Percent, 1e-9);
    ExpectEnd(change.Low95, c.Low95);
    ExpectEnd(change.High95, c.High95);
    EXPECT_EQ(change.Verdict, c.Verdict);
    EXPECT_EQ(change.Why, c.Why);
}

constexpr double None = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Ratios, ExactRounds, ::testing::Values(
    // One round, or the rounds of one process, hold no spread between rounds or processes to
    // decide by.
    ExactCase{"one_round", {{1.05}}, 5, None, None, TVerdict::Undecided, TUndecided::OneRound},
    ExactCase{"one_round_faster", {{0.95}}, -5, None, None, TVerdict::Undecided, TUndecided::OneRound},
    ExactCase{"one_process_of_two_rounds", {{1.0, 1.1}}, 5, None, None, TVerdict::Undecided, TUndecided::OneProcess},
    ExactCase{"rounds_alike", {{1.1, 1.1, 1.1}, {1.1, 1.1}}, 10, 10, 10, TVerdict::Slower},
    // A resample draws the first process twice a quarter of the time (median 1.0), the second
    // twice a quarter of the time (1.1), and one of each half of the time (1.05): the interval
    // reaches from 0 to 10 per cent.
    ExactCase{"two_processes_of_one_round", {{1.0}, {1.1}}, 5, 0, 10, TVerdict::NoDifference}));

struct InvalidRatiosCase {
    const char* Name;
    TPairedRatios Ratios;
    int Resamples;
};

void PrintTo(const InvalidRatiosCase& c, std::ostream* os)
{
    *os << c.Name;
}

class InvalidRatios : public ::testing::TestWithParam<InvalidRatiosCase> {};

TEST_P(InvalidRatios, Throws)
{
    EXPECT_THROW(PairedChange(GetParam().Ratios, GetParam().Resamples), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Ratios, InvalidRatios, ::testing::Values(
    InvalidRatiosCase{"no_process", {}, 100},
    InvalidRatiosCase{"a_process_without_rounds", {{1.0}, {}}, 100},
    InvalidRatiosCase{"a_ratio_of_zero", {{1.0, 0.0}}, 100},
    InvalidRatiosCase{"a_negative_ratio", {{1.0}, {-1.0}}, 100},
    InvalidRatiosCase{"an_infinite_ratio", {{Infinity}}, 100},
    InvalidRatiosCase{"not_a_number", {{std::nan("")}}, 100},
    InvalidRatiosCase{"no_resamples", {{1.0}}, 0}));

// 1, 2, 4, ..., 512 pixels: the lengths of a sweep.
std::vector<double> Doublings()
{
    std::vector<double> pixels;
    for (double n = 1; n <= 512; n *= 2)
        pixels.push_back(n);
    return pixels;
}

// Two builds' lines t = a + b * n, timed in rounds by pairs of processes.
struct SweepModel {
    double ThisCall;
    double ThisPixel;
    double OtherCall;
    double OtherPixel;
    int Processes;
    int Rounds;
    double Noise;         // of every batch on its own
    double ProcessSpread; // of every process, each build's on its own
    double Drift;         // of every round, every batch of it in both builds alike
    std::uint64_t Seed;
};

TPairedSweep Sweep(const SweepModel& m)
{
    std::mt19937_64 generator(m.Seed);
    TPairedSweep sweep;
    sweep.Pixels = Doublings();
    const std::vector<std::vector<double>> noProcesses(static_cast<std::size_t>(m.Processes));
    sweep.ThisNsPerLine.assign(sweep.Pixels.size(), noProcesses);
    sweep.OtherNsPerLine.assign(sweep.Pixels.size(), noProcesses);
    for (std::size_t process = 0; process < noProcesses.size(); ++process) {
        const double thisProcess = 1.0 + m.ProcessSpread * Draw(generator);
        const double otherProcess = 1.0 + m.ProcessSpread * Draw(generator);
        for (int round = 0; round < m.Rounds; ++round) {
            const double drift = 1.0 + m.Drift * Draw(generator);
            for (std::size_t length = 0; length < sweep.Pixels.size(); ++length) {
                const double n = sweep.Pixels[length];
                sweep.ThisNsPerLine[length][process].push_back((m.ThisCall + m.ThisPixel * n) * thisProcess * drift *
                                                               (1.0 + m.Noise * Draw(generator)));
                sweep.OtherNsPerLine[length][process].push_back((m.OtherCall + m.OtherPixel * n) * otherProcess *
                                                                drift * (1.0 + m.Noise * Draw(generator)));
            }
        }
    }
    return sweep;
}

// One build's batches of every process at each length, as one unpaired sweep.
TSweepSamples Unpaired(const std::vector<double>& pixels, const std::vector<std::vector<std::vector<double>>>& build)
{
    TSweepSamples samples{pixels, {}};
    for (const std::vector<std::vector<double>>& processes : build)
        samples.NsPerLine.push_back(AllRounds(processes));
    return samples;
}

TEST(PairedFitChange, PixelsTenPerCentDearer)
{
    const TPairedSweep sweep = Sweep({6.0, 1.1, 6.0, 1.21, 6, 8, 0.01, 0.005, 0.0, 11});
    const TPairedFitChange change = PairedFitChange(sweep);

    EXPECT_EQ(change.NsPerPixel.Verdict, TVerdict::Slower);
    EXPECT_LT(change.NsPerPixel.Low95, 10.0);
    EXPECT_GT(change.NsPerPixel.High95, 10.0);
    EXPECT_GT(change.NsPerPixel.Low95, 8.0);
    EXPECT_LT(change.NsPerPixel.High95, 12.0);

    EXPECT_EQ(change.NsPerCall.Verdict, TVerdict::NoDifference);
    EXPECT_LE(change.NsPerCall.Low95, change.NsPerCall.Percent);
    EXPECT_GE(change.NsPerCall.High95, change.NsPerCall.Percent);

    // The estimate is the change between the lines that FitCallAndPixelCost fits through each
    // build's rounds.
    const TLinearFit thisFit = FitCallAndPixelCost(Unpaired(sweep.Pixels, sweep.ThisNsPerLine), 1);
    const TLinearFit otherFit = FitCallAndPixelCost(Unpaired(sweep.Pixels, sweep.OtherNsPerLine), 1);
    EXPECT_NEAR(change.NsPerPixel.Percent, 100.0 * (otherFit.NsPerPixel / thisFit.NsPerPixel - 1.0), 1e-9);
    EXPECT_NEAR(change.NsPerCall.Percent, 100.0 * (otherFit.NsPerCall / thisFit.NsPerCall - 1.0), 1e-9);

    const TPairedFitChange again = PairedFitChange(sweep);
    ExpectSameChange(again.NsPerPixel, change.NsPerPixel);
    ExpectSameChange(again.NsPerCall, change.NsPerCall);
}

// Rounds drift by up to 30 %, every batch of a round in both builds alike, far more than the
// 3 % by which the other build's pixels are dearer. Drawn round by round for all lengths and
// both builds at once, a resample keeps the two builds' medians on the same rounds, and the
// drift leaves the change as it is.
TEST(PairedFitChange, ARoundsDriftLeavesTheChange)
{
    const TPairedSweep sweep = Sweep({6.0, 1.1, 6.0, 1.1 * 1.03, 6, 8, 0.001, 0.0, 0.3, 12});
    const TPairedFitChange change = PairedFitChange(sweep);

    EXPECT_EQ(change.NsPerPixel.Verdict, TVerdict::Slower);
    EXPECT_LT(change.NsPerPixel.Low95, 3.0);
    EXPECT_GT(change.NsPerPixel.High95, 3.0);
    EXPECT_GT(change.NsPerPixel.Low95, 2.5);
    EXPECT_LT(change.NsPerPixel.High95, 3.5);

    EXPECT_EQ(change.NsPerCall.Verdict, TVerdict::NoDifference);
    EXPECT_GT(change.NsPerCall.Low95, -0.5);
    EXPECT_LT(change.NsPerCall.High95, 0.5);
}

// Each build's processes run a few per cent apart, each its own way, and the builds are the
// same: as for PairedChange, the spread between processes widens the intervals beyond those of
// rounds resampled as if one process had run them all, which find a difference far more often.
// A sweep counts as found different where either of its figures is.
TEST(PairedFitChange, HoldsTheSpreadBetweenProcesses)
{
    const auto different = [](const TPairedFitChange& change) {
        return change.NsPerCall.Verdict != TVerdict::NoDifference || change.NsPerPixel.Verdict != TVerdict::NoDifference;
    };
    int differences = 0;
    int pooledDifferences = 0;
    for (std::uint64_t seed = 500; seed < 560; ++seed) {
        const TPairedSweep sweep = Sweep({6.0, 1.1, 6.0, 1.1, 10, 5, 0.003, 0.03, 0.0, seed});
        TPairedSweep pooled{sweep.Pixels, {}, {}};
        for (std::size_t length = 0; length < sweep.Pixels.size(); ++length) {
            pooled.ThisNsPerLine.push_back(Pooled(sweep.ThisNsPerLine[length]));
            pooled.OtherNsPerLine.push_back(Pooled(sweep.OtherNsPerLine[length]));
        }
        const TPairedFitChange change = PairedFitChange(sweep, 500);
        const TPairedFitChange pooledChange = PairedFitChange(pooled, 500);
        EXPECT_GT(Width(change.NsPerPixel), Width(pooledChange.NsPerPixel)) << "seed " << seed;
        EXPECT_GT(Width(change.NsPerCall), Width(pooledChange.NsPerCall)) << "seed " << seed;
        if (different(change))
            ++differences;
        if (different(pooledChange))
            ++pooledDifferences;
    }
    std::cout << "unchanged sweeps of processes apart, found different: " << differences << " of 60 by processes, "
              << pooledDifferences << " of 60 by rounds alone\n";
    EXPECT_LE(differences, 6);
    EXPECT_GE(pooledDifferences, 18);
}

// Exact lines through four lengths, two processes of three rounds alike, this build's with a
// cost per call below 0: no change in per cent of it exists, while the cost per pixel still has
// one.
TEST(PairedFitChange, ACallCostBelowZeroHasNoChange)
{
    const std::vector<double> pixels = {10, 20, 40, 80};
    TPairedSweep sweep{pixels, {}, {}};
    for (double n : pixels) {
        sweep.ThisNsPerLine.push_back({std::vector<double>(3, -5.0 + 2.0 * n), std::vector<double>(3, -5.0 + 2.0 * n)});
        sweep.OtherNsPerLine.push_back({std::vector<double>(3, -4.0 + 2.2 * n), std::vector<double>(3, -4.0 + 2.2 * n)});
    }
    const TPairedFitChange change = PairedFitChange(sweep);
    EXPECT_TRUE(std::isnan(change.NsPerCall.Percent));
    EXPECT_EQ(change.NsPerCall.Low95, -Infinity);
    EXPECT_EQ(change.NsPerCall.High95, Infinity);
    EXPECT_EQ(change.NsPerCall.Verdict, TVerdict::NoDifference);

    EXPECT_NEAR(change.NsPerPixel.Percent, 10.0, 1e-9);
    EXPECT_NEAR(change.NsPerPixel.Low95, 10.0, 1e-9);
    EXPECT_NEAR(change.NsPerPixel.High95, 10.0, 1e-9);
    EXPECT_EQ(change.NsPerPixel.Verdict, TVerdict::Slower);
}

// Two lengths and two processes of a round each: round 0 puts this build's line through (1, 1.0)
// and (2, 2.2), a = -0.2, round 1 through (1, 1.2) and (2, 2.0), a = 0.4; the medians of both
// rounds give a = 0.1. A quarter of the resamples draw round 0 twice and fit a cost per call
// below 0.
TEST(PairedFitChange, AResampledCallCostBelowZeroHasNoInterval)
{
    const TPairedSweep sweep{{1, 2}, {{{1.0}, {1.2}}, {{2.2}, {2.0}}}, {{{1.1}, {1.1}}, {{2.1}, {2.1}}}};
    const TPairedFitChange change = PairedFitChange(sweep);
    EXPECT_NEAR(change.NsPerCall.Percent, 0.0, 1e-6);
    EXPECT_EQ(change.NsPerCall.Low95, -Infinity);
    EXPECT_EQ(change.NsPerCall.High95, Infinity);
    EXPECT_EQ(change.NsPerCall.Verdict, TVerdict::NoDifference);

    // The slopes of this build's resamples are 1.2, 1.0 and 0.8, the other build's always 1.
    EXPECT_NEAR(change.NsPerPixel.Percent, 0.0, 1e-9);
    EXPECT_NEAR(change.NsPerPixel.Low95, 100.0 * (1.0 / 1.2 - 1.0), 1e-9);
    EXPECT_NEAR(change.NsPerPixel.High95, 25.0, 1e-9);
    EXPECT_EQ(change.NsPerPixel.Verdict, TVerdict::NoDifference);
}

struct InvalidSweepCase {
    const char* Name;
    TPairedSweep Sweep;
    int Resamples;
};

void PrintTo(const InvalidSweepCase& c, std::ostream* os)
{
    *os << c.Name;
}

class InvalidPairedSweep : public ::testing::TestWithParam<InvalidSweepCase> {};

TEST_P(InvalidPairedSweep, Throws)
{
    EXPECT_THROW(PairedFitChange(GetParam().Sweep, GetParam().Resamples), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, InvalidPairedSweep, ::testing::Values(
    InvalidSweepCase{"no_length", {{}, {}, {}}, 10},
    InvalidSweepCase{"one_length", {{8}, {{{10, 11}}}, {{{10, 11}}}}, 10},
    InvalidSweepCase{"one_pixel_count_twice", {{8, 8}, {{{10}}, {{11}}}, {{{10}}, {{11}}}}, 10},
    InvalidSweepCase{"an_infinite_pixel_count", {{8, Infinity}, {{{10}}, {{11}}}, {{{10}}, {{11}}}}, 10},
    InvalidSweepCase{"fewer_lengths_in_the_other_build", {{8, 16}, {{{10}}, {{11}}}, {{{10}}}}, 10},
    InvalidSweepCase{"no_process", {{8, 16}, {{}, {}}, {{}, {}}}, 10},
    InvalidSweepCase{"a_process_without_rounds", {{8, 16}, {{{}}, {{}}}, {{{}}, {{}}}}, 10},
    InvalidSweepCase{"fewer_processes_at_a_length", {{8, 16}, {{{10}, {10}}, {{11}}}, {{{10}, {10}}, {{11}, {11}}}}, 10},
    InvalidSweepCase{"fewer_processes_in_the_other_build", {{8, 16}, {{{10}, {10}}, {{11}, {11}}}, {{{10}}, {{11}}}}, 10},
    InvalidSweepCase{"fewer_rounds_at_a_length", {{8, 16}, {{{10, 10}}, {{11}}}, {{{10, 10}}, {{11, 11}}}}, 10},
    InvalidSweepCase{"fewer_rounds_in_the_other_build", {{8, 16}, {{{10, 10}}, {{11, 11}}}, {{{10, 10}}, {{11}}}}, 10},
    InvalidSweepCase{"a_time_of_zero", {{8, 16}, {{{10}}, {{11}}}, {{{10}}, {{0}}}}, 10},
    InvalidSweepCase{"a_negative_time", {{8, 16}, {{{-10}}, {{11}}}, {{{10}}, {{11}}}}, 10},
    InvalidSweepCase{"not_a_number", {{8, 16}, {{{10}}, {{std::nan("")}}}, {{{10}}, {{11}}}}, 10},
    InvalidSweepCase{"no_resamples", {{8, 16}, {{{10}}, {{11}}}, {{{10}}, {{11}}}}, 0}));

// One round, or the rounds of one process, decide nothing about either cost.
TEST(PairedFitChange, OneRoundOrOneProcessIsUndecided)
{
    // t = 1 + n in this build, 1.5 + 1.5 n in the other.
    const TPairedSweep oneRound{{1, 2}, {{{2.0}}, {{3.0}}}, {{{3.0}}, {{4.5}}}};
    const TPairedSweep oneProcess{{1, 2}, {{{2.0, 2.0}}, {{3.0, 3.0}}}, {{{3.0, 3.0}}, {{4.5, 4.5}}}};
    for (const auto& [sweep, why] : {std::pair(oneRound, TUndecided::OneRound), std::pair(oneProcess, TUndecided::OneProcess)}) {
        const TPairedFitChange change = PairedFitChange(sweep);
        for (const TChange& figure : {change.NsPerCall, change.NsPerPixel}) {
            EXPECT_NEAR(figure.Percent, 50.0, 1e-9);
            EXPECT_EQ(figure.Verdict, TVerdict::Undecided);
            EXPECT_EQ(figure.Why, why);
            EXPECT_TRUE(std::isnan(figure.Low95));
        }
    }
}

// The line without its bootstrap is the one FitCallAndPixelCost reports.
TEST(FitLineThroughMedians, IsTheFitOfTheSweep)
{
    // By hand, with weights 1, 1/4 and 1/16 (as in the tests of the fit): t = -10/33 + 14/11 n.
    const TFittedLine line = FitLineThroughMedians({1, 2, 3}, {1, 2, 4});
    EXPECT_NEAR(line.Intercept, -10.0 / 33, 1e-12);
    EXPECT_NEAR(line.Slope, 14.0 / 11, 1e-12);
    EXPECT_NEAR(line.R2, 21.0 / 22, 1e-12);

    const TPairedSweep sweep = Sweep({56.0, 1.9, 56.0, 1.9, 3, 5, 0.03, 0.0, 0.0, 14});
    const TLinearFit fit = FitCallAndPixelCost(Unpaired(sweep.Pixels, sweep.ThisNsPerLine), 1);
    const TFittedLine same = FitLineThroughMedians(sweep.Pixels, fit.MedianNsPerLine);
    EXPECT_EQ(same.Intercept, fit.NsPerCall);
    EXPECT_EQ(same.Slope, fit.NsPerPixel);
    EXPECT_EQ(same.R2, fit.R2);

    EXPECT_THROW(FitLineThroughMedians({1, 2}, {1}), std::invalid_argument);
    EXPECT_THROW(FitLineThroughMedians({1, 1}, {1, 2}), std::invalid_argument);
    EXPECT_THROW(FitLineThroughMedians({1, 2}, {1, 0}), std::invalid_argument);
    EXPECT_THROW(FitLineThroughMedians({1, Infinity}, {1, 2}), std::invalid_argument);
}

} // namespace
} // namespace varnel

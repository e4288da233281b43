// The change between two builds timed in the same rounds by pairs of worker processes, on
// scripted pairs: a build slower in every pair, an unchanged one, processes that run apart
// from one another (now and then one far off), repeated looks at a run that goes on, and sweeps
// whose rounds drift.

#include "stats/Fit.h"
#include "stats/Paired.h"
#include "stats/Sequential.h"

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
constexpr double None = std::numeric_limits<double>::quiet_NaN();
constexpr double Margin = DefaultMarginPercent;
// The boundary of a single look at 95 %.
const double Single = NormalQuantile(0.975);

// A uniform draw in [-1, 1) that is the same on every standard library, unlike the
// distributions of <random>.
double Draw(std::mt19937_64& generator)
{
    return static_cast<double>(generator() >> 11) * 0x1.0p-52 - 1.0;
}

// `processes` processes of `pairs` log ratios around log(ratio), each pair off by up to `noise`
// (a log ratio), each process by up to `spread`.
TPairedLogs Around(std::mt19937_64& generator, double ratio, double noise, int processes, int pairs,
                   double spread = 0.0)
{
    TPairedLogs logs(static_cast<std::size_t>(processes));
    for (std::vector<double>& process : logs) {
        const double centre = std::log(ratio) + spread * Draw(generator);
        for (int k = 0; k < pairs; ++k)
            process.push_back(centre + noise * Draw(generator));
    }
    return logs;
}

// Every pair as a process of its own: the pairs as an interval that knows nothing of processes
// sees them.
TPairedLogs Pooled(const TPairedLogs& logs)
{
    TPairedLogs pooled;
    for (const std::vector<double>& process : logs)
        for (double log : process)
            pooled.push_back({log});
    return pooled;
}

bool Different(const TChange& change)
{
    return change.Verdict == TVerdict::Faster || change.Verdict == TVerdict::Slower;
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
    double Ratio; // this over the other, in every pair
    std::uint64_t Seed;
    TVerdict Verdict;
};

void PrintTo(const DrawnCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DrawnPairs : public ::testing::TestWithParam<DrawnCase> {};

// Twelve processes of ten pairs, each pair within 1 % of the ratio: the change is pinned down
// well within a per cent, and read against the margin of ±0.5 %.
TEST_P(DrawnPairs, IntervalAroundTheChange)
{
    const DrawnCase& c = GetParam();
    std::mt19937_64 generator(c.Seed);
    const TPairedLogs logs = Around(generator, c.Ratio, 0.01, 12, 10);
    const TChange change = PairedChange(logs, Single, Margin);
    const double truth = 100.0 * (c.Ratio - 1.0);
    EXPECT_EQ(change.Verdict, c.Verdict);
    EXPECT_LT(change.Low95, truth);
    EXPECT_GT(change.High95, truth);
    EXPECT_GT(change.Low95, truth - 0.5);
    EXPECT_LT(change.High95, truth + 0.5);
    EXPECT_EQ(change.MarginPercent, Margin);
    ExpectSameChange(PairedChange(logs, Single, Margin), change);
}

INSTANTIATE_TEST_SUITE_P(Builds, DrawnPairs, ::testing::Values(
    DrawnCase{"one_per_cent_slower", 1.01, 1, TVerdict::Slower},
    DrawnCase{"one_per_cent_faster", 0.99, 6, TVerdict::Faster},
    DrawnCase{"unchanged", 1.00, 3, TVerdict::Same}));

// Now and then a process runs 9 % apart, every pair of it, as a worker whose memory landed badly
// does: the trimmed mean leaves it out, and the change and its interval stay about the truth.
TEST(PairedChange, AProcessFarOffWeighsNoMore)
{
    std::mt19937_64 generator(4);
    TPairedLogs logs = Around(generator, 1.01, 0.01, 15, 6);
    const TChange clean = PairedChange(logs, Single, Margin);
    for (double& log : logs[3])
        log += std::log(1.09);
    for (double& log : logs[9])
        log -= std::log(1.09);
    const TChange far = PairedChange(logs, Single, Margin);
    EXPECT_EQ(clean.Verdict, TVerdict::Slower);
    EXPECT_EQ(far.Verdict, TVerdict::Slower);
    EXPECT_NEAR(far.Percent, 1.0, 0.3);
    EXPECT_LT(far.High95 - far.Low95, 2.0 * (clean.High95 - clean.Low95));
}

// Every pair of worker processes runs the two builds a few per cent apart, each pair its own
// way, and the builds are the same: the spread between processes is part of what a verdict
// must hold. Pairs taken as if each were a process of its own see only the small spread inside
// a process, and find a difference far more often.
TEST(PairedChange, HoldsTheSpreadBetweenProcesses)
{
    int differences = 0;
    int pooledDifferences = 0;
    for (std::uint64_t seed = 300; seed < 400; ++seed) {
        std::mt19937_64 generator(seed);
        const TPairedLogs logs = Around(generator, 1.0, 0.003, 8, 10, 0.03);
        const TChange change = PairedChange(logs, Single, Margin);
        const TChange pooled = PairedChange(Pooled(logs), Single, Margin);
        EXPECT_GT(change.High95 - change.Low95, pooled.High95 - pooled.Low95) << "seed " << seed;
        differences += Different(change) ? 1 : 0;
        pooledDifferences += Different(pooled) ? 1 : 0;
    }
    std::cout << "processes apart, found different: " << differences << " of 100 by processes, "
              << pooledDifferences << " of 100 by pairs alone\n";
    EXPECT_LE(differences, 10);
    EXPECT_GE(pooledDifferences, 30);
}

struct ExactCase {
    const char* Name;
    TProcessFigures Figures;
    std::size_t Pairs;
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

class ExactProcesses : public ::testing::TestWithParam<ExactCase> {};

// An end of the interval that is NaN stands for none: an undecided change has no interval.
void ExpectEnd(double end, double expected)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(end)) << end;
    else
        EXPECT_NEAR(end, expected, 1e-6);
}

TEST_P(ExactProcesses, ChangeIntervalAndVerdict)
{
    const ExactCase& c = GetParam();
    const TChange change = ChangeOverProcesses(c.Figures, c.Pairs, Single, Margin);
    EXPECT_NEAR(change.Percent, c.Percent, 1e-6);
    ExpectEnd(change.Low95, c.Low95);
    ExpectEnd(change.High95, c.High95);
    EXPECT_EQ(change.Verdict, c.Verdict);
    EXPECT_EQ(change.Why, c.Why);
}

INSTANTIATE_TEST_SUITE_P(Figures, ExactProcesses, ::testing::Values(
    ExactCase{"alike_slower", {std::log(1.1), std::log(1.1), std::log(1.1)}, 30, 10, 10, 10, TVerdict::Slower},
    ExactCase{"alike_the_same", {0.0, 0.0, 0.0}, 30, 0, 0, 0, TVerdict::Same},
    // Five figures: one trimmed at each end (-0.02 and 0.10); the mean of the rest 0.01; with the
    // trimmed ones moved to their neighbours the standard deviation is 0.01, the standard error
    // 0.01 / (0.6 sqrt 5), and t at 97.5 % with 0.7 (3 - 1) = 1.4 degrees of freedom 6.6570026
    // (worked apart).
    ExactCase{"one_trimmed_at_each_end", {-0.02, 0.0, 0.01, 0.02, 0.10}, 50, 1.0050167, -3.8843822, 6.1431393,
              TVerdict::Undecided, TUndecided::Wide},
    // Six figures: 1.2 trimmed at each end, so -0.03 and 0.12 wholly and a fifth of 0 and of 0.04:
    // the mean (0.8 * 0 + 0.01 + 0.02 + 0.8 * 0.04) / 3.6 = 0.0172222. Winsorized: 0 and 0.04 hold
    // 1.6 values each, 0.01 and 0.02 1.4 (the two moved to each edge and the edge give a fifth each
    // onwards); their standard deviation over 5, times sqrt 6 / 3.6, is the standard error
    // 0.0113339; t at 97.5 % with 0.7 (3.6 - 1) = 1.82 degrees of freedom 4.7373091 (worked apart).
    ExactCase{"a_fifth_trimmed_of_the_edges", {0.04, -0.03, 0.0, 0.12, 0.01, 0.02}, 60, 1.7371380, -3.5812847,
              7.3489230, TVerdict::Undecided, TUndecided::Wide},
    // A process that measured nothing of the figure adds nothing.
    ExactCase{"a_process_without_the_figure", {std::log(1.1), std::nullopt, std::log(1.1)}, 20, 10, 10, 10,
              TVerdict::Slower},
    // One pair, or one process, holds no spread to decide by.
    ExactCase{"one_pair", {std::log(1.05)}, 1, 5, None, None, TVerdict::Undecided, TUndecided::OneRound},
    ExactCase{"one_process", {std::log(1.05)}, 9, 5, None, None, TVerdict::Undecided, TUndecided::OneProcess}));

TEST(ChangeOverProcesses, ThrowsOnWhatHasNoChange)
{
    EXPECT_THROW(ChangeOverProcesses({}, 2, Single, Margin), std::invalid_argument);
    EXPECT_THROW(ChangeOverProcesses({std::nullopt}, 2, Single, Margin), std::invalid_argument);
    EXPECT_THROW(ChangeOverProcesses({0.1, Infinity}, 2, Single, Margin), std::invalid_argument);
    EXPECT_THROW(ChangeOverProcesses({0.1, 0.2}, 2, 0.0, Margin), std::invalid_argument);
    EXPECT_THROW(PairedChange({{0.1, None}}, Single, Margin), std::invalid_argument);
}

// Process by process, where both have a figure.
TEST(ProcessMedians, AndTheirDifference)
{
    const TProcessFigures medians = ProcessMedians({{1.0, 3.0, 2.0}, {}, {4.0, 6.0}});
    ASSERT_EQ(medians.size(), 3u);
    EXPECT_EQ(medians[0], 2.0);
    EXPECT_FALSE(medians[1].has_value());
    EXPECT_EQ(medians[2], 5.0);
    const TProcessFigures difference = Difference(medians, {1.0, 1.0, std::nullopt});
    ASSERT_EQ(difference.size(), 3u);
    EXPECT_EQ(difference[0], 1.0);
    EXPECT_FALSE(difference[1].has_value());
    EXPECT_FALSE(difference[2].has_value());
}

// A run of twenty planned processes, looked at after each from the fourth on, each look at its
// boundary, and stopped at the first look that decides: how often it decides what.
struct Decisions {
    int Slower = 0;
    int Faster = 0;
    int Same = 0;
    int Runs = 0;
};

// Pairs with heavy tails (a pair in ten off by up to 15 %), processes off by up to 0.8 % and now
// and then (one in eight) by 9 %: the noise of the real machine, as runs of the program showed.
Decisions Sequential(double ratio, std::uint64_t firstSeed, int runs)
{
    constexpr int Planned = 20;
    std::vector<double> fractions;
    for (int processes = 4; processes <= Planned; ++processes)
        fractions.push_back(static_cast<double>(processes) / Planned);
    const std::vector<double> boundaries = SpendingBoundaries(fractions, 0.05).Planned;
    Decisions decisions;
    for (int run = 0; run < runs; ++run) {
        std::mt19937_64 generator(firstSeed + static_cast<std::uint64_t>(run));
        TPairedLogs logs;
        for (int processes = 1; processes <= Planned; ++processes) {
            double centre = std::log(ratio) + 0.008 * Draw(generator);
            if (Draw(generator) > 0.75)
                centre += Draw(generator) > 0 ? std::log(1.09) : -std::log(1.09);
            std::vector<double> process;
            for (int pair = 0; pair < 6; ++pair) {
                const bool far = Draw(generator) > 0.8;
                process.push_back(centre + (far ? 0.15 : 0.015) * Draw(generator));
            }
            logs.push_back(process);
            if (processes < 4)
                continue;
            const TChange change = PairedChange(logs, boundaries[static_cast<std::size_t>(processes - 4)], Margin);
            if (change.Verdict == TVerdict::Slower || change.Verdict == TVerdict::Faster ||
                change.Verdict == TVerdict::Same) {
                decisions.Slower += change.Verdict == TVerdict::Slower ? 1 : 0;
                decisions.Faster += change.Verdict == TVerdict::Faster ? 1 : 0;
                decisions.Same += change.Verdict == TVerdict::Same ? 1 : 0;
                break;
            }
        }
        ++decisions.Runs;
    }
    return decisions;
}

// Looking after every process and stopping at the first look that decides calls an unchanged
// build faster or slower at most 5 % of the time; a build 1 % slower is called the same (within
// ±0.5 %) at most 5 % of the time, and slower mostly.
TEST(RepeatedLooks, DecideWronglyNoMoreOftenThanOneLook)
{
    const Decisions unchanged = Sequential(1.0, 1000, 400);
    const Decisions slower = Sequential(1.01, 5000, 400);
    std::cout << "unchanged: " << unchanged.Faster << " faster, " << unchanged.Slower << " slower, " << unchanged.Same
              << " the same of " << unchanged.Runs << "; 1 % slower: " << slower.Slower << " slower, " << slower.Same
              << " the same, " << slower.Faster << " faster\n";
    EXPECT_LE(unchanged.Faster + unchanged.Slower, unchanged.Runs * 5 / 100);
    EXPECT_LE(slower.Same + slower.Faster, slower.Runs * 5 / 100);
    EXPECT_GE(slower.Slower, slower.Runs * 80 / 100);
}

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
    double BaseCall;
    double BasePixel;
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
    sweep.BaseNsPerLine.assign(sweep.Pixels.size(), noProcesses);
    for (std::size_t process = 0; process < noProcesses.size(); ++process) {
        const double thisProcess = 1.0 + m.ProcessSpread * Draw(generator);
        const double otherProcess = 1.0 + m.ProcessSpread * Draw(generator);
        for (int round = 0; round < m.Rounds; ++round) {
            const double drift = 1.0 + m.Drift * Draw(generator);
            for (std::size_t length = 0; length < sweep.Pixels.size(); ++length) {
                const double n = sweep.Pixels[length];
                sweep.ThisNsPerLine[length][process].push_back((m.ThisCall + m.ThisPixel * n) * thisProcess * drift *
                                                               (1.0 + m.Noise * Draw(generator)));
                sweep.BaseNsPerLine[length][process].push_back((m.BaseCall + m.BasePixel * n) * otherProcess *
                                                                drift * (1.0 + m.Noise * Draw(generator)));
            }
        }
    }
    return sweep;
}

// This build's pixels 10 % dearer than the other's, its calls as dear: the change of each cost.
TEST(PairedFitChange, PixelsTenPerCentDearer)
{
    const TPairedSweep sweep = Sweep({6.0, 1.21, 6.0, 1.1, 8, 6, 0.01, 0.005, 0.0, 11});
    const TPairedFitChange change = PairedFitChange(sweep, Single, Margin);

    EXPECT_EQ(change.NsPerPixel.Verdict, TVerdict::Slower);
    EXPECT_LT(change.NsPerPixel.Low95, 10.0);
    EXPECT_GT(change.NsPerPixel.High95, 10.0);
    EXPECT_GT(change.NsPerPixel.Low95, 8.0);
    EXPECT_LT(change.NsPerPixel.High95, 12.0);

    EXPECT_NE(change.NsPerCall.Verdict, TVerdict::Slower);
    EXPECT_NE(change.NsPerCall.Verdict, TVerdict::Faster);
    EXPECT_LE(change.NsPerCall.Low95, change.NsPerCall.Percent);
    EXPECT_GE(change.NsPerCall.High95, change.NsPerCall.Percent);
    ExpectSameChange(PairedFitChange(sweep, Single, Margin).NsPerPixel, change.NsPerPixel);
}

// Rounds drift by up to 30 %, every batch of a round in both builds alike, far more than the
// 3 % by which this build's pixels are dearer: each process's fit is taken on its own rounds of
// both builds, and the drift leaves the change as it is.
TEST(PairedFitChange, ARoundsDriftLeavesTheChange)
{
    const TPairedSweep sweep = Sweep({6.0, 1.1 * 1.03, 6.0, 1.1, 8, 6, 0.001, 0.0, 0.3, 12});
    const TPairedFitChange change = PairedFitChange(sweep, Single, Margin);
    EXPECT_EQ(change.NsPerPixel.Verdict, TVerdict::Slower);
    EXPECT_GT(change.NsPerPixel.Low95, 1.5);
    EXPECT_LT(change.NsPerPixel.High95, 4.5);
}

// Exact lines through four lengths, two processes of three rounds alike, a build's cost per call
// below 0: no change in per cent of it exists, while the cost per pixel still has one.
TEST(PairedFitChange, ACallCostBelowZeroHasNoChange)
{
    const std::vector<double> pixels = {10, 20, 40, 80};
    TPairedSweep sweep{pixels, {}, {}};
    for (double n : pixels) {
        sweep.ThisNsPerLine.push_back({std::vector<double>(3, -4.0 + 2.2 * n), std::vector<double>(3, -4.0 + 2.2 * n)});
        sweep.BaseNsPerLine.push_back({std::vector<double>(3, -5.0 + 2.0 * n), std::vector<double>(3, -5.0 + 2.0 * n)});
    }
    const TPairedFitChange change = PairedFitChange(sweep, Single, Margin);
    EXPECT_TRUE(std::isnan(change.NsPerCall.Percent));
    EXPECT_EQ(change.NsPerCall.Low95, -Infinity);
    EXPECT_EQ(change.NsPerCall.High95, Infinity);
    EXPECT_EQ(change.NsPerCall.Verdict, TVerdict::Undecided);

    EXPECT_NEAR(change.NsPerPixel.Percent, 10.0, 1e-9);
    EXPECT_NEAR(change.NsPerPixel.Low95, 10.0, 1e-9);
    EXPECT_NEAR(change.NsPerPixel.High95, 10.0, 1e-9);
    EXPECT_EQ(change.NsPerPixel.Verdict, TVerdict::Slower);
}

// One round, or the rounds of one process, decide nothing about either cost.
TEST(PairedFitChange, OneRoundOrOneProcessIsUndecided)
{
    // t = 1.5 + 1.5 n in this build, 1 + n in the other.
    const TPairedSweep oneRound{{1, 2}, {{{3.0}}, {{4.5}}}, {{{2.0}}, {{3.0}}}};
    const TPairedSweep oneProcess{{1, 2}, {{{3.0, 3.0}}, {{4.5, 4.5}}}, {{{2.0, 2.0}}, {{3.0, 3.0}}}};
    for (const auto& [sweep, why] : {std::pair(oneRound, TUndecided::OneRound), std::pair(oneProcess, TUndecided::OneProcess)}) {
        const TPairedFitChange change = PairedFitChange(sweep, Single, Margin);
        for (const TChange& figure : {change.NsPerCall, change.NsPerPixel}) {
            EXPECT_NEAR(figure.Percent, 50.0, 1e-9);
            EXPECT_EQ(figure.Verdict, TVerdict::Undecided);
            EXPECT_EQ(figure.Why, why);
            EXPECT_TRUE(std::isnan(figure.Low95));
        }
    }
}

struct InvalidSweepCase {
    const char* Name;
    TPairedSweep Sweep;
};

void PrintTo(const InvalidSweepCase& c, std::ostream* os)
{
    *os << c.Name;
}

class InvalidPairedSweep : public ::testing::TestWithParam<InvalidSweepCase> {};

TEST_P(InvalidPairedSweep, Throws)
{
    EXPECT_THROW(PairedFitChange(GetParam().Sweep, Single, Margin), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, InvalidPairedSweep, ::testing::Values(
    InvalidSweepCase{"no_length", {{}, {}, {}}},
    InvalidSweepCase{"one_length", {{8}, {{{10, 11}}}, {{{10, 11}}}}},
    InvalidSweepCase{"one_pixel_count_twice", {{8, 8}, {{{10}}, {{11}}}, {{{10}}, {{11}}}}},
    InvalidSweepCase{"an_infinite_pixel_count", {{8, Infinity}, {{{10}}, {{11}}}, {{{10}}, {{11}}}}},
    InvalidSweepCase{"fewer_lengths_in_the_other_build", {{8, 16}, {{{10}}, {{11}}}, {{{10}}}}},
    InvalidSweepCase{"no_process", {{8, 16}, {{}, {}}, {{}, {}}}},
    InvalidSweepCase{"a_process_without_rounds", {{8, 16}, {{{}}, {{}}}, {{{}}, {{}}}}},
    InvalidSweepCase{"fewer_processes_at_a_length", {{8, 16}, {{{10}, {10}}, {{11}}}, {{{10}, {10}}, {{11}, {11}}}}},
    InvalidSweepCase{"fewer_processes_in_the_other_build", {{8, 16}, {{{10}, {10}}, {{11}, {11}}}, {{{10}}, {{11}}}}},
    InvalidSweepCase{"fewer_rounds_at_a_length", {{8, 16}, {{{10, 10}}, {{11}}}, {{{10, 10}}, {{11, 11}}}}},
    InvalidSweepCase{"fewer_rounds_in_the_other_build", {{8, 16}, {{{10, 10}}, {{11, 11}}}, {{{10, 10}}, {{11}}}}},
    InvalidSweepCase{"a_time_of_zero", {{8, 16}, {{{10}}, {{11}}}, {{{10}}, {{0}}}}},
    InvalidSweepCase{"a_negative_time", {{8, 16}, {{{-10}}, {{11}}}, {{{10}}, {{11}}}}},
    InvalidSweepCase{"not_a_number", {{8, 16}, {{{10}}, {{None}}}, {{{10}}, {{11}}}}}));

// The line without its bootstrap is the one FitCallAndPixelCost reports.
TEST(FitLineThroughMedians, IsTheFitOfTheSweep)
{
    // By hand, with weights 1, 1/4 and 1/16 (as in the tests of the fit): t = -10/33 + 14/11 n.
    const TFittedLine line = FitLineThroughMedians({1, 2, 3}, {1, 2, 4});
    EXPECT_NEAR(line.Intercept, -10.0 / 33, 1e-12);
    EXPECT_NEAR(line.Slope, 14.0 / 11, 1e-12);
    EXPECT_NEAR(line.R2, 21.0 / 22, 1e-12);

    const TPairedSweep sweep = Sweep({56.0, 1.9, 56.0, 1.9, 3, 5, 0.03, 0.0, 0.0, 14});
    TSweepSamples samples{sweep.Pixels, {}};
    for (const std::vector<std::vector<double>>& processes : sweep.ThisNsPerLine) {
        samples.NsPerLine.emplace_back();
        for (const std::vector<double>& rounds : processes)
            samples.NsPerLine.back().insert(samples.NsPerLine.back().end(), rounds.begin(), rounds.end());
    }
    const TLinearFit fit = FitCallAndPixelCost(samples, 1);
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

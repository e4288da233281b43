// What is read off two builds timed in the same rounds, on runs made up pair by pair: the
// looks that decide a way, a busy way read from its pairs' own spread, a machine that changed
// state during the run, and what an undecided way would still need.

#include "findings/PairedSummary.h"
#include "stats/Sequential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace varnel {
namespace {

// A run of `processes` processes of `pairs` pairs of both buttons, this build's time of a pair
// being `ratio(way, process, pair)` times the base's 1 ms (100 ms for Canvas.Lines).
TPairedRun RunOf(int processes, int pairs, const std::function<double(TMeasuredWay, int, int)>& ratio,
                 std::optional<double> budget = std::nullopt)
{
    TPairedRun run;
    run.Plan = TMeasurementPlan{"x", processes * pairs, 0, {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}};
    run.Schedule = TPairedSchedule{budget, processes, processes};
    run.Processes = processes;
    run.Seconds = 3.0 * processes;
    run.Pass = TPassSize{7320, 49212, 7320};
    for (TMeasuredWay way : run.Plan.Ways) {
        const double base = way == TMeasuredWay::CanvasLines ? 1e8 : 1e6;
        for (int process = 0; process < processes; ++process)
            for (int pair = 0; pair < pairs; ++pair) {
                const auto ns = static_cast<std::int64_t>(base * ratio(way, process, pair));
                run.Samples[IndexOf(way)].push_back(TPairedSample{process, pair, {ns, ns}, {static_cast<std::int64_t>(base),
                                                                                      static_cast<std::int64_t>(base)},
                                                                  pair % 2 == 0 ? TBuildSide::This : TBuildSide::Base});
            }
        run.SamePicture[IndexOf(way)] = true;
    }
    return run;
}

// A uniform draw in [-1, 1), the same on every standard library.
double Draw(std::mt19937_64& generator)
{
    return static_cast<double>(generator() >> 11) * 0x1.0p-52 - 1.0;
}

// Scan Lines 5 % slower and Canvas.Lines unchanged, each pair within 1 %: the look after four
// processes of twenty spends too little to decide anything, that after eight decides Scan Lines
// and leaves Canvas.Lines to the later looks, which call it the same once its interval lies
// within the margin.
TEST(PairedLooks, DecideAWayOnceItsIntervalAllows)
{
    std::mt19937_64 generator(3);
    const TPairedRun run = RunOf(20, 8, [&](TMeasuredWay way, int, int) {
        return (way == TMeasuredWay::ScanLines ? 1.05 : 1.0) * (1.0 + 0.01 * Draw(generator));
    }, 60.0);
    const TPairedLooks looks(run.Schedule);
    EXPECT_GT(looks.Boundary(4), looks.Boundary(20));
    EXPECT_GT(looks.Boundary(20), NormalQuantile(0.975));
    EXPECT_EQ(UndecidedWays(run, looks, FirstLook - 1, run.Plan.Ways), run.Plan.Ways);
    EXPECT_EQ(UndecidedWays(run, looks, 4, run.Plan.Ways), run.Plan.Ways);
    EXPECT_EQ(UndecidedWays(run, looks, 8, run.Plan.Ways), (std::vector<TMeasuredWay>{TMeasuredWay::CanvasLines}));
    EXPECT_TRUE(UndecidedWays(run, looks, 20, {TMeasuredWay::CanvasLines}).empty());

    // A fixed run looks once, at 95 %.
    EXPECT_DOUBLE_EQ(TPairedLooks(TPairedSchedule{std::nullopt, 6, 6}).Boundary(6), NormalQuantile(0.975));
}

// Each way is read at the look that decided it: its interval is that look's, wider than the last
// look's would be.
TEST(PairedSummary, ReadsAWayAtTheLookThatDecidedIt)
{
    std::mt19937_64 generator(5);
    TPairedRun run = RunOf(20, 8, [&](TMeasuredWay way, int, int) {
        return (way == TMeasuredWay::ScanLines ? 1.05 : 1.0) * (1.0 + 0.01 * Draw(generator));
    }, 60.0);
    const TPairedSummary atTheEnd = Summarize(run);
    run.DecidedAfterProcesses[IndexOf(TMeasuredWay::ScanLines)] = 8;
    run.DecidedAfterSeconds[IndexOf(TMeasuredWay::ScanLines)] = 12.0;
    const TPairedSummary decided = Summarize(run);
    const TPairedWaySummary& scan = decided.Of(TMeasuredWay::ScanLines);
    EXPECT_EQ(scan.Processes, 8);
    EXPECT_EQ(scan.Pairs, 64);
    EXPECT_EQ(scan.DecidedAfterSeconds, 12.0);
    EXPECT_EQ(scan.Change.Verdict, TVerdict::Slower);
    EXPECT_NEAR(scan.Change.Percent, 5.0, 0.3);
    const TChange& last = atTheEnd.Of(TMeasuredWay::ScanLines).Change;
    EXPECT_GT(scan.Change.High95 - scan.Change.Low95, last.High95 - last.Low95);
}

// A run planned for 40 processes whose budget ran out after 6 (--time 5 --processes 40) reads its
// ways at a last look that spends what the earlier looks left: an interval as narrow as that of a
// run planned for 6, not the far wider one of the 6th look of 40.
TEST(PairedSummary, TheLookThatEndsTheRunSpendsWhatIsLeft)
{
    std::mt19937_64 generator(13);
    TPairedRun run = RunOf(6, 8, [&](TMeasuredWay way, int, int) {
        return (way == TMeasuredWay::ScanLines ? 1.03 : 1.0) * (1.0 + 0.01 * Draw(generator));
    }, 5.0);
    const TChange planned = Summarize(run).Of(TMeasuredWay::ScanLines).Change;
    run.Schedule.PlannedProcesses = 40;
    const TChange early = Summarize(run).Of(TMeasuredWay::ScanLines).Change;
    run.BudgetSpent = true;
    const TChange spent = Summarize(run).Of(TMeasuredWay::ScanLines).Change;
    EXPECT_GT(early.High95 - early.Low95, 3.0 * (spent.High95 - spent.Low95));
    // The looks before it spent less than a plan of 6 processes spends at its 4th and 5th: the
    // last has more left, and its interval is no wider than that plan's.
    EXPECT_LE(spent.High95 - spent.Low95, planned.High95 - planned.Low95);
    EXPECT_EQ(spent.Verdict, TVerdict::Slower);
    EXPECT_TRUE(IsLastLook(run, 6));
    EXPECT_FALSE(IsLastLook(run, 5));
}

// A run that used this machine's calibration widens each calibrated way's interval by its run
// offset, in the looks that decide it and in its summary: Scan Lines 1 % slower in every pair,
// decided slower without it, is undecided with an offset of 2 %; Canvas.Lines, not calibrated,
// reads as before.
TEST(PairedSummary, ACalibratedWayIsWidenedByItsRunOffset)
{
    std::mt19937_64 generator(9);
    TPairedRun run = RunOf(12, 8, [&](TMeasuredWay way, int, int) {
        return (way == TMeasuredWay::ScanLines ? 1.01 : 1.0) * (1.0 + 0.002 * Draw(generator));
    }, 36.0);
    const TPairedSummary plain = Summarize(run);
    const TPairedLooks looks(run.Schedule);
    EXPECT_EQ(plain.Of(TMeasuredWay::ScanLines).Change.Verdict, TVerdict::Slower);
    EXPECT_EQ(UndecidedWays(run, looks, 12, {TMeasuredWay::ScanLines}), std::vector<TMeasuredWay>{});
    run.Calibration.Looked = true;
    run.Calibration.Used = TCalibration{"a machine", "2027-01-04", {{TMeasuredWay::ScanLines, 2.0, 3, 10}}};
    const TPairedSummary widened = Summarize(run);
    const TChange& scan = widened.Of(TMeasuredWay::ScanLines).Change;
    EXPECT_EQ(scan.Verdict, TVerdict::Undecided);
    EXPECT_EQ(scan.Percent, plain.Of(TMeasuredWay::ScanLines).Change.Percent);
    EXPECT_LT(scan.Low95, 0.0);
    EXPECT_EQ(UndecidedWays(run, looks, 12, {TMeasuredWay::ScanLines}), std::vector<TMeasuredWay>{TMeasuredWay::ScanLines});
    EXPECT_EQ(widened.Of(TMeasuredWay::CanvasLines).Change, plain.Of(TMeasuredWay::CanvasLines).Change);
}

// Pairs that spread by far more than 5 % about their process's median make a busy way: its
// slower reads inconclusive, the warning names it, and the advice follows.
TEST(PairedSummary, ABusyWayIsReadFromItsPairs)
{
    std::mt19937_64 generator(7);
    const TPairedRun run = RunOf(8, 8, [&](TMeasuredWay way, int, int) {
        return way == TMeasuredWay::ScanLines ? 1.3 * (1.0 + 0.2 * Draw(generator)) : 1.0 + 0.001 * Draw(generator);
    });
    const TPairedSummary summary = Summarize(run);
    const TPairedWaySummary& scan = summary.Of(TMeasuredWay::ScanLines);
    EXPECT_TRUE(scan.Busy);
    EXPECT_GT(scan.PairSpreadPercent, 5.0);
    EXPECT_EQ(scan.Change.Verdict, TVerdict::Inconclusive);
    EXPECT_FALSE(summary.Of(TMeasuredWay::CanvasLines).Busy);
    ASSERT_EQ(summary.Warnings.size(), 2u);
    const std::string first = WarningText(summary.Warnings[0]);
    EXPECT_TRUE(first.starts_with("the machine was busy: the pairs of Scan Lines spread by ")) << first;
    EXPECT_EQ(summary.Warnings[1], QuieterMachineAdvice(64));
}

// The machine moved to a slower state for Scan Lines half-way: the first and the last third of
// the processes read changes whose intervals do not meet, and the summary says so.
TEST(PairedSummary, AChangeOfTheMachinesStateIsNamed)
{
    std::mt19937_64 generator(9);
    const TPairedRun run = RunOf(12, 8, [&](TMeasuredWay way, int process, int) {
        const double state = way == TMeasuredWay::ScanLines && process >= 6 ? 1.08 : 1.0;
        return state * (1.0 + 0.005 * Draw(generator));
    });
    const TPairedSummary summary = Summarize(run);
    const std::optional<TStateChange>& state = summary.Of(TMeasuredWay::ScanLines).StateChange;
    ASSERT_TRUE(state.has_value());
    EXPECT_NEAR(state->First.Percent, 0.0, 0.5);
    EXPECT_NEAR(state->Last.Percent, 8.0, 0.5);
    EXPECT_FALSE(summary.Of(TMeasuredWay::CanvasLines).StateChange.has_value());
    ASSERT_FALSE(summary.Warnings.empty());
    const std::string first = WarningText(summary.Warnings[0]);
    EXPECT_TRUE(first.starts_with("the machine changed state during the run: Scan Lines read ")) << first;
}

// An undecided way says about how much longer would decide it: a way near its margin needs more
// than one far from both 0 and the margin.
TEST(PairedSummary, AnUndecidedWayNeedsAboutSoMuchLonger)
{
    std::mt19937_64 generator(11);
    const TPairedRun run = RunOf(6, 2, [&](TMeasuredWay way, int, int) {
        return (way == TMeasuredWay::ScanLines ? 1.02 : 1.004) * (1.0 + 0.06 * Draw(generator));
    }, 18.0);
    const TPairedSummary summary = Summarize(run);
    const TPairedWaySummary& scan = summary.Of(TMeasuredWay::ScanLines);
    const TPairedWaySummary& canvas = summary.Of(TMeasuredWay::CanvasLines);
    ASSERT_EQ(scan.Change.Verdict, TVerdict::Undecided);
    ASSERT_EQ(canvas.Change.Verdict, TVerdict::Undecided);
    ASSERT_TRUE(scan.MoreSeconds.has_value());
    ASSERT_TRUE(canvas.MoreSeconds.has_value());
    EXPECT_GT(*scan.MoreSeconds, 0.0);
    EXPECT_GT(*canvas.MoreSeconds, *scan.MoreSeconds);
}

} // namespace
} // namespace varnel

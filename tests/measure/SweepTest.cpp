// The rounds of a sweep, driven with ways that only note what they were given: every way
// draws the same lines of a length, the order of the ways turns one further each round, and
// the warm-up rounds leave no batch behind.

#include "findings/SweepSummary.h"
#include "measure/Sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnel {
namespace {

struct TCall {
    TMeasuredWay Way;
    int Pixels; // of the line drawn
    const TPixelLine* Lines;
    std::size_t Count;
};

int PixelsOf(const TPixelLine& line)
{
    return std::max(std::abs(line.To.X - line.From.X), std::abs(line.To.Y - line.From.Y)) + 1;
}

TEST(RunSweep, SameLinesForEveryWayInRotatingRounds)
{
    const std::vector<TMeasuredWay> order = {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines,
                                             TMeasuredWay::Agg};
    const TMeasurementPlan plan{"x", 3, 2, order};
    std::vector<TCall> calls;
    std::vector<int> rounds;
    TLineWays ways;
    for (TMeasuredWay way : order)
        ways[IndexOf(way)].Draw = [&calls, way](std::span<const TPixelLine> lines) {
            calls.push_back({way, PixelsOf(lines.front()), lines.data(), lines.size()});
        };
    TSweepOptions options;
    options.Lengths = {1, 8, 64};
    options.LinesPerLength = 16;
    // Any time is long enough: each batch is one line drawn once.
    options.ShortestBatchNs = 0;
    options.Progress = [&](int round, int all) {
        EXPECT_EQ(all, 5);
        rounds.push_back(round);
        if (round == 1)
            calls.clear(); // what sizing the batches drew
    };
    const TSweep sweep = RunSweep(plan, TOrigin{}, ways, options);
    EXPECT_EQ(rounds, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sweep.Lengths, options.Lengths);

    // Each length's batches: every way draws from the one list of lines of that length, lines
    // of that length, and as many as its batch says each round.
    std::map<int, const TPixelLine*> linesOfLength;
    std::map<std::pair<TMeasuredWay, int>, std::int64_t> drawn;
    for (const TCall& call : calls) {
        const auto [at, fresh] = linesOfLength.emplace(call.Pixels, call.Lines);
        EXPECT_EQ(at->second, call.Lines) << call.Pixels;
        EXPECT_EQ(call.Count, 1u);
        drawn[{call.Way, call.Pixels}] += static_cast<std::int64_t>(call.Count);
    }
    EXPECT_EQ(linesOfLength.size(), 3u);
    for (TMeasuredWay way : order)
        for (std::size_t length = 0; length < 3; ++length) {
            const TSweepWay& timed = sweep.Ways[IndexOf(way)];
            EXPECT_EQ(timed.BatchNs[length].size(), 3u); // the measured rounds alone
            EXPECT_EQ(timed.LinesPerBatch[length], 1);
            EXPECT_EQ((drawn[{way, options.Lengths[length]}]), 5 * timed.LinesPerBatch[length]);
        }

    // Within a round each length is drawn by every way in turn, starting one way further on
    // each round: the first batch of round r is of the way at r - 1.
    const std::size_t callsPerRound = 3 * 3;
    ASSERT_EQ(calls.size(), callsPerRound * 5);
    for (std::size_t round = 0; round < 5; ++round)
        for (std::size_t length = 0; length < 3; ++length)
            for (std::size_t position = 0; position < 3; ++position) {
                const TCall& first = calls[round * callsPerRound + length * 3 + position];
                EXPECT_EQ(first.Way, order[(round + position) % 3]) << round << " " << length << " " << position;
                EXPECT_EQ(first.Pixels, options.Lengths[length]);
            }
}

struct SizingCase {
    const char* Name;
    std::int64_t NsPerLine;
    // Added to the first of each two timings: a cold cache, or a moment off the processor.
    std::int64_t ColdNs;
    double ShortestBatchNs;
    int LinesPerLength;
    std::int64_t LinesPerBatch;
};

void PrintTo(const SizingCase& c, std::ostream* os)
{
    *os << c.Name;
}

class BatchSizing : public ::testing::TestWithParam<SizingCase> {};

// A batch doubles, its lines first and then its repeats, until it takes the shortest batch's
// time; the measured rounds then time batches of that size. The clock is one that only the
// way moves: each line it draws takes NsPerLine.
TEST_P(BatchSizing, DoublesUntilLongEnough)
{
    const SizingCase& c = GetParam();
    std::int64_t now = 0;
    std::int64_t reads = 0;
    TSweepOptions options;
    options.Lengths = {4, 32};
    options.LinesPerLength = c.LinesPerLength;
    options.ShortestBatchNs = c.ShortestBatchNs;
    options.NowNs = [&]() {
        // Read before and after each timing; the first of every two timings ends late.
        const bool end = reads % 2 == 1;
        const bool firstOfTwo = reads / 2 % 2 == 0;
        ++reads;
        if (end && firstOfTwo)
            now += c.ColdNs;
        return now;
    };
    std::size_t lastDrawn = 0;
    TLineWays ways;
    ways[IndexOf(TMeasuredWay::ScanLines)].Draw = [&](std::span<const TPixelLine> lines) {
        now += c.NsPerLine * static_cast<std::int64_t>(lines.size());
        lastDrawn = lines.size();
    };
    const TMeasurementPlan plan{"x", 2, 0, {TMeasuredWay::ScanLines}};
    const TSweep sweep = RunSweep(plan, TOrigin{}, ways, options);
    const TSweepWay& timed = sweep.Ways[IndexOf(TMeasuredWay::ScanLines)];
    EXPECT_EQ(timed.LinesPerBatch, (std::vector<std::int64_t>{c.LinesPerBatch, c.LinesPerBatch}));
    // A batch repeats its lines only once it draws every different line of its length.
    EXPECT_EQ(lastDrawn, static_cast<std::size_t>(std::min<std::int64_t>(c.LinesPerBatch, c.LinesPerLength)));
    if (c.ColdNs == 0) {
        for (const std::vector<std::int64_t>& batches : timed.BatchNs)
            EXPECT_EQ(batches, (std::vector<std::int64_t>(2, c.LinesPerBatch * c.NsPerLine)));
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, BatchSizing, ::testing::Values(
    // 16 lines take 16 µs: their repeats double to 8, 128 lines, 128 µs.
    SizingCase{"repeats after the lines", 1000, 0, 100'000, 16, 128},
    // 1024 of the 2048 lines take 1.024 ms.
    SizingCase{"lines alone", 1000, 0, 1e6, 2048, 1024},
    // A cold first timing of each size does not stop the doubling early: the shorter of two
    // timings is taken.
    SizingCase{"a cold first timing", 1000, 10'000'000, 100'000, 16, 128},
    // A way that takes no time at all stops at 2^24 lines.
    SizingCase{"no time at all", 0, 0, 1e6, 16, std::int64_t{1} << 24}));

// Three rounds of two ways at lengths 1 and 64, each batch of 100 lines: Scan Lines' times
// as given at 64 pixels, every other batch 1000 ns.
TSweep SpreadSweep(const std::vector<std::int64_t>& scanAt64)
{
    TSweep sweep;
    sweep.Plan = TMeasurementPlan{"x", 3, 0, {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}};
    sweep.Lengths = {1, 64};
    for (TMeasuredWay way : sweep.Plan.Ways) {
        sweep.Ways[IndexOf(way)].LinesPerBatch = {100, 100};
        sweep.Ways[IndexOf(way)].BatchNs = {{1000, 1000, 1000}, {1000, 1000, 1000}};
    }
    sweep.Ways[IndexOf(TMeasuredWay::ScanLines)].BatchNs[1] = scanAt64;
    return sweep;
}

// Three of nine batches at three times the median leave the median absolute deviation at 0.
TEST(SweepWarnings, NameASlowMinorityOfBatches)
{
    TSweep sweep = SpreadSweep({1000, 1000, 1000});
    for (TMeasuredWay way : sweep.Plan.Ways)
        for (std::vector<std::int64_t>& batches : sweep.Ways[IndexOf(way)].BatchNs)
            batches.assign(9, 1000);
    sweep.Plan.Runs = 9;
    sweep.Ways[IndexOf(TMeasuredWay::ScanLines)].BatchNs[1] = {3000, 1000, 1000, 3000, 1000, 1000, 3000, 1000, 1000};
    const TSweepSummary summary = Summarize(sweep);
    EXPECT_EQ(summary.Of(TMeasuredWay::ScanLines).MadPercent, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(summary.Of(TMeasuredWay::ScanLines).SlowBatches, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(summary.Of(TMeasuredWay::ScanLines).Noisy, (std::vector<bool>{false, true}));
    EXPECT_EQ(summary.Of(TMeasuredWay::CanvasLines).Noisy, (std::vector<bool>{false, false}));
    EXPECT_EQ(WarningTexts(summary.Warnings),
              (std::vector<std::string>{"the machine was busy: more than one batch in ten took over 1.25 times the "
                                        "median: Scan Lines 3 of 9 at 64 px",
                                        "run again on a quiet machine, with more runs (--runs 30)"}));
    EXPECT_EQ(summary.Busy[IndexOf(TMeasuredWay::ScanLines)], true);
    EXPECT_EQ(summary.Busy[IndexOf(TMeasuredWay::CanvasLines)], false);
}

TEST(SweepWarnings, NameTheWayAndLengthThatSpread)
{
    const TSweepSummary quiet = Summarize(SpreadSweep({1000, 1040, 960})); // 4 %
    EXPECT_TRUE(quiet.Warnings.empty());
    EXPECT_EQ(quiet.Of(TMeasuredWay::ScanLines).Noisy, (std::vector<bool>{false, false}));
    const TSweepSummary spread = Summarize(SpreadSweep({1000, 1100, 800}));
    EXPECT_EQ(spread.Of(TMeasuredWay::ScanLines).MadPercent, (std::vector<double>{0.0, 10.0}));
    EXPECT_EQ(spread.Of(TMeasuredWay::ScanLines).Noisy, (std::vector<bool>{false, true}));
    EXPECT_EQ(WarningTexts(spread.Warnings),
              (std::vector<std::string>{"the machine was busy: the batch times spread by more than 5 %: "
                                        "Scan Lines 10.0 % at 64 px",
                                        "run again on a quiet machine, with more runs (--runs 30)"}));
}

// Three equal rounds of each way at lengths 1 to 512, each batch of 100 lines taking what the
// way's time per line at that length says.
TSweep SweepOfTimes(const std::vector<std::pair<TMeasuredWay, std::function<double(int)>>>& ways)
{
    TSweep sweep;
    sweep.Plan = TMeasurementPlan{"x", 3, 0, {}};
    sweep.Lengths = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    for (const auto& [way, nsPerLine] : ways) {
        sweep.Plan.Ways.push_back(way);
        for (int length : sweep.Lengths) {
            sweep.Ways[IndexOf(way)].LinesPerBatch.push_back(100);
            const auto ns = static_cast<std::int64_t>(std::llround(100 * nsPerLine(length)));
            sweep.Ways[IndexOf(way)].BatchNs.push_back({ns, ns, ns});
        }
    }
    return sweep;
}

struct FitFiguresCase {
    const char* Name;
    std::function<double(int)> NsPerLine;
    // Where the pixels come to cost as much as the call; nothing where they never do.
    std::optional<double> CrossingPixels;
    bool Straight;
};

void PrintTo(const FitFiguresCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SweepFitFigures : public ::testing::TestWithParam<FitFiguresCase> {};

// What the reports and the chart say of a way's fit is read off the summary: the length at
// which its two costs meet, and whether a straight line describes it at all.
TEST_P(SweepFitFigures, AreReadOffOnce)
{
    const FitFiguresCase& c = GetParam();
    const TSweepSummary summary = Summarize(SweepOfTimes({{TMeasuredWay::ScanLines, c.NsPerLine}}));
    const TSweepWaySummary& of = summary.Of(TMeasuredWay::ScanLines);
    ASSERT_EQ(of.CrossingPixels.has_value(), c.CrossingPixels.has_value());
    if (c.CrossingPixels) {
        EXPECT_NEAR(*of.CrossingPixels, *c.CrossingPixels, 0.05);
    }
    EXPECT_EQ(of.Straight, c.Straight) << "R2 " << of.Fit.R2;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, SweepFitFigures, ::testing::Values(
    // 10 ns a call and 2 ns a pixel: a line of 5 pixels costs as much in each.
    FitFiguresCase{"a straight line", [](int n) { return 10.0 + 2.0 * n; }, 5.0, true},
    // A call of 50 ns that costs 0.25 ns a pixel: only 200 pixels cost as much.
    FitFiguresCase{"a dear call", [](int n) { return 50.0 + 0.25 * n; }, 200.0, true},
    // The pixels alone, a little less at every length: a cost per call below zero never meets.
    FitFiguresCase{"no cost per call", [](int n) { return 3.0 * n - 0.9; }, std::nullopt, true},
    // Less time for longer lines, as a cache warming along the batch might give: a cost per
    // pixel below zero never meets the call's either.
    FitFiguresCase{"no cost per pixel", [](int n) { return 600.0 - 0.1 * n; }, std::nullopt, true},
    // A curve that bends away from every straight line through it.
    FitFiguresCase{"a square root", [](int n) { return 30.0 * std::sqrt(n) + 5.0; }, 26.65, false}));

// The fastest way, which a chart of many panels draws faintly in every other, is the one whose
// medians have the least product over all lengths, whatever it is at one length; of equal
// ones the first in the plan.
TEST(SweepSummary, FastestIsLeastOverAllLengths)
{
    using W = TMeasuredWay;
    const auto flat = [](int) { return 100.0; };
    const auto line = [](int n) { return 10.0 + 2.0 * n; }; // above 100 ns from 46 pixels on
    const auto slower = [](int n) { return 20.0 + 4.0 * n; };
    struct Case {
        std::vector<std::pair<W, std::function<double(int)>>> Ways;
        W Fastest;
    };
    const Case cases[] = {
        {{{W::CanvasLines, flat}, {W::ScanLines, line}, {W::RawFloor, slower}}, W::ScanLines},
        {{{W::RawFloor, slower}, {W::Agg, flat}}, W::Agg},
        {{{W::Cairo, line}, {W::Gd, line}}, W::Cairo},
        {{{W::Gd, line}, {W::Cairo, line}}, W::Gd},
    };
    for (const Case& c : cases) {
        const TSweepSummary summary = Summarize(SweepOfTimes(c.Ways));
        EXPECT_EQ(summary.Fastest, c.Fastest) << WayName(c.Ways.front().first);
    }
}

} // namespace
} // namespace varnel

// What is read off a measurement once: each way's figures, its ratios to its floor and to Scan
// Lines, the speed ratio, and the warnings of a busy machine.

#include "findings/Measurement.h"

#include "MeasurementFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace varnel {
namespace {

using testing::MeasurementOf;

// Fifteen rounds of Scan Lines at 10 ms, the first `slow` of them at 21 ms.
std::vector<double> SlowMinority(int slow)
{
    std::vector<double> rounds(15, 10.0);
    std::fill(rounds.begin(), rounds.begin() + slow, 21.0);
    return rounds;
}

TEST(Summarize, RatesFloorsAndRatio)
{
    const TMeasurement measurement =
        MeasurementOf({{175, 171, 180}, {7.5, 7.4, 7.6}, {6.0, 5.9, 6.1}, {170, 169, 172}});
    const TMeasurementSummary summary = Summarize(measurement);
    const TWaySummary& scan = summary.Of(TMeasuredWay::ScanLines);
    EXPECT_DOUBLE_EQ(scan.MedianNs, 7.5e6);
    EXPECT_DOUBLE_EQ(scan.MinNs, 7.4e6);
    EXPECT_DOUBLE_EQ(scan.MaxNs, 7.6e6);
    EXPECT_EQ(measurement.LinesPerClick(), 739320);
    EXPECT_EQ(measurement.PixelsPerClick(), 49212 * 101);
    EXPECT_DOUBLE_EQ(scan.NsPerLine, 7.5e6 / 739320);
    EXPECT_DOUBLE_EQ(scan.NsPerPixel, 7.5e6 / (49212.0 * 101));
    EXPECT_DOUBLE_EQ(scan.MpixelPerS, 49212.0 * 101 / 7.5e-3 / 1e6);
    EXPECT_DOUBLE_EQ(*scan.VsFloor, 7.5 / 6.0);
    EXPECT_DOUBLE_EQ(*summary.Of(TMeasuredWay::CanvasLines).VsFloor, 175.0 / 170.0);
    EXPECT_FALSE(summary.Of(TMeasuredWay::RawFloor).VsFloor);
    EXPECT_FALSE(summary.Of(TMeasuredWay::PainterFloor).VsFloor);
    EXPECT_DOUBLE_EQ(summary.Ratio, 7.5 / 175.0);
    EXPECT_TRUE(summary.Warnings.empty());
}

struct WarningCase {
    const char* Name;
    std::vector<std::vector<double>> Milliseconds;
    std::vector<double> CpuShares;
    std::vector<std::string> Warnings;
};

void PrintTo(const WarningCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Warnings : public ::testing::TestWithParam<WarningCase> {};

// One line for each reason not to trust the figures, then the advice once.
TEST_P(Warnings, SayEachCauseOnceAndTheAdviceAtTheEnd)
{
    EXPECT_EQ(WarningTexts(Summarize(MeasurementOf(GetParam().Milliseconds, GetParam().CpuShares)).Warnings),
              GetParam().Warnings);
}

const std::vector<double> OnTheProcessor = {0.99, 0.98, 0.99, 0.97};
const std::string Advice = "run again on a quiet machine, with more runs (--runs 30)";

INSTANTIATE_TEST_SUITE_P(Causes, Warnings, ::testing::Values(
    // A spread of 4 % is within bounds, of 6 % not; the interval follows the ways' spreads.
    WarningCase{"quiet", {{100, 96, 104, 100, 100}, {10, 10, 10, 10, 10}, {5, 5, 5, 5, 5}, {90, 90, 90, 90, 90}},
                OnTheProcessor, {}},
    WarningCase{"scan lines spread",
                {{100, 100, 100, 100, 100}, {10, 9.4, 10.6, 9.4, 10.6}, {5, 5, 5, 5, 5}, {90, 90, 90, 90, 90}},
                OnTheProcessor,
                {"the machine was busy: the times spread by more than 5 %: Scan Lines 6.0 %",
                 "the machine was busy: the 95 % interval of the Speed Ratio reaches 6.0 % from it (more than 5 %)",
                 Advice}},
    WarningCase{"two ways spread",
                {{100, 100, 100, 100, 100}, {10, 10, 10, 10, 10}, {5, 4.5, 5.5, 4.5, 5.5}, {90, 84, 96, 84, 96}},
                OnTheProcessor,
                {"the machine was busy: the times spread by more than 5 %: raw floor 10.0 %, painter floor 6.7 %",
                 Advice}},
    // A steady load leaves the spreads small and takes the processor away from every way.
    WarningCase{"a steadily loaded machine",
                {{300, 300, 300, 300, 300}, {12, 12, 12, 12, 12}, {11, 11, 11, 11, 11}, {290, 290, 290, 290, 290}},
                {0.35, 0.34, 0.95, 0.33},
                {"the run was not on the processor all the time: Canvas.Lines 35 %, Scan Lines 34 %, painter floor "
                 "33 % of the time (less than 90 %); the absolute times and rates are inflated, the ratios, measured "
                 "in the same rounds, hold better",
                 Advice}},
    // Clicks of a few hundred nanoseconds spread by the clock's steps: that is said, and no
    // busy machine blamed.
    WarningCase{"too short to time",
                {{0.0004, 0.0003, 0.0005}, {0.0002, 0.0001, 0.0003}, {0.0001, 0.0001, 0.0002}, {0.0004, 0.0004, 0.0004}},
                OnTheProcessor,
                {"too short to time: Canvas.Lines 400 ns, Scan Lines 200 ns, raw floor 100 ns, painter floor 400 ns a "
                 "click, below the 1 µs that the clock resolves well; these figures mean little"}},
    // Without CPU times nothing is said of them.
    WarningCase{"no CPU times", {{100, 96, 104, 100, 100}, {10, 10, 10, 10, 10}, {5, 5, 5, 5, 5}, {90, 90, 90, 90, 90}},
                {}, {}},
    // Four of fifteen rounds at 2.1 times the median leave the median absolute deviation at 0;
    // they are named all the same. One slow round in fifteen is not.
    WarningCase{"a slow minority", {std::vector<double>(15, 100), SlowMinority(4), std::vector<double>(15, 5),
                                    std::vector<double>(15, 90)},
                {}, {"the machine was busy: more than one round in ten took over 1.25 times the median: Scan Lines 4 of 15",
                     "run again on a quiet machine, with more runs (--runs 45)"}},
    WarningCase{"one slow round", {std::vector<double>(15, 100), SlowMinority(1), std::vector<double>(15, 5),
                                   std::vector<double>(15, 90)},
                {}, {}}));

// A warning of a busy machine names the ways whose figures it touches, and the ratio where its
// interval is wide; other warnings name none.
TEST(Warnings, NameTheBusyWays)
{
    const TMeasurementSummary slow = Summarize(MeasurementOf(
        {std::vector<double>(15, 100), SlowMinority(4), std::vector<double>(15, 5), std::vector<double>(15, 90)}));
    EXPECT_EQ(slow.Busy, (std::array<bool, WayCount>{false, true, false, false}));
    EXPECT_FALSE(slow.RatioBusy);
    const TMeasurementSummary spread = Summarize(MeasurementOf(
        {{100, 100, 100, 100, 100}, {10, 9.4, 10.6, 9.4, 10.6}, {5, 4.5, 5.5, 4.5, 5.5}, {90, 90, 90, 90, 90}}));
    EXPECT_EQ(spread.Busy, (std::array<bool, WayCount>{false, true, true, false}));
    EXPECT_TRUE(spread.RatioBusy);
    const TMeasurementSummary waiting = Summarize(MeasurementOf(
        {{300, 300, 300, 300, 300}, {12, 12, 12, 12, 12}, {11, 11, 11, 11, 11}, {290, 290, 290, 290, 290}},
        {0.35, 0.34, 0.95, 0.33}));
    EXPECT_FALSE(waiting.Warnings.empty());
    EXPECT_EQ(waiting.Busy, (std::array<bool, WayCount>{}));
}

// The speed ratio's interval resamples rounds whole: rounds that slowed both buttons alike
// leave it as narrow as quiet ones, where resampling the buttons apart would widen it.
TEST(Summarize, TheRatiosIntervalKeepsEachRoundsTwoClicksTogether)
{
    std::vector<double> canvas;
    std::vector<double> scan;
    for (int round = 0; round < 15; ++round) {
        const double load = round % 3 == 0 ? 1.6 : 1.0;
        canvas.push_back(100 * load);
        scan.push_back(4 * load);
    }
    const TMeasurementSummary summary =
        Summarize(MeasurementOf({canvas, scan, std::vector<double>(15, 3.8), std::vector<double>(15, 95)}));
    EXPECT_DOUBLE_EQ(summary.Ratio, 0.04);
    EXPECT_DOUBLE_EQ(summary.RatioInterval.Low, 0.04);
    EXPECT_DOUBLE_EQ(summary.RatioInterval.High, 0.04);
}

} // namespace
} // namespace varnel

// What is read off a measurement once: each way's figures, its ratios to its floor and to Scan
// Lines, the speed ratio, and the warnings of a busy machine.

#include "measure/Measurement.h"

#include "MeasurementFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel {
namespace {

using testing::MeasurementOf;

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
    EXPECT_EQ(Summarize(MeasurementOf(GetParam().Milliseconds, GetParam().CpuShares)).Warnings, GetParam().Warnings);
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
                 "the machine was busy: the 95 % interval of the ratio reaches 6.0 % from it (more than 5 %)",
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
                {}, {}}));

} // namespace
} // namespace varnel

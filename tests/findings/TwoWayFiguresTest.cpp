// A figure of two ways (a way against its reference, the speed ratio of the buttons) is read
// process by process: what one process did to both ways cancels, and it is busy where either
// way's pairs are.

#include "MadeUpPairedRun.h"
#include "findings/PairedSummary.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace varnel {
namespace {

const std::vector<TMeasuredWay> Ways{TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, TMeasuredWay::RawFloor};

// Every process ran this build's ways alike but at a speed of its own: 0 %, 4 % or 9 % slower
// than the base, by turns. A way and its reference slowed by one process together read no
// change against each other, with an interval that holds only it.
TEST(TwoWayFigures, WhatAProcessDidToBothWaysCancels)
{
    const TPairedRun run = testing::MadeUpPairedRun(Ways, 12, 8, [](TMeasuredWay, int process, int) {
        return 1.0 + 0.04 * (process % 3) + 0.01 * (process % 3 == 2);
    });
    const TPairedSummary summary = Summarize(run);
    const TPairedWaySummary& scan = summary.Of(TMeasuredWay::ScanLines);
    // The way itself moved from process to process.
    EXPECT_GT(scan.Change.High95 - scan.Change.Low95, 1.0);
    ASSERT_TRUE(scan.VsReference.has_value());
    for (const TChange* figure : {&*scan.VsReference, &summary.Ratio}) {
        EXPECT_NEAR(figure->Percent, 0.0, 1e-4);
        EXPECT_NEAR(figure->Low95, 0.0, 1e-4);
        EXPECT_NEAR(figure->High95, 0.0, 1e-4);
        EXPECT_EQ(VerdictName(figure->Verdict), VerdictName(TVerdict::Same));
    }
}

struct TBusyCase {
    const char* Name;
    // The way whose pairs spread far more than a quiet machine's, if any.
    std::optional<TMeasuredWay> Busy;
    TVerdict VsReference;
    TVerdict Ratio;
};

void PrintTo(const TBusyCase& c, std::ostream* os)
{
    *os << c.Name;
}

class BusyTwoWayFigure : public ::testing::TestWithParam<TBusyCase> {};

// Scan Lines 30 % slower than the base and its floor and Canvas.Lines unchanged: Scan Lines
// against its floor and the speed ratio are slower, unless a way that they draw on is busy,
// either one of the two.
TEST_P(BusyTwoWayFigure, IsInconclusiveWhereEitherWayIsBusy)
{
    const TBusyCase& c = GetParam();
    std::mt19937_64 generator(7);
    const TPairedRun run = testing::MadeUpPairedRun(Ways, 8, 8, [&](TMeasuredWay way, int, int) {
        const double change = way == TMeasuredWay::ScanLines ? 1.3 : 1.0;
        const double spread = way == c.Busy ? 0.2 : 0.001;
        return change * (1.0 + spread * testing::UniformDraw(generator));
    });
    const TPairedSummary summary = Summarize(run);
    for (TMeasuredWay way : Ways)
        ASSERT_EQ(summary.Of(way).Busy, way == c.Busy) << WayKey(way);
    ASSERT_TRUE(summary.Of(TMeasuredWay::ScanLines).VsReference.has_value());
    EXPECT_EQ(VerdictName(summary.Of(TMeasuredWay::ScanLines).VsReference->Verdict), VerdictName(c.VsReference));
    EXPECT_EQ(VerdictName(summary.Ratio.Verdict), VerdictName(c.Ratio));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BusyTwoWayFigure,
    ::testing::Values(
        TBusyCase{"none_busy", std::nullopt, TVerdict::Slower, TVerdict::Slower},
        TBusyCase{"the_way_busy", TMeasuredWay::ScanLines, TVerdict::Inconclusive, TVerdict::Inconclusive},
        TBusyCase{"its_reference_busy", TMeasuredWay::RawFloor, TVerdict::Inconclusive, TVerdict::Slower},
        TBusyCase{"the_other_button_busy", TMeasuredWay::CanvasLines, TVerdict::Slower, TVerdict::Inconclusive}),
    [](const ::testing::TestParamInfo<TBusyCase>& tested) { return std::string(tested.param.Name); });

} // namespace
} // namespace varnel

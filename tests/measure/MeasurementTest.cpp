#include "measure/Measurement.h"
#include "measure/Report.h"
#include "measure/Statistics.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnel {
namespace {

struct MedianCase {
    std::vector<double> Values;
    double Median;
    double MadPercent;
};

class MedianAndSpread : public ::testing::TestWithParam<MedianCase> {};

TEST_P(MedianAndSpread, OfTheValues)
{
    EXPECT_DOUBLE_EQ(Median(GetParam().Values), GetParam().Median);
    EXPECT_DOUBLE_EQ(MadPercent(GetParam().Values), GetParam().MadPercent);
}

INSTANTIATE_TEST_SUITE_P(Values, MedianAndSpread, ::testing::Values(
    MedianCase{{7}, 7, 0},
    MedianCase{{3, 1, 2}, 2, 50},              // deviations 1, 1, 0
    MedianCase{{4, 1, 3, 2}, 2.5, 40},         // deviations 1.5, 0.5, 0.5, 1.5: their median 1
    MedianCase{{10, 10, 10, 10, 1000}, 10, 0}, // one slow run moves neither
    MedianCase{{100, 102, 98, 101, 99, 250}, 100.5, 1.4925373134328358},
    MedianCase{{0, 0, 0}, 0, 0}));

TEST(BootstrapRatioInterval, ReproducibleAndAroundTheRatio)
{
    const std::vector<double> scan = {7.46, 7.31, 7.90, 7.52, 7.40, 7.61, 7.38};
    const std::vector<double> canvas = {175.2, 171.0, 180.3, 176.1, 174.4, 173.9, 177.0};
    const TInterval interval = BootstrapRatioInterval(scan, canvas);
    const TInterval again = BootstrapRatioInterval(scan, canvas);
    EXPECT_EQ(interval.Low, again.Low);
    EXPECT_EQ(interval.High, again.High);
    const double ratio = Median(scan) / Median(canvas);
    EXPECT_LT(interval.Low, ratio);
    EXPECT_GT(interval.High, ratio);
    // No wider than the extremes of the two sets allow.
    EXPECT_GE(interval.Low, 7.31 / 180.3);
    EXPECT_LE(interval.High, 7.90 / 171.0);
    // More samples of the same spread narrow it.
    std::vector<double> moreScan;
    std::vector<double> moreCanvas;
    for (int k = 0; k < 10; ++k) {
        moreScan.insert(moreScan.end(), scan.begin(), scan.end());
        moreCanvas.insert(moreCanvas.end(), canvas.begin(), canvas.end());
    }
    const TInterval narrower = BootstrapRatioInterval(moreScan, moreCanvas);
    EXPECT_LT(narrower.High - narrower.Low, interval.High - interval.Low);
}

TEST(BootstrapRatioInterval, OneSampleEachIsTheRatioItself)
{
    const TInterval interval = BootstrapRatioInterval({3.0}, {12.0});
    EXPECT_EQ(interval.Low, 0.25);
    EXPECT_EQ(interval.High, 0.25);
}

// A measurement with given samples in milliseconds over the default grid's counts; each way's
// CPU time is the given share of its wall time (the fake clock of a machine that takes the
// processor away), or none.
TMeasurement MeasurementOf(const std::vector<std::vector<double>>& milliseconds,
                           const std::vector<double>& cpuShares = {})
{
    TMeasurement measurement;
    measurement.Plan = TMeasurementPlan{"x", static_cast<int>(milliseconds[0].size()), 1, DefaultWays};
    measurement.Pass = TPassSize{7320, 49212};
    for (std::size_t way = 0; way < DefaultWays.size(); ++way)
        for (double ms : milliseconds[way]) {
            measurement.SamplesNs[way].push_back(static_cast<std::int64_t>(ms * 1e6));
            if (!cpuShares.empty())
                measurement.CpuNs[way].push_back(static_cast<std::int64_t>(ms * 1e6 * cpuShares[way]));
        }
    return measurement;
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

TEST(FormatReport, TableAndRatio)
{
    TMeasurement measurement =
        MeasurementOf({{175.2, 171.0, 180.3}, {7.46, 7.31, 7.90}, {5.95, 5.90, 6.00}, {170.1, 169.0, 171.0}});
    measurement.Pixels[IndexOf(TMeasuredWay::ScanLines)] = TPixelAgreement{33095, 0, 0};
    measurement.Pixels[IndexOf(TMeasuredWay::CanvasLines)] = TPixelAgreement{31964, 1200, 1131};
    const std::string report = FormatReport(measurement, Summarize(measurement));
    // Spread: the median deviation over the median, 4.2 / 175.2 for Canvas.Lines. Pixels: the
    // share of Scan Lines' pixels covered, 31964 of 33095.
    const std::string expectedStart =
        "way               median       min       max  spread   ns/line  Mpixel/s  vs floor  vs Scan Lines    pixels\n"
        "Canvas.Lines    175.2 ms  171.0 ms  180.3 ms   2.4 %     237.0      28.4      1.03          23.49    96.6 %\n"
        "Scan Lines       7.46 ms   7.31 ms   7.90 ms   2.0 %      10.1     666.3      1.25           1.00   100.0 %\n"
        "raw floor        5.95 ms   5.90 ms   6.00 ms   0.8 %       8.0     835.4                     0.80\n"
        "painter floor   170.1 ms  169.0 ms  171.0 ms   0.5 %     230.1      29.2                    22.80\n"
        "Speed Ratio: 0.0426 (95 % interval ";
    EXPECT_EQ(report.substr(0, expectedStart.size()), expectedStart) << report;
    EXPECT_TRUE(report.ends_with("), 3 runs\n")) << report;
}

// A peer gets its row, its ratio to Scan Lines, and a line of how its pixels agree.
TEST(FormatReport, APeersRowAndPixels)
{
    TMeasurement measurement = MeasurementOf({{175.2}, {7.46}, {5.95}, {170.1}});
    measurement.Plan.Ways = {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, TMeasuredWay::Gd};
    measurement.SamplesNs[IndexOf(TMeasuredWay::RawFloor)].clear();
    measurement.SamplesNs[IndexOf(TMeasuredWay::PainterFloor)].clear();
    measurement.SamplesNs[IndexOf(TMeasuredWay::Gd)] = {46'400'000};
    measurement.Pixels[IndexOf(TMeasuredWay::Gd)] = TPixelAgreement{31357, 1777, 1738};
    const TMeasurementSummary summary = Summarize(measurement);
    EXPECT_FALSE(summary.Of(TMeasuredWay::CanvasLines).VsFloor); // its floor was not timed
    const std::string report = FormatReport(measurement, summary);
    const std::string expected =
        "way               median       min       max  spread   ns/line  Mpixel/s  vs floor  vs Scan Lines    pixels\n"
        "Canvas.Lines    175.2 ms  175.2 ms  175.2 ms   0.0 %     237.0      28.4                    23.49\n"
        "Scan Lines       7.46 ms   7.46 ms   7.46 ms   0.0 %      10.1     666.3                     1.00\n"
        "libgd            46.4 ms   46.4 ms   46.4 ms   0.0 %      62.8     107.1                     6.22    94.7 %\n"
        "libgd: 31357 of Scan Lines' 33095 pixels, 1777 extra, 1738 missing\n"
        "Speed Ratio: 0.0426 (95 % interval 0.0426 .. 0.0426), 1 run\n";
    EXPECT_EQ(report, expected);
}

struct WaysCase {
    const char* List;
    std::optional<std::vector<TMeasuredWay>> Ways;
};

class WaysList : public ::testing::TestWithParam<WaysCase> {};

// Both buttons are always among the ways, each way once, in the report's order.
TEST_P(WaysList, NamesTheWaysToTime)
{
    EXPECT_EQ(ParseWays(GetParam().List), GetParam().Ways) << GetParam().List;
}

using W = TMeasuredWay;
INSTANTIATE_TEST_SUITE_P(Lists, WaysList, ::testing::Values(
    WaysCase{"canvas,scan,raw-floor,painter-floor", DefaultWays},
    WaysCase{"libgd", std::vector{W::CanvasLines, W::ScanLines, W::Gd}},
    WaysCase{"agg,libgd,agg", std::vector{W::CanvasLines, W::ScanLines, W::Gd, W::Agg}},
    WaysCase{"scan", std::vector{W::CanvasLines, W::ScanLines}},
    WaysCase{"all", std::vector<W>(AllWays.begin(), AllWays.end())},
    WaysCase{"cairo,all", std::vector<W>(AllWays.begin(), AllWays.end())},
    WaysCase{"sdl2,painter-floor,cairo", std::vector{W::CanvasLines, W::ScanLines, W::PainterFloor, W::Cairo, W::Sdl}},
    WaysCase{"", std::nullopt},
    WaysCase{"libgd,", std::nullopt},
    WaysCase{"LibGD", std::nullopt},
    WaysCase{"raw floor", std::nullopt},
    WaysCase{"libgd,gd", std::nullopt}));

TEST(Agreement, CountsSameExtraAndMissingPixels)
{
    const TPixelMask scan = {1, 1, 0, 0, 1, 0};
    const TPixelMask way = {1, 0, 1, 0, 1, 1};
    EXPECT_EQ(Agreement(way, scan), (TPixelAgreement{2, 2, 1}));
    EXPECT_EQ(Agreement(scan, scan), (TPixelAgreement{3, 0, 0}));
    EXPECT_THROW(Agreement(TPixelMask(5), scan), std::invalid_argument);
}

TEST(FormatMilliseconds, DecimalsByMagnitude)
{
    EXPECT_EQ(FormatMilliseconds(52000), "0.052 ms");
    EXPECT_EQ(FormatMilliseconds(7460000), "7.46 ms");
    EXPECT_EQ(FormatMilliseconds(175240000), "175.2 ms");
    EXPECT_EQ(FormatMilliseconds(12345678901), "12345.7 ms");
    // Below a microsecond, where "0.001 ms" would hide the figure.
    EXPECT_EQ(FormatMilliseconds(1000), "0.001 ms");
    EXPECT_EQ(FormatMilliseconds(420), "420 ns");
    EXPECT_EQ(FormatMilliseconds(7), "7 ns");
}

// The progress goes over itself on a terminal: a line that says which rounds are thrown
// away, and a later line that covers it whole.
TEST(ProgressLine, NamesTheWarmUpRoundsAndKeepsItsLength)
{
    EXPECT_EQ(ProgressLine(1, 4, 1), "round 1 of 4 (warm-up)");
    EXPECT_EQ(ProgressLine(2, 4, 1), "round 2 of 4           ");
    EXPECT_EQ(ProgressLine(3, 5, 3), "round 3 of 5 (warm-up)");
    EXPECT_EQ(ProgressLine(4, 5, 3), "round 4 of 5           ");
    EXPECT_EQ(ProgressLine(1, 3, 0), "round 1 of 3           ");
    EXPECT_GE(ProgressLine(2, 4, 1).size(), ProgressLine(1, 4, 1).size());
}

} // namespace
} // namespace varnel

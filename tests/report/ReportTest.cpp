// The texts of a run as the headless run prints them: the table of a measurement, the numbers
// in it, the comparison and the progress line.

#include "report/Report.h"

#include "report/MarkdownReport.h"

#include "findings/PairedSummary.h"

#include "MeasurementFixture.h"
#include "PairedFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace varnel {
namespace {

using testing::MeasurementOf;

TMeasuredResult ResultOf(const TMeasurement& measurement)
{
    return TMeasuredResult{measurement, Summarize(measurement), std::nullopt};
}

TEST(FormatReport, TableAndRatio)
{
    TMeasurement measurement =
        MeasurementOf({{175.2, 171.0, 180.3}, {7.46, 7.31, 7.90}, {5.95, 5.90, 6.00}, {170.1, 169.0, 171.0}});
    measurement.Pixels[IndexOf(TMeasuredWay::ScanLines)] = TPixelAgreement{33095, 0, 0};
    measurement.Pixels[IndexOf(TMeasuredWay::CanvasLines)] = TPixelAgreement{31964, 1200, 1131};
    const std::string report = FormatReport(ResultOf(measurement));
    // Spread: the median deviation over the median, 4.2 / 175.2 for Canvas.Lines. Pixels: the
    // share of the pixels that either covers which both cover, 31964 of 31964 + 1200 + 1131.
    const std::string expectedStart =
        "way               median       min       max  spread   ns/line  Mpixel/s  vs floor  vs Scan Lines    pixels\n"
        "Canvas.Lines    175.2 ms  171.0 ms  180.3 ms   2.4 %     237.0      28.4      1.03          23.49    93.2 %\n"
        "Scan Lines       7.46 ms   7.31 ms   7.90 ms   2.0 %      10.1     666.3      1.25           1.00   100.0 %\n"
        "raw floor        5.95 ms   5.90 ms   6.00 ms   0.8 %       8.0     835.4                     0.80\n"
        "painter floor   170.1 ms  169.0 ms  171.0 ms   0.5 %     230.1      29.2                    22.80\n"
        "Speed Ratio: 0.0426 (95 % interval ";
    EXPECT_EQ(report.substr(0, expectedStart.size()), expectedStart) << report;
    EXPECT_TRUE(report.ends_with("), 3 runs\n")) << report;
}

// Read by thread CPU time, the table says so above it, and every figure is of the CPU times:
// half the wall times here.
TEST(FormatReport, ByCpuTime)
{
    TMeasurement measurement = MeasurementOf({{175.2}, {7.46}, {5.95}, {170.1}}, {0.5, 0.5, 0.5, 0.5});
    measurement.Plan.Metric = TMetric::Cpu;
    const std::string report = FormatReport(ResultOf(measurement));
    const std::string expectedStart =
        "times are thread CPU time (--metric cpu)\n"
        "way               median       min       max  spread   ns/line  Mpixel/s  vs floor  vs Scan Lines    pixels\n"
        "Canvas.Lines     87.6 ms   87.6 ms   87.6 ms   0.0 %     118.5      56.7      1.03          23.49\n";
    EXPECT_EQ(report.substr(0, expectedStart.size()), expectedStart) << report;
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
    const TMeasuredResult result = ResultOf(measurement);
    EXPECT_FALSE(result.Summary.Of(TMeasuredWay::CanvasLines).VsFloor); // its floor was not timed
    const std::string report = FormatReport(result);
    const std::string expected =
        "way               median       min       max  spread   ns/line  Mpixel/s  vs floor  vs Scan Lines    pixels\n"
        "Canvas.Lines    175.2 ms  175.2 ms  175.2 ms   0.0 %     237.0      28.4                    23.49\n"
        "Scan Lines       7.46 ms   7.46 ms   7.46 ms   0.0 %      10.1     666.3                     1.00\n"
        "libgd            46.4 ms   46.4 ms   46.4 ms   0.0 %      62.8     107.1                     6.22    89.9 %\n"
        "libgd: 31357 of Scan Lines' 33095 pixels, 1777 extra, 1738 missing\n"
        "Speed Ratio: 0.0426 (95 % interval 0.0426 .. 0.0426), 1 run\n";
    EXPECT_EQ(report, expected);
}

// A way whose library chose what to draw with says so under the table (the sweep's report does
// too, below), and a comparison with a base that drew with another says that too.
TEST(Reports, SayWhatFastLinesDrewWith)
{
    TMeasurement measurement = MeasurementOf({{175.2}, {7.46}, {5.95}, {170.1}});
    measurement.Libraries[IndexOf(TMeasuredWay::ScanLines)].Variant = "avx512";
    EXPECT_NE(FormatReport(ResultOf(measurement)).find("\nScan Lines drew with avx512\nSpeed Ratio: "), std::string::npos);
    TComparison comparison;
    comparison.BaseFile = "b.json";
    comparison.Ways = {{TMeasuredWay::FastLines,
                        {{TQuantity::Median, TAgainst::Nothing, TChange{-2.25, -3.0, -1.5, TVerdict::Faster}}},
                        std::pair(std::string("avx2"), std::string("avx512"))}};
    EXPECT_NE(FormatComparison(comparison)
                  .find("  Fast Lines: median -2.2 % (-3.0 .. -1.5) faster; the base drew with avx2, this run with avx512\n"),
              std::string::npos)
        << FormatComparison(comparison);
}

// The two buttons, the store floor at 3.2 ms and Fast Lines at 2.4 ms with Scan Lines' pixels,
// and the ways given beside them.
TMeasurement WithTheStoreFloor(std::vector<TMeasuredWay> more)
{
    TMeasurement measurement = MeasurementOf({{175.2}, {7.46}, {5.95}, {170.1}});
    measurement.Plan.Ways = {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, TMeasuredWay::StoreFloor};
    measurement.Plan.Ways.insert(measurement.Plan.Ways.end(), more.begin(), more.end());
    measurement.Plan.Ways.push_back(TMeasuredWay::FastLines);
    measurement.SamplesNs[IndexOf(TMeasuredWay::RawFloor)].clear();
    measurement.SamplesNs[IndexOf(TMeasuredWay::PainterFloor)].clear();
    measurement.SamplesNs[IndexOf(TMeasuredWay::StoreFloor)] = {3'200'000};
    measurement.SamplesNs[IndexOf(TMeasuredWay::FastLines)] = {2'400'000};
    measurement.Pixels[IndexOf(TMeasuredWay::FastLines)] = TPixelAgreement{33095, 0, 0};
    return measurement;
}

// Where the store floor was timed, every row gains its median over the store floor's; Fast
// Lines, held against Scan Lines as a peer is, gets its line of pixels.
TEST(FormatReport, EveryRowOverTheStoreFloor)
{
    const TMeasurement measurement = WithTheStoreFloor({});
    const std::string expected =
        "way               median       min       max  spread   ns/line  Mpixel/s  vs floor  vs Scan Lines  vs store floor    pixels\n"
        "Canvas.Lines    175.2 ms  175.2 ms  175.2 ms   0.0 %     237.0      28.4                    23.49           54.75\n"
        "Scan Lines       7.46 ms   7.46 ms   7.46 ms   0.0 %      10.1     666.3                     1.00            2.33\n"
        "store floor      3.20 ms   3.20 ms   3.20 ms   0.0 %       4.3    1553.3                     0.43            1.00\n"
        "Fast Lines       2.40 ms   2.40 ms   2.40 ms   0.0 %       3.2    2071.0                     0.32            0.75   100.0 %\n"
        "Fast Lines: 33095 of Scan Lines' 33095 pixels, 0 extra, 0 missing\n"
        "Speed Ratio: 0.0426 (95 % interval 0.0426 .. 0.0426), 1 run\n";
    EXPECT_EQ(FormatReport(ResultOf(measurement)), expected);
}

// Where the distinct floor was timed too, every row gains its median over the distinct floor's,
// after the store floor's column.
TEST(FormatReport, EveryRowOverTheDistinctFloor)
{
    TMeasurement measurement = WithTheStoreFloor({TMeasuredWay::DistinctFloor});
    measurement.SamplesNs[IndexOf(TMeasuredWay::DistinctFloor)] = {1'600'000};
    const std::string expected =
        "way                median       min       max  spread   ns/line  Mpixel/s  vs floor  vs Scan Lines  vs store floor"
        "  vs distinct floor    pixels\n"
        "Canvas.Lines     175.2 ms  175.2 ms  175.2 ms   0.0 %     237.0      28.4                    23.49           54.75"
        "             109.50\n"
        "Scan Lines        7.46 ms   7.46 ms   7.46 ms   0.0 %      10.1     666.3                     1.00            2.33"
        "               4.66\n"
        "store floor       3.20 ms   3.20 ms   3.20 ms   0.0 %       4.3    1553.3                     0.43            1.00"
        "               2.00\n"
        "distinct floor    1.60 ms   1.60 ms   1.60 ms   0.0 %       2.2    3106.5                     0.21            0.50"
        "               1.00\n"
        "Fast Lines        2.40 ms   2.40 ms   2.40 ms   0.0 %       3.2    2071.0                     0.32            0.75"
        "               1.50   100.0 %\n"
        "Fast Lines: 33095 of Scan Lines' 33095 pixels, 0 extra, 0 missing\n"
        "Speed Ratio: 0.0426 (95 % interval 0.0426 .. 0.0426), 1 run\n";
    EXPECT_EQ(FormatReport(ResultOf(measurement)), expected);
}

// The report of two builds opens with a line a user can act on, then says both builds, how long
// it ran, which way a change points and the margin of "the same"; then each way's base median,
// this build's median, the change with its interval and verdict, the same of its ratio
// to its reference, and the pixels; then the speed ratio. The other build's clicks of
// Canvas.Lines took 2 % longer: this build's are 1.96 % faster.
TEST(FormatPairedReport, BothBuildsAndTheirChanges)
{
    const TPairedRun run = testing::PairedRunOf();
    const std::string report = FormatPairedReport(TPairedResult{run, Summarize(run)});
    EXPECT_EQ(report,
              "this build is the same as ../old/varnel at Scan Lines (within ±0.5 %), and 2.0 % faster at "
              "Canvas.Lines (-2.0 .. -2.0 %); other pixels at Scan Lines\n"
              "this build: Varnel abc1234; the base: ../old/varnel (Varnel abc1234-dirty.5e5e5e5)\n"
              "4 rounds in 2 processes of each build, by wall time\n"
              "change: this build's time over the base's, less 1 (slower: this build takes longer); within ±0.5 % it "
              "reads the same\n"
              "pairs and procs: the pairs of the way and the processes that timed them; base: the base's median; this: "
              "this build's median (the change is read from the pairs, not from the two medians)\n"
              "way           pairs procs      base      this  change (95 %)\n"
              "Canvas.Lines      4     2  102.0 ms  100.0 ms  -2.0 % (-2.0 .. -2.0) faster; the same pixels\n"
              "Scan Lines        4     2   4.00 ms   4.00 ms  +0.0 % (+0.0 .. +0.0) the same (within ±0.5 %); vs floor "
              "+0.0 % (+0.0 .. +0.0) the same (within ±0.5 %); other pixels: 30000 the same, 12 extra, 10 missing\n"
              "raw floor         4     2   3.80 ms   3.80 ms  +0.0 % (+0.0 .. +0.0) the same (within ±0.5 %); the same "
              "pixels\n"
              "Speed Ratio: +2.0 % (+2.0 .. +2.0) slower\n");
}

// The column `this` is this build's own median, which the JSON writes as this_median_ns, and
// `base` the base's: where the pairs read another change than the two medians do (the machine
// drifted between the rounds), `this` still shows this build's median, in the text and in
// Markdown.
TEST(FormatPairedReport, ThisIsThisBuildsOwnMedian)
{
    const TPairedRun run = testing::PairedRunOf();
    TPairedSummary summary = Summarize(run);
    summary.Ways[IndexOf(TMeasuredWay::CanvasLines)].ThisMedianNs = 95.0e6;
    const TPairedResult result{run, summary};
    const std::pair<std::string, std::string> forms[] = {
        {FormatPairedReport(result),
         "\nCanvas.Lines      4     2  102.0 ms   95.0 ms  -2.0 % (-2.0 .. -2.0) faster; the same pixels\n"},
        {FormatPairedMarkdown(result),
         "\n| Canvas.Lines | 4 | 2 | 102.0 ms | 95.0 ms | -2.0 % (-2.0 .. -2.0) faster; the same pixels |\n"},
    };
    for (const auto& [report, row] : forms)
        EXPECT_NE(report.find(row), std::string::npos) << report;
}

// A run that looked for this machine's calibration says in one line, after the margin of the same,
// what the calibration said of each way and when it was made, or that there is none and how to
// make one; the widened interval of Canvas.Lines no longer excludes 0.
TEST(FormatPairedReport, TheCalibrationOfTheMachine)
{
    TPairedRun run = testing::PairedRunOf();
    run.Calibration.Looked = true;
    const std::string none = FormatPairedReport(TPairedResult{run, Summarize(run)});
    EXPECT_NE(none.find("reads the same\nnot calibrated on this machine: nothing widened; varnel --bench --calibrate "
                        "measures how far unchanged runs differ here\npairs and procs: "),
              std::string::npos)
        << none;
    run.Calibration.Used = TCalibration{"a machine",
                                        "2027-01-04",
                                        {{TMeasuredWay::CanvasLines, 3.0, 1, 10}, {TMeasuredWay::ScanLines, 0.25, 0, 10}}};
    const std::string used = FormatPairedReport(TPairedResult{run, Summarize(run)});
    EXPECT_NE(used.find("reads the same\ncalibrated on this machine on 2027-01-04: unchanged runs differ by ±3.0 % at "
                        "Canvas.Lines, ±0.2 % at Scan Lines\npairs and procs: "),
              std::string::npos)
        << used;
    EXPECT_NE(used.find("\nCanvas.Lines      4     2  102.0 ms  100.0 ms  -2.0 % (-"), std::string::npos) << used;
    EXPECT_EQ(used.find("-2.0 % (-2.0 .. -2.0) faster"), std::string::npos) << used;
    // A calibration of none of the run's ways widens nothing, and says so.
    run.Calibration.Used->Ways = {{TMeasuredWay::PainterFloor, 0.5, 0, 10}};
    const std::string other = FormatPairedReport(TPairedResult{run, Summarize(run)});
    EXPECT_NE(other.find("\ncalibrated on this machine on 2027-01-04, at none of this run's ways: nothing widened\n"),
              std::string::npos)
        << other;
    EXPECT_NE(other.find("-2.0 % (-2.0 .. -2.0) faster"), std::string::npos) << other;
}

// A run with a budget says how long it ran, when a look decided a figure, and about how much
// longer would decide one that it left undecided; a machine that changed state is named beside
// the figure.
TEST(FormatPairedReport, WhenDecidedAndHowMuchLonger)
{
    TPairedRun run = testing::PairedRunOf();
    run.Schedule.BudgetSeconds = 60.0;
    run.Seconds = 61.25;
    TPairedSummary summary = Summarize(run);
    TPairedWaySummary& canvas = summary.Ways[IndexOf(TMeasuredWay::CanvasLines)];
    canvas.DecidedAfterSeconds = 12.4;
    TPairedWaySummary& floor = summary.Ways[IndexOf(TMeasuredWay::RawFloor)];
    floor.Change = TChange{0.8, -0.1, 1.7, TVerdict::Undecided, TUndecided::Wide, 0.5};
    floor.MoreSeconds = 41.2;
    floor.StateChange = TStateChange{};
    const std::string report = FormatPairedReport(TPairedResult{run, summary});
    EXPECT_NE(report.find("\n61.2 s in 2 processes of each build, by wall time\n"), std::string::npos) << report;
    EXPECT_NE(report.find("-2.0 % (-2.0 .. -2.0) faster after 12 s; the same pixels\n"), std::string::npos) << report;
    EXPECT_NE(report.find("+0.8 % (-0.1 .. +1.7) undecided; about 42 s more would probably decide it; the machine "
                          "changed state during it; the same pixels\n"),
              std::string::npos)
        << report;
    floor.MoreSeconds = std::numeric_limits<double>::infinity();
    EXPECT_NE(FormatPairedReport(TPairedResult{run, summary}).find("undecided; no longer run would probably decide it"),
              std::string::npos);
}

// One round decides nothing, and pixels that turn out the same though the builds' checksums of
// them differed are said to be the same, with the checksums.
TEST(FormatPairedReport, OneRoundAndChecksumsThatDiffered)
{
    TPairedRun run = testing::PairedRunOf();
    run.Plan.Runs = 1;
    run.Processes = 1;
    for (std::vector<TPairedSample>& samples : run.Samples)
        if (!samples.empty())
            samples.resize(1);
    run.SamePicture[IndexOf(TMeasuredWay::RawFloor)] = false;
    run.Pixels[IndexOf(TMeasuredWay::RawFloor)] = TPixelAgreement{33095, 0, 0};
    const std::string report = FormatPairedReport(TPairedResult{run, Summarize(run)});
    EXPECT_NE(report.find("\nCanvas.Lines      1     1  102.0 ms  100.0 ms  -2.0 % undecided (one round); the same "
                          "pixels\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\nraw floor         1     1   3.80 ms   3.80 ms  +0.0 % undecided (one round); the same "
                          "pixels, though the two builds' checksums of them differed\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\nSpeed Ratio: +2.0 % undecided (one round)\n"), std::string::npos) << report;
    // The opening line reads the same pixels as the rows: the raw floor's are the same.
    EXPECT_TRUE(report.starts_with("this build is not yet told apart from ../old/varnel at Scan Lines (+0.0 % "
                                   "undecided (one round)), and not yet told apart at Canvas.Lines (-2.0 % undecided "
                                   "(one round)); other pixels at Scan Lines\n"))
        << report;
}

// 50 ns a call and 20 ns a pixel in this build, 10 % more of each in the other: per line 70,
// 210 and 1330 ns at 1, 8 and 64 pixels, 77, 231 and 1463 in the base; this build 9.1 % faster.
TEST(FormatPairedSweepReport, EachLengthsChangeAndTheFit)
{
    const TPairedSweepRun run = testing::PairedSweepOf();
    EXPECT_EQ(FormatPairedSweepReport(TPairedSweepResult{run, Summarize(run)}),
              "this build: Varnel abc1234; the base: ../old/varnel (Varnel abc1234-dirty.5e5e5e5)\n"
              "4 rounds in 2 processes of each build, by wall time\n"
              "change: this build's time over the base's, less 1 (slower: this build takes longer); within ±0.5 % it "
              "reads the same\n"
              "ns per line by length in pixels in the base and in this build, and the change in per cent (* where it "
              "is faster or slower, = where it is the same)\n"
              "way                        1        8       64\n"
              "Scan Lines   base       77.0      231     1463\n"
              "Scan Lines   this       70.0      210     1330\n"
              "Scan Lines   change    -9.1*    -9.1*    -9.1*\n"
              "\n"
              "fit: the change of ns per line = a + b * pixels\n"
              "  Scan Lines: ns/call -9.1 % (-9.1 .. -9.1) faster; ns/pixel -9.1 % (-9.1 .. -9.1) faster\n");
}

// Scan Lines at 10 ns a call and 2 ns a pixel, the raw floor at 3 ns a pixel less 0.9 ns a
// line, AGG on a curve (30 ns times the root of the pixels, and 5): the length at which a
// way's costs meet where they do, a dash where they never do, and a line for a crooked fit.
TEST(FormatSweepReport, MediansFitsAndCrookedWays)
{
    TSweepResult result;
    TSweep& sweep = result.Sweep;
    sweep.Plan = TMeasurementPlan{"x", 3, 0, {TMeasuredWay::ScanLines, TMeasuredWay::RawFloor, TMeasuredWay::Agg}};
    sweep.Lengths = {1, 2, 4, 8, 16, 32, 64};
    const std::vector<double (*)(int)> nsPerLine = {[](int n) { return 10.0 + 2.0 * n; },
                                                    [](int n) { return 3.0 * n - 0.9; },
                                                    [](int n) { return 30.0 * std::sqrt(n) + 5.0; }};
    for (std::size_t way = 0; way < nsPerLine.size(); ++way)
        for (int length : sweep.Lengths) {
            TSweepWay& batches = sweep.Ways[IndexOf(sweep.Plan.Ways[way])];
            batches.LinesPerBatch.push_back(100);
            const auto ns = static_cast<std::int64_t>(std::llround(100 * nsPerLine[way](length)));
            batches.BatchNs.push_back({ns, ns, ns});
        }
    result.Summary = Summarize(sweep);
    EXPECT_EQ(FormatSweepReport(result),
              "ns per line by length in pixels (median of 3 runs)\n"
              "way                  1        2        4        8       16       32       64\n"
              "Scan Lines        12.0     14.0     18.0     26.0     42.0     74.0      138\n"
              "raw floor         2.10     5.10     11.1     23.1     47.1     95.1      191\n"
              "AGG               35.0     47.4     65.0     89.8      125      175      245\n"
              "\n"
              "fit: ns per line = a + b * pixels, weighted by relative error\n"
              "way                     a: ns/call (95 %)          b: ns/pixel (95 %)      R2       a/b\n"
              "Scan Lines            10.0 (10.0 .. 10.0)         2.00 (2.00 .. 2.00)  1.0000   5.00 px\n"
              "raw floor       -0.900 (-0.900 .. -0.900)         3.00 (3.00 .. 3.00)  1.0000         -\n"
              "AGG                   38.4 (38.4 .. 38.4)         4.02 (4.02 .. 4.02)  0.8983   9.55 px\n"
              "AGG: not a straight line in the pixels (R2 0.8983, below 0.98); the chart shows where its curve "
              "leaves the fit\n");
    // A way whose library chose what it drew with says so last.
    sweep.Libraries[IndexOf(TMeasuredWay::RawFloor)].Variant = "avx2";
    EXPECT_TRUE(FormatSweepReport(result).ends_with("leaves the fit\nraw floor drew with avx2\n"));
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

// Each figure under its label, a peer's ratio as "vs Scan Lines", an interval that a figure near
// 0 leaves without ends as "unbounded", the margin of the same, and the speed ratio last.
TEST(FormatComparison, EachFigureWithItsLabel)
{
    TComparison comparison;
    comparison.BaseFile = "before.json";
    comparison.BaseVersion = "4d1cc24";
    comparison.BaseStartedAt = "2026-12-15T16:31:13Z";
    const TChange slower{7.7, 6.04, 8.8, TVerdict::Slower};
    const TChange faster{-2.25, -3.0, -1.5, TVerdict::Faster};
    const TChange unbounded{12.0, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                            TVerdict::Undecided};
    const TChange same{0.1, -0.3, 0.4, TVerdict::Same, TUndecided::No, 0.5};
    comparison.Ways = {
        {TMeasuredWay::ScanLines, {{TQuantity::Median, TAgainst::Nothing, slower}, {TQuantity::Median, TAgainst::Floor, faster}}},
        {TMeasuredWay::Agg, {{TQuantity::Median, TAgainst::Nothing, faster}, {TQuantity::Median, TAgainst::ScanLines, slower}}},
        {TMeasuredWay::Cairo, {{TQuantity::NsPerCall, TAgainst::Nothing, unbounded}, {TQuantity::NsPerPixel, TAgainst::ScanLines, same}}},
    };
    comparison.Ratio = slower;
    EXPECT_EQ(FormatComparison(comparison),
              "compared with before.json (Varnel 4d1cc24, 2026-12-15T16:31:13Z):\n"
              "  Scan Lines: median +7.7 % (+6.0 .. +8.8) slower; vs floor -2.2 % (-3.0 .. -1.5) faster\n"
              "  AGG: median -2.2 % (-3.0 .. -1.5) faster; vs Scan Lines +7.7 % (+6.0 .. +8.8) slower\n"
              "  Cairo: ns/call +12.0 % (unbounded) undecided; ns/pixel vs Scan Lines +0.1 % (-0.3 .. +0.4) the same "
              "(within ±0.5 %)\n"
              "  Speed Ratio: +7.7 % (+6.0 .. +8.8) slower\n"
              "A ratio measured in the same rounds holds across runs better than an absolute time, which the "
              "machine's drift between runs moves too.\n");
}

// What a base file or the other build says of itself comes from outside the program: a line
// break, a terminal's escape sequence or a NUL in it is shown as an escape, so that it can
// neither split the report nor reach the terminal.
TEST(Reports, EscapeTextFromOutside)
{
    const std::string hostile = std::string("v1\x1b]0;owned\x07\nerror: fake\r") + '\0';
    const std::string shown = "v1\\x1b]0;owned\\x07\\nerror: fake\\x0d\\0";
    TComparison comparison;
    comparison.BaseFile = "b\n.json";
    comparison.BaseVersion = hostile;
    comparison.BaseStartedAt = hostile;
    TPairedRun run = testing::PairedRunOf();
    run.BaseVersion = hostile;
    const std::pair<std::string, std::string> reports[] = {
        {FormatComparison(comparison), "compared with b\\n.json (Varnel " + shown + ", " + shown + "):\n"},
        {FormatPairedReport(TPairedResult{run, Summarize(run)}), "(Varnel " + shown + ")\n"},
    };
    for (const auto& [report, expected] : reports) {
        EXPECT_NE(report.find(expected), std::string::npos) << report;
        EXPECT_EQ(std::count_if(report.begin(), report.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; }),
                  0)
            << report;
    }
}

} // namespace
} // namespace varnel

#include "report/ChartKit.h"
#include "report/SweepChart.h"

#include "ChartParts.h"
#include "PairedFixture.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace varnel {
namespace {

// Three rounds of each way at lengths 1 to 512, each way's batches of 100 lines taking
// (10 + 2 * pixels) * its factor ns a line, the same in every round: no batch spreads. Where
// `curved`, every second way takes 30 * the root of the pixels + 5 ns instead, which no
// straight line describes.
TSweepResult QuietSweep(const std::vector<TMeasuredWay>& ways, bool curved = false)
{
    TSweepResult result;
    TSweep& sweep = result.Sweep;
    sweep.Plan = TMeasurementPlan{"x", 3, 0, ways};
    sweep.Lengths = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    double factor = 1.0;
    for (TMeasuredWay way : ways) {
        TSweepWay& batches = sweep.Ways[IndexOf(way)];
        const bool bent = curved && (&way - ways.data()) % 2 == 1;
        for (int length : sweep.Lengths) {
            batches.LinesPerBatch.push_back(100);
            const double nsPerLine = bent ? 30.0 * std::sqrt(length) + 5.0 : 10.0 + 2.0 * length;
            const auto ns = static_cast<std::int64_t>(std::llround(100 * nsPerLine * factor));
            batches.BatchNs.push_back({ns, ns, ns});
        }
        factor *= 2.0;
    }
    result.Summary = Summarize(sweep);
    return result;
}

// The smallest rectangle that holds every pixel of exactly `color`; empty where there is none.
QRect Extent(const QImage& chart, QColor color, const QRect& within)
{
    QRect extent;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (chart.pixel(x, y) == color.rgb())
                extent |= QRect(x, y, 1, 1);
    return extent;
}

// A length whose batches spread is drawn as a hollow point where a quiet one is filled, in
// the same place, and the foot says what hollow means.
TEST(SweepChart, ANoisyPointIsHollow)
{
    const std::vector<TMeasuredWay> ways = {TMeasuredWay::ScanLines, TMeasuredWay::RawFloor};
    const TSweepResult quiet = QuietSweep(ways);
    TSweepResult noisy = quiet;
    std::vector<bool>& flags = noisy.Summary.Ways[IndexOf(TMeasuredWay::ScanLines)]->Noisy;
    flags[4] = true;
    const QImage calm = DrawSweepChart(quiet).convertToFormat(QImage::Format_RGB32);
    const QImage marked = DrawSweepChart(noisy).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(calm.size(), QSize(SweepChartWidth, SweepChartHeight));
    // The foot's line about hollow points makes the chart taller, below the plot.
    ASSERT_GT(marked.height(), SweepChartHeight);

    QRect changed;
    for (int y = 0; y < SweepChartHeight; ++y)
        for (int x = 0; x < SweepChartWidth; ++x)
            if (calm.pixel(x, y) != marked.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // Only the point changed: a box about the size of a dot.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_LE(changed.width(), 10);
    EXPECT_LE(changed.height(), 10);
    const QPoint centre = changed.center();
    EXPECT_EQ(marked.pixel(centre), qRgb(255, 255, 255));
    EXPECT_EQ(calm.pixel(centre), WayColor(TMeasuredWay::ScanLines).rgb());
}

// Eight ways on one plot tangle: each gets a panel of its own, so that the pixels of one way's
// colour lie apart from every other way's.
TEST(SweepChart, ManyWaysGetAPanelEach)
{
    std::vector<TMeasuredWay> ways;
    for (const TWayFacts& way : AllWays())
        ways.push_back(way.Way);
    ASSERT_GT(ways.size(), MostWaysOnOnePlot);
    const QImage chart = DrawSweepChart(QuietSweep(ways)).convertToFormat(QImage::Format_RGB32);
    std::vector<QRect> extents;
    for (TMeasuredWay way : ways) {
        extents.push_back(Extent(chart, WayColor(way), chart.rect()));
        ASSERT_FALSE(extents.back().isEmpty()) << WayName(way);
    }
    for (std::size_t a = 0; a < extents.size(); ++a)
        for (std::size_t b = a + 1; b < extents.size(); ++b)
            EXPECT_FALSE(extents[a].intersects(extents[b])) << WayName(ways[a]) << " and " << WayName(ways[b]);

    // Four ways share one plot.
    const std::vector<TMeasuredWay> few(ways.begin(), ways.begin() + MostWaysOnOnePlot);
    const QImage one = DrawSweepChart(QuietSweep(few)).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(Extent(one, WayColor(few[0]), one.rect()).intersects(Extent(one, WayColor(few[1]), one.rect())));
}

// A warning longer than the chart is wide is drawn whole on further lines.
TEST(SweepChart, ALongWarningWrapsAndTheChartGrows)
{
    TSweepResult result = QuietSweep({TMeasuredWay::ScanLines});
    result.Summary.Warnings = {testing::LongWarning()};
    const QImage chart = DrawSweepChart(result).convertToFormat(QImage::Format_RGB32);
    const QString warning = QStringLiteral("Warning: ") + QString::fromStdString(WarningText(result.Summary.Warnings[0]));
    const int lines = static_cast<int>(WrappedLines(warning, ChartFont(12), SweepChartWidth - 40).size());
    ASSERT_GE(lines, 3);
    EXPECT_GE(chart.height(), SweepChartHeight + lines * 18);
    // Red text in the last line's band: the warning's end was drawn inside the chart.
    const QRect lastLine(0, chart.height() - 26, SweepChartWidth, 20);
    bool red = false;
    for (int y = lastLine.top(); y <= lastLine.bottom() && !red; ++y)
        for (int x = 0; x < 300 && !red; ++x)
            red = qRed(chart.pixel(x, y)) > qGreen(chart.pixel(x, y)) + 60;
    EXPECT_TRUE(red);
}

std::vector<TMeasuredWay> FirstWays(std::size_t count)
{
    std::vector<TMeasuredWay> ways;
    for (const TWayFacts& way : AllWays())
        if (ways.size() < count)
            ways.push_back(way.Way);
    return ways;
}

// The fixture's paired sweep with `count` ways at lengths 1 to 256, the later ways faster, the
// other build slower by a share that shrinks from way to way.
TPairedSweepResult PairedSweep(std::size_t count)
{
    TPairedSweepRun run = testing::PairedSweepOf();
    run.Plan.Ways = FirstWays(count);
    run.Lengths = {1, 4, 16, 64, 256};
    run.LinesPerBatch = {};
    run.Batches = {};
    for (std::size_t k = 0; k < count; ++k) {
        const TMeasuredWay way = run.Plan.Ways[k];
        for (int length : run.Lengths) {
            run.LinesPerBatch[IndexOf(way)].push_back(1000);
            run.Batches[IndexOf(way)].emplace_back();
            for (int round = 0; round < 4; ++round) {
                const auto ns = static_cast<std::int64_t>(1000 * (50 + 20 * length) * (count - k) + 10 * round);
                run.Batches[IndexOf(way)].back().push_back(TPairedBatch{round / 2, round, ns,
                                                                        ns + ns / static_cast<std::int64_t>(5 + k),
                                                                        round % 2 == 0 ? TBuildSide::This : TBuildSide::Base});
            }
        }
    }
    return TPairedSweepResult{run, Summarize(run)};
}

// Where a plot puts its points: for any two medians of any ways it shows, the longer line
// lies further right and the slower time higher, each point inside the frame.
void ExpectPointsInOrder(const TSweepPlotLayout& plot, const std::vector<int>& lengths,
                         const std::vector<const TSweepWaySummary*>& curves, const std::string& which)
{
    struct TPoint {
        int Length;
        double Ns;
        QPointF At;
    };
    std::vector<TPoint> points;
    for (const TSweepWaySummary* curve : curves)
        for (std::size_t k = 0; k < lengths.size(); ++k) {
            const double ns = curve->Fit.MedianNsPerLine[k];
            points.push_back({lengths[k], ns, plot.At(lengths[k], ns)});
            EXPECT_TRUE(plot.Frame.contains(points.back().At)) << which << ": " << ns << " ns at " << lengths[k] << " px";
        }
    for (const TPoint& a : points)
        for (const TPoint& b : points) {
            if (a.Length < b.Length) {
                EXPECT_LT(a.At.x(), b.At.x()) << which << ": " << a.Length << " px and " << b.Length << " px";
            }
            if (a.Ns < b.Ns) {
                EXPECT_GT(a.At.y(), b.At.y()) << which << ": " << a.Ns << " ns and " << b.Ns << " ns";
            }
        }
}

// The time per line runs up and the length right, on one plot and in panels alike; and the
// points are drawn where the layout says: each point of the way drawn last in a plot, which
// no other curve covers, is a dot of its colour.
TEST(SweepChart, ASlowerTimeLiesHigherAndALongerLineFurtherRight)
{
    for (std::size_t count : {1u, 3u, 4u, 5u}) {
        const TSweepResult result = QuietSweep(FirstWays(count));
        const TSweepChartLayout layout = SweepChartLayout(result);
        ASSERT_EQ(layout.Plots.size(), count > MostWaysOnOnePlot ? count : 1u) << count;
        const QImage chart = DrawSweepChart(result).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(chart.size(), layout.Size);
        for (const TSweepPlotLayout& plot : layout.Plots) {
            std::vector<const TSweepWaySummary*> curves;
            for (TMeasuredWay way : plot.Ways)
                curves.push_back(&result.Summary.Of(way));
            const std::string which = std::to_string(count) + " ways, " + std::string(WayName(plot.Ways.front()));
            ExpectPointsInOrder(plot, result.Sweep.Lengths, curves, which);
            const TMeasuredWay last = plot.Ways.back();
            for (std::size_t k = 0; k < result.Sweep.Lengths.size(); ++k) {
                const QPointF at = plot.At(result.Sweep.Lengths[k], result.Summary.Of(last).Fit.MedianNsPerLine[k]);
                EXPECT_EQ(chart.pixel(at.toPoint()), WayColor(last).rgb()) << which << " at " << result.Sweep.Lengths[k] << " px";
            }
        }
    }
    for (std::size_t count : {2u, 5u}) {
        const TPairedSweepResult result = PairedSweep(count);
        for (const TSweepPlotLayout& plot : PairedSweepChartLayout(result).Plots) {
            std::vector<const TSweepWaySummary*> curves;
            for (TMeasuredWay way : plot.Ways) {
                curves.push_back(&result.Summary.This.Of(way));
                curves.push_back(&result.Summary.Base.Of(way));
            }
            ExpectPointsInOrder(plot, result.Run.Lengths, curves, "two builds, " + std::to_string(count) + " ways");
        }
    }
}

// Every part of a sweep chart that holds text or curves, as its layout places it: the title,
// the axes' titles, each plot's frame with its labels and header, the legend's entries.
std::vector<testing::TChartPart> PartsOf(const TSweepChartLayout& layout)
{
    std::vector<testing::TChartPart> parts;
    for (const TChartText& line : layout.Title)
        testing::AddText(parts, "title", line);
    for (const TChartText& title : layout.AxisTitles)
        testing::AddText(parts, "axis title", title);
    for (const TSweepPlotLayout& plot : layout.Plots) {
        const std::string name(WayName(plot.Ways.front()));
        parts.push_back({"frame of " + name, plot.Frame});
        for (const TSweepGridLine& line : plot.LengthLines)
            testing::AddText(parts, name + "'s length", line.Label);
        for (const TSweepGridLine& line : plot.TimeLines)
            testing::AddText(parts, name + "'s time", line.Label);
        if (!plot.Header.empty()) {
            // The name and its figures are one line, the figures starting where the name ends.
            parts.push_back({"header of " + name, plot.Header[0].Box() | plot.Header[1].Box()});
            testing::AddText(parts, "note of " + name, plot.Header[2]);
        }
    }
    for (const TSweepLegendEntry& entry : layout.Legend)
        parts.push_back({"legend of " + std::string(WayName(entry.Way)), entry.Rect});
    return parts;
}

std::vector<testing::TChartPart> FootOf(const TSweepChartLayout& layout)
{
    std::vector<testing::TChartPart> foot;
    for (const TChartText& line : layout.Foot)
        testing::AddText(foot, "foot", line);
    return foot;
}

// No part of a chart covers another or reaches into the foot: for an odd and an even number of
// ways on one plot, and of panels (an odd number leaves a row half full), with curved ways
// whose legend entries and headers take a further line, a hollow point, and a long warning.
TEST(SweepChart, PartsLieClearOfEachOtherAndOfTheFoot)
{
    for (std::size_t count : {1u, 3u, 4u, 5u, 6u, 10u}) {
        TSweepResult result = QuietSweep(FirstWays(count), true);
        result.Summary.Ways[IndexOf(result.Sweep.Plan.Ways.front())]->Noisy[3] = true;
        result.Summary.Warnings = {testing::LongWarning(), QuieterMachineAdvice(result.Sweep.Plan.Runs)};
        const TSweepChartLayout layout = SweepChartLayout(result);
        SCOPED_TRACE(std::to_string(count) + " ways");
        ASSERT_GE(layout.Foot.size(), 3u);
        EXPECT_EQ(DrawSweepChart(result).size(), layout.Size);
        testing::ExpectApart(PartsOf(layout), FootOf(layout), layout.Size);
    }
    for (std::size_t count : {3u, 4u, 5u}) {
        TPairedSweepResult result = PairedSweep(count);
        result.Summary.Warnings = {
            TWarning{.Kind = TWarningKind::BatchPairsSpread, .Ways = {{.Way = TMeasuredWay::ScanLines}}}};
        const TSweepChartLayout layout = PairedSweepChartLayout(result);
        SCOPED_TRACE(std::to_string(count) + " ways of two builds");
        EXPECT_EQ(DrawPairedSweepChart(result).size(), layout.Size);
        testing::ExpectApart(PartsOf(layout), FootOf(layout), layout.Size);
    }
}

// The fastest way of a sweep, as its summary names it, is the one drawn faintly in every other
// panel, and not in its own.
TEST(SweepChart, PanelsShowTheSummarysFastestWay)
{
    TSweepResult result = QuietSweep(FirstWays(5));
    for (const TMeasuredWay fastest : {result.Sweep.Plan.Ways[0], result.Sweep.Plan.Ways[3]}) {
        result.Summary.Fastest = fastest;
        for (const TSweepPlotLayout& plot : SweepChartLayout(result).Plots)
            EXPECT_EQ(plot.Reference, plot.Ways.front() == fastest ? std::nullopt : std::optional(fastest))
                << WayName(plot.Ways.front());
    }
}

} // namespace
} // namespace varnel

#include "report/ChartKit.h"
#include "report/SweepChart.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace varnel {
namespace {

// Three rounds of each way at lengths 1 to 512, each way's batches of 100 lines taking
// (10 + 2 * pixels) * its factor ns a line, the same in every round: no batch spreads.
TSweepResult QuietSweep(const std::vector<TMeasuredWay>& ways)
{
    TSweepResult result;
    TSweep& sweep = result.Sweep;
    sweep.Plan = TMeasurementPlan{"x", 3, 0, ways};
    sweep.Lengths = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    double factor = 1.0;
    for (TMeasuredWay way : ways) {
        TSweepWay& batches = sweep.Ways[IndexOf(way)];
        for (int length : sweep.Lengths) {
            batches.LinesPerBatch.push_back(100);
            const auto ns = static_cast<std::int64_t>(std::llround(100 * (10.0 + 2.0 * length) * factor));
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
    result.Summary.Warnings = {"the machine was busy: " + std::string(400, 'w')};
    const QImage chart = DrawSweepChart(result).convertToFormat(QImage::Format_RGB32);
    const int lines = static_cast<int>(
        WrappedLines(QStringLiteral("Warning: ") + QString::fromStdString(result.Summary.Warnings[0]), ChartFont(12), SweepChartWidth - 40)
            .size());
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

} // namespace
} // namespace varnel

#include "report/ChartKit.h"
#include "report/MeasurementChart.h"

#include "findings/PairedSummary.h"

#include "ChartParts.h"
#include "PairedFixture.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace varnel {
namespace {

// One run of each way, one decade apart: Scan Lines 1 ms, the raw floor 10 ms, the painter
// floor 100 ms and Canvas.Lines 1000 ms.
TMeasurement DecadesApart()
{
    TMeasurement measurement;
    measurement.Plan = TMeasurementPlan{"x", 1, 0, DefaultWays};
    measurement.Pass = TPassSize{7320, 49212, 7320};
    measurement.SamplesNs[IndexOf(TMeasuredWay::CanvasLines)] = {1'000'000'000};
    measurement.SamplesNs[IndexOf(TMeasuredWay::ScanLines)] = {1'000'000};
    measurement.SamplesNs[IndexOf(TMeasuredWay::RawFloor)] = {10'000'000};
    measurement.SamplesNs[IndexOf(TMeasuredWay::PainterFloor)] = {100'000'000};
    return measurement;
}

// The column of a way's median mark: the middle of the columns that are mostly drawn in the
// mark's colour, in the lower part of the way's row, below its label and its dots.
double MarkColumn(const QImage& chart, int rowTop, int rowBottom, QColor mark)
{
    const auto near = [&mark](QRgb pixel) {
        return std::abs(qRed(pixel) - mark.red()) + std::abs(qGreen(pixel) - mark.green()) +
                   std::abs(qBlue(pixel) - mark.blue()) < 40;
    };
    std::vector<int> columns;
    const int rows = rowBottom - rowTop;
    for (int x = 0; x < chart.width(); ++x) {
        int count = 0;
        for (int y = rowTop; y < rowBottom; ++y)
            count += near(chart.pixel(x, y));
        if (count > rows / 2)
            columns.push_back(x);
    }
    if (columns.empty())
        return -1.0;
    double sum = 0.0;
    for (int x : columns)
        sum += x;
    return sum / static_cast<double>(columns.size());
}

// The time axis is logarithmic: medians a decade apart are marked equally far apart.
TEST(MeasurementChart, TimeAxisIsLogarithmic)
{
    const TMeasurement measurement = DecadesApart();
    const QImage chart = DrawMeasurementChart(TMeasuredResult{measurement, Summarize(measurement), std::nullopt}).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(chart.size(), QSize(1000, 520));
    // The rows of the four ways between the title and the axis, in the order of the plan, and
    // the colours of their median marks.
    const std::vector<TMeasuredWay>& ways = measurement.Plan.Ways;
    std::vector<double> x(ways.size());
    for (std::size_t row = 0; row < ways.size(); ++row) {
        const int top = ChartPlotTop + static_cast<int>(row) * ChartRowHeight;
        x[row] = MarkColumn(chart, top + 30, top + ChartRowHeight - 12, WayColor(ways[row]).darker(160));
        ASSERT_GT(x[row], 0.0) << "no median mark in row " << row;
    }
    // 1 ms (Scan Lines), 10 ms (raw floor), 100 ms (painter floor), 1000 ms (Canvas.Lines).
    const double decade = x[2] - x[1];
    EXPECT_GT(decade, 150.0);
    EXPECT_NEAR(x[3] - x[2], decade, 2.0);
    EXPECT_NEAR(x[0] - x[3], decade, 2.0);
}

// Samples over four decades give many candidate ticks; their labels must not run into one
// another, and times below a microsecond are labelled in nanoseconds.
TEST(MeasurementChart, AxisLabelsNeverOverlap)
{
    for (const std::int64_t fastest : {std::int64_t{30}, std::int64_t{40'000}, std::int64_t{3'000'000}}) {
        TMeasurement measurement = DecadesApart();
        measurement.SamplesNs[1] = {fastest, fastest * 2, fastest * 3};
        const std::vector<TAxisTick> ticks = TimeAxisTicks(measurement);
        ASSERT_GE(ticks.size(), 3u) << fastest;
        for (std::size_t k = 0; k < ticks.size(); ++k) {
            EXPECT_GE(ticks[k].LabelRect.left(), 0.0);
            EXPECT_LE(ticks[k].LabelRect.right(), ChartWidth);
            if (k > 0) {
                EXPECT_LT(ticks[k - 1].At, ticks[k].At);
                EXPECT_LT(ticks[k - 1].LabelRect.right(), ticks[k].LabelRect.left())
                    << ticks[k - 1].Label.toStdString() << " and " << ticks[k].Label.toStdString();
            }
        }
        if (fastest < 1000) {
            EXPECT_TRUE(ticks.front().Label.endsWith(" ns")) << ticks.front().Label.toStdString();
        }
    }
}

struct TitleCase {
    std::string Formula;
    QString Shown;
};

// Control characters are shown, not obeyed; a formula too long for a line goes on to the next
// ones whole, and only a formula of pages is cut, at TitleLinesAtMost lines, with "…".
TEST(MeasurementChart, TitleShowsTheFormulaVisiblyAndWhole)
{
    const QFont font = ChartFont(18, true);
    const TitleCase cases[] = {
        {"-4*exp(-x^2-y^2)", "-4*exp(-x^2-y^2)"},
        {"sin(x)\ncos(y)", "sin(x)\\ncos(y)"},
        {"x\t+\x01y", "x\\t+\\x01y"},
        {"Č+x", "Č+x"},
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(VisibleFormula(c.Formula), c.Shown) << c.Formula;
        EXPECT_EQ(TitleLines(c.Formula, font, 800), QStringList{"Varnel: z = " + c.Shown}) << c.Formula;
    }

    const std::string longFormula = "x" + std::string(150, '+') + "y";
    const QStringList lines = TitleLines(longFormula, font, 800);
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')).toStdString(), "Varnel:z=" + longFormula);
    for (const QString& line : lines)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), 800) << line.toStdString();

    const QStringList cut = TitleLines(std::string(100'000, '+'), font, 800);
    ASSERT_EQ(cut.size(), TitleLinesAtMost);
    EXPECT_TRUE(cut.back().endsWith(QChar(0x2026))) << cut.back().toStdString();
}

// Words go onto a line while they fit; a word wider than a line is split; nothing is lost.
TEST(ChartKit, WrappedLinesKeepEveryWord)
{
    const QFont font = ChartFont(12);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("aaaa bbbb"));
    struct Case {
        QString Text;
        QStringList Lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"aaaa bbbb", {"aaaa bbbb"}},
        {"aaaa bbbb cccc", {"aaaa bbbb", "cccc"}},
        {"aaaa bbbbbbbbbbbbbbbbbbbbbbbb", {"aaaa"}}, // then the long word, split
    };
    for (const Case& c : cases) {
        const QStringList lines = WrappedLines(c.Text, font, width);
        ASSERT_GE(lines.size(), c.Lines.size()) << c.Text.toStdString();
        for (qsizetype k = 0; k < c.Lines.size(); ++k)
            EXPECT_EQ(lines[k], c.Lines[k]) << c.Text.toStdString();
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        EXPECT_EQ(lines.join(QString()).remove(' '), QString(c.Text).remove(' ')) << c.Text.toStdString();
    }
}

// A warning longer than the chart is wide goes on to further lines, and the chart grows by
// them: every word of it is drawn, none elided.
TEST(MeasurementChart, ALongWarningWrapsAndTheChartGrows)
{
    const TMeasurement measurement = DecadesApart();
    TMeasurementSummary summary = Summarize(measurement);
    summary.Warnings = {testing::LongWarning(), QuieterMachineAdvice(1)};
    const QImage chart = DrawMeasurementChart(TMeasuredResult{measurement, summary, std::nullopt});
    const QFont font = ChartFont(12);
    const QString first = QStringLiteral("Warning: ") + QString::fromStdString(WarningText(summary.Warnings[0]));
    const int lines = static_cast<int>(WrappedLines(first, font, ChartWidth - 40).size()) + 1;
    ASSERT_GE(lines, 3);
    EXPECT_EQ(chart.height(), ChartHeight(4) + (lines - 1) * 18);
    // Red text on the last line of the foot: the last warning was drawn inside the chart.
    const auto reddish = [](QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 60; };
    bool drawn = false;
    for (int y = chart.height() - 20; y < chart.height() && !drawn; ++y)
        for (int x = 0; x < 200 && !drawn; ++x)
            drawn = reddish(chart.pixel(x, y));
    EXPECT_TRUE(drawn);
}

// `runs` samples of each of `count` ways, the later ways slower, each sample apart from the
// others of its way, every way's pixels as Scan Lines'.
TMeasuredResult MeasurementOfWays(std::size_t count, int runs)
{
    TMeasurement measurement;
    measurement.Plan = TMeasurementPlan{"-4*exp(-x^2-y^2)", runs, 1, {}};
    for (const TWayFacts& way : AllWays())
        if (measurement.Plan.Ways.size() < count)
            measurement.Plan.Ways.push_back(way.Way);
    measurement.Pass = TPassSize{7320, 49212, 7320};
    double ms = 1.7;
    for (TMeasuredWay way : measurement.Plan.Ways) {
        for (int run = 0; run < runs; ++run)
            measurement.SamplesNs[IndexOf(way)].push_back(static_cast<std::int64_t>(ms * 1e6 * (1.0 + 0.05 * std::sin(run * 1.7))));
        measurement.Pixels[IndexOf(way)] = TPixelAgreement{30000, 0, 0};
        ms *= 2.3;
    }
    return TMeasuredResult{measurement, Summarize(measurement), std::nullopt};
}

// A long warning and a short one, at the foot.
const std::vector<TWarning> Warnings = {testing::LongWarning(), QuieterMachineAdvice(12)};

// Each sample, of any row, lies along the one time axis by its time: a slower one further
// right, equal ones at one place; each dot inside the plot and inside its row's band; and the
// dots are drawn where the layout says, in colour on the band's white or grey.
TEST(MeasurementChart, ASlowerSampleLiesFurtherAlongTheAxis)
{
    struct TDot {
        std::int64_t Ns;
        QPointF At;
    };
    const auto check = [](const TTimeChartLayout& layout, const std::vector<std::vector<std::int64_t>>& samples,
                          const QImage& chart, const std::string& which) {
        ASSERT_EQ(layout.Rows.size(), samples.size()) << which;
        ASSERT_EQ(chart.size(), layout.Size) << which;
        std::vector<TDot> dots;
        for (std::size_t row = 0; row < samples.size(); ++row) {
            const TTimeRowLayout& band = layout.Rows[row];
            ASSERT_EQ(band.Dots.size(), samples[row].size()) << which;
            EXPECT_TRUE(layout.Plot.contains(QRectF(band.Band))) << which << " row " << row;
            for (std::size_t k = 0; k < samples[row].size(); ++k) {
                const QPointF& at = band.Dots[k];
                dots.push_back({samples[row][k], at});
                const QRectF dot(at.x() - band.DotRadius, at.y() - band.DotRadius, 2 * band.DotRadius, 2 * band.DotRadius);
                EXPECT_TRUE(layout.Plot.contains(dot) && QRectF(band.Band).contains(dot))
                    << which << " row " << row << " sample " << k;
                // Where neither the median's mark nor its figures lie over the dot's centre.
                if (std::fabs(at.x() - band.MedianMark.x1()) > 3 && !band.MedianLabel.Box().contains(at)) {
                    const QRgb pixel = chart.pixel(at.toPoint());
                    EXPECT_NE(pixel, qRgb(255, 255, 255)) << which << " row " << row << " sample " << k;
                    EXPECT_NE(pixel, qRgb(246, 246, 246)) << which << " row " << row << " sample " << k;
                }
            }
        }
        for (const TDot& a : dots)
            for (const TDot& b : dots) {
                if (a.Ns < b.Ns) {
                    EXPECT_LT(a.At.x(), b.At.x()) << which << ": " << a.Ns << " ns and " << b.Ns << " ns";
                }
                if (a.Ns == b.Ns) {
                    EXPECT_EQ(a.At.x(), b.At.x()) << which << ": " << a.Ns << " ns";
                }
            }
    };
    for (std::size_t count : {3u, 4u, 5u}) {
        const TMeasuredResult result = MeasurementOfWays(count, 12);
        std::vector<std::vector<std::int64_t>> samples;
        for (TMeasuredWay way : result.Measurement.Plan.Ways)
            samples.push_back(result.Measurement.Samples(way));
        check(MeasurementChartLayout(result), samples, DrawMeasurementChart(result).convertToFormat(QImage::Format_RGB32),
              std::to_string(count) + " ways");
    }
    const TPairedRun run = testing::PairedRunOf();
    std::vector<std::vector<std::int64_t>> samples;
    for (TMeasuredWay way : run.Plan.Ways)
        for (const bool ours : {true, false}) {
            samples.emplace_back();
            for (const TPairedSample& pair : run.Samples[IndexOf(way)])
                samples.back().push_back(ours ? pair.This.WallNs : pair.Base.WallNs);
        }
    const TPairedResult paired{run, Summarize(run)};
    check(PairedChartLayout(paired), samples, DrawPairedChart(paired).convertToFormat(QImage::Format_RGB32), "two builds");
}

// Every part of a chart of times that holds text, as its layout places it: the title and the
// subtitle, each row's label and median figures, the axis's labels and its title; and the
// rows' bands, which the labels at the left and under them stay clear of.
std::vector<testing::TChartPart> PartsOf(const TTimeChartLayout& layout)
{
    std::vector<testing::TChartPart> parts;
    for (const TChartText& line : layout.Title)
        testing::AddText(parts, "title", line);
    for (const TChartText& line : layout.Subtitle)
        testing::AddText(parts, "subtitle", line);
    for (const TTimeRowLayout& row : layout.Rows) {
        testing::AddText(parts, "row label", row.Label);
        parts.push_back({"band of " + row.Label.Text.toStdString(), QRectF(row.Band)});
    }
    for (const TAxisTick& tick : layout.Ticks)
        parts.push_back({"tick " + tick.Label.toStdString(), tick.LabelRect});
    testing::AddText(parts, "axis title", layout.AxisTitle);
    return parts;
}

// No text of a chart of times covers another, a band, or the foot, for an odd and an even
// number of ways and for two builds; each row's median figures lie inside its own band, clear
// of its neighbours'.
TEST(MeasurementChart, PartsLieClearOfEachOtherAndOfTheFoot)
{
    const auto check = [](const TTimeChartLayout& layout, QSize drawn) {
        ASSERT_GE(layout.Foot.size(), 3u);
        EXPECT_EQ(drawn, layout.Size);
        std::vector<testing::TChartPart> foot;
        for (const TChartText& line : layout.Foot)
            testing::AddText(foot, "foot", line);
        testing::ExpectApart(PartsOf(layout), foot, layout.Size);
        for (const TTimeRowLayout& row : layout.Rows)
            EXPECT_TRUE(QRectF(row.Band).contains(row.MedianLabel.Box())) << row.MedianLabel.Text.toStdString();
    };
    for (std::size_t count : {3u, 4u, 5u}) {
        SCOPED_TRACE(std::to_string(count) + " ways");
        TMeasuredResult result = MeasurementOfWays(count, 12);
        result.Summary.Warnings = Warnings;
        check(MeasurementChartLayout(result), DrawMeasurementChart(result).size());
    }
    SCOPED_TRACE("two builds");
    TPairedResult paired{testing::PairedRunOf(), {}};
    paired.Summary = Summarize(paired.Run);
    paired.Summary.Warnings = Warnings;
    check(PairedChartLayout(paired), DrawPairedChart(paired).size());
}

} // namespace
} // namespace varnel

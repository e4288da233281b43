#include "report/ChartKit.h"
#include "report/MeasurementChart.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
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
    summary.Warnings = {"the machine was busy: " + std::string(60, 'w') + " " + std::string(300, 'v'), "one more line"};
    const QImage chart = DrawMeasurementChart(TMeasuredResult{measurement, summary, std::nullopt});
    const QFont font = ChartFont(12);
    const int lines = static_cast<int>(WrappedLines(QStringLiteral("Warning: ") + QString::fromStdString(summary.Warnings[0]), font, ChartWidth - 40).size()) + 1;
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

} // namespace
} // namespace varnel

#include "measure/MeasurementChart.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace varnel {
namespace {

// One run of each way, one decade apart: Scan Lines 1 ms, the raw floor 10 ms, the painter
// floor 100 ms and Canvas.Lines 1000 ms.
TMeasurement DecadesApart()
{
    TMeasurement measurement;
    measurement.Plan = TMeasurementPlan{"x", 1, 0};
    measurement.Pass = TPassSize{7320, 49212};
    measurement.SamplesNs = {std::vector<std::int64_t>{1'000'000'000}, {1'000'000}, {10'000'000}, {100'000'000}};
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
    const QImage chart = DrawMeasurementChart(measurement, Summarize(measurement)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(chart.size(), QSize(ChartWidth, ChartHeight));
    // The rows of the four ways between the title and the axis, in the order of MeasuredWays,
    // and the colours of their median marks.
    constexpr int PlotTop = 78;
    constexpr int BandHeight = (ChartHeight - 70 - PlotTop) / 4;
    std::vector<double> x(MeasuredWayCount);
    for (std::size_t row = 0; row < MeasuredWayCount; ++row) {
        const int top = PlotTop + static_cast<int>(row) * BandHeight;
        x[row] = MarkColumn(chart, top + 30, top + BandHeight - 12, WayColor(MeasuredWays[row]).darker(160));
        ASSERT_GT(x[row], 0.0) << "no median mark in row " << row;
    }
    // 1 ms (Scan Lines), 10 ms (raw floor), 100 ms (painter floor), 1000 ms (Canvas.Lines).
    const double decade = x[2] - x[1];
    EXPECT_GT(decade, 150.0);
    EXPECT_NEAR(x[3] - x[2], decade, 2.0);
    EXPECT_NEAR(x[0] - x[3], decade, 2.0);
}

} // namespace
} // namespace varnel

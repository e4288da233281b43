#pragma once

#include "findings/Results.h"
#include "report/ChartKit.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string_view>
#include <vector>

namespace varnel {

// The chart's size where its title, its subtitle and its warning take a line each: a row for
// each way of the plan between the title and the time axis. Each further line of text that
// they wrap onto makes the chart taller by its height.
inline constexpr int ChartWidth = 1000;
inline constexpr int ChartPlotTop = 78;
inline constexpr int ChartRowHeight = 93;
inline constexpr int ChartBelowPlot = 70;
constexpr int ChartHeight(std::size_t ways)
{
    return ChartPlotTop + static_cast<int>(ways) * ChartRowHeight + ChartBelowPlot;
}

// A formula with its control characters as visible escapes ("\n", "\t", "\x01").
QString VisibleFormula(std::string_view formula);

// The chart's title, "Varnel: z = " and the visible formula, in lines that fit `width` pixels
// of `font`: whole up to TitleLinesAtMost lines, the last of them ending in "…" beyond that.
inline constexpr int TitleLinesAtMost = 6;
QStringList TitleLines(std::string_view formula, const QFont& font, int width);

// The ticks that the chart of `measurement` labels, from left to right: the labels never
// overlap and stay inside the chart.
std::vector<TAxisTick> TimeAxisTicks(const TMeasurement& measurement);

// Where a chart of times puts its parts. DrawMeasurementChart and DrawPairedChart draw from
// this layout alone, so that it says where their pixels are.

// One row: its band across the plot, its label at the left, the centre of each sample's dot
// (in the order the samples ran), the mark of its median, and the median's figures.
struct TTimeRowLayout {
    QRect Band;
    TChartText Label;
    std::vector<QPointF> Dots;
    double DotRadius = 4.0;
    QLineF MedianMark;
    TChartText MedianLabel;
};

struct TTimeChartLayout {
    QSize Size{};
    std::vector<TChartText> Title{};
    std::vector<TChartText> Subtitle{};
    // The rows' area, the time axis (milliseconds across it) at its bottom edge, the axis's
    // labelled ticks under it and its title under them.
    QRectF Plot{};
    TLogAxis Axis;
    std::vector<TAxisTick> Ticks{};
    TChartText AxisTitle{};
    std::vector<TTimeRowLayout> Rows{};
    // The warnings' lines, under everything else.
    std::vector<TChartText> Foot{};
};

TTimeChartLayout MeasurementChartLayout(const TMeasuredResult& result);
TTimeChartLayout PairedChartLayout(const TPairedResult& result);

// The measurement as a picture: a row per way, every sample a dot on one logarithmic time
// axis in milliseconds, each way's median marked and written beside its mark, a title with
// the formula, the number of runs and the ratio with its interval, and every warning at the
// foot; each dot in its way's colour, each median in a darker shade of it. ChartWidth wide,
// ChartHeight(ways of the plan) high where the texts fit their lines: 1000 x 520 for the four
// ways of DefaultWays.
QImage DrawMeasurementChart(const TMeasuredResult& result);

// Two builds measured in the same rounds as a picture: for each way a row of this build's
// samples (dots) and one of the other build's (rings, in the same colour), each median marked,
// and the speed ratio's change in the title. ChartWidth x ChartHeight(2 x ways of the plan).
QImage DrawPairedChart(const TPairedResult& result);

} // namespace varnel

#pragma once

#include "findings/Results.h"
#include "report/ChartKit.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace varnel {

inline constexpr int SweepChartWidth = 1000;
inline constexpr int SweepChartHeight = 640;
// More ways than this tangle on one plot: each gets a panel of its own.
inline constexpr std::size_t MostWaysOnOnePlot = 4;

// A sweep as a picture: the time per line against the line's length in pixels, both axes
// logarithmic, a line through each way's medians with a point at each, its fit a + b · pixels
// dashed beside it. A point is hollow where the batches of its length spread (noise), and
// the foot says so, and holds every warning. Up to MostWaysOnOnePlot ways share one plot with
// a legend at its right: SweepChartWidth x SweepChartHeight pixels where there is no foot.
// More ways get a panel each, on the same axes, the fastest way faint in the others' panels.
QImage DrawSweepChart(const TSweepResult& result);

// A sweep of two builds as a picture: each way's curve in this build (dots, a solid line) and
// in the other (squares, a dotted line), with both fits dashed and given, on one plot or in
// panels as DrawSweepChart.
QImage DrawPairedSweepChart(const TPairedSweepResult& result);

// Where a sweep chart puts its parts. DrawSweepChart and DrawPairedSweepChart draw from this
// layout alone, so that it says where their pixels are.

// A line of a plot's grid at `At` along its axis (a length across, a decade of time up), and
// its label beside the frame.
struct TSweepGridLine {
    double At = 0.0;
    TChartText Label;
};

// One plot: its frame, the logarithmic axes that place a length across it and a time per line
// up it, the grid with its labels, the ways whose curves it shows (every way on one plot, one
// in a panel), and in a panel the header above it and the way drawn faintly for reference.
struct TSweepPlotLayout {
    QRectF Frame;
    TLogAxis Lengths;
    TLogAxis Times;
    std::vector<TSweepGridLine> LengthLines{};
    std::vector<TSweepGridLine> TimeLines{};
    std::vector<TMeasuredWay> Ways{};
    double PointRadius = 0.0;
    // A panel's header: the way's name, its figures beside it, and a note under them.
    std::vector<TChartText> Header{};
    std::optional<TMeasuredWay> Reference{};

    // The centre of the point of `ns` per line at lines of `length` pixels.
    QPointF At(double length, double ns) const { return QPointF(Lengths.At(length), Times.At(ns)); }
};

// A way's entry in the legend at the right of a single plot: its box and its lines.
struct TSweepLegendEntry {
    TMeasuredWay Way;
    QRectF Rect;
    std::vector<QString> Lines;
};

struct TSweepChartLayout {
    QSize Size;
    std::vector<TChartText> Title;
    std::vector<TSweepPlotLayout> Plots;
    // A single plot's: the lengths' title under it and the times' turned at its left.
    std::vector<TChartText> AxisTitles;
    std::vector<TSweepLegendEntry> Legend;
    // The foot's lines under everything else: notes first, then from FirstWarning on the
    // warnings.
    std::vector<TChartText> Foot;
    std::size_t FirstWarning = 0;
};

TSweepChartLayout SweepChartLayout(const TSweepResult& result);
TSweepChartLayout PairedSweepChartLayout(const TPairedSweepResult& result);

} // namespace varnel

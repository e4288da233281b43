#pragma once

#include "measure/Results.h"

#include <QImage>

#include <cstddef>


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

} // namespace varnel

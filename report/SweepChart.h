#pragma once

#include "measure/Results.h"

#include <QImage>


namespace varnel {

inline constexpr int SweepChartWidth = 1000;
inline constexpr int SweepChartHeight = 640;

// A sweep as a picture: the time per line against the line's length in pixels, both axes
// logarithmic, a line through each way's medians, its fit a + b · pixels dashed beside it,
// and a legend. SweepChartWidth x SweepChartHeight pixels.
QImage DrawSweepChart(const TSweepResult& result);

// A sweep of two builds as a picture: each way's curve in this build (dots, a solid line) and
// in the other (rings, a dotted line), with both fits dashed, and both fits in the legend.
QImage DrawPairedSweepChart(const TPairedSweepResult& result);

} // namespace varnel

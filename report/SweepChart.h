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

} // namespace varnel

#pragma once

#include "measure/Sweep.h"

#include <QImage>

#include <array>
#include <optional>

namespace varnel {

inline constexpr int SweepChartWidth = 1000;
inline constexpr int SweepChartHeight = 640;

// A sweep as a picture: the time per line against the line's length in pixels, both axes
// logarithmic, a line through each way's medians, its fit a + b · pixels dashed beside it,
// and a legend. SweepChartWidth x SweepChartHeight pixels.
QImage DrawSweepChart(const TSweep& sweep, const std::array<std::optional<TLinearFit>, WayCount>& fits);

} // namespace varnel

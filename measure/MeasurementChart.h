#pragma once

#include "measure/Measurement.h"

#include <QColor>
#include <QImage>

namespace varnel {

inline constexpr int ChartWidth = 1000;
inline constexpr int ChartHeight = 520;

// The colour of a way's dots; its median is marked in a darker shade of it.
QColor WayColor(TMeasuredWay way);

// The measurement as a picture: a row per way, every sample a dot on one logarithmic time
// axis in milliseconds, each way's median marked and written beside its mark, and a title
// with the formula, the number of runs and the ratio with its interval. ChartWidth x
// ChartHeight pixels.
QImage DrawMeasurementChart(const TMeasurement& measurement, const TMeasurementSummary& summary);

} // namespace varnel

#pragma once

#include "measure/Measurement.h"

#include <QByteArray>

namespace varnel {

// The whole measurement as one JSON object (indented, UTF-8): the formula, the counts of one
// click, the rounds, the machine it ran on, every sample and summary of each way, the ratio
// with its interval and the warnings. The keys are listed in the README.
QByteArray MeasurementJson(const TMeasurement& measurement, const TMeasurementSummary& summary);

} // namespace varnel

#pragma once

#include "measure/Comparison.h"
#include "measure/Measurement.h"
#include "measure/Sweep.h"

#include <array>
#include <optional>

#include <QByteArray>

namespace varnel {

// The whole measurement as one JSON object (indented, UTF-8): the formula, the counts of one
// click, the rounds, the machine it ran on, every sample and summary of each way, the ratio
// with its interval and the warnings. The keys are listed in the README.
// With a comparison, it holds `compare` too (measure/Comparison.h).
QByteArray MeasurementJson(const TMeasurement& measurement, const TMeasurementSummary& summary,
                           const TComparison* comparison = nullptr);

// A sweep as one JSON object: where it came from (the program's version, when and how it was
// started, the machine), its `warnings` (SweepWarnings) and `sweep` {`lengths`, `ways`: [{`name`, `library`,
// `library_version`, `ns_per_line` (the median at each length), `samples_ns` (the batch times
// at each length), `lines_per_batch` (at each length), `fit` {`ns_per_call`,
// `ns_per_call_low95`, `ns_per_call_high95`, `ns_per_pixel`, `ns_per_pixel_low95`,
// `ns_per_pixel_high95`, `r2`}}]}.
QByteArray SweepJson(const TSweep& sweep, const std::array<std::optional<TLinearFit>, WayCount>& fits,
                     const TComparison* comparison = nullptr);

} // namespace varnel

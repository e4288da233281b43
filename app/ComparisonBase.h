#pragma once

// The earlier run that --compare names, read before anything runs and checked against the
// kind of this run.

#include "results/ResultsJson.h"

#include <string>
#include <variant>

namespace varnel {

// The base's measurement (for a measured run) or sweep (for a sweep), or why it cannot be
// compared: a folder, a file that cannot be read (the system's reason), what ReadResults
// refuses, or a run of the other kind.
std::variant<TMeasurement, TSweep, TUnreadable> ReadComparisonBase(const std::string& file, bool sweep);

} // namespace varnel

#pragma once

// Measurements whose times are given, for the tests of what is read off them and of how it
// is reported.

#include "findings/Measurement.h"

#include <cstdint>
#include <vector>

namespace varnel::testing {

// A measurement with given samples in milliseconds over the default grid's counts; each way's
// CPU time is the given share of its wall time (the fake clock of a machine that takes the
// processor away), or none.
inline TMeasurement MeasurementOf(const std::vector<std::vector<double>>& milliseconds,
                           const std::vector<double>& cpuShares = {})
{
    TMeasurement measurement;
    measurement.Plan = TMeasurementPlan{"x", static_cast<int>(milliseconds[0].size()), 1, DefaultWays};
    measurement.Pass = TPassSize{7320, 49212, 7320};
    for (std::size_t way = 0; way < DefaultWays.size(); ++way)
        for (double ms : milliseconds[way]) {
            measurement.SamplesNs[way].push_back(static_cast<std::int64_t>(ms * 1e6));
            if (!cpuShares.empty())
                measurement.CpuNs[way].push_back(static_cast<std::int64_t>(ms * 1e6 * cpuShares[way]));
        }
    return measurement;
}

} // namespace varnel::testing

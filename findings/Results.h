#pragma once

// What a run hands to its reporters, every figure made once by the code that measures: the
// measurement or the sweep, what is read off it, and its comparison with a base where one was
// asked for. Reporters only format these.

#include "findings/Comparison.h"
#include "findings/Measurement.h"
#include "findings/PairedSummary.h"
#include "findings/SweepSummary.h"

#include <optional>

namespace varnel {

struct TMeasuredResult {
    TMeasurement Measurement;
    TMeasurementSummary Summary;
    std::optional<TComparison> Comparison;
};

struct TPairedResult {
    TPairedRun Run;
    TPairedSummary Summary;
};

struct TPairedSweepResult {
    TPairedSweepRun Run;
    TPairedSweepSummary Summary;
};

struct TSweepResult {
    TSweep Sweep;
    TSweepSummary Summary;
    std::optional<TComparison> Comparison;
};

} // namespace varnel

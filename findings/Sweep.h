#pragma once

// What a sweep holds: each way's batches of lines of one length after another (1, 2, 4 … 512
// pixels), timed in rotating interleaved rounds (measure/Sweep.h runs them), so that its time
// per line can be split into a cost per call and a cost per pixel.

#include "findings/Drawing.h"
#include "findings/Measurement.h"
#include "findings/Origin.h"
#include "findings/Ways.h"
#include "stats/Fit.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace varnel {

// A batch: the first Lines of a length's lines, drawn Repeats times over.
struct TBatch {
    std::size_t Lines = 1;
    std::int64_t Repeats = 1;

    std::int64_t Count() const { return static_cast<std::int64_t>(Lines) * Repeats; }
};

// What one way's batches took: for each length, the lines of its batch and the wall time of
// the batch in every measured round, in the order they ran.
struct TSweepWay {
    std::vector<std::int64_t> LinesPerBatch;
    std::vector<std::vector<std::int64_t>> BatchNs;

    // For each length, the time per line of every batch.
    std::vector<std::vector<double>> NsPerLine() const;
};

struct TSweep {
    TMeasurementPlan Plan; // the formula is not used
    TOrigin Origin;
    std::vector<int> Lengths;
    std::array<TSweepWay, WayCount> Ways; // those of the plan filled
    std::array<TLibrary, WayCount> Libraries;
    // After the last round; nothing where the system does not say.
    std::optional<TLoadAverage> LoadAtEnd;
    // The ways that failed on their own (TWayFailed), left out of the plan and the batches.
    std::vector<TDroppedWay> Dropped;

    // The samples of a way of the plan, for a fit.
    TSweepSamples SamplesOf(TMeasuredWay way) const;
};

} // namespace varnel

#pragma once

// What is read off two builds measured in the same rounds, once: each way's median in both
// builds and the change from this build to the other, each build's ratio of the way to its
// reference and the change of that ratio, the same of the speed ratio, each build's own
// figures and warnings, and whether the two drew the same pixels.

#include "measure/Comparison.h"
#include "measure/PairedRun.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

struct TPairedWaySummary {
    // By the plan's metric.
    double ThisMedianNs = 0.0;
    double OtherMedianNs = 0.0;
    // Round by round, the other build's time over this build's.
    TChange Change;
    // Round by round, the other build's ratio of the way to its reference (its floor, or Scan
    // Lines for a peer) over this build's; none where the plan does not hold the reference.
    std::optional<TChange> VsReference;
    TAgainst Against = TAgainst::Nothing;
};

struct TPairedSummary {
    std::array<TPairedWaySummary, WayCount> Ways; // those of the plan filled
    // The speed ratio's change, Scan Lines over Canvas.Lines in each build.
    TChange Ratio;
    // Each build's rounds summarized as a measurement of their own.
    TMeasurementSummary This;
    TMeasurementSummary Other;
    // Each build's warnings, said of which build they are, then the advice once.
    std::vector<std::string> Warnings;

    const TPairedWaySummary& Of(TMeasuredWay way) const { return Ways[IndexOf(way)]; }
};

// Needs at least one measured round of every way of the plan, both buttons among them. A
// faster or slower that a busy warning of either build touches reads Inconclusive, as in a
// comparison.
TPairedSummary Summarize(const TPairedRun& run);

struct TPairedSweepWaySummary {
    // At each length, round by round, the other build's batch over this build's.
    std::vector<TChange> Lengths;
    // The change of the fitted cost per call and per pixel.
    TChange NsPerCall;
    TChange NsPerPixel;
};

struct TPairedSweepSummary {
    std::array<std::optional<TPairedSweepWaySummary>, WayCount> Ways; // those of the plan filled
    // Each build's batches summarized as a sweep of their own: its medians and fits.
    TSweepSummary This;
    TSweepSummary Other;
    // Each build's warnings, said of which build they are, then the advice once.
    std::vector<std::string> Warnings;

    const TPairedSweepWaySummary& Of(TMeasuredWay way) const { return *Ways[IndexOf(way)]; }
};

// Needs what a sweep's Summarize needs of each build. Busy ways make verdicts Inconclusive.
TPairedSweepSummary Summarize(const TPairedSweepRun& run);

} // namespace varnel

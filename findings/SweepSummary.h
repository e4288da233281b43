#pragma once

// What is read off a sweep, once: each way's fit of a cost per call and a cost per pixel, the
// length at which the two costs meet, whether a straight line describes the way at all, how
// its batches spread at each length, the fastest way, and the warnings. The reporters format
// these figures and compute none of their own.

#include "findings/Sweep.h"
#include "findings/Warnings.h"
#include "findings/Ways.h"
#include "stats/Fit.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace varnel {

// Below this a fit does not describe a way: its time is not a straight line in the pixels.
inline constexpr double LeastStraightR2 = 0.98;

struct TSweepWaySummary {
    // The fit through the medians at each length, with its replicates.
    TLinearFit Fit;
    // The length in pixels at which the pixels come to cost as much as the call (a / b);
    // nothing where either cost is not above zero, since then the two never meet.
    std::optional<double> CrossingPixels;
    // Whether a straight line describes the way: the fit's R² is not below LeastStraightR2.
    bool Straight = false;
    // The spread of the batch times at each length: their median absolute deviation in
    // percent of their median; and how many of them took more than SlowFactor times it.
    std::vector<double> MadPercent;
    std::vector<std::size_t> SlowBatches;
    // At each length, whether its batches spread by more than BusySpreadPercent or hold a slow
    // minority: a median that tells of the machine, not of the way.
    std::vector<bool> Noisy;
};

struct TSweepSummary {
    std::array<std::optional<TSweepWaySummary>, WayCount> Ways; // those of the plan filled
    // One for each reason not to trust the figures, then what to do about it; empty when they
    // hold. A way whose batch times at some length spread by more than BusySpreadPercent of
    // their median, or hold a slow minority (TooManySlow), is named with its worst length.
    std::vector<TWarning> Warnings;
    // The ways that a warning names, indexed by TMeasuredWay.
    std::array<bool, WayCount> Busy{};
    // The way of the plan whose medians are least over all lengths, by their product (of
    // equal ones the first in the plan): the one that the others are read against.
    TMeasuredWay Fastest = TMeasuredWay::ScanLines;

    const TSweepWaySummary& Of(TMeasuredWay way) const { return *Ways[IndexOf(way)]; }
};

// Needs what FitCallAndPixelCost needs of every way of the plan.
TSweepSummary Summarize(const TSweep& sweep);

} // namespace varnel

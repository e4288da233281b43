#pragma once

// What is read off two builds measured in the same rounds, once: for each way the change from
// the other build (the base) to this one, with its interval and one of three answers (faster,
// slower, the same within the margin) or undecided; the change of its ratio to its reference
// and of the speed ratio; how widely its pairs spread; whether the machine changed state during
// the run; and whether the two builds drew the same pixels. Each way is read at the look that
// decided it (PairedLooks.h), or at the run's last.

#include "findings/Comparison.h"
#include "findings/PairedFigures.h"
#include "findings/PairedLooks.h"
#include "findings/PairedRun.h"
#include "stats/RunOffset.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

// Where the machine changed state during the run: the figure in the first and in the last third
// of the processes that measured it, whose 95 % intervals do not meet.
struct TStateChange {
    TChange First;
    TChange Last;
};

struct TPairedWaySummary {
    // Each build's own median, by the plan's metric: the base (the other build) and this build.
    double BaseMedianNs = 0.0;
    double ThisMedianNs = 0.0;
    // From the base to this build: this build's time over the base's, less 1.
    TChange Change;
    // The change of this build's ratio of the way to its reference (its floor, or Scan Lines for
    // a peer) over the base's; none where the plan does not hold the reference.
    std::optional<TChange> VsReference;
    TAgainst Against = TAgainst::Nothing;
    // The pairs and processes that the change drew on.
    int Pairs = 0;
    int Processes = 0;
    // When a look decided it, in seconds from the run's start; none where none did.
    std::optional<double> DecidedAfterSeconds;
    // Where it is undecided, about how many seconds more would probably decide it; infinite
    // where no length of run would.
    std::optional<double> MoreSeconds;
    // How widely its pairs' log ratios spread about their process's median: 1.4826 times their
    // median absolute deviation, in per cent; and how many of them lay more than SlowFactor from
    // it. Either beyond its limit makes the way busy: its faster or slower reads inconclusive.
    double PairSpreadPercent = 0.0;
    std::size_t FarPairs = 0;
    bool Busy = false;
    std::optional<TStateChange> StateChange;
};

struct TPairedSummary {
    std::array<TPairedWaySummary, WayCount> Ways; // those of the plan filled
    // The speed ratio's change, Scan Lines over Canvas.Lines in each build.
    TChange Ratio;
    // Each build's rounds summarized as a measurement of their own.
    TMeasurementSummary This;
    TMeasurementSummary Base;
    // One for each reason not to trust a figure, each naming the figure, then the advice.
    std::vector<TWarning> Warnings;

    const TPairedWaySummary& Of(TMeasuredWay way) const { return Ways[IndexOf(way)]; }
};

// Needs at least one measured pair of every way of the plan, both buttons among them. Each way
// is read at the look that decided it, or at the run's last.
TPairedSummary Summarize(const TPairedRun& run);

// One run's figure of `way` over all its processes, for the calibration of the machine: the
// log of the trimmed mean of the processes' medians, with its standard error; nothing where it
// has none (fewer than two processes, or no spread among them).
std::optional<TRunFigure> RunFigureOf(const TPairedRun& run, TMeasuredWay way);

// Where a way of a run stands while it goes on: its pairs so far, its change read as the next
// look would read it, and whether a look has decided it.
struct TPairedProgress {
    TMeasuredWay Way = TMeasuredWay::ScanLines;
    int Pairs = 0;
    std::optional<TChange> Change;
    bool Decided = false;
};

// Each way of the plan, in its order; for a sweep, its change of the cost per pixel, and decided
// once all its figures are.
std::vector<TPairedProgress> ProgressOf(const TPairedRun& run, const TPairedLooks& looks);

struct TPairedSweepSummary {
    std::array<std::optional<TPairedSweepWaySummary>, WayCount> Ways; // those of the plan filled
    // Each build's batches summarized as a sweep of their own: its medians and fits.
    TSweepSummary This;
    TSweepSummary Base;
    // Each build's warnings, said of which build they are, then the advice once.
    std::vector<TWarning> Warnings;

    const TPairedSweepWaySummary& Of(TMeasuredWay way) const { return *Ways[IndexOf(way)]; }
};

// Needs what a sweep's Summarize needs of each build. Busy ways make verdicts Inconclusive.
TPairedSweepSummary Summarize(const TPairedSweepRun& run);

std::vector<TPairedProgress> ProgressOf(const TPairedSweepRun& run, const TPairedLooks& looks);

} // namespace varnel

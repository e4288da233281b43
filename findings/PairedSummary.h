#pragma once

// What is read off two builds measured in the same rounds, once: for each way the change from
// the other build (the base) to this one, with its interval and one of three answers (faster,
// slower, the same within the margin) or undecided; the change of its ratio to its reference
// and of the speed ratio; how widely its pairs spread; whether the machine changed state during
// the run; and whether the two builds drew the same pixels. A run with a budget looks at its
// figures at the end of each worker process and stops timing a way once it is decided; so that
// looking many times decides wrongly no more often than looking once, each look's interval is a
// repeated confidence interval (stats/Sequential.h).

#include "findings/Comparison.h"
#include "findings/PairedRun.h"
#include "stats/RunOffset.h"
#include "stats/Sequential.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

// The chance that some look of a figure, under no change, calls it faster or slower.
inline constexpr double PairedAlpha = 0.05;
// The first look comes after this many processes: fewer make a t-interval of little use.
inline constexpr int FirstLook = 4;
// A run with a budget plans a process for every this many seconds of it, at least
// FewestPlannedProcesses and at most MostPlannedProcesses.
inline constexpr double SecondsPerPlannedProcess = 3.0;
inline constexpr int FewestPlannedProcesses = 4;
inline constexpr int MostPlannedProcesses = 40;

// The processes that a run with a budget of `seconds` plans.
int PlannedProcesses(double seconds);

// The boundaries of the looks of a run: a fixed run looks once, at its end, with the boundary of
// a single 95 % interval; a run with a budget looks after each process from FirstLook to its
// planned processes, with boundaries that spend PairedAlpha across those looks. The look that
// ends the run before its plan does (its budget spent) spends all that the looks before it left.
class TPairedLooks {
public:
    explicit TPairedLooks(const TPairedSchedule& schedule);
    // The boundary of the look after `processes` processes (the last planned look's beyond
    // them), where `last` says that no look follows it.
    double Boundary(int processes, bool last = false) const;

private:
    TLookBoundaries boundaries_; // from FirstLook on; empty for a fixed run
};

// Whether the look after `processes` processes of `run` is its last: the run ended there, its
// budget spent or its planned processes run.
template <typename TRun>
bool IsLastLook(const TRun& run, int processes)
{
    return processes >= run.Schedule.PlannedProcesses || (run.BudgetSpent && processes >= run.Processes);
}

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
    TMeasurementSummary Other;
    // One for each reason not to trust a figure, each naming the figure, then the advice.
    std::vector<TWarning> Warnings;

    const TPairedWaySummary& Of(TMeasuredWay way) const { return Ways[IndexOf(way)]; }
};

// The ways of `ways` that the look after `processes` processes leaves undecided: neither faster,
// slower nor the same, or busy.
std::vector<TMeasuredWay> UndecidedWays(const TPairedRun& run, const TPairedLooks& looks, int processes,
                                        const std::vector<TMeasuredWay>& ways);

// Needs at least one measured pair of every way of the plan, both buttons among them. Each way
// is read at the look that decided it, or at the run's last.
TPairedSummary Summarize(const TPairedRun& run);

// One run's figure of `way` over all its processes, for the calibration of the machine: the
// log of the trimmed mean of the processes' medians, with its standard error; nothing where it
// has none (fewer than two processes, or no spread among them).
std::optional<TRunFigure> RunFigureOf(const TPairedRun& run, TMeasuredWay way);

// Whether some look of `run`, as a run with a budget makes them after every process, would have
// called `way` faster or slower before one called it the same.
bool CalledDifferent(const TPairedRun& run, TMeasuredWay way);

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

struct TPairedSweepWaySummary {
    // At each length, this build's batch over the base's.
    std::vector<TChange> Lengths;
    // The change of the fitted cost per call and per pixel.
    TChange NsPerCall;
    TChange NsPerPixel;
    std::optional<double> DecidedAfterSeconds;
};

struct TPairedSweepSummary {
    std::array<std::optional<TPairedSweepWaySummary>, WayCount> Ways; // those of the plan filled
    // Each build's batches summarized as a sweep of their own: its medians and fits.
    TSweepSummary This;
    TSweepSummary Other;
    // Each build's warnings, said of which build they are, then the advice once.
    std::vector<TWarning> Warnings;

    const TPairedSweepWaySummary& Of(TMeasuredWay way) const { return *Ways[IndexOf(way)]; }
};

// The ways of `ways` of which the look after `processes` processes leaves some figure (a
// length's change, the cost per call or per pixel) undecided.
std::vector<TMeasuredWay> UndecidedWays(const TPairedSweepRun& run, const TPairedLooks& looks, int processes,
                                        const std::vector<TMeasuredWay>& ways);

// Needs what a sweep's Summarize needs of each build. Busy ways make verdicts Inconclusive.
TPairedSweepSummary Summarize(const TPairedSweepRun& run);

std::vector<TPairedProgress> ProgressOf(const TPairedSweepRun& run, const TPairedLooks& looks);

// The ways of a run that no look has decided yet.
template <typename TRun>
std::vector<TMeasuredWay> WaysGoingOn(const TRun& run)
{
    std::vector<TMeasuredWay> ways;
    for (TMeasuredWay way : run.Plan.Ways)
        if (!run.DecidedAfterProcesses[IndexOf(way)])
            ways.push_back(way);
    return ways;
}

} // namespace varnel

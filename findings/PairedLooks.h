#pragma once

// The looks of a run against another build with a budget: at the end of each worker process it
// looks at its figures and stops timing a way once it is decided; so that looking many times
// decides wrongly no more often than looking once, each look's interval is a repeated confidence
// interval (stats/Sequential.h). Here are the boundaries of the looks and what each look decides.

#include "findings/PairedRun.h"
#include "stats/Sequential.h"

#include <vector>

namespace varnel {

// The chance that some look of a figure, under no change, calls it faster or slower.
inline constexpr double PairedAlpha = 0.05;
// The first look comes after this many processes: fewer make a t-interval of little use.
inline constexpr int FirstLook = 4;
// A run with a budget plans a process for every this many seconds of it, at least
// FewestPlannedProcesses and at most MostPlannedProcesses. Short, since a process's figure
// strays from the next one's more by where its memory landed than by its pairs' spread: more
// processes in the same time narrow the interval sooner (a 3 % change decided in 13 to 19 s,
// where processes of 3 s took 26 to 33).
inline constexpr double SecondsPerPlannedProcess = 1.5;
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

// The ways of `ways` that the look after `processes` processes leaves undecided: neither faster,
// slower nor the same, or busy.
std::vector<TMeasuredWay> UndecidedWays(const TPairedRun& run, const TPairedLooks& looks, int processes,
                                        const std::vector<TMeasuredWay>& ways);

// The ways of `ways` of which the look after `processes` processes leaves some figure (a
// length's change, the cost per call or per pixel) undecided.
std::vector<TMeasuredWay> UndecidedWays(const TPairedSweepRun& run, const TPairedLooks& looks, int processes,
                                        const std::vector<TMeasuredWay>& ways);

// Whether some look of `run`, as a run with a budget makes them after every process, would have
// called `way` faster or slower before one called it the same.
bool CalledDifferent(const TPairedRun& run, TMeasuredWay way);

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

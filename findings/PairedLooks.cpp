/*
 * Decides after each process which ways still need timing. The boundaries are laid out once from
 * the schedule, before any figure is read; each look then takes the figures up to its process
 * count and keeps the ways without a clear verdict. A finished run can be replayed through the
 * same looks. Boundaries are indexed from FirstLook, so index 0 is the look after 4 processes.
 */
#include "findings/PairedLooks.h"

#include "findings/PairedFigures.h"
#include "stats/Statistics.h"

#include <algorithm>

namespace varnel {

namespace {

// A change that looks decide: faster, slower or the same, on pairs that were not busy.
bool Decided(const TChange& change, bool busy)
{
    return !busy && (change.Verdict == TVerdict::Faster || change.Verdict == TVerdict::Slower ||
                     change.Verdict == TVerdict::Same);
}

} // namespace

int PlannedProcesses(double seconds)
{
    // The cast drops the fraction before clamping: 20 s gives 13 processes, 3 s gives 2, raised to
    // 4, and 90 s gives 60, cut to 40.
    return std::clamp(static_cast<int>(seconds / SecondsPerPlannedProcess), FewestPlannedProcesses,
                      MostPlannedProcesses);
}

TPairedLooks::TPairedLooks(const TPairedSchedule& schedule)
{
    // Leaves the boundaries empty, which Boundary takes as the sign of a single look.
    if (!schedule.BudgetSeconds || schedule.PlannedProcesses < FirstLook)
        return;
    // The share of the plan done at each look: 10 planned processes give seven looks, at 0.4, 0.5
    // and so on up to 1.
    std::vector<double> fractions;
    for (int processes = FirstLook; processes <= schedule.PlannedProcesses; ++processes)
        fractions.push_back(static_cast<double>(processes) / schedule.PlannedProcesses);
    boundaries_ = SpendingBoundaries(fractions, PairedAlpha);
}

double TPairedLooks::Boundary(int processes, bool last) const
{
    // The two-sided normal quantile, about 1.96 for an alpha of 0.05.
    if (boundaries_.Planned.empty())
        return NormalQuantile(1.0 - PairedAlpha / 2.0);
    // After 6 processes the index is 2; counts outside the plan fall back to its first or last
    // look.
    const int look = std::clamp(processes - FirstLook, 0, static_cast<int>(boundaries_.Planned.size()) - 1);
    return (last ? boundaries_.Last : boundaries_.Planned)[static_cast<std::size_t>(look)];
}

std::vector<TMeasuredWay> UndecidedWays(const TPairedRun& run, const TPairedLooks& looks, int processes,
                                        const std::vector<TMeasuredWay>& ways)
{
    if (processes < FirstLook)
        return ways;
    std::vector<TMeasuredWay> undecided;
    for (TMeasuredWay way : ways) {
        const TPairedLogs logs = LogsOf(run, way, processes);
        const TChange change = WayChangeAt(run, looks, way, logs, processes);
        if (!Decided(change, SpreadOf(logs).Busy()))
            undecided.push_back(way);
    }
    return undecided;
}

std::vector<TMeasuredWay> UndecidedWays(const TPairedSweepRun& run, const TPairedLooks& looks, int processes,
                                        const std::vector<TMeasuredWay>& ways)
{
    if (processes < FirstLook)
        return ways;
    std::vector<TMeasuredWay> undecided;
    for (TMeasuredWay way : ways) {
        bool busy = false;
        const TPairedSweepWaySummary of = SweepFigures(run, looks, way, processes, busy);
        // Every figure must be decided for the way to stop, and a single busy length keeps it
        // going.
        bool decided = Decided(of.NsPerCall, busy) && Decided(of.NsPerPixel, busy);
        for (const TChange& change : of.Lengths)
            decided = decided && Decided(change, busy);
        if (!decided)
            undecided.push_back(way);
    }
    return undecided;
}

bool CalledDifferent(const TPairedRun& run, TMeasuredWay way)
{
    const TPairedLooks looks(run.Schedule);
    for (int processes = FirstLook; processes <= run.Processes; ++processes) {
        const TPairedLogs logs = LogsOf(run, way, processes);
        // Without pairs so far there is no change to read, so the look is passed over.
        if (PairsOf(logs) == 0)
            continue;
        const TChange change = WayChangeAt(run, looks, way, logs, processes);
        // The first verdict settles it: slower after 5 processes returns true, even if 6 would
        // read the same.
        if (change.Verdict == TVerdict::Faster || change.Verdict == TVerdict::Slower)
            return true;
        if (change.Verdict == TVerdict::Same)
            return false;
    }
    return false;
}

} // namespace varnel

/*
 * Turns the raw pairs of a run into the figures of one look, reading only processes numbered below
 * a given count, so that any earlier look can be worked out again from a longer run. Times become
 * logs of ratios, kept apart by process; the change and the spread are both computed from these
 * same logs. The boundary comes from the looks for the same process count, so callers must pass
 * the count that the logs were made with.
 */
#include "findings/PairedFigures.h"

#include "stats/RunOffset.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <cmath>

namespace varnel {

namespace {

double ValueOf(const TSample& sample, TMetric metric)
{
    return static_cast<double>(metric == TMetric::Cpu ? sample.CpuNs : sample.WallNs);
}

// log(this build's batch over the base's) of each batch of `way` at length `length` that the
// first `processes` processes drew, by process.
TPairedLogs BatchLogsOf(const TPairedSweepRun& run, TMeasuredWay way, std::size_t length, int processes)
{
    // One slot for each process, even one without batches, so that a process number is its index;
    // a negative count gives no slots.
    TPairedLogs logs(static_cast<std::size_t>(std::max(processes, 0)));
    // A batch of 98 ns against 100 ns gives log 0.98, about -0.020: below zero this build was
    // quicker, and swapping the builds only flips the sign.
    for (const TPairedBatch& batch : run.Batches[IndexOf(way)][length])
        if (batch.Process < processes)
            logs[static_cast<std::size_t>(batch.Process)].push_back(
                std::log(static_cast<double>(batch.ThisNs) / static_cast<double>(batch.BaseNs)));
    return logs;
}

// Each build's time per line of each batch of `way` that the first `processes` processes drew:
// [length][process][round].
TPairedSweep PairedSweepOf(const TPairedSweepRun& run, TMeasuredWay way, int processes)
{
    TPairedSweep paired;
    paired.Pixels.assign(run.Lengths.begin(), run.Lengths.end());
    for (std::size_t length = 0; length < run.Lengths.size(); ++length) {
        // Dividing by the batch's lines puts lengths with batches of different sizes on one scale:
        // 50000 ns for 1000 lines is 50 ns per line.
        const double lines = static_cast<double>(run.LinesPerBatch[IndexOf(way)][length]);
        std::vector<std::vector<double>> ours(static_cast<std::size_t>(processes));
        std::vector<std::vector<double>> theirs(static_cast<std::size_t>(processes));
        for (const TPairedBatch& batch : run.Batches[IndexOf(way)][length])
            if (batch.Process < processes) {
                ours[static_cast<std::size_t>(batch.Process)].push_back(static_cast<double>(batch.ThisNs) / lines);
                theirs[static_cast<std::size_t>(batch.Process)].push_back(static_cast<double>(batch.BaseNs) / lines);
            }
        // A process that the way did not reach adds nothing.
        std::erase_if(ours, [](const std::vector<double>& rounds) { return rounds.empty(); });
        // Each batch went into both lists, so the same processes drop out of both and the
        // remaining ones still correspond.
        std::erase_if(theirs, [](const std::vector<double>& rounds) { return rounds.empty(); });
        paired.ThisNsPerLine.push_back(std::move(ours));
        paired.BaseNsPerLine.push_back(std::move(theirs));
    }
    return paired;
}

} // namespace

TPairedLogs LogsOf(const TPairedRun& run, TMeasuredWay way, int processes)
{
    TPairedLogs logs(static_cast<std::size_t>(std::max(processes, 0)));
    // Both sides of a pair are read by the plan's metric, so a ratio never mixes wall and CPU
    // time.
    for (const TPairedSample& pair : run.Samples[IndexOf(way)])
        if (pair.Process < processes)
            logs[static_cast<std::size_t>(pair.Process)].push_back(
                std::log(ValueOf(pair.This, run.Plan.Metric) / ValueOf(pair.Base, run.Plan.Metric)));
    return logs;
}

std::size_t PairsOf(const TPairedLogs& logs)
{
    std::size_t pairs = 0;
    for (const std::vector<double>& process : logs)
        pairs += process.size();
    return pairs;
}

int ProcessesOf(const TPairedLogs& logs)
{
    // Empty slots do not count: processes with 3, 0 and 2 pairs make two.
    return static_cast<int>(std::count_if(logs.begin(), logs.end(), [](const auto& process) { return !process.empty(); }));
}

TSpread SpreadOf(const TPairedLogs& logs)
{
    std::vector<double> deviations;
    TSpread spread;
    for (const std::vector<double>& process : logs) {
        if (process.empty())
            continue;
        // Each process is measured from its own median, so a shift between whole processes does
        // not count as spread.
        const double median = Median(process);
        for (double log : process) {
            deviations.push_back(std::fabs(log - median));
            // In logs the limit is a ratio in both directions: a pair counts as far when it is
            // more than SlowFactor times above its process's median or below it.
            spread.Far += deviations.back() > std::log(SlowFactor) ? 1 : 0;
        }
    }
    spread.Pairs = deviations.size();
    // The factor 1.4826 scales a median absolute deviation to the standard deviation of normal
    // data, and a small log reads as a fraction: a median deviation of 0.01 gives about 1.48 %.
    if (!deviations.empty())
        spread.Percent = 100.0 * 1.4826 * Median(deviations);
    return spread;
}

TChange WayChangeAt(const TPairedRun& run, const TPairedLooks& looks, TMeasuredWay way, const TPairedLogs& logs,
                    int processes)
{
    const double boundary = looks.Boundary(processes, IsLastLook(run, processes));
    const TChange change = PairedChange(logs, boundary, run.Plan.MarginPercent);
    // A way without a calibration of its own keeps its change as it is. Otherwise the offset is
    // brought to the scale of the logs first: 2 % becomes log 1.02, about 0.0198.
    const std::optional<TWayCalibration> calibrated =
        run.Calibration.Used ? run.Calibration.Used->Of(way) : std::nullopt;
    return calibrated ? WidenedByRunOffset(change, std::log1p(calibrated->OffsetPercent / 100.0), boundary) : change;
}

TPairedSweepWaySummary SweepFigures(const TPairedSweepRun& run, const TPairedLooks& looks, TMeasuredWay way,
                                    int processes, bool& busy)
{
    const double boundary = looks.Boundary(processes, IsLastLook(run, processes));
    const double margin = run.Plan.MarginPercent;
    TPairedSweepWaySummary of;
    // Reset here, then gathered over the lengths: one busy length marks the whole way.
    busy = false;
    for (std::size_t length = 0; length < run.Lengths.size(); ++length) {
        const TPairedLogs logs = BatchLogsOf(run, way, length, processes);
        busy = busy || SpreadOf(logs).Busy();
        of.Lengths.push_back(PairedChange(logs, boundary, margin));
    }
    // The fit takes each build's times per line rather than the logs of their ratios, since it
    // needs each build's own cost at each length.
    const TPairedFitChange fit = PairedFitChange(PairedSweepOf(run, way, processes), boundary, margin);
    of.NsPerCall = fit.NsPerCall;
    of.NsPerPixel = fit.NsPerPixel;
    return of;
}

} // namespace varnel

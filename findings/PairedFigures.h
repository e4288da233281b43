#pragma once

// The figures of a run against another build as a look reads them after so many processes: each
// way's pairs by process, how widely they spread, its change at that look's boundary, and every
// figure of a way of a sweep. The looks (PairedLooks.h) and the summary (PairedSummary.h) read
// them alike.

#include "findings/PairedLooks.h"
#include "findings/PairedRun.h"
#include "stats/Change.h"
#include "stats/Paired.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace varnel {

// log(this build's time over the base's) of each pair of `way` that the first `processes`
// processes measured, by process.
TPairedLogs LogsOf(const TPairedRun& run, TMeasuredWay way, int processes);

std::size_t PairsOf(const TPairedLogs& logs);
int ProcessesOf(const TPairedLogs& logs);

// How widely pairs spread about their process's median.
struct TSpread {
    double Percent = 0.0;
    std::size_t Far = 0;
    std::size_t Pairs = 0;

    bool Busy() const { return Percent > BusySpreadPercent || TooManySlow(Far, Pairs); }
};

TSpread SpreadOf(const TPairedLogs& logs);

// A way's change at the look after `processes` processes, from `logs`, widened by this machine's
// run offset where the run used a calibration of it.
TChange WayChangeAt(const TPairedRun& run, const TPairedLooks& looks, TMeasuredWay way, const TPairedLogs& logs,
                    int processes);

struct TPairedSweepWaySummary {
    // At each length, this build's batch over the base's.
    std::vector<TChange> Lengths;
    // The change of the fitted cost per call and per pixel.
    TChange NsPerCall;
    TChange NsPerPixel;
    std::optional<double> DecidedAfterSeconds;
};

// Every figure of a way of a sweep, read at the look after `processes` processes; `busy` says
// whether the pairs of batches of some length spread too widely.
TPairedSweepWaySummary SweepFigures(const TPairedSweepRun& run, const TPairedLooks& looks, TMeasuredWay way,
                                    int processes, bool& busy);

} // namespace varnel

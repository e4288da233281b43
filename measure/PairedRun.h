#pragma once

// Two builds measured in the same rounds: in every round each way is timed in this build and in
// the other, back to back, the order of the two turning from pair to pair, so that a moment of
// the machine falls on both alike. Each build is measured through worker
// processes of its own, started afresh every few rounds, so that the run covers several
// processes (and their memory layouts) of each build, and neither build is measured in the
// process that leads the run.

#include "findings/Calibration.h"
#include "findings/PairedRun.h"
#include "measure/Machine.h"
#include "measure/Sweep.h"
#include "scene/Pixels.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnel {

// A worker that died, answered nonsense or did not answer in time. The run ends with it.
class TWorkerFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A build that cannot be measured at all, found before the first round: a program that does
// not start, is no worker of Varnel's, speaks another protocol, or draws another mesh.
class TBuildRefused : public TWorkerFailure {
public:
    using TWorkerFailure::TWorkerFailure;
};

// One timing in a worker: the sample, and a checksum of the pixels that one pass of the way
// covers, so that two builds' pictures can be told apart without sending them.
struct TWorkerTiming {
    TSample Sample;
    std::string Checksum;
};

// One worker process of one build, ready for the plan of the run.
class TWorkerSession {
public:
    virtual ~TWorkerSession() = default;
    // One timing of `way`; nothing where a run-time error ended it (its text in `failure`).
    // Throws TWorkerFailure.
    virtual std::optional<TWorkerTiming> Time(TMeasuredWay way, std::string& failure) = 0;
    // The pixels that one pass of `way` covers, over the scene of the last click. Throws
    // TWorkerFailure.
    virtual TPixelMask Pixels(TMeasuredWay way) = 0;
    // The pass of the formula as the worker built it; nothing where a run-time error ended it.
    virtual std::optional<TPassSize> Pass() const = 0;
    // For a sweep: the time of one batch of `length` pixels' lines in `way`. Throws
    // TWorkerFailure.
    virtual std::int64_t Batch(TMeasuredWay way, int length, const TBatch& batch) = 0;
};

// A build whose worker processes a run starts, one after another.
class TBuild {
public:
    virtual ~TBuild() = default;
    // A fresh worker process, set up for `plan`: for its clicks, or for the batches of a sweep.
    // Throws TBuildRefused where the first one cannot start or is no worker of this protocol,
    // TWorkerFailure otherwise.
    virtual std::unique_ptr<TWorkerSession> Start(const TMeasurementPlan& plan) = 0;
    virtual std::unique_ptr<TWorkerSession> StartSweep(const TMeasurementPlan& plan) = 0;
    // The version that its workers greet with; empty until one has.
    virtual std::string Version() const = 0;
};

struct TPairedOptions {
    // The other build's program as named, and the protocol that the workers speak, for the
    // record.
    std::string BaseProgram;
    int Protocol = 0;
    TPairedSchedule Schedule;
    // Whether every way's pictures are taken, not only those that differ.
    bool AllPictures = false;
    // What the run knows of this machine's run offsets (findings/Calibration.h).
    TCalibrationUse Calibration;
};

// What watches a paired run of kind TRun (TPairedRun, TPairedSweepRun) as it goes.
template <typename TRun>
struct TPairedWatch {
    // Called at the end of each process of a run with a budget, with the run so far, the count
    // of processes ended and the seconds since the first round: the ways that are still
    // undecided. A way that it leaves out is timed no more. Without it, none is decided before
    // the end.
    std::function<std::vector<TMeasuredWay>(const TRun& run, int processes, double seconds)> Look;
    // Called after each round with the run so far and the seconds since its first round.
    std::function<void(const TRun& run, double seconds)> Progress;
};

// Runs the rounds of `plan` in both builds as options.Schedule says. A run-time error in either
// build ends the rounds: what it said comes back in `failure` and the run has no samples.
// Throws TBuildRefused where the first workers show that the builds cannot be compared (another
// number of edges a pass), before any round, and TWorkerFailure.
TPairedRun RunPaired(const TMeasurementPlan& plan, const TOrigin& origin, TBuild& thisBuild, TBuild& otherBuild,
                     const TPairedOptions& options, const TPairedWatch<TPairedRun>& watch, std::string& failure);

// The rounds of each process when `runs` rounds are shared out among `processes` of them.
std::vector<int> RoundsOfProcesses(int runs, int processes);

// Sizes each way's batches with this build's first worker (a batch of 1 ms, as a sweep sizes
// them), then runs the rounds of `plan` at `lengths` in both builds' workers, as
// options.Schedule says; a round draws every length of every way that the watch's look has not
// decided. Throws TBuildRefused and TWorkerFailure as RunPaired does.
TPairedSweepRun RunPairedSweep(const TMeasurementPlan& plan, const TOrigin& origin, const std::vector<int>& lengths,
                               TBuild& thisBuild, TBuild& otherBuild, const TPairedOptions& options,
                               const TPairedWatch<TPairedSweepRun>& watch);

} // namespace varnel

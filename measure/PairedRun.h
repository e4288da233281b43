#pragma once

// Two builds measured in the same rounds: in every round each way is timed in this build and in
// the other, back to back, the order of the two turning from pair to pair, so that a moment of
// the machine falls on both alike. Each build is measured through worker
// processes of its own, started afresh every few rounds, so that the run covers several
// processes (and their memory layouts) of each build, and neither build is measured in the
// process that leads the run.

#include "measure/Calibration.h"
#include "measure/Machine.h"
#include "measure/Measurement.h"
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

// A way's pair of timings: in the same pair of worker processes, back to back.
struct TPairedSample {
    int Process = 0;
    // The round of the run, counting its measured rounds from 0.
    int Round = 0;
    TSample This;
    TSample Other;
    // Which build was timed first.
    TBuildSide First = TBuildSide::This;
};

// How long a run against another build goes on. A fixed run times exactly plan.Runs rounds of
// every way, one pair of each a round, in `Processes` processes of each build, each with
// plan.Warmup rounds first. A run with a budget goes on for about BudgetSeconds, in processes
// that each fill a PlannedProcesses'th part of it: each round times every way that is not yet
// decided, a cheap way several pairs a round beside the dear ones, and at the end of each
// process `Look` says which ways are still undecided; the run ends when none is, when the
// budget is spent, or after PlannedProcesses processes.
struct TPairedSchedule {
    std::optional<double> BudgetSeconds;
    int Processes = 1;
    int PlannedProcesses = 1;
};

struct TPairedOptions {
    // The other build's program as named, and the protocol that the workers speak, for the
    // record.
    std::string OtherProgram;
    int Protocol = 0;
    TPairedSchedule Schedule;
    // Whether every way's pictures are taken, not only those that differ.
    bool AllPictures = false;
    // What the run knows of this machine's run offsets (measure/Calibration.h).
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

struct TPairedRun {
    TMeasurementPlan Plan;
    TOrigin Origin;
    // The other build: the program as named, and the version its workers greeted with; this
    // build's workers' version; the protocol that both spoke.
    std::string OtherProgram;
    std::string ThisVersion;
    std::string OtherVersion;
    int Protocol = 0;
    TPairedSchedule Schedule;
    // How many worker processes of each build the run started, and how long it took from its
    // first round to its last, in seconds.
    int Processes = 0;
    double Seconds = 0.0;
    // Whether the run ended because its budget was spent, whatever it had planned.
    bool BudgetSpent = false;
    // The calibration of this machine that widens each way's interval, where the run used one.
    TCalibrationUse Calibration;
    TPassSize Pass;
    // Every measured pair of each way of the plan, in the order they ran; indexed by
    // TMeasuredWay.
    std::array<std::vector<TPairedSample>, WayCount> Samples;
    // How many pairs of each way a round of a run with a budget takes.
    std::array<int, WayCount> PairsPerRound{};
    // Where a look decided a way: after how many processes, and how many seconds after the first
    // round.
    std::array<std::optional<int>, WayCount> DecidedAfterProcesses;
    std::array<std::optional<double>, WayCount> DecidedAfterSeconds;
    // Whether each way drew the same picture of one pass in both builds; where it did not, how
    // this build's pixels agree with the other's.
    std::array<bool, WayCount> SamePicture{};
    std::array<std::optional<TPixelAgreement>, WayCount> Pixels;
    // Each way's picture of one pass in this build and in the other, where they differ or all
    // were asked for.
    std::array<std::optional<std::pair<TPixelMask, TPixelMask>>, WayCount> Pictures;
    std::optional<TLoadAverage> LoadAtEnd;

    // The rounds of one build, as a measurement of its own, for its own figures and warnings.
    TMeasurement Of(TBuildSide side) const;

    // Whether the way drew the same pixels in both builds: their checksums agree, or, where a
    // build hashes its picture another way, the pixels compared show none extra and none missing.
    bool SamePixels(TMeasuredWay way) const;
};

// Runs the rounds of `plan` in both builds as options.Schedule says. A run-time error in either
// build ends the rounds: what it said comes back in `failure` and the run has no samples.
// Throws TBuildRefused where the first workers show that the builds cannot be compared (another
// number of edges a pass), before any round, and TWorkerFailure.
TPairedRun RunPaired(const TMeasurementPlan& plan, const TOrigin& origin, TBuild& thisBuild, TBuild& otherBuild,
                     const TPairedOptions& options, const TPairedWatch<TPairedRun>& watch, std::string& failure);

// The rounds of each process when `runs` rounds are shared out among `processes` of them.
std::vector<int> RoundsOfProcesses(int runs, int processes);

// One batch of a sweep timed in both builds in one round, back to back.
struct TPairedBatch {
    int Process = 0;
    int Round = 0;
    std::int64_t ThisNs = 0;
    std::int64_t OtherNs = 0;
    TBuildSide First = TBuildSide::This;
};

// A sweep of two builds in the same rounds: at each length, each way's batch (of the size
// that this build's first worker gave it, the same in both builds) timed in both builds, back
// to back, the order of the builds turning from round to round and that of the ways rotating.
struct TPairedSweepRun {
    TMeasurementPlan Plan; // the formula is not used
    TOrigin Origin;
    std::string OtherProgram;
    std::string ThisVersion;
    std::string OtherVersion;
    int Protocol = 0;
    TPairedSchedule Schedule;
    int Processes = 0;
    double Seconds = 0.0;
    bool BudgetSpent = false;
    std::vector<int> Lengths;
    // Indexed by TMeasuredWay: the lines of its batch at each length, and its batches,
    // [length][measured round].
    std::array<std::vector<std::int64_t>, WayCount> LinesPerBatch;
    std::array<std::vector<std::vector<TPairedBatch>>, WayCount> Batches;
    // Where a look decided every figure of a way: after how many processes, and how many seconds
    // after the first round.
    std::array<std::optional<int>, WayCount> DecidedAfterProcesses;
    std::array<std::optional<double>, WayCount> DecidedAfterSeconds;
    std::optional<TLoadAverage> LoadAtEnd;

    // The batches of one build, as a sweep of its own, for its own fits and warnings.
    TSweep Of(TBuildSide side) const;
};

// Sizes each way's batches with this build's first worker (a batch of 1 ms, as a sweep sizes
// them), then runs the rounds of `plan` at `lengths` in both builds' workers, as
// options.Schedule says; a round draws every length of every way that the watch's look has not
// decided. Throws TBuildRefused and TWorkerFailure as RunPaired does.
TPairedSweepRun RunPairedSweep(const TMeasurementPlan& plan, const TOrigin& origin, const std::vector<int>& lengths,
                               TBuild& thisBuild, TBuild& otherBuild, const TPairedOptions& options,
                               const TPairedWatch<TPairedSweepRun>& watch);

} // namespace varnel

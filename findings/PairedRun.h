#pragma once

// What a run of two builds in the same rounds holds (measure/PairedRun.h runs it): every pair of
// timings of each way, or of each batch of a sweep, in the order they ran, with where the run came
// from, how long it went on and what the builds drew.

#include "findings/Calibration.h"
#include "findings/Drawing.h"
#include "findings/Measurement.h"
#include "findings/Origin.h"
#include "findings/Sweep.h"
#include "findings/Warnings.h"
#include "scene/Pixels.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnel {

// A way's pair of timings: in the same pair of worker processes, back to back.
struct TPairedSample {
    int Process = 0;
    // The round of the run, counting its measured rounds from 0.
    int Round = 0;
    TSample This;
    TSample Base;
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

// What a run of two builds in the same rounds holds, of their clicks or of a sweep alike.
struct TPairedRunFacts {
    TMeasurementPlan Plan; // a sweep uses no formula
    TOrigin Origin;
    // The other build: the program as named, and the version its workers greeted with; this
    // build's workers' version; the protocol that both spoke.
    std::string BaseProgram;
    std::string ThisVersion;
    std::string BaseVersion;
    int Protocol = 0;
    TPairedSchedule Schedule;
    // How many worker processes of each build the run started, and how long it took from its
    // first round to its last, in seconds.
    int Processes = 0;
    double Seconds = 0.0;
    // Whether the run ended because its budget was spent, whatever it had planned.
    bool BudgetSpent = false;
    // Where a look decided a way (every figure of it, in a sweep): after how many processes, and
    // how many seconds after the first round.
    std::array<std::optional<int>, WayCount> DecidedAfterProcesses;
    std::array<std::optional<double>, WayCount> DecidedAfterSeconds;
    std::optional<TLoadAverage> LoadAtEnd;

    // Where one build's rounds came from: the run's origin, with that build's version.
    TOrigin OriginOf(TBuildSide side) const;
};

struct TPairedRun : TPairedRunFacts {
    // The calibration of this machine that widens each way's interval, where the run used one.
    TCalibrationUse Calibration;
    TPassSize Pass;
    // Every measured pair of each way of the plan, in the order they ran; indexed by
    // TMeasuredWay.
    std::array<std::vector<TPairedSample>, WayCount> Samples;
    // How many pairs of each way a round of a run with a budget takes.
    std::array<int, WayCount> PairsPerRound{};
    // Whether each way drew the same picture of one pass in both builds; where it did not, how
    // this build's pixels agree with the other's.
    std::array<bool, WayCount> SamePicture{};
    std::array<std::optional<TPixelAgreement>, WayCount> Pixels;
    // Each way's picture of one pass in this build and in the other, where they differ or all
    // were asked for.
    std::array<std::optional<std::pair<TPixelMask, TPixelMask>>, WayCount> Pictures;

    // The rounds of one build, as a measurement of its own, for its own figures and warnings.
    TMeasurement Of(TBuildSide side) const;

    // Whether the way drew the same pixels in both builds: their checksums agree, or, where a
    // build hashes its picture another way, the pixels compared show none extra and none missing.
    bool SamePixels(TMeasuredWay way) const;
};

// One batch of a sweep timed in both builds in one round, back to back.
struct TPairedBatch {
    int Process = 0;
    int Round = 0;
    std::int64_t ThisNs = 0;
    std::int64_t BaseNs = 0;
    TBuildSide First = TBuildSide::This;
};

// A sweep of two builds in the same rounds: at each length, each way's batch (of the size
// that this build's first worker gave it, the same in both builds) timed in both builds, back
// to back, the order of the builds turning from round to round and that of the ways rotating.
struct TPairedSweepRun : TPairedRunFacts {
    std::vector<int> Lengths;
    // Indexed by TMeasuredWay: the lines of its batch at each length, and its batches,
    // [length][measured round].
    std::array<std::vector<std::int64_t>, WayCount> LinesPerBatch;
    std::array<std::vector<std::vector<TPairedBatch>>, WayCount> Batches;

    // The batches of one build, as a sweep of its own, for its own fits and warnings.
    TSweep Of(TBuildSide side) const;
};

} // namespace varnel

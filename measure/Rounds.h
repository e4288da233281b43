#pragma once

// The rounds of a measured run: every way timed once a round, in an order that rotates from
// round to round, so that a busy moment of the machine falls on every way alike.

#include "measure/Measurement.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace varnel {

// One way as a round times it: draws once and returns the wall and CPU time that the drawing
// took, or nothing when a run-time error ended it.
using TTimedWay = std::function<std::optional<TSample>()>;

// One for each way, indexed by TMeasuredWay.
using TTimedWays = std::array<TTimedWay, MeasuredWayCount>;

struct TRoundsOptions {
    // Whether the rounds time the two floors as well as the two buttons.
    bool Floors = true;
    // Whether a way that fails ends the rounds. Otherwise the other ways still run, as a
    // user at the window would click on; no floor runs after a failure, though.
    bool StopAtError = true;
    // Called before each round with its number (from 1) and the count of all rounds, the
    // warm-up rounds first.
    std::function<void(int round, int rounds)> Progress;
};

struct TRoundsResult {
    // The wall and CPU times of every measured round of every way, in the order they ran.
    std::array<std::vector<std::int64_t>, MeasuredWayCount> SamplesNs;
    std::array<std::vector<std::int64_t>, MeasuredWayCount> CpuNs;
    // A way failed: the samples are incomplete and must not be used.
    bool Failed = false;
};

// Runs plan.Warmup rounds whose times are thrown away, then plan.Runs measured ones. The
// first round runs the ways in the order of MeasuredWays (the buttons "Canvas.Lines", then
// "Scan Lines", as the plain headless run clicks them); each later round starts one way
// further on. The buttons draw into the window's picture: where the last of them to run was
// Canvas.Lines, Scan Lines runs once more, untimed, so that the scan lines lie over the
// canvas's lines as after a plain run.
TRoundsResult RunRounds(const TMeasurementPlan& plan, const TTimedWays& ways, const TRoundsOptions& options);

} // namespace varnel

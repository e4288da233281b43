#pragma once

// The rounds of a measured run: every way timed once a round, in an order that rotates from
// round to round, so that a busy moment of the machine falls on every way alike.

#include "findings/Measurement.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnel {

// One way as a round times it: draws once and returns the wall and CPU time that the drawing
// took, or nothing when a run-time error ended it. A way that cannot go on while the others
// can (a loaded drawer that crashed) throws TWayFailed.
using TTimedWay = std::function<std::optional<TSample>()>;

// What ended a way for the rest of the run, the others going on: its text names the way
// ("mine: crashed with signal 11 (SIGSEGV) in draw, pass 3 of 10").
class TWayFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Indexed by TMeasuredWay; those of the plan's ways must be set.
using TTimedWays = std::array<TTimedWay, WayCount>;

struct TRoundsOptions {
    // Whether the rounds time only the two buttons, none of the plan's other ways.
    bool ButtonsOnly = false;
    // Whether a way that fails ends the rounds. Otherwise the other button still runs, as a
    // user at the window would click on; no other way runs after a failure, though.
    bool StopAtError = true;
    // Called before each round with its number (from 1) and the count of all rounds, the
    // warm-up rounds first.
    std::function<void(int round, int rounds)> Progress;
};

struct TRoundsResult {
    // The wall and CPU times of every measured round of every way, in the order they ran.
    std::array<std::vector<std::int64_t>, WayCount> SamplesNs;
    std::array<std::vector<std::int64_t>, WayCount> CpuNs;
    // A way failed: the samples are incomplete and must not be used.
    bool Failed = false;
    // The ways that threw TWayFailed, in the order they failed: they have no samples, and the
    // others' samples stand.
    std::vector<TDroppedWay> Dropped;

    // The plan's ways less those dropped.
    std::vector<TMeasuredWay> WaysLeft(const std::vector<TMeasuredWay>& planned) const;
};

// The way at `position` in round `round` of a run of `ways`: the first round takes them in their
// order, and each later round starts one way further on, so that a busy moment of the machine
// falls on every way alike. Every kind of run turns its ways so.
TMeasuredWay WayOfRound(const std::vector<TMeasuredWay>& ways, int round, std::size_t position);

// Runs plan.Warmup rounds whose times are thrown away, then plan.Runs measured ones, of the
// plan's ways. The first round runs them in the plan's order (the buttons "Canvas.Lines",
// then "Scan Lines", as the plain headless run clicks them, then the others); each later
// round starts one way further on. The buttons draw into the window's picture: where the last of them to run was
// Canvas.Lines, Scan Lines runs once more, untimed, so that the scan lines lie over the
// canvas's lines as after a plain run.
TRoundsResult RunRounds(const TMeasurementPlan& plan, const TTimedWays& ways, const TRoundsOptions& options);

} // namespace varnel

#pragma once

// A measured run from its first round to its measurement: the ways timed in rotating rounds
// (Rounds.h), then what one pass of each covers, then the measurement that holds it all. The
// runner sees the ways only through TWaysUnderTest, so that the same run can time the ways of
// this process or of another.

#include "findings/Measurement.h"
#include "measure/Rounds.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

// The ways of a run as its runner reaches them.
class TWaysUnderTest {
public:
    virtual ~TWaysUnderTest() = default;

    // One timing of `way`: for a button a click, for the others the 101 passes of its drawer
    // over the scene of the last click. Nothing where a run-time error ended it (the error has
    // been shown).
    virtual std::optional<TSample> Time(TMeasuredWay way) = 0;

    // The pass that the last click drew.
    virtual TPassSize Pass() = 0;

    // Which pixels one pass of `way` covers on a cleared surface, over the scene of the last
    // click; asked only after rounds that ran to their end, over a complete mesh.
    virtual TPixelMask OnePass(TMeasuredWay way) = 0;

    virtual TLibrary Library(TMeasuredWay way) = 0;

    // The formula's messages, each once, in the order first shown.
    virtual std::vector<std::string> Messages() = 0;
};

struct TMeasuredRunOptions {
    TRoundsOptions Rounds;
    // Whether the run makes a measurement, and whether it takes each way's picture of one pass.
    bool Measure = false;
    bool Pictures = false;
};

// How a measured run ended.
struct TMeasuredRunOutcome {
    // Every round ran to its end.
    bool Completed = false;
    // Why the rounds that ran to their end gave nothing to measure; empty otherwise.
    std::string Failure;
    // The ways that failed on their own and were left out, the others measured without them.
    std::vector<TDroppedWay> Dropped;
    // The measurement, where one was asked for and the rounds gave one.
    std::optional<TMeasurement> Measurement;
    // Each way's picture of one pass, indexed by TMeasuredWay, where they were asked for and the
    // rounds gave them.
    std::optional<std::array<TPixelMask, WayCount>> Pictures;
    // How each way's pixels of one pass agree with Scan Lines', indexed by TMeasuredWay, wherever
    // the pictures were taken: reckoned once, here, for the measurement and the pictures alike.
    std::array<std::optional<TPixelAgreement>, WayCount> Pixels;
};

// Runs the rounds of `plan`, then, where the options ask for it and the rounds ran to their end
// over a complete mesh, takes each way's picture of one pass and makes the measurement: its
// samples, the libraries, the pixels of each way against Scan Lines', the messages, `origin`
// and the load after the last round.
TMeasuredRunOutcome RunMeasured(const TMeasurementPlan& plan, const TOrigin& origin, TWaysUnderTest& ways,
                                const TMeasuredRunOptions& options);

} // namespace varnel

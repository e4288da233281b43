#pragma once

#include "app/ControlPanel.h"
#include "render/Measurement.h"

#include <functional>

namespace varnel {

struct TRoundsPlan {
    int Runs = 1;
    int Warmup = 0;
    // Whether the rounds time the two floors as well as the two buttons.
    bool Floors = true;
    // With more than one run, a run-time error in a click ends the rounds; with one, the
    // other clicks still run, as a user at the window would click on.
    bool StopAtError = true;
    // Called before each round with its number (from 1) and the count of all rounds, the
    // warm-up rounds first.
    std::function<void(int round, int rounds)> Progress;
};

struct TRoundsResult {
    TMeasurement Measurement;
    // A run-time error ended a click: the samples are incomplete and must not be used.
    bool Failed = false;
};

// Runs plan.Warmup discarded rounds and then plan.Runs measured ones on the panel, over the
// formula in its formula box. A round times each way once: a real click of each button (the
// interval that the click itself times) and, on a scratch bitmap of the picture's size, each
// floor. The order rotates from round to round, so that a busy moment of the machine falls on
// every way alike; the first round clicks "Canvas.Lines", then "Scan Lines", as the plain
// headless run does, and the picture is left as that run leaves it.
TRoundsResult RunRounds(TControl_Panel& panel, const TRoundsPlan& plan);

} // namespace varnel

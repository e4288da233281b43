#pragma once

#include "app/CommandLine.h"

#include <ostream>

namespace varnel {

// The program's job without a display: the control panel on Qt's offscreen platform, its
// formula box set, "Canvas.Lines" then "Scan Lines" clicked, and what the window then shows
// printed to `out`:
//     Canvas.Lines: <time> ms
//     Scan Lines: <time> ms
//     Speed Ratio: <ratio>        (only once both ways have a time)
// With more than one run, measured rounds (measure/Rounds.h) instead, and their statistics as a
// table (measure/Report.h); warnings on a busy machine go to `err` as "warning: <text>", and the
// progress too when `err` is a terminal. The measurement goes to the JSON and chart files
// asked for.
//
// Formula messages and run-time errors go to `err` as "error: <text>". Returns the exit
// status: 1 when a run-time error ended a click or a file could not be written, else 0.
int RunHeadless(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal = false);

// The sweep (--sweep): each way of the plan on lines of 1, 2, 4 ... 512 pixels, the time per
// line at each length and its fit as a table on `out`, the JSON and the chart asked for.
// Returns the exit status: 1 when a file could not be written or a library could not start.
int RunSweepHeadless(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal = false);

} // namespace varnel

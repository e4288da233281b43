#pragma once

#include "app/CommandLine.h"

#include <ostream>

namespace varnel {

// The program's job without a display, in one pipeline for both kinds of run: check every
// input (the base of a comparison, against this run's kind, formula and mesh, or lengths),
// make the ways, run, make the results, report them, write the files.
//
// A measured run: the control panel on Qt's offscreen platform, its formula box set,
// "Canvas.Lines" then "Scan Lines" clicked, and what the window then shows printed to `out`:
//     Canvas.Lines: <time> ms
//     Scan Lines: <time> ms
//     Speed Ratio: <ratio>        (only once both ways have a time)
// With more than one run, measured rounds (measure/MeasuredRun.h) instead, and their
// statistics as a table (report/Report.h). A sweep (--sweep): each way of the plan on lines
// of 1, 2, 4 ... 512 pixels, the time per line at each length and its fit as a table on `out`.
// Either writes the JSON and the chart asked for, and prints its comparison with a base.
//
// Formula messages, run-time errors and failures go to `err` as "error: <text>", warnings of
// a busy machine as "warning: <text>", and the progress too when `err` is a terminal.
// Returns the exit status: 2 when the base cannot be compared (before anything runs), 1 when
// "error:" was printed (a formula message, a run-time error, a library that could not start,
// a file that could not be written), else 0.
int RunHeadless(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal = false);

} // namespace varnel

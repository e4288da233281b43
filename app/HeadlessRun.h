#pragma once

#include "app/CommandLine.h"

#include <ostream>

namespace varnel {

// The program's job without a display. Every kind of run goes one trip down and back: every
// input is checked first (the base of a comparison, against this run's kind, formula and mesh,
// or lengths; the other build, before its first round), the ways are made, the rounds run, the
// results are made once by measure/, and one ending, the same for every kind, shows the
// warnings, prints the report and the comparison, writes the files and gives the exit status.
//
// A measured run: the control panel on Qt's offscreen platform, its formula box set,
// "Canvas.Lines" then "Scan Lines" clicked, and what the window then shows printed to `out`:
//     Canvas.Lines: <time> ms
//     Scan Lines: <time> ms
//     Speed Ratio: <ratio>        (only once both ways have a time)
// With more than one run, measured rounds (measure/MeasuredRun.h) instead, and their
// statistics as a table (report/Report.h). A sweep (--sweep): each way of the plan on lines
// of 1, 2, 4 ... 512 pixels, the time per line at each length and its fit as a table on `out`.
// Against another build (--against): both builds in the same rounds through worker processes,
// and the change from the other build to this one (findings/PairedSummary.h), for clicks or for
// a sweep. Any of them writes the JSON and the chart asked for; a measured run or a sweep prints
// its comparison with a base.
//
// Formula messages, run-time errors and failures go to `err` as "error: <text>", warnings of
// a busy machine as "warning: <text>", and the progress too when `err` is a terminal.
// Returns the exit status (app/ExitStatus.h): Refused when the base cannot be compared or the
// other build cannot be measured (before any round), Failure when "error:" was printed (a
// formula message, a run-time error, a library that could not start, a worker that failed, a
// file that could not be written), else Success.
int RunHeadless(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal = false);

} // namespace varnel

#pragma once

// --history: a history's store, read back from its index and the runs it names, printed as a
// table and drawn as a chart.

#include "app/CommandLine.h"

#include <ostream>

namespace varnel {

// Prints the table of the history of `command.HistoryIndex` (as Markdown with --format
// markdown) and writes its chart to `command.ChartFile` where one is given; the runs' files are
// read from the index's folder. Needs an application object for the chart. Exits with Success,
// Failure where the index, a run or the chart cannot be read or written.
int RunHistory(const TCommandLine& command, std::ostream& out, std::ostream& err);

} // namespace varnel

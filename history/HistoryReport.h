#pragma once

// A history of commits (results/HistoryIndex.h) as a table and as a chart: each way's paired
// change from the range's first commit at each later commit, with its interval, a mark where
// the commit moved the way against its parent, and where the machine changed state during its
// run. They format what the runs said and compute nothing of their own.

#include "results/HistoryIndex.h"

#include <QImage>

#include <string>

namespace varnel {

// A line above the table, then a row for each commit: its short hash, its subject, and for each
// way its change from the first commit, "+3.0 % (+2.1 .. +3.9)", followed by "slower *" where
// the commit made the way slower than its parent (faster likewise) and "(state)" where the
// machine changed state; "did not build" or "its run failed" in place of the changes. As text
// in columns, or as a Markdown table.
std::string FormatHistory(const THistory& history, bool markdown);

// A panel for each way, one under another: the change from the first commit (0 at the left) at
// each commit, its interval as a bar, a commit that moved the way ringed and named, and a point
// whose run saw the machine change state drawn hollow.
QImage DrawHistoryChart(const THistory& history);

} // namespace varnel

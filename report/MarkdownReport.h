#pragma once

// The reports of a run that compares, as Markdown to paste into a review (--format markdown):
// the same words as report/Report.h writes, the first line as a paragraph and the table as a
// Markdown table. Text from outside the program (a base's path, its version) is escaped, so
// that it can neither end a cell nor start a link.

#include "findings/Results.h"

#include <string>

namespace varnel {

// Two builds measured in the same rounds: the first line, the lines about the run, each a
// paragraph, then a row for each way, then the speed ratio.
std::string FormatPairedMarkdown(const TPairedResult& result);

// The comparison with a base: what it was compared with, a row for each way's figure, the
// speed ratio's row, and the advice on ratios.
std::string FormatComparisonMarkdown(const TComparison& comparison);

// A report that has no table of its own in Markdown (the times of a measurement, a sweep's
// tables), as a block of its text that keeps its columns; nothing where the text is empty.
std::string MarkdownBlock(const std::string& text);

// `text` with the marks that Markdown reads escaped by a backslash: \ ` * _ [ ] < > | #.
std::string MarkdownEscaped(const std::string& text);

} // namespace varnel

/*
 * Builds the Markdown reports from the phrases shared with the plain-text ones. Paragraph and Row
 * escape whatever they are given, so callers pass raw text and escape nothing themselves; the
 * table's rule and the fences are marks and go in unescaped. Markdown ends a table at a blank
 * line, so both reports write their rows straight after the head and put paragraphs before or
 * after the table.
 */
#include "report/MarkdownReport.h"

#include "report/CalibrationReport.h"
#include "report/Report.h"
#include "report/ReportParts.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace varnel {

namespace {

// A paragraph of one line of a report, which may end with its line break.
std::string Paragraph(std::string line)
{
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return MarkdownEscaped(line) + "\n\n";
}

std::string Row(const std::vector<std::string>& cells)
{
    std::string row = "|";
    for (const std::string& cell : cells) {
        row += ' ';
        row += MarkdownEscaped(cell);
        row += " |";
    }
    row += '\n';
    return row;
}

// The header of a table and the line under it: "---:" right-aligns the columns of figures.
std::string TableHead(const std::vector<std::string>& columns, const std::vector<bool>& rightAligned)
{
    // One entry per column of the head: a rule with another number of cells would not make a
    // table.
    std::string rule = "|";
    for (bool right : rightAligned)
        rule += right ? " ---: |" : " --- |";
    return Row(columns) + rule + '\n';
}

} // namespace

std::string MarkdownEscaped(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // Bytes of a multi-byte UTF-8 character never equal these ASCII marks, so such characters pass
    // unchanged.
    for (char c : text) {
        if (std::string_view("\\`*_[]<>|#").find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string MarkdownBlock(const std::string& text)
{
    if (text.empty())
        return text;
    // A fence longer than any run of backticks in the text cannot be closed by it.
    std::size_t longest = 0;
    std::size_t run = 0;
    for (char c : text) {
        // Any other character resets the run: "a``b`" has a longest run of 2 and gets a fence of
        // 3, while a run of 4 gets a fence of 5.
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
    return fence + '\n' + text + (text.empty() || text.back() == '\n' ? "" : "\n") + fence + "\n\n";
}

std::string FormatPairedMarkdown(const TPairedResult& result)
{
    const TPairedRun& run = result.Run;
    std::string markdown = Paragraph(Headline(run, result.Summary));
    std::string header = PairedHeader(run.ThisVersion, run.BaseProgram, run.BaseVersion, run.Schedule, run.Plan.Runs,
                                      run.Processes, run.Seconds, MetricName(run.Plan.Metric), run.Plan.MarginPercent);
    // Without a final break, `end` is npos: substr then takes the rest, and `start` moves to the
    // size, which ends the loop.
    for (std::size_t start = 0; start < header.size();) {
        const std::size_t end = header.find('\n', start);
        markdown += Paragraph(header.substr(start, end - start));
        start = end == std::string::npos ? header.size() : end + 1;
    }
    if (const std::string calibration = CalibrationLine(run.Calibration, run.Plan.Ways); !calibration.empty())
        markdown += Paragraph(calibration);
    markdown += Paragraph(PairedColumnsLine);
    markdown += TableHead({"way", "pairs", "procs", "base", "this", "change (95 %)"},
                          {false, true, true, true, true, false});
    for (TMeasuredWay way : run.Plan.Ways) {
        const TPairedWaySummary& of = result.Summary.Of(way);
        markdown += Row({std::string(WayName(way)), std::to_string(of.Pairs), std::to_string(of.Processes),
                         FormatMilliseconds(of.BaseMedianNs), FormatMilliseconds(of.ThisMedianNs), PairedChangeText(run, of, way)});
    }
    // The extra break leaves a blank line after the table; without it the ratio would be read as
    // another row.
    return markdown + '\n' + Paragraph("Speed Ratio: " + ChangeText(result.Summary.Ratio));
}

std::string FormatComparisonMarkdown(const TComparison& comparison)
{
    std::string markdown = Paragraph(ComparisonTitle(comparison));
    markdown += TableHead({"way", "figure", "change (95 %)"}, {false, false, false});
    // Held back until the table is complete, since a paragraph between rows would end it.
    std::string variants;
    for (const TWayComparison& way : comparison.Ways) {
        for (const TFigureChange& figure : way.Changes)
            markdown += Row({std::string(WayName(way.Way)), FigureLabel(figure), ChangeText(figure.Change)});
        if (way.Variants)
            variants += Paragraph(std::string(WayName(way.Way)) + ": " + VariantsText(*way.Variants));
    }
    if (comparison.Ratio)
        markdown += Row({"Speed Ratio", "", ChangeText(*comparison.Ratio)});
    return markdown + '\n' + variants + Paragraph(AcrossRunsAdvice);
}

} // namespace varnel

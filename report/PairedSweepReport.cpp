/*
 * Builds two blocks of text from one paired sweep: a table by line length, with three rows for
 * each way (base, this, change), and then the change of each way's fitted costs. Both loops follow
 * the order of the plan's ways. The columns line up only while the medians and the changes hold
 * one entry for each of the run's lengths, in the same order, as nothing here checks that.
 */
#include "report/Report.h"

#include "report/ReportParts.h"

#include "runtime/DecimalText.h"

#include <string_view>

namespace varnel {

namespace {

// The mark of a change in a table of changes: * where it is faster or slower, = where it is the
// same, nothing where it is undecided or inconclusive.
std::string_view VerdictMark(const TChange& change)
{
    if (change.Verdict == TVerdict::Faster || change.Verdict == TVerdict::Slower)
        return "*";
    // A blank, not an empty string: each mark takes one character, so the digits of marked and
    // unmarked changes stay in line under PadLeft.
    return change.Verdict == TVerdict::Same ? "=" : " ";
}

} // namespace

std::string FormatPairedSweepReport(const TPairedSweepResult& result)
{
    const TPairedSweepRun& run = result.Run;
    const std::size_t NameWidth = NameWidthOf(run.Plan.Ways);
    // A batch is timed by the wall clock alone.
    std::string report = PairedHeader(run.ThisVersion, run.BaseProgram, run.BaseVersion, run.Schedule, run.Plan.Runs,
                                      run.Processes, run.Seconds, MetricName(TMetric::Wall), run.Plan.MarginPercent);
    report += "ns per line by length in pixels in the base and in this build, and the change in per cent (* where "
              "it is faster or slower, = where it is the same)\n" +
              PadRight("way", NameWidth + 6);
    // The heading is padded to NameWidth + 6 because the rows put the name in NameWidth and the
    // side in 6, which "change" fills exactly; the 9 is shared with the cells below.
    for (int length : run.Lengths)
        report += PadLeft(std::to_string(length), 9);
    report += '\n';
    for (TMeasuredWay way : run.Plan.Ways) {
        const std::string name = std::string(WayName(way));
        const auto medians = [&](const TSweepSummary& summary, const char* side) {
            std::string line = PadRight(name, NameWidth) + PadRight(side, 6);
            for (double median : summary.Of(way).Fit.MedianNsPerLine)
                line += PadLeft(ThreeDigits(median), 9);
            return line + '\n';
        };
        report += medians(result.Summary.Base, "base") + medians(result.Summary.This, "this");
        std::string changes = PadRight(name, NameWidth) + PadRight("change", 6);
        for (const TChange& change : result.Summary.Of(way).Lengths)
            changes += PadLeft(Signed(change.Percent) + std::string(VerdictMark(change)), 9);
        report += changes + '\n';
    }
    report += "\nfit: the change of ns per line = a + b * pixels\n";
    for (TMeasuredWay way : run.Plan.Ways) {
        const TPairedSweepWaySummary& of = result.Summary.Of(way);
        report += "  " + std::string(WayName(way)) + ": ns/call " + ChangeText(of.NsPerCall) + "; ns/pixel " +
                  ChangeText(of.NsPerPixel) +
                  (of.DecidedAfterSeconds ? "; decided after " + FixedText(*of.DecidedAfterSeconds, 0) + " s" : "") +
                  '\n';
    }
    return report;
}

} // namespace varnel

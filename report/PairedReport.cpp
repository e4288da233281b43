/*
 * Joins the text of a paired run from the top down, from the headline to the speed ratio, with the
 * wording left to helpers; the order of the parts and the table's layout are settled here.
 */
#include "report/Report.h"

#include "report/CalibrationReport.h"
#include "report/ReportParts.h"

namespace varnel {

std::string FormatPairedReport(const TPairedResult& result)
{
    const TPairedRun& run = result.Run;
    const std::size_t NameWidth = NameWidthOf(run.Plan.Ways);
    std::string report = Headline(run, result.Summary);
    report += PairedHeader(run.ThisVersion, run.BaseProgram, run.BaseVersion, run.Schedule, run.Plan.Runs,
                           run.Processes, run.Seconds, MetricName(run.Plan.Metric), run.Plan.MarginPercent);
    report += CalibrationLine(run.Calibration, run.Plan.Ways);
    report += std::string(PairedColumnsLine) + '\n';
    // The widths 6, 6, 10 and 10 are repeated in the rows below and must change together with
    // them. The last column has no width, since its text varies in length.
    report += PadRight("way", NameWidth) + PadLeft("pairs", 6) + PadLeft("procs", 6) + PadLeft("base", 10) +
              PadLeft("this", 10) +
              "  change (95 %)\n";
    for (TMeasuredWay way : run.Plan.Ways) {
        const TPairedWaySummary& of = result.Summary.Of(way);
        report += PadRight(std::string(WayName(way)), NameWidth) + PadLeft(std::to_string(of.Pairs), 6) +
                  PadLeft(std::to_string(of.Processes), 6) + PadLeft(FormatMilliseconds(of.BaseMedianNs), 10) +
                  PadLeft(FormatMilliseconds(of.ThisMedianNs), 10) + "  " + PairedChangeText(run, of, way) + '\n';
    }
    report += "Speed Ratio: " + ChangeText(result.Summary.Ratio) + '\n';
    return report;
}

} // namespace varnel

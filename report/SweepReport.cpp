/*
 * Lays a finished sweep out as plain text: a table of medians with a column for each length, a
 * table of the fitted lines with their 95 % intervals, notes on ways that are not straight, and
 * last whatever VariantLines gives. Both tables walk the plan's ways in the same order and pad
 * names to one shared width, so their rows match. The figures come ready from the sweep's summary;
 * here they are only formatted.
 */
#include "report/Report.h"

#include "report/ReportParts.h"

#include "runtime/DecimalText.h"

namespace varnel {

namespace {

std::string WithInterval(double value, double low, double high)
{
    return ThreeDigits(value) + " (" + ThreeDigits(low) + " .. " + ThreeDigits(high) + ")";
}

} // namespace

std::string FormatSweepReport(const TSweepResult& result)
{
    const TSweep& sweep = result.Sweep;
    const std::size_t NameWidth = NameWidthOf(sweep.Plan.Ways);
    std::string report = "ns per line by length in pixels (median of " + std::to_string(sweep.Plan.Runs) +
                         (sweep.Plan.Runs == 1 ? " run" : " runs") + ")\n" + PadRight("way", NameWidth);
    for (int length : sweep.Lengths)
        report += PadLeft(std::to_string(length), 9);
    report += '\n';
    for (TMeasuredWay way : sweep.Plan.Ways) {
        report += PadRight(std::string(WayName(way)), NameWidth);
        // The medians carry no lengths: the third stands under the third length of the heading, so
        // both lists must agree in order and number.
        for (double median : result.Summary.Of(way).Fit.MedianNsPerLine)
            report += PadLeft(ThreeDigits(median), 9);
        report += '\n';
    }
    report += "\nfit: ns per line = a + b * pixels, weighted by relative error\n" + PadRight("way", NameWidth) +
              PadLeft("a: ns/call (95 %)", 28) + PadLeft("b: ns/pixel (95 %)", 28) + PadLeft("R2", 8) +
              PadLeft("a/b", 10) + '\n';
    // Gathered during the loop and appended after it, so that no note splits the table.
    std::string crooked;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TSweepWaySummary& of = result.Summary.Of(way);
        const TLinearFit& fit = of.Fit;
        // The widths 28, 28, 8 and 10 repeat those of the heading and must change with it.
        report += PadRight(std::string(WayName(way)), NameWidth) +
                  PadLeft(WithInterval(fit.NsPerCall, fit.NsPerCallLow95, fit.NsPerCallHigh95), 28) +
                  PadLeft(WithInterval(fit.NsPerPixel, fit.NsPerPixelLow95, fit.NsPerPixelHigh95), 28) +
                  PadLeft(FixedText(fit.R2, 4), 8) +
                  PadLeft(of.CrossingPixels ? ThreeDigits(*of.CrossingPixels) + " px" : "-", 10) + '\n';
        if (!of.Straight)
            crooked += std::string(WayName(way)) + ": not a straight line in the pixels (R2 " + FixedText(fit.R2, 4) +
                       ", below " + FixedText(LeastStraightR2, 2) + "); the chart shows where its curve leaves the fit\n";
    }
    return report + crooked + VariantLines(sweep.Plan.Ways, sweep.Libraries);
}

} // namespace varnel

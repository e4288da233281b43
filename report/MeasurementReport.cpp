/*
 * Writes a measurement as a plain-text table with further lines under it. FormatReport builds one
 * string in order: a note on the metric where it is not the wall time, the head, a row for each
 * way of the plan, the peers' pixel counts, the variants' lines and the ratio from FormatRatio.
 * Columns line up only because head and rows pad to the same widths, so a width or a column must
 * be changed in both.
 */
#include "report/Report.h"

#include "report/ReportParts.h"

#include "runtime/DecimalText.h"

#include <algorithm>

namespace varnel {

std::string FormatRatio(const TMeasurementSummary& summary)
{
    // The ratio alone sets the decimals, and its interval's bounds take the same number, so that
    // the three compare digit by digit.
    const int decimals = DecimalsFor3Digits(summary.Ratio);
    return FixedText(summary.Ratio, decimals) + " (95 % interval " + FixedText(summary.RatioInterval.Low, decimals) +
           " .. " + FixedText(summary.RatioInterval.High, decimals) + ")";
}

std::string FormatReport(const TMeasuredResult& result)
{
    const TMeasurement& measurement = result.Measurement;
    const TMeasurementSummary& summary = result.Summary;
    const std::size_t NameWidth = NameWidthOf(measurement.Plan.Ways);
    // The wall time is what a report of times means unless it says otherwise.
    std::string report = measurement.Plan.Metric == TMetric::Wall
                             ? std::string()
                             : "times are " + std::string(MetricName(measurement.Plan.Metric)) + " (--metric " +
                                   std::string(MetricKey(measurement.Plan.Metric)) + ")\n";
    // Every way over the store floor, where it was timed: how far from merely storing the pixels.
    const bool storeFloor = std::find(measurement.Plan.Ways.begin(), measurement.Plan.Ways.end(),
                                      TMeasuredWay::StoreFloor) != measurement.Plan.Ways.end();
    const bool distinctFloor = std::find(measurement.Plan.Ways.begin(), measurement.Plan.Ways.end(),
                                         TMeasuredWay::DistinctFloor) != measurement.Plan.Ways.end();
    report += PadRight("way", NameWidth) + PadLeft("median", 11) + PadLeft("min", 10) +
                         PadLeft("max", 10) + PadLeft("spread", 8) + PadLeft("ns/line", 10) +
                         PadLeft("Mpixel/s", 10) + PadLeft("vs floor", 10) + PadLeft("vs Scan Lines", 15) +
                         (storeFloor ? PadLeft("vs store floor", 16) : "") +
                         (distinctFloor ? PadLeft("vs distinct floor", 19) : "") + PadLeft("pixels", 10) + "\n";
    for (TMeasuredWay way : measurement.Plan.Ways) {
        const TWaySummary& s = summary.Of(way);
        // The head shows the two optional floor columns by the plan's ways, the row by whether the
        // summary holds a value, so the two have to agree. An absent VsFloor still gets its 10
        // blanks, which keeps the later columns in place.
        report += PadRight(std::string(WayName(way)), NameWidth) + PadLeft(FormatMilliseconds(s.MedianNs), 11) +
                  PadLeft(FormatMilliseconds(s.MinNs), 10) + PadLeft(FormatMilliseconds(s.MaxNs), 10) +
                  PadLeft(FixedText(s.MadPercent, 1) + " %", 8) + PadLeft(FixedText(s.NsPerLine, 1), 10) +
                  PadLeft(FixedText(s.MpixelPerS, 1), 10) +
                  PadLeft(s.VsFloor ? FixedText(*s.VsFloor, 2) : "", 10) + PadLeft(FixedText(s.VsScanLines, 2), 15) +
                  (s.VsStoreFloor ? PadLeft(FixedText(*s.VsStoreFloor, 2), 16) : "") +
                  (s.VsDistinctFloor ? PadLeft(FixedText(*s.VsDistinctFloor, 2), 19) : "") +
                  PadLeft(s.PixelsPercent ? FixedText(*s.PixelsPercent, 1) + " %" : "", 10);
        // An absent pixel share leaves 10 blanks at the end of the row. The loop stops at the last
        // figure, so it never reaches the line break before the row.
        while (!report.empty() && report.back() == ' ')
            report.pop_back();
        report += '\n';
    }
    // What the peers' own rounding makes of the same lines.
    for (TMeasuredWay way : measurement.Plan.Ways) {
        const std::optional<TPixelAgreement>& pixels = measurement.Pixels[IndexOf(way)];
        if (WayOf(way).Kind != TWayKind::Peer || !pixels)
            continue;
        // Same and Missing together make the total, and Extra stays outside it: with 90, 10 and 4
        // the line says 90 of 100 pixels, 4 extra, 10 missing.
        report += std::string(WayName(way)) + ": " + std::to_string(pixels->Same) + " of Scan Lines' " +
                  std::to_string(pixels->Same + pixels->Missing) + " pixels, " + std::to_string(pixels->Extra) +
                  " extra, " + std::to_string(pixels->Missing) + " missing\n";
    }
    report += VariantLines(measurement.Plan.Ways, measurement.Libraries);
    report += "Speed Ratio: " + FormatRatio(summary) + ", " + std::to_string(measurement.Plan.Runs) +
              (measurement.Plan.Runs == 1 ? " run" : " runs") + "\n";
    return report;
}

} // namespace varnel

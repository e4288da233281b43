/*
 * Puts a machine's calibration into words: one line for a run that may use it, and a table for the
 * run that measured it. Both show a way's offset through OffsetText, and the table aligns its
 * columns with Padded. Nothing is printed or stored here; the text goes back to the caller.
 */
#include "report/CalibrationReport.h"

#include "runtime/DecimalText.h"

namespace varnel {

namespace {

std::string OffsetText(double percent)
{
    return "±" + FixedText(percent, 1) + " %";
}

std::string Padded(std::string text, std::size_t width, bool left)
{
    // Counts columns rather than bytes: "±1.5 %" has 7 bytes but shows 6 characters, so a width of
    // 9 adds 3 spaces. One ± at most is allowed for.
    const std::size_t shown = text.size() - (text.find("±") != std::string::npos ? 1 : 0); // ± is two bytes
    // Text as wide as the column or wider stays whole; the test also keeps the unsigned width -
    // shown from wrapping round.
    if (shown < width)
        text = left ? std::string(width - shown, ' ') + text : text + std::string(width - shown, ' ');
    return text;
}

} // namespace

std::string CalibrationLine(const TCalibrationUse& calibration, const std::vector<TMeasuredWay>& ways)
{
    if (!calibration.Looked)
        return "";
    if (!calibration.Used)
        return "not calibrated on this machine: nothing widened; varnel --bench --calibrate measures how far unchanged "
               "runs differ here\n";
    std::string offsets;
    // A way without a calibration is skipped, so offsets stays empty when none of them has one.
    for (TMeasuredWay way : ways)
        if (const std::optional<TWayCalibration> of = calibration.Used->Of(way))
            offsets += (offsets.empty() ? "" : ", ") + OffsetText(of->OffsetPercent) + " at " + std::string(WayName(way));
    const std::string calibrated = "calibrated on this machine on " + calibration.Used->Date;
    if (offsets.empty())
        return calibrated + ", at none of this run's ways: nothing widened\n";
    return calibrated + ": unchanged runs differ by " + offsets + "\n";
}

std::string FormatCalibrationReport(const TCalibration& calibration, double secondsPerRun, const std::string& path)
{
    // The heading takes its run count from the first way, or 0 without ways; each row below shows
    // its own.
    const int runs = calibration.Ways.empty() ? 0 : calibration.Ways.front().Runs;
    std::string report = "calibrated this machine (" + calibration.Key + ") on " + calibration.Date + ": " +
                         std::to_string(runs) + " runs of " + FixedText(secondsPerRun, 0) +
                         " s of this build against a copy of itself\n";
    report += "offset: how far a whole run of unchanged builds lies from the next, beyond its own interval; called: "
              "the runs that called the way faster or slower\n";
    report += Padded("way", 13, false) + Padded("offset", 9, true) + Padded("called", 8, true) + "\n";
    for (const TWayCalibration& way : calibration.Ways)
        report += Padded(std::string(WayName(way.Way)), 13, false) + Padded(OffsetText(way.OffsetPercent), 9, true) +
                  Padded(std::to_string(way.Called) + " of " + std::to_string(way.Runs), 8, true) + "\n";
    report += "kept in " + path + ": later runs --against on this machine widen each way's interval by its offset\n";
    return report;
}

} // namespace varnel

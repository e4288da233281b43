#include "report/Report.h"

#include "report/CalibrationReport.h"
#include "report/ReportParts.h"

#include "runtime/DecimalText.h"
#include "runtime/VisibleText.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace varnel {

namespace {

// The decimals that give `value` three significant digits.
int DecimalsFor3Digits(double value)
{
    if (!(value > 0.0) || !std::isfinite(value))
        return 3;
    return std::max(0, 2 - static_cast<int>(std::floor(std::log10(value))));
}

// "Fast Lines drew with avx512", for each way whose code chose what to draw with as the
// program ran: its figures hold for that choice, which another machine may not make.
std::string VariantLines(const std::vector<TMeasuredWay>& ways, const std::array<TLibrary, WayCount>& libraries)
{
    std::string lines;
    for (TMeasuredWay way : ways)
        if (const std::string& variant = libraries[IndexOf(way)].Variant; !variant.empty())
            lines += std::string(WayName(way)) + " drew with " + VisibleText(variant) + '\n';
    return lines;
}

// The width of the column of the ways' names: 13, or wider where a name needs it (a loaded way's
// with a blank after it).
std::size_t NameWidthOf(const std::vector<TMeasuredWay>& ways)
{
    std::size_t width = 13;
    for (TMeasuredWay way : ways)
        width = std::max(width, WayName(way).size() + (IsLoaded(way) ? 1 : 0));
    return width;
}

} // namespace

std::string PadLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PadRight(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string FormatMilliseconds(double nanoseconds)
{
    if (nanoseconds < 1000.0)
        return FixedText(nanoseconds, 0) + " ns";
    const double ms = nanoseconds / 1e6;
    return FixedText(ms, ms < 1.0 ? 3 : ms < 10.0 ? 2 : 1) + " ms";
}

std::string FormatRatio(const TMeasurementSummary& summary)
{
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
        report += PadRight(std::string(WayName(way)), NameWidth) + PadLeft(FormatMilliseconds(s.MedianNs), 11) +
                  PadLeft(FormatMilliseconds(s.MinNs), 10) + PadLeft(FormatMilliseconds(s.MaxNs), 10) +
                  PadLeft(FixedText(s.MadPercent, 1) + " %", 8) + PadLeft(FixedText(s.NsPerLine, 1), 10) +
                  PadLeft(FixedText(s.MpixelPerS, 1), 10) +
                  PadLeft(s.VsFloor ? FixedText(*s.VsFloor, 2) : "", 10) + PadLeft(FixedText(s.VsScanLines, 2), 15) +
                  (s.VsStoreFloor ? PadLeft(FixedText(*s.VsStoreFloor, 2), 16) : "") +
                  (s.VsDistinctFloor ? PadLeft(FixedText(*s.VsDistinctFloor, 2), 19) : "") +
                  PadLeft(s.PixelsPercent ? FixedText(*s.PixelsPercent, 1) + " %" : "", 10);
        while (!report.empty() && report.back() == ' ')
            report.pop_back();
        report += '\n';
    }
    // What the peers' own rounding makes of the same lines.
    for (TMeasuredWay way : measurement.Plan.Ways) {
        const std::optional<TPixelAgreement>& pixels = measurement.Pixels[IndexOf(way)];
        if (WayOf(way).Kind != TWayKind::Peer || !pixels)
            continue;
        report += std::string(WayName(way)) + ": " + std::to_string(pixels->Same) + " of Scan Lines' " +
                  std::to_string(pixels->Same + pixels->Missing) + " pixels, " + std::to_string(pixels->Extra) +
                  " extra, " + std::to_string(pixels->Missing) + " missing\n";
    }
    report += VariantLines(measurement.Plan.Ways, measurement.Libraries);
    report += "Speed Ratio: " + FormatRatio(summary) + ", " + std::to_string(measurement.Plan.Runs) +
              (measurement.Plan.Runs == 1 ? " run" : " runs") + "\n";
    return report;
}

namespace {

// `value` to three significant digits, or whole where it has more before the point.
std::string ThreeDigits(double value)
{
    return FixedText(value, DecimalsFor3Digits(std::fabs(value)));
}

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
        for (double median : result.Summary.Of(way).Fit.MedianNsPerLine)
            report += PadLeft(ThreeDigits(median), 9);
        report += '\n';
    }
    report += "\nfit: ns per line = a + b * pixels, weighted by relative error\n" + PadRight("way", NameWidth) +
              PadLeft("a: ns/call (95 %)", 28) + PadLeft("b: ns/pixel (95 %)", 28) + PadLeft("R2", 8) +
              PadLeft("a/b", 10) + '\n';
    std::string crooked;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TSweepWaySummary& of = result.Summary.Of(way);
        const TLinearFit& fit = of.Fit;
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

namespace {

std::string Signed(double percent)
{
    return SignedFixedText(percent, 1);
}

} // namespace

// "median", "vs floor", "ns/call", "ns/pixel vs Scan Lines".
std::string FigureLabel(const TFigureChange& figure)
{
    std::vector<std::string_view> words;
    if (figure.Quantity == TQuantity::NsPerCall)
        words.push_back("ns/call");
    if (figure.Quantity == TQuantity::NsPerPixel)
        words.push_back("ns/pixel");
    if (figure.Against == TAgainst::Floor)
        words.push_back("vs floor");
    if (figure.Against == TAgainst::ScanLines)
        words.push_back("vs Scan Lines");
    if (words.empty())
        return "median";
    std::string label;
    for (std::string_view word : words) {
        if (!label.empty())
            label += ' ';
        label += word;
    }
    return label;
}

namespace {

std::string MarginText(double marginPercent)
{
    return "±" + FixedText(marginPercent, marginPercent == std::floor(marginPercent * 10) / 10 ? 1 : 2) + " %";
}

std::string ChangeText(const TChange& c)
{
    // A figure near 0 in this build has no change in per cent.
    if (!std::isfinite(c.Percent))
        return "no figure (" + std::string(VerdictName(c.Verdict)) + ")";
    if (c.Why == TUndecided::OneRound || c.Why == TUndecided::OneProcess)
        return Signed(c.Percent) + " % " + std::string(VerdictName(c.Verdict)) +
               (c.Why == TUndecided::OneRound ? " (one round)" : " (one process)");
    const std::string interval = std::isfinite(c.Low95) && std::isfinite(c.High95)
                                     ? Signed(c.Low95) + " .. " + Signed(c.High95)
                                     : std::string("unbounded");
    const std::string within = c.Verdict == TVerdict::Same ? " (within " + MarginText(c.MarginPercent) + ")" : "";
    return Signed(c.Percent) + " % (" + interval + ") " + std::string(VerdictName(c.Verdict)) + within;
}

} // namespace

std::string FormatChange(const TChange& change)
{
    return ChangeText(change);
}

std::string ComparisonTitle(const TComparison& comparison)
{
    // The base's name, version and time come from outside the program: a line break or an
    // escape sequence in them must neither split the report nor reach the terminal.
    std::string text = "compared with " + VisibleText(comparison.BaseFile);
    if (!comparison.BaseVersion.empty())
        text += " (Varnel " + VisibleText(comparison.BaseVersion) + ", " + VisibleText(comparison.BaseStartedAt) + ")";
    if (comparison.Metric != TMetric::Wall)
        text += ", by " + std::string(MetricName(comparison.Metric));
    return text + ":";
}

std::string VariantsText(const std::pair<std::string, std::string>& variants)
{
    return "the base drew with " + VisibleText(variants.first) + ", this run with " + VisibleText(variants.second);
}

const char* const AcrossRunsAdvice = "A ratio measured in the same rounds holds across runs better than an absolute "
                                     "time, which the machine's drift between runs moves too.";

std::string FormatComparison(const TComparison& comparison)
{
    std::string text = ComparisonTitle(comparison) + '\n';
    for (const TWayComparison& way : comparison.Ways) {
        text += "  " + std::string(WayName(way.Way)) + ": ";
        for (std::size_t k = 0; k < way.Changes.size(); ++k)
            text += (k == 0 ? "" : "; ") + FigureLabel(way.Changes[k]) + " " + ChangeText(way.Changes[k].Change);
        if (way.Variants)
            text += "; " + VariantsText(*way.Variants);
        text += '\n';
    }
    if (comparison.Ratio)
        text += "  Speed Ratio: " + ChangeText(*comparison.Ratio) + '\n';
    text += std::string(AcrossRunsAdvice) + '\n';
    return text;
}

// "7.5 % slower than OTHER at Scan Lines (+6.2 .. +8.8 %)": a change in words a user can act on;
// `than` names the base, or is empty where an earlier part of the sentence named it.
std::string ChangeInWords(const TChange& c, TMeasuredWay way, const std::string& than)
{
    const std::string at = " at " + std::string(WayName(way));
    const std::string interval = " (" + Signed(c.Low95) + " .. " + Signed(c.High95) + " %)";
    switch (c.Verdict) {
    case TVerdict::Faster:
    case TVerdict::Slower:
        return FixedText(std::fabs(c.Percent), 1) + " % " + std::string(VerdictName(c.Verdict)) +
               (than.empty() ? "" : " than " + than) + at + interval;
    case TVerdict::Same:
        return "the same" + (than.empty() ? std::string() : " as " + than) + at + " (within " +
               MarginText(c.MarginPercent) + ")";
    case TVerdict::Inconclusive:
        return "not told apart" + (than.empty() ? std::string() : " from " + than) + at + ": the machine was busy";
    case TVerdict::Undecided:
        break;
    }
    return "not yet told apart" + (than.empty() ? std::string() : " from " + than) + at + " (" + ChangeText(c) + ")";
}

// The opening line: how this build stands against the base at both buttons, and the pixels.
// The loaded way of the plan that the base is another version of, where it is one
// ("mine=./old.so", in --against); nothing where the base is a program.
std::optional<TMeasuredWay> DrawerOfTheBase(const TPairedRun& run)
{
    const std::size_t equals = run.OtherProgram.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    const std::optional<TMeasuredWay> way = WayKeyed(run.OtherProgram.substr(0, equals));
    if (!way || !IsLoaded(*way) || !run.Plan.Has(*way))
        return std::nullopt;
    return way;
}

std::string BaseNameOf(const TPairedRun& run)
{
    // A base of a long path (a build of tools/build-revision's cache runs to some 250
    // characters) would bury the answer in a CI log; the next line names the path once. Another
    // version of a drawer is named by its library, which the program's version does not tell.
    if (run.OtherProgram.size() > LongestBasePathNamed && !run.OtherVersion.empty() && !DrawerOfTheBase(run))
        return "Varnel " + VisibleText(run.OtherVersion);
    return VisibleText(run.OtherProgram);
}

std::string Headline(const TPairedRun& run, const TPairedSummary& summary)
{
    const std::string base = BaseNameOf(run);
    const std::optional<TMeasuredWay> drawer = DrawerOfTheBase(run);
    std::string line =
        drawer ? std::string(WayKey(*drawer)) + " from " + VisibleText(WayOf(*drawer).Loaded->Path) + " is " +
                     ChangeInWords(summary.Of(*drawer).Change, *drawer, base)
               : "this build is " +
                     ChangeInWords(summary.Of(TMeasuredWay::ScanLines).Change, TMeasuredWay::ScanLines, base) +
                     ", and " +
                     ChangeInWords(summary.Of(TMeasuredWay::CanvasLines).Change, TMeasuredWay::CanvasLines, "");
    std::string differ;
    for (TMeasuredWay way : run.Plan.Ways)
        if (!run.SamePixels(way))
            differ += (differ.empty() ? "" : ", ") + std::string(WayName(way));
    return line + "; " + (differ.empty() ? "the same pixels" : "other pixels at " + differ) + "\n";
}

// The lines above the table of two builds: both versions, how long it ran in how many
// processes, what the times are, which way a change points, and the margin of "the same".
std::string PairedHeader(const std::string& thisVersion, const std::string& otherProgram, const std::string& otherVersion,
                         const TPairedSchedule& schedule, int runs, int processes, double seconds, std::string_view metric,
                         double marginPercent)
{
    const std::string length = schedule.BudgetSeconds
                                   ? FixedText(seconds, 1) + " s"
                                   : std::to_string(runs) + (runs == 1 ? " round" : " rounds");
    return "this build: Varnel " + VisibleText(thisVersion) + "; the base: " + VisibleText(otherProgram) + " (Varnel " +
           VisibleText(otherVersion) + ")\n" + length + " in " + std::to_string(processes) +
           (processes == 1 ? " process" : " processes") + " of each build, by " + std::string(metric) + "\n" +
           "change: this build's time over the base's, less 1 (slower: this build takes longer); within " +
           MarginText(marginPercent) + " it reads the same\n";
}

// What a figure's verdict says beyond its change: when a look decided it, or how much longer
// would probably decide it.
std::string WhenDecided(const TPairedWaySummary& of)
{
    if (of.DecidedAfterSeconds)
        return " after " + FixedText(*of.DecidedAfterSeconds, 0) + " s";
    if (!of.MoreSeconds)
        return "";
    if (!std::isfinite(*of.MoreSeconds))
        return "; no longer run would probably decide it";
    return "; about " + FixedText(std::max(1.0, std::ceil(*of.MoreSeconds)), 0) + " s more would probably decide it";
}

const char* const PairedColumnsLine = "pairs and procs: the pairs of the way and the processes that timed them; base: "
                                      "the base's median; this: the base's median times the change";

std::string FormatPairedReport(const TPairedResult& result)
{
    const TPairedRun& run = result.Run;
    const std::size_t NameWidth = NameWidthOf(run.Plan.Ways);
    std::string report = Headline(run, result.Summary);
    report += PairedHeader(run.ThisVersion, run.OtherProgram, run.OtherVersion, run.Schedule, run.Plan.Runs,
                           run.Processes, run.Seconds, MetricName(run.Plan.Metric), run.Plan.MarginPercent);
    report += CalibrationLine(run.Calibration, run.Plan.Ways);
    report += std::string(PairedColumnsLine) + '\n';
    report += PadRight("way", NameWidth) + PadLeft("pairs", 6) + PadLeft("procs", 6) + PadLeft("base", 10) +
              PadLeft("this", 10) +
              "  change (95 %)\n";
    for (TMeasuredWay way : run.Plan.Ways) {
        const TPairedWaySummary& of = result.Summary.Of(way);
        report += PadRight(std::string(WayName(way)), NameWidth) + PadLeft(std::to_string(of.Pairs), 6) +
                  PadLeft(std::to_string(of.Processes), 6) + PadLeft(FormatMilliseconds(of.BaseMedianNs), 10) +
                  PadLeft(ChangedMedianText(of), 10) + "  " + PairedChangeText(run, of, way) + '\n';
    }
    report += "Speed Ratio: " + ChangeText(result.Summary.Ratio) + '\n';
    return report;
}

std::string ChangedMedianText(const TPairedWaySummary& of)
{
    const double changed = of.BaseMedianNs * (1.0 + of.Change.Percent / 100.0);
    return std::isfinite(changed) ? FormatMilliseconds(changed) : std::string("-");
}

std::string PairedChangeText(const TPairedRun& run, const TPairedWaySummary& of, TMeasuredWay way)
{
    std::string line = ChangeText(of.Change) + WhenDecided(of);
    if (of.StateChange)
        line += "; the machine changed state during it";
    if (of.VsReference)
        line += "; " + FigureLabel(TFigureChange{TQuantity::Median, of.Against, *of.VsReference}) + " " +
                ChangeText(*of.VsReference);
    if (run.SamePicture[IndexOf(way)]) {
        line += "; the same pixels";
    } else if (const std::optional<TPixelAgreement>& pixels = run.Pixels[IndexOf(way)]) {
        if (pixels->Extra == 0 && pixels->Missing == 0)
            line += "; the same pixels, though the two builds' checksums of them differed";
        else
            line += "; other pixels: " + std::to_string(pixels->Same) + " the same, " +
                    std::to_string(pixels->Extra) + " extra, " + std::to_string(pixels->Missing) + " missing";
    }
    return line;
}

// The mark of a change in a table of changes: * where it is faster or slower, = where it is the
// same, nothing where it is undecided or inconclusive.
std::string_view VerdictMark(const TChange& change)
{
    if (change.Verdict == TVerdict::Faster || change.Verdict == TVerdict::Slower)
        return "*";
    return change.Verdict == TVerdict::Same ? "=" : " ";
}

std::string FormatPairedSweepReport(const TPairedSweepResult& result)
{
    const TPairedSweepRun& run = result.Run;
    const std::size_t NameWidth = NameWidthOf(run.Plan.Ways);
    // A batch is timed by the wall clock alone.
    std::string report = PairedHeader(run.ThisVersion, run.OtherProgram, run.OtherVersion, run.Schedule, run.Plan.Runs,
                                      run.Processes, run.Seconds, MetricName(TMetric::Wall), run.Plan.MarginPercent);
    report += "ns per line by length in pixels in the base and in this build, and the change in per cent (* where "
              "it is faster or slower, = where it is the same)\n" +
              PadRight("way", NameWidth + 6);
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
        report += medians(result.Summary.Other, "base") + medians(result.Summary.This, "this");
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

std::string PairedProgressLine(const TPairedProgress& progress)
{
    std::string line = PadRight(std::string(WayName(progress.Way)), 13) + PadLeft(std::to_string(progress.Pairs), 6) +
                       (progress.Pairs == 1 ? " pair   " : " pairs  ");
    if (progress.Change)
        line += ChangeText(*progress.Change);
    return line + (progress.Decided ? "  decided" : "");
}

std::string ProgressLine(int round, int rounds, int warmup)
{
    return "round " + std::to_string(round) + " of " + std::to_string(rounds) +
           (round <= warmup ? " (warm-up)" : "           ");
}

} // namespace varnel

/*
 * Holds the wording that the reports share: padding and number formats, the text of a change, and
 * the headline, header and notes of a comparison. ChangeText is the base of most of it:
 * PairedChangeText adds to it when the figure was decided, the reference and the pixels, while the
 * headline turns the same verdicts into a sentence and falls back on ChangeText when a change is
 * undecided. Texts from outside, such as paths, versions and variants, go through VisibleText
 * before they join a line. The functions keep no state, so they can be called in any order.
 */
#include "report/ReportParts.h"

#include "report/Report.h"

#include "runtime/DecimalText.h"
#include "runtime/VisibleText.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace varnel {

namespace {

std::string MarginText(double marginPercent)
{
    // One decimal is enough where cutting the margin to tenths loses nothing: 0.5 gives "±0.5 %",
    // while 0.25 would be cut to 0.2 and so is written "±0.25 %".
    return "±" + FixedText(marginPercent, marginPercent == std::floor(marginPercent * 10) / 10 ? 1 : 2) + " %";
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
        // The sign is dropped because the verdict's word gives the direction: -2.0 with Faster
        // reads "2.0 % faster". The interval keeps its signs.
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
    // Reached by Undecided, which leaves the switch by its break; the full ChangeText is added so
    // that the reader sees how far the figure has come.
    return "not yet told apart" + (than.empty() ? std::string() : " from " + than) + at + " (" + ChangeText(c) + ")";
}

// The loaded way of the plan that the base is another version of, where it is one
// ("mine=./old.so", in --against); nothing where the base is a program.
std::optional<TMeasuredWay> DrawerOfTheBase(const TPairedRun& run)
{
    const std::size_t equals = run.BaseProgram.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    // A path may hold a '=' too, so the text before the first one counts only if it is the key of
    // a loaded way in the plan; "./a=b/varnel" is looked up as "./a".
    const std::optional<TMeasuredWay> way = WayKeyed(run.BaseProgram.substr(0, equals));
    if (!way || !IsLoaded(*way) || !run.Plan.Has(*way))
        return std::nullopt;
    return way;
}

// What a figure's verdict says beyond its change: when a look decided it, or how much longer
// would probably decide it.
std::string WhenDecided(const TPairedWaySummary& of)
{
    if (of.DecidedAfterSeconds)
        return " after " + FixedText(*of.DecidedAfterSeconds, 0) + " s";
    if (!of.MoreSeconds)
        return "";
    // Must come before the rounding below, which would otherwise print an infinite or NaN estimate
    // as a number of seconds.
    if (!std::isfinite(*of.MoreSeconds))
        return "; no longer run would probably decide it";
    // Rounded up, so 12.3 reads as 13, and held at 1 or more, so that an estimate of 0 does not
    // promise a verdict in no time.
    return "; about " + FixedText(std::max(1.0, std::ceil(*of.MoreSeconds)), 0) + " s more would probably decide it";
}

} // namespace

int DecimalsFor3Digits(double value)
{
    // Written as a negation so that NaN is caught along with zero and negative values, none of
    // which has a usable logarithm.
    if (!(value > 0.0) || !std::isfinite(value))
        return 3;
    // The power of ten sets the decimals: 237 has power 2 and gets 0, 7.46 has power 0 and gets 2,
    // 0.0426 has power -2 and gets 4. From 1000 on the result would be negative, hence the floor
    // of 0.
    return std::max(0, 2 - static_cast<int>(std::floor(std::log10(value))));
}

std::string VariantLines(const std::vector<TMeasuredWay>& ways, const std::array<TLibrary, WayCount>& libraries)
{
    std::string lines;
    // The libraries are indexed by way, not by position in `ways`; a way without a variant adds no
    // line, so the result may be empty.
    for (TMeasuredWay way : ways)
        if (const std::string& variant = libraries[IndexOf(way)].Variant; !variant.empty())
            lines += std::string(WayName(way)) + " drew with " + VisibleText(variant) + '\n';
    return lines;
}

std::size_t NameWidthOf(const std::vector<TMeasuredWay>& ways)
{
    // 13 is the least width, also for an empty list, so tables of short names share one layout; a
    // loaded way counts one character more than its name.
    std::size_t width = 13;
    for (TMeasuredWay way : ways)
        width = std::max(width, WayName(way).size() + (IsLoaded(way) ? 1 : 0));
    return width;
}

std::string PadLeft(const std::string& text, std::size_t width)
{
    // Text that is too long is returned whole, never cut. The comparison also keeps the unsigned
    // subtraction from wrapping round to a huge width.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PadRight(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string ThreeDigits(double value)
{
    // The magnitude picks the decimals, since DecimalsFor3Digits answers 3 for anything below
    // zero: -12.34 becomes "-12.3".
    return FixedText(value, DecimalsFor3Digits(std::fabs(value)));
}

std::string Signed(double percent)
{
    return SignedFixedText(percent, 1);
}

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
    // "median" is said only when nothing else is: a median against the floor is just "vs floor", a
    // cost per call against it "ns/call vs floor".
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

std::string ChangeText(const TChange& c)
{
    // A figure near 0 in this build has no change in per cent.
    if (!std::isfinite(c.Percent))
        return "no figure (" + std::string(VerdictName(c.Verdict)) + ")";
    // With one round or one process the interval is left out and the reason stands in its place.
    if (c.Why == TUndecided::OneRound || c.Why == TUndecided::OneProcess)
        return Signed(c.Percent) + " % " + std::string(VerdictName(c.Verdict)) +
               (c.Why == TUndecided::OneRound ? " (one round)" : " (one process)");
    // One end that is not finite is enough to replace the whole interval, so no half-open range is
    // printed.
    const std::string interval = std::isfinite(c.Low95) && std::isfinite(c.High95)
                                     ? Signed(c.Low95) + " .. " + Signed(c.High95)
                                     : std::string("unbounded");
    const std::string within = c.Verdict == TVerdict::Same ? " (within " + MarginText(c.MarginPercent) + ")" : "";
    return Signed(c.Percent) + " % (" + interval + ") " + std::string(VerdictName(c.Verdict)) + within;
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

std::string BaseNameOf(const TPairedRun& run)
{
    // A base of a long path (a build of tools/build-revision's cache runs to some 250
    // characters) would bury the answer in a CI log; the next line names the path once. Another
    // version of a drawer is named by its library, which the program's version does not tell.
    if (run.BaseProgram.size() > LongestBasePathNamed && !run.BaseVersion.empty() && !DrawerOfTheBase(run))
        return "Varnel " + VisibleText(run.BaseVersion);
    return VisibleText(run.BaseProgram);
}

std::string Headline(const TPairedRun& run, const TPairedSummary& summary)
{
    const std::string base = BaseNameOf(run);
    const std::optional<TMeasuredWay> drawer = DrawerOfTheBase(run);
    // A base that is another version of a loaded way is judged on that way alone; any other base
    // on Scan Lines and Canvas.Lines, the second with an empty name because the first has already
    // named the base. Loaded is read without a check, relying on DrawerOfTheBase to return only
    // ways that IsLoaded accepts.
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

std::string PairedHeader(const std::string& thisVersion, const std::string& otherProgram, const std::string& otherVersion,
                         const TPairedSchedule& schedule, int runs, int processes, double seconds, std::string_view metric,
                         double marginPercent)
{
    // A run on a time budget is described by the seconds it took, any other by its rounds.
    const std::string length = schedule.BudgetSeconds
                                   ? FixedText(seconds, 1) + " s"
                                   : std::to_string(runs) + (runs == 1 ? " round" : " rounds");
    return "this build: Varnel " + VisibleText(thisVersion) + "; the base: " + VisibleText(otherProgram) + " (Varnel " +
           VisibleText(otherVersion) + ")\n" + length + " in " + std::to_string(processes) +
           (processes == 1 ? " process" : " processes") + " of each build, by " + std::string(metric) + "\n" +
           "change: this build's time over the base's, less 1 (slower: this build takes longer); within " +
           MarginText(marginPercent) + " it reads the same\n";
}

const char* const PairedColumnsLine = "pairs and procs: the pairs of the way and the processes that timed them; base: "
                                      "the base's median; this: this build's median (the change is read from the "
                                      "pairs, not from the two medians)";

std::string PairedChangeText(const TPairedRun& run, const TPairedWaySummary& of, TMeasuredWay way)
{
    std::string line = ChangeText(of.Change) + WhenDecided(of);
    if (of.StateChange)
        line += "; the machine changed state during it";
    if (of.VsReference)
        line += "; " + FigureLabel(TFigureChange{TQuantity::Median, of.Against, *of.VsReference}) + " " +
                ChangeText(*of.VsReference);
    // Equal pictures settle the matter; otherwise the pixel counts are used if there are any, and
    // without them the line says nothing about pixels.
    if (run.SamePicture[IndexOf(way)]) {
        line += "; the same pixels";
    } else if (const std::optional<TPixelAgreement>& pixels = run.Pixels[IndexOf(way)]) {
        // No extra and no missing pixel means that both builds cover the same ones, whatever the
        // count in Same.
        if (pixels->Extra == 0 && pixels->Missing == 0)
            line += "; the same pixels, though the two builds' checksums of them differed";
        else
            line += "; other pixels: " + std::to_string(pixels->Same) + " the same, " +
                    std::to_string(pixels->Extra) + " extra, " + std::to_string(pixels->Missing) + " missing";
    }
    return line;
}

} // namespace varnel

/*
 * Turns a warning's kind and numbers into the sentence that the user reads. WarningText picks the
 * sentence by the kind, and small helpers format the ways, counts, lengths and intervals within
 * it. Which fields of a warning count depends on its kind, so the code that fills a warning and
 * its case here have to agree. Limits such as BusySpreadPercent come from the constants that the
 * checks compare with, so the text follows when one is changed.
 */
#include "findings/Warnings.h"

#include "runtime/DecimalText.h"

#include <stdexcept>

namespace varnel {

namespace {

// "Canvas.Lines 11.1 %, painter floor 5.9 %".
template <typename Figure>
std::string ListOf(const std::vector<TWarnedWay>& ways, Figure&& figure)
{
    // The callback gives what stands after each name; the comma goes before each way but the
    // first, and no ways give an empty text.
    std::string list;
    for (const TWarnedWay& way : ways)
        list += (list.empty() ? "" : ", ") + std::string(WayName(way.Way)) + " " + figure(way);
    return list;
}

// "3 of 9".
std::string SoManyOfAll(const TWarnedWay& way)
{
    return std::to_string(way.Count) + " of " + std::to_string(way.All);
}

// Begins with a space because it is appended to a figure, as in "11.1 % at 64 px".
std::string AtLength(const TWarnedWay& way)
{
    return " at " + std::to_string(way.LengthPixels) + " px";
}

// "+1.5 %".
std::string PercentText(double percent)
{
    return SignedFixedText(percent, 1) + " %";
}

// "+1.5 % (+0.2 % .. +2.9 %)".
std::string IntervalText(const TChange& change)
{
    return PercentText(change.Percent) + " (" + PercentText(change.Low95) + " .. " + PercentText(change.High95) + ")";
}

// The name of the way that a warning of a run against another build is about.
std::string OneWayName(const TWarning& warning)
{
    // A warning that names no way makes at() throw instead of reading past the end.
    return std::string(WayName(warning.Ways.at(0).Way));
}

} // namespace

std::string WarningText(const TWarning& warning)
{
    const std::vector<TWarnedWay>& ways = warning.Ways;
    // There is no default, so that a compiler that checks switches over enumerations can point out
    // a kind without a case.
    switch (warning.Kind) {
    case TWarningKind::TooShort:
        // The limit is held in nanoseconds and shown in microseconds: 20000 would read as 20.
        return "too short to time: " +
               ListOf(ways, [](const TWarnedWay& way) { return FixedText(way.Figure, 0) + " ns"; }) +
               " a click, below the " + FixedText(ShortestTimedNs / 1000.0, 0) +
               " µs that the clock resolves well; these figures mean little";
    case TWarningKind::TimesSpread:
        return "the machine was busy: the times spread by more than " + FixedText(BusySpreadPercent, 0) + " %: " +
               ListOf(ways, [](const TWarnedWay& way) { return FixedText(way.Figure, 1) + " %"; });
    // "One round in ten" is written out, not taken from a constant, so it must be kept in step by
    // hand with the limit that raises the warning. The same holds for the pairs and batches below.
    case TWarningKind::SlowRounds:
        return "the machine was busy: more than one round in ten took over " + FixedText(SlowFactor, 2) +
               " times the median: " + ListOf(ways, SoManyOfAll);
    // Concerns the ratio and no single way, so it reads ReachPercent and leaves the list of ways
    // alone.
    case TWarningKind::WideRatio:
        return "the machine was busy: the 95 % interval of the Speed Ratio reaches " +
               FixedText(warning.ReachPercent, 1) + " % from it (more than " + FixedText(BusyIntervalPercent, 0) +
               " %)";
    case TWarningKind::NotOnProcessor:
        return "the run was not on the processor all the time: " +
               ListOf(ways, [](const TWarnedWay& way) { return FixedText(way.Figure, 0) + " %"; }) +
               " of the time (less than " + FixedText(LeastCpuPercent, 0) +
               " %); the absolute times and rates are inflated, the ratios, measured in the same rounds, hold "
               "better";
    // Advised is a number of runs here, but a number of seconds for LongerBudget.
    case TWarningKind::MoreRuns:
        return "run again on a quiet machine, with more runs (--runs " + std::to_string(warning.Advised) + ")";
    case TWarningKind::PairsSpread:
        return "the machine was busy: the pairs of " + OneWayName(warning) + " spread by " +
               FixedText(ways.at(0).Figure, 1) + " % about their processes' medians (more than " +
               FixedText(BusySpreadPercent, 0) + " %)";
    // Reads Count and All, where PairsSpread reads Figure. SlowFactor is a multiple and the text
    // tells a distance, so a factor of 1.25 would read as 25 %.
    case TWarningKind::FarPairs:
        return "the machine was busy: " + SoManyOfAll(ways.at(0)) + " pairs of " + OneWayName(warning) +
               " lay more than " + FixedText(100.0 * (SlowFactor - 1.0), 0) +
               " % from their process's median (more than one in ten)";
    // Needs First and Last besides the way; both intervals are printed so that the reader sees
    // that they do not meet.
    case TWarningKind::StateChange:
        return "the machine changed state during the run: " + OneWayName(warning) + " read " +
               IntervalText(warning.First) + " in the first third of its processes and " + IntervalText(warning.Last) +
               " in the last; its change mixes the two";
    // Side chooses the build's name, and one warning lists all the ways of that build.
    case TWarningKind::NotOnProcessorInBuild:
        return std::string("the run was not on the processor all the time in ") +
               (warning.Side == TBuildSide::This ? "this build" : "the base") + ": " +
               ListOf(ways, [](const TWarnedWay& way) { return FixedText(way.Figure, 0) + " %"; }) +
               " of the time (less than " + FixedText(LeastCpuPercent, 0) +
               " %); its absolute times are inflated, the changes, measured in the same pairs, hold better";
    case TWarningKind::LongerBudget:
        return "run again on a quiet machine, or with a longer budget (--time " + std::to_string(warning.Advised) +
               ")";
    // Each way comes with the one length at which it spread most, so Figure and LengthPixels
    // belong together.
    case TWarningKind::BatchesSpread:
        return "the machine was busy: the batch times spread by more than " + FixedText(BusySpreadPercent, 0) +
               " %: " +
               ListOf(ways, [](const TWarnedWay& way) { return FixedText(way.Figure, 1) + " %" + AtLength(way); });
    case TWarningKind::SlowBatches:
        return "the machine was busy: more than one batch in ten took over " + FixedText(SlowFactor, 2) +
               " times the median: " +
               ListOf(ways, [](const TWarnedWay& way) { return SoManyOfAll(way) + AtLength(way); });
    // Carries neither a figure nor a length, hence the vague "at some length".
    case TWarningKind::BatchPairsSpread:
        return "the machine was busy: the pairs of batches of " + OneWayName(warning) + " spread by more than " +
               FixedText(BusySpreadPercent, 0) + " % about their processes' medians at some length";
    }
    // Reached only by a kind that has no case above; throwing keeps it from passing as an empty
    // warning.
    throw std::logic_error("no text for this warning");
}

std::vector<std::string> WarningTexts(const std::vector<TWarning>& warnings)
{
    // The order is kept, since the advice is placed after the warnings that it answers.
    std::vector<std::string> texts;
    for (const TWarning& warning : warnings)
        texts.push_back(WarningText(warning));
    return texts;
}

} // namespace varnel

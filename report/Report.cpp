/*
 * Words a time and the two progress lines, choosing the unit, the decimals or the padding from the
 * value at hand.
 */
#include "report/Report.h"

#include "report/ReportParts.h"

#include "runtime/DecimalText.h"

namespace varnel {

std::string FormatMilliseconds(double nanoseconds)
{
    if (nanoseconds < 1000.0)
        return FixedText(nanoseconds, 0) + " ns";
    const double ms = nanoseconds / 1e6;
    // The decimals are chosen before rounding, so 9.996 ms reads as "10.00 ms".
    return FixedText(ms, ms < 1.0 ? 3 : ms < 10.0 ? 2 : 1) + " ms";
}

std::string PairedProgressLine(const TPairedProgress& progress)
{
    // Both words come to eight characters with their blanks, so the change starts in the same
    // column for one pair as for many.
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

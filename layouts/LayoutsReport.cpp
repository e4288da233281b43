/*
 * Puts computed figures into sentences, choosing the words by how the layouts alone, the verdict
 * across them and the spread of layout alone agree. One function words a single change; the whole
 * text calls it for each way and for the ratio, then goes through the pairs one by one. The seeds
 * of both sides and each way's pairs are read with the index of the run, so they must run parallel
 * to the runs.
 */
#include "layouts/LayoutsReport.h"

#include "report/Report.h"
#include "runtime/DecimalText.h"

#include <cmath>

namespace varnel {

namespace {

// "7 to 12", or "3, 5 and 9" where the seeds do not follow each other.
std::string SeedsText(const std::vector<long>& seeds)
{
    // Only steps of exactly +1 count: 7, 8, 9 is a range, while 9, 8, 7 is listed one by one.
    bool consecutive = true;
    for (std::size_t k = 1; k < seeds.size(); ++k)
        consecutive = consecutive && seeds[k] == seeds[k - 1] + 1;
    // Two seeds fall through to the list, so 7 and 8 read "7 and 8". The size test also keeps
    // front() and back() away from an empty vector.
    if (consecutive && seeds.size() > 2)
        return std::to_string(seeds.front()) + " to " + std::to_string(seeds.back());
    std::string text;
    for (std::size_t k = 0; k < seeds.size(); ++k)
        text += (k == 0 ? "" : k + 1 == seeds.size() ? " and " : ", ") + std::to_string(seeds[k]);
    return text;
}

// Layouts that alone said neither are left out of the count: 3 faster and 2 slower of 8 give
// "faster in 3 of 8 layouts alone, slower in 2". Both counts at zero must be tested first, or the
// text would read "faster in 0".
std::string AloneText(const TLayoutsChange& change)
{
    const std::string of = " of " + std::to_string(change.Layouts) + " layouts alone";
    if (change.FasterAlone == 0 && change.SlowerAlone == 0)
        return "neither faster nor slower in any of " + std::to_string(change.Layouts) + " layouts alone";
    if (change.SlowerAlone == 0)
        return "faster in " + std::to_string(change.FasterAlone) + of;
    if (change.FasterAlone == 0)
        return "slower in " + std::to_string(change.SlowerAlone) + of;
    return "faster in " + std::to_string(change.FasterAlone) + of + ", slower in " + std::to_string(change.SlowerAlone);
}

} // namespace

std::string OverLayoutsText(const TLayoutsChange& change)
{
    const TChange& across = change.Across;
    const std::string spread = "±" + FixedText(change.LayoutSpreadPercent, 1) + " %";
    // "but" where some layout alone said what the layouts together do not.
    const bool agreeing = (change.FasterAlone == 0 || across.Verdict == TVerdict::Faster) &&
                          (change.SlowerAlone == 0 || across.Verdict == TVerdict::Slower);
    // Where some layouts alone were faster and others slower, no verdict satisfies both
    // conditions, so the word is "but" whatever the verdict.
    std::string text = AloneText(change) + (agreeing ? ", and " : ", but ") + ChangeText(across) + " across " +
                       std::to_string(change.Layouts) + " layouts";
    // The whole interval has to fit, ends included: with a spread of 2.4, -1.1 .. +1.5 is within
    // it and -1.1 .. +3.0 is not. Only the undecided verdict uses this.
    const bool withinSpread =
        across.Low95 >= -change.LayoutSpreadPercent && across.High95 <= change.LayoutSpreadPercent;
    // A decided verdict is weighed by the size of its change, whatever its sign, and not by its
    // interval: -1.7 % against a spread of 2.4 % was decided, yet is "less than layout alone
    // moves". A change equal to the spread gets that wording too.
    switch (across.Verdict) {
    case TVerdict::Faster:
    case TVerdict::Slower:
        return text + (std::abs(across.Percent) > change.LayoutSpreadPercent
                           ? ", beyond what layout alone does (" + spread + ")"
                           : ", though less than layout alone moves one comparison (" + spread + ")");
    case TVerdict::Undecided:
        return text + (withinSpread ? ": no change beyond what layout alone does (" + spread + ")"
                                    : ": more layouts would tell (layout alone: " + spread + ")");
    default:
        return text + " (layout alone: " + spread + ")";
    }
}

std::string FormatOverLayouts(const TLayoutsComparison& comparison)
{
    std::string text = "this: " + comparison.ThisSource + " in layouts " + SeedsText(comparison.ThisSeeds) +
                       "; the base: " + comparison.BaseSource + " in layouts " + SeedsText(comparison.BaseSeeds) +
                       "; by " + std::string(MetricName(comparison.Metric)) + "\n";
    text += std::string("layout alone: within ± this lie 95 % of the changes between two layouts of one source, from ") +
            (comparison.SpreadOfTheBase ? "the base's layouts timed against each other" : "the spread of the pairs") +
            "\n";
    for (const TLayoutsWay& way : comparison.Ways)
        text += std::string(WayName(way.Way)) + ": " + OverLayoutsText(way.OverLayouts) + "; " +
                (way.BasePixels.empty() ? "the same pixels in every layout"
                                         : std::string(way.BasePixels.size() == 1 ? "other pixels in layout "
                                                                                   : "other pixels in layouts ") +
                                               SeedsText(way.BasePixels)) +
                "\n";
    text += "Speed Ratio: " + OverLayoutsText(comparison.Ratio) + "\n";
    // The lines above take one way across all pairs; these take one pair across all ways.
    for (std::size_t run = 0; run < comparison.Runs.size(); ++run) {
        text += "layout " + std::to_string(comparison.ThisSeeds[run]) + " against " +
                std::to_string(comparison.BaseSeeds[run]) + ":";
        for (std::size_t k = 0; k < comparison.Ways.size(); ++k)
            text += std::string(k == 0 ? " " : "; ") + std::string(WayName(comparison.Ways[k].Way)) + " " +
                    ChangeText(comparison.Ways[k].Pairs[run]);
        text += "\n";
    }
    return text;
}

} // namespace varnel

/*
 * Groups measured runs by the layout seed in their version and finds how far each way's time moves
 * from layout to layout. The figures narrow in steps: a median for each run, the median of those
 * for each layout, then a geometric mean over the layouts and the spread of their deviations from
 * it. Input that cannot be compared ends the work with a reason in place of the result. The second
 * function only lays a finished result out as a table.
 */
#include "layouts/LayoutsSpread.h"

#include "layouts/LayoutsComparison.h"
#include "report/Report.h"
#include "report/ReportParts.h"
#include "runtime/DecimalText.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace varnel {

std::variant<TSpreadOverLayouts, std::string> SpreadOverLayouts(const std::vector<TMeasurement>& runs)
{
    TSpreadOverLayouts spread;
    // Each layout's runs' medians of each way, by seed.
    std::map<long, std::array<std::vector<double>, WayCount>> medians;
    for (const TMeasurement& run : runs) {
        const std::optional<long> seed = LayoutSeedOf(run.Origin.Version);
        if (!seed)
            return "a run of " + run.Origin.Version + ", which is no layout (its version names no seed)";
        // The first run sets the source that each later run has to match.
        const std::string source(SourceVersionOf(run.Origin.Version));
        if (spread.SourceVersion.empty())
            spread.SourceVersion = source;
        else if (source != spread.SourceVersion)
            return "runs of two sources, " + spread.SourceVersion + " and " + source;
        // This has to come before the loop below, where medians[*seed] creates the entry and would
        // make a new seed look known.
        if (!medians.contains(*seed))
            spread.Seeds.push_back(*seed);
        const TMeasurementSummary summary = Summarize(run);
        for (TMeasuredWay way : run.Plan.Ways)
            medians[*seed][IndexOf(way)].push_back(summary.Of(way).MedianNs);
        ++spread.Runs;
    }
    // With two, Student's t of one degree of freedom makes any spread a dozen times as wide.
    if (spread.Seeds.size() < 3)
        return "fewer than three layouts: the spread across layouts needs three at least";
    // Walking the table of ways, not the plans of the runs, gives the result an order that does
    // not depend on the input.
    for (const TWayFacts& facts : AllWays()) {
        const TMeasuredWay way = facts.Way;
        std::vector<double> layouts;
        for (long seed : spread.Seeds)
            if (!medians[seed][IndexOf(way)].empty())
                layouts.push_back(Median(medians[seed][IndexOf(way)]));
        // The test goes by layout: a way stays if each layout has at least one median for it. A
        // mean over fewer layouts would not compare with the other rows.
        if (layouts.size() != spread.Seeds.size())
            continue;
        // The mean is geometric, by way of logarithms, so the medians must be above zero. Layouts
        // at 1, 2 and 4 ms have the mean 2 ms, not 2.33, and lie -50, 0 and +100 % from it.
        double logs = 0.0;
        for (double median : layouts)
            logs += std::log(median);
        const double mean = std::exp(logs / static_cast<double>(layouts.size()));
        std::vector<double> fromMean;
        for (double median : layouts)
            fromMean.push_back((median / mean - 1.0) * 100.0);
        // Lowest and highest are medians of layouts, not of single runs. At least three values are
        // present here, so both iterators can be dereferenced.
        spread.Ways.push_back({way, mean, *std::min_element(layouts.begin(), layouts.end()),
                               *std::max_element(layouts.begin(), layouts.end()), LayoutSpreadPercent(fromMean)});
    }
    if (spread.Ways.empty())
        return std::string("no way that every run timed");
    return spread;
}

std::string FormatSpreadOverLayouts(const TSpreadOverLayouts& spread)
{
    std::string seeds;
    for (long seed : spread.Seeds)
        seeds += (seeds.empty() ? "" : ", ") + std::to_string(seed);
    std::string text = "each way over " + std::to_string(spread.Seeds.size()) + " layouts of Varnel " +
                       spread.SourceVersion + " (seeds " + seeds + "; " + std::to_string(spread.Runs) +
                       " runs, each layout's figure the median of its runs' medians)\n";
    // The column widths stand both in the header and in the rows; change them together.
    constexpr std::size_t NameWidth = 15;
    text += PadRight("way", NameWidth) + PadLeft("median", 10) + PadLeft("lowest .. highest", 24) +
            PadLeft("layout alone", 15) + '\n';
    for (const TWayOverLayouts& way : spread.Ways)
        text += PadRight(std::string(WayName(way.Way)), NameWidth) + PadLeft(FormatMilliseconds(way.MedianNs), 10) +
                PadLeft(FormatMilliseconds(way.LowestNs) + " .. " + FormatMilliseconds(way.HighestNs), 24) +
                PadLeft("±" + FixedText(way.LayoutSpreadPercent, 1) + " %", 15) + '\n';
    text += "layout alone: about 95 % of the layouts of this source time the way within this of its median\n";
    return text;
}

} // namespace varnel

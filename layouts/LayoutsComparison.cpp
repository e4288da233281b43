/*
 * Checks that a set of runs can be read together as layouts of the same two sources, then gathers
 * each way's change, and the ratio's, across them. Every run is held against the first one, and
 * the first misfit ends the work with a reason that names the run's file. Only after all the
 * checks are changes matched by position, which is sound because each run then has the same ways
 * in the same order. Optional runs of the base against itself supply the spread of layout alone.
 */
#include "layouts/LayoutsComparison.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace varnel {

namespace {

constexpr std::string_view LayoutMark = "+layout.";

// Order counts as well as content, because CompareOverLayouts later reads way k of every run by
// its index.
bool SameWays(const TPairedChanges& a, const TPairedChanges& b)
{
    return std::equal(a.Ways.begin(), a.Ways.end(), b.Ways.begin(), b.Ways.end(),
                      [](const TPairedWayChange& x, const TPairedWayChange& y) { return x.Way == y.Way; });
}

// Takes the first way's margin as the whole run's, so the changes must hold at least one way.
double MarginOf(const TPairedChanges& changes)
{
    return changes.Ways.front().Change.MarginPercent;
}

// The reason that a run's versions do not fit the first run's, or nothing.
std::optional<std::string> MisfitOf(const TLayoutRun& run, const TLayoutRun& first)
{
    // Both sides must name a seed, which lets CompareOverLayouts dereference LayoutSeedOf once
    // this check has passed. The first run is also checked against itself, so its own versions do
    // not escape the test.
    for (const std::string* version : {&run.Changes.ThisVersion, &run.Changes.BaseVersion})
        if (!LayoutSeedOf(*version))
            return run.File + ": its version " + *version + " names no layout";
    if (run.Changes.Metric != first.Changes.Metric)
        return run.File + ": timed by another metric than " + first.File;
    if (!SameWays(run.Changes, first.Changes))
        return run.File + ": timed other ways than " + first.File;
    if (MarginOf(run.Changes) != MarginOf(first.Changes))
        return run.File + ": read against another margin than " + first.File;
    return std::nullopt;
}

} // namespace

std::optional<long> LayoutSeedOf(std::string_view version)
{
    const std::size_t mark = version.rfind(LayoutMark);
    if (mark == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = version.substr(mark + LayoutMark.size());
    long seed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    // The whole rest of the text must be a positive number: "+layout.7" gives 7, while
    // "+layout.7a", "+layout.-7" and "+layout.07" give none. Refusing a leading zero leaves each
    // seed one spelling. Empty digits or an overflow set the error, which is tested first, so
    // front() is never called on empty text.
    if (error != std::errc() || end != digits.data() + digits.size() || seed < 1 || digits.front() == '0')
        return std::nullopt;
    return seed;
}

// Cuts only where a valid seed follows the mark; a version ending in "+layout.07" comes back
// whole. The result is a view into the argument and must not outlive its text.
std::string_view SourceVersionOf(std::string_view version)
{
    return LayoutSeedOf(version) ? version.substr(0, version.rfind(LayoutMark)) : version;
}

std::variant<TLayoutsComparison, std::string> CompareOverLayouts(std::vector<TLayoutRun> runs,
                                                                 const std::vector<TLayoutRun>& baseAgainstBase)
{
    if (runs.size() < 2)
        return std::string("a comparison over layouts needs the runs of at least two layout pairs");
    // None is allowed and means that no separate spread was measured; exactly one is refused.
    if (baseAgainstBase.size() == 1)
        return std::string("the spread of the base's layouts needs at least two runs of them against each other");
    TLayoutsComparison comparison;
    const TLayoutRun& first = runs.front();
    comparison.ThisSource = SourceVersionOf(first.Changes.ThisVersion);
    comparison.BaseSource = SourceVersionOf(first.Changes.BaseVersion);
    comparison.Metric = first.Changes.Metric;
    comparison.MarginPercent = MarginOf(first.Changes);
    for (const TLayoutRun& run : runs) {
        if (const std::optional<std::string> misfit = MisfitOf(run, first))
            return *misfit;
        if (SourceVersionOf(run.Changes.ThisVersion) != comparison.ThisSource)
            return run.File + ": this side is " + run.Changes.ThisVersion + ", not a layout of " + comparison.ThisSource;
        if (SourceVersionOf(run.Changes.BaseVersion) != comparison.BaseSource)
            return run.File + ": the base is " + run.Changes.BaseVersion + ", not a layout of " + comparison.BaseSource;
        // Seeds are compared within a side only: the pairs 1/2 and 2/1 can stand together, but 1/2
        // and 1/3 cannot, as this side's layout 1 would count twice.
        const long thisSeed = *LayoutSeedOf(run.Changes.ThisVersion);
        const long otherSeed = *LayoutSeedOf(run.Changes.BaseVersion);
        // The same layout twice would count one draw of the layouts as two.
        if (std::find(comparison.ThisSeeds.begin(), comparison.ThisSeeds.end(), thisSeed) != comparison.ThisSeeds.end())
            return run.File + ": this side's layout " + std::to_string(thisSeed) + " is in another run too";
        if (std::find(comparison.BaseSeeds.begin(), comparison.BaseSeeds.end(), otherSeed) !=
            comparison.BaseSeeds.end())
            return run.File + ": the base's layout " + std::to_string(otherSeed) + " is in another run too";
        comparison.ThisSeeds.push_back(thisSeed);
        comparison.BaseSeeds.push_back(otherSeed);
    }
    for (const TLayoutRun& run : baseAgainstBase) {
        if (const std::optional<std::string> misfit = MisfitOf(run, first))
            return *misfit;
        for (const std::string* version : {&run.Changes.ThisVersion, &run.Changes.BaseVersion})
            if (SourceVersionOf(*version) != comparison.BaseSource)
                return run.File + ": " + *version + " is no layout of the base, " + comparison.BaseSource;
    }
    comparison.SpreadOfTheBase = !baseAgainstBase.empty();

    // changeOf picks one change out of a run, so the same steps serve each way and the ratio. The
    // pairs go on as whole changes, in the order of the runs, but the base's runs give only their
    // percentages.
    const auto overLayouts = [&](const auto& changeOf) {
        std::vector<TChange> pairs;
        for (const TLayoutRun& run : runs)
            pairs.push_back(changeOf(run));
        std::vector<double> sameSource;
        for (const TLayoutRun& run : baseAgainstBase)
            sameSource.push_back(changeOf(run).Percent);
        return std::pair{pairs, ChangeOverLayouts(pairs, sameSource, comparison.MarginPercent)};
    };
    try {
        for (std::size_t k = 0; k < first.Changes.Ways.size(); ++k) {
            TLayoutsWay way;
            way.Way = first.Changes.Ways[k].Way;
            std::tie(way.Pairs, way.OverLayouts) =
                overLayouts([k](const TLayoutRun& run) { return run.Changes.Ways[k].Change; });
            // Records this side's seed for each pair whose pictures differ, so the list is empty
            // when all pairs drew alike.
            for (const TLayoutRun& run : runs)
                if (!run.Changes.Ways[k].SamePicture)
                    way.BasePixels.push_back(*LayoutSeedOf(run.Changes.ThisVersion));
            comparison.Ways.push_back(way);
        }
        std::tie(comparison.RatioPairs, comparison.Ratio) =
            overLayouts([](const TLayoutRun& run) { return run.Changes.Ratio; });
    } catch (const std::invalid_argument&) {
        // A change of -100 % or less: a run that timed nothing.
        return std::string("a run's change is no change that layouts can be read over");
    }
    // Moved only at the end, because the loops and overLayouts above still read runs.
    comparison.Runs = std::move(runs);
    return comparison;
}

} // namespace varnel

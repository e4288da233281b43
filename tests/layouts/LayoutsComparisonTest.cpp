// Runs of layout pairs gathered into a comparison over layouts: which runs make one, what it
// reads across them, and how its lines and its JSON say it.

#include "layouts/LayoutsComparison.h"
#include "layouts/LayoutsJson.h"
#include "layouts/LayoutsReport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace varnel {
namespace {

// The same margin goes into the runs built below and into the expected results. OverLayoutsText
// spells it out as "within ±0.5 %", so a new default needs that text changed too.
constexpr double Margin = DefaultMarginPercent;

TEST(LayoutSeedOf, TheSeedThatAVersionNames)
{
    // A seed counts only as a positive decimal number without a leading zero that runs to the end
    // of the version. So ".12" after a dirty mark gives 12, while "0", "07", "7x", "-3" and
    // nothing at all give no seed.
    const std::vector<std::pair<std::string, std::optional<long>>> cases{
        {"1e46cec+layout.7", 7},
        {"1e46cec-dirty.20e8a24+layout.12", 12},
        {"1e46cec", std::nullopt},
        {"0.1", std::nullopt},
        {"1e46cec+layout.", std::nullopt},
        {"1e46cec+layout.0", std::nullopt},
        {"1e46cec+layout.07", std::nullopt},
        {"1e46cec+layout.7x", std::nullopt},
        {"1e46cec+layout.-3", std::nullopt},
    };
    for (const auto& [version, seed] : cases) {
        EXPECT_EQ(LayoutSeedOf(version), seed) << version;
        // The source is the version cut at its last '+', but only where a seed was read:
        // "1e46cec+layout.7" gives "1e46cec", while "1e46cec+layout.07" stays whole.
        EXPECT_EQ(SourceVersionOf(version), seed ? version.substr(0, version.rfind('+')) : version) << version;
    }
}

// A run of layout `thisSeed` of this source against layout `otherSeed` of the base, whose Scan
// Lines changed by `scan` per cent and Canvas.Lines by `canvas`, each with a verdict of its own.
TLayoutRun RunOf(long thisSeed, long otherSeed, double scan, TVerdict scanVerdict, double canvas = 0.0)
{
    TLayoutRun run;
    // The file is named by this side's seed alone. The refusals below quote that name, so layout 5
    // against 2 is reported as pair-5.json.
    run.File = "pair-" + std::to_string(thisSeed) + ".json";
    run.Changes.ThisVersion = "8d8b91c-dirty.20e8a24+layout." + std::to_string(thisSeed);
    run.Changes.BaseVersion = "8d8b91c+layout." + std::to_string(otherSeed);
    // The verdict is the caller's and is not worked out from the interval of ±0.5, so a test can
    // pair any change with any verdict.
    TChange scanChange{scan, scan - 0.5, scan + 0.5, scanVerdict, TUndecided::No, Margin};
    // Canvas.Lines comes first and Scan Lines second, and the tests index Ways by that order. With
    // the default canvas of 0.0 the interval is -1.0 .. +1.0, wider than the margin, so each run
    // alone reads as undecided.
    run.Changes.Ways = {{TMeasuredWay::CanvasLines, ChangeWithVerdict(canvas, canvas - 1.0, canvas + 1.0, Margin), true},
                        {TMeasuredWay::ScanLines, scanChange, true}};
    run.Changes.Ratio = ChangeWithVerdict(scan - canvas, scan - canvas - 1.0, scan - canvas + 1.0, Margin);
    return run;
}

// Pairs that compare without a complaint: one source on each side, and no seed used twice on a
// side. The refusal cases start from these and spoil one thing each.
std::vector<TLayoutRun> ThreePairs()
{
    return {RunOf(4, 1, 3.0, TVerdict::Slower), RunOf(5, 2, 2.0, TVerdict::Slower), RunOf(6, 3, 2.5, TVerdict::Slower)};
}

TEST(CompareOverLayouts, EachWayAcrossItsPairs)
{
    const auto compared = CompareOverLayouts(ThreePairs(), {});
    // The result holds either the comparison or the reason for refusing it as a string. The
    // std::get after << is evaluated only when the assertion fails, which is when the string is
    // there to be read.
    ASSERT_TRUE(std::holds_alternative<TLayoutsComparison>(compared)) << std::get<std::string>(compared);
    const TLayoutsComparison& comparison = std::get<TLayoutsComparison>(compared);
    EXPECT_EQ(comparison.ThisSource, "8d8b91c-dirty.20e8a24");
    EXPECT_EQ(comparison.BaseSource, "8d8b91c");
    EXPECT_EQ(comparison.ThisSeeds, (std::vector<long>{4, 5, 6}));
    EXPECT_EQ(comparison.BaseSeeds, (std::vector<long>{1, 2, 3}));
    EXPECT_FALSE(comparison.SpreadOfTheBase);
    ASSERT_EQ(comparison.Ways.size(), 2u);
    const TLayoutsWay& scan = comparison.Ways[1];
    EXPECT_EQ(scan.Way, TMeasuredWay::ScanLines);
    ASSERT_EQ(scan.Pairs.size(), 3u);
    // The pairs keep the order of the runs, so the second one is layout 5 against 2 with its 2.0
    // %.
    EXPECT_EQ(scan.Pairs[1].Percent, 2.0);
    // The expected value comes from ChangeOverLayouts itself. This checks that the comparison
    // hands it the right pairs and margin, not its arithmetic.
    const TLayoutsChange expected = ChangeOverLayouts(scan.Pairs, {}, Margin);
    EXPECT_EQ(scan.OverLayouts.Across, expected.Across);
    // Counted from the verdicts that the runs brought with them, all three of them slower.
    EXPECT_EQ(scan.OverLayouts.SlowerAlone, 3);
    EXPECT_EQ(scan.OverLayouts.Across.Verdict, TVerdict::Slower);
    // Undecided in each pair alone, Canvas.Lines is the same across them: three changes of exactly
    // 0.0 do not scatter at all.
    EXPECT_EQ(comparison.Ways[0].OverLayouts.Across.Verdict, TVerdict::Same);
    EXPECT_TRUE(scan.BasePixels.empty());
    EXPECT_EQ(comparison.RatioPairs.size(), 3u);
}

// With runs of the base's layouts against each other, the spread of layout alone is theirs.
TEST(CompareOverLayouts, TheSpreadFromTheBasesLayouts)
{
    TLayoutRun first = RunOf(1, 2, -2.0, TVerdict::Faster);
    TLayoutRun second = RunOf(2, 3, 1.5, TVerdict::Slower);
    // RunOf writes this source's version on its first side. Here it is replaced by the base's with
    // the seed kept, so that both sides are layouts of the base; otherwise the runs would be
    // refused. Layout 2 may stand in both runs, once on each side.
    for (TLayoutRun* run : {&first, &second})
        run->Changes.ThisVersion = "8d8b91c+layout." + std::to_string(LayoutSeedOf(run->Changes.ThisVersion).value());
    const auto compared = CompareOverLayouts(ThreePairs(), {first, second});
    ASSERT_TRUE(std::holds_alternative<TLayoutsComparison>(compared)) << std::get<std::string>(compared);
    const TLayoutsComparison& comparison = std::get<TLayoutsComparison>(compared);
    EXPECT_TRUE(comparison.SpreadOfTheBase);
    // The spread is that of -2.0 and 1.5, the base's own runs, and not that of the pairs' 3.0, 2.0
    // and 2.5.
    EXPECT_DOUBLE_EQ(comparison.Ways[1].OverLayouts.LayoutSpreadPercent, LayoutSpreadPercent({-2.0, 1.5}));
}

TEST(CompareOverLayouts, RefusesRunsThatMakeNoComparison)
{
    struct TCase {
        const char* What;
        std::vector<TLayoutRun> Runs;
        std::vector<TLayoutRun> Base;
        std::string Reason;
    };
    // Each case differs from a good comparison in one respect, and its reason is compared word for
    // word. Where a run disagrees in metric, ways or margin, the reason also names the first run,
    // which the others are held against.
    std::vector<TCase> cases;
    cases.push_back({"one pair", {RunOf(4, 1, 1.0, TVerdict::Slower)}, {}, "a comparison over layouts needs the runs of at least two layout pairs"});
    {
        std::vector<TLayoutRun> runs = ThreePairs();
        runs[1].Changes.BaseVersion = "8d8b91c";
        cases.push_back({"an ordinary build", runs, {}, "pair-5.json: its version 8d8b91c names no layout"});
    }
    {
        std::vector<TLayoutRun> runs = ThreePairs();
        // The commit is the same and only the part after "dirty." differs, which is enough to make
        // it another source.
        runs[2].Changes.ThisVersion = "8d8b91c-dirty.ffffff0+layout.6";
        cases.push_back({"another source", runs, {},
                         "pair-6.json: this side is 8d8b91c-dirty.ffffff0+layout.6, not a layout of 8d8b91c-dirty.20e8a24"});
    }
    {
        std::vector<TLayoutRun> runs = ThreePairs();
        runs[2].Changes.BaseVersion = "1e46cec+layout.3";
        cases.push_back({"another base", runs, {}, "pair-6.json: the base is 1e46cec+layout.3, not a layout of 8d8b91c"});
    }
    {
        std::vector<TLayoutRun> runs = ThreePairs();
        // Base layout 3 is still used once, so the repeated 5 is the only fault. RunOf names the
        // new run pair-5.json as well, like the run whose seed it repeats.
        runs[2] = RunOf(5, 3, 1.0, TVerdict::Slower);
        cases.push_back({"a seed twice", runs, {}, "pair-5.json: this side's layout 5 is in another run too"});
    }
    {
        std::vector<TLayoutRun> runs = ThreePairs();
        // Now this side's seeds are distinct, and base layout 1 is the one already used by the
        // first pair.
        runs[2] = RunOf(6, 1, 1.0, TVerdict::Slower);
        cases.push_back({"a base's seed twice", runs, {}, "pair-6.json: the base's layout 1 is in another run too"});
    }
    {
        std::vector<TLayoutRun> runs = ThreePairs();
        runs[1].Changes.Metric = TMetric::Cpu;
        cases.push_back({"another metric", runs, {}, "pair-5.json: timed by another metric than pair-4.json"});
    }
    {
        std::vector<TLayoutRun> runs = ThreePairs();
        runs[1].Changes.Ways.pop_back();
        cases.push_back({"other ways", runs, {}, "pair-5.json: timed other ways than pair-4.json"});
    }
    {
        std::vector<TLayoutRun> runs = ThreePairs();
        // Only the recorded margin changes and the verdicts stay as they were: it is the margin
        // itself that has to agree between runs.
        for (TPairedWayChange& way : runs[1].Changes.Ways)
            way.Change.MarginPercent = 1.0;
        cases.push_back({"another margin", runs, {}, "pair-5.json: read against another margin than pair-4.json"});
    }
    // This run's first side is not a layout of the base either, yet the reason is the count: the
    // number of base runs is tested before their versions.
    cases.push_back({"one base run", ThreePairs(), {RunOf(1, 2, 0.0, TVerdict::Same)},
                     "the spread of the base's layouts needs at least two runs of them against each other"});
    cases.push_back({"a base run of this source", ThreePairs(),
                     {RunOf(1, 2, 0.0, TVerdict::Same), RunOf(2, 3, 0.0, TVerdict::Same)},
                     "pair-1.json: 8d8b91c-dirty.20e8a24+layout.1 is no layout of the base, 8d8b91c"});
    {
        std::vector<TLayoutRun> runs = ThreePairs();
        // A change of -100 % would mean that this side took no time at all, a ratio of 0 to the
        // base. The reason for it names no file.
        runs[0].Changes.Ways[1].Change.Percent = -100.0;
        cases.push_back({"a run that timed nothing", runs, {}, "a run's change is no change that layouts can be read over"});
    }
    for (const TCase& each : cases) {
        SCOPED_TRACE(each.What);
        const auto compared = CompareOverLayouts(each.Runs, each.Base);
        // A failure here leaves the whole test, so the cases after it do not run. Going on would
        // make std::get throw on a comparison; the trace says which case it was.
        ASSERT_TRUE(std::holds_alternative<std::string>(compared));
        EXPECT_EQ(std::get<std::string>(compared), each.Reason);
    }
}

// The number of layouts is fixed at 6, so the faster and slower counts together must not exceed
// it.
TLayoutsChange ChangeOf(TChange across, double spread, int faster, int slower)
{
    return TLayoutsChange{across, spread, 6, faster, slower};
}

// Each of the answers across layouts in its words, with what single layouts said beside it.
TEST(OverLayoutsText, EachAnswerInItsWords)
{
    // The wording depends on the verdict across layouts and on the change's size beside the
    // spread. A change of 3.1 against ±0.9 is "beyond" layout alone; -1.0 against ±2.4 is faster
    // "though less", its interval -1.8 .. -0.2 lying wholly below zero. Of the undecided ones, 0.2
    // lies within ±2.4 and 0.9 outside ±0.7, where more layouts would tell. "But" replaces "and"
    // where single layouts gave a verdict that the reading across them does not bear out.
    const std::vector<std::pair<TLayoutsChange, std::string>> cases{
        {ChangeOf(ChangeWithVerdict(0.2, -1.1, 1.5, Margin), 2.4, 2, 1),
         "faster in 2 of 6 layouts alone, slower in 1, but +0.2 % (-1.1 .. +1.5) undecided across 6 layouts: no change "
         "beyond what layout alone does (±2.4 %)"},
        {ChangeOf(ChangeWithVerdict(0.9, -0.5, 2.3, Margin), 0.7, 0, 0),
         "neither faster nor slower in any of 6 layouts alone, and +0.9 % (-0.5 .. +2.3) undecided across 6 layouts: "
         "more layouts would tell (layout alone: ±0.7 %)"},
        {ChangeOf(ChangeWithVerdict(3.1, 2.5, 3.7, Margin), 0.9, 0, 6),
         "slower in 6 of 6 layouts alone, and +3.1 % (+2.5 .. +3.7) slower across 6 layouts, beyond what layout alone "
         "does (±0.9 %)"},
        {ChangeOf(ChangeWithVerdict(-1.0, -1.8, -0.2, Margin), 2.4, 3, 0),
         "faster in 3 of 6 layouts alone, and -1.0 % (-1.8 .. -0.2) faster across 6 layouts, though less than layout "
         "alone moves one comparison (±2.4 %)"},
        {ChangeOf(ChangeWithVerdict(0.1, -0.3, 0.4, Margin), 0.6, 1, 0),
         "faster in 1 of 6 layouts alone, but +0.1 % (-0.3 .. +0.4) the same (within ±0.5 %) across 6 layouts (layout "
         "alone: ±0.6 %)"},
    };
    for (const auto& [change, text] : cases)
        EXPECT_EQ(OverLayoutsText(change), text);
}

TEST(FormatOverLayouts, ALineAWayThenEachPair)
{
    std::vector<TLayoutRun> runs = ThreePairs();
    // One differing picture in the second pair is enough to change the end of the Canvas.Lines
    // line, which names this side's layout, 5, and not the base's 2.
    runs[1].Changes.Ways[0].SamePicture = false;
    const TLayoutsComparison comparison = std::get<TLayoutsComparison>(CompareOverLayouts(runs, {}));
    const std::string text = FormatOverLayouts(comparison);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "this: 8d8b91c-dirty.20e8a24 in layouts 4 to 6; the base: 8d8b91c in layouts 1 to 3; by wall time");
    // The leading line break ties the match to the start of a line. The figures across layouts are
    // left out, as they depend on how the pairs are combined.
    EXPECT_NE(text.find("\nCanvas.Lines: neither faster nor slower in any of 3 layouts alone, and "), std::string::npos)
        << text;
    EXPECT_NE(text.find("; other pixels in layout 5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nScan Lines: slower in 3 of 3 layouts alone, and +2.5 % ("), std::string::npos) << text;
    // Matching over the line break also checks the order: the Speed Ratio follows directly after
    // the last way.
    EXPECT_NE(text.find("; the same pixels in every layout\nSpeed Ratio: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nlayout 5 against 2: Canvas.Lines +0.0 % (-1.0 .. +1.0) undecided; Scan Lines +2.0 % (+1.5 .. "
                        "+2.5) slower\n"),
              std::string::npos)
        << text;
}

TEST(LayoutsJson, EveryPairsRunKeptWithItsSeeds)
{
    const std::vector<TLayoutRun> runs = ThreePairs();
    const TLayoutsComparison comparison = std::get<TLayoutsComparison>(CompareOverLayouts(runs, {}));
    // One document for each run, in the order of the runs, since each is stored with the pair at
    // its own place. A version is all they hold, enough to tell them apart.
    std::vector<QByteArray> files;
    for (const TLayoutRun& run : runs)
        files.push_back(QJsonDocument(QJsonObject{{"against", QJsonObject{{"this_version", QString::fromStdString(
                                                                                              run.Changes.ThisVersion)}}}})
                            .toJson());
    const QJsonObject layouts = QJsonDocument::fromJson(LayoutsJson(comparison, files, {}, {})).object()["layouts"].toObject();
    EXPECT_EQ(layouts["this_source"].toString(), "8d8b91c-dirty.20e8a24");
    // No runs of the base's layouts against each other were given, so the spread is read from the
    // pairs themselves.
    EXPECT_EQ(layouts["spread_from"].toString(), "pairs");
    const QJsonArray pairs = layouts["pairs"].toArray();
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[2].toObject()["this_seed"].toInt(), 6);
    EXPECT_EQ(pairs[2].toObject()["other_seed"].toInt(), 3);
    EXPECT_EQ(pairs[2].toObject()["file"].toString(), "pair-6.json");
    // The run's own document is nested whole under "run". Finding layout 6 in the third pair shows
    // that files and seeds were not mixed up.
    EXPECT_EQ(pairs[2].toObject()["run"].toObject()["against"].toObject()["this_version"].toString(),
              "8d8b91c-dirty.20e8a24+layout.6");
    const QJsonObject scan = layouts["ways"].toArray()[1].toObject();
    EXPECT_EQ(scan["key"].toString(), "scan");
    EXPECT_EQ(scan["verdict"].toString(), "slower");
    EXPECT_EQ(scan["slower_alone"].toInt(), 3);
    EXPECT_EQ(scan["layouts"].toInt(), 3);
    // Compared with the comparison's own numbers, so the JSON must carry them unrounded, unlike
    // the report's one decimal.
    EXPECT_DOUBLE_EQ(scan["change_percent"].toDouble(), comparison.Ways[1].OverLayouts.Across.Percent);
    EXPECT_DOUBLE_EQ(scan["layout_spread_percent"].toDouble(), comparison.Ways[1].OverLayouts.LayoutSpreadPercent);
    EXPECT_EQ(scan["pairs"].toArray()[1].toObject()["change_percent"].toDouble(), 2.0);
    // The list is there but empty, because every run drew the same picture for Scan Lines.
    EXPECT_EQ(scan["other_pixels"].toArray().size(), 0);
    EXPECT_TRUE(layouts["ratio"].toObject().contains("layout_spread_percent"));
}

} // namespace
} // namespace varnel

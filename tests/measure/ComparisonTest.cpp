// A run held against an earlier JSON of its kind, both written here from known times: a way
// made 10 % slower, ways left as they were, the bases that cannot be compared, and a base
// from another machine.

#include "measure/Comparison.h"
#include "measure/MeasurementJson.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace varnel {
namespace {

// Times taken of each way in a measured run, and of each way at each length in a sweep.
constexpr int Rounds = 20;

// Times of a busy-free machine: each off by up to 2 % of the true time, from a fixed seed
// that differs between the base and the run after it.
std::int64_t Noisy(std::mt19937_64& generator, double ns)
{
    // The shift leaves 53 random bits, which a double holds exactly; times 2^-52 they lie in [0,
    // 2), and less 1 in [-1, 1). The standard fixes the numbers mt19937_64 yields but not those of
    // its distributions, so this arithmetic gives the same times with every library.
    const double draw = static_cast<double>(generator() >> 11) * 0x1.0p-52 - 1.0;
    // A draw of -1 turns 5,000,000 ns into 4,900,000; a fraction of a nanosecond is cut off.
    return static_cast<std::int64_t>(ns * (1.0 + 0.02 * draw));
}

// The default ways over Rounds rounds: Canvas.Lines 170 ms, Scan Lines 5 ms times
// `scanSlowdown`, the raw floor 4.6 ms, the painter floor 165 ms.
TMeasurement MeasurementOf(unsigned seed, double scanSlowdown = 1.0, const std::string& formula = "x")
{
    // One generator serves all ways in turn, so the order of the loops below decides which draw
    // each time gets. `scanSlowdown` changes no draw: two runs of one seed differ in Scan Lines
    // alone.
    std::mt19937_64 generator(seed);
    TMeasurement measurement;
    measurement.Plan = TMeasurementPlan{formula, Rounds, 1, DefaultWays};
    measurement.Pass = TPassSize{7320, 49212};
    measurement.StartedAt = "2026-12-15T10:00:00Z";
    // The index `way` serves DefaultWays, this array and SamplesNs alike, so all three must keep
    // one order, and a way added to DefaultWays needs its time here.
    const double times[] = {170e6, 5e6 * scanSlowdown, 4.6e6, 165e6};
    for (int round = 0; round < Rounds; ++round)
        for (std::size_t way = 0; way < DefaultWays.size(); ++way)
            measurement.SamplesNs[way].push_back(Noisy(generator, times[way]));
    return measurement;
}

// The base goes through the JSON text and ReadBase, as one from a file would, so the comparisons
// also depend on the writer and the reader agreeing. Should ReadBase give nothing, the test is
// marked failed and goes on with an empty object.
QJsonObject BaseOf(const TMeasurement& measurement)
{
    const QByteArray json = MeasurementJson(measurement, Summarize(measurement));
    const std::optional<QJsonObject> base = ReadBase(json.toStdString());
    EXPECT_TRUE(base.has_value());
    return base.value_or(QJsonObject{});
}

// A way of a synthetic sweep: each line takes a + b · n ns.
struct TSweptWay {
    // The n of the cost is the line's length, so NsPerPixel is the slope over the lengths and
    // NsPerCall what a line costs before its first pixel.
    TMeasuredWay Way;
    double NsPerCall;
    double NsPerPixel;
};

// The lengths 1, 2, 4 … 512 of a sweep, each batch of 1000 lines. `drift` scales every time
// of the run, as a machine that runs slower today than yesterday does.
TSweep SweepOf(unsigned seed, const std::vector<TSweptWay>& ways, double drift = 1.0)
{
    std::mt19937_64 generator(seed);
    TSweep sweep;
    sweep.Plan = TMeasurementPlan{"x", Rounds, 0, {}};
    for (int length = 1; length <= 512; length *= 2)
        sweep.Lengths.push_back(length);
    for (const TSweptWay& swept : ways) {
        sweep.Plan.Ways.push_back(swept.Way);
        // A way that `ways` does not name keeps its empty entry and is left out of the plan.
        TSweepWay& way = sweep.Ways[IndexOf(swept.Way)];
        for (int length : sweep.Lengths) {
            // LinesPerBatch and BatchNs grow together, one entry a length, so entry k of both
            // belongs to Lengths[k].
            way.LinesPerBatch.push_back(1000);
            way.BatchNs.emplace_back();
            // With 6 ns a call and 1 ns a pixel, a batch at length 512 takes 1000 · (6 + 512) =
            // 518,000 ns before the noise.
            for (int round = 0; round < Rounds; ++round)
                way.BatchNs.back().push_back(
                    Noisy(generator, drift * 1000 * (swept.NsPerCall + swept.NsPerPixel * length)));
        }
    }
    return sweep;
}

// The sweep of Scan Lines alone, without drift.
TSweep SweepOf(unsigned seed, double nsPerCall, double nsPerPixel)
{
    return SweepOf(seed, {{TMeasuredWay::ScanLines, nsPerCall, nsPerPixel}});
}

// The same way through text and back for a sweep, which is written together with its fitted costs.
QJsonObject BaseOf(const TSweep& sweep)
{
    const std::optional<QJsonObject> base = ReadBase(SweepJson(sweep, FitSweep(sweep)).toStdString());
    EXPECT_TRUE(base.has_value());
    return base.value_or(QJsonObject{});
}

// The pointer leads into `comparison` and is good only as long as that lives, so the comparison
// has to be kept in a variable. Null means that the way or the figure is absent, which some tests
// expect.
const TChange* FigureOf(const TComparison& comparison, const std::string& way, const std::string& figure)
{
    for (const TWayComparison& compared : comparison.Ways)
        if (compared.Name == way)
            for (const TFigureChange& change : compared.Changes)
                if (change.Figure == figure)
                    return &change.Change;
    return nullptr;
}

// The verdict expected of one figure of one way, both found by the names FigureOf looks for.
struct VerdictCase {
    std::string Way;
    std::string Figure;
    TVerdict Verdict;
};

TEST(CompareMeasurements, AWayMadeTenPerCentSlowerAndTheOthersAsTheyWere)
{
    // The seeds differ, so even the unchanged ways have other times than in the base and
    // NoDifference has to be found through the noise. Scan Lines goes from 5 to 5.5 ms.
    const TComparison comparison =
        CompareMeasurements(BaseOf(MeasurementOf(1)), "base.json", MeasurementOf(2, 1.10));
    EXPECT_FALSE(comparison.OtherMachine);
    const VerdictCase cases[] = {
        {"Canvas.Lines", "median", TVerdict::NoDifference}, {"Canvas.Lines", "vs floor", TVerdict::NoDifference},
        {"Scan Lines", "median", TVerdict::Slower},         {"Scan Lines", "vs floor", TVerdict::Slower},
        {"raw floor", "median", TVerdict::NoDifference},    {"painter floor", "median", TVerdict::NoDifference},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.Way + " " + c.Figure);
        const TChange* change = FigureOf(comparison, c.Way, c.Figure);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->Verdict, c.Verdict);
        // The interval must hold its own estimate, whatever the verdict.
        EXPECT_LE(change->Low95, change->Percent);
        EXPECT_GE(change->High95, change->Percent);
        if (c.Verdict == TVerdict::Slower) {
            EXPECT_NEAR(change->Percent, 10.0, 2.5);
            // Slower means that the whole interval lies above 0, not just the estimate.
            EXPECT_GT(change->Low95, 0.0);
        }
    }
    // A floor has no floor of its own to be taken against.
    EXPECT_EQ(FigureOf(comparison, "raw floor", "vs floor"), nullptr);
    // Scan Lines is the one way whose time was changed, so the ratio's rise by a tenth comes from
    // it, and a rise is judged slower.
    ASSERT_TRUE(comparison.Ratio.has_value());
    EXPECT_EQ(comparison.Ratio->Verdict, TVerdict::Slower);
    EXPECT_NEAR(comparison.Ratio->Percent, 10.0, 2.5);

    const std::string report = FormatComparison(comparison);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the report begins with these words.
    EXPECT_EQ(report.rfind("compared with base.json (Varnel ", 0), 0u) << report;
    EXPECT_NE(report.find("\n  Scan Lines: median +"), std::string::npos) << report;
    EXPECT_NE(report.find("\n  Speed Ratio: +"), std::string::npos) << report;
    EXPECT_NE(report.find("A ratio measured in the same rounds holds across runs better than an absolute time"),
              std::string::npos);

    const QJsonObject json = ComparisonJson(comparison);
    EXPECT_EQ(json["base"].toString(), "base.json");
    // The ways stand in the order of the plan: Canvas.Lines at 0, Scan Lines at 1.
    const QJsonObject scan = json["ways"].toArray()[1].toObject();
    EXPECT_EQ(scan["name"].toString(), "Scan Lines");
    EXPECT_EQ(scan["verdict"].toString(), "slower");
    // Compared exactly: the JSON takes the figure unrounded, whatever the report prints.
    EXPECT_EQ(scan["median_change_percent"].toDouble(), FigureOf(comparison, "Scan Lines", "median")->Percent);
    EXPECT_LT(scan["low95"].toDouble(), scan["high95"].toDouble());
    EXPECT_EQ(scan["vs_floor"].toObject()["verdict"].toString(), "slower");
    EXPECT_EQ(json["ratio"].toObject()["verdict"].toString(), "slower");
}

// A 95 % interval leaves out 0 in about one comparison of twenty where nothing changed; an
// interval made too narrow (one set resampled instead of both, say) leaves it out far more.
TEST(CompareMeasurements, TwoRunsOfTheSameTimesMostlySayNoDifference)
{
    constexpr unsigned Pairs = 60;
    int figures = 0, differences = 0, ratioDifferences = 0;
    // The bases take seeds 100 to 159 and the runs 1100 to 1159, so no run shares its noise with a
    // base.
    for (unsigned seed = 100; seed < 100 + Pairs; ++seed) {
        const TComparison comparison = CompareMeasurements(BaseOf(MeasurementOf(seed)), "base.json",
                                                           MeasurementOf(seed + 1000));
        for (const TWayComparison& way : comparison.Ways)
            for (const TFigureChange& figure : way.Changes) {
                ++figures;
                differences += figure.Change.Verdict != TVerdict::NoDifference;
            }
        ASSERT_TRUE(comparison.Ratio.has_value());
        ratioDifferences += comparison.Ratio->Verdict != TVerdict::NoDifference;
    }
    // Printed on success too, so that a rate creeping towards the limit can be seen before the
    // test fails.
    std::printf("%d of %d figures and %d of %u ratios called a difference\n", differences, figures,
                ratioDifferences, Pairs);
    // The limit is twice the rate expected. At six figures a comparison, 60 pairs give 360: about
    // 18 differences are due by chance and 36 are let through. Of the 60 ratios about 3 are due
    // and 6 let through. The seeds are fixed, so the counts change only with the code or the times
    // above.
    EXPECT_LE(differences, figures / 10);
    EXPECT_LE(ratioDifferences, static_cast<int>(Pairs / 10));
}

TEST(CompareMeasurements, ABaseFromAnotherMachineIsComparedWithAWarning)
{
    QJsonObject base = BaseOf(MeasurementOf(1));
    // toObject gives a copy, so the changed machine has to be put back into the base. The
    // processor's name is the one thing changed, and it is enough to raise the warning.
    QJsonObject machine = base["machine"].toObject();
    machine["cpu"] = "another processor";
    base["machine"] = machine;
    EXPECT_TRUE(CompareMeasurements(base, "base.json", MeasurementOf(2)).OtherMachine);
}

// A machine 30 % slower on the second day moves every absolute figure, and no ratio of two
// ways measured in the same rounds; a pixel made dearer moves its way's ratio to its floor.
TEST(CompareSweeps, RatiosToTheFloorSeeThroughTheDrift)
{
    // The raw floor costs 0.8 ns a call and 0.7 ns a pixel throughout; only Scan Lines' pixel and
    // the drift of the whole run vary.
    const auto sweep = [](unsigned seed, double scanPixel, double drift) {
        return SweepOf(seed, {{TMeasuredWay::ScanLines, 1.0, scanPixel}, {TMeasuredWay::RawFloor, 0.8, 0.7}}, drift);
    };
    const QJsonObject base = BaseOf(sweep(1, 0.65, 1.0));
    // The drift takes Scan Lines' pixel from 0.65 to 0.845 ns and the floor's from 0.7 to 0.91.
    // Both are slower by themselves, yet 0.65 / 0.7 and 0.845 / 0.91 are both 0.929.
    const TComparison drifted = CompareSweeps(base, "base.json", sweep(2, 0.65, 1.3));
    EXPECT_EQ(FigureOf(drifted, "Scan Lines", "ns/pixel")->Verdict, TVerdict::Slower);
    EXPECT_EQ(FigureOf(drifted, "raw floor", "ns/pixel")->Verdict, TVerdict::Slower);
    EXPECT_EQ(FigureOf(drifted, "Scan Lines", "ns/call vs floor")->Verdict, TVerdict::NoDifference);
    EXPECT_EQ(FigureOf(drifted, "Scan Lines", "ns/pixel vs floor")->Verdict, TVerdict::NoDifference);
    // A floor is taken against nothing.
    EXPECT_EQ(FigureOf(drifted, "raw floor", "ns/pixel vs floor"), nullptr);

    // Now 0.715 ns against the same 0.7: the ratio goes from 0.929 to 1.021, a tenth more. The
    // cost of a call stays at 1.0 / 0.8, so its ratio must not move.
    const TComparison dearer = CompareSweeps(base, "base.json", sweep(3, 0.65 * 1.1, 1.0));
    const TChange* ratio = FigureOf(dearer, "Scan Lines", "ns/pixel vs floor");
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->Verdict, TVerdict::Slower);
    EXPECT_NEAR(ratio->Percent, 10.0, 2.0);
    EXPECT_EQ(FigureOf(dearer, "Scan Lines", "ns/call vs floor")->Verdict, TVerdict::NoDifference);
    EXPECT_EQ(ComparisonJson(dearer)["ways"].toArray()[0].toObject()["ns_per_pixel_vs_floor"].toObject()["verdict"],
              "slower");
}

TEST(CompareSweeps, APixelCostMadeTenPerCentDearer)
{
    // At length 1 a line goes from 7 to 7.1 ns, at 512 from 518 to 569.2. The difference grows
    // with the length, so the fit has to lay it on the pixel and leave the call alone.
    const TComparison comparison = CompareSweeps(BaseOf(SweepOf(1, 6.0, 1.0)), "base.json", SweepOf(2, 6.0, 1.1));
    ASSERT_EQ(comparison.Ways.size(), 1u);
    EXPECT_FALSE(comparison.Ratio.has_value());
    const TChange* perCall = FigureOf(comparison, "Scan Lines", "ns/call");
    const TChange* perPixel = FigureOf(comparison, "Scan Lines", "ns/pixel");
    ASSERT_NE(perCall, nullptr);
    ASSERT_NE(perPixel, nullptr);
    EXPECT_EQ(perCall->Verdict, TVerdict::NoDifference);
    EXPECT_EQ(perPixel->Verdict, TVerdict::Slower);
    EXPECT_NEAR(perPixel->Percent, 10.0, 2.0);
    EXPECT_EQ(ComparisonJson(comparison)["ways"].toArray()[0].toObject()["ns_per_pixel"].toObject()["verdict"],
              "slower");
}

// A base edited by hand: `edit` changes one thing of a good one.
struct RefusalCase {
    const char* Name;
    // Chooses both the good base that is edited and the kind of run it is held against, so a case
    // of the wrong kind has to come from its Edit.
    bool Sweep;
    std::function<void(QJsonObject&)> Edit;
    std::string Reason;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// RefusalCase. It makes a failing case show its name instead of its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.Name;
}

class BaseRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BaseRefused, SaysWhy)
{
    const RefusalCase& c = GetParam();
    const TSweep sweep = SweepOf(1, 6.0, 1.0);
    QJsonObject base = c.Sweep ? BaseOf(sweep) : BaseOf(MeasurementOf(1));
    // The base must be accepted before the edit; otherwise a refusal afterwards could have another
    // cause than the one thing changed.
    const std::optional<std::string> untouched = BaseRefusal(base, c.Sweep, "x", sweep.Lengths);
    // The message is evaluated only when the expectation fails, which is just when there is a
    // reason to read.
    EXPECT_FALSE(untouched.has_value()) << *untouched;
    c.Edit(base);
    // A base accepted in spite of its edit reads "compared" here, which matches none of the
    // reasons.
    EXPECT_EQ(BaseRefusal(base, c.Sweep, "x", sweep.Lengths).value_or("compared"), c.Reason);
}

// Sets the `key` of the way at `index` to `value`; in a sweep's ways with `sweep`.
std::function<void(QJsonObject&)> WayAt(qsizetype index, bool sweep, const char* key, QJsonValue value)
{
    // The function returned outlives this call, so it holds copies of the arguments. Of `key` it
    // copies only the pointer, so that must be a string literal or live as long.
    return [=](QJsonObject& base) {
        QJsonObject holder = sweep ? base["sweep"].toObject() : base;
        // Qt hands out the nested arrays and objects as copies, so the change is put back level by
        // level: the way into the ways, these into their holder, the holder into the base. Leaving
        // out one step would leave the base good.
        QJsonArray ways = holder["ways"].toArray();
        QJsonObject way = ways[index].toObject();
        way[key] = value;
        ways[index] = way;
        holder["ways"] = ways;
        if (sweep)
            base["sweep"] = holder;
        else
            base = holder;
    };
}

// WayAt counts the ways as the good bases list them: in a measured run 0 is Canvas.Lines and 1
// Scan Lines, in the sweep 0 is Scan Lines, its only way. The lists put in are too short as well
// as odd: one time where 20 rounds were run, one batch size where there are ten lengths.
INSTANTIATE_TEST_SUITE_P(
    Bases, BaseRefused,
    ::testing::Values(
        RefusalCase{"another formula", false, [](QJsonObject& b) { b["formula"] = "sin(x)"; },
                    "it measured another formula (sin(x))"},
        RefusalCase{"other passes", false, [](QJsonObject& b) { b["passes"] = 100; },
                    "it drew another number of passes (100)"},
        RefusalCase{"a sweep for a measured run", false, [](QJsonObject& b) { b["sweep"] = QJsonObject{}; },
                    "it is a sweep, this run a measured run"},
        RefusalCase{"a measured run for a sweep", true, [](QJsonObject& b) { b.remove("sweep"); b["ways"] = QJsonArray{}; },
                    "it is a measured run, this run a sweep"},
        RefusalCase{"no measurement", false, [](QJsonObject& b) { b = QJsonObject{{"ways2", 1}}; },
                    "it is no measurement of Varnel's"},
        RefusalCase{"a time cut off", false, WayAt(1, false, "samples_ns", QJsonArray{5e6}),
                    "its times of Scan Lines are missing or not positive"},
        RefusalCase{"a negative time", false, WayAt(0, false, "samples_ns", QJsonArray{-1.0}),
                    "its times of Canvas.Lines are missing or not positive"},
        RefusalCase{"no button", false, WayAt(0, false, "name", "Canvas"), "it has no times of Canvas.Lines"},
        RefusalCase{"other lengths", true,
                    [](QJsonObject& b) {
                        QJsonObject sweep = b["sweep"].toObject();
                        sweep["lengths"] = QJsonArray{1, 2, 4};
                        b["sweep"] = sweep;
                    },
                    "its sweep has other lengths"},
        RefusalCase{"a sweep's batch missing", true, WayAt(0, true, "lines_per_batch", QJsonArray{1000}),
                    "its times of Scan Lines are missing or not positive"},
        RefusalCase{"a sweep's time text", true, WayAt(0, true, "samples_ns", QJsonArray{"fast"}),
                    "its times of Scan Lines are missing or not positive"}));

// BaseRefusal is told only the kind of run, the formula and the lengths, so a mesh that differs
// under the same formula is left to EdgesRefusal, which takes the run itself.
TEST(EdgesRefusal, AnotherMeshOfTheSameFormula)
{
    const TMeasurement measurement = MeasurementOf(1);
    const QJsonObject base = BaseOf(measurement);
    EXPECT_FALSE(EdgesRefusal(base, measurement).has_value());
    TMeasurement other = MeasurementOf(2);
    // The formula stays "x" and only the edges change, from the 7320 MeasurementOf sets.
    other.Pass.Edges = 7000;
    EXPECT_EQ(EdgesRefusal(base, other).value_or("compared"),
              "it drew another number of edges a pass (7320, now 7000)");
}

} // namespace
} // namespace varnel

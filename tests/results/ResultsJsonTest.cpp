// The JSON of a run: what is written is read back into what was measured, a comparison's
// figures under their keys, and the files that cannot be read as a run, each with its reason.

#include "results/ResultsJson.h"

#include "findings/PairedSummary.h"

#include "PairedFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace varnel {
namespace {

// The loads are sums of powers of two, so they are exact as doubles and can be compared with
// EXPECT_EQ after the trip through text.
TOrigin Origin()
{
    return TOrigin{"1666385-dirty.0123abc", "2026-12-15T10:00:00Z", "varnel --bench --runs 3",
                   TMachine{"a processor", 2, "a system", "6.4.2", "GCC 12.2.0", "Release"},
                   TLoadAverage{0.5, 0.25, 0.125}};
}

// Three rounds of the default ways and AGG, with every part that a file holds.
TMeasurement Measured()
{
    TMeasurement measurement;
    measurement.Plan = TMeasurementPlan{"-4*exp(-x^2-y^2)", 3, 1, DefaultWays};
    // AGG goes in last, and the tests that look at the last way in the file count on that.
    measurement.Plan.Ways.push_back(TMeasuredWay::Agg);
    measurement.Origin = Origin();
    measurement.Pass = TPassSize{7320, 49212, 7320};
    // The time is halved after each way, 100,000,000 ns for the first and 50,000,000 for the
    // second, so that no two ways share samples and a reader that mixed them up would be caught.
    std::int64_t ns = 100'000'000;
    for (TMeasuredWay way : measurement.Plan.Ways) {
        for (int round = 0; round < 3; ++round) {
            // Wall time rises by 1000 ns a round and CPU time falls by as much: the first way gets
            // 100,000,000, 100,001,000 and 100,002,000 against 100,000,000, 99,999,000 and
            // 99,998,000. A swap of the two clocks or of two rounds therefore shows.
            measurement.SamplesNs[IndexOf(way)].push_back(ns + round * 1000);
            measurement.CpuNs[IndexOf(way)].push_back(ns - round * 1000);
        }
        measurement.Libraries[IndexOf(way)] = TLibrary{"library of " + std::string(WayName(way)), "1.2.3"};
        // The middle count is made from the way's time, 1000 for the first way and 500 for the
        // second, so that it too differs from way to way.
        measurement.Pixels[IndexOf(way)] = TPixelAgreement{33000, ns / 100'000, 95};
        ns /= 2;
    }
    // The second message has accented letters, so the texts must keep their encoding on the way
    // out and back.
    measurement.Messages = {"Chybny vyraz", "Záporný argument logaritmu"};
    measurement.LoadAtEnd = TLoadAverage{1.5, 1.25, 1.0};
    return measurement;
}

// Scan Lines and AGG over three lengths, two rounds.
TSweep Swept()
{
    TSweep sweep;
    sweep.Plan = TMeasurementPlan{"", 2, 0, {TMeasuredWay::ScanLines, TMeasuredWay::Agg}};
    sweep.Origin = Origin();
    sweep.Lengths = {1, 8, 64};
    for (TMeasuredWay way : sweep.Plan.Ways) {
        TSweepWay& timed = sweep.Ways[IndexOf(way)];
        for (int length : sweep.Lengths) {
            // Fewer lines for longer ones: 4096, 512 and 64 a batch for the lengths 1, 8 and 64.
            // LinesPerBatch and BatchNs get one entry for each length and must stay in step with
            // Lengths.
            timed.LinesPerBatch.push_back(4096 / length);
            // The two rounds of a length differ, and each length differs from the next: at length
            // 8 they are 1,000,008 and 1,009,992 ns.
            timed.BatchNs.push_back({1'000'000 + length, 1'010'000 - length});
        }
        sweep.Libraries[IndexOf(way)] = TLibrary{std::string(WayName(way)) + " library", "9"};
    }
    // No load at the end, unlike the measurement above, so that the two fixtures between them
    // cover both a load that is there and one that is not.
    sweep.LoadAtEnd = std::nullopt;
    return sweep;
}

// Bytes that are no JSON object give an empty object here and no error, so a broken file shows
// itself by its missing keys in the checks that follow.
QJsonObject Parsed(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// Run is the kind of result that the caller expects, TMeasurement or TSweep.
template <typename Run>
Run ReadBack(const QByteArray& json)
{
    const auto read = ReadResults(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
    // ADD_FAILURE and EXPECT are used since GoogleTest's ASSERT macros return without a value and
    // so cannot stand in a function that returns one. The test goes on with an empty Run, and its
    // later checks may then fail as well; the first message holds the reason.
    if (const TUnreadable* unreadable = std::get_if<TUnreadable>(&read))
        ADD_FAILURE() << unreadable->Reason;
    // This also catches a file that was read well but as the other kind, for which there is no
    // reason to show.
    EXPECT_TRUE(std::holds_alternative<Run>(read));
    return std::holds_alternative<Run>(read) ? std::get<Run>(read) : Run{};
}

// Takes what was read first and what was written second. The machine and the load are compared
// whole, by their own equality.
void ExpectSameOrigin(const TOrigin& read, const TOrigin& written)
{
    EXPECT_EQ(read.Version, written.Version);
    EXPECT_EQ(read.StartedAt, written.StartedAt);
    EXPECT_EQ(read.CommandLine, written.CommandLine);
    EXPECT_EQ(read.Machine, written.Machine);
    EXPECT_EQ(read.LoadAtStart, written.LoadAtStart);
}

TEST(ResultsJson, AMeasurementReadsBackAsItWasWritten)
{
    const TMeasurement written = Measured();
    // The summary goes into the file beside the samples, but what comes back is the run alone, so
    // only the parts of the run are compared. The nullopt means that there is no comparison with
    // an earlier file.
    const QByteArray json = MeasurementJson(TMeasuredResult{written, Summarize(written), std::nullopt});
    EXPECT_EQ(Parsed(json)["schema"].toInt(), ResultsSchema);
    const TMeasurement read = ReadBack<TMeasurement>(json);
    ExpectSameOrigin(read.Origin, written.Origin);
    EXPECT_EQ(read.LoadAtEnd, written.LoadAtEnd);
    EXPECT_EQ(read.Plan.Formula, written.Plan.Formula);
    EXPECT_EQ(read.Plan.Runs, written.Plan.Runs);
    EXPECT_EQ(read.Plan.Warmup, written.Plan.Warmup);
    EXPECT_EQ(read.Plan.Ways, written.Plan.Ways);
    EXPECT_EQ(read.Pass.Edges, written.Pass.Edges);
    EXPECT_EQ(read.Pass.Pixels, written.Pass.Pixels);
    // The samples of all ways are compared at once, which also shows that nothing was read into
    // the slot of a way outside the plan.
    EXPECT_EQ(read.SamplesNs, written.SamplesNs);
    EXPECT_EQ(read.CpuNs, written.CpuNs);
    EXPECT_EQ(read.Pixels, written.Pixels);
    for (TMeasuredWay way : written.Plan.Ways) {
        EXPECT_EQ(read.Libraries[IndexOf(way)].Name, written.Libraries[IndexOf(way)].Name);
        EXPECT_EQ(read.Libraries[IndexOf(way)].Version, written.Libraries[IndexOf(way)].Version);
    }
    EXPECT_EQ(read.Messages, written.Messages);
}

TEST(ResultsJson, ASweepReadsBackAsItWasWritten)
{
    const TSweep written = Swept();
    const TSweepSummary summary = Summarize(written);
    const QByteArray json = SweepJson(TSweepResult{written, summary, std::nullopt});
    const QJsonObject root = Parsed(json);
    EXPECT_EQ(root["schema"].toInt(), ResultsSchema);
    // The medians at each length are the fit's, as the report shows them.
    const QJsonArray medians = root["sweep"].toObject()["ways"].toArray()[1].toObject()["ns_per_line"].toArray();
    // Checked before the loop, which would otherwise read past the end of a shorter list.
    ASSERT_EQ(medians.size(), 3);
    // The medians are compared exactly and not within a tolerance, so the text must hold enough
    // digits to give back the same double.
    for (qsizetype length = 0; length < 3; ++length)
        EXPECT_EQ(medians[length].toDouble(), summary.Of(TMeasuredWay::Agg).Fit.MedianNsPerLine[length]);

    const TSweep read = ReadBack<TSweep>(json);
    ExpectSameOrigin(read.Origin, written.Origin);
    // The load that was not taken must come back as none, not as a load of zero.
    EXPECT_EQ(read.LoadAtEnd, std::nullopt);
    EXPECT_EQ(read.Plan.Runs, written.Plan.Runs);
    EXPECT_EQ(read.Plan.Ways, written.Plan.Ways);
    EXPECT_EQ(read.Lengths, written.Lengths);
    for (TMeasuredWay way : written.Plan.Ways) {
        // The nested lists, times by round within each length, must keep their shape as well as
        // their numbers.
        EXPECT_EQ(read.Ways[IndexOf(way)].LinesPerBatch, written.Ways[IndexOf(way)].LinesPerBatch);
        EXPECT_EQ(read.Ways[IndexOf(way)].BatchNs, written.Ways[IndexOf(way)].BatchNs);
        EXPECT_EQ(read.Libraries[IndexOf(way)].Name, written.Libraries[IndexOf(way)].Name);
    }
}

// What a way's library chose to draw with as it ran (Fast Lines' lanes) is kept under its own
// key and read back, in a measurement and in a sweep; a way that chose nothing has no such key,
// so that its object stays as it was.
TEST(ResultsJson, TheLanesThatDrewAreKept)
{
    // Only AGG is given a variant, which leaves the other ways to show what is written where there
    // is none.
    TMeasurement measurement = Measured();
    measurement.Libraries[IndexOf(TMeasuredWay::Agg)].Variant = "avx2";
    TSweep sweep = Swept();
    sweep.Libraries[IndexOf(TMeasuredWay::Agg)].Variant = "avx512";
    const QByteArray measurementJson = MeasurementJson(TMeasuredResult{measurement, Summarize(measurement), std::nullopt});
    const QByteArray sweepJson = SweepJson(TSweepResult{sweep, Summarize(sweep), std::nullopt});
    // A measurement has its ways at the root of the file, a sweep has them inside its "sweep"
    // object.
    const QJsonArray measured = Parsed(measurementJson)["ways"].toArray();
    const QJsonArray swept = Parsed(sweepJson)["sweep"].toObject()["ways"].toArray();
    // The last way is AGG in both files, and the first is one without a variant.
    EXPECT_EQ(measured.last().toObject()["library_variant"].toString(), "avx2");
    EXPECT_EQ(swept.last().toObject()["library_variant"].toString(), "avx512");
    EXPECT_FALSE(measured.first().toObject().contains("library_variant"));
    EXPECT_FALSE(swept.first().toObject().contains("library_variant"));
    EXPECT_EQ(ReadBack<TMeasurement>(measurementJson).Libraries[IndexOf(TMeasuredWay::Agg)].Variant, "avx2");
    EXPECT_EQ(ReadBack<TSweep>(sweepJson).Libraries[IndexOf(TMeasuredWay::Agg)].Variant, "avx512");
    // The missing key reads back as an empty text and does not make the file unreadable.
    EXPECT_EQ(ReadBack<TSweep>(sweepJson).Libraries[IndexOf(TMeasuredWay::ScanLines)].Variant, "");
}

// Each figure of a comparison under its own key: a button's ratio to its floor, a peer's to
// Scan Lines, a sweep's costs and their ratios; an interval end that is not finite as null.
TEST(ResultsJson, AComparisonsFiguresUnderTheirKeys)
{
    const TMeasurement measurement = Measured();
    // The changes are set by hand and not worked out from samples, so each number looked for below
    // can be traced to the line that gave it.
    const TChange slower{10.0, 8.0, 12.0, TVerdict::Slower};
    const TChange same{0.5, -1.0, 2.0, TVerdict::Undecided};
    // JSON has no number for infinity, and an interval without bounds must still leave a file that
    // can be parsed.
    const TChange unbounded{3.0, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                            TVerdict::Undecided};
    // What a change is of and what it is held against choose the key that it is written under. A
    // median against nothing goes straight into the way's object, while one against the floor or
    // against Scan Lines gets an object of its own within it.
    TComparison comparison;
    comparison.BaseFile = "before.json";
    comparison.BaseVersion = "4d1cc24";
    comparison.Ways = {
        {TMeasuredWay::ScanLines, {{TQuantity::Median, TAgainst::Nothing, slower}, {TQuantity::Median, TAgainst::Floor, same}}},
        {TMeasuredWay::Agg, {{TQuantity::Median, TAgainst::Nothing, same}, {TQuantity::Median, TAgainst::ScanLines, slower}}},
    };
    comparison.Ratio = same;
    const QJsonObject compare =
        Parsed(MeasurementJson(TMeasuredResult{measurement, Summarize(measurement), comparison}))["compare"].toObject();
    EXPECT_EQ(compare["base"].toString(), "before.json");
    EXPECT_EQ(compare["base_version"].toString(), "4d1cc24");
    const QJsonObject scan = compare["ways"].toArray()[0].toObject();
    // QJsonObject gives its keys sorted, so this list is in alphabetical order and not in that of
    // the writer. It is compared whole: a new key in the file fails here until it is added.
    EXPECT_EQ(scan.keys(), (QStringList{"high95", "key", "low95", "margin_percent", "median_change_percent", "name",
                                        "verdict", "vs_floor"}));
    EXPECT_EQ(scan["name"].toString(), "Scan Lines");
    EXPECT_EQ(scan["median_change_percent"].toDouble(), 10.0);
    EXPECT_EQ(scan["verdict"].toString(), "slower");
    // No margin was given to `same` above, yet one of 0.5 is written with it.
    EXPECT_EQ(scan["vs_floor"].toObject(), (QJsonObject{{"change_percent", 0.5}, {"low95", -1.0}, {"high95", 2.0},
                                                        {"verdict", "undecided"}, {"margin_percent", 0.5}}));
    const QJsonObject agg = compare["ways"].toArray()[1].toObject();
    EXPECT_EQ(agg["name"].toString(), "AGG");
    EXPECT_EQ(agg["vs_scan_lines"].toObject()["verdict"].toString(), "slower");
    // AGG was given no change against the floor, and the key is then left out and not written as
    // null.
    EXPECT_FALSE(agg.contains("vs_floor"));
    EXPECT_EQ(compare["ratio"].toObject()["verdict"].toString(), "undecided");

    const TSweep sweep = Swept();
    TComparison swept;
    swept.BaseFile = "sweep.json";
    // A sweep has two costs, per call and per pixel, so neither goes straight into the way's
    // object: each of the four changes has an object under its own key.
    swept.Ways = {{TMeasuredWay::Agg,
                   {{TQuantity::NsPerCall, TAgainst::Nothing, slower},
                    {TQuantity::NsPerPixel, TAgainst::Nothing, unbounded},
                    {TQuantity::NsPerCall, TAgainst::ScanLines, same},
                    {TQuantity::NsPerPixel, TAgainst::ScanLines, slower}}}};
    const QJsonObject sweepCompare =
        Parsed(SweepJson(TSweepResult{sweep, Summarize(sweep), swept}))["compare"].toObject();
    const QJsonObject way = sweepCompare["ways"].toArray()[0].toObject();
    EXPECT_EQ(way.keys(), (QStringList{"key", "name", "ns_per_call", "ns_per_call_vs_scan_lines", "ns_per_pixel",
                                       "ns_per_pixel_vs_scan_lines"}));
    // isNull is false for a key that is not there, so this asks for the key to be written and to
    // hold null.
    EXPECT_TRUE(way["ns_per_pixel"].toObject()["low95"].isNull());
    EXPECT_TRUE(way["ns_per_pixel"].toObject()["high95"].isNull());
    // The change itself is finite and stays a number, though both ends of its interval are null.
    EXPECT_EQ(way["ns_per_pixel"].toObject()["change_percent"].toDouble(), 3.0);
    // No ratio was set for the sweep, and none is written, whereas the measurement above had one.
    EXPECT_FALSE(sweepCompare.contains("ratio"));
}

// A file edited by hand: `Edit` changes one thing of a good one.
struct UnreadableCase {
    const char* Name;
    // Which good file is edited: the sweep when true, the measurement when false.
    bool Sweep;
    // Gets the root by reference, so that it may change one key or put another object in its
    // place, as the case of no measurement does.
    std::function<void(QJsonObject&)> Edit;
    std::string Reason;
};

// GoogleTest finds this by the type of its argument, so it must stay in the same namespace as
// UnreadableCase. It prints the case's name where a failure names its parameter.
void PrintTo(const UnreadableCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Unreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(Unreadable, SaysWhy)
{
    const UnreadableCase& c = GetParam();
    const TMeasurement measurement = Measured();
    const TSweep sweep = Swept();
    // The good file is made anew for each case, so no edit is carried over to the next.
    QJsonObject root = Parsed(c.Sweep ? SweepJson(TSweepResult{sweep, Summarize(sweep), std::nullopt})
                                      : MeasurementJson(TMeasuredResult{measurement, Summarize(measurement), std::nullopt}));
    c.Edit(root);
    // Held in a variable of its own, because the view passed to ReadResults points into it.
    const QByteArray bytes = QJsonDocument(root).toJson();
    const auto read = ReadResults(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(std::holds_alternative<TUnreadable>(read));
    EXPECT_EQ(std::get<TUnreadable>(read).Reason, c.Reason);
}

// Sets the `key` of the way at `index` to `value`; in a sweep's ways with `sweep`.
std::function<void(QJsonObject&)> WayAt(qsizetype index, bool sweep, const char* key, QJsonValue value)
{
    // The parameters are captured by copy, since the edit is run long after WayAt has returned,
    // when the case is tested. Of `key` only the pointer is copied, so it must be a literal or
    // something else that lives as long as the case.
    return [=](QJsonObject& root) {
        // In both cases a copy, so the way, the list and the holder are put back one after
        // another; leaving one step out would lose the edit without a word.
        QJsonObject holder = sweep ? root["sweep"].toObject() : root;
        QJsonArray ways = holder["ways"].toArray();
        QJsonObject way = ways[index].toObject();
        way[key] = value;
        ways[index] = way;
        holder["ways"] = ways;
        // In a sweep the holder is one level down and goes back under its key; in a measurement it
        // is the root itself.
        if (sweep)
            root["sweep"] = holder;
        else
            root = holder;
    };
}

// The indices follow the fixtures: 0, 1 and 2 are Canvas.Lines, Scan Lines and the raw floor in
// the measurement, 0 and 1 are Scan Lines and AGG in the sweep. One time is too few because
// Measured has three rounds, and two lengths are too few because Swept has three. 2^53 is the
// bound up to which a double holds every whole number. With the key "canvas2" the way is passed
// over as unknown, and the refusal comes from Canvas.Lines then having no times.
INSTANTIATE_TEST_SUITE_P(
    Files, Unreadable,
    ::testing::Values(
        UnreadableCase{"a later schema", false, [](QJsonObject& r) { r["schema"] = 3; },
                       "it is of schema 3, which this build does not read (it reads schemas 1 to 2)"},
        UnreadableCase{"no schema at all", false, [](QJsonObject& r) { r["schema"] = 0; },
                       "it is of schema 0, which this build does not read (it reads schemas 1 to 2)"},
        UnreadableCase{"a schema between two", false, [](QJsonObject& r) { r["schema"] = 1.5; },
                       "it is of schema 1.5, which this build does not read (it reads schemas 1 to 2)"},
        UnreadableCase{"a schema of text", true, [](QJsonObject& r) { r["schema"] = "one"; },
                       "it is of schema \"one\", which this build does not read (it reads schemas 1 to 2)"},
        UnreadableCase{"no measurement", false, [](QJsonObject& r) { r = QJsonObject{{"ways2", 1}}; },
                       "it is no measurement of Varnel's"},
        UnreadableCase{"other passes", false, [](QJsonObject& r) { r["passes"] = 100; },
                       "it drew another number of passes (100)"},
        UnreadableCase{"a time cut off", false, WayAt(1, false, "samples_ns", QJsonArray{5e6}),
                       "its times of Scan Lines are missing or not positive"},
        UnreadableCase{"a negative time", false, WayAt(0, false, "samples_ns", QJsonArray{-1.0, 2.0, 3.0}),
                       "its times of Canvas.Lines are missing or not positive"},
        UnreadableCase{"a time of a fraction", false, WayAt(0, false, "samples_ns", QJsonArray{1.5, 2.0, 3.0}),
                       "its times of Canvas.Lines are not whole nanoseconds"},
        UnreadableCase{"a time beyond any run", false, WayAt(2, false, "samples_ns", QJsonArray{1e300, 2.0, 3.0}),
                       "its times of raw floor are longer than any run (above 2^53 ns)"},
        UnreadableCase{"no button", false, WayAt(0, false, "key", "canvas2"), "it has no times of Canvas.Lines"},
        UnreadableCase{"a sweep's batch missing", true, WayAt(0, true, "lines_per_batch", QJsonArray{1000}),
                       "its lines per batch of Scan Lines are at 1 length, its sweep at 3"},
        UnreadableCase{"a sweep's length missing", true, WayAt(1, true, "samples_ns", QJsonArray{QJsonArray{5e6}, QJsonArray{6e6}}),
                       "its times of AGG are at 2 lengths, its sweep at 3"},
        UnreadableCase{"a sweep's length of no times", true,
                       WayAt(1, true, "samples_ns", QJsonArray{QJsonArray{5e6}, QJsonArray{}, QJsonArray{6e6}}),
                       "its times of AGG are missing or not positive"},
        UnreadableCase{"an unknown metric", false, [](QJsonObject& r) { r["metric"] = "gpu"; },
                       "its metric is neither wall nor cpu"},
        UnreadableCase{"two builds", false, [](QJsonObject& r) { r["against"] = QJsonObject{}; },
                       "it measured two builds against each other; measure them --against each other again"},
        UnreadableCase{"a sweep's time text", true, WayAt(1, true, "samples_ns", QJsonArray{"fast", "x", "y"}),
                       "its times of AGG are missing or not positive"}));

// A run of wall time, the default, names no metric, so that its file stays as it was; one of
// CPU time says so and reads back as such.
TEST(ResultsJson, TheMetricIsWrittenWhereItIsNotWallTime)
{
    TMeasurement measurement = Measured();
    const QByteArray wall = MeasurementJson(TMeasuredResult{measurement, Summarize(measurement), std::nullopt});
    // The missing key is not an error to the reader either: the next check has it taken as wall
    // time.
    EXPECT_FALSE(Parsed(wall).contains("metric"));
    EXPECT_EQ(ReadBack<TMeasurement>(wall).Plan.Metric, TMetric::Wall);
    // The measurement is changed only after the first file was made, and it is summarized again
    // for the second, so that the summary follows the new metric.
    measurement.Plan.Metric = TMetric::Cpu;
    const QByteArray cpu = MeasurementJson(TMeasuredResult{measurement, Summarize(measurement), std::nullopt});
    EXPECT_EQ(Parsed(cpu)["metric"].toString(), "cpu");
    EXPECT_EQ(ReadBack<TMeasurement>(cpu).Plan.Metric, TMetric::Cpu);
}

// The calibration of the machine that widened a run's intervals is recorded as it was used, and
// whether the run's budget ended it.
TEST(ResultsJson, TwoBuildsKeepTheCalibrationUsed)
{
    TPairedRun run = testing::PairedRunOf();
    run.BudgetSpent = true;
    // Both are set by hand, as the fixture's run has no calibration; TwoBuildsKeepEveryRoundsPair
    // shows that such a run has null under this key.
    run.Calibration.Looked = true;
    // The three numbers after the way are written as its offset in per cent, how often it was
    // called and in how many runs.
    run.Calibration.Used = TCalibration{"a machine", "2027-01-04", {{TMeasuredWay::CanvasLines, 0.25, 1, 10}}};
    const QJsonObject against = Parsed(PairedJson(TPairedResult{run, Summarize(run)}))["against"].toObject();
    EXPECT_TRUE(against["budget_spent"].toBool());
    // Compared as whole objects, so a key too many fails as surely as one that is missing.
    EXPECT_EQ(against["calibration"].toObject(),
              (QJsonObject{{"key", "a machine"},
                           {"date", "2027-01-04"},
                           {"ways", QJsonArray{QJsonObject{
                                        {"key", "canvas"}, {"offset_percent", 0.25}, {"called", 1}, {"runs", 10}}}}}));
}

// Each way's medians are the summary's, under the names that the paired report's columns
// `this` and `base` show them: this build's own median, not one made of the base's and the
// change (which differ where the machine drifted between the rounds).
TEST(ResultsJson, TwoBuildsWriteEachBuildsOwnMedian)
{
    const TPairedRun run = testing::PairedRunOf();
    TPairedSummary summary = Summarize(run);
    // Set far from what the other figures would give. The base's median is near 102,000,000 ns and
    // the change near -1.96 %, which together make about 100,000,000, so only a writer that takes
    // ThisMedianNs itself can write 95,000,000.
    summary.Ways[IndexOf(TMeasuredWay::CanvasLines)].ThisMedianNs = 95.0e6;
    const QJsonArray ways = Parsed(PairedJson(TPairedResult{run, summary}))["against"].toObject()["ways"].toArray();
    ASSERT_EQ(ways.size(), 3);
    const QJsonObject canvas = ways[0].toObject();
    EXPECT_EQ(canvas["key"].toString(), "canvas");
    EXPECT_EQ(canvas["this_median_ns"].toDouble(), 95.0e6);
    // The base's median was not touched and must still be the one that Summarize found.
    EXPECT_EQ(canvas["other_median_ns"].toDouble(), summary.Of(TMeasuredWay::CanvasLines).BaseMedianNs);
}

// Two builds: every round's pair of samples is kept, with its process, its round and which build
// went first, so that anyone can make the figures again; which way a change reads, and the
// margin; the pixels where they differ; and such a file is no base for --compare.
TEST(ResultsJson, TwoBuildsKeepEveryRoundsPair)
{
    TPairedRun run = testing::PairedRunOf();
    // This gives the file a version at its root that differs from the fixture's "abc1234", so the
    // checks below can tell the run's origin from the version of the build under "against".
    run.Origin = Origin();
    run.Plan.Metric = TMetric::Cpu;
    const QByteArray json = PairedJson(TPairedResult{run, Summarize(run)});
    const QJsonObject root = Parsed(json);
    EXPECT_EQ(root["schema"].toInt(), ResultsSchema);
    EXPECT_EQ(root["varnel_version"].toString(), "1666385-dirty.0123abc");
    const QJsonObject against = root["against"].toObject();
    // The full list of keys, sorted as Qt gives them. Keys without a value, such as the
    // calibration and the budget in seconds, are written as null, so they belong to the list for
    // this run too.
    EXPECT_EQ(against.keys(), (QStringList{"budget_seconds", "budget_spent", "calibration", "change", "margin_percent",
                                           "metric", "other", "other_version", "processes", "protocol", "ratio",
                                           "seconds", "this_version", "ways"}));
    // The default of true makes a missing key fail, where a plain toBool would read it as false
    // and pass.
    EXPECT_EQ(against["budget_spent"].toBool(true), false);
    EXPECT_TRUE(against["calibration"].isNull());
    EXPECT_EQ(against["change"].toString(), "this build's time over the other's, less 1");
    EXPECT_EQ(against["margin_percent"].toDouble(), 0.5);
    EXPECT_TRUE(against["budget_seconds"].isNull());
    EXPECT_EQ(against["other"].toString(), "../old/varnel");
    EXPECT_EQ(against["other_version"].toString(), "abc1234-dirty.5e5e5e5");
    EXPECT_EQ(against["this_version"].toString(), "abc1234");
    EXPECT_EQ(against["metric"].toString(), "cpu");
    EXPECT_EQ(against["processes"].toInt(), 2);
    const QJsonArray ways = against["ways"].toArray();
    ASSERT_EQ(ways.size(), 3);
    const QJsonObject canvas = ways[0].toObject();
    EXPECT_EQ(canvas["name"].toString(), "Canvas.Lines");
    // The other build's clicks took 2 % longer: this build's are 1.96 % faster.
    EXPECT_NEAR(canvas["change_percent"].toDouble(), 100.0 * (100.0 / 102.0 - 1.0), 1e-4);
    EXPECT_EQ(canvas["verdict"].toString(), "faster");
    // Four pairs are two processes of two rounds each.
    EXPECT_EQ(canvas["pairs"].toInt(), 4);
    EXPECT_EQ(canvas["processes"].toInt(), 2);
    // Null and not zero, as zero would say that the way was decided at once.
    EXPECT_TRUE(canvas["decided_after_s"].isNull());
    // Where the pictures are the same, that is all that is written; the counts come only with Scan
    // Lines below, whose picture differs.
    EXPECT_EQ(canvas["pixels"].toObject(), (QJsonObject{{"same_picture", true}}));
    // One flat list, process after process: entry 1 is the second round of process 0, and entry 2
    // already belongs to process 1.
    const QJsonArray rounds = canvas["rounds"].toArray();
    ASSERT_EQ(rounds.size(), 4);
    // Both clocks are kept for both builds, though this run is judged by CPU time. The order of
    // the two samples follows the build and not which one went first; that is what "first" is for.
    EXPECT_EQ(rounds[1].toObject(), (QJsonObject{{"process", 0}, {"round", 1}, {"first", "other"}, {"this_ns", 100000001},
                                                  {"this_cpu_ns", 99999994}, {"other_ns", 102000001},
                                                  {"other_cpu_ns", 101999996}}));
    EXPECT_EQ(rounds[2].toObject()["process"].toInt(), 1);
    const QJsonObject scan = ways[1].toObject();
    EXPECT_EQ(scan["pixels"].toObject(),
              (QJsonObject{{"same_picture", false}, {"same", 30000}, {"extra", 12}, {"missing", 10}}));
    // Set against the raw floor, Scan Lines shows no change: a gain that the floor shares cancels
    // out in the ratio.
    EXPECT_NEAR(scan["vs_floor"].toObject()["change_percent"].toDouble(), 0.0, 1e-4);
    EXPECT_EQ(against["ratio"].toObject().keys(),
              (QStringList{"change_percent", "high95", "low95", "margin_percent", "verdict"}));

    // The very bytes that were checked above are refused here, because ReadResults gives one
    // build's measurement or sweep; ReadPairedChanges is the reader for files like this one.
    const auto read = ReadResults(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
    ASSERT_TRUE(std::holds_alternative<TUnreadable>(read));
    EXPECT_EQ(std::get<TUnreadable>(read).Reason,
              "it measured two builds against each other; measure them --against each other again");
}

TEST(ResultsJson, TwoBuildsSweepKeepsEveryBatchPair)
{
    TPairedSweepRun run = testing::PairedSweepOf();
    run.Origin = Origin();
    const QJsonObject against = Parsed(PairedSweepJson(TPairedSweepResult{run, Summarize(run)}))["against"].toObject();
    // Under "against" the metric is written even when it is wall time, unlike in a run of one
    // build, which leaves the key out.
    EXPECT_EQ(against["metric"].toString(), "wall");
    const QJsonObject sweep = against["sweep"].toObject();
    // The lengths are written once for the sweep, and the lists within each way follow their
    // order.
    EXPECT_EQ(sweep["lengths"].toArray(), (QJsonArray{1, 8, 64}));
    const QJsonObject scan = sweep["ways"].toArray()[0].toObject();
    EXPECT_EQ(scan["lines_per_batch"].toArray(), (QJsonArray{1000, 1000, 1000}));
    // The third length, 64: a median of 1,330,015 ns for a batch of 1000 lines is 1330.015 ns a
    // line.
    EXPECT_NEAR(scan["this_ns_per_line"].toArray()[2].toDouble(), 1330.015, 1e-9);
    // One change for each length, next to those of the fitted costs such as "ns_per_pixel".
    const QJsonArray changes = scan["changes"].toArray();
    ASSERT_EQ(changes.size(), 3);
    // The other build's batches took 10 % longer: this build's are 9.1 % faster.
    EXPECT_EQ(changes[0].toObject()["verdict"].toString(), "faster");
    // When all times of the other build are longer by the same factor, so is its cost per pixel.
    // The change is then 1 / 1.1 - 1, or -9.09 %, the same as for the batches themselves.
    EXPECT_NEAR(scan["ns_per_pixel"].toObject()["change_percent"].toDouble(), 100.0 * (1.0 / 1.1 - 1.0), 1e-3);
    const QJsonArray batches = scan["batches"].toArray();
    ASSERT_EQ(batches.size(), 3);
    // The batches are listed by length and then by pair, so this is the fourth pair at length 8.
    // The other build's 231,033 ns are 1.1 times 210,030. No CPU times are written with these
    // pairs.
    EXPECT_EQ(batches[1].toArray()[3].toObject(),
              (QJsonObject{{"process", 1}, {"round", 3}, {"first", "other"}, {"this_ns", 210030}, {"other_ns", 231033}}));
}

TEST(ReadResults, WhatIsNoJsonObject)
{
    // Nothing at all, an array, an object that breaks off and the first bytes of a picture: the
    // reader does not tell them apart and gives one reason for all four.
    for (const char* bytes : {"", "[1, 2]", "{\"ways\": ", "\x89PNG\r\n"}) {
        const auto read = ReadResults(bytes);
        ASSERT_TRUE(std::holds_alternative<TUnreadable>(read)) << bytes;
        EXPECT_EQ(std::get<TUnreadable>(read).Reason, "it is no JSON object");
    }
}

// A file from before the schema key was written reads as schema 1, and a file of schema 1 (every
// file written before the verdicts read the same or undecided) is still read.
TEST(ReadResults, FilesOfEarlierSchemasAreRead)
{
    const TMeasurement measurement = Measured();
    QJsonObject root = Parsed(MeasurementJson(TMeasuredResult{measurement, Summarize(measurement), std::nullopt}));
    // Makes sure that the file starts at schema 2, so that the loop really takes it back to an
    // earlier one.
    EXPECT_EQ(root["schema"].toInt(), 2);
    // Undefined stands for the key not being there. That is not the same as a schema of 0, which
    // the cases above show to be refused. The second turn puts the key back as 1, after the first
    // has removed it.
    for (const QJsonValue& schema : {QJsonValue(QJsonValue::Undefined), QJsonValue(1)}) {
        if (schema.isUndefined())
            root.remove("schema");
        else
            root["schema"] = schema;
        const QByteArray bytes = QJsonDocument(root).toJson();
        // The samples are enough to compare, since the rest of the file is unchanged and is
        // covered by the round trip above.
        EXPECT_EQ(ReadBack<TMeasurement>(bytes).SamplesNs, measurement.SamplesNs);
    }
}

// A way is read by its key, so that a way renamed in the reports still reads from a file written
// before; a file whose ways have no key (every file written before keys) is read by their names;
// a key that this build does not know is not read, whatever name it holds.
TEST(ReadResults, WaysByKeyOrByName)
{
    const TMeasurement measurement = Measured();
    const TSweep sweep = Swept();
    const QJsonObject written = Parsed(MeasurementJson(TMeasuredResult{measurement, Summarize(measurement), std::nullopt}));
    const QJsonObject sweepWritten = Parsed(SweepJson(TSweepResult{sweep, Summarize(sweep), std::nullopt}));
    // Both files must hold the key to begin with, or the renamed ways below would prove nothing
    // about it.
    EXPECT_EQ(written["ways"].toArray()[1].toObject()["key"].toString(), "scan");
    EXPECT_EQ(sweepWritten["sweep"].toObject()["ways"].toArray()[0].toObject()["key"].toString(), "scan");
    // Each helper writes the edited object out as text again, so that the whole path from bytes is
    // tested and not only the lookup of a way.
    const auto read = [](QJsonObject root) { return ReadBack<TMeasurement>(QJsonDocument(root).toJson()); };
    const auto readSweep = [](QJsonObject root) { return ReadBack<TSweep>(QJsonDocument(root).toJson()); };

    QJsonObject renamed = written;
    // WayAt only makes the edit; the second pair of parentheses runs it on the copy, and `written`
    // stays as it was for the cases after this one.
    WayAt(1, false, "name", "Scan Lines of old")(renamed);
    EXPECT_EQ(read(renamed).SamplesNs, measurement.SamplesNs);
    QJsonObject sweepRenamed = sweepWritten;
    WayAt(0, true, "name", "the canvas of old")(sweepRenamed);
    EXPECT_EQ(readSweep(sweepRenamed).Ways[0].BatchNs, sweep.Ways[0].BatchNs);

    QJsonObject unkeyed = written;
    QJsonArray ways = unkeyed["ways"].toArray();
    // A QJsonValueRef writes through to the list, where a plain QJsonValue would be a copy and the
    // keys would stay in the file. The object taken from it is still a copy and has to be assigned
    // back.
    for (QJsonValueRef way : ways) {
        QJsonObject object = way.toObject();
        object.remove("key");
        way = object;
    }
    unkeyed["ways"] = ways;
    // Without keys the names decide, so they must be the present ones here: an old name works only
    // beside a key.
    EXPECT_EQ(read(unkeyed).SamplesNs, measurement.SamplesNs);

    QJsonObject unknown = written;
    // The way keeps its good name, "raw floor", and only its key is strange, which shows that the
    // reader does not fall back on the name once there is a key.
    WayAt(2, false, "key", "lasers")(unknown);
    const TMeasurement withoutIt = read(unknown);
    // The slot is looked up through the plan as it was written, because the plan read back no
    // longer holds this way.
    EXPECT_TRUE(withoutIt.SamplesNs[IndexOf(measurement.Plan.Ways[2])].empty());
    // The unknown way drops out of the plan and the rest of the file is still read. Canvas.Lines
    // cannot be dropped like this: without its times the file is refused, as the case "no button"
    // shows.
    EXPECT_EQ(withoutIt.Plan.Ways.size(), measurement.Plan.Ways.size() - 1);
}

} // namespace
} // namespace varnel

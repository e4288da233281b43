// A run against another build, written as --json writes it and read back for what it says of
// the change: what a comparison over layouts gathers from each layout pair's file.

#include "findings/PairedSummary.h"
#include "results/ResultsJson.h"

#include "PairedFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <string_view>
#include <variant>

namespace varnel {
namespace {

// The view owns nothing, so the bytes must outlive it; a temporary passed here is gone at the end
// of the full expression. The size is handed over as Qt counts it, signed, hence the cast.
std::string_view View(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST(ReadPairedChanges, EachWaysChangeAsItWasWritten)
{
    TPairedRun run = testing::PairedRunOf();
    // Set before Summarize, so that the figures and the file speak of the same clock. CPU time is
    // not the default, so a reader that dropped the metric would be caught below.
    run.Plan.Metric = TMetric::Cpu;
    const TPairedSummary summary = Summarize(run);
    const QByteArray json = PairedJson(TPairedResult{run, summary});
    const auto read = ReadPairedChanges(View(json));
    ASSERT_TRUE(std::holds_alternative<TPairedChanges>(read)) << std::get<TUnreadable>(read).Reason;
    const TPairedChanges& changes = std::get<TPairedChanges>(read);
    EXPECT_EQ(changes.ThisVersion, "abc1234");
    EXPECT_EQ(changes.BaseVersion, "abc1234-dirty.5e5e5e5");
    EXPECT_EQ(changes.Metric, TMetric::Cpu);
    // The loop indexes both lists with one k, so their sizes must agree before it starts.
    ASSERT_EQ(changes.Ways.size(), run.Plan.Ways.size());
    for (std::size_t k = 0; k < changes.Ways.size(); ++k) {
        // Two kinds of index meet here: the changes read back are a list in the plan's order,
        // while the run's SamePicture has a slot for each way, found by IndexOf.
        const TMeasuredWay way = run.Plan.Ways[k];
        SCOPED_TRACE(WayName(way));
        EXPECT_EQ(changes.Ways[k].Way, way);
        EXPECT_EQ(changes.Ways[k].SamePicture, run.SamePicture[IndexOf(way)]);
        const TChange& written = summary.Of(way).Change;
        const TChange& back = changes.Ways[k].Change;
        EXPECT_DOUBLE_EQ(back.Percent, written.Percent);
        EXPECT_DOUBLE_EQ(back.Low95, written.Low95);
        EXPECT_DOUBLE_EQ(back.High95, written.High95);
        EXPECT_EQ(back.Verdict, written.Verdict);
        EXPECT_EQ(back.MarginPercent, written.MarginPercent);
    }
    // These checks name the expected values outright, since the loop above would also pass if the
    // fixture itself had changed.
    EXPECT_EQ(changes.Ways[0].Change.Verdict, TVerdict::Faster);
    // The fixture's Scan Lines moved pixels, its other ways did not.
    EXPECT_FALSE(changes.Ways[1].SamePicture);
    EXPECT_TRUE(changes.Ways[0].SamePicture);
    EXPECT_DOUBLE_EQ(changes.Ratio.Percent, summary.Ratio.Percent);
    EXPECT_EQ(changes.Ratio.Verdict, summary.Ratio.Verdict);
}

// Each file that is not a run against another build, or holds what no change can be made of.
TEST(ReadPairedChanges, RefusesWhatIsNoRunAgainstAnotherBuild)
{
    const TPairedRun run = testing::PairedRunOf();
    const QJsonObject root = QJsonDocument::fromJson(PairedJson(TPairedResult{run, Summarize(run)})).object();
    // Qt's JSON objects are values, and toObject gives a copy, so an edit to the first way reaches
    // the file only when each level is put back into the one around it, innermost first. The edit
    // is handed all three levels and changes the one it needs.
    const auto edited = [&root](const auto& edit) {
        QJsonObject copy = root;
        QJsonObject against = copy["against"].toObject();
        QJsonArray ways = against["ways"].toArray();
        QJsonObject first = ways[0].toObject();
        edit(copy, against, first);
        ways[0] = first;
        against["ways"] = ways;
        // Without this check the case that removes "against" would have it put back here, and its
        // file would be a good one again.
        if (copy.contains("against"))
            copy["against"] = against;
        return QJsonDocument(copy).toJson();
    };
    struct TCase {
        const char* What;
        QByteArray Bytes;
        std::string Reason;
    };
    // Each case spoils one thing, nearly always in the first way, Canvas.Lines. Where the key is
    // unknown, the reason falls back on the way's name. Giving the first way the key "scan" makes
    // a double, because the second way is Scan Lines already. A change of null and a verdict of
    // "quicker" share one reason, as a change needs both its figure and its verdict.
    const TCase cases[] = {
        {"no JSON", "[1, 2]", "it is no JSON object"},
        {"another schema", edited([](QJsonObject& r, QJsonObject&, QJsonObject&) { r["schema"] = 1; }),
         "it is not of schema 2"},
        {"no against", edited([](QJsonObject& r, QJsonObject&, QJsonObject&) { r.remove("against"); }),
         "it is no measured run against another build"},
        {"an unknown way", edited([](QJsonObject&, QJsonObject&, QJsonObject& w) { w["key"] = "teapot"; }),
         "it holds a way that this build does not know: \"Canvas.Lines\""},
        {"no change", edited([](QJsonObject&, QJsonObject&, QJsonObject& w) { w["change_percent"] = QJsonValue::Null; }),
         "its change of Canvas.Lines is no change in per cent with a verdict"},
        {"no verdict", edited([](QJsonObject&, QJsonObject&, QJsonObject& w) { w["verdict"] = "quicker"; }),
         "its change of Canvas.Lines is no change in per cent with a verdict"},
        {"a way twice", edited([](QJsonObject&, QJsonObject&, QJsonObject& w) { w["key"] = "scan"; }),
         "it holds Scan Lines twice"},
        {"no metric", edited([](QJsonObject&, QJsonObject& a, QJsonObject&) { a["metric"] = "sundial"; }),
         "its metric \"sundial\" is none that this build knows"},
    };
    for (const TCase& each : cases) {
        SCOPED_TRACE(each.What);
        const auto read = ReadPairedChanges(View(each.Bytes));
        // A case that is read without complaint ends the whole test here, and the cases after it
        // do not run; the trace above says which one it was.
        ASSERT_TRUE(std::holds_alternative<TUnreadable>(read));
        EXPECT_EQ(std::get<TUnreadable>(read).Reason, each.Reason);
    }
}

} // namespace
} // namespace varnel

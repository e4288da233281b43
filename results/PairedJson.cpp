/*
 * Writes a run of two builds against each other as JSON, and reads the changes, though not the raw
 * times, back from such a file. PairedJson joins the run's samples with the summary's figures, way
 * by way, and puts them with the ratio and the calibration into `against`. ReadPairedChanges goes
 * the opposite way: it checks the schema, the block, the metric and then each way, and gives up at
 * the first part that it cannot read, with the reason in a TUnreadable. ChangeOfJson must keep to
 * the keys that ChangeJson writes.
 */
#include "results/ResultsJson.h"

#include "results/JsonKeys.h"
#include "results/JsonParts.h"
#include "results/OldSchemas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace varnel {

using namespace json;

namespace {

// The calibration of the machine that widened the ways' intervals; null where none did.
QJsonValue CalibrationJson(const TCalibrationUse& use)
{
    // The key is written even where no calibration was used, so a reader can tell "none used" from
    // a file that does not speak of it.
    if (!use.Used)
        return QJsonValue(QJsonValue::Null);
    QJsonArray ways;
    for (const TWayCalibration& way : use.Used->Ways)
        ways.append(QJsonObject{{key::Key, Text(WayKey(way.Way))},
                                {key::OffsetPercent, way.OffsetPercent},
                                {key::Called, way.Called},
                                {key::Runs, way.Runs}});
    return QJsonObject{{key::Key, Text(use.Used->Key)}, {key::Date, Text(use.Used->Date)}, {key::Ways, ways}};
}

// A change as ChangeJson writes it, its per cent under change_percent; nothing where it is not
// one.
std::optional<TChange> ChangeOfJson(const QJsonObject& object)
{
    const auto end = [&object](const QString& name) {
        const QJsonValue value = object[name];
        return value.isDouble() ? value.toDouble() : std::numeric_limits<double>::quiet_NaN();
    };
    const QJsonValue percent = object[key::ChangePercent];
    // The ends may be missing but the per cent may not: without a finite one there is no change to
    // speak of.
    if (!percent.isDouble() || !std::isfinite(percent.toDouble()))
        return std::nullopt;
    // The verdict is found by comparing with the name that each verdict is written under; a word
    // that matches none of the five falls through to nothing.
    for (TVerdict verdict : {TVerdict::Faster, TVerdict::Slower, TVerdict::Same, TVerdict::Undecided,
                             TVerdict::Inconclusive})
        if (String(object[key::Verdict]) == VerdictName(verdict)) {
            // A change without margin_percent gets DefaultMarginPercent, so its absence alone does
            // not make the change unreadable.
            TChange change{percent.toDouble(), end(key::Low95), end(key::High95), verdict, TUndecided::No,
                           object[key::MarginPercent].toDouble(DefaultMarginPercent)};
            // The file holds the verdict but no reason for it, so an undecided change always comes
            // back as Wide, whatever it was when written.
            if (verdict == TVerdict::Undecided)
                change.Why = TUndecided::Wide;
            return change;
        }
    return std::nullopt;
}

} // namespace

QByteArray PairedJson(const TPairedResult& result)
{
    const TPairedRun& run = result.Run;
    const TPairedSummary& summary = result.Summary;
    QJsonArray ways;
    for (TMeasuredWay way : run.Plan.Ways) {
        const TPairedWaySummary& of = summary.Of(way);
        // The way's own change lies flat in its object, beside the name and the medians.
        // ReadPairedChanges relies on this when it hands the whole object to ChangeOfJson.
        QJsonObject object = ChangeJson(of.Change, key::ChangePercent);
        object = WithLoadedFacts(object, way);
        object.insert(key::Name, Text(WayName(way)));
        object.insert(key::Key, Text(WayKey(way)));
        object.insert(key::ThisMedianNs, of.ThisMedianNs);
        object.insert(key::OtherMedianNs, of.BaseMedianNs);
        object.insert(key::Pairs, of.Pairs);
        object.insert(key::Processes, of.Processes);
        object.insert(key::DecidedAfterS, Seconds(of.DecidedAfterSeconds));
        object.insert(key::PairSpreadPercent, of.PairSpreadPercent);
        // Only where it did, so that a run on a steady machine writes what it always wrote.
        if (of.StateChange)
            object.insert(key::StateChanged, true);
        // The change against a reference is nested under a key of its own, such as "vs_floor",
        // because its low95 and verdict would otherwise overwrite those of the way's own change.
        if (of.VsReference)
            object.insert(FigureKey(TFigureChange{TQuantity::Median, of.Against, *of.VsReference}),
                          ChangeJson(*of.VsReference, key::ChangePercent));
        // Whether the pictures agree is written for each way; the three counts follow only where
        // the run holds them.
        QJsonObject pixels{{key::SamePicture, run.SamePicture[IndexOf(way)]}};
        if (const std::optional<TPixelAgreement>& agreement = run.Pixels[IndexOf(way)]) {
            pixels.insert(key::Same, static_cast<qint64>(agreement->Same));
            pixels.insert(key::Extra, static_cast<qint64>(agreement->Extra));
            pixels.insert(key::Missing, static_cast<qint64>(agreement->Missing));
        }
        object.insert(key::Pixels, pixels);
        QJsonArray rounds;
        for (const TPairedSample& pair : run.Samples[IndexOf(way)])
            rounds.append(QJsonObject{{key::Process, pair.Process},
                                      {key::Round, pair.Round},
                                      {key::First, FirstKey(pair.First)},
                                      {key::ThisNs, static_cast<qint64>(pair.This.WallNs)},
                                      {key::ThisCpuNs, static_cast<qint64>(pair.This.CpuNs)},
                                      {key::OtherNs, static_cast<qint64>(pair.Base.WallNs)},
                                      {key::OtherCpuNs, static_cast<qint64>(pair.Base.CpuNs)}});
        object.insert(key::Rounds, rounds);
        ways.append(object);
    }
    QJsonObject root = OriginJson(run.Origin, run.LoadAtEnd);
    root.insert(key::Formula, Text(run.Plan.Formula));
    root.insert(key::EdgesPerPass, static_cast<qint64>(run.Pass.Edges));
    root.insert(key::Passes, WireframePassCount);
    root.insert(key::Runs, run.Plan.Runs);
    root.insert(key::Warmup, run.Plan.Warmup);
    QJsonObject against = AgainstJson(run, run.Plan.Metric);
    against.insert(key::Ways, ways);
    against.insert(key::Ratio, ChangeJson(summary.Ratio, key::ChangePercent));
    against.insert(key::Calibration, CalibrationJson(run.Calibration));
    root.insert(key::Against, against);
    root.insert(key::Warnings, WarningsJson(summary.Warnings));
    return Document(root);
}

std::variant<TPairedChanges, TUnreadable> ReadPairedChanges(std::string_view bytes)
{
    // A string_view need not end in a zero byte, so its length is passed along.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Bytes that do not parse give a null document, so this one test refuses both broken JSON and
    // a top-level array.
    if (!document.isObject())
        return TUnreadable{"it is no JSON object"};
    const QJsonObject root = document.object();
    // Only the current schema will do here. A missing schema reads as 0 and is refused too.
    if (root[key::Schema].toDouble() != ResultsSchema)
        return TUnreadable{"it is not of schema " + std::to_string(ResultsSchema)};
    const QJsonObject against = root[key::Against].toObject();
    // A sweep of two builds keeps its ways one level deeper, under `sweep`, and so is refused
    // here.
    if (!against.contains(key::Ways))
        return TUnreadable{"it is no measured run against another build"};
    TPairedChanges changes;
    changes.ThisVersion = String(against[key::ThisVersion]);
    changes.BaseVersion = String(against[key::OtherVersion]);
    const std::optional<TMetric> metric = MetricOfKey(String(against[key::Metric]));
    if (!metric)
        return TUnreadable{"its metric " + JsonText(against[key::Metric]) + " is none that this build knows"};
    changes.Metric = *metric;
    for (const QJsonValue& each : against[key::Ways].toArray()) {
        const QJsonObject object = each.toObject();
        const std::optional<TMeasuredWay> way = WayOfJson(object);
        // One unknown way makes the whole file unreadable; it is not skipped.
        if (!way)
            return TUnreadable{"it holds a way that this build does not know: " + JsonText(object[key::Name])};
        for (const TPairedWayChange& earlier : changes.Ways)
            if (earlier.Way == *way)
                return TUnreadable{"it holds " + std::string(WayName(*way)) + " twice"};
        const std::optional<TChange> change = ChangeOfJson(object);
        if (!change)
            return TUnreadable{"its change of " + std::string(WayName(*way)) + " is no change in per cent with a verdict"};
        // A missing state_changed reads as false, which fits the writer: it writes the key only
        // where the state did change.
        changes.Ways.push_back(TPairedWayChange{*way, *change, object[key::Pixels].toObject()[key::SamePicture].toBool(),
                                                object[key::StateChanged].toBool()});
    }
    const std::optional<TChange> ratio = ChangeOfJson(against[key::Ratio].toObject());
    // An empty `ways` array passes the earlier test for the key, so it has to be caught here.
    if (changes.Ways.empty() || !ratio)
        return TUnreadable{"it holds no way's change and the speed ratio's"};
    changes.Ratio = *ratio;
    return changes;
}

} // namespace varnel

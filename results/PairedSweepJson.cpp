/*
 * Writes a sweep of two builds against each other, over a number of line lengths, as JSON. For
 * each way it puts the summary's changes and fitted figures beside the raw batches that they rest
 * on. Arrays that run over the lengths follow the order of `lengths`, and a reader matches them by
 * position alone.
 */
#include "results/ResultsJson.h"

#include "results/JsonKeys.h"
#include "results/JsonParts.h"

#include <QJsonArray>
#include <QJsonObject>

namespace varnel {

using namespace json;

QByteArray PairedSweepJson(const TPairedSweepResult& result)
{
    const TPairedSweepRun& run = result.Run;
    const auto doubles = [](const std::vector<double>& values) {
        QJsonArray array;
        for (double value : values)
            array.append(value);
        return array;
    };
    QJsonArray lengths;
    for (int length : run.Lengths)
        lengths.append(length);
    QJsonArray ways;
    for (TMeasuredWay way : run.Plan.Ways) {
        const TPairedSweepWaySummary& of = result.Summary.Of(way);
        QJsonArray changes;
        for (const TChange& change : of.Lengths)
            changes.append(ChangeJson(change, key::ChangePercent));
        QJsonArray batches;
        // The outer array goes by length and the inner one by round: batches[2][5] is the sixth
        // pair of batches at the third length.
        for (const std::vector<TPairedBatch>& atLength : run.Batches[IndexOf(way)]) {
            QJsonArray rounds;
            for (const TPairedBatch& batch : atLength)
                rounds.append(QJsonObject{{key::Process, batch.Process},
                                          {key::Round, batch.Round},
                                          {key::First, FirstKey(batch.First)},
                                          {key::ThisNs, static_cast<qint64>(batch.ThisNs)},
                                          {key::OtherNs, static_cast<qint64>(batch.BaseNs)}});
            batches.append(rounds);
        }
        ways.append(QJsonObject{
            {key::Name, Text(WayName(way))},
            {key::Key, Text(WayKey(way))},
            {key::LinesPerBatch, Numbers(run.LinesPerBatch[IndexOf(way)])},
            {key::ThisNsPerLine, doubles(result.Summary.This.Of(way).Fit.MedianNsPerLine)},
            {key::OtherNsPerLine, doubles(result.Summary.Base.Of(way).Fit.MedianNsPerLine)},
            {key::DecidedAfterS, Seconds(of.DecidedAfterSeconds)},
            {key::Changes, changes},
            {key::NsPerCall, ChangeJson(of.NsPerCall, key::ChangePercent)},
            {key::NsPerPixel, ChangeJson(of.NsPerPixel, key::ChangePercent)},
            {key::Batches, batches},
        });
    }
    QJsonObject root = OriginJson(run.Origin, run.LoadAtEnd);
    root.insert(key::Runs, run.Plan.Runs);
    root.insert(key::Warmup, run.Plan.Warmup);
    // The metric is fixed to wall time, as a batch holds a single time for each build and no CPU
    // time.
    QJsonObject against = AgainstJson(run, TMetric::Wall);
    // The ways go inside `sweep` and not straight into `against`; ReadPairedChanges looks for them
    // in `against` and so turns such a file away.
    against.insert(key::Sweep, QJsonObject{{key::Lengths, lengths}, {key::Ways, ways}});
    root.insert(key::Against, against);
    root.insert(key::Warnings, WarningsJson(result.Summary.Warnings));
    return Document(root);
}

} // namespace varnel

/*
 * Builds the JSON document of a comparison in memory from figures already computed and from the
 * raw bytes of the run files. Each run's bytes are parsed again and nested whole beside its two
 * seeds, while the ways and the ratio share one helper for their common keys. Runs and bytes are
 * matched by index alone, so each vector of bytes must be at least as long as its runs and in the
 * same order.
 */
#include "layouts/LayoutsJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace varnel {

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Both seeds are dereferenced unchecked, so both versions must name one. Bytes that do not parse
// as a JSON object give an empty `run`.
QJsonObject RunJson(const TLayoutRun& run, const QByteArray& bytes)
{
    return QJsonObject{{"this_seed", static_cast<qint64>(*LayoutSeedOf(run.Changes.ThisVersion))},
                       {"other_seed", static_cast<qint64>(*LayoutSeedOf(run.Changes.BaseVersion))},
                       {"file", Text(run.File)},
                       {"run", QJsonDocument::fromJson(bytes).object()}};
}

QJsonObject OverLayoutsJson(const TLayoutsChange& change, const std::vector<TChange>& pairs)
{
    // The change across the layouts lies flat in the object, not under a key of its own; an insert
    // below would replace a key of the same name.
    QJsonObject object = ChangeAsJson(change.Across);
    object.insert("layouts", change.Layouts);
    object.insert("layout_spread_percent", change.LayoutSpreadPercent);
    object.insert("faster_alone", change.FasterAlone);
    object.insert("slower_alone", change.SlowerAlone);
    QJsonArray each;
    for (const TChange& pair : pairs)
        each.append(ChangeAsJson(pair));
    object.insert("pairs", each);
    return object;
}

} // namespace

QByteArray LayoutsJson(const TLayoutsComparison& comparison, const std::vector<QByteArray>& pairFiles,
                       const std::vector<TLayoutRun>& baseRuns, const std::vector<QByteArray>& baseFiles)
{
    QJsonArray pairs;
    for (std::size_t k = 0; k < comparison.Runs.size(); ++k)
        pairs.append(RunJson(comparison.Runs[k], pairFiles[k]));
    // Without base runs this stays an empty array, so the key is written all the same.
    QJsonArray base;
    for (std::size_t k = 0; k < baseRuns.size(); ++k)
        base.append(RunJson(baseRuns[k], baseFiles[k]));
    QJsonArray ways;
    for (const TLayoutsWay& way : comparison.Ways) {
        QJsonObject object = OverLayoutsJson(way.OverLayouts, way.Pairs);
        object.insert("name", Text(std::string(WayName(way.Way))));
        object.insert("key", Text(std::string(WayKey(way.Way))));
        // QJsonValue has no constructor for long, hence the cast of each seed to qint64.
        QJsonArray otherPixels;
        for (long seed : way.BasePixels)
            otherPixels.append(static_cast<qint64>(seed));
        object.insert("other_pixels", otherPixels);
        ways.append(object);
    }
    const QJsonObject layouts{{"this_source", Text(comparison.ThisSource)},
                              {"other_source", Text(comparison.BaseSource)},
                              {"metric", Text(std::string(MetricKey(comparison.Metric)))},
                              {"margin_percent", comparison.MarginPercent},
                              {"spread_from", comparison.SpreadOfTheBase ? "base" : "pairs"},
                              {"pairs", pairs},
                              {"base_against_base", base},
                              {"ways", ways},
                              {"ratio", OverLayoutsJson(comparison.Ratio, comparison.RatioPairs)}};
    return QJsonDocument(QJsonObject{{"layouts", layouts}}).toJson(QJsonDocument::Indented);
}

} // namespace varnel

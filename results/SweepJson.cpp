/*
 * Turns a sweep's samples into a JSON object and reads such an object back. The writer puts the
 * raw batch times and line counts of each planned way beside the medians and the fit drawn from
 * them; the reader takes only the raw figures, the plan and the origin, and leaves the derived
 * ones out. Both sides index a way's data by IndexOf, while the plan's list of ways says which of
 * those slots are filled. The reader stops at the first entry it must refuse and returns the
 * reason in place of the sweep.
 */
#include "results/ResultsJson.h"

#include "results/JsonKeys.h"
#include "results/JsonParts.h"
#include "results/OldSchemas.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace varnel {

using namespace json;

namespace {
} // namespace

std::variant<TMeasurement, TSweep, TUnreadable> json::ReadSweep(const QJsonObject& root)
{
    const QJsonObject block = root[key::Sweep].toObject();
    TSweep sweep;
    sweep.Origin = ReadOrigin(root);
    sweep.LoadAtEnd = ReadLoadAtEnd(root);
    // SweepJson writes no formula, so the plan's is emptied instead of keeping whatever a new
    // TSweep starts with. The ways are cleared below for the same reason: the loop only appends to
    // them.
    sweep.Plan.Formula.clear();
    // QJsonValue::toInt gives 0 for a key that is absent or not a whole number, so a missing count
    // reads as 0 and does not refuse the file.
    sweep.Plan.Runs = root[key::Runs].toInt();
    sweep.Plan.Warmup = root[key::Warmup].toInt();
    sweep.Plan.Ways.clear();
    for (const QJsonValue& length : block[key::Lengths].toArray())
        sweep.Lengths.push_back(length.toInt());
    for (const QJsonValue& value : block[key::Ways].toArray()) {
        const QJsonObject object = value.toObject();
        const std::string name = NameOf(object);
        const std::string named = name.empty() ? std::string("a way") : name;
        // "its times of AGG are at 4 lengths, its sweep at 5".
        const auto atOtherLengths = [&](std::string_view what, std::size_t lengths) {
            const auto count = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " length" : " lengths"); };
            return TUnreadable{"its " + std::string(what) + " of " + named + " are at " + count(lengths) + ", its sweep at " +
                               std::to_string(sweep.Lengths.size())};
        };
        const QJsonArray batches = object[key::SamplesNs].toArray();
        TSweepWay timed;
        // Times and lengths are matched by position, so their counts must agree. A way without the
        // key yields an empty array: in a sweep of 5 lengths it is refused as being at 0 lengths.
        if (static_cast<std::size_t>(batches.size()) != sweep.Lengths.size())
            return atOtherLengths("times", static_cast<std::size_t>(batches.size()));
        for (const QJsonValue& batch : batches)
            if (std::optional<std::string> bad = ReadCounts(batch, name, TCounted::Times, timed.BatchNs.emplace_back()))
                return TUnreadable{*bad};
        if (std::optional<std::string> bad = ReadCounts(object[key::LinesPerBatch], name, TCounted::Lines, timed.LinesPerBatch))
            return TUnreadable{*bad};
        if (timed.LinesPerBatch.size() != sweep.Lengths.size())
            return atOtherLengths("lines per batch", timed.LinesPerBatch.size());
        // Looked up only after the figures are checked, so malformed times refuse the file even
        // under a way that this build would skip.
        const std::optional<TMeasuredWay> way = WayOfJson(object);
        if (!way)
            continue;
        // Times already stored in this slot mean that an earlier entry named the same way.
        if (!sweep.Ways[IndexOf(*way)].BatchNs.empty())
            return TUnreadable{"it names " + name + " twice"};
        sweep.Plan.Ways.push_back(*way);
        sweep.Ways[IndexOf(*way)] = std::move(timed);
        sweep.Libraries[IndexOf(*way)] = LibraryOf(object);
    }
    if (sweep.Plan.Ways.empty())
        return TUnreadable{"its sweep holds no way that this build knows"};
    // The plan follows the order of the TMeasuredWay values, whatever order the file had. The
    // slots in Ways and Libraries are found by IndexOf, so sorting leaves them valid.
    std::sort(sweep.Plan.Ways.begin(), sweep.Plan.Ways.end());
    return sweep;
}

QByteArray SweepJson(const TSweepResult& result)
{
    const TSweep& sweep = result.Sweep;
    QJsonArray lengths;
    for (int length : sweep.Lengths)
        lengths.append(length);
    QJsonArray ways;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TSweepWay& timed = sweep.Ways[IndexOf(way)];
        const TLinearFit& fit = result.Summary.Of(way).Fit;
        QJsonArray medians;
        for (double median : fit.MedianNsPerLine)
            medians.append(median);
        QJsonArray samples;
        // One inner array for each length, in the order of the lengths, which is how ReadSweep
        // pairs them again.
        for (const std::vector<std::int64_t>& batches : timed.BatchNs)
            samples.append(Numbers(batches));
        QJsonObject object{
            {key::Name, Text(WayName(way))},
            {key::Key, Text(WayKey(way))},
            {key::Library, Text(sweep.Libraries[IndexOf(way)].Name)},
            {key::LibraryVersion, Text(sweep.Libraries[IndexOf(way)].Version)},
            {key::NsPerLine, medians},
            {key::SamplesNs, samples},
            {key::LinesPerBatch, Numbers(timed.LinesPerBatch)},
            {key::Fit, QJsonObject{{key::NsPerCall, fit.NsPerCall},
                                   {key::NsPerCallLow95, fit.NsPerCallLow95},
                                   {key::NsPerCallHigh95, fit.NsPerCallHigh95},
                                   {key::NsPerPixel, fit.NsPerPixel},
                                   {key::NsPerPixelLow95, fit.NsPerPixelLow95},
                                   {key::NsPerPixelHigh95, fit.NsPerPixelHigh95},
                                   {key::R2, fit.R2}}},
        };
        InsertVariant(object, sweep.Libraries[IndexOf(way)]);
        ways.append(WithLoadedFacts(object, way));
    }
    QJsonObject root = OriginJson(sweep.Origin, sweep.LoadAtEnd);
    root.insert(key::Runs, sweep.Plan.Runs);
    root.insert(key::Warmup, sweep.Plan.Warmup);
    root.insert(key::Sweep, QJsonObject{{key::Lengths, lengths}, {key::Ways, ways}});
    root.insert(key::Warnings, WarningsJson(result.Summary.Warnings));
    if (result.Comparison)
        root.insert(key::Compare, ComparisonJson(*result.Comparison));
    return Document(root);
}

} // namespace varnel

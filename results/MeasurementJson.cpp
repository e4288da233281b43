/*
 * Writes a measured run as JSON and reads such a file back as a measurement. The writer puts down
 * the raw times along with the figures summarised from them, its warnings and any comparison; the
 * reader takes back only the raw side: origin, plan, pass, times, libraries, pixels and messages.
 * A file is refused where its times or sizes cannot be used, while facts that only describe the
 * run may be absent. Per-way data sits in arrays indexed by IndexOf(way), and the plan's list of
 * ways says which slots are filled.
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

QJsonObject WayJson(TMeasuredWay way, const TMeasurement& measurement, const TWaySummary& summary)
{
    QJsonObject object{
        {key::Name, Text(WayName(way))},
        {key::Key, Text(WayKey(way))},
        {key::SamplesNs, Numbers(measurement.SamplesNs[IndexOf(way)])},
        {key::CpuNs, Numbers(measurement.CpuNs[IndexOf(way)])},
        {key::Library, Text(measurement.Libraries[IndexOf(way)].Name)},
        {key::LibraryVersion, Text(measurement.Libraries[IndexOf(way)].Version)},
        {key::VsScanLines, summary.VsScanLines},
        {key::MedianNs, summary.MedianNs},
        {key::MinNs, summary.MinNs},
        {key::MaxNs, summary.MaxNs},
        {key::MadPercent, summary.MadPercent},
        {key::NsPerLine, summary.NsPerLine},
        {key::NsPerPixel, summary.NsPerPixel},
        {key::MpixelPerS, summary.MpixelPerS},
    };
    // The variant and the floor ratios below are left out where there are none, instead of being
    // written as null, so a reader must expect their keys to be absent.
    InsertVariant(object, measurement.Libraries[IndexOf(way)]);
    if (summary.VsFloor)
        object.insert(key::VsFloor, *summary.VsFloor);
    if (summary.VsStoreFloor)
        object.insert(key::VsStoreFloor, *summary.VsStoreFloor);
    if (summary.VsDistinctFloor)
        object.insert(key::VsDistinctFloor, *summary.VsDistinctFloor);
    if (const std::optional<TPixelAgreement>& pixels = measurement.Pixels[IndexOf(way)])
        object.insert(key::Pixels, QJsonObject{{key::Same, static_cast<qint64>(pixels->Same)},
                                               {key::Extra, static_cast<qint64>(pixels->Extra)},
                                               {key::Missing, static_cast<qint64>(pixels->Missing)}});
    return WithLoadedFacts(object, way);
}

// Counts that only describe the run (its CPU times): read where they are whole numbers,
// left out where they are not.
std::vector<std::int64_t> LenientCounts(const QJsonValue& value)
{
    std::vector<std::int64_t> counts;
    for (const QJsonValue& each : value.toArray()) {
        // One bad entry discards the whole list, because skipping it would shift the later
        // entries: [5, 0, 7] gives nothing, not [5, 7].
        if (CountOf(each) != TCount::Whole)
            return {};
        counts.push_back(static_cast<std::int64_t>(each.toDouble()));
    }
    return counts;
}

} // namespace

std::variant<TMeasurement, TSweep, TUnreadable> json::ReadMeasurement(const QJsonObject& root)
{
    // The number of passes must be this build's own, because the pixels of a pass are worked out
    // below by dividing by that constant. A missing key reads as 0 passes.
    if (root[key::Passes].toInt() != WireframePassCount)
        return TUnreadable{"it drew another number of passes (" + std::to_string(root[key::Passes].toInt()) + ")"};
    TMeasurement measurement;
    measurement.Origin = ReadOrigin(root);
    measurement.LoadAtEnd = ReadLoadAtEnd(root);
    measurement.Plan.Formula = String(root[key::Formula]);
    measurement.Plan.Runs = root[key::Runs].toInt();
    measurement.Plan.Warmup = root[key::Warmup].toInt();
    // Runs of wall time, the default, do not name their metric; an unknown one is not guessed.
    if (root.contains(key::Metric)) {
        const std::optional<TMetric> metric = MetricOfKey(String(root[key::Metric]));
        if (!metric)
            return TUnreadable{"its metric is neither wall nor cpu"};
        measurement.Plan.Metric = *metric;
    }
    // Drops whatever ways a fresh plan starts with, so that it lists just those found in the file.
    measurement.Plan.Ways.clear();
    // Both values are proven whole and positive before toInteger reads them.
    if (CountOf(root[key::EdgesPerPass]) != TCount::Whole || CountOf(root[key::PixelsPerClick]) != TCount::Whole)
        return TUnreadable{"its edges a pass or pixels a click are missing or not positive"};
    measurement.Pass.Edges = root[key::EdgesPerPass].toInteger();
    // The file holds pixels for a whole click, and the division rounds down. A click with fewer
    // pixels than there are passes comes to 0 a pass, which the next test refuses although the
    // count itself was positive.
    measurement.Pass.Pixels = root[key::PixelsPerClick].toInteger() / WireframePassCount;
    if (measurement.Pass.Pixels < 1)
        return TUnreadable{"its edges a pass or pixels a click are missing or not positive"};
    std::optional<std::size_t> rounds;
    for (const QJsonValue& value : root[key::Ways].toArray()) {
        const QJsonObject object = value.toObject();
        const std::string name = NameOf(object);
        std::vector<std::int64_t> samples;
        // The times are checked before the way is looked up, so a way unknown to this build still
        // refuses the file if its times are faulty or differ in number from the others.
        if (std::optional<std::string> fault = ReadCounts(object[key::SamplesNs], name, TCounted::Times, samples))
            return TUnreadable{*fault};
        // The first way in the file sets the number of rounds, and every later one must match it:
        // after 20 times for one way, 19 for the next are refused.
        if (rounds && samples.size() != *rounds)
            return TUnreadable{"its times of " + name + " are missing or not positive"};
        rounds = samples.size();
        const std::optional<TMeasuredWay> way = WayOfJson(object);
        // A way that this build does not know is not compared.
        if (!way)
            continue;
        // A filled slot serves as the mark of a way already read. That works because ReadCounts
        // never succeeds with an empty list.
        if (!measurement.SamplesNs[IndexOf(*way)].empty())
            return TUnreadable{"it names " + name + " twice"};
        measurement.Plan.Ways.push_back(*way);
        // The times are moved away here, so their number had to be taken into `rounds` before
        // this.
        measurement.SamplesNs[IndexOf(*way)] = std::move(samples);
        // Unlike the wall of checks on the times, faulty CPU times do not refuse the file; they
        // leave this slot empty.
        measurement.CpuNs[IndexOf(*way)] = LenientCounts(object[key::CpuNs]);
        measurement.Libraries[IndexOf(*way)] = LibraryOf(object);
        // A missing object reads as empty and leaves the way without a pixel agreement, which
        // differs from an agreement of zeros.
        if (const QJsonObject pixels = object[key::Pixels].toObject(); !pixels.isEmpty())
            measurement.Pixels[IndexOf(*way)] = TPixelAgreement{
                pixels[key::Same].toInteger(), pixels[key::Extra].toInteger(), pixels[key::Missing].toInteger()};
    }
    // These two ways must be present; the other ways may be missing from a file.
    for (TMeasuredWay button : {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines})
        if (measurement.SamplesNs[IndexOf(button)].empty())
            return TUnreadable{"it has no times of " + std::string(WayName(button))};
    // In the order of the table, as a run plans them.
    std::sort(measurement.Plan.Ways.begin(), measurement.Plan.Ways.end());
    for (const QJsonValue& message : root[key::Messages].toArray())
        measurement.Messages.push_back(String(message));
    return measurement;
}

QByteArray MeasurementJson(const TMeasuredResult& result)
{
    const TMeasurement& measurement = result.Measurement;
    const TMeasurementSummary& summary = result.Summary;
    QJsonArray ways;
    // Follows the plan's order, and the summary is asked way by way, so it must have been made
    // from this same measurement.
    for (TMeasuredWay way : measurement.Plan.Ways)
        ways.append(WayJson(way, measurement, summary.Of(way)));
    QJsonObject root = OriginJson(measurement.Origin, measurement.LoadAtEnd);
    root.insert(key::Formula, Text(measurement.Plan.Formula));
    root.insert(key::EdgesPerPass, static_cast<qint64>(measurement.Pass.Edges));
    root.insert(key::Passes, WireframePassCount);
    root.insert(key::LinesPerClick, static_cast<qint64>(measurement.LinesPerClick()));
    root.insert(key::PixelsPerClick, static_cast<qint64>(measurement.PixelsPerClick()));
    root.insert(key::Runs, measurement.Plan.Runs);
    root.insert(key::Warmup, measurement.Plan.Warmup);
    // Wall time goes unnamed, and ReadMeasurement relies on that: without the key it leaves the
    // plan's metric at its default.
    if (measurement.Plan.Metric != TMetric::Wall)
        root.insert(key::Metric, Text(MetricKey(measurement.Plan.Metric)));
    root.insert(key::Ways, ways);
    // The ratio and its interval are written for other readers of the file; ReadMeasurement does
    // not take them back.
    root.insert(key::Ratio, QJsonObject{{key::ScanToCanvas, summary.Ratio},
                                        {key::Low95, summary.RatioInterval.Low},
                                        {key::High95, summary.RatioInterval.High}});
    root.insert(key::Messages, Texts(measurement.Messages));
    root.insert(key::Warnings, WarningsJson(summary.Warnings));
    if (result.Comparison)
        root.insert(key::Compare, ComparisonJson(*result.Comparison));
    return Document(root);
}

} // namespace varnel

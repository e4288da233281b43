/*
 * Compares a finished measurement or sweep with an earlier one read back from JSON, and renders
 * the result as text or JSON. ReadBase parses the file, and BaseRefusal and then EdgesRefusal turn
 * away a base that does not fit this run; CompareMeasurements and CompareSweeps rely on those
 * checks and do not repeat them. A measurement is compared by its samples, a sweep by its fitted
 * costs per call and per pixel. FormatComparison and ComparisonJson work from the finished
 * TComparison alone.
 */
#include "measure/Comparison.h"

#include "measure/Machine.h"
#include "runtime/DecimalText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <array>
#include <cmath>

namespace varnel {

namespace {

// A value that is no number comes out as 0 and would pass for a time, so a base has to go through
// MalformedTimes first.
std::vector<double> Doubles(const QJsonArray& array)
{
    std::vector<double> values;
    for (const QJsonValue& value : array)
        values.push_back(value.toDouble());
    return values;
}

// The base's way of that name; an empty object where it has none.
QJsonObject BaseWay(const QJsonArray& ways, std::string_view name)
{
    // Of two ways with the same name the first wins. A way that is found holds at least its name,
    // so isEmpty() on the result means that it is absent.
    for (const QJsonValue& way : ways)
        if (way.toObject()[QStringLiteral("name")].toString().toStdString() == name)
            return way.toObject();
    return {};
}

// A field that the base lacks reads as an empty string or 0, so a base without a machine object
// counts as another machine. The outcome only sets OtherMachine; it refuses no base.
bool SameMachine(const QJsonObject& base)
{
    const TMachine machine = ThisMachine();
    const QJsonObject theirs = base[QStringLiteral("machine")].toObject();
    return theirs[QStringLiteral("cpu")].toString().toStdString() == machine.Cpu &&
           theirs[QStringLiteral("logical_cores")].toInt() == machine.LogicalCores &&
           theirs[QStringLiteral("os")].toString().toStdString() == machine.Os &&
           theirs[QStringLiteral("compiler")].toString().toStdString() == machine.Compiler &&
           theirs[QStringLiteral("qt")].toString() == QString::fromLatin1(qVersion());
}

// The way that a way's ratio is taken against: the buttons' floors, Scan Lines for a peer.
std::optional<TMeasuredWay> ReferenceOf(TMeasuredWay way)
{
    switch (way) {
    case TMeasuredWay::CanvasLines: return TMeasuredWay::PainterFloor;
    case TMeasuredWay::ScanLines: return TMeasuredWay::RawFloor;
    default: return IsPeer(way) ? std::optional(TMeasuredWay::ScanLines) : std::nullopt;
    }
}

std::string Signed(double percent)
{
    std::string text = percent >= 0 ? "+" : "";
    text += FixedText(percent, 1);
    return text;
}

QJsonObject ChangeJson(const TChange& change, const char* percentKey)
{
    return QJsonObject{{QString::fromLatin1(percentKey), change.Percent},
                       {QStringLiteral("low95"), change.Low95},
                       {QStringLiteral("high95"), change.High95},
                       {QStringLiteral("verdict"), QString::fromUtf8(VerdictName(change.Verdict).data())}};
}

// Infinite ends (a fitted figure near zero) are written as null, which JSON can hold.
QJsonObject Finite(QJsonObject object)
{
    for (const QString& key : object.keys())
        if (object[key].isDouble() && !std::isfinite(object[key].toDouble()))
            object[key] = QJsonValue::Null;
    return object;
}

// Every value a positive, finite number, and at least one.
bool PositiveTimes(const QJsonValue& value)
{
    // A value that is no array gives an empty one here. Emptiness needs its own check, since
    // all_of is true of an empty range.
    const QJsonArray array = value.toArray();
    return !array.isEmpty() && std::all_of(array.begin(), array.end(), [](const QJsonValue& time) {
        return time.isDouble() && time.toDouble() > 0 && std::isfinite(time.toDouble());
    });
}

// Why the base's times cannot be read: a hand-edited or cut file. A measured run's ways each
// hold one positive time for every round, both buttons among them; a sweep's ways hold, for
// every length, positive batch times and a positive count of lines.
std::optional<std::string> MalformedTimes(const QJsonObject& base, bool sweep, std::size_t lengths)
{
    const QJsonArray ways = sweep ? base[QStringLiteral("sweep")].toObject()[QStringLiteral("ways")].toArray()
                                  : base[QStringLiteral("ways")].toArray();
    // The first way sets the number of rounds and each later one must match it: 30, 30 and 29
    // samples are refused at the third way. Ratios set two ways against each other round by round,
    // so their lists have to be equally long.
    std::optional<qsizetype> rounds;
    for (const QJsonValue& value : ways) {
        const QJsonObject way = value.toObject();
        const std::string name = way[QStringLiteral("name")].toString().toStdString();
        const std::string fault =
            "its times of " + (name.empty() ? std::string("a way") : name) + " are missing or not positive";
        if (!sweep) {
            const QJsonArray samples = way[QStringLiteral("samples_ns")].toArray();
            if (!PositiveTimes(samples) || (rounds && samples.size() != *rounds))
                return fault;
            rounds = samples.size();
            continue;
        }
        const QJsonArray batches = way[QStringLiteral("samples_ns")].toArray();
        const QJsonArray lines = way[QStringLiteral("lines_per_batch")].toArray();
        // Both lists need one entry for each length, since BaseSweepSamples indexes the line
        // counts by the position of the batches. It also divides by those counts, so a 0 must not
        // get through, and the fit throws on a time that is not positive.
        if (static_cast<std::size_t>(batches.size()) != lengths || static_cast<std::size_t>(lines.size()) != lengths ||
            !std::all_of(batches.begin(), batches.end(), PositiveTimes) || !PositiveTimes(lines))
            return fault;
    }
    // CompareMeasurements takes the Speed Ratio from both buttons without looking whether the base
    // has them, so their absence is settled here. A sweep has no such ratio and may lack either.
    if (!sweep)
        for (TMeasuredWay button : {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines})
            if (BaseWay(ways, WayName(button)).isEmpty())
                return "it has no times of " + std::string(WayName(button));
    return std::nullopt;
}

// Where the base came from, before any way is compared.
TComparison ComparisonWith(const QJsonObject& base, const std::string& baseFile)
{
    TComparison comparison;
    comparison.BaseFile = baseFile;
    comparison.BaseVersion = base[QStringLiteral("varnel_version")].toString().toStdString();
    comparison.BaseStartedAt = base[QStringLiteral("started_at")].toString().toStdString();
    comparison.OtherMachine = !SameMachine(base);
    return comparison;
}

} // namespace

std::optional<QJsonObject> ReadBase(const std::string& bytes)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// The first check that fails gives the reason: the kind of file, then what was measured, then the
// times themselves. The sweep key decides the kind, so a base with both keys counts as a sweep.
std::optional<std::string> BaseRefusal(const QJsonObject& base, bool sweep, const std::string& formula,
                                       const std::vector<int>& lengths)
{
    const bool baseIsSweep = base.contains(QStringLiteral("sweep"));
    if (!baseIsSweep && !base.contains(QStringLiteral("ways")))
        return "it is no measurement of Varnel's";
    if (baseIsSweep != sweep)
        return std::string("it is ") + (baseIsSweep ? "a sweep" : "a measured run") + ", this run " +
               (sweep ? "a sweep" : "a measured run");
    if (sweep) {
        std::vector<int> baseLengths;
        for (const QJsonValue& length : base[QStringLiteral("sweep")].toObject()[QStringLiteral("lengths")].toArray())
            baseLengths.push_back(length.toInt());
        // Order counts as well as content: 1, 10, 100 does not match 10, 1, 100. CompareSweeps
        // pairs the base's batches with this run's lengths by position, so another order would
        // give times the wrong pixel counts.
        if (baseLengths != lengths)
            return "its sweep has other lengths";
        return MalformedTimes(base, true, lengths.size());
    }
    if (base[QStringLiteral("formula")].toString().toStdString() != formula)
        return "it measured another formula (" + base[QStringLiteral("formula")].toString().toStdString() + ")";
    if (base[QStringLiteral("passes")].toInt() != WireframePassCount)
        return "it drew another number of passes (" + std::to_string(base[QStringLiteral("passes")].toInt()) + ")";
    return MalformedTimes(base, false, 0);
}

// Needs the edge count of a TMeasurement, which BaseRefusal is not given, so it can be asked only
// once there is one. A base without the field reads as 0 edges and is refused against a run that
// drew some.
std::optional<std::string> EdgesRefusal(const QJsonObject& base, const TMeasurement& now)
{
    const qint64 edges = base[QStringLiteral("edges_per_pass")].toInteger();
    if (edges != now.Pass.Edges)
        return "it drew another number of edges a pass (" + std::to_string(edges) + ", now " +
               std::to_string(now.Pass.Edges) + ")";
    return std::nullopt;
}

// Expects a base that BaseRefusal accepted as a measured run. The ways come out in the order of
// this run's plan; one that the base lacks is left out silently, and so is a ratio where either
// side lacks the reference.
TComparison CompareMeasurements(const QJsonObject& base, const std::string& baseFile, const TMeasurement& now)
{
    TComparison comparison = ComparisonWith(base, baseFile);
    const QJsonArray baseWays = base[QStringLiteral("ways")].toArray();
    const auto samplesOf = [&](TMeasuredWay way) {
        return std::pair(Doubles(BaseWay(baseWays, WayName(way))[QStringLiteral("samples_ns")].toArray()),
                         std::vector<double>(now.Samples(way).begin(), now.Samples(way).end()));
    };
    const auto inBoth = [&](TMeasuredWay way) {
        return std::find(now.Plan.Ways.begin(), now.Plan.Ways.end(), way) != now.Plan.Ways.end() &&
               !BaseWay(baseWays, WayName(way)).isEmpty();
    };
    for (TMeasuredWay way : now.Plan.Ways) {
        if (!inBoth(way))
            continue;
        const auto [baseSamples, nowSamples] = samplesOf(way);
        TWayComparison compared{std::string(WayName(way)), {{"median", MedianChange(baseSamples, nowSamples)}}};
        if (const std::optional<TMeasuredWay> reference = ReferenceOf(way); reference && inBoth(*reference)) {
            const auto [baseReference, nowReference] = samplesOf(*reference);
            // A way has one reference at most, so both floors can share the label "floor".
            // ComparisonJson builds its key from this label, so a change here renames a key of the
            // JSON.
            compared.Changes.push_back(
                {"vs " + std::string(WayName(*reference) == "Scan Lines" ? "Scan Lines" : "floor"),
                 RatioChange(baseSamples, baseReference, nowSamples, nowReference)});
        }
        comparison.Ways.push_back(std::move(compared));
    }
    // Scan Lines takes the place of the way and Canvas Lines that of its reference; swapped, the
    // ratio would be turned over. Neither goes through inBoth: BaseRefusal has found both in the
    // base, and this run must have samples of both too.
    const auto [baseScan, nowScan] = samplesOf(TMeasuredWay::ScanLines);
    const auto [baseCanvas, nowCanvas] = samplesOf(TMeasuredWay::CanvasLines);
    comparison.Ratio = RatioChange(baseScan, baseCanvas, nowScan, nowCanvas);
    return comparison;
}

namespace {

// A way's fit over a sweep and the fits of its resamples.
struct TFitted {
    TLinearFit Fit;
    std::vector<std::pair<double, double>> Replicates;
};

// The count must be the same for each fit, since Figure indexes a reference's replicates with the
// way's k. It also equals FitCallAndPixelCost's default, so the fit's own intervals come from the
// same resamples.
TFitted Fitted(const TSweepSamples& samples)
{
    constexpr int Replicates = 2000;
    return {FitCallAndPixelCost(samples), FitReplicates(samples, Replicates)};
}

// A base way's samples, read back from its batch times and lines per batch.
TSweepSamples BaseSweepSamples(const QJsonObject& theirs, const std::vector<int>& lengths)
{
    TSweepSamples samples;
    samples.Pixels.assign(lengths.begin(), lengths.end());
    const QJsonArray batches = theirs[QStringLiteral("samples_ns")].toArray();
    const QJsonArray lines = theirs[QStringLiteral("lines_per_batch")].toArray();
    // The batches keep the file's order, as FitReplicates needs them unsorted. A batch of 8000 ns
    // with 100 lines becomes 80 ns a line.
    for (qsizetype length = 0; length < batches.size(); ++length) {
        std::vector<double> perLine = Doubles(batches[length].toArray());
        for (double& ns : perLine)
            ns /= lines[length].toDouble();
        samples.NsPerLine.push_back(std::move(perLine));
    }
    return samples;
}

// The fitted cost per call (or per pixel) of a way, or of a way over its reference, with the
// same figure of every resample. The resamples of two ways of one sweep draw the same rounds
// (they ran as many batches a length, and their resamples come from one seed), so a ratio of
// them is taken round by round, as the measured run takes its ratios. Nothing where a
// reference's figure comes near enough to 0 for a ratio to mean nothing.
std::optional<std::pair<double, std::vector<double>>> Figure(const TFitted& way, const TFitted* reference, bool call)
{
    const auto of = [call](const TLinearFit& fit) { return call ? fit.NsPerCall : fit.NsPerPixel; };
    const auto ofReplicate = [call](const std::pair<double, double>& fit) { return call ? fit.first : fit.second; };
    // One resample of the reference at or below zero gives up the whole figure, because dividing
    // by it would flip the sign or run to infinity. Without a reference the divisor is 1.0: 30 ns
    // a call stays 30, and over a reference of 20 it becomes 1.5.
    if (reference && of(reference->Fit) <= 0)
        return std::nullopt;
    std::vector<double> replicates;
    for (std::size_t k = 0; k < way.Replicates.size(); ++k) {
        if (reference && ofReplicate(reference->Replicates[k]) <= 0)
            return std::nullopt;
        replicates.push_back(ofReplicate(way.Replicates[k]) /
                             (reference ? ofReplicate(reference->Replicates[k]) : 1.0));
    }
    return std::pair(of(way.Fit) / (reference ? of(reference->Fit) : 1.0), std::move(replicates));
}

} // namespace

// Expects a base that BaseRefusal accepted as a sweep of now.Lengths. The first loop fits the ways
// that both sweeps hold and the second compares them, because a way's reference may stand later in
// the plan and must be fitted by then.
TComparison CompareSweeps(const QJsonObject& base, const std::string& baseFile, const TSweep& now)
{
    TComparison comparison = ComparisonWith(base, baseFile);
    const QJsonArray baseWays = base[QStringLiteral("sweep")].toObject()[QStringLiteral("ways")].toArray();
    std::array<std::optional<TFitted>, WayCount> baseFits;
    std::array<std::optional<TFitted>, WayCount> nowFits;
    for (TMeasuredWay way : now.Plan.Ways)
        if (const QJsonObject theirs = BaseWay(baseWays, WayName(way)); !theirs.isEmpty()) {
            // Both arrays are filled together or not at all, so the second loop's look at baseFits
            // answers for nowFits too.
            baseFits[IndexOf(way)] = Fitted(BaseSweepSamples(theirs, now.Lengths));
            nowFits[IndexOf(way)] = Fitted(now.SamplesOf(way));
        }
    for (TMeasuredWay way : now.Plan.Ways) {
        if (!baseFits[IndexOf(way)])
            continue;
        const std::optional<TMeasuredWay> reference = ReferenceOf(way);
        const bool referenced = reference && baseFits[IndexOf(*reference)];
        TWayComparison compared{std::string(WayName(way)), {}};
        // Gives at most four figures, in this order: ns/call, ns/pixel, then the same two over the
        // reference. Each is judged alone, so a way whose base ns/pixel is fitted at -0.01 can
        // still report its ns/call. A way that loses all four stays in the list without changes.
        for (bool against : {false, true}) {
            if (against && !referenced)
                continue;
            for (bool call : {true, false}) {
                const auto figure = [&](const std::array<std::optional<TFitted>, WayCount>& fits) {
                    return Figure(*fits[IndexOf(way)], against ? &*fits[IndexOf(*reference)] : nullptr, call);
                };
                const auto before = figure(baseFits);
                const auto after = figure(nowFits);
                // A figure at or below zero has no change in per cent.
                if (!before || !after || before->first <= 0)
                    continue;
                std::string name = call ? "ns/call" : "ns/pixel";
                if (against)
                    name += WayName(*reference) == "Scan Lines" ? " vs Scan Lines" : " vs floor";
                compared.Changes.push_back(
                    {name, ReplicateChange(before->first, after->first, before->second, after->second)});
            }
        }
        comparison.Ways.push_back(std::move(compared));
    }
    return comparison;
}

std::string FormatComparison(const TComparison& comparison)
{
    std::string text = "compared with " + comparison.BaseFile;
    if (!comparison.BaseVersion.empty())
        text += " (Varnel " + comparison.BaseVersion + ", " + comparison.BaseStartedAt + ")";
    text += ":\n";
    const auto change = [](const TFigureChange& figure) {
        const TChange& c = figure.Change;
        const std::string interval = std::isfinite(c.Low95) && std::isfinite(c.High95)
                                         ? Signed(c.Low95) + " .. " + Signed(c.High95)
                                         : std::string("unbounded");
        return figure.Figure + " " + Signed(c.Percent) + " % (" + interval + ") " + std::string(VerdictName(c.Verdict));
    };
    for (const TWayComparison& way : comparison.Ways) {
        text += "  " + way.Name + ": ";
        for (std::size_t k = 0; k < way.Changes.size(); ++k)
            text += (k == 0 ? "" : "; ") + change(way.Changes[k]);
        text += '\n';
    }
    // With an empty name, change() returns text that starts with the space meant to follow the
    // name; substr(1) takes it off.
    if (comparison.Ratio)
        text += "  Speed Ratio: " + change(TFigureChange{"", *comparison.Ratio}).substr(1) + '\n';
    text += "A ratio measured in the same rounds holds across runs better than an absolute time, which the "
            "machine's drift between runs moves too.\n";
    return text;
}

QJsonObject ComparisonJson(const TComparison& comparison)
{
    QJsonArray ways;
    for (const TWayComparison& way : comparison.Ways) {
        QJsonObject object{{QStringLiteral("name"), QString::fromStdString(way.Name)}};
        for (const TFigureChange& figure : way.Changes) {
            if (figure.Figure == "median") {
                const QJsonObject median = Finite(ChangeJson(figure.Change, "median_change_percent"));
                for (const QString& key : median.keys())
                    object.insert(key, median[key]);
            } else {
                // "ns/call vs Scan Lines" becomes "ns/call_vs_Scan_Lines", then
                // "ns_per_call_vs_Scan_Lines", and last, in lower case,
                // "ns_per_call_vs_scan_lines".
                QString key = QString::fromStdString(figure.Figure);
                key.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('/'), QStringLiteral("_per_"));
                object.insert(key.toLower(), Finite(ChangeJson(figure.Change, "change_percent")));
            }
        }
        ways.append(object);
    }
    QJsonObject result{{QStringLiteral("base"), QString::fromStdString(comparison.BaseFile)},
                       {QStringLiteral("base_version"), QString::fromStdString(comparison.BaseVersion)},
                       {QStringLiteral("ways"), ways}};
    if (comparison.Ratio)
        result.insert(QStringLiteral("ratio"), Finite(ChangeJson(*comparison.Ratio, "change_percent")));
    return result;
}

} // namespace varnel

/*
 * Turns measurements, sweeps and runs of two builds against each other into JSON, and reads files
 * of these kinds back. The writers build small objects with shared helpers, join them under one
 * root that starts from OriginJson, and end in Document. ReadResults looks at the schema and at
 * which blocks the root holds, then hands it to ReadMeasurement or ReadSweep; ReadPairedChanges
 * takes the files with an `against` block. Readers return either the filled value or a TUnreadable
 * with the reason, never a part-filled result. Both directions share the names in `key` and must
 * change together.
 */
#include "results/ResultsJson.h"

#include "findings/Warnings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace varnel {

namespace {

// Every key of both kinds of file, written and read through these names alone.
namespace key {
// Changing one of these strings changes what is written and what is looked for at once, so files
// already written would lose that field when read.
const QString Schema = QStringLiteral("schema");
const QString VarnelVersion = QStringLiteral("varnel_version");
const QString StartedAt = QStringLiteral("started_at");
const QString CommandLine = QStringLiteral("command_line");
const QString Machine = QStringLiteral("machine");
const QString Cpu = QStringLiteral("cpu");
const QString LogicalCores = QStringLiteral("logical_cores");
const QString Os = QStringLiteral("os");
const QString Qt = QStringLiteral("qt");
const QString Compiler = QStringLiteral("compiler");
const QString Build = QStringLiteral("build");
const QString LoadAverage = QStringLiteral("load_average");
const QString Start = QStringLiteral("start");
const QString End = QStringLiteral("end");
const QString Formula = QStringLiteral("formula");
const QString EdgesPerPass = QStringLiteral("edges_per_pass");
const QString Passes = QStringLiteral("passes");
const QString LinesPerClick = QStringLiteral("lines_per_click");
const QString PixelsPerClick = QStringLiteral("pixels_per_click");
// Stands for the rounds of a run at the root, and for the runs behind a way's offset inside
// `calibration`.
const QString Runs = QStringLiteral("runs");
const QString Warmup = QStringLiteral("warmup");
// Its place tells the kinds of file apart: at the root in a measurement, inside `sweep` in a
// sweep, inside `against` in a run against another build. ReadResults decides by this.
const QString Ways = QStringLiteral("ways");
const QString Metric = QStringLiteral("metric");
const QString Name = QStringLiteral("name");
const QString Key = QStringLiteral("key");
const QString Library = QStringLiteral("library");
const QString LibraryVersion = QStringLiteral("library_version");
const QString LibraryVariant = QStringLiteral("library_variant");
// A flat array in a measurement; in a sweep, an array of arrays with one entry for each length.
const QString SamplesNs = QStringLiteral("samples_ns");
const QString CpuNs = QStringLiteral("cpu_ns");
const QString MedianNs = QStringLiteral("median_ns");
const QString MinNs = QStringLiteral("min_ns");
const QString MaxNs = QStringLiteral("max_ns");
const QString MadPercent = QStringLiteral("mad_percent");
// One number in a measurement, but the array of medians at each length in a sweep.
const QString NsPerLine = QStringLiteral("ns_per_line");
// A plain number in a measurement's way and in a fit; an object with interval and verdict where it
// is the change of a fitted figure.
const QString NsPerPixel = QStringLiteral("ns_per_pixel");
const QString MpixelPerS = QStringLiteral("mpixel_per_s");
const QString VsScanLines = QStringLiteral("vs_scan_lines");
const QString VsFloor = QStringLiteral("vs_floor");
const QString VsStoreFloor = QStringLiteral("vs_store_floor");
const QString VsDistinctFloor = QStringLiteral("vs_distinct_floor");
const QString Pixels = QStringLiteral("pixels");
const QString Same = QStringLiteral("same");
const QString Extra = QStringLiteral("extra");
const QString Missing = QStringLiteral("missing");
// In a measurement it holds the ratio itself under scan_to_canvas; in comparisons and runs against
// another build it holds the change of that ratio, with a verdict.
const QString Ratio = QStringLiteral("ratio");
const QString ScanToCanvas = QStringLiteral("scan_to_canvas");
const QString Low95 = QStringLiteral("low95");
const QString High95 = QStringLiteral("high95");
const QString Messages = QStringLiteral("messages");
const QString Warnings = QStringLiteral("warnings");
const QString Sweep = QStringLiteral("sweep");
const QString Lengths = QStringLiteral("lengths");
const QString LinesPerBatch = QStringLiteral("lines_per_batch");
const QString Fit = QStringLiteral("fit");
const QString NsPerCall = QStringLiteral("ns_per_call");
const QString NsPerCallLow95 = QStringLiteral("ns_per_call_low95");
const QString NsPerCallHigh95 = QStringLiteral("ns_per_call_high95");
const QString NsPerPixelLow95 = QStringLiteral("ns_per_pixel_low95");
const QString NsPerPixelHigh95 = QStringLiteral("ns_per_pixel_high95");
const QString R2 = QStringLiteral("r2");
const QString Compare = QStringLiteral("compare");
const QString LibraryPath = QStringLiteral("library_path");
const QString LibrarySha256 = QStringLiteral("library_sha256");
const QString Base = QStringLiteral("base");
const QString BaseVersion = QStringLiteral("base_version");
// Used only for the median of a way in a comparison, whose change lies flat in the way's object;
// other changes use change_percent.
const QString MedianChangePercent = QStringLiteral("median_change_percent");
const QString ChangePercent = QStringLiteral("change_percent");
const QString Verdict = QStringLiteral("verdict");
const QString Against = QStringLiteral("against");
const QString Other = QStringLiteral("other");
const QString OtherVersion = QStringLiteral("other_version");
const QString ThisVersion = QStringLiteral("this_version");
const QString Protocol = QStringLiteral("protocol");
// Written twice in a run against another build: for the run as a whole and for each way.
const QString Processes = QStringLiteral("processes");
const QString ThisMedianNs = QStringLiteral("this_median_ns");
const QString OtherMedianNs = QStringLiteral("other_median_ns");
const QString SamePicture = QStringLiteral("same_picture");
const QString Rounds = QStringLiteral("rounds");
const QString Process = QStringLiteral("process");
const QString First = QStringLiteral("first");
const QString This = QStringLiteral("this");
const QString ThisNs = QStringLiteral("this_ns");
const QString ThisCpuNs = QStringLiteral("this_cpu_ns");
const QString OtherNs = QStringLiteral("other_ns");
const QString OtherCpuNs = QStringLiteral("other_cpu_ns");
const QString ThisNsPerLine = QStringLiteral("this_ns_per_line");
const QString OtherNsPerLine = QStringLiteral("other_ns_per_line");
const QString Changes = QStringLiteral("changes");
const QString Batches = QStringLiteral("batches");
const QString MarginPercent = QStringLiteral("margin_percent");
const QString Change = QStringLiteral("change");
const QString BudgetSeconds = QStringLiteral("budget_seconds");
const QString Seconds = QStringLiteral("seconds");
const QString Pairs = QStringLiteral("pairs");
const QString DecidedAfterS = QStringLiteral("decided_after_s");
const QString PairSpreadPercent = QStringLiteral("pair_spread_percent");
const QString StateChanged = QStringLiteral("state_changed");
const QString Round = QStringLiteral("round");
const QString BudgetSpent = QStringLiteral("budget_spent");
const QString Calibration = QStringLiteral("calibration");
const QString Date = QStringLiteral("date");
const QString OffsetPercent = QStringLiteral("offset_percent");
const QString Called = QStringLiteral("called");
} // namespace key

// The largest whole number of nanoseconds that a double holds exactly: a time beyond it came
// from no run.
constexpr double LargestWholeNs = 9007199254740992.0; // 2^53
// The most rounds that a run makes (--runs stops there): a base of more came from no run, and
// its bootstraps would take minutes.
constexpr qsizetype MostRounds = MostRuns;

// The length goes along because a view need not end in a zero byte. Bytes that are not valid UTF-8
// become replacement characters, so such text does not come back unchanged.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A value that is missing, null or no string gives an empty string, so readers see no difference
// between an absent text and an empty one.
std::string String(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// The cast is needed where std::int64_t is `long`: QJsonValue takes int, qint64 and double, and a
// `long` would fit them all equally well and not compile.
QJsonArray Numbers(const std::vector<std::int64_t>& values)
{
    QJsonArray array;
    for (std::int64_t value : values)
        array.append(static_cast<qint64>(value));
    return array;
}

// Keeps the order, and gives an empty array, not null, where there are no texts.
QJsonArray Texts(const std::vector<std::string>& texts)
{
    QJsonArray array;
    for (const std::string& text : texts)
        array.append(Text(text));
    return array;
}

// A load that could not be had is written as null; ReadLoad finds no three numbers in it and gives
// back nothing, so the absence survives the round trip.
QJsonValue Load(const std::optional<TLoadAverage>& load)
{
    if (!load)
        return QJsonValue::Null;
    return QJsonArray{(*load)[0], (*load)[1], (*load)[2]};
}

// The two loads come as separate arguments because the one at the start belongs to TOrigin and the
// one at the end to the run. Here they are put side by side under load_average.
QJsonObject MachineJson(const TMachine& machine, const std::optional<TLoadAverage>& loadAtStart,
                        const std::optional<TLoadAverage>& loadAtEnd)
{
    return QJsonObject{
        {key::Cpu, Text(machine.Cpu)},
        {key::LogicalCores, machine.LogicalCores},
        {key::Os, Text(machine.Os)},
        {key::Qt, Text(machine.Qt)},
        {key::Compiler, Text(machine.Compiler)},
        {key::Build, Text(machine.Build)},
        {key::LoadAverage, QJsonObject{{key::Start, Load(loadAtStart)}, {key::End, Load(loadAtEnd)}}},
    };
}

// Where the run came from, the keys that both kinds of file begin with.
QJsonObject OriginJson(const TOrigin& origin, const std::optional<TLoadAverage>& loadAtEnd)
{
    // The schema written is the current one, whatever file the data may have come from, so a
    // change in the form of the files has to go with a change of ResultsSchema.
    return QJsonObject{
        {key::Schema, ResultsSchema},
        {key::VarnelVersion, Text(origin.Version)},
        {key::StartedAt, Text(origin.StartedAt)},
        {key::CommandLine, Text(origin.CommandLine)},
        {key::Machine, MachineJson(origin.Machine, origin.LoadAtStart, loadAtEnd)},
    };
}

// A change with its interval and verdict, its per cent under `percentKey`. An end that is not
// finite (a fitted figure near 0) is written as null, which JSON can hold.
QJsonObject ChangeJson(const TChange& change, const QString& percentKey)
{
    // Only the per cent and the two ends go through this check. ChangeOfJson turns a null end back
    // into NaN but refuses a null per cent.
    const auto number = [](double value) { return std::isfinite(value) ? QJsonValue(value) : QJsonValue::Null; };
    return QJsonObject{{percentKey, number(change.Percent)},
                       {key::Low95, number(change.Low95)},
                       {key::High95, number(change.High95)},
                       {key::Verdict, Text(VerdictName(change.Verdict))},
                       {key::MarginPercent, change.MarginPercent}};
}

// A figure of a comparison other than a way's median: its quantity, then what it is taken
// against, joined by "_": "vs_floor", "ns_per_call", "ns_per_pixel_vs_scan_lines".
QString FigureKey(const TFigureChange& figure)
{
    // The median adds no part of its own, so a median against nothing would give an empty key;
    // ComparisonJson handles that figure apart and does not ask for its key.
    QStringList parts;
    if (figure.Quantity == TQuantity::NsPerCall)
        parts << key::NsPerCall;
    if (figure.Quantity == TQuantity::NsPerPixel)
        parts << key::NsPerPixel;
    if (figure.Against == TAgainst::Floor)
        parts << key::VsFloor;
    if (figure.Against == TAgainst::ScanLines)
        parts << key::VsScanLines;
    return parts.join(QLatin1Char('_'));
}

// Each way's object holds one flat change, that of its median, and any number of nested ones, each
// under the key that FigureKey makes for it. Two figures with the same quantity and reference
// would share a key, and the later would replace the earlier.
QJsonObject ComparisonJson(const TComparison& comparison)
{
    QJsonArray ways;
    for (const TWayComparison& way : comparison.Ways) {
        QJsonObject object{{key::Name, Text(WayName(way.Way))}, {key::Key, Text(WayKey(way.Way))}};
        for (const TFigureChange& figure : way.Changes) {
            // The plain median goes flat into the object: median_change_percent, low95, high95,
            // verdict and margin_percent stand beside the name. Only one change can lie flat,
            // since a second would overwrite these ends and this verdict.
            if (figure.Quantity == TQuantity::Median && figure.Against == TAgainst::Nothing) {
                const QJsonObject median = ChangeJson(figure.Change, key::MedianChangePercent);
                for (auto entry = median.begin(); entry != median.end(); ++entry)
                    object.insert(entry.key(), entry.value());
            } else {
                object.insert(FigureKey(figure), ChangeJson(figure.Change, key::ChangePercent));
            }
        }
        ways.append(object);
    }
    QJsonObject result{{key::Base, Text(comparison.BaseFile)},
                       {key::BaseVersion, Text(comparison.BaseVersion)},
                       {key::Ways, ways}};
    // The ratio's key is left out, not written as null, where the comparison has none.
    if (comparison.Ratio)
        result.insert(key::Ratio, ChangeJson(*comparison.Ratio, key::ChangePercent));
    return result;
}

// The part of a library that drew, where it chose one (Fast Lines' lanes); nothing is written for
// the others, whose objects stay as they were.
void InsertVariant(QJsonObject& object, const TLibrary& library)
{
    // LibraryOf reads a missing variant as an empty string, so leaving the key out loses nothing.
    if (!library.Variant.empty())
        object.insert(key::LibraryVariant, Text(library.Variant));
}

// The values fill TLibrary by position: name, version, variant. Reordering its members without
// this line would swap them silently, as all three are texts.
TLibrary LibraryOf(const QJsonObject& object)
{
    return {String(object[key::Library]), String(object[key::LibraryVersion]), String(object[key::LibraryVariant])};
}

// Where a loaded way's drawer came from: its library's path and the SHA-256 of its bytes.
QJsonObject WithLoadedFacts(QJsonObject object, TMeasuredWay way)
{
    // The pointer is null for a way that was not loaded, and its object then passes through
    // unchanged. The object comes in by value, so a caller has to use the one that is returned.
    if (const TLoadedWay* loaded = WayOf(way).Loaded) {
        object.insert(key::LibraryPath, Text(loaded->Path));
        object.insert(key::LibrarySha256, Text(loaded->Sha256));
    }
    return object;
}

// IndexOf(way) picks the same slot in each of the measurement's arrays, which is what keeps
// samples, CPU times, library and pixels of one way together. ReadMeasurement reads those four
// back; the medians, ratios and other figures of the summary it leaves alone.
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
    InsertVariant(object, measurement.Libraries[IndexOf(way)]);
    // The floors are optional in the summary, and one that is not there gets no key, so that no
    // reader takes a missing ratio for 0.
    if (summary.VsFloor)
        object.insert(key::VsFloor, *summary.VsFloor);
    if (summary.VsStoreFloor)
        object.insert(key::VsStoreFloor, *summary.VsStoreFloor);
    if (summary.VsDistinctFloor)
        object.insert(key::VsDistinctFloor, *summary.VsDistinctFloor);
    // Without a pixel agreement there is no `pixels` object at all, which ReadMeasurement takes as
    // "not compared" and not as three counts of 0.
    if (const std::optional<TPixelAgreement>& pixels = measurement.Pixels[IndexOf(way)])
        object.insert(key::Pixels, QJsonObject{{key::Same, static_cast<qint64>(pixels->Same)},
                                               {key::Extra, static_cast<qint64>(pixels->Extra)},
                                               {key::Missing, static_cast<qint64>(pixels->Missing)}});
    return WithLoadedFacts(object, way);
}

// QJsonObject keeps its keys sorted, so the order in which the writers insert them does not show
// in the file; only the order inside arrays does.
QByteArray Document(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// A value as JSON writes it: 2, "two", [2].
std::string JsonText(const QJsonValue& value)
{
    // A JSON document of Qt's holds an array or an object, not a bare value, so the value is
    // wrapped and the brackets are cut off again: "[2]" has 3 characters, and mid(1, 1) leaves
    // "2".
    const QByteArray inArray = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return inArray.mid(1, inArray.size() - 2).toStdString();
}

// Reading back. Each reader says why a part cannot be read, or fills its part.

// A whole, positive number of nanoseconds (or of lines) that a run can have written.
enum class TCount { Whole, Missing, NotWhole, TooLarge };

// The order of the tests decides which fault is named. 0, -5 and "12" are Missing, 12.5 is
// NotWhole, 9007199254740994 is TooLarge, and 2^53 itself still counts as Whole.
TCount CountOf(const QJsonValue& value)
{
    // Written as !(x > 0) and not as x <= 0, because a NaN fails every comparison and would slip
    // through the second form.
    if (!value.isDouble() || !(value.toDouble() > 0) || !std::isfinite(value.toDouble()))
        return TCount::Missing;
    if (value.toDouble() != std::floor(value.toDouble()))
        return TCount::NotWhole;
    if (value.toDouble() > LargestWholeNs)
        return TCount::TooLarge;
    return TCount::Whole;
}

// The way that a way's object names: by its key, which stays when a way's name in the reports
// changes; by its name in a file written before ways had keys.
std::optional<TMeasuredWay> WayOfJson(const QJsonObject& object)
{
    // Having a key settles it: where this build does not know the key, the name is not tried, even
    // if it would match a way.
    if (object.contains(key::Key))
        return WayKeyed(String(object[key::Key]));
    return WayNamed(String(object[key::Name]));
}

// How a way's object is named in a message: this build's name for its way, or the name it
// holds where this build knows no such way.
std::string NameOf(const QJsonObject& object)
{
    // The result can be empty, where the way is unknown and the object holds no name either. Those
    // who build messages from it put "a way" in its place.
    if (const std::optional<TMeasuredWay> way = WayOfJson(object))
        return std::string(WayName(*way));
    return String(object[key::Name]);
}

// What an array of counts holds: times in nanoseconds, or the lines of a sweep's batches.
enum class TCounted { Times, Lines };

// The counts of an array, or why they cannot be read: "its times of NAME are …".
std::optional<std::string> ReadCounts(const QJsonValue& value, const std::string& name, TCounted counted,
                                      std::vector<std::int64_t>& counts)
{
    // Anything but an array becomes an empty one here, so a missing key, a null and an empty list
    // all end in the same message.
    const QJsonArray array = value.toArray();
    const bool times = counted == TCounted::Times;
    // The start that all the messages below share. `counted` changes only their wording, not what
    // is accepted.
    const std::string whose =
        (times ? "its times of " : "its lines per batch of ") + (name.empty() ? std::string("a way") : name);
    if (array.isEmpty())
        return whose + " are missing or not positive";
    // Tested before the loop, so that an oversized array is refused without a walk through its
    // values.
    if (array.size() > MostRounds)
        return whose + " are more than a run takes (" + std::to_string(array.size()) + "; --runs stops at " +
               std::to_string(MostRounds) + ")";
    // Counts are appended as they are checked. The caller has to pass an empty vector, and after a
    // fault must drop it, since it may hold the values before the bad one.
    for (const QJsonValue& each : array) {
        switch (CountOf(each)) {
        case TCount::Missing: return whose + " are missing or not positive";
        case TCount::NotWhole: return whose + (times ? " are not whole nanoseconds" : " are not whole numbers");
        case TCount::TooLarge:
            return whose + (times ? " are longer than any run (above 2^53 ns)" : " are more than any run draws (above 2^53)");
        // The cast loses nothing: CountOf has let through only whole numbers from 1 to 2^53, which
        // a double holds exactly.
        case TCount::Whole: counts.push_back(static_cast<std::int64_t>(each.toDouble())); break;
        }
    }
    return std::nullopt;
}

// Counts that only describe the run (its CPU times): read where they are whole numbers,
// left out where they are not.
std::vector<std::int64_t> LenientCounts(const QJsonValue& value)
{
    std::vector<std::int64_t> counts;
    for (const QJsonValue& each : value.toArray()) {
        // One bad value empties the whole list: [120, 0, 130] gives nothing, not [120, 130].
        // Leaving out just the 0 would move the 130 to another round.
        if (CountOf(each) != TCount::Whole)
            return {};
        counts.push_back(static_cast<std::int64_t>(each.toDouble()));
    }
    return counts;
}

std::optional<TLoadAverage> ReadLoad(const QJsonValue& value)
{
    const QJsonArray array = value.toArray();
    // A load is taken only with exactly three values. Null and a missing key become an empty array
    // and so give nothing.
    if (array.size() != 3)
        return std::nullopt;
    return TLoadAverage{array[0].toDouble(), array[1].toDouble(), array[2].toDouble()};
}

// Refuses nothing: a part that is missing becomes an empty string or 0, since the origin only
// describes the run and should not keep its times from being read.
TOrigin ReadOrigin(const QJsonObject& root)
{
    const QJsonObject machine = root[key::Machine].toObject();
    TOrigin origin;
    origin.Version = String(root[key::VarnelVersion]);
    origin.StartedAt = String(root[key::StartedAt]);
    origin.CommandLine = String(root[key::CommandLine]);
    // Filled by position, with texts on both sides of the one number, so the order here has to
    // follow that of TMachine's members.
    origin.Machine = TMachine{String(machine[key::Cpu]), machine[key::LogicalCores].toInt(), String(machine[key::Os]),
                              String(machine[key::Qt]),  String(machine[key::Compiler]),      String(machine[key::Build])};
    // Only the load at the start belongs to the origin; ReadLoadAtEnd fetches the other from the
    // same block.
    origin.LoadAtStart = ReadLoad(machine[key::LoadAverage].toObject()[key::Start]);
    return origin;
}

// Each step that finds nothing hands an empty object to the next, so a file without a machine or a
// load ends as "no load" without a test of its own.
std::optional<TLoadAverage> ReadLoadAtEnd(const QJsonObject& root)
{
    return ReadLoad(root[key::Machine].toObject()[key::LoadAverage].toObject()[key::End]);
}

// Returns the same variant as ReadSweep, although it never gives a TSweep, so that ReadResults can
// pass on the result of either as it is.
std::variant<TMeasurement, TSweep, TUnreadable> ReadMeasurement(const QJsonObject& root)
{
    // The pixels of a pass are worked out below by dividing by this build's number of passes,
    // which holds only where the file has the same number. A missing number reads as 0.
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
        // MeasurementJson leaves the key out for wall time, so without it the plan keeps the
        // metric that it starts with.
        const std::optional<TMetric> metric = MetricOfKey(String(root[key::Metric]));
        if (!metric)
            return TUnreadable{"its metric is neither wall nor cpu"};
        measurement.Plan.Metric = *metric;
    }
    // The plan is to hold just the ways found in the file, so any that a new plan starts with have
    // to go first.
    measurement.Plan.Ways.clear();
    // With both known to be whole and within 2^53, toInteger() below gives them exactly and does
    // not fall back to 0.
    if (CountOf(root[key::EdgesPerPass]) != TCount::Whole || CountOf(root[key::PixelsPerClick]) != TCount::Whole)
        return TUnreadable{"its edges a pass or pixels a click are missing or not positive"};
    measurement.Pass.Edges = root[key::EdgesPerPass].toInteger();
    // The file holds the pixels of all passes together. The division is one of whole numbers, so
    // fewer pixels than passes give 0, which the next test refuses.
    measurement.Pass.Pixels = root[key::PixelsPerClick].toInteger() / WireframePassCount;
    if (measurement.Pass.Pixels < 1)
        return TUnreadable{"its edges a pass or pixels a click are missing or not positive"};
    // Set by the first way and then held against the others: after one with 30 times, a way with
    // 29 makes the file unreadable.
    std::optional<std::size_t> rounds;
    for (const QJsonValue& value : root[key::Ways].toArray()) {
        const QJsonObject object = value.toObject();
        const std::string name = NameOf(object);
        std::vector<std::int64_t> samples;
        // Checked before it is known whether this build has such a way, so faulty times of an
        // unknown way also refuse the file.
        if (std::optional<std::string> fault = ReadCounts(object[key::SamplesNs], name, TCounted::Times, samples))
            return TUnreadable{*fault};
        if (rounds && samples.size() != *rounds)
            return TUnreadable{"its times of " + name + " are missing or not positive"};
        // Has to come before the samples are moved away below, which leaves the vector without a
        // size to rely on.
        rounds = samples.size();
        const std::optional<TMeasuredWay> way = WayOfJson(object);
        // A way that this build does not know is not compared.
        if (!way)
            continue;
        // Times already in the slot mean that the way came before, and this can be relied on
        // because ReadCounts accepts no empty list. As the slot goes by way, one entry with a key
        // and one with just a name are caught as well.
        if (!measurement.SamplesNs[IndexOf(*way)].empty())
            return TUnreadable{"it names " + name + " twice"};
        measurement.Plan.Ways.push_back(*way);
        measurement.SamplesNs[IndexOf(*way)] = std::move(samples);
        measurement.CpuNs[IndexOf(*way)] = LenientCounts(object[key::CpuNs]);
        measurement.Libraries[IndexOf(*way)] = LibraryOf(object);
        // The agreement stays unset where the object is missing or empty; in one that is not
        // empty, a missing count reads as 0.
        if (const QJsonObject pixels = object[key::Pixels].toObject(); !pixels.isEmpty())
            measurement.Pixels[IndexOf(*way)] = TPixelAgreement{
                pixels[key::Same].toInteger(), pixels[key::Extra].toInteger(), pixels[key::Missing].toInteger()};
    }
    // These two have to be there whatever else the file holds. The test comes after the loop, as
    // the ways may stand in any order.
    for (TMeasuredWay button : {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines})
        if (measurement.SamplesNs[IndexOf(button)].empty())
            return TUnreadable{"it has no times of " + std::string(WayName(button))};
    // In the order of the table, as a run plans them.
    std::sort(measurement.Plan.Ways.begin(), measurement.Plan.Ways.end());
    for (const QJsonValue& message : root[key::Messages].toArray())
        measurement.Messages.push_back(String(message));
    return measurement;
}

// For each way the number of batches, their times and the lines per batch have to fit the sweep's
// lengths before the way is stored, so that one index serves all of them afterwards.
std::variant<TMeasurement, TSweep, TUnreadable> ReadSweep(const QJsonObject& root)
{
    const QJsonObject block = root[key::Sweep].toObject();
    TSweep sweep;
    sweep.Origin = ReadOrigin(root);
    sweep.LoadAtEnd = ReadLoadAtEnd(root);
    // SweepJson writes no formula, so the plan's is emptied; a default left in place would look
    // like something read from the file.
    sweep.Plan.Formula.clear();
    sweep.Plan.Runs = root[key::Runs].toInt();
    sweep.Plan.Warmup = root[key::Warmup].toInt();
    sweep.Plan.Ways.clear();
    // Read before the ways, because their arrays are measured against the number of lengths.
    for (const QJsonValue& length : block[key::Lengths].toArray())
        sweep.Lengths.push_back(length.toInt());
    for (const QJsonValue& value : block[key::Ways].toArray()) {
        const QJsonObject object = value.toObject();
        const std::string name = NameOf(object);
        const std::string named = name.empty() ? std::string("a way") : name;
        // "its times of AGG are at 4 lengths, its sweep at 5".
        const auto atOtherLengths = [&](std::string_view what, std::size_t lengths) {
            // Keeps the message right for a single one: 1 gives "1 length", 4 gives "4 lengths".
            const auto count = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " length" : " lengths"); };
            return TUnreadable{"its " + std::string(what) + " of " + named + " are at " + count(lengths) + ", its sweep at " +
                               std::to_string(sweep.Lengths.size())};
        };
        const QJsonArray batches = object[key::SamplesNs].toArray();
        TSweepWay timed;
        // Comes before the times are read, as the batches have no length of their own written
        // beside them: the third entry belongs to the third length only if the numbers agree.
        if (static_cast<std::size_t>(batches.size()) != sweep.Lengths.size())
            return atOtherLengths("times", static_cast<std::size_t>(batches.size()));
        // emplace_back() adds an empty list and returns a reference to it, which ReadCounts fills
        // in place. After a fault the list is left part-filled, but `timed` is dropped with the
        // return.
        for (const QJsonValue& batch : batches)
            if (std::optional<std::string> bad = ReadCounts(batch, name, TCounted::Times, timed.BatchNs.emplace_back()))
                return TUnreadable{*bad};
        // One count for each length, unlike the times, which are a list for each length.
        if (std::optional<std::string> bad = ReadCounts(object[key::LinesPerBatch], name, TCounted::Lines, timed.LinesPerBatch))
            return TUnreadable{*bad};
        if (timed.LinesPerBatch.size() != sweep.Lengths.size())
            return atOtherLengths("lines per batch", timed.LinesPerBatch.size());
        // Looked up only after the checks, so an unknown way is passed over when its data are
        // sound but still refuses the file when they are not.
        const std::optional<TMeasuredWay> way = WayOfJson(object);
        if (!way)
            continue;
        // A stored way always has batches, so this finds a repeated one. With no lengths at all
        // nothing gets this far: an empty list of lines per batch is refused, and a longer one
        // does not match 0 lengths.
        if (!sweep.Ways[IndexOf(*way)].BatchNs.empty())
            return TUnreadable{"it names " + name + " twice"};
        sweep.Plan.Ways.push_back(*way);
        sweep.Ways[IndexOf(*way)] = std::move(timed);
        sweep.Libraries[IndexOf(*way)] = LibraryOf(object);
    }
    // Any one known way is enough here, whereas a measurement has to hold both CanvasLines and
    // ScanLines.
    if (sweep.Plan.Ways.empty())
        return TUnreadable{"its sweep holds no way that this build knows"};
    // The data lie in slots that go by way, so sorting the plan leaves them where they are.
    std::sort(sweep.Plan.Ways.begin(), sweep.Plan.Ways.end());
    return sweep;
}

} // namespace

// Writes the raw samples together with the figures drawn from them. The ways follow the plan's
// order, and the comparison with a base is added only where one was made.
QByteArray MeasurementJson(const TMeasuredResult& result)
{
    const TMeasurement& measurement = result.Measurement;
    const TMeasurementSummary& summary = result.Summary;
    QJsonArray ways;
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
    // Left out for wall time; ReadMeasurement reads the absence that way, so both sides have to
    // change together.
    if (measurement.Plan.Metric != TMetric::Wall)
        root.insert(key::Metric, Text(MetricKey(measurement.Plan.Metric)));
    root.insert(key::Ways, ways);
    root.insert(key::Ratio, QJsonObject{{key::ScanToCanvas, summary.Ratio},
                                        {key::Low95, summary.RatioInterval.Low},
                                        {key::High95, summary.RatioInterval.High}});
    // Messages are read back with the measurement, while the warnings are written from the summary
    // and not read by ReadMeasurement.
    root.insert(key::Messages, Texts(measurement.Messages));
    root.insert(key::Warnings, Texts(WarningTexts(summary.Warnings)));
    if (result.Comparison)
        root.insert(key::Compare, ComparisonJson(*result.Comparison));
    return Document(root);
}

// Holds, for each way, the batches as they were timed, the median at each length and the line
// fitted through them. Of these ReadSweep takes back the batches and the lines per batch, but not
// the medians or the fit.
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
        // One inner array for each length, in the order of `lengths`; ReadSweep refuses a way
        // whose number of inner arrays differs.
        QJsonArray samples;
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
    // The ways stay inside this block. ReadResults knows a sweep by the key `sweep` and tests for
    // it before it looks for `ways` at the root.
    root.insert(key::Sweep, QJsonObject{{key::Lengths, lengths}, {key::Ways, ways}});
    root.insert(key::Warnings, Texts(WarningTexts(result.Summary.Warnings)));
    if (result.Comparison)
        root.insert(key::Compare, ComparisonJson(*result.Comparison));
    return Document(root);
}

namespace {

// Null keeps "no such time" apart from 0 seconds. Both branches name QJsonValue so that the
// conditional has one type.
QJsonValue Seconds(const std::optional<double>& seconds)
{
    return seconds ? QJsonValue(*seconds) : QJsonValue(QJsonValue::Null);
}

// Tells which build went first in a pair, under the same words that the keys of their times begin
// with.
QString FirstKey(TBuildSide first)
{
    return first == TBuildSide::This ? key::This : key::Other;
}

// What both kinds of run against another build begin `against` with.
template <typename TRun>
QJsonObject AgainstJson(const TRun& run, TMetric metric)
{
    // A template, because the two kinds of run are separate types that share these member names.
    // By the text under `change`, 110 ns here against 100 ns there is 110 / 100 - 1 = 0.1, so a
    // positive change means that this build took longer.
    return QJsonObject{{key::Other, Text(run.OtherProgram)},
                       {key::OtherVersion, Text(run.OtherVersion)},
                       {key::ThisVersion, Text(run.ThisVersion)},
                       {key::Protocol, run.Protocol},
                       {key::Metric, Text(MetricKey(metric))},
                       {key::Change, QStringLiteral("this build's time over the other's, less 1")},
                       {key::MarginPercent, run.Plan.MarginPercent},
                       {key::BudgetSeconds, Seconds(run.Schedule.BudgetSeconds)},
                       {key::Seconds, run.Seconds},
                       {key::BudgetSpent, run.BudgetSpent},
                       {key::Processes, run.Processes}};
}

// The calibration of the machine that widened the ways' intervals; null where none did.
QJsonValue CalibrationJson(const TCalibrationUse& use)
{
    // Tested first because everything below reads through `Used`.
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

} // namespace

// Gives each way its summary and every pair of times behind it. What describes the run as a whole
// goes to the root, and what concerns the two builds goes into `against`.
QByteArray PairedJson(const TPairedResult& result)
{
    const TPairedRun& run = result.Run;
    const TPairedSummary& summary = result.Summary;
    QJsonArray ways;
    for (TMeasuredWay way : run.Plan.Ways) {
        const TPairedWaySummary& of = summary.Of(way);
        // Begins with the change, so percent, ends and verdict lie flat in the way's object, where
        // ReadPairedChanges looks for them. The inserts that follow must not use one of its keys,
        // or they would replace it.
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
        // FigureKey needs a whole figure to name, so one is made of the median and its reference.
        // Against ScanLines, say, the key becomes "vs_scan_lines".
        if (of.VsReference)
            object.insert(FigureKey(TFigureChange{TQuantity::Median, of.Against, *of.VsReference}),
                          ChangeJson(*of.VsReference, key::ChangePercent));
        // same_picture is there for each way, with or without counts, and is the one part of
        // `pixels` that ReadPairedChanges reads.
        QJsonObject pixels{{key::SamePicture, run.SamePicture[IndexOf(way)]}};
        if (const std::optional<TPixelAgreement>& agreement = run.Pixels[IndexOf(way)]) {
            pixels.insert(key::Same, static_cast<qint64>(agreement->Same));
            pixels.insert(key::Extra, static_cast<qint64>(agreement->Extra));
            pixels.insert(key::Missing, static_cast<qint64>(agreement->Missing));
        }
        object.insert(key::Pixels, pixels);
        QJsonArray rounds;
        // A pair is kept as one object, with the process and round it came from and which build
        // went first, so the two times that belong together cannot drift apart.
        for (const TPairedSample& pair : run.Samples[IndexOf(way)])
            rounds.append(QJsonObject{{key::Process, pair.Process},
                                      {key::Round, pair.Round},
                                      {key::First, FirstKey(pair.First)},
                                      {key::ThisNs, static_cast<qint64>(pair.This.WallNs)},
                                      {key::ThisCpuNs, static_cast<qint64>(pair.This.CpuNs)},
                                      {key::OtherNs, static_cast<qint64>(pair.Other.WallNs)},
                                      {key::OtherCpuNs, static_cast<qint64>(pair.Other.CpuNs)}});
        object.insert(key::Rounds, rounds);
        ways.append(object);
    }
    QJsonObject root = OriginJson(run.Origin, run.LoadAtEnd);
    root.insert(key::Formula, Text(run.Plan.Formula));
    root.insert(key::EdgesPerPass, static_cast<qint64>(run.Pass.Edges));
    root.insert(key::Passes, WireframePassCount);
    root.insert(key::Runs, run.Plan.Runs);
    root.insert(key::Warmup, run.Plan.Warmup);
    // Named by the plan's metric, though each pair above holds both the wall and the CPU time
    // whichever of them was chosen.
    QJsonObject against = AgainstJson(run, run.Plan.Metric);
    against.insert(key::Ways, ways);
    against.insert(key::Ratio, ChangeJson(summary.Ratio, key::ChangePercent));
    against.insert(key::Calibration, CalibrationJson(run.Calibration));
    root.insert(key::Against, against);
    root.insert(key::Warnings, Texts(WarningTexts(summary.Warnings)));
    return Document(root);
}

// For each way the changes run over the lengths, while ns_per_call and ns_per_pixel are single
// changes of the fitted figures. Nothing here reads such a file back: ReadResults and
// ReadPairedChanges both refuse it.
QByteArray PairedSweepJson(const TPairedSweepResult& result)
{
    const TPairedSweepRun& run = result.Run;
    // Numbers takes whole counts only, and these medians per line are doubles whose fractions have
    // to be kept.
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
        // A level for the lengths, then one for the rounds, so the pairs at one length stay
        // together.
        for (const std::vector<TPairedBatch>& atLength : run.Batches[IndexOf(way)]) {
            QJsonArray rounds;
            for (const TPairedBatch& batch : atLength)
                rounds.append(QJsonObject{{key::Process, batch.Process},
                                          {key::Round, batch.Round},
                                          {key::First, FirstKey(batch.First)},
                                          {key::ThisNs, static_cast<qint64>(batch.ThisNs)},
                                          {key::OtherNs, static_cast<qint64>(batch.OtherNs)}});
            batches.append(rounds);
        }
        ways.append(QJsonObject{
            {key::Name, Text(WayName(way))},
            {key::Key, Text(WayKey(way))},
            {key::LinesPerBatch, Numbers(run.LinesPerBatch[IndexOf(way)])},
            {key::ThisNsPerLine, doubles(result.Summary.This.Of(way).Fit.MedianNsPerLine)},
            {key::OtherNsPerLine, doubles(result.Summary.Other.Of(way).Fit.MedianNsPerLine)},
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
    // Given as wall time outright, whereas PairedJson passes on the metric of its plan.
    QJsonObject against = AgainstJson(run, TMetric::Wall);
    against.insert(key::Sweep, QJsonObject{{key::Lengths, lengths}, {key::Ways, ways}});
    root.insert(key::Against, against);
    root.insert(key::Warnings, Texts(WarningTexts(result.Summary.Warnings)));
    return Document(root);
}

// The way in for files of a single build. It settles the kind of file by its blocks and leaves the
// contents to the reader of that kind.
std::variant<TMeasurement, TSweep, TUnreadable> ReadResults(std::string_view bytes)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A failed parse leaves a null document, which is no object either, so the parser's error
    // needs no test of its own.
    if (!document.isObject())
        return TUnreadable{"it is no JSON object"};
    const QJsonObject root = document.object();
    const QJsonValue schema = root[key::Schema];
    // Only a schema that is present can be refused. The text "2" fails isDouble() and a 1.5 fails
    // the floor test, and the message shows the value as the file has it, quotes included.
    if (root.contains(key::Schema) &&
        !(schema.isDouble() && schema.toDouble() == std::floor(schema.toDouble()) &&
          schema.toDouble() >= OldestResultsSchema && schema.toDouble() <= ResultsSchema))
        return TUnreadable{"it is of schema " + JsonText(schema) + ", which this build does not read (it reads schemas " +
                           std::to_string(OldestResultsSchema) + " to " + std::to_string(ResultsSchema) + ")"};
    // Tested before the other blocks, so that a run of two builds gets this answer and not the
    // general one at the end, for it has neither `sweep` nor `ways` at its root.
    if (root.contains(key::Against))
        return TUnreadable{"it measured two builds against each other; measure them --against each other again"};
    if (root.contains(key::Sweep))
        return ReadSweep(root);
    if (root.contains(key::Ways))
        return ReadMeasurement(root);
    return TUnreadable{"it is no measurement of Varnel's"};
}

namespace {

// A change as ChangeJson writes it, its per cent under change_percent; nothing where it is not
// one.
std::optional<TChange> ChangeOfJson(const QJsonObject& object)
{
    // Used for the two ends only. NaN keeps an end written as null apart from a real 0 and is
    // written as null again by ChangeJson.
    const auto end = [&object](const QString& name) {
        const QJsonValue value = object[name];
        return value.isDouble() ? value.toDouble() : std::numeric_limits<double>::quiet_NaN();
    };
    const QJsonValue percent = object[key::ChangePercent];
    // A per cent that was written as null ends here: the change is refused, though its verdict may
    // be readable.
    if (!percent.isDouble() || !std::isfinite(percent.toDouble()))
        return std::nullopt;
    // Goes through the verdicts and compares each written name, so a new verdict has to be added
    // to this list before files that hold it can be read.
    for (TVerdict verdict : {TVerdict::Faster, TVerdict::Slower, TVerdict::Same, TVerdict::Undecided,
                             TVerdict::Inconclusive})
        if (String(object[key::Verdict]) == VerdictName(verdict)) {
            TChange change{percent.toDouble(), end(key::Low95), end(key::High95), verdict, TUndecided::No,
                           object[key::MarginPercent].toDouble(DefaultMarginPercent)};
            // Why a change was undecided is not in the file. Wide is put in for each of them, so a
            // reason other than that does not survive being written and read.
            if (verdict == TVerdict::Undecided)
                change.Why = TUndecided::Wide;
            return change;
        }
    return std::nullopt;
}

} // namespace

// Opens ChangeJson to callers elsewhere, with the per cent under change_percent, the key that
// ChangeOfJson looks for.
QJsonObject ChangeAsJson(const TChange& change)
{
    return ChangeJson(change, key::ChangePercent);
}

// Takes the changes, the verdicts and the ratio as the file states them and works nothing out
// again from the rounds. The first fault ends the reading.
std::variant<TPairedChanges, TUnreadable> ReadPairedChanges(std::string_view bytes)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!document.isObject())
        return TUnreadable{"it is no JSON object"};
    const QJsonObject root = document.object();
    // Stricter than ReadResults, which takes a range of schemas: here it has to be the current
    // one, and a file without a schema reads as 0 and is refused.
    if (root[key::Schema].toDouble() != ResultsSchema)
        return TUnreadable{"it is not of schema " + std::to_string(ResultsSchema)};
    const QJsonObject against = root[key::Against].toObject();
    // A missing `against` has become an empty object by now, so this also answers for measurements
    // and sweeps of one build.
    if (!against.contains(key::Ways))
        return TUnreadable{"it is no measured run against another build"};
    TPairedChanges changes;
    changes.ThisVersion = String(against[key::ThisVersion]);
    changes.OtherVersion = String(against[key::OtherVersion]);
    const std::optional<TMetric> metric = MetricOfKey(String(against[key::Metric]));
    if (!metric)
        return TUnreadable{"its metric " + JsonText(against[key::Metric]) + " is none that this build knows"};
    changes.Metric = *metric;
    for (const QJsonValue& each : against[key::Ways].toArray()) {
        const QJsonObject object = each.toObject();
        const std::optional<TMeasuredWay> way = WayOfJson(object);
        // ReadMeasurement passes over a way that it does not know; here the same way refuses the
        // whole file.
        if (!way)
            return TUnreadable{"it holds a way that this build does not know: " + JsonText(object[key::Name])};
        // A search through the ways read so far is enough, as there are few of them. It compares
        // the ways themselves, so two spellings of one way count as the same.
        for (const TPairedWayChange& earlier : changes.Ways)
            if (earlier.Way == *way)
                return TUnreadable{"it holds " + std::string(WayName(*way)) + " twice"};
        const std::optional<TChange> change = ChangeOfJson(object);
        if (!change)
            return TUnreadable{"its change of " + std::string(WayName(*way)) + " is no change in per cent with a verdict"};
        // A missing same_picture reads as false, so a file that says nothing about the pictures
        // does not pass as one where they agree.
        changes.Ways.push_back(TPairedWayChange{*way, *change, object[key::Pixels].toObject()[key::SamePicture].toBool(),
                                                object[key::StateChanged].toBool()});
    }
    const std::optional<TChange> ratio = ChangeOfJson(against[key::Ratio].toObject());
    // Catches an empty `ways`, for which the loop above never ran, and a ratio that is missing or
    // has no finite per cent or known verdict.
    if (changes.Ways.empty() || !ratio)
        return TUnreadable{"it holds no way's change and the speed ratio's"};
    changes.Ratio = *ratio;
    return changes;
}

} // namespace varnel

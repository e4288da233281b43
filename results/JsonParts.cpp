/*
 * Holds the pieces from which the JSON of several kinds of run is built and read back: text and
 * counts, origin, load, changes, comparisons and libraries. Writers and readers come in pairs that
 * must agree on keys and on how an absent value looks, such as a null load. Reading leans on Qt's
 * lenient access, where a missing key gives an empty value instead of an error, so descriptive
 * parts simply come back empty. Times and line counts are held to more: they go through CountOf
 * and ReadCounts, which say what is wrong with them.
 */
#include "results/JsonParts.h"

#include "results/JsonKeys.h"
#include "results/OldSchemas.h"

#include "findings/Warnings.h"

#include <QJsonDocument>
#include <QStringList>

#include <cmath>

namespace varnel {

namespace json {

namespace {

// The largest whole number of nanoseconds that a double holds exactly: a time beyond it came
// from no run.
constexpr double LargestWholeNs = 9007199254740992.0; // 2^53
// The most rounds that a run makes (--runs stops there): a base of more came from no run, and
// its bootstraps would take minutes.
constexpr qsizetype MostRounds = MostRuns;

// A load that was not taken becomes null, which ReadLoad turns back into none, because null reads
// as an empty array.
QJsonValue Load(const std::optional<TLoadAverage>& load)
{
    if (!load)
        return QJsonValue::Null;
    return QJsonArray{(*load)[0], (*load)[1], (*load)[2]};
}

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

std::optional<TLoadAverage> ReadLoad(const QJsonValue& value)
{
    const QJsonArray array = value.toArray();
    // Only the length is checked; an entry that is no number reads as 0.
    if (array.size() != 3)
        return std::nullopt;
    return TLoadAverage{array[0].toDouble(), array[1].toDouble(), array[2].toDouble()};
}

} // namespace

QString Text(std::string_view text)
{
    // A string_view need not end in a zero byte, so its length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string String(const QJsonValue& value)
{
    return value.toString().toStdString();
}

QJsonArray Numbers(const std::vector<std::int64_t>& values)
{
    QJsonArray array;
    // The cast picks QJsonValue's 64-bit constructor: where std::int64_t is long, the call would
    // be ambiguous without it.
    for (std::int64_t value : values)
        array.append(static_cast<qint64>(value));
    return array;
}

QJsonArray Texts(const std::vector<std::string>& texts)
{
    QJsonArray array;
    for (const std::string& text : texts)
        array.append(Text(text));
    return array;
}

// The load at the end is passed separately because the origin holds only the one at the start.
QJsonObject OriginJson(const TOrigin& origin, const std::optional<TLoadAverage>& loadAtEnd)
{
    return QJsonObject{
        {key::Schema, ResultsSchema},
        {key::VarnelVersion, Text(origin.Version)},
        {key::StartedAt, Text(origin.StartedAt)},
        {key::CommandLine, Text(origin.CommandLine)},
        {key::Machine, MachineJson(origin.Machine, origin.LoadAtStart, loadAtEnd)},
    };
}

QJsonObject ChangeJson(const TChange& change, const QString& percentKey)
{
    const auto number = [](double value) { return std::isfinite(value) ? QJsonValue(value) : QJsonValue::Null; };
    return QJsonObject{{percentKey, number(change.Percent)},
                       {key::Low95, number(change.Low95)},
                       {key::High95, number(change.High95)},
                       {key::Verdict, Text(VerdictName(change.Verdict))},
                       {key::MarginPercent, change.MarginPercent}};
}

QString FigureKey(const TFigureChange& figure)
{
    // The median adds no part for its quantity, and a figure taken against nothing adds none for
    // that. A plain median would therefore get an empty key, which ComparisonJson avoids by
    // handling that figure itself.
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

QJsonObject ComparisonJson(const TComparison& comparison)
{
    QJsonArray ways;
    for (const TWayComparison& way : comparison.Ways) {
        QJsonObject object{{key::Name, Text(WayName(way.Way))}, {key::Key, Text(WayKey(way.Way))}};
        for (const TFigureChange& figure : way.Changes) {
            // The plain median's change is spread over the way's own object, beside its name and
            // key. Each other figure gets a nested object under its FigureKey, so that the shared
            // names for interval and verdict do not overwrite one another.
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
    if (comparison.Ratio)
        result.insert(key::Ratio, ChangeJson(*comparison.Ratio, key::ChangePercent));
    return result;
}

void InsertVariant(QJsonObject& object, const TLibrary& library)
{
    if (!library.Variant.empty())
        object.insert(key::LibraryVariant, Text(library.Variant));
}

TLibrary LibraryOf(const QJsonObject& object)
{
    // A missing variant reads as empty text, the counterpart of InsertVariant, which writes no key
    // for an empty one.
    return {String(object[key::Library]), String(object[key::LibraryVersion]), String(object[key::LibraryVariant])};
}

QJsonObject WithLoadedFacts(QJsonObject object, TMeasuredWay way)
{
    // Only a way with a loaded library gains the two keys; for the others the object comes back
    // unchanged.
    if (const TLoadedWay* loaded = WayOf(way).Loaded) {
        object.insert(key::LibraryPath, Text(loaded->Path));
        object.insert(key::LibrarySha256, Text(loaded->Sha256));
    }
    return object;
}

QJsonArray WarningsJson(const std::vector<TWarning>& warnings)
{
    return Texts(WarningTexts(warnings));
}

QByteArray Document(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::string JsonText(const QJsonValue& value)
{
    // A QJsonDocument holds only an array or an object at its top, so a bare value is wrapped in
    // an array and the outer brackets are cut off again: 2 becomes "[2]" and then "2", while [2]
    // becomes "[[2]]" and then "[2]".
    const QByteArray inArray = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return inArray.mid(1, inArray.size() - 2).toStdString();
}

TCount CountOf(const QJsonValue& value)
{
    // The order of the tests decides the answer. Text, 0 and -3 are Missing, as is a NaN, for
    // which `> 0` is false; 2.5 is NotWhole; 2^53 itself is still Whole, and the next double above
    // it is TooLarge.
    if (!value.isDouble() || !(value.toDouble() > 0) || !std::isfinite(value.toDouble()))
        return TCount::Missing;
    if (value.toDouble() != std::floor(value.toDouble()))
        return TCount::NotWhole;
    if (value.toDouble() > LargestWholeNs)
        return TCount::TooLarge;
    return TCount::Whole;
}

std::string NameOf(const QJsonObject& object)
{
    // The way is looked up first, so a file that spells a known way's name differently still gets
    // this build's name in messages.
    if (const std::optional<TMeasuredWay> way = WayOfJson(object))
        return std::string(WayName(*way));
    return String(object[key::Name]);
}

// Counts are appended to `counts`, and a fault halfway leaves those before it there. Pass an empty
// vector, and drop it when a reason comes back.
std::optional<std::string> ReadCounts(const QJsonValue& value, const std::string& name, TCounted counted,
                                      std::vector<std::int64_t>& counts)
{
    const QJsonArray array = value.toArray();
    const bool times = counted == TCounted::Times;
    const std::string whose =
        (times ? "its times of " : "its lines per batch of ") + (name.empty() ? std::string("a way") : name);
    // A missing key and a value that is no array both read as an empty array and end here, so
    // success means at least one count.
    if (array.isEmpty())
        return whose + " are missing or not positive";
    // Tested before the entries, so that an overlong array is refused without being walked.
    if (array.size() > MostRounds)
        return whose + " are more than a run takes (" + std::to_string(array.size()) + "; --runs stops at " +
               std::to_string(MostRounds) + ")";
    for (const QJsonValue& each : array) {
        switch (CountOf(each)) {
        case TCount::Missing: return whose + " are missing or not positive";
        case TCount::NotWhole: return whose + (times ? " are not whole nanoseconds" : " are not whole numbers");
        case TCount::TooLarge:
            return whose + (times ? " are longer than any run (above 2^53 ns)" : " are more than any run draws (above 2^53)");
        // The cast loses nothing, since Whole promises a positive whole number of at most 2^53.
        case TCount::Whole: counts.push_back(static_cast<std::int64_t>(each.toDouble())); break;
        }
    }
    return std::nullopt;
}

TOrigin ReadOrigin(const QJsonObject& root)
{
    // Nothing here refuses a file: absent text stays empty and an absent number of cores reads as
    // 0.
    const QJsonObject machine = root[key::Machine].toObject();
    TOrigin origin;
    origin.Version = String(root[key::VarnelVersion]);
    origin.StartedAt = String(root[key::StartedAt]);
    origin.CommandLine = String(root[key::CommandLine]);
    origin.Machine = TMachine{String(machine[key::Cpu]), machine[key::LogicalCores].toInt(), String(machine[key::Os]),
                              String(machine[key::Qt]),  String(machine[key::Compiler]),      String(machine[key::Build])};
    origin.LoadAtStart = ReadLoad(machine[key::LoadAverage].toObject()[key::Start]);
    return origin;
}

std::optional<TLoadAverage> ReadLoadAtEnd(const QJsonObject& root)
{
    // Each missing level reads as an empty object, so a file without a machine or a load gives
    // none.
    return ReadLoad(root[key::Machine].toObject()[key::LoadAverage].toObject()[key::End]);
}

QJsonValue Seconds(const std::optional<double>& seconds)
{
    return seconds ? QJsonValue(*seconds) : QJsonValue(QJsonValue::Null);
}

QString FirstKey(TBuildSide first)
{
    return first == TBuildSide::This ? key::This : key::Other;
}

} // namespace json

QJsonObject ChangeAsJson(const TChange& change)
{
    // Gives code outside the json namespace the same object as ChangeJson, with the per cent under
    // the usual key.
    return json::ChangeJson(change, json::key::ChangePercent);
}

} // namespace varnel

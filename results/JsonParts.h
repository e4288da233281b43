#pragma once

// What the JSON of more than one kind of run writes or reads alike: text and numbers as JSON
// holds them, where a run came from, a change, the comparison with a base, a way's library, the
// counts of a way's times, and the start of a run against another build. The keys are spelt in
// results/JsonKeys.h, the readings of earlier schemas in results/OldSchemas.h.

#include "results/JsonKeys.h"
#include "results/ResultsJson.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::json {

QString Text(std::string_view text);
std::string String(const QJsonValue& value);
QJsonArray Numbers(const std::vector<std::int64_t>& values);
QJsonArray Texts(const std::vector<std::string>& texts);

// `warnings`: each warning in the words that the run says it in.
QJsonArray WarningsJson(const std::vector<TWarning>& warnings);

// The object indented, UTF-8, as every file is written.
QByteArray Document(const QJsonObject& object);

// A value as JSON writes it: 2, "two", [2].
std::string JsonText(const QJsonValue& value);

// Where the run came from, the keys that every kind of file begins with.
QJsonObject OriginJson(const TOrigin& origin, const std::optional<TLoadAverage>& loadAtEnd);
TOrigin ReadOrigin(const QJsonObject& root);
std::optional<TLoadAverage> ReadLoadAtEnd(const QJsonObject& root);

// A change with its interval and verdict, its per cent under `percentKey`. An end that is not
// finite (a fitted figure near 0) is written as null, which JSON can hold.
QJsonObject ChangeJson(const TChange& change, const QString& percentKey);

// A figure of a comparison other than a way's median: its quantity, then what it is taken
// against, joined by "_": "vs_floor", "ns_per_call", "ns_per_pixel_vs_scan_lines".
QString FigureKey(const TFigureChange& figure);

// `compare`: the comparison of a measured run or a sweep with its base.
QJsonObject ComparisonJson(const TComparison& comparison);

// The part of a library that drew, where it chose one (Fast Lines' lanes); nothing is written for
// the others, whose objects stay as they were.
void InsertVariant(QJsonObject& object, const TLibrary& library);
TLibrary LibraryOf(const QJsonObject& object);

// Where a loaded way's drawer came from: its library's path and the SHA-256 of its bytes.
QJsonObject WithLoadedFacts(QJsonObject object, TMeasuredWay way);

// Reading back. Each reader says why a part cannot be read, or fills its part.

// A whole, positive number of nanoseconds (or of lines) that a run can have written.
enum class TCount { Whole, Missing, NotWhole, TooLarge };
TCount CountOf(const QJsonValue& value);

// How a way's object is named in a message: this build's name for its way, or the name it
// holds where this build knows no such way.
std::string NameOf(const QJsonObject& object);

// What an array of counts holds: times in nanoseconds, or the lines of a sweep's batches.
enum class TCounted { Times, Lines };

// The counts of an array, or why they cannot be read: "its times of NAME are …".
std::optional<std::string> ReadCounts(const QJsonValue& value, const std::string& name, TCounted counted,
                                      std::vector<std::int64_t>& counts);

// The readers of each kind, which ReadResults hands the file's object to once its schema is read.
std::variant<TMeasurement, TSweep, TUnreadable> ReadMeasurement(const QJsonObject& root);
std::variant<TMeasurement, TSweep, TUnreadable> ReadSweep(const QJsonObject& root);

// Of runs against another build: seconds, null where there are none; which build went first.
QJsonValue Seconds(const std::optional<double>& seconds);
QString FirstKey(TBuildSide first);

// What both kinds of run against another build begin `against` with.
template <typename TRun>
QJsonObject AgainstJson(const TRun& run, TMetric metric)
{
    return QJsonObject{{key::Other, Text(run.BaseProgram)},
                       {key::OtherVersion, Text(run.BaseVersion)},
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

} // namespace varnel::json

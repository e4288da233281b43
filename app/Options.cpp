/*
 * Builds the table of command-line options and the texts made from it: help, ranges and errors.
 * ProgramOptions makes the table on its first call and hands out the same one afterwards. The
 * texts in the rows have two kinds of gap: the numbered ones are filled while the table is built,
 * the ones in braces later, by HelpOf and ExclusionError. NumberInRange reads a number and
 * EmptyError picks the kinds of value that may not be empty; the other error functions only word a
 * fault that their caller has found.
 */
#include "app/Options.h"

#include "findings/Measurement.h"
#include "findings/PairedSummary.h"
#include "findings/Ways.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace varnel {

namespace {

// The size is passed along because a string_view need not end in a zero byte.
QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The keys of DefaultWays as the help of --ways shows them: "canvas,scan,raw-floor,painter-floor".
QString DefaultWaysText()
{
    // The keys keep the order of DefaultWays and are joined by bare commas, unlike the list of
    // WayKeysText, so the help shows them as one comma-separated value.
    QStringList keys;
    for (TMeasuredWay way : DefaultWays)
        keys << Utf8(WayKey(way));
    return keys.join(QLatin1Char(','));
}

// A whole number in decimal digits; a decimal as short as it reads back ("0.05", "20").
QString NumberText(double value, TRange::TKind kind)
{
    // Rows hold their numbers as doubles, and the cast drops a fraction, so Low, High and Default
    // of a whole-number row must be whole themselves: 3600.0 prints as "3600".
    if (kind == TRange::TKind::Whole)
        return QString::number(static_cast<qlonglong>(value));
    return QStringLiteral("%1").arg(value);
}

// "a", "a or b", "a, b or c": the words joined as a sentence joins them with `last` ("or").
QString Listed(const QStringList& words, const QString& last)
{
    // An empty list has to leave here, since last() below needs an element. One word comes back as
    // it is; "text" and "markdown" become "text or markdown", as the part before the last word
    // then holds a single word and gets no comma.
    if (words.size() < 2)
        return words.join(QString());
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') + last + QLatin1Char(' ') +
           words.last();
}

// Rows name one another as plain text in Excludes, TakesOnly and Told, so an option that is
// renamed must be renamed in those lists too. The limits and defaults given as constants appear
// both in the help texts and in the ranges, which keeps the two in step.
TOptionTable MakeProgramOptions()
{
    using TKind = TRange::TKind;
    // The fields of a row must stay in the order in which TOptionRow declares them, as C++ asks of
    // designated initializers. A row that needs nothing must not write {with}, as NeedsText has no
    // words for it. The second list is Told: it leaves out help, version, bench, history and
    // worker, and its order is not that of the rows, so a new option of a headless run belongs in
    // both lists. An empty TakesOnly, as for --worker, differs from an absent one: it allows no
    // other option at all.
    return {{
        {.Name = QStringLiteral("help"), .ShortName = QStringLiteral("h"), .Help = QStringLiteral("Show this help.")},
        {.Name = QStringLiteral("version"), .Help = QStringLiteral("Show the program's version.")},
        {.Name = QStringLiteral("bench"),
         .Help = QStringLiteral(
             "Run without a display: click \"Canvas.Lines\", then \"Scan Lines\", and print the times.")},
        {.Name = QStringLiteral("formula"),
         .Value = TValueKind::Text,
         .ValueName = QStringLiteral("text"),
         .Help = QStringLiteral("{with}: the formula (default: %1).").arg(Utf8(DefaultFormula)),
         .Needs = TNeeds::Bench},
        {.Name = QStringLiteral("png"),
         .Value = TValueKind::FileToWrite,
         .ValueName = QStringLiteral("file"),
         .Help = QStringLiteral("{with}: write the picture as an 8-bit palette PNG."),
         .Needs = TNeeds::Bench},
        {.Name = QStringLiteral("mesh"),
         .Value = TValueKind::FileToWrite,
         .ValueName = QStringLiteral("file"),
         .Help = QStringLiteral("{with}: write the mesh of the last click as CSV."),
         .Needs = TNeeds::Bench},
        {.Name = QStringLiteral("runs"),
         .Value = TValueKind::Number,
         .ValueName = QStringLiteral("N"),
         .Help = QStringLiteral("{with}: measure N rounds ({range}) and print their statistics."),
         .Range = TRange{.Kind = TKind::Whole, .Low = 1, .High = MostRuns},
         .Default = 1,
         .Needs = TNeeds::Bench},
        {.Name = QStringLiteral("warmup"),
         .Value = TValueKind::Number,
         .ValueName = QStringLiteral("K"),
         .Help = QStringLiteral(
             "{with}: rounds run first and not measured, {range} (default: {default} with more than one run)."),
         .Range = TRange{.Kind = TKind::Whole, .Low = 0, .High = 100},
         .Default = 1,
         .Needs = TNeeds::Bench},
        {.Name = QStringLiteral("json"),
         .Value = TValueKind::FileToWrite,
         .ValueName = QStringLiteral("file"),
         .Help = QStringLiteral("{with}: write the measurement as JSON."),
         .Needs = TNeeds::Bench},
        {.Name = QStringLiteral("chart"),
         .Value = TValueKind::FileToWrite,
         .ValueName = QStringLiteral("file"),
         .Help = QStringLiteral("{with}: draw the measurement as a PNG chart."),
         .Needs = TNeeds::Bench},
        {.Name = QStringLiteral("ways"),
         .Value = TValueKind::Ways,
         .ValueName = QStringLiteral("list"),
         .Help = QStringLiteral("{with}: the ways to time, comma-separated, from %1, or all (default: %2); the two "
                                "buttons are always among them. A line drawer of your own is KEY=PATH or a PATH "
                                "with a '/' to its library (docs/your-drawer.md).")
                     .arg(WayKeysText(), DefaultWaysText()),
         .Needs = TNeeds::Bench},
        {.Name = QStringLiteral("pictures"),
         .Value = TValueKind::Folder,
         .ValueName = QStringLiteral("folder"),
         .Help = QStringLiteral("{with}: write each way's picture of one pass, and how it differs from Scan Lines', "
                                "as PNGs into the folder (made if missing)."),
         .Needs = TNeeds::Bench},
        // One run of a sweep would leave its fit without intervals.
        {.Name = QStringLiteral("sweep"),
         .Help = QStringLiteral("{with}: time each way on lines of 1, 2, 4 ... 512 pixels instead of the formula's "
                                "wireframe, and split its time into a cost per call and a cost per pixel (default: "
                                "{default} runs)."),
         .Default = 5,
         .Needs = TNeeds::Bench,
         .Excludes = {{{QStringLiteral("formula"), QStringLiteral("png"), QStringLiteral("mesh"),
                        QStringLiteral("pictures")},
                       QStringLiteral("{other} does not go with {this}, which draws lines of its own.")}}},
        {.Name = QStringLiteral("compare"),
         .Value = TValueKind::FileToRead,
         .ValueName = QStringLiteral("file"),
         .Help = QStringLiteral("{with}: compare the measurement with an earlier JSON of the same kind."),
         .Needs = TNeeds::Bench},
        {.Name = QStringLiteral("against"),
         .Value = TValueKind::Program,
         .ValueName = QStringLiteral("program"),
         .Help = QStringLiteral("{with}: measure this build and another build's varnel program in the same rounds, "
                                "each through worker processes of its own, and say whether this build is faster, "
                                "slower or the same as the other at each way (read at the end of its processes, "
                                "until each way is decided) and whether it draws the same pixels. KEY=PATH measures "
                                "another version of the drawer KEY of --ways instead."),
         .Needs = TNeeds::Bench,
         .Excludes = {{{QStringLiteral("compare")},
                       QStringLiteral("{this} does not go with {other}: the other build is measured in the same "
                                      "rounds, a base in another run.")},
                      {{QStringLiteral("png"), QStringLiteral("mesh")},
                       QStringLiteral("{other} does not go with {this}, whose clicks are made by worker processes.")}}},
        {.Name = QStringLiteral("calibrate"),
         .Help = QStringLiteral("{with}: time this build against a copy of itself in repeated short runs for "
                                "--time seconds (default %1), measure how far a whole run of unchanged builds lies "
                                "from the next at each way, and keep it for this machine in "
                                "$XDG_CACHE_HOME/varnel/ (by default ~/.cache/varnel/); later runs --against on "
                                "this machine widen each way's interval by it.")
                     .arg(CalibrateSeconds, 0, 'f', 0),
         .Needs = TNeeds::Bench,
         .Excludes = {{{QStringLiteral("against"), QStringLiteral("compare"), QStringLiteral("sweep"),
                        QStringLiteral("runs"), QStringLiteral("png"), QStringLiteral("mesh"),
                        QStringLiteral("pictures"), QStringLiteral("json"), QStringLiteral("chart")},
                       QStringLiteral("{other} does not go with {this}, which times this build against a copy "
                                      "of itself and keeps only what it finds of the machine.")}}},
        // The range is that of a run for a budget; a run of fixed rounds takes from 1 to its runs.
        {.Name = QStringLiteral("processes"),
         .Value = TValueKind::Number,
         .ValueName = QStringLiteral("N"),
         .Help = QStringLiteral("{with}: how many worker processes of each build the run starts, one after another "
                                "({fixed}; default: one for every %1 rounds, %2 to %3; without --runs, the "
                                "processes that the budget is shared out among, {range}, by default one for every "
                                "%4 s).")
                     .arg(RoundsPerProcess)
                     .arg(FewestProcesses)
                     .arg(MostProcesses)
                     .arg(SecondsPerPlannedProcess, 0, 'g'),
         .Range = TRange{.Kind = TKind::Whole, .Low = FewestPlannedProcesses, .High = MostPlannedProcesses},
         .LowOfFixedRounds = 1,
         .Needs = TNeeds::Against},
        {.Name = QStringLiteral("time"),
         .Value = TValueKind::Number,
         .ValueName = QStringLiteral("seconds"),
         .Help = QStringLiteral("{with} and without --runs: measure for about this many seconds ({range}; default "
                                "{default}), each way until it is decided."),
         .Range = TRange{.Kind = TKind::Whole, .Low = 5, .High = 3600},
         .Default = 60,
         .Needs = TNeeds::AgainstOrCalibrate,
         .Excludes = {{{QStringLiteral("runs")},
                       QStringLiteral("{this} does not go with {other}: a run of a fixed number of rounds has no "
                                      "budget.")}}},
        {.Name = QStringLiteral("margin"),
         .Value = TValueKind::Number,
         .ValueName = QStringLiteral("percent"),
         .Help = QStringLiteral("{with}: a change within this many per cent either way reads the same ({range}; "
                                "default {default})."),
         .Range = TRange{.Kind = TKind::Decimal, .Low = 0.05, .High = 20.0, .Unit = QStringLiteral("per cent")},
         .Default = DefaultMarginPercent,
         .Needs = TNeeds::AgainstOrCompare},
        {.Name = QStringLiteral("fail-on"),
         .Value = TValueKind::FailOn,
         .ValueName = QStringLiteral("answer[:ways]"),
         .Help = QStringLiteral("{with}: exit with a status of the answer's own where it is that: slower (3), faster "
                                "(4) or different (either), at the ways after a colon (slower:scan,fast) or at every "
                                "way; then a way not yet told apart exits with 5, one that the busy machine kept from "
                                "being told apart with 6."),
         .Needs = TNeeds::AgainstOrCompare},
        {.Name = QStringLiteral("format"),
         .Value = TValueKind::Choice,
         .Help = QStringLiteral("{with}: write the report as text (text, the default) or as Markdown to paste into a "
                                "review (markdown): the first line a paragraph, the changes a table."),
         .Choices = {QStringLiteral("text"), QStringLiteral("markdown")},
         .Needs = TNeeds::AgainstOrCompare},
        {.Name = QStringLiteral("metric"),
         .Value = TValueKind::Choice,
         .Help = QStringLiteral("{with}: what the statistics and verdicts read, the time on the wall (wall, the "
                                "default) or the measuring thread's CPU time (cpu)."),
         .Choices = {QStringLiteral("wall"), QStringLiteral("cpu")},
         .Needs = TNeeds::Bench,
         // A sweep times batches of lines, each on the wall.
         .Excludes = {{{QStringLiteral("sweep")},
                       QStringLiteral("{this} does not go with {other}, whose batches are timed on the wall."),
                       QStringLiteral("cpu")}}},
        {.Name = QStringLiteral("history"),
         .Value = TValueKind::FileToRead,
         .ValueName = QStringLiteral("index"),
         .Help = QStringLiteral("Print the history of commits whose store's index.json tools/history wrote: each "
                                "way's paired change from the range's first commit at each commit. It takes --chart "
                                "to draw it as a PNG, and --format markdown, and no other option."),
         .TakesOnly = QStringList{QStringLiteral("chart"), QStringLiteral("format")}},
        {.Name = QStringLiteral("worker"),
         .Help = QStringLiteral(
             "Serve another Varnel's --against on standard input and output; it takes no other option."),
         .TakesOnly = QStringList{}},
    },
    {QStringLiteral("formula"), QStringLiteral("png"), QStringLiteral("mesh"), QStringLiteral("json"),
     QStringLiteral("chart"), QStringLiteral("sweep"), QStringLiteral("compare"), QStringLiteral("against"),
     QStringLiteral("calibrate"), QStringLiteral("runs"), QStringLiteral("time"), QStringLiteral("warmup"),
     QStringLiteral("processes"), QStringLiteral("margin"), QStringLiteral("fail-on"), QStringLiteral("format"),
     QStringLiteral("metric"), QStringLiteral("pictures"), QStringLiteral("ways")}};
}

} // namespace

const TOptionRow& TOptionTable::Row(QStringView name) const
{
    // A linear search that compares names exactly, without the leading dashes. The reference
    // points into Rows, so it holds only until rows are added or removed.
    const auto row =
        std::find_if(Rows.begin(), Rows.end(), [name](const TOptionRow& each) { return each.Name == name; });
    if (row == Rows.end())
        throw std::out_of_range("no option --" + name.toString().toStdString());
    return *row;
}

TOptionRow& TOptionTable::Row(QStringView name)
{
    // Shares the search and its exception with the const overload. Casting the const away is
    // allowed because this overload is only called on a table that is not const, so its rows are
    // not const either.
    return const_cast<TOptionRow&>(std::as_const(*this).Row(name));
}

const TOptionTable& ProgramOptions()
{
    // Built on the first call, once even if several threads arrive together, and kept to the end
    // of the program, so callers may hold references to its rows. The way keys in the help of
    // --ways are therefore those that AllWays gave at that first call.
    static const TOptionTable table = MakeProgramOptions();
    return table;
}

int DefaultProcesses(int runs)
{
    // The division rounds down and the clamp then holds the result between the fewest and the
    // most: 12 runs give 2 processes, 35 give 7 and 100 give 10. The outer min matters for a
    // single run, where the clamp says 2 but there is only one round to share out, so the answer
    // is 1.
    return std::min(runs, std::clamp(runs / RoundsPerProcess, FewestProcesses, MostProcesses));
}

QString HelpOf(const TOptionRow& row)
{
    // The gaps are filled in a copy, so the table keeps its placeholders and the help can be made
    // again. A gap whose field the row lacks stays in the text as written, so a row that writes
    // {range}, {fixed} or {default} must also set the field behind it.
    QString help = row.Help;
    help.replace(QStringLiteral("{with}"), QStringLiteral("With ") + NeedsText(row.Needs));
    if (row.Range)
        help.replace(QStringLiteral("{range}"), RangeText(*row.Range));
    // Kept apart from {range} because the help of --processes shows both: "1 to the runs" for
    // fixed rounds, and the row's own range for a run on a budget.
    if (row.LowOfFixedRounds)
        help.replace(QStringLiteral("{fixed}"),
                     NumberText(*row.LowOfFixedRounds, TRange::TKind::Whole) + QStringLiteral(" to the runs"));
    // A default may stand without a range, as that of --sweep does; it is then written as a whole
    // number, "5". With a range it follows the range's kind, so --margin can show a decimal.
    if (row.Default)
        help.replace(QStringLiteral("{default}"),
                     NumberText(*row.Default, row.Range ? row.Range->Kind : TRange::TKind::Whole));
    return help;
}

QString NeedsText(TNeeds needs)
{
    // There is no default label, so a compiler that warns of unhandled enumerators can point here
    // when TNeeds grows. The return after the switch serves a value that is none of the
    // enumerators.
    switch (needs) {
    case TNeeds::Nothing: return {};
    case TNeeds::Bench: return QStringLiteral("--bench");
    case TNeeds::Against: return QStringLiteral("--against");
    case TNeeds::AgainstOrCompare: return QStringLiteral("--against or --compare");
    case TNeeds::AgainstOrCalibrate: return QStringLiteral("--against or --calibrate");
    }
    return {};
}

QString RangeText(const TRange& range)
{
    // Both ends are written in the range's own kind, so the help and the error of an option show
    // the same text for the same range.
    return QStringLiteral("%1 to %2").arg(NumberText(range.Low, range.Kind), NumberText(range.High, range.Kind));
}

std::optional<double> NumberInRange(const QString& text, const TRange& range)
{
    double value = 0.0;
    // The checks below go byte by byte over UTF-8. A digit of another script becomes bytes outside
    // '0' to '9' and is refused, as are signs, blanks and exponents.
    const std::string digits = text.toStdString();
    const bool whole = range.Kind == TRange::TKind::Whole;
    // A whole number may hold no point and a decimal one at most, so "5.0" is refused for --runs
    // and read for --margin. A lone point has to be named apart, because it would pass both the
    // count and the character test without holding a digit.
    if (digits.empty() || digits == "." || std::count(digits.begin(), digits.end(), '.') > (whole ? 0 : 1) ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return std::nullopt;
    // From here the text is known to be digits, with perhaps one point in a decimal, so the
    // conversions below meet nothing else.
    if (whole) {
        // Leading zeros change no number; past them, more than nine digits is beyond every
        // range, and nine never overflow an int.
        const std::string_view significant = std::string_view(digits).substr(std::min(digits.find_first_not_of('0'), digits.size()));
        // For "000" the search finds no other character and returns npos, which min turns into the
        // length, so the view is empty and reads as 0 below. "007" leaves "7". The length test has
        // to come before std::stoi, which throws on a number too large for an int.
        if (significant.size() > 9)
            return std::nullopt;
        value = significant.empty() ? 0 : std::stoi(std::string(significant));
    } else {
        // Any number of digits reads as the nearest double, so none is refused for its length.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The first test catches a number that a double cannot hold, the second any text left
        // unread. Forms such as "5." and ".5" are read to their end and pass.
        if (error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
    }
    // Both ends belong to the range: with 5 to 3600, "5" and "3600" are taken and "4" is not.
    if (value < range.Low || value > range.High)
        return std::nullopt;
    return value;
}

QString RangeError(const TOptionRow& row, const TRange& range, const QString& value)
{
    // The unit is used only for decimals: --margin gives "--margin takes a number of per cent from
    // 0.05 to 20, not '50'." A decimal range therefore needs its Unit set. The range comes as a
    // parameter and not from the row, so that the limits told are the ones the caller checked
    // against.
    const QString number = range.Kind == TRange::TKind::Whole ? QStringLiteral("a whole number")
                                                               : QStringLiteral("a number of ") + range.Unit;
    return QStringLiteral("--%1 takes %2 from %3, not '%4'.").arg(row.Name, number, RangeText(range), value);
}

QString ValueNameOf(const TOptionRow& row)
{
    // Rows with choices leave ValueName empty, since it would not be read: --metric shows as
    // "wall|cpu".
    return row.Value == TValueKind::Choice ? row.Choices.join(QLatin1Char('|')) : row.ValueName;
}

bool IsCount(const TOptionRow& row)
{
    // True for --runs, --warmup, --processes and --time. --margin is left out as a decimal, and
    // --sweep because it takes no value, although it has a default. The range is tested before it
    // is dereferenced, so a number row without one is no count.
    return row.Value == TValueKind::Number && row.Range && row.Range->Kind == TRange::TKind::Whole;
}

// Says only how to word the refusal and does not look at whether the value is wrong. The value
// goes into the same arg call as the other texts, which fills all places in one pass, so a "%1"
// typed by the user is shown as typed.
QString ValueError(const TOptionRow& row, const QString& value)
{
    switch (row.Value) {
    case TValueKind::Choice:
        return QStringLiteral("--%1 takes %2, not '%3'.").arg(row.Name, Listed(row.Choices, QStringLiteral("or")), value);
    case TValueKind::Ways:
        return QStringLiteral("--%1 takes names from %2 and all, separated by commas; not '%3'.")
            .arg(row.Name, WayKeysText(), value);
    case TValueKind::FailOn:
        return QStringLiteral("--%1 takes slower, faster or different, and the ways after a colon (slower:scan,fast); "
                              "not '%2'.")
            .arg(row.Name, value);
    // Every other kind is treated as a number, so the row must have a range: value() throws
    // std::bad_optional_access without one. The row's full range is told here; a caller with a
    // narrower one uses RangeError directly.
    default: return RangeError(row, row.Range.value(), value);
    }
}

// Goes by the kind alone: the caller has already found the value empty.
std::optional<QString> EmptyError(const TOptionRow& row)
{
    switch (row.Value) {
    case TValueKind::FileToRead:
    case TValueKind::FileToWrite: return QStringLiteral("--%1 needs a file name, not an empty one.").arg(row.Name);
    case TValueKind::Folder: return QStringLiteral("--%1 needs a folder name, not an empty one.").arg(row.Name);
    case TValueKind::Program: return QStringLiteral("--%1 needs a program, not an empty name.").arg(row.Name);
    // Nothing here does not mean that the empty value is accepted: an empty number, for one, is
    // refused later by NumberInRange.
    default: return std::nullopt;
    }
}

QString InputText(const TOptionRow& row)
{
    // Meant for the two input kinds, FileToRead and Program; a row of any other kind would get the
    // wording of a file that is read.
    return row.Value == TValueKind::Program ? QStringLiteral("the program that --%1 runs").arg(row.Name)
                                            : QStringLiteral("the file that --%1 reads").arg(row.Name);
}

QString TakesOnlyError(const QString& name, const QStringList& takes, const QString& other)
{
    // The empty list needs a sentence of its own, as there is nothing to name after "takes"; the
    // offending option is then left out of the error.
    if (takes.isEmpty())
        return QStringLiteral("--%1 takes no other option.").arg(name);
    QStringList written;
    // The list holds bare names and the error shows them as typed: --history given with --runs
    // reads "--history takes --chart and --format and no other option; not --runs."
    for (const QString& each : takes)
        written << QStringLiteral("--") + each;
    return QStringLiteral("--%1 takes %2 and no other option; not --%3.")
        .arg(name, Listed(written, QStringLiteral("and")), other);
}

QString ExclusionError(const TExclusion& exclusion, const QString& name, const QString& other)
{
    // Whether the exclusion applies is for the caller to settle, including whether the option was
    // given the exclusion's Choice; this only fills in the words.
    const QString option = QStringLiteral("--") + name;
    // replace edits in place, so it works on a copy and the table's text stays whole. With an
    // empty Choice, --sweep and --png give "--png does not go with --sweep, which draws lines of
    // its own."; with the choice cpu, {this} becomes "--metric cpu".
    return QString(exclusion.Error)
        .replace(QStringLiteral("{this}"), exclusion.Choice.isEmpty() ? option : option + QLatin1Char(' ') + exclusion.Choice)
        .replace(QStringLiteral("{other}"), QStringLiteral("--") + other);
}

QString WayKeysText()
{
    // Asks AllWays on each call, so an error worded by ValueError lists the ways as they are at
    // that moment, while the help keeps the list from when the table was built.
    QStringList keys;
    for (const TWayFacts& way : AllWays())
        keys << Utf8(way.Key);
    return keys.join(QStringLiteral(", "));
}

} // namespace varnel

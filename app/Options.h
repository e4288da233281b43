#pragma once

// The program's options as data, one row for each: its name, the kind of value that it takes and
// how that is read, its help, the numbers or the words that it takes, its default, what it needs,
// what it does not go with and what it goes with alone. One pass of the parser reads and checks
// every row as the row says; the help (and so the manual page, which is made from the help) takes
// its ranges, choices and defaults from the rows; so each rule, limit and default is written once,
// here.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace varnel {

// What an option needs to be given with. --against needs --bench, so an option that needs
// --against needs --bench as well; each is told in turn.
enum class TNeeds { Nothing, Bench, Against, AgainstOrCompare, AgainstOrCalibrate };

// The seconds that --calibrate times for without --time.
inline constexpr double CalibrateSeconds = 300;

// The worker processes of each build that a run --against of fixed rounds starts by default: one
// for every RoundsPerProcess rounds, no fewer than FewestProcesses (where the rounds allow) and
// no more than MostProcesses.
inline constexpr int RoundsPerProcess = 5;
inline constexpr int FewestProcesses = 2;
inline constexpr int MostProcesses = 10;

// How many worker processes of each build a run of `runs` fixed rounds starts unless told.
int DefaultProcesses(int runs);

// The kind of value that an option takes, which says how it is read and checked.
enum class TValueKind {
    // None: the option is given or not.
    Flag,
    // Any text, read as UTF-8, the empty one too.
    Text,
    // A number of the row's Range: a whole number, or a decimal of its unit.
    Number,
    // A file that the run reads, or a program that it starts: a name that is not empty, kept
    // byte for byte. No output may be written over it.
    FileToRead,
    Program,
    // A file that the run writes, or a folder that it writes into (made if missing): a name that
    // is not empty, kept byte for byte, of no other output and no input.
    FileToWrite,
    Folder,
    // Ways, comma-separated, as ParseWayChoice reads them.
    Ways,
    // One of the row's Choices.
    Choice,
    // An answer and the ways after a colon, as FailOnOf reads them.
    FailOn,
};

// The numbers that an option takes, from Low to High: whole numbers written in decimal digits
// alone, or decimals written in digits and at most one point.
struct TRange {
    enum class TKind { Whole, Decimal };
    TKind Kind = TKind::Whole;
    double Low = 0.0;
    double High = 0.0;
    // What a decimal counts, as its error names it ("per cent"); empty for a whole number.
    QString Unit{};
};

// The options that do not go with an option, and the error where one of them is given with it:
// in Error, {this} stands for the option and {other} for the other one, each as written
// ("--sweep").
struct TExclusion {
    QStringList Others;
    QString Error;
    // Where only one of the option's choices does not go with them, that choice ({this} then
    // stands for the option and the choice: "--metric cpu"); empty: the option, whatever its value.
    QString Choice{};
};

struct TOptionRow {
    // As written after "--", and the one letter written after "-" (empty: none).
    QString Name{};
    QString ShortName{};
    // What it takes, and the name of its value in the help ("file"); a choice's is its choices
    // ("text|markdown").
    TValueKind Value = TValueKind::Flag;
    QString ValueName{};
    // Its help: {with} stands for what it needs ("With --bench"), {range} for its range ("1 to
    // 1000") and {default} for its default, where the help shows them.
    QString Help{};
    // For an option that takes a number.
    std::optional<TRange> Range{};
    // For --processes: a run of fixed rounds takes from this number to its runs instead of Range
    // ({fixed} in the help: "1 to the runs").
    std::optional<double> LowOfFixedRounds{};
    // For an option that takes a choice, in the order of its help and its error.
    QStringList Choices{};
    // The number that its help calls its default: the value where the option is not given, or
    // for --sweep the runs that a sweep makes unless --runs says otherwise.
    std::optional<double> Default{};
    TNeeds Needs = TNeeds::Nothing;
    // Told in this order, where the option is given.
    std::vector<TExclusion> Excludes{};
    // For an option that is a run of its own (--history, --worker): the only options that it
    // goes with; nothing for the others.
    std::optional<QStringList> TakesOnly{};
};

// The rows in the order of the help.
struct TOptionTable {
    std::vector<TOptionRow> Rows;
    // The options of a headless run in the order in which their faults are told: of each, what
    // it needs, then its value, then what it does not go with. Counts (whole numbers) are read
    // only after the outputs are checked against each other, in this order too: the range and the
    // default of one may hang on another (--processes on --runs, --runs on --sweep).
    QStringList Told{};

    // The row of the option of that name; throws std::out_of_range where no row has it.
    const TOptionRow& Row(QStringView name) const;
    TOptionRow& Row(QStringView name);
};

// The program's options.
const TOptionTable& ProgramOptions();

// The row's help with its placeholders filled in.
QString HelpOf(const TOptionRow& row);

// "--bench", "--against or --compare": what an option that needs `needs` is to be given with.
QString NeedsText(TNeeds needs);

// "1 to 1000", "0.05 to 20".
QString RangeText(const TRange& range);

// The name of the row's value in the help: its choices for a choice ("text|markdown").
QString ValueNameOf(const TOptionRow& row);

// Whether the row takes a count, a whole number that is read after the other values.
bool IsCount(const TOptionRow& row);

// Why `value` is no value of the row's choice, ways or answer:
// "--format takes text or markdown, not 'html'.".
QString ValueError(const TOptionRow& row, const QString& value);

// Why the row's value is empty where it may not be: "--png needs a file name, not an empty one.";
// nothing for a kind whose value may be empty.
std::optional<QString> EmptyError(const TOptionRow& row);

// What an input row names, as an error of an output written over it says:
// "the file that --compare reads", "the program that --against runs".
QString InputText(const TOptionRow& row);

// Why the option `name`, which takes only `takes`, is given with `other`.
QString TakesOnlyError(const QString& name, const QStringList& takes, const QString& other);

// The number that `text` writes where it is one of the range's kind and within it: no sign, no
// exponent, no blanks, whatever the locale. Nothing otherwise.
std::optional<double> NumberInRange(const QString& text, const TRange& range);

// Why `value` is no value of the row's option, whose range is `range` (a run of fixed rounds
// narrows that of --processes): "--runs takes a whole number from 1 to 1000, not '0'.".
QString RangeError(const TOptionRow& row, const TRange& range, const QString& value);

// The error of `exclusion` of the option `name` where `other` is given with it (and the
// exclusion's choice).
QString ExclusionError(const TExclusion& exclusion, const QString& name, const QString& other);

// Every way's key, as --ways takes them: "canvas, scan, raw-floor, painter-floor, ...".
QString WayKeysText();

} // namespace varnel

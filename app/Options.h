#pragma once

// The program's options as data, one row for each: its name, the name of its value, its help,
// the numbers that it takes, its default, what it needs and what it does not go with. The parser,
// the help (and so the manual page, which is made from the help) and the checks of ranges all
// read the table, so that each limit and each default is written once, here.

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
};

struct TOptionRow {
    // As written after "--", and the one letter written after "-" (empty: none).
    QString Name{};
    QString ShortName{};
    // The name of its value in the help ("file"); empty for an option that takes none.
    QString ValueName{};
    // Its help: {with} stands for what it needs ("With --bench"), {range} for its range ("1 to
    // 1000") and {default} for its default, where the help shows them.
    QString Help{};
    // For an option that takes a number.
    std::optional<TRange> Range{};
    // The number that its help calls its default: the value where the option is not given, or
    // for --sweep the runs that a sweep makes unless --runs says otherwise.
    std::optional<double> Default{};
    TNeeds Needs = TNeeds::Nothing;
    // Told in this order, where the option is given.
    std::vector<TExclusion> Excludes{};
};

// The rows in the order of the help.
struct TOptionTable {
    std::vector<TOptionRow> Rows;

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

// The number that `text` writes where it is one of the range's kind and within it: no sign, no
// exponent, no blanks, whatever the locale. Nothing otherwise.
std::optional<double> NumberInRange(const QString& text, const TRange& range);

// Why `value` is no value of the row's option, whose range is `range` (a run of fixed rounds
// narrows that of --processes): "--runs takes a whole number from 1 to 1000, not '0'.".
QString RangeError(const TOptionRow& row, const TRange& range, const QString& value);

// The error of `exclusion` of the option `name` where `other` is given with it.
QString ExclusionError(const TExclusion& exclusion, const QString& name, const QString& other);

// Every way's key, as --ways takes them: "canvas, scan, raw-floor, painter-floor, ...".
QString WayKeysText();

} // namespace varnel

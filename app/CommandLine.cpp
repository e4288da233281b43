#include "app/CommandLine.h"

#include "app/Outputs.h"
#include "app/WorkerClient.h"
#include "measure/Machine.h"
#include "platform/OutputFile.h"
#include "runtime/VisibleText.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <optional>
#include <span>
#include <unistd.h>
#include <utility>

namespace varnel {

namespace {

// Whether `value` is one of the options as it would be written on the command line.
bool IsOption(const QString& value, const QList<QCommandLineOption>& options)
{
    for (const QCommandLineOption& option : options)
        for (const QString& name : option.names()) {
            const QString written = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            if (value == written || value.startsWith(written + QLatin1Char('=')))
                return true;
        }
    return false;
}

// The bytes of the value of option `name` as the system passed them: the argument after
// "--name", or what follows "--name=". The parser has made sure that it is given once.
std::string RawValue(const std::vector<std::string>& arguments, const QString& name)
{
    const std::string option = "--" + name.toStdString();
    for (std::size_t k = 1; k < arguments.size(); ++k) {
        if (arguments[k] == "--")
            break;
        if (arguments[k] == option && k + 1 < arguments.size())
            return arguments[k + 1];
        if (arguments[k].starts_with(option + "="))
            return arguments[k].substr(option.size() + 1);
    }
    return {};
}

// What the command line gives an option, read as its row says.
struct TGiven {
    bool Given = false;
    // As read as UTF-8, and as the system passed it (for a name of a file, kept byte for byte).
    QString Text;
    std::string Bytes;
    std::optional<double> Number{};
    std::optional<TWayChoice> Ways{};
    std::optional<TFailOn> FailOn{};
};

// Reads the value of the given option `row` as its kind says, a number within `range`; the
// error where it is none of that kind.
std::optional<QString> ReadValue(const TOptionRow& row, const TRange& range, TGiven& given)
{
    switch (row.Value) {
    case TValueKind::Flag:
    case TValueKind::Text: return std::nullopt;
    case TValueKind::Number:
        given.Number = NumberInRange(given.Text, range);
        return given.Number ? std::nullopt : std::optional<QString>(RangeError(row, range, given.Text));
    case TValueKind::FileToRead:
    case TValueKind::Program:
    case TValueKind::FileToWrite:
    case TValueKind::Folder: return given.Bytes.empty() ? EmptyError(row) : std::nullopt;
    case TValueKind::Ways:
        // As given, bytes and all: a drawer's path is a file name.
        given.Ways = ParseWayChoice(given.Bytes);
        return given.Ways ? std::nullopt : std::optional<QString>(ValueError(row, given.Text));
    case TValueKind::Choice:
        return row.Choices.contains(given.Text) ? std::nullopt : std::optional<QString>(ValueError(row, given.Text));
    case TValueKind::FailOn:
        given.FailOn = FailOnOf(given.Text.toStdString());
        return given.FailOn ? std::nullopt : std::optional<QString>(ValueError(row, given.Text));
    }
    return std::nullopt;
}

// The options of the command line, each read as its row says.
class TOptionsGiven {
public:
    TOptionsGiven(const TOptionTable& table, const QCommandLineParser& parser, const std::vector<std::string>& arguments)
        : Table(table)
    {
        for (const TOptionRow& row : table.Rows)
            Values.push_back({.Given = parser.isSet(row.Name),
                              .Text = parser.value(row.Name),
                              .Bytes = RawValue(arguments, row.Name)});
    }

    const TOptionRow& Row(QStringView name) const { return Table.Row(name); }
    const TGiven& Of(QStringView name) const { return Values[IndexOf(Row(name))]; }
    const TGiven& Of(const TOptionRow& row) const { return Values[IndexOf(row)]; }
    bool Given(QStringView name) const { return Of(name).Given; }

    // The first fault of the values that stand alone, told in the table's order: of each
    // option, what it needs beyond --bench, its value, what it does not go with.
    std::optional<QString> FirstFault()
    {
        for (const QString& name : Table.Told) {
            const TOptionRow& row = Row(name);
            TGiven& given = Values[IndexOf(row)];
            if (!given.Given)
                continue;
            if (!Met(row.Needs))
                return QStringLiteral("--%1 needs %2.").arg(row.Name, NeedsText(row.Needs));
            if (!IsCount(row))
                if (const std::optional<QString> error = ReadValue(row, row.Range.value_or(TRange{}), given))
                    return error;
            for (const TExclusion& exclusion : row.Excludes)
                if (exclusion.Choice.isEmpty() || exclusion.Choice == given.Text)
                    for (const QString& other : exclusion.Others)
                        if (Given(other))
                            return ExclusionError(exclusion, row.Name, other);
        }
        return std::nullopt;
    }

    // The first fault of the counts, told in the table's order; a row that narrows its range to
    // a run of fixed rounds takes up to `runs` where `fixedRounds`.
    std::optional<QString> FirstFaultOfCounts(bool fixedRounds, const std::function<int()>& runs)
    {
        std::optional<QString> first;
        for (const QString& name : Table.Told) {
            const TOptionRow& row = Row(name);
            TGiven& given = Values[IndexOf(row)];
            if (!given.Given || !IsCount(row))
                continue;
            const TRange range = row.LowOfFixedRounds && fixedRounds
                                     ? TRange{.Low = *row.LowOfFixedRounds, .High = static_cast<double>(runs())}
                                     : row.Range.value();
            if (const std::optional<QString> error = ReadValue(row, range, given); error && !first)
                first = error;
        }
        return first;
    }

    // The options of the kinds, in the table's order, each with the name that it is given
    // (empty where it is not given).
    std::vector<std::pair<const TOptionRow*, const std::string*>> OfKind(std::initializer_list<TValueKind> kinds) const
    {
        std::vector<std::pair<const TOptionRow*, const std::string*>> rows;
        for (const TOptionRow& row : Table.Rows)
            if (std::find(kinds.begin(), kinds.end(), row.Value) != kinds.end())
                rows.emplace_back(&row, &Of(row).Bytes);
        return rows;
    }

private:
    std::size_t IndexOf(const TOptionRow& row) const { return static_cast<std::size_t>(&row - Table.Rows.data()); }

    bool Met(TNeeds needs) const
    {
        switch (needs) {
        case TNeeds::Nothing:
        case TNeeds::Bench: return true;
        case TNeeds::Against: return Given(u"against");
        case TNeeds::AgainstOrCompare: return Given(u"against") || Given(u"compare");
        case TNeeds::AgainstOrCalibrate: return Given(u"against") || Given(u"calibrate");
        }
        return true;
    }

    const TOptionTable& Table;
    std::vector<TGiven> Values;
};

// The outputs: each option with the file it names (empty where it is not given).
using TOutputs = std::span<const std::pair<const TOptionRow*, const std::string*>>;

// Why the pictures' folder cannot be written as asked, as a usage error; nothing where it can.
std::optional<QString> PicturesCollision(const TCommandLine& command, TOutputs files)
{
    const std::string& folder = command.PicturesFolder;
    if (folder.empty())
        return std::nullopt;
    if (const std::optional<std::string> target = DanglingLinkTarget(folder))
        return QStringLiteral("--pictures names a link to a missing folder (%1); make the folder, or name another.")
            .arg(QString::fromStdString(*target));
    if (!IsFolder(folder) && access(folder.c_str(), F_OK) == 0)
        return QStringLiteral("--pictures names a file, not a folder.");
    const std::vector<TPictureFile> pictures = PictureFiles(folder, command.Plan.Ways, !command.AgainstProgram.empty());
    for (const auto& [option, file] : files) {
        if (file->empty())
            continue;
        if (SameFile(*file, folder))
            return QStringLiteral("--%1 names the folder that --pictures writes into; each output needs its own.")
                .arg(option->Name);
        for (const TPictureFile& picture : pictures)
            if (SameFile(*file, picture.Name))
                return QStringLiteral("--%1 and --pictures name the same file (%2); each output needs its own.")
                    .arg(option->Name, QString::fromStdString(picture.Name));
    }
    return std::nullopt;
}

// Why an output would be written over one of the run's inputs (a file that an option reads, a
// program that it runs, or this program's own file), as a usage error; nothing where none would.
std::optional<QString> InputCollision(const TCommandLine& command, TOutputs files, TOutputs inputRows)
{
    std::vector<std::pair<QString, const std::string*>> inputs;
    for (const auto& [option, input] : inputRows)
        inputs.emplace_back(InputText(*option), input);
    const std::string self = ThisProgram();
    inputs.emplace_back(QStringLiteral("this program's own file"), &self);
    const auto overwritten = [&](const std::string& output) -> std::optional<QString> {
        for (const auto& [what, input] : inputs)
            if (!input->empty() && SameFile(output, *input))
                return what;
        return std::nullopt;
    };
    for (const auto& [option, file] : files)
        if (!file->empty())
            if (const std::optional<QString> input = overwritten(*file))
                return QStringLiteral("--%1 names %2; it would be written over.").arg(option->Name, *input);
    if (!command.PicturesFolder.empty())
        for (const TPictureFile& picture : PictureFiles(command.PicturesFolder, command.Plan.Ways, !command.AgainstProgram.empty()))
            if (const std::optional<QString> input = overwritten(picture.Name))
                return QStringLiteral("--pictures would write over %1 (%2).")
                    .arg(*input, QString::fromStdString(picture.Name));
    return std::nullopt;
}

// Why an output would be a folder, the file that the results or the errors go to, or another
// output, as a usage error; nothing where none would.
std::optional<QString> OutputCollision(TOutputs files)
{
    // An output written over the file that the results or the errors go to would be replaced
    // by them or garble them.
    const std::pair<int, QString> standardFiles[] = {
        {STDOUT_FILENO, QStringLiteral("the results on standard output")},
        {STDERR_FILENO, QStringLiteral("errors on standard error")}};
    for (std::size_t a = 0; a < files.size(); ++a) {
        const std::string& first = *files[a].second;
        if (first.empty())
            continue;
        // A folder cannot be written as a file; it is refused here rather than after the run.
        if (IsFolder(first))
            return QStringLiteral("--%1 names a folder, not a file.").arg(files[a].first->Name);
        for (const auto& [descriptor, what] : standardFiles)
            if (IsRegularFileOf(descriptor, first))
                return QStringLiteral("--%1 names the file that %2 go to.").arg(files[a].first->Name, what);
        for (std::size_t b = a + 1; b < files.size(); ++b)
            if (!files[b].second->empty() && SameFile(first, *files[b].second))
                return QStringLiteral("--%1 and --%2 name the same file; each output needs its own.")
                    .arg(files[a].first->Name, files[b].first->Name);
    }
    return std::nullopt;
}

// The row's default, which is a whole number wherever the parser takes one.
int WholeDefault(const TOptionRow& row)
{
    return static_cast<int>(row.Default.value());
}

// The given count, or `fallback`.
int CountOr(const TGiven& given, int fallback)
{
    return given.Number ? static_cast<int>(*given.Number) : fallback;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& rawArguments, const TOptionTable& table)
{
    QStringList arguments;
    for (const std::string& argument : rawArguments)
        arguments << QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size()));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plots z = f(x, y) as a wireframe and times two ways of drawing it.\n"
                       "Without options it opens the control panel window.\n"
                       "Exit status: 0 done; 1 a failure, said in an \"error:\" line; 2 a usage error, or a run\n"
                       "refused before it starts; with --fail-on, 3 slower, 4 faster, 5 not yet told apart,\n"
                       "6 not told apart on a busy machine."));
    QList<QCommandLineOption> options;
    for (const TOptionRow& row : table.Rows) {
        const QStringList names = row.ShortName.isEmpty() ? QStringList{row.Name} : QStringList{row.ShortName, row.Name};
        options << QCommandLineOption(names, HelpOf(row), ValueNameOf(row));
    }
    parser.addOptions(options);

    TCommandLine command;
    command.Arguments = rawArguments;
    // Without an application object Qt cannot know the program's name.
    const QString programName = arguments.isEmpty() ? QStringLiteral("varnel") : arguments.first().section('/', -1);
    const auto helpText = [&] { return parser.helpText().replace(QStringLiteral("<executable_name>"), programName); };
    const auto usageError = [&](const QString& error) {
        command.Action = TCommandLine::TAction::UsageError;
        // The error is one line, whatever the names and values that it quotes hold.
        command.Text = QStringLiteral("error: ") + QString::fromStdString(VisibleText(error.toStdString())) +
                       QStringLiteral("\n\n") + helpText();
        return command;
    };
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    const QStringList found = parser.optionNames(); // one entry per occurrence
    for (const QCommandLineOption& option : options) {
        const QString name = option.names().constLast();
        const auto times = std::count_if(found.begin(), found.end(),
                                         [&option](const QString& each) { return option.names().contains(each); });
        if (times > 1)
            return usageError(QStringLiteral("--%1 is given more than once.").arg(name));
        // "--png --mesh m.csv" takes "--mesh" as the picture's file: an option's value that
        // is itself an option means that the value was left out.
        const QStringList values = parser.values(option);
        if (std::any_of(values.begin(), values.end(), [&options](const QString& each) { return IsOption(each, options); }))
            return usageError(QStringLiteral("Missing value after '--%1'.").arg(name));
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("Unknown argument '%1'.").arg(parser.positionalArguments().first()));
    TOptionsGiven given(table, parser, rawArguments);
    if (given.Given(u"help")) {
        command.Action = TCommandLine::TAction::Help;
        command.Text = helpText();
        return command;
    }
    if (given.Given(u"version")) {
        command.Action = TCommandLine::TAction::Version;
        command.Text = QStringLiteral("varnel %1\n").arg(QString::fromStdString(VarnelVersion()));
        return command;
    }
    // A run of its own takes only the options that its row names, each read as its row says.
    const auto runOfItsOwn = [&](const TOptionRow& row) -> std::optional<QString> {
        for (const QString& name : found)
            if (name != row.Name && !row.TakesOnly->contains(name))
                return TakesOnlyError(row.Name, *row.TakesOnly, name);
        for (const QString& name : QStringList{row.Name} + *row.TakesOnly) {
            const TOptionRow& each = table.Row(name);
            TGiven value = given.Of(each);
            if (value.Given)
                if (const std::optional<QString> error = ReadValue(each, each.Range.value_or(TRange{}), value))
                    return error;
        }
        return std::nullopt;
    };
    if (given.Given(u"worker")) {
        if (const std::optional<QString> error = runOfItsOwn(table.Row(u"worker")))
            return usageError(*error);
        command.Action = TCommandLine::TAction::Worker;
        return command;
    }
    if (given.Given(u"history")) {
        command.Action = TCommandLine::TAction::History;
        if (const std::optional<QString> error = runOfItsOwn(table.Row(u"history")))
            return usageError(*error);
        command.HistoryIndex = given.Of(u"history").Bytes;
        command.ChartFile = given.Of(u"chart").Bytes;
        command.Markdown = given.Of(u"format").Text == QStringLiteral("markdown");
        return command;
    }
    if (!given.Given(u"bench")) {
        for (const TOptionRow& row : table.Rows)
            if (row.Needs != TNeeds::Nothing && given.Of(row).Given)
                return usageError(QStringLiteral("--%1 needs %2.").arg(row.Name, NeedsText(TNeeds::Bench)));
        return command;
    }
    command.Action = TCommandLine::TAction::Headless;
    // The first fault found is the one told: what an option needs, its value and what it does
    // not go with come from its row, in the table's order.
    if (const std::optional<QString> error = given.FirstFault())
        return usageError(*error);
    if (given.Given(u"formula"))
        command.Plan.Formula = given.Of(u"formula").Text.toStdString();
    command.PngFile = given.Of(u"png").Bytes;
    command.MeshFile = given.Of(u"mesh").Bytes;
    command.JsonFile = given.Of(u"json").Bytes;
    command.ChartFile = given.Of(u"chart").Bytes;
    command.PicturesFolder = given.Of(u"pictures").Bytes;
    command.CompareFile = given.Of(u"compare").Bytes;
    command.AgainstProgram = given.Of(u"against").Bytes;
    command.Sweep = given.Given(u"sweep");
    command.Calibrate = given.Given(u"calibrate");
    command.FailOn = given.Of(u"fail-on").FailOn;
    command.Markdown = given.Of(u"format").Text == QStringLiteral("markdown");
    if (const std::optional<TMetric> metric = MetricOfKey(given.Of(u"metric").Text.toStdString()))
        command.Plan.Metric = *metric;
    if (const std::optional<TWayChoice>& ways = given.Of(u"ways").Ways) {
        command.Plan.Ways = ways->Ways;
        command.Drawers = ways->Drawers;
    }
    // A key of --fail-on is a way of the run: a built-in one that it times, or a drawer that
    // --ways names by that key.
    if (command.FailOn)
        for (const std::string& key : command.FailOn->Keys) {
            const std::optional<TMeasuredWay> way = WayKeyed(key);
            const bool drawer = std::any_of(command.Drawers.begin(), command.Drawers.end(),
                                            [&key](const TDrawerChoice& each) { return each.Key == key; });
            if (!(way && command.Plan.Has(*way)) && !drawer)
                return usageError(QStringLiteral("--fail-on names %1, which the run does not time; add it to --ways.")
                                      .arg(QString::fromStdString(key)));
        }
    const auto files = given.OfKind({TValueKind::FileToWrite});
    if (const std::optional<QString> collision = OutputCollision(files))
        return usageError(*collision);
    // The pictures go into their folder under names of their own: no other output may be one
    // of them, or the folder itself, and the folder must be one, or be made.
    if (const std::optional<QString> collision = PicturesCollision(command, files))
        return usageError(*collision);
    if (const std::optional<QString> collision =
            InputCollision(command, files, given.OfKind({TValueKind::FileToRead, TValueKind::Program})))
        return usageError(*collision);
    // A run against another build without --runs goes on for its budget; its workers warm each
    // way before they time it, so its processes need no warm-up rounds unless asked for.
    const TOptionRow& runs = table.Row(u"runs");
    const int defaultRuns = WholeDefault(command.Sweep ? table.Row(u"sweep") : runs);
    const bool budgeted = !command.AgainstProgram.empty() && !given.Given(u"runs");
    if (const std::optional<QString> error =
            given.FirstFaultOfCounts(!budgeted, [&] { return CountOr(given.Of(runs), defaultRuns); }))
        return usageError(*error);
    command.Plan.Runs = CountOr(given.Of(runs), defaultRuns);
    const TOptionRow& time = table.Row(u"time");
    if (budgeted)
        command.BudgetSeconds = given.Of(time).Number.value_or(WholeDefault(time));
    if (command.Calibrate)
        command.BudgetSeconds = given.Of(time).Number.value_or(CalibrateSeconds);
    const TOptionRow& warmup = table.Row(u"warmup");
    command.Plan.Warmup = CountOr(given.Of(warmup), command.Plan.Runs > 1 && !budgeted ? WholeDefault(warmup) : 0);
    command.Processes = CountOr(given.Of(u"processes"), 0);
    const TOptionRow& margin = table.Row(u"margin");
    command.Plan.MarginPercent = given.Of(margin).Number.value_or(margin.Default.value());
    // A single round prints the window's three lines, whose times are on the wall: CPU time
    // would be read by nothing that the run shows.
    if (command.Plan.Metric == TMetric::Cpu && command.Plan.Runs == 1 && command.AgainstProgram.empty())
        return usageError(QStringLiteral("--metric cpu needs --runs of 2 or more, or --against: a single round shows "
                                         "the window's times, which are on the wall."));
    return command;
}

std::string ShellWords(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::string_view("_./=:,+-@%").find(c) != std::string_view::npos;
        });
        std::string word = plain ? argument : "'";
        if (!plain) {
            for (char c : argument)
                word += c == '\'' ? std::string("'\\''") : std::string(1, c);
            word += '\'';
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return line;
}

} // namespace varnel

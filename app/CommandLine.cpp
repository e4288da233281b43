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

// The other outputs: each option with the file it names (empty where it is not given).
using TOutputs = std::span<const std::pair<const TOptionRow*, std::string*>>;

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

// Why an output would be written over one of the run's inputs (the base that --compare reads,
// the other build that --against runs, or this program's own file), as a usage error; nothing
// where none would.
std::optional<QString> InputCollision(const TCommandLine& command, TOutputs files)
{
    const std::pair<QString, const std::string*> inputs[] = {
        {QStringLiteral("the file that --compare reads"), &command.CompareFile},
        {QStringLiteral("the program that --against runs"), &command.AgainstProgram},
        {QStringLiteral("this program's own file"), nullptr}};
    const std::string self = ThisProgram();
    const auto overwritten = [&](const std::string& output) -> std::optional<QString> {
        for (const auto& [what, input] : inputs) {
            const std::string& name = input ? *input : self;
            if (!name.empty() && SameFile(output, name))
                return what;
        }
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

// The row's default, which is a whole number wherever the parser takes one.
int WholeDefault(const TOptionRow& row)
{
    return static_cast<int>(row.Default.value());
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
        options << QCommandLineOption(names, HelpOf(row), row.ValueName);
    }
    parser.addOptions(options);
    const TOptionRow& help = table.Row(u"help");
    const TOptionRow& version = table.Row(u"version");
    const TOptionRow& bench = table.Row(u"bench");
    const TOptionRow& formula = table.Row(u"formula");
    const TOptionRow& png = table.Row(u"png");
    const TOptionRow& mesh = table.Row(u"mesh");
    const TOptionRow& runs = table.Row(u"runs");
    const TOptionRow& warmup = table.Row(u"warmup");
    const TOptionRow& json = table.Row(u"json");
    const TOptionRow& chart = table.Row(u"chart");
    const TOptionRow& ways = table.Row(u"ways");
    const TOptionRow& pictures = table.Row(u"pictures");
    const TOptionRow& sweep = table.Row(u"sweep");
    const TOptionRow& compare = table.Row(u"compare");
    const TOptionRow& against = table.Row(u"against");
    const TOptionRow& calibrate = table.Row(u"calibrate");
    const TOptionRow& processes = table.Row(u"processes");
    const TOptionRow& time = table.Row(u"time");
    const TOptionRow& margin = table.Row(u"margin");
    const TOptionRow& metric = table.Row(u"metric");
    const TOptionRow& failOn = table.Row(u"fail-on");
    const TOptionRow& format = table.Row(u"format");
    const TOptionRow& worker = table.Row(u"worker");
    const TOptionRow& history = table.Row(u"history");
    const auto given = [&parser](const TOptionRow& row) { return parser.isSet(row.Name); };
    const auto value = [&parser](const TOptionRow& row) { return parser.value(row.Name); };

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
    // What the row needs beyond --bench, where the row is given without it.
    const auto unmet = [&](const TOptionRow& row) -> std::optional<QString> {
        const bool met = row.Needs == TNeeds::Against              ? given(against)
                         : row.Needs == TNeeds::AgainstOrCompare   ? given(against) || given(compare)
                         : row.Needs == TNeeds::AgainstOrCalibrate ? given(against) || given(calibrate)
                                                                 : true;
        if (!given(row) || met)
            return std::nullopt;
        return QStringLiteral("--%1 needs %2.").arg(row.Name, NeedsText(row.Needs));
    };
    // The first option that the row does not go with, where both are given.
    const auto clash = [&](const TOptionRow& row) -> std::optional<QString> {
        if (!given(row))
            return std::nullopt;
        for (const TExclusion& exclusion : row.Excludes)
            for (const QString& other : exclusion.Others)
                if (parser.isSet(other))
                    return ExclusionError(exclusion, row.Name, other);
        return std::nullopt;
    };
    // Text or Markdown, as --format says; false where it says neither.
    const auto readFormat = [&] {
        command.Markdown = value(format) == QStringLiteral("markdown");
        return command.Markdown || value(format) == QStringLiteral("text");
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
    if (given(help)) {
        command.Action = TCommandLine::TAction::Help;
        command.Text = helpText();
        return command;
    }
    if (given(version)) {
        command.Action = TCommandLine::TAction::Version;
        command.Text = QStringLiteral("varnel %1\n").arg(QString::fromStdString(VarnelVersion()));
        return command;
    }
    if (given(worker)) {
        if (found.size() > 1)
            return usageError(QStringLiteral("--worker takes no other option."));
        command.Action = TCommandLine::TAction::Worker;
        return command;
    }
    if (given(history)) {
        for (const QString& name : found)
            if (name != history.Name && name != chart.Name && name != format.Name)
                return usageError(QStringLiteral("--history takes --chart and --format and no other option; not --%1.")
                                      .arg(name));
        command.Action = TCommandLine::TAction::History;
        command.HistoryIndex = RawValue(rawArguments, history.Name);
        if (command.HistoryIndex.empty())
            return usageError(QStringLiteral("--history needs a file name, not an empty one."));
        if (given(chart)) {
            command.ChartFile = RawValue(rawArguments, chart.Name);
            if (command.ChartFile.empty())
                return usageError(QStringLiteral("--chart needs a file name, not an empty one."));
        }
        if (given(format)) {
            if (!readFormat())
                return usageError(QStringLiteral("--format takes text or markdown, not '%1'.").arg(value(format)));
        }
        return command;
    }
    if (!given(bench)) {
        for (const TOptionRow& row : table.Rows)
            if (row.Needs != TNeeds::Nothing && given(row))
                return usageError(QStringLiteral("--%1 needs %2.").arg(row.Name, NeedsText(TNeeds::Bench)));
        return command;
    }
    command.Action = TCommandLine::TAction::Headless;
    // The first fault found is the one told, so the checks below keep one order; what an option
    // needs and what it does not go with come from its row.
    if (given(formula))
        command.Plan.Formula = value(formula).toStdString();
    const std::pair<const TOptionRow*, std::string*> files[] = {
        {&png, &command.PngFile}, {&mesh, &command.MeshFile}, {&json, &command.JsonFile}, {&chart, &command.ChartFile}};
    for (const auto& [option, file] : files) {
        if (!given(*option))
            continue;
        *file = RawValue(rawArguments, option->Name);
        if (file->empty())
            return usageError(QStringLiteral("--%1 needs a file name, not an empty one.").arg(option->Name));
    }
    command.Sweep = given(sweep);
    if (const std::optional<QString> error = clash(sweep))
        return usageError(*error);
    if (given(compare)) {
        command.CompareFile = RawValue(rawArguments, compare.Name);
        if (command.CompareFile.empty())
            return usageError(QStringLiteral("--compare needs a file name, not an empty one."));
    }
    if (given(against)) {
        command.AgainstProgram = RawValue(rawArguments, against.Name);
        if (command.AgainstProgram.empty())
            return usageError(QStringLiteral("--against needs a program, not an empty name."));
    }
    if (const std::optional<QString> error = clash(against))
        return usageError(*error);
    if (const std::optional<QString> error = clash(calibrate))
        return usageError(*error);
    // Of the two given without what they need, --time is told first.
    for (const TOptionRow* option : {&time, &processes})
        if (const std::optional<QString> error = unmet(*option))
            return usageError(*error);
    if (const std::optional<QString> error = clash(time))
        return usageError(*error);
    command.Plan.MarginPercent = margin.Default.value();
    if (given(margin)) {
        if (const std::optional<QString> error = unmet(margin))
            return usageError(*error);
        const std::optional<double> percent = NumberInRange(value(margin), margin.Range.value());
        if (!percent)
            return usageError(RangeError(margin, margin.Range.value(), value(margin)));
        command.Plan.MarginPercent = *percent;
    }
    if (given(failOn)) {
        if (const std::optional<QString> error = unmet(failOn))
            return usageError(*error);
        command.FailOn = FailOnOf(value(failOn).toStdString());
        if (!command.FailOn)
            return usageError(QStringLiteral("--fail-on takes slower, faster or different, and the ways after a colon "
                                             "(slower:scan,fast); not '%1'.")
                                  .arg(value(failOn)));
    }
    if (given(format)) {
        if (const std::optional<QString> error = unmet(format))
            return usageError(*error);
        if (!readFormat())
            return usageError(QStringLiteral("--format takes text or markdown, not '%1'.").arg(value(format)));
    }
    if (given(metric)) {
        const std::optional<TMetric> chosen = MetricOfKey(value(metric).toStdString());
        if (!chosen)
            return usageError(QStringLiteral("--metric takes wall or cpu, not '%1'.").arg(value(metric)));
        if (*chosen == TMetric::Cpu && command.Sweep)
            return usageError(QStringLiteral("--metric cpu does not go with --sweep, whose batches are timed on the "
                                             "wall."));
        command.Plan.Metric = *chosen;
    }
    if (given(pictures)) {
        command.PicturesFolder = RawValue(rawArguments, pictures.Name);
        if (command.PicturesFolder.empty())
            return usageError(QStringLiteral("--pictures needs a folder name, not an empty one."));
    }
    if (given(ways)) {
        // As given, bytes and all: a drawer's path is a file name.
        const std::optional<TWayChoice> chosen = ParseWayChoice(RawValue(rawArguments, ways.Name));
        if (!chosen)
            return usageError(QStringLiteral("--ways takes names from %1 and all, separated by commas; not '%2'.")
                                  .arg(WayKeysText(), value(ways)));
        command.Plan.Ways = chosen->Ways;
        command.Drawers = chosen->Drawers;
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
    // An output written over the file that the results or the errors go to would be replaced
    // by them or garble them.
    const std::pair<int, QString> standardFiles[] = {
        {STDOUT_FILENO, QStringLiteral("the results on standard output")},
        {STDERR_FILENO, QStringLiteral("errors on standard error")}};
    for (std::size_t a = 0; a < std::size(files); ++a) {
        const std::string& first = *files[a].second;
        if (first.empty())
            continue;
        // A folder cannot be written as a file; it is refused here rather than after the run.
        if (IsFolder(first))
            return usageError(QStringLiteral("--%1 names a folder, not a file.").arg(files[a].first->Name));
        for (const auto& [descriptor, what] : standardFiles)
            if (IsRegularFileOf(descriptor, first))
                return usageError(QStringLiteral("--%1 names the file that %2 go to.").arg(files[a].first->Name, what));
        for (std::size_t b = a + 1; b < std::size(files); ++b)
            if (!files[b].second->empty() && SameFile(first, *files[b].second))
                return usageError(QStringLiteral("--%1 and --%2 name the same file; each output needs its own.")
                                      .arg(files[a].first->Name, files[b].first->Name));
    }
    // The pictures go into their folder under names of their own: no other output may be one
    // of them, or the folder itself, and the folder must be one, or be made.
    if (const std::optional<QString> collision = PicturesCollision(command, files))
        return usageError(*collision);
    if (const std::optional<QString> collision = InputCollision(command, files))
        return usageError(*collision);
    // A count that is not given takes `fallback`; the first count that is not a whole number
    // in its range is the error.
    QString countError;
    const auto count = [&](const TOptionRow& option, const TRange& range, int fallback) {
        if (!given(option))
            return fallback;
        const std::optional<double> number = NumberInRange(value(option), range);
        if (!number && countError.isEmpty())
            countError = RangeError(option, range, value(option));
        return number ? static_cast<int>(*number) : fallback;
    };
    command.Plan.Runs = count(runs, runs.Range.value(), WholeDefault(command.Sweep ? sweep : runs));
    // A run against another build without --runs goes on for its budget; its workers warm each
    // way before they time it, so its processes need no warm-up rounds unless asked for.
    const bool budgeted = !command.AgainstProgram.empty() && !given(runs);
    if (budgeted)
        command.BudgetSeconds = count(time, time.Range.value(), WholeDefault(time));
    command.Calibrate = given(calibrate);
    if (command.Calibrate)
        command.BudgetSeconds = count(time, time.Range.value(), static_cast<int>(CalibrateSeconds));
    command.Plan.Warmup =
        count(warmup, warmup.Range.value(), command.Plan.Runs > 1 && !budgeted ? WholeDefault(warmup) : 0);
    // A run of fixed rounds starts at least one process of each build and at most one a round.
    const TRange fixedProcesses{.Low = 1, .High = static_cast<double>(command.Plan.Runs)};
    command.Processes = count(processes, budgeted ? processes.Range.value() : fixedProcesses, 0);
    if (!countError.isEmpty())
        return usageError(countError);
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

#include "app/CommandLine.h"

#include "app/Outputs.h"
#include "measure/Machine.h"
#include "platform/OutputFile.h"
#include "runtime/VisibleText.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringList>

#include "measure/PairedSummary.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <optional>
#include <span>
#include <unistd.h>
#include <utility>

namespace varnel {

namespace {

// The decimal digits of a whole number from `low` to `high`, nothing else: no sign, no
// point, no blanks.
std::optional<int> WholeNumber(const QString& text, int low, int high)
{
    if (text.isEmpty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return std::nullopt;
    const int value = text.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// A decimal number from `low` to `high`, written with digits and at most one point: no sign, no
// exponent, no blanks, whatever the locale.
std::optional<double> DecimalNumber(const QString& text, double low, double high)
{
    const std::string digits = text.toStdString();
    if (digits.empty() || digits.size() > 12 || std::count(digits.begin(), digits.end(), '.') > 1 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) ||
        digits == ".")
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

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

// Every way's key, as --ways takes them: "canvas, scan, raw-floor, painter-floor, ...".
QString WayKeys()
{
    QStringList keys;
    for (const TWayFacts& way : AllWays())
        keys << QString::fromUtf8(way.Key.data(), static_cast<qsizetype>(way.Key.size()));
    return keys.join(QStringLiteral(", "));
}

// The other outputs: each option with the file it names (empty where it is not given).
using TOutputs = std::span<const std::pair<const QCommandLineOption*, std::string*>>;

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
        const QString name = option->names().constFirst();
        if (SameFile(*file, folder))
            return QStringLiteral("--%1 names the folder that --pictures writes into; each output needs its own.").arg(name);
        for (const TPictureFile& picture : pictures)
            if (SameFile(*file, picture.Name))
                return QStringLiteral("--%1 and --pictures name the same file (%2); each output needs its own.")
                    .arg(name, QString::fromStdString(picture.Name));
    }
    return std::nullopt;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& rawArguments)
{
    QStringList arguments;
    for (const std::string& argument : rawArguments)
        arguments << QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size()));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plots z = f(x, y) as a wireframe and times two ways of drawing it.\n"
                       "Without options it opens the control panel window."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the program's version."));
    const QCommandLineOption bench(
        QStringLiteral("bench"),
        QStringLiteral("Run without a display: click \"Canvas.Lines\", then \"Scan Lines\", and print the times."));
    const QCommandLineOption formula(
        QStringLiteral("formula"),
        QStringLiteral("With --bench: the formula (default: %1).")
            .arg(QString::fromUtf8(DefaultFormula.data(), DefaultFormula.size())),
        QStringLiteral("text"));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("With --bench: write the picture as an 8-bit palette PNG."),
                                 QStringLiteral("file"));
    const QCommandLineOption mesh(QStringLiteral("mesh"),
                                  QStringLiteral("With --bench: write the mesh of the last click as CSV."),
                                  QStringLiteral("file"));
    const QCommandLineOption runs(
        QStringLiteral("runs"),
        QStringLiteral("With --bench: measure N rounds (1 to %1) and print their statistics.").arg(MostRuns),
        QStringLiteral("N"));
    const QCommandLineOption warmup(
        QStringLiteral("warmup"),
        QStringLiteral("With --bench: rounds run first and not measured, 0 to 100 (default: 1 with more than one run)."),
        QStringLiteral("K"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("With --bench: write the measurement as JSON."),
                                  QStringLiteral("file"));
    const QCommandLineOption chart(QStringLiteral("chart"),
                                   QStringLiteral("With --bench: draw the measurement as a PNG chart."),
                                   QStringLiteral("file"));
    const QCommandLineOption ways(
        QStringLiteral("ways"),
        QStringLiteral("With --bench: the ways to time, comma-separated, from %1, or all (default: %2); the two "
                       "buttons are always among them.")
            .arg(WayKeys(), QStringLiteral("canvas,scan,raw-floor,painter-floor")),
        QStringLiteral("list"));
    const QCommandLineOption pictures(
        QStringLiteral("pictures"),
        QStringLiteral("With --bench: write each way's picture of one pass, and how it differs from Scan Lines', "
                       "as PNGs into the folder (made if missing)."),
        QStringLiteral("folder"));
    const QCommandLineOption sweep(
        QStringLiteral("sweep"),
        QStringLiteral("With --bench: time each way on lines of 1, 2, 4 ... 512 pixels instead of the formula's "
                       "wireframe, and split its time into a cost per call and a cost per pixel (default: 5 runs)."));
    const QCommandLineOption compare(
        QStringLiteral("compare"),
        QStringLiteral("With --bench: compare the measurement with an earlier JSON of the same kind."),
        QStringLiteral("file"));
    const QCommandLineOption against(
        QStringLiteral("against"),
        QStringLiteral("With --bench: measure this build and another build's varnel program in the same rounds, each "
                       "through worker processes of its own, and say round by round whether the other is faster or "
                       "slower and whether it draws the same pixels."),
        QStringLiteral("program"));
    const QCommandLineOption processes(
        QStringLiteral("processes"),
        QStringLiteral("With --against: how many worker processes of each build the run starts, one after another "
                       "(1 to the runs; default: one for every %1 rounds, %2 to %3; without --runs, the processes "
                       "that the budget is shared out among, %4 to %5, by default one for every %6 s).")
            .arg(RoundsPerProcess)
            .arg(FewestProcesses)
            .arg(MostProcesses)
            .arg(FewestPlannedProcesses)
            .arg(MostPlannedProcesses)
            .arg(SecondsPerPlannedProcess, 0, 'f', 0),
        QStringLiteral("N"));
    const QCommandLineOption time(
        QStringLiteral("time"),
        QStringLiteral("With --against and without --runs: measure for about this many seconds (%1 to %2; default "
                       "%3), each way until it is decided.")
            .arg(ShortestBudgetSeconds)
            .arg(LongestBudgetSeconds)
            .arg(DefaultBudgetSeconds),
        QStringLiteral("seconds"));
    const QCommandLineOption margin(
        QStringLiteral("margin"),
        QStringLiteral("With --against or --compare: a change within this many per cent either way reads the same "
                       "(%1 to %2; default %3).")
            .arg(SmallestMarginPercent)
            .arg(LargestMarginPercent)
            .arg(DefaultMarginPercent),
        QStringLiteral("percent"));
    const QCommandLineOption metric(
        QStringLiteral("metric"),
        QStringLiteral("With --bench: what the statistics and verdicts read, the time on the wall (wall, the default) "
                       "or the measuring thread's CPU time (cpu)."),
        QStringLiteral("wall|cpu"));
    const QCommandLineOption worker(
        QStringLiteral("worker"),
        QStringLiteral("Serve another Varnel's --against on standard input and output; it takes no other option."));
    const QList<QCommandLineOption> options = {help,     version,  bench,   formula, png,     mesh,
                                               runs,     warmup,   json,    chart,   ways,    pictures,
                                               sweep,    compare,  against, processes, time,  margin,
                                               metric,   worker};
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
        const auto given = std::count_if(found.begin(), found.end(),
                                         [&option](const QString& each) { return option.names().contains(each); });
        if (given > 1)
            return usageError(QStringLiteral("--%1 is given more than once.").arg(name));
        // "--png --mesh m.csv" takes "--mesh" as the picture's file: an option's value that
        // is itself an option means that the value was left out.
        const QStringList values = parser.values(option);
        if (std::any_of(values.begin(), values.end(), [&options](const QString& value) { return IsOption(value, options); }))
            return usageError(QStringLiteral("Missing value after '--%1'.").arg(name));
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("Unknown argument '%1'.").arg(parser.positionalArguments().first()));
    if (parser.isSet(help)) {
        command.Action = TCommandLine::TAction::Help;
        command.Text = helpText();
        return command;
    }
    if (parser.isSet(version)) {
        command.Action = TCommandLine::TAction::Version;
        command.Text = QStringLiteral("varnel %1\n").arg(QString::fromStdString(VarnelVersion()));
        return command;
    }
    if (parser.isSet(worker)) {
        if (found.size() > 1)
            return usageError(QStringLiteral("--worker takes no other option."));
        command.Action = TCommandLine::TAction::Worker;
        return command;
    }
    if (!parser.isSet(bench)) {
        for (const QCommandLineOption* option : {&formula, &png, &mesh, &runs, &warmup, &json, &chart, &ways, &pictures,
                                                 &sweep, &compare, &against, &processes, &time, &margin, &metric})
            if (parser.isSet(*option))
                return usageError(QStringLiteral("--%1 needs --bench.").arg(option->names().constFirst()));
        return command;
    }
    command.Action = TCommandLine::TAction::Headless;
    if (parser.isSet(formula))
        command.Plan.Formula = parser.value(formula).toStdString();
    const std::pair<const QCommandLineOption*, std::string*> files[] = {
        {&png, &command.PngFile}, {&mesh, &command.MeshFile}, {&json, &command.JsonFile}, {&chart, &command.ChartFile}};
    for (const auto& [option, file] : files) {
        if (!parser.isSet(*option))
            continue;
        *file = RawValue(rawArguments, option->names().constFirst());
        if (file->empty())
            return usageError(QStringLiteral("--%1 needs a file name, not an empty one.").arg(option->names().constFirst()));
    }
    command.Sweep = parser.isSet(sweep);
    if (command.Sweep)
        for (const QCommandLineOption* option : {&formula, &png, &mesh, &pictures})
            if (parser.isSet(*option))
                return usageError(QStringLiteral("--%1 does not go with --sweep, which draws lines of its own.")
                                      .arg(option->names().constFirst()));
    if (parser.isSet(compare)) {
        command.CompareFile = RawValue(rawArguments, QStringLiteral("compare"));
        if (command.CompareFile.empty())
            return usageError(QStringLiteral("--compare needs a file name, not an empty one."));
    }
    if (parser.isSet(against)) {
        command.AgainstProgram = RawValue(rawArguments, QStringLiteral("against"));
        if (command.AgainstProgram.empty())
            return usageError(QStringLiteral("--against needs a program, not an empty name."));
        if (parser.isSet(compare))
            return usageError(QStringLiteral("--against does not go with --compare: the other build is measured in "
                                             "the same rounds, a base in another run."));
        for (const QCommandLineOption* option : {&png, &mesh})
            if (parser.isSet(*option))
                return usageError(QStringLiteral("--%1 does not go with --against, whose clicks are made by worker "
                                                 "processes.")
                                      .arg(option->names().constFirst()));
    } else if (parser.isSet(processes) || parser.isSet(time)) {
        return usageError(QStringLiteral("--%1 needs --against.").arg(parser.isSet(time) ? "time" : "processes"));
    }
    if (parser.isSet(time) && parser.isSet(runs))
        return usageError(QStringLiteral("--time does not go with --runs: a run of a fixed number of rounds has no "
                                         "budget."));
    if (parser.isSet(margin)) {
        if (command.AgainstProgram.empty() && !parser.isSet(compare))
            return usageError(QStringLiteral("--margin needs --against or --compare."));
        const std::optional<double> percent = DecimalNumber(parser.value(margin), SmallestMarginPercent, LargestMarginPercent);
        if (!percent)
            return usageError(QStringLiteral("--margin takes a number of per cent from %1 to %2, not '%3'.")
                                  .arg(SmallestMarginPercent)
                                  .arg(LargestMarginPercent)
                                  .arg(parser.value(margin)));
        command.Plan.MarginPercent = *percent;
    }
    if (parser.isSet(metric)) {
        const std::optional<TMetric> chosen = MetricOfKey(parser.value(metric).toStdString());
        if (!chosen)
            return usageError(QStringLiteral("--metric takes wall or cpu, not '%1'.").arg(parser.value(metric)));
        if (*chosen == TMetric::Cpu && command.Sweep)
            return usageError(QStringLiteral("--metric cpu does not go with --sweep, whose batches are timed on the "
                                             "wall."));
        command.Plan.Metric = *chosen;
    }
    if (parser.isSet(pictures)) {
        command.PicturesFolder = RawValue(rawArguments, QStringLiteral("pictures"));
        if (command.PicturesFolder.empty())
            return usageError(QStringLiteral("--pictures needs a folder name, not an empty one."));
    }
    if (parser.isSet(ways)) {
        const std::optional<std::vector<TMeasuredWay>> chosen = ParseWays(parser.value(ways).toStdString());
        if (!chosen)
            return usageError(QStringLiteral("--ways takes names from %1 and all, separated by commas; not '%2'.")
                                  .arg(WayKeys(), parser.value(ways)));
        command.Plan.Ways = *chosen;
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
            return usageError(QStringLiteral("--%1 names a folder, not a file.").arg(files[a].first->names().constFirst()));
        for (const auto& [descriptor, what] : standardFiles)
            if (IsRegularFileOf(descriptor, first))
                return usageError(
                    QStringLiteral("--%1 names the file that %2 go to.").arg(files[a].first->names().constFirst(), what));
        for (std::size_t b = a + 1; b < std::size(files); ++b)
            if (!files[b].second->empty() && SameFile(first, *files[b].second))
                return usageError(QStringLiteral("--%1 and --%2 name the same file; each output needs its own.")
                                      .arg(files[a].first->names().constFirst(), files[b].first->names().constFirst()));
    }
    // The pictures go into their folder under names of their own: no other output may be one
    // of them, or the folder itself, and the folder must be one, or be made.
    if (const std::optional<QString> collision = PicturesCollision(command, files))
        return usageError(*collision);
    // A count that is not given takes `fallback`; the first count that is not a whole number
    // in its range is the error.
    QString countError;
    const auto count = [&](const QCommandLineOption& option, int low, int high, int fallback) {
        if (!parser.isSet(option))
            return fallback;
        const std::optional<int> value = WholeNumber(parser.value(option), low, high);
        if (!value && countError.isEmpty())
            countError = QStringLiteral("--%1 takes a whole number from %2 to %3, not '%4'.")
                             .arg(option.names().constFirst())
                             .arg(low)
                             .arg(high)
                             .arg(parser.value(option));
        return value.value_or(fallback);
    };
    // One run of a sweep would leave its fit without intervals.
    command.Plan.Runs = count(runs, 1, MostRuns, command.Sweep ? 5 : 1);
    // A run against another build without --runs goes on for its budget; its workers warm each
    // way before they time it, so its processes need no warm-up rounds unless asked for.
    const bool budgeted = !command.AgainstProgram.empty() && !parser.isSet(runs);
    if (budgeted)
        command.BudgetSeconds = count(time, ShortestBudgetSeconds, LongestBudgetSeconds, DefaultBudgetSeconds);
    command.Plan.Warmup = count(warmup, 0, 100, command.Plan.Runs > 1 && !budgeted ? 1 : 0);
    command.Processes = budgeted ? count(processes, FewestPlannedProcesses, MostPlannedProcesses, 0)
                                 : count(processes, 1, command.Plan.Runs, 0);
    if (!countError.isEmpty())
        return usageError(countError);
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

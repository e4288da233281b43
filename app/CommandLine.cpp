#include "app/CommandLine.h"

#include <QCommandLineParser>

#include <algorithm>
#include <optional>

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

} // namespace

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plots z = f(x, y) as a wireframe and times two ways of drawing it.\n"
                       "Without options it opens the control panel window."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption bench(
        QStringLiteral("bench"),
        QStringLiteral("Run without a display: click \"Canvas.Lines\", then \"Scan Lines\", and print the times."));
    const QCommandLineOption formula(
        QStringLiteral("formula"),
        QStringLiteral("With --bench: the formula (default: %1).").arg(TCommandLine().Formula),
        QStringLiteral("text"));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("With --bench: write the picture as an 8-bit palette PNG."),
                                 QStringLiteral("file"));
    const QCommandLineOption mesh(QStringLiteral("mesh"),
                                  QStringLiteral("With --bench: write the mesh of the last click as CSV."),
                                  QStringLiteral("file"));
    const QCommandLineOption runs(
        QStringLiteral("runs"),
        QStringLiteral("With --bench: measure N rounds (1 to 1000) and print their statistics."),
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
    parser.addOptions({help, bench, formula, png, mesh, runs, warmup, json, chart});

    TCommandLine command;
    // Without an application object Qt cannot know the program's name.
    const QString programName = arguments.isEmpty() ? QStringLiteral("varnel") : arguments.first().section('/', -1);
    const auto helpText = [&] { return parser.helpText().replace(QStringLiteral("<executable_name>"), programName); };
    const auto usageError = [&](const QString& error) {
        command.Action = TCommandLine::TAction::UsageError;
        command.Text = error + QStringLiteral("\n\n") + helpText();
        return command;
    };
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("Unknown argument '%1'.").arg(parser.positionalArguments().first()));
    if (parser.isSet(help)) {
        command.Action = TCommandLine::TAction::Help;
        command.Text = helpText();
        return command;
    }
    if (!parser.isSet(bench)) {
        for (const QCommandLineOption* option : {&formula, &png, &mesh, &runs, &warmup, &json, &chart})
            if (parser.isSet(*option))
                return usageError(QStringLiteral("--%1 needs --bench.").arg(option->names().constFirst()));
        return command;
    }
    command.Action = TCommandLine::TAction::Headless;
    if (parser.isSet(formula))
        command.Formula = parser.value(formula);
    command.PngFile = parser.value(png);
    command.MeshFile = parser.value(mesh);
    command.JsonFile = parser.value(json);
    command.ChartFile = parser.value(chart);
    if (parser.isSet(runs)) {
        const std::optional<int> count = WholeNumber(parser.value(runs), 1, 1000);
        if (!count)
            return usageError(QStringLiteral("--runs takes a whole number from 1 to 1000, not '%1'.").arg(parser.value(runs)));
        command.Runs = *count;
    }
    command.Warmup = command.Runs > 1 ? 1 : 0;
    if (parser.isSet(warmup)) {
        const std::optional<int> count = WholeNumber(parser.value(warmup), 0, 100);
        if (!count)
            return usageError(QStringLiteral("--warmup takes a whole number from 0 to 100, not '%1'.").arg(parser.value(warmup)));
        command.Warmup = *count;
    }
    return command;
}

} // namespace varnel

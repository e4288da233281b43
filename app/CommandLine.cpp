#include "app/CommandLine.h"

#include <QCommandLineParser>


namespace varnel {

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
    parser.addOptions({help, bench, formula, png, mesh});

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
        if (parser.isSet(formula) || parser.isSet(png) || parser.isSet(mesh))
            return usageError(QStringLiteral("--formula, --png and --mesh need --bench."));
        return command;
    }
    command.Action = TCommandLine::TAction::Headless;
    if (parser.isSet(formula))
        command.Formula = parser.value(formula);
    command.PngFile = parser.value(png);
    command.MeshFile = parser.value(mesh);
    return command;
}

} // namespace varnel

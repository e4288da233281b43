#include "app/CommandLine.h"
#include "app/ControlPanel.h"
#include "app/HeadlessRun.h"

#include <QApplication>

#include <iostream>

#include <unistd.h>

namespace {

// The headless run's standard error carries only its own "error: " lines: Qt's chatter
// about the offscreen platform's environment is dropped, its real failures are not.
void KeepOnlyQtFailures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << '\n';
}

} // namespace

int main(int argc, char* argv[])
{
    using varnel::TCommandLine;
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    // Read before Qt starts: help and usage errors need no display, and the headless run
    // needs its platform chosen first.
    const TCommandLine command = varnel::ParseCommandLine(arguments);
    switch (command.Action) {
    case TCommandLine::TAction::Help:
        std::cout << command.Text.toStdString();
        return 0;
    case TCommandLine::TAction::UsageError:
        std::cerr << command.Text.toStdString();
        return 2;
    case TCommandLine::TAction::Headless: {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(KeepOnlyQtFailures);
        QApplication application(argc, argv);
        return varnel::RunHeadless(command, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    }
    case TCommandLine::TAction::Window:
        break;
    }
    QApplication application(argc, argv);
    varnel::TControl_Panel controlPanel;
    return application.exec();
}

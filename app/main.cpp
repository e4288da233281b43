#include "app/CommandLine.h"
#include "app/ExitStatus.h"
#include "app/GuardedRun.h"
#include "app/HeadlessRun.h"
#include "app/HistoryRun.h"
#include "app/Worker.h"
#include "platform/OutputFile.h"
#include "platform/RunTimeDirectory.h"
#include "platform/Signals.h"
#include "platform/StandardDescriptors.h"
#include "window/ControlPanel.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* NoDisplay =
    "error: no display to show the window on; set DISPLAY, or use --bench for the headless run\n";

// The headless run's standard error carries only its own "error: " and "warning: " lines: Qt's
// chatter about the offscreen platform's environment is dropped, its real failures are not, and
// a critical message of Qt's that the run survives becomes a warning. A fatal
// one (Qt that cannot start, with too few file descriptors for its plugins) would print a
// paragraph and abort; it becomes one "error: " line and the exit status Failure instead, and the
// private run-time directory and any half-written file go first, since leaving at once runs
// no destructor that would remove them.
void KeepOnlyQtFailures(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg)
        std::cerr << "warning: " << qPrintable(qFormatLogMessage(type, context, message).simplified()) << '\n';
    if (type == QtFatalMsg) {
        varnel::RemoveLeftovers();
        // Plain stdio rather than a stream: with no file descriptor to spare, the sanitizers
        // cannot check a stream's dynamic type and would report it as broken.
        const QByteArray line = "error: " + qFormatLogMessage(type, context, message).simplified().toLocal8Bit() + '\n';
        std::fputs(line.constData(), stderr);
        std::_Exit(varnel::ExitCode(varnel::TExitStatus::Failure));
    }
}

// While the window's application starts: Qt ends a start without a usable display with a
// fatal message and an abort; say instead what is wrong and what to do.
void ExplainMissingDisplay(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg) {
        varnel::RemoveLeftovers();
        std::fputs(NoDisplay, stderr);
        std::_Exit(varnel::ExitCode(varnel::TExitStatus::Failure));
    }
}

// Writes the results to standard output and makes sure they arrived.
bool WriteResults(const std::string& results)
{
    if (const std::optional<std::string> failure = varnel::WriteToDescriptor(STDOUT_FILENO, results)) {
        std::cerr << "error: cannot write the results: " << *failure << '\n';
        return false;
    }
    return true;
}

} // namespace

namespace {

// The program, apart from the exceptions that no part of it catches.
int Main(int argc, char* argv[])
{
    using varnel::TCommandLine;
    const bool outputClosed = !varnel::IsOpen(STDOUT_FILENO);
    varnel::OpenNullOnClosedStandardDescriptors();
    // Beyond a file-size limit a write fails and is reported, instead of the signal ending the
    // program with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Likewise a reader that goes away (a pipe's or a FIFO's): the write fails with "Broken
    // pipe" and is reported, the other outputs are still written, and nothing is left behind.
    std::signal(SIGPIPE, SIG_IGN);
    // An interrupt, a termination or a hang-up still ends the program, but not before the
    // private run-time directory and a half-written temporary file are removed.
    varnel::RemoveLeftoversOnSignals();

    // Read before Qt starts: help and usage errors need no display, and the headless run
    // needs its platform chosen first.
    const TCommandLine command = varnel::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    using varnel::ExitCode;
    using varnel::TExitStatus;
    const auto resultsCannotBeWritten = [] {
        std::cerr << "error: cannot write the results: standard output is closed\n";
        return ExitCode(TExitStatus::Failure);
    };
    // A run on the offscreen platform whose results are written once it is over.
    const auto withoutDisplay = [&](const std::function<int(std::ostream&)>& run) {
        if (outputClosed)
            return resultsCannotBeWritten();
        const varnel::TRunTimeDirectory runTimeDirectory;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(KeepOnlyQtFailures);
        std::ostringstream results;
        int status = ExitCode(TExitStatus::Success);
        {
            QApplication application(argc, argv);
            status = run(results);
        }
        return WriteResults(results.str()) ? status : ExitCode(TExitStatus::Failure);
    };
    switch (command.Action) {
    case TCommandLine::TAction::Help:
    case TCommandLine::TAction::Version:
        if (outputClosed)
            return resultsCannotBeWritten();
        return ExitCode(WriteResults(command.Text.toStdString()) ? TExitStatus::Success : TExitStatus::Failure);
    case TCommandLine::TAction::UsageError:
        std::cerr << command.Text.toStdString();
        return ExitCode(TExitStatus::Refused);
    case TCommandLine::TAction::Headless:
        return withoutDisplay([&](std::ostream& results) {
            return varnel::RunHeadless(command, results, std::cerr, isatty(STDERR_FILENO) == 1);
        });
    // The chart is drawn with Qt's fonts, which need an application but no display.
    case TCommandLine::TAction::History:
        return withoutDisplay([&](std::ostream& results) { return varnel::RunHistory(command, results, std::cerr); });
    case TCommandLine::TAction::Worker: {
        // Another Varnel reads the answers as they come: nothing may wait in a buffer.
        const varnel::TRunTimeDirectory runTimeDirectory;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(KeepOnlyQtFailures);
        QApplication application(argc, argv);
        return varnel::RunWorker(std::cin, std::cout, std::cerr);
    }
    case TCommandLine::TAction::Window:
        break;
    }
    // The window keeps Qt's run-time files out of the user's way as the headless run does. Its
    // Exit ends the program through std::exit, which runs the destructors of statics but not of
    // this function's locals: a static directory is removed then too.
    static const varnel::TRunTimeDirectory runTimeDirectory;
    qInstallMessageHandler(ExplainMissingDisplay);
    QApplication application(argc, argv);
    qInstallMessageHandler(nullptr);
    varnel::TControl_Panel controlPanel;
    return application.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    return varnel::GuardedRun([argc, argv] { return Main(argc, argv); }, stderr);
}

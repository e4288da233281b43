#pragma once

// A program of the build run to its end, with what it printed: the layout's program and
// varnel-layouts, held against what they should say.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace varnel::testing {

struct TFinished {
    bool Finished = false;
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// `input` is its standard input, closed after it.
inline TFinished RunProgram(const QString& program, const QStringList& arguments, const std::string& input = {})
{
    QProcess process;
    process.start(program, arguments);
    TFinished run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    run.Finished = process.waitForFinished(120000);
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace varnel::testing

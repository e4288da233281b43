#include "app/HistoryRun.h"

#include "app/Outputs.h"
#include "history/HistoryReport.h"
#include "platform/InputFile.h"
#include "results/HistoryIndex.h"
#include "runtime/VisibleText.h"

#include <chrono>

namespace varnel {

namespace {

// An index and a run are files that tools/history wrote: a run holds at most MostRuns rounds of
// each way, as a base of --compare does.
constexpr TInputLimits HistoryFileLimits{std::size_t{32} << 20, std::chrono::seconds{10}};

// The folder of the index, with its slash, which the runs' names are relative to.
std::string FolderOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

} // namespace

int RunHistory(const TCommandLine& command, std::ostream& out, std::ostream& err)
{
    const auto refuse = [&](const std::string& file, const std::string& reason) {
        err << "error: cannot read the history " << VisibleText(file) << ": " << VisibleText(reason) << '\n';
        return ExitCode(TExitStatus::Failure);
    };
    std::string bytes;
    if (const std::optional<std::string> failure = ReadInputFile(command.HistoryIndex, HistoryFileLimits, "index", bytes))
        return refuse(command.HistoryIndex, *failure);
    const std::string folder = FolderOf(command.HistoryIndex);
    auto read = ReadHistory(bytes, [&](const std::string& name) -> std::optional<std::string> {
        // A name that leaves the store is none of its runs.
        if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
            return std::nullopt;
        std::string run;
        if (ReadInputFile(folder + name, HistoryFileLimits, "run", run))
            return std::nullopt;
        return run;
    });
    if (const TUnreadable* unreadable = std::get_if<TUnreadable>(&read))
        return refuse(command.HistoryIndex, unreadable->Reason);
    const THistory& history = std::get<THistory>(read);
    out << FormatHistory(history, command.Markdown);
    if (!command.ChartFile.empty() && !WriteOutput(command.ChartFile, "chart", PngBytes(DrawHistoryChart(history)), err))
        return ExitCode(TExitStatus::Failure);
    return ExitCode(TExitStatus::Success);
}

} // namespace varnel

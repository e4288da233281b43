// varnel-layouts: gathers the runs of layout pairs into one comparison over layouts, prints it
// and, with --json, writes it (tools/compare-layouts runs the pairs and calls it).
//
//   varnel-layouts [--json FILE] PAIR.json... [--base BASE.json...]
//   varnel-layouts --plain RUN.json...
//
// Each PAIR.json is a run of `varnel --bench --against` of one layout pair, written with --json;
// each BASE.json after --base one of two layouts of the base against each other. With --plain,
// each RUN.json is a plain measured run (`varnel --bench --runs N --json`) of one layout of one
// source, and what is printed is each way's spread across the layouts (tools/layout-spread runs
// them). Exits with 0, or 2 and the reason for a wrong command line or files that make no
// comparison.

#include "layouts/LayoutsJson.h"
#include "layouts/LayoutsReport.h"
#include "layouts/LayoutsSpread.h"
#include "platform/InputFile.h"
#include "platform/OutputFile.h"

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace varnel;

// A run's file is a few megabytes at the most.
const TInputLimits RunFileLimits{64u << 20, std::chrono::milliseconds(10000)};

int Refuse(const std::string& reason)
{
    std::cerr << "error: " << reason << "\n";
    return 2;
}

// Each way's spread across the layouts of plain runs.
int PlainRuns(const std::vector<std::string>& files)
{
    std::vector<TMeasurement> runs;
    for (const std::string& file : files) {
        std::string contents;
        if (const std::optional<std::string> failure = ReadInputFile(file, RunFileLimits, "run", contents))
            return Refuse("cannot read " + file + ": " + *failure);
        auto read = ReadResults(contents);
        if (const TUnreadable* unreadable = std::get_if<TUnreadable>(&read))
            return Refuse("cannot read " + file + ": " + unreadable->Reason);
        if (!std::holds_alternative<TMeasurement>(read))
            return Refuse("cannot read " + file + ": it is a sweep, not a measured run");
        runs.push_back(std::move(std::get<TMeasurement>(read)));
    }
    const auto spread = SpreadOverLayouts(runs);
    if (const std::string* reason = std::get_if<std::string>(&spread))
        return Refuse(*reason);
    std::cout << FormatSpreadOverLayouts(std::get<TSpreadOverLayouts>(spread));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::string(argv[1]) == "--plain")
        return PlainRuns(std::vector<std::string>(argv + 2, argv + argc));
    std::string json;
    std::vector<std::string> pairFiles;
    std::vector<std::string> baseFiles;
    bool base = false;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "--json" && k + 1 < argc && json.empty())
            json = argv[++k];
        else if (argument == "--base")
            base = true;
        else if (argument.rfind("--", 0) == 0)
            return Refuse("usage: varnel-layouts [--json FILE] PAIR.json... [--base BASE.json...]");
        else
            (base ? baseFiles : pairFiles).push_back(argument);
    }
    const auto readRuns = [](const std::vector<std::string>& files, std::vector<TLayoutRun>& runs,
                             std::vector<QByteArray>& bytes) -> std::optional<std::string> {
        for (const std::string& file : files) {
            std::string contents;
            if (const std::optional<std::string> failure = ReadInputFile(file, RunFileLimits, "run", contents))
                return "cannot read " + file + ": " + *failure;
            const auto read = ReadPairedChanges(contents);
            if (const TUnreadable* unreadable = std::get_if<TUnreadable>(&read))
                return "cannot read " + file + ": " + unreadable->Reason;
            runs.push_back(TLayoutRun{file, std::get<TPairedChanges>(read)});
            bytes.emplace_back(contents.data(), static_cast<qsizetype>(contents.size()));
        }
        return std::nullopt;
    };
    std::vector<TLayoutRun> pairs;
    std::vector<TLayoutRun> baseRuns;
    std::vector<QByteArray> pairBytes;
    std::vector<QByteArray> baseBytes;
    if (const auto failure = readRuns(pairFiles, pairs, pairBytes))
        return Refuse(*failure);
    if (const auto failure = readRuns(baseFiles, baseRuns, baseBytes))
        return Refuse(*failure);
    const auto compared = CompareOverLayouts(pairs, baseRuns);
    if (const std::string* reason = std::get_if<std::string>(&compared))
        return Refuse(*reason);
    const TLayoutsComparison& comparison = std::get<TLayoutsComparison>(compared);
    std::cout << FormatOverLayouts(comparison);
    if (!json.empty()) {
        const QByteArray bytes = LayoutsJson(comparison, pairBytes, baseRuns, baseBytes);
        if (const std::optional<std::string> failure =
                WriteWholeFile(json, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
            return Refuse("cannot write " + json + ": " + *failure);
    }
    return 0;
}

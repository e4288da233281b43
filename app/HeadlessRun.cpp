#include "app/HeadlessRun.h"

#include "app/Calibrate.h"
#include "app/ComparisonBase.h"
#include "app/Console.h"
#include "app/ExitStatus.h"
#include "app/LocalWays.h"
#include "app/Outputs.h"
#include "app/Worker.h"
#include "app/WorkerClient.h"
#include "findings/Results.h"
#include "findings/Warnings.h"
#include "measure/MeasuredRun.h"
#include "measure/PairedRun.h"
#include "measure/Sweep.h"
#include "platform/Processor.h"
#include "render/PassTimes.h"
#include "render/SweepLines.h"
#include "report/MarkdownReport.h"
#include "report/MeasurementChart.h"
#include "report/Report.h"
#include "report/SweepChart.h"
#include "results/ResultsJson.h"
#include "runtime/DecimalText.h"
#include "runtime/VisibleText.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace varnel {

namespace {

// A refusal of the base: the run does not start.
int RefuseBase(const std::string& file, const std::string& reason, std::ostream& err)
{
    err << "error: cannot compare with " << VisibleText(file) << ": " << VisibleText(reason) << '\n';
    return ExitCode(TExitStatus::Refused);
}

// The progress of the rounds on a terminal; the first `warmup` rounds are said to be warm-up
// rounds.
std::function<void(int, int)> ProgressOn(TConsole& console, int warmup)
{
    if (!console.ShowsProgress())
        return {};
    return [&console, warmup](int round, int rounds) {
        console.ShowProgress(ProgressLine(round, rounds, warmup));
    };
}

// Makes the drawers of `ways` into `drawers`; false where a library cannot make its surface,
// whose reason is shown.
bool MakeDrawers(const std::vector<TMeasuredWay>& ways, std::optional<TDrawers>& drawers, TConsole& console)
{
    try {
        drawers.emplace(ways);
        return true;
    } catch (const std::exception& failure) {
        console.ShowFailure(failure.what());
        return false;
    }
}

// What the window shows after the clicks; a way that no click has measured says so rather
// than show its time box's initial "0" as if it were a time.
void PrintWindow(const TRenderingBenchmark& benchmark, std::ostream& out)
{
    const TPassTimes times = benchmark.PassTimes();
    const auto time = [](std::int32_t ms) { return ms == NotMeasured ? "not measured" : std::to_string(ms) + " ms"; };
    out << "Canvas.Lines: " << time(times.CanvasLinesMs) << '\n';
    out << "Scan Lines: " << time(times.ScanLinesMs) << '\n';
    if (const std::optional<std::string> ratio = RatioText(times))
        out << "Speed Ratio: " << *ratio << '\n';
}

// What a run leaves to be said and written once its rounds are over: every kind of headless run
// ends through Finish, in one order.
struct TEnding {
    // Why not to trust the figures, said before them.
    std::vector<TWarning> Warnings;
    // The report on standard output.
    std::string Report;
    // The comparison with a base, after the report.
    const TComparison* Comparison = nullptr;
    // The JSON (what it holds, "measurement" or "sweep", and its bytes) and the chart, where a
    // measurement was made.
    std::string_view JsonWhat;
    std::function<std::string()> Json;
    std::function<QImage()> Chart;
    // Writes the pictures of --pictures into their folder, made by then; none where there are no
    // pictures to write.
    std::function<bool(std::ostream& err)> Pictures;
    // The picture and the mesh of the clicks, where a run made them.
    std::function<std::string()> Png;
    std::function<std::string()> Mesh;
    // The verdicts of the answer, in a run that compares: what --fail-on reads.
    std::vector<TWayVerdict> Answer;
};

// The verdicts of a comparison with a base: each way's own figures, not those over its
// reference.
std::vector<TWayVerdict> AnswerOf(const TComparison& comparison)
{
    std::vector<TWayVerdict> answer;
    for (const TWayComparison& way : comparison.Ways)
        for (const TFigureChange& figure : way.Changes)
            if (figure.Against == TAgainst::Nothing)
                answer.push_back({way.Way, figure.Change.Verdict});
    return answer;
}

// The one ending of every kind of headless run: the warnings, the report, the comparison with
// its warning where the base ran on another machine; then the files, the pictures' folder first
// (another output may go into it), the JSON, the chart, the pictures, the picture and the mesh;
// then the exit status. Whatever else it printed, a run that said "error:" has failed.
int Finish(const TCommandLine& command, const TEnding& ending, TConsole& console, std::ostream& out, std::ostream& err)
{
    for (const TWarning& warning : ending.Warnings)
        console.ShowWarning(WarningText(warning));
    out << ending.Report;
    if (ending.Comparison) {
        if (ending.Comparison->BaseMachine)
            console.ShowWarning(VisibleText(ending.Comparison->BaseFile) +
                                " was measured on another machine (processor, system, Qt or compiler): its times "
                                "compare with these even less than two runs on one machine do");
        out << (command.Markdown ? FormatComparisonMarkdown(*ending.Comparison) : FormatComparison(*ending.Comparison));
    }
    bool written = true;
    const bool picturesFolder = !ending.Pictures || MakePicturesFolder(command.PicturesFolder, err);
    written &= picturesFolder;
    if (ending.Json && !command.JsonFile.empty())
        written &= WriteOutput(command.JsonFile, ending.JsonWhat, ending.Json(), err);
    if (ending.Chart && !command.ChartFile.empty())
        written &= WriteOutput(command.ChartFile, "chart", PngBytes(ending.Chart()), err);
    if (ending.Pictures && picturesFolder)
        written &= ending.Pictures(err);
    if (ending.Png && !command.PngFile.empty())
        written &= WriteOutput(command.PngFile, "picture", ending.Png(), err);
    if (ending.Mesh && !command.MeshFile.empty())
        written &= WriteOutput(command.MeshFile, "mesh", ending.Mesh(), err);
    if (!written || console.PrintedError())
        return ExitCode(TExitStatus::Failure);
    return ExitCode(command.FailOn ? StatusOfAnswer(ending.Answer, *command.FailOn) : TExitStatus::Success);
}

int MeasuredRun(const TCommandLine& command, const std::optional<TMeasurement>& base, std::ostream& out,
                std::ostream& err, bool errIsTerminal)
{
    const TMeasurementPlan& plan = command.Plan;
    // Several rounds report their statistics instead of the window's lines; every way is timed,
    // not only the two buttons, where the rounds' statistics or a file of the measurement need it.
    const bool manyRounds = plan.Runs > 1;
    const bool timesEveryWay =
        manyRounds || !command.JsonFile.empty() || !command.ChartFile.empty() || !command.CompareFile.empty();
    const bool pictures = !command.PicturesFolder.empty();
    TConsole console(err, errIsTerminal, manyRounds);
    TLocalWays ways(plan.Formula, console);
    TDrawerWorkers drawerWorkers(plan);
    ways.TimeLoadedWith(drawerWorkers);

    // The base's mesh is checked against the formula's before the first round, and what is read
    // off the base is made once, here.
    std::optional<TMeasurementSummary> baseSummary;
    if (base) {
        auto read = MeasurementBaseSummary(*base, plan, ways.PassOfTheFormula());
        if (const std::string* refusal = std::get_if<std::string>(&read))
            return RefuseBase(command.CompareFile, *refusal, err);
        baseSummary = std::move(std::get<TMeasurementSummary>(read));
    }

    // A plain run times only the buttons, and makes no drawer unless it is to draw a picture.
    std::optional<TDrawers> drawers;
    if (timesEveryWay || pictures) {
        if (!MakeDrawers(plan.Ways, drawers, console))
            return ExitCode(TExitStatus::Failure);
        ways.DrawWith(*drawers);
    }
    TMeasuredRunOptions options;
    options.Rounds.ButtonsOnly = !timesEveryWay;
    options.Rounds.StopAtError = manyRounds;
    if (plan.Warmup + plan.Runs > 1)
        options.Rounds.Progress = ProgressOn(console, plan.Warmup);
    options.Measure = timesEveryWay;
    options.Pictures = pictures;
    TMeasuredRunOutcome run = RunMeasured(plan, OriginNow(ShellWords(command.Arguments)), ways, options);
    console.ClearProgress();

    if (!manyRounds)
        PrintWindow(ways.Panel().Benchmark(), out);
    if (!run.Failure.empty())
        console.ShowFailure(run.Failure);
    for (const TDroppedWay& dropped : run.Dropped)
        console.ShowFailure(dropped.Failure);
    TEnding ending;
    std::array<TLibrary, WayCount> libraries;
    std::optional<TMeasuredResult> result;
    if (run.Measurement) {
        result.emplace(TMeasuredResult{std::move(*run.Measurement), {}, std::nullopt});
        result->Summary = Summarize(result->Measurement);
        if (base)
            result->Comparison =
                CompareMeasurements(*base, *baseSummary, command.CompareFile, result->Measurement, result->Summary);
        // A single click prints what the window shows, not the table of a measurement; the
        // warnings of a measurement are said wherever it goes, its chart among them.
        ending.Warnings = result->Summary.Warnings;
        if (manyRounds)
            ending.Report = command.Markdown ? MarkdownBlock(FormatReport(*result)) : FormatReport(*result);
        if (result->Comparison) {
            ending.Comparison = &*result->Comparison;
            ending.Answer = AnswerOf(*result->Comparison);
        }
        ending.JsonWhat = "measurement";
        ending.Json = [&result] { return MeasurementJson(*result).toStdString(); };
        ending.Chart = [&result] { return DrawMeasurementChart(*result); };
    }
    // The pictures of the ways that drew to the end, each named with what its library chose to
    // draw with; a drawer loaded in a worker has no drawer here, nor a choice to name.
    std::vector<TMeasuredWay> pictured = plan.Ways;
    for (const TDroppedWay& dropped : run.Dropped)
        std::erase(pictured, dropped.Way);
    if (run.Pictures) {
        for (TMeasuredWay way : pictured)
            if (const TWireframeDrawer* drawer = drawers->Of(way))
                libraries[IndexOf(way)] = drawer->Library();
        ending.Pictures = [&](std::ostream& to) {
            return WritePictures(command.PicturesFolder, pictured, *run.Pictures, run.Pixels, libraries, to);
        };
    }
    // The picture and the mesh as the clicks left them, also after a failed click.
    ending.Png = [&ways] { return PngBytes(ways.Panel().Picture()); };
    ending.Mesh = [&ways] { return MeshBytes(ways.Panel().Benchmark().Scene()); };
    return Finish(command, ending, console, out, err);
}

int SweepRun(const TCommandLine& command, const std::optional<TSweep>& base, std::ostream& out, std::ostream& err,
             bool errIsTerminal)
{
    const TMeasurementPlan& plan = command.Plan;
    const std::vector<int> lengths(SweepLengths.begin(), SweepLengths.end());
    std::optional<TSweepSummary> baseSummary;
    if (base) {
        auto read = SweepBaseSummary(*base, lengths);
        if (const std::string* refusal = std::get_if<std::string>(&read))
            return RefuseBase(command.CompareFile, *refusal, err);
        baseSummary = std::move(std::get<TSweepSummary>(read));
    }
    TConsole console(err, errIsTerminal, true);
    std::optional<TDrawers> drawers;
    if (!MakeDrawers(plan.Ways, drawers, console))
        return ExitCode(TExitStatus::Failure);
    // Each way draws the lines as it draws the edges of a pass: the buttons' ways as their
    // clicks draw, onto pictures of their own, with no click and no window.
    TLineWays ways;
    // A loaded way draws in a worker of its own, which times its batches.
    TDrawerWorkers drawerWorkers(plan, true);
    for (TMeasuredWay way : plan.Ways) {
        if (IsLoaded(way)) {
            ways[IndexOf(way)].TimeElsewhere = [&drawerWorkers, way](int length, const TBatch& batch) {
                return drawerWorkers.Batch(way, length, batch);
            };
            continue;
        }
        TWireframeDrawer* drawer = drawers->Of(way);
        ways[IndexOf(way)] = {[drawer](std::span<const TPixelLine> lines) { drawer->DrawLines(lines); },
                              drawer->Library(),
                              [drawer](std::span<const TPixelLine> lines) { drawer->PrepareLines(lines); },
                              {}};
    }
    TSweepOptions options;
    options.Lengths = lengths;
    options.Progress = ProgressOn(console, plan.Warmup);
    TSweepResult result;
    result.Sweep = RunSweep(plan, OriginNow(ShellWords(command.Arguments)), ways, options);
    console.ClearProgress();
    for (const TDroppedWay& dropped : result.Sweep.Dropped)
        console.ShowFailure(dropped.Failure);
    for (TMeasuredWay way : result.Sweep.Plan.Ways)
        if (IsLoaded(way))
            result.Sweep.Libraries[IndexOf(way)] = drawerWorkers.Library(way);
    result.Summary = Summarize(result.Sweep);
    if (base)
        result.Comparison = CompareSweeps(*base, *baseSummary, command.CompareFile, result.Sweep, result.Summary);

    TEnding ending;
    ending.Warnings = result.Summary.Warnings;
    ending.Report = command.Markdown ? MarkdownBlock(FormatSweepReport(result)) : FormatSweepReport(result);
    if (result.Comparison) {
        ending.Comparison = &*result.Comparison;
        ending.Answer = AnswerOf(*result.Comparison);
    }
    ending.JsonWhat = "sweep";
    ending.Json = [&result] { return SweepJson(result).toStdString(); };
    ending.Chart = [&result] { return DrawSweepChart(result); };
    return Finish(command, ending, console, out, err);
}

// The options of a run against another build, from the command line: a fixed number of rounds,
// or a budget shared out among the processes that it plans.
TPairedOptions PairedOptionsOf(const TCommandLine& command)
{
    TPairedOptions options;
    options.BaseProgram = command.AgainstProgram;
    options.Protocol = WorkerProtocol;
    options.AllPictures = !command.PicturesFolder.empty();
    TPairedSchedule& schedule = options.Schedule;
    if (command.BudgetSeconds) {
        schedule.BudgetSeconds = command.BudgetSeconds;
        schedule.PlannedProcesses = command.Processes > 0 ? command.Processes : PlannedProcesses(*command.BudgetSeconds);
        schedule.Processes = schedule.PlannedProcesses;
    } else {
        schedule.Processes = command.Processes > 0 ? command.Processes : DefaultProcesses(command.Plan.Runs);
        schedule.PlannedProcesses = schedule.Processes;
    }
    return options;
}

// What watches a run against another build: the looks that decide its ways, and on a terminal a
// line for each way, redrawn after every round.
template <typename TRun>
TPairedWatch<TRun> WatchOf(const TPairedLooks& looks, TConsole& console)
{
    TPairedWatch<TRun> watch;
    watch.Look = [&looks](const TRun& run, int processes, double) {
        return UndecidedWays(run, looks, processes, WaysGoingOn(run));
    };
    if (console.ShowsProgress())
        watch.Progress = [&looks, &console](const TRun& run, double seconds) {
            std::vector<std::string> lines;
            for (const TPairedProgress& progress : ProgressOf(run, looks))
                lines.push_back(PairedProgressLine(progress));
            lines.push_back(FixedText(seconds, 0) + " s" +
                            (run.Schedule.BudgetSeconds ? " of " + FixedText(*run.Schedule.BudgetSeconds, 0) + " s" : ""));
            console.ShowProgressLines(lines);
        };
    return watch;
}

// The other version of a drawer of the plan that --against names as KEY=PATH; nothing where it
// names a program.
std::optional<TDrawerChoice> DrawerAgainst(const TCommandLine& command)
{
    const std::optional<TWayChoice> choice = ParseWayChoice(command.AgainstProgram);
    if (!choice || choice->Drawers.size() != 1 || choice->Drawers[0].Key.empty())
        return std::nullopt;
    const std::optional<TMeasuredWay> way = WayKeyed(choice->Drawers[0].Key);
    if (!way || !IsLoaded(*way) || !command.Plan.Has(*way))
        return std::nullopt;
    return choice->Drawers[0];
}

// Runs the rounds of two builds: `rounds(thisBuild, otherBuild)`. Both builds are measured
// through workers, this one too, so that neither is measured in the process that leads the
// run, and all of them work on one processor: the machine's processors differ in speed for
// seconds at a time, and the difference would pass for one between the builds. Returns the
// exit status where a build is refused or a worker fails, nothing where the rounds ran.
template <typename Rounds>
std::optional<int> RunBothBuilds(const TCommandLine& command, TConsole& console, std::ostream& err, Rounds&& rounds)
{
    KeepToThisProcessor();
    // Against another version of a drawer (--against KEY=PATH), the other build is this
    // program with that version loaded as the way KEY.
    const std::optional<TDrawerChoice> otherDrawer = DrawerAgainst(command);
    TWorkerBuild thisBuild(ThisProgram(), "this build");
    TWorkerBuild otherBuild(otherDrawer ? ThisProgram() : command.AgainstProgram,
                            otherDrawer ? VisibleText(command.AgainstProgram) : std::string("the other build"));
    for (TMeasuredWay way : command.Plan.Ways)
        if (const TLoadedWay* loaded = WayOf(way).Loaded) {
            thisBuild.Load(loaded->Key, loaded->Path);
            otherBuild.Load(loaded->Key, otherDrawer && otherDrawer->Key == loaded->Key ? otherDrawer->Path : loaded->Path);
        }
    try {
        rounds(thisBuild, otherBuild);
    } catch (const TBuildRefused& refused) {
        console.ClearProgress();
        err << "error: cannot measure against " << VisibleText(command.AgainstProgram) << ": " << refused.what() << '\n';
        return ExitCode(TExitStatus::Refused);
    } catch (const TDrawerRefusedBy& refused) {
        // The other version of a drawer, which nothing loaded before the rounds.
        console.ClearProgress();
        err << "error: cannot measure against " << VisibleText(command.AgainstProgram) << ": it " << refused.what()
            << '\n';
        return ExitCode(TExitStatus::Refused);
    } catch (const TWorkerFailure& failed) {
        console.ShowFailure(failed.what());
        return ExitCode(TExitStatus::Failure);
    }
    console.ClearProgress();
    return std::nullopt;
}

int AgainstRun(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    TConsole console(err, errIsTerminal, true);
    TPairedOptions options = PairedOptionsOf(command);
    options.Calibration = MachineCalibration(console);
    const TPairedLooks looks(options.Schedule);
    std::string failure;
    TPairedResult result;
    if (const std::optional<int> status =
            RunBothBuilds(command, console, err, [&](TWorkerBuild& thisBuild, TWorkerBuild& otherBuild) {
                result.Run = RunPaired(command.Plan, OriginNow(ShellWords(command.Arguments)), thisBuild, otherBuild,
                                       options, WatchOf<TPairedRun>(looks, console), failure);
            }))
        return *status;
    if (!failure.empty()) {
        console.ShowFailure(failure);
        return ExitCode(TExitStatus::Failure);
    }
    const TPassSize& pass = result.Run.Pass;
    if (pass.Edges < pass.FullEdges) {
        ShowMessagesOfFormula(command.Plan.Formula, console);
        console.ShowFailure("nothing was measured: the formula's message left the mesh incomplete (" +
                            std::to_string(pass.Edges) + " of " + std::to_string(pass.FullEdges) + " edges)");
        return ExitCode(TExitStatus::Failure);
    }
    result.Summary = Summarize(result.Run);
    TEnding ending;
    ending.Warnings = result.Summary.Warnings;
    ending.Report = command.Markdown ? FormatPairedMarkdown(result) : FormatPairedReport(result);
    for (TMeasuredWay way : command.Plan.Ways)
        ending.Answer.push_back({way, result.Summary.Of(way).Change.Verdict});
    ending.JsonWhat = "measurement";
    ending.Json = [&result] { return PairedJson(result).toStdString(); };
    ending.Chart = [&result] { return DrawPairedChart(result); };
    if (!command.PicturesFolder.empty())
        ending.Pictures = [&](std::ostream& to) { return WritePairedPictures(command.PicturesFolder, result.Run, to); };
    return Finish(command, ending, console, out, err);
}

int AgainstSweepRun(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    TConsole console(err, errIsTerminal, true);
    const TPairedOptions options = PairedOptionsOf(command);
    const TPairedLooks looks(options.Schedule);
    TPairedSweepResult result;
    if (const std::optional<int> status =
            RunBothBuilds(command, console, err, [&](TWorkerBuild& thisBuild, TWorkerBuild& otherBuild) {
                result.Run = RunPairedSweep(command.Plan, OriginNow(ShellWords(command.Arguments)),
                                            std::vector<int>(SweepLengths.begin(), SweepLengths.end()), thisBuild,
                                            otherBuild, options, WatchOf<TPairedSweepRun>(looks, console));
            }))
        return *status;
    result.Summary = Summarize(result.Run);
    TEnding ending;
    ending.Warnings = result.Summary.Warnings;
    ending.Report = command.Markdown ? MarkdownBlock(FormatPairedSweepReport(result)) : FormatPairedSweepReport(result);
    for (TMeasuredWay way : command.Plan.Ways)
        for (const TChange* figure : {&result.Summary.Of(way).NsPerCall, &result.Summary.Of(way).NsPerPixel})
            ending.Answer.push_back({way, figure->Verdict});
    ending.JsonWhat = "sweep";
    ending.Json = [&result] { return PairedSweepJson(result).toStdString(); };
    ending.Chart = [&result] { return DrawPairedSweepChart(result); };
    return Finish(command, ending, console, out, err);
}

// Whether every output can be written, each failure said as its writing at the end would say it,
// so that a run that could not keep its results does not spend its minutes first.
bool CanWriteOutputs(const TCommandLine& command, std::ostream& err)
{
    const std::pair<const std::string&, std::string_view> files[] = {{command.JsonFile, command.Sweep ? "sweep" : "measurement"},
                                                                     {command.ChartFile, "chart"},
                                                                     {command.PngFile, "picture"},
                                                                     {command.MeshFile, "mesh"}};
    bool writable = command.PicturesFolder.empty() || CanMakePicturesFolder(command.PicturesFolder, err);
    for (const auto& [file, what] : files)
        if (!file.empty())
            writable &= CanWriteOutput(file, what, command.PicturesFolder, err);
    return writable;
}

} // namespace

namespace {

int RunBuiltIn(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    // Every input is read and checked before any work: a base that cannot be compared ends the
    // run before it starts.
    std::optional<TMeasurement> measurementBase;
    std::optional<TSweep> sweepBase;
    if (!command.CompareFile.empty()) {
        std::variant<TMeasurement, TSweep, TUnreadable> base = ReadComparisonBase(command.CompareFile, command.Sweep);
        if (const TUnreadable* unreadable = std::get_if<TUnreadable>(&base))
            return RefuseBase(command.CompareFile, unreadable->Reason, err);
        if (TMeasurement* measurement = std::get_if<TMeasurement>(&base))
            measurementBase = std::move(*measurement);
        if (TSweep* sweep = std::get_if<TSweep>(&base))
            sweepBase = std::move(*sweep);
    }
    if (!CanWriteOutputs(command, err))
        return ExitCode(TExitStatus::Failure);
    if (command.Calibrate)
        return CalibrateRun(command, out, err, errIsTerminal);
    if (!command.AgainstProgram.empty())
        return command.Sweep ? AgainstSweepRun(command, out, err, errIsTerminal)
                             : AgainstRun(command, out, err, errIsTerminal);
    if (command.Sweep)
        return SweepRun(command, sweepBase, out, err, errIsTerminal);
    return MeasuredRun(command, measurementBase, out, err, errIsTerminal);
}

} // namespace

// The run of `command` with the drawers that it names among its ways, or without those that
// cannot be loaded, each of which is said as an error; the status is then a failure's
// whatever else went well.
int RunHeadless(const TCommandLine& given, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    if (given.Drawers.empty())
        return RunBuiltIn(given, out, err, errIsTerminal);
    TCommandLine command = given;
    std::vector<std::string> refusals;
    for (TMeasuredWay way : AddDrawerWays(command.Drawers, refusals))
        command.Plan.Ways.push_back(way);
    std::sort(command.Plan.Ways.begin(), command.Plan.Ways.end());
    command.Plan.Ways.erase(std::unique(command.Plan.Ways.begin(), command.Plan.Ways.end()), command.Plan.Ways.end());
    for (const std::string& refusal : refusals)
        err << "error: " << refusal << '\n';
    const int status = RunBuiltIn(command, out, err, errIsTerminal);
    // A drawer left out is a failure, whatever the answer of the rest (--fail-on) was.
    return refusals.empty() || status == ExitCode(TExitStatus::Refused) ? status : ExitCode(TExitStatus::Failure);
}

} // namespace varnel

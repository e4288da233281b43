#include "app/HeadlessRun.h"

#include "app/HeadlessParts.h"

#include "measure/Machine.h"
#include "measure/PixelPictures.h"
#include "measure/MeasurementChart.h"
#include "measure/MeasurementJson.h"
#include "measure/Report.h"
#include "measure/Rounds.h"
#include "platform/OutputFile.h"
#include "render/Floors.h"
#include "window/ControlPanel.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnel {

namespace {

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

// A button's way: a real click, timed by the click itself.
TTimedWay ButtonWay(TControl_Panel& panel, TDrawingWay way)
{
    return [&panel, way]() -> std::optional<TSample> {
        panel.Click(way);
        const TRenderingBenchmark& benchmark = panel.Benchmark();
        if (!benchmark.LastClickCompleted(way))
            return std::nullopt;
        return TSample{Nanoseconds(*benchmark.Duration(way)), benchmark.CpuTime(way)->count()};
    };
}

// A drawer's way: the 101 passes over the scene of the last click, timed here.
TTimedWay DrawerWay(TWireframeDrawer& drawer, const TRenderingBenchmark& benchmark)
{
    return [&drawer, &benchmark]() -> std::optional<TSample> {
        // A drawer without checks of its own would write outside its surface; the clicks
        // have just drawn these lines, but that must not happen whatever went before.
        if (!drawer.CanDraw(benchmark.Scene()))
            throw std::logic_error("a drawer was given lines outside its surface");
        return TimeTaken([&] { drawer.DrawPasses(benchmark.Scene(), WireframePassCount); });
    };
}

// Which pixels one pass of each way of the plan covers, indexed by TMeasuredWay.
std::array<TPixelMask, WayCount> OnePassPictures(const std::vector<TMeasuredWay>& ways, const Drawers& drawers,
                                                 const TSceneState& scene)
{
    std::array<TPixelMask, WayCount> pictures;
    for (TMeasuredWay way : ways) {
        switch (way) {
        case TMeasuredWay::ScanLines: pictures[IndexOf(way)] = ScanLinesOnePass(scene); break;
        case TMeasuredWay::CanvasLines: pictures[IndexOf(way)] = CanvasLinesOnePass(scene); break;
        default: pictures[IndexOf(way)] = drawers.Of(way)->OnePass(scene); break;
        }
    }
    return pictures;
}

// Each way's picture of one pass as KEY.png, and for each other than Scan Lines how it differs
// from Scan Lines' as KEY-vs-scan.png, into `folder`. Returns whether all were written.
bool WritePictures(const std::string& folder, const std::vector<TMeasuredWay>& ways,
                   const std::array<TPixelMask, WayCount>& pictures, std::ostream& err)
{
    if (const std::optional<std::string> failure = MakeFolder(folder)) {
        err << "error: cannot write the pictures to " << folder << ": " << *failure << '\n';
        return false;
    }
    const TPixelMask& scanLines = pictures[IndexOf(TMeasuredWay::ScanLines)];
    bool written = true;
    for (TMeasuredWay way : ways) {
        const std::string name = folder + "/" + std::string(WayKey(way));
        written &= WriteOutput(name + ".png", "picture", PngBytes(MaskPicture(pictures[IndexOf(way)])), err);
        if (way != TMeasuredWay::ScanLines)
            written &= WriteOutput(name + "-vs-scan.png", "picture",
                                   PngBytes(DifferencePicture(pictures[IndexOf(way)], scanLines)), err);
    }
    return written;
}

// Writes the measurement: the table and the warnings for more than one run, and the files
// asked for. Returns whether all of it was written.
bool ReportMeasurement(const TCommandLine& command, const TMeasurement& measurement, const TComparison* comparison,
                       std::ostream& out, std::ostream& err)
{
    const TMeasurementSummary summary = Summarize(measurement);
    if (measurement.Plan.Runs > 1) {
        out << FormatReport(measurement, summary);
        for (const std::string& warning : summary.Warnings)
            err << "warning: " << warning << '\n';
    }
    if (comparison != nullptr)
        PrintComparison(*comparison, out, err);
    bool written = true;
    if (!command.JsonFile.empty())
        written &= WriteOutput(command.JsonFile, "measurement",
                               MeasurementJson(measurement, summary, comparison).toStdString(), err);
    if (!command.ChartFile.empty())
        written &= WriteOutput(command.ChartFile, "chart", PngBytes(DrawMeasurementChart(measurement, summary)), err);
    return written;
}

} // namespace

int RunHeadless(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    if (command.Sweep)
        return RunSweepHeadless(command, out, err, errIsTerminal);
    const TMeasurementPlan& plan = command.Plan;
    const bool measured = plan.Runs > 1;
    const bool measurementFiles =
        measured || !command.JsonFile.empty() || !command.ChartFile.empty() || !command.CompareFile.empty();
    const bool pictures = !command.PicturesFolder.empty();
    // A base that cannot be compared is refused before anything is measured.
    std::optional<QJsonObject> base;
    if (!command.CompareFile.empty()) {
        base = ComparisonBase(command.CompareFile, false, plan.Formula, {}, err);
        if (!base)
            return 2;
    }
    TerminalProgress progress(err);
    PrintedErrors errors(err, progress, measured);
    TControl_Panel panel(&errors);
    panel.SetFormulaText(QString::fromStdString(plan.Formula));
    const TRenderingBenchmark& benchmark = panel.Benchmark();

    TRoundsOptions options;
    options.ButtonsOnly = !measurementFiles;
    options.StopAtError = measured;
    // A plain run times only the buttons, and makes no other way unless it is to draw it.
    std::optional<Drawers> drawers;
    try {
        drawers.emplace(measurementFiles || pictures ? plan.Ways : std::vector<TMeasuredWay>{});
    } catch (const std::exception& failure) {
        // A library that cannot make its surface.
        errors.ShowFailure(failure.what());
        return 1;
    }
    TTimedWays ways;
    ways[IndexOf(TMeasuredWay::CanvasLines)] = ButtonWay(panel, TDrawingWay::CanvasLines);
    ways[IndexOf(TMeasuredWay::ScanLines)] = ButtonWay(panel, TDrawingWay::ScanLines);
    for (TMeasuredWay way : plan.Ways)
        if (TWireframeDrawer* drawer = drawers->Of(way))
            ways[IndexOf(way)] = DrawerWay(*drawer, benchmark);
    if (errIsTerminal && plan.Warmup + plan.Runs > 1)
        options.Progress = [&progress, &plan](int round, int rounds) {
            progress.Show(ProgressLine(round, rounds, plan.Warmup));
        };
    const std::string startedAt = UtcNow();
    const std::optional<TLoadAverage> loadAtStart = LoadAverageNow();
    TRoundsResult rounds = RunRounds(plan, ways, options);
    const std::optional<TLoadAverage> loadAtEnd = LoadAverageNow();
    progress.Clear();

    if (!measured)
        PrintWindow(benchmark, out);
    bool written = true;
    const TSceneState& scene = benchmark.Scene();
    if (!rounds.Failed && (measurementFiles || pictures)) {
        const TPassSize pass = MeasurePass(scene);
        if (pass.Edges < FullGridEdges(scene)) {
            // The times of a few edges of another mesh say nothing of this formula.
            errors.ShowFailure("nothing was measured: the formula's message left the mesh incomplete (" +
                               std::to_string(pass.Edges) + " of " + std::to_string(FullGridEdges(scene)) + " edges)");
        } else {
            const std::array<TPixelMask, WayCount> masks = OnePassPictures(plan.Ways, *drawers, scene);
            if (measurementFiles) {
                TMeasurement measurement;
                measurement.Plan = plan;
                measurement.Pass = pass;
                measurement.SamplesNs = std::move(rounds.SamplesNs);
                measurement.CpuNs = std::move(rounds.CpuNs);
                measurement.Messages = errors.Messages();
                measurement.LoadAtStart = loadAtStart;
                measurement.LoadAtEnd = loadAtEnd;
                measurement.StartedAt = startedAt;
                measurement.CommandLine = ShellWords(command.Arguments);
                const TPixelMask& scanLines = masks[IndexOf(TMeasuredWay::ScanLines)];
                for (TMeasuredWay way : plan.Ways) {
                    measurement.Libraries[IndexOf(way)] = drawers->LibraryOf(way);
                    measurement.Pixels[IndexOf(way)] = Agreement(masks[IndexOf(way)], scanLines);
                }
                std::optional<TComparison> comparison;
                if (base) {
                    if (const std::optional<std::string> refusal = EdgesRefusal(*base, measurement)) {
                        err << "error: cannot compare with " << command.CompareFile << ": " << *refusal << '\n';
                        return 2;
                    }
                    comparison = CompareMeasurements(*base, command.CompareFile, measurement);
                }
                written &= ReportMeasurement(command, measurement, comparison ? &*comparison : nullptr, out, err);
            }
            if (pictures)
                written &= WritePictures(command.PicturesFolder, plan.Ways, masks, err);
        }
    }
    // The picture and the mesh as the clicks left them, also after a failed click.
    if (!command.PngFile.empty())
        written &= WriteOutput(command.PngFile, "picture", PngBytes(panel.Picture()), err);
    if (!command.MeshFile.empty())
        written &= WriteOutput(command.MeshFile, "mesh", MeshBytes(scene), err);
    // Whatever else it printed, a run that said "error:" has failed.
    return written && !errors.PrintedAny() ? 0 : 1;
}

} // namespace varnel

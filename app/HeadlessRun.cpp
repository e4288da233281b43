#include "app/HeadlessRun.h"

#include "measure/Machine.h"
#include "measure/MeasurementChart.h"
#include "measure/MeasurementJson.h"
#include "measure/Report.h"
#include "measure/Rounds.h"
#include "platform/OutputFile.h"
#include "render/Floors.h"
#include "scene/MeshCsv.h"
#include "window/ControlPanel.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnel {

namespace {

// The progress of the rounds on a terminal: one line that each round writes over, cleared
// before any other text reaches the terminal.
class TerminalProgress {
public:
    explicit TerminalProgress(std::ostream& err) : err_(err) {}

    void Show(const std::string& line)
    {
        err_ << '\r' << line << std::flush;
        showing_ = true;
    }

    void Clear()
    {
        if (showing_)
            err_ << '\r' << std::string(40, ' ') << '\r' << std::flush;
        showing_ = false;
    }

private:
    std::ostream& err_;
    bool showing_ = false;
};

// Prints both kinds of error instead of showing a box, and remembers what it printed. A
// formula message that many rounds repeat is printed once.
class PrintedErrors : public TErrorSink {
public:
    PrintedErrors(std::ostream& err, TerminalProgress& progress, bool eachMessageOnce)
        : err_(err), progress_(progress), eachMessageOnce_(eachMessageOnce) {}

    void ShowError(std::string_view message) override
    {
        const bool first = std::find(messages_.begin(), messages_.end(), message) == messages_.end();
        if (first)
            messages_.emplace_back(message);
        if (first || !eachMessageOnce_)
            Print(message);
    }

    void ShowRunTimeError(std::string_view text) override
    {
        Print(text);
        runTimeError_ = true;
    }

    // Prints a failure of the run itself.
    void ShowFailure(std::string_view text) { Print(text); }

    bool RunTimeError() const { return runTimeError_; }
    bool PrintedAny() const { return printedAny_; }
    // The formula messages, each once, in the order first shown.
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    void Print(std::string_view text)
    {
        progress_.Clear();
        err_ << "error: " << text << '\n';
        printedAny_ = true;
    }

    std::ostream& err_;
    TerminalProgress& progress_;
    bool eachMessageOnce_;
    std::vector<std::string> messages_;
    bool runTimeError_ = false;
    bool printedAny_ = false;
};

std::string MeshBytes(const TSceneState& scene)
{
    std::ostringstream csv;
    WriteMeshCsv(csv, scene);
    return csv.str();
}

std::string PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Writes one output file; a failure is reported as "error: cannot write the WHAT to FILE:
// REASON". Returns whether it was written.
bool WriteOutput(const std::string& fileName, const char* what, std::string_view bytes, std::ostream& err)
{
    if (const std::optional<std::string> failure = WriteWholeFile(fileName, bytes)) {
        err << "error: cannot write the " << what << " to " << fileName << ": " << *failure << '\n';
        return false;
    }
    return true;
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

// The wall and CPU time of `draw`, the CPU clock read around the wall clock as in a click.
template <typename Draw>
TSample TimeTaken(Draw&& draw)
{
    const TThreadCpuClock::time_point cpuStart = TThreadCpuClock::now();
    const TPassClock::time_point start = TPassClock::now();
    draw();
    const TPassClock::duration wall = TPassClock::now() - start;
    return TSample{Nanoseconds(wall), (TThreadCpuClock::now() - cpuStart).count()};
}

// The floors draw the scene of the last click into a scratch bitmap of their own, so that
// the window's picture stays as the clicks leave it.
class Floors {
public:
    explicit Floors(const TRenderingBenchmark& benchmark) : benchmark_(benchmark), raw_(scratch_), painter_(scratch_) {}

    TSample TimeRaw()
    {
        // The raw floor has no checks; the clicks have just drawn these lines, but nothing
        // outside the bitmap may be written whatever happened.
        if (!raw_.CanDraw(benchmark_.Scene()))
            throw std::logic_error("the raw floor was given lines outside its bitmap");
        return TimeTaken([this] { raw_.DrawPasses(benchmark_.Scene(), WireframePassCount); });
    }

    TSample TimePainter()
    {
        return TimeTaken([this] { painter_.DrawPasses(benchmark_.Scene(), WireframePassCount); });
    }

private:
    const TRenderingBenchmark& benchmark_;
    TScratchBitmap scratch_;
    TRawFloor raw_;
    TPainterFloor painter_;
};

// Writes the measurement: the table and the warnings for more than one run, and the files
// asked for. Returns whether all of it was written.
bool ReportMeasurement(const TCommandLine& command, const TMeasurement& measurement, std::ostream& out,
                       std::ostream& err)
{
    const TMeasurementSummary summary = Summarize(measurement);
    if (measurement.Plan.Runs > 1) {
        out << FormatReport(measurement, summary);
        for (const std::string& warning : summary.Warnings)
            err << "warning: " << warning << '\n';
    }
    bool written = true;
    if (!command.JsonFile.empty())
        written &= WriteOutput(command.JsonFile, "measurement", MeasurementJson(measurement, summary).toStdString(), err);
    if (!command.ChartFile.empty())
        written &= WriteOutput(command.ChartFile, "chart", PngBytes(DrawMeasurementChart(measurement, summary)), err);
    return written;
}

} // namespace

int RunHeadless(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    const TMeasurementPlan& plan = command.Plan;
    const bool measured = plan.Runs > 1;
    TerminalProgress progress(err);
    PrintedErrors errors(err, progress, measured);
    TControl_Panel panel(&errors);
    panel.SetFormulaText(QString::fromStdString(plan.Formula));

    TRoundsOptions options;
    options.Floors = measured || !command.JsonFile.empty() || !command.ChartFile.empty();
    options.StopAtError = measured;
    // Only a measurement times the floors; a plain run does not make them.
    std::optional<Floors> floors;
    if (options.Floors)
        floors.emplace(panel.Benchmark());
    const TTimedWays ways = {
        ButtonWay(panel, TDrawingWay::CanvasLines),
        ButtonWay(panel, TDrawingWay::ScanLines),
        [&floors] { return std::optional(floors->TimeRaw()); },
        [&floors] { return std::optional(floors->TimePainter()); },
    };
    if (errIsTerminal && plan.Warmup + plan.Runs > 1)
        options.Progress = [&progress, &plan](int round, int rounds) {
            progress.Show(ProgressLine(round, rounds, plan.Warmup));
        };
    const std::optional<TLoadAverage> loadAtStart = LoadAverageNow();
    TRoundsResult rounds = RunRounds(plan, ways, options);
    const std::optional<TLoadAverage> loadAtEnd = LoadAverageNow();
    progress.Clear();

    if (!measured)
        PrintWindow(panel.Benchmark(), out);
    bool written = true;
    const TSceneState& scene = panel.Benchmark().Scene();
    if (!rounds.Failed && options.Floors) {
        const TPassSize pass = MeasurePass(scene);
        if (pass.Edges < FullGridEdges(scene)) {
            // The times of a few edges of another mesh say nothing of this formula.
            errors.ShowFailure("nothing was measured: the formula's message left the mesh incomplete (" +
                               std::to_string(pass.Edges) + " of " + std::to_string(FullGridEdges(scene)) + " edges)");
        } else {
            const TMeasurement measurement{plan,
                                           pass,
                                           std::move(rounds.SamplesNs),
                                           std::move(rounds.CpuNs),
                                           errors.Messages(),
                                           loadAtStart,
                                           loadAtEnd};
            written = ReportMeasurement(command, measurement, out, err);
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

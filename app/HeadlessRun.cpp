#include "app/HeadlessRun.h"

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

#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace varnel {

namespace {

// Prints both kinds of error instead of showing a box, and remembers a run-time error. A
// formula message that many rounds repeat is printed once.
class PrintedErrors : public TErrorSink {
public:
    PrintedErrors(std::ostream& err, bool eachMessageOnce) : err_(err), eachMessageOnce_(eachMessageOnce) {}

    void ShowError(std::string_view message) override
    {
        if (!eachMessageOnce_ || shown_.emplace(message).second)
            err_ << "error: " << message << '\n';
    }

    void ShowRunTimeError(std::string_view text) override
    {
        err_ << "error: " << text << '\n';
        failed_ = true;
    }

    bool Failed() const { return failed_; }

private:
    std::ostream& err_;
    bool eachMessageOnce_;
    std::set<std::string, std::less<>> shown_;
    bool failed_ = false;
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
    return [&panel, way]() -> std::optional<std::int64_t> {
        panel.Click(way);
        const TRenderingBenchmark& benchmark = panel.Benchmark();
        if (!benchmark.LastClickCompleted(way))
            return std::nullopt;
        return Nanoseconds(*benchmark.Duration(way));
    };
}

template <typename Draw>
std::int64_t NanosecondsTaken(Draw&& draw)
{
    const TPassClock::time_point start = TPassClock::now();
    draw();
    return Nanoseconds(TPassClock::now() - start);
}

// The floors draw the scene of the last click into a scratch bitmap of their own, so that
// the window's picture stays as the clicks leave it.
class Floors {
public:
    explicit Floors(const TRenderingBenchmark& benchmark) : benchmark_(benchmark), raw_(scratch_), painter_(scratch_) {}

    std::int64_t TimeRaw()
    {
        // The raw floor has no checks; the clicks have just drawn these lines, but nothing
        // outside the bitmap may be written whatever happened.
        if (!TRawFloor::CanDraw(benchmark_.Scene()))
            throw std::logic_error("the raw floor was given lines outside its bitmap");
        return NanosecondsTaken([this] { raw_.DrawPasses(benchmark_.Scene()); });
    }

    std::int64_t TimePainter()
    {
        return NanosecondsTaken([this] { painter_.DrawPasses(benchmark_.Scene()); });
    }

private:
    const TRenderingBenchmark& benchmark_;
    TScratchBitmap scratch_;
    TRawFloor raw_;
    TPainterFloor painter_;
};

} // namespace

int RunHeadless(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    const TMeasurementPlan& plan = command.Plan;
    const bool measured = plan.Runs > 1;
    PrintedErrors errors(err, measured);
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
    const bool showProgress = errIsTerminal && plan.Warmup + plan.Runs > 1;
    if (showProgress)
        options.Progress = [&err, &plan](int round, int rounds) {
            err << '\r' << ProgressLine(round, rounds, plan.Warmup) << std::flush;
        };
    TRoundsResult rounds = RunRounds(plan, ways, options);
    if (showProgress)
        err << '\r' << std::string(40, ' ') << '\r' << std::flush;

    bool failed = errors.Failed() || rounds.Failed;
    if (!measured)
        PrintWindow(panel.Benchmark(), out);
    if (!failed && options.Floors) {
        const TMeasurement measurement{plan, MeasurePass(panel.Benchmark().Scene()), std::move(rounds.SamplesNs)};
        const TMeasurementSummary summary = Summarize(measurement);
        if (measured) {
            out << FormatReport(measurement, summary);
            for (const std::string& warning : summary.Warnings)
                err << "warning: " << warning << '\n';
        }
        if (!command.JsonFile.empty())
            failed |= !WriteOutput(command.JsonFile, "measurement", MeasurementJson(measurement, summary).toStdString(),
                                   err);
        if (!command.ChartFile.empty())
            failed |= !WriteOutput(command.ChartFile, "chart", PngBytes(DrawMeasurementChart(measurement, summary)), err);
    }
    // The picture and the mesh as the clicks left them, also after a failed click.
    if (!command.PngFile.empty())
        failed |= !WriteOutput(command.PngFile, "picture", PngBytes(panel.Picture()), err);
    if (!command.MeshFile.empty())
        failed |= !WriteOutput(command.MeshFile, "mesh", MeshBytes(panel.Benchmark().Scene()), err);
    return failed ? 1 : 0;
}

} // namespace varnel

#include "app/HeadlessRun.h"

#include "app/ControlPanel.h"
#include "app/MeasuredRun.h"
#include "app/MeasurementChart.h"
#include "app/MeasurementJson.h"
#include "app/OutputFile.h"
#include "scene/MeshCsv.h"

#include <QBuffer>
#include <QImage>

#include <set>
#include <sstream>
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

// What the window shows after the clicks; a time box that no click has written says so
// rather than show its initial "0" as if it were a time.
void PrintWindow(const TControl_Panel& panel, std::ostream& out)
{
    using TWay = TControl_Panel::TWay;
    const auto time = [&panel](TWay way, std::int32_t ms) {
        return ms == NotMeasured ? std::string("not measured") : panel.TimeBoxText(way).toStdString() + " ms";
    };
    out << "Canvas.Lines: " << time(TWay::CanvasLines, panel.PassTimes().CanvasLinesMs) << '\n';
    out << "Scan Lines: " << time(TWay::ScanLines, panel.PassTimes().ScanLinesMs) << '\n';
    if (BothMeasured(panel.PassTimes()))
        out << "Speed Ratio: " << panel.RatioBoxText().toStdString() << '\n';
}

} // namespace

int RunHeadless(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    const bool measured = command.Runs > 1;
    PrintedErrors errors(err, measured);
    TControl_Panel panel(&errors);
    panel.SetFormulaText(command.Formula);

    TRoundsPlan plan;
    plan.Runs = command.Runs;
    plan.Warmup = command.Warmup;
    plan.Floors = measured || !command.JsonFile.empty() || !command.ChartFile.empty();
    plan.StopAtError = measured;
    const bool showProgress = errIsTerminal && command.Warmup + command.Runs > 1;
    if (showProgress)
        plan.Progress = [&err, &command](int round, int rounds) {
            err << "\rround " << round << " of " << rounds
                << (round <= command.Warmup ? " (warm-up)" : "           ") << std::flush;
        };
    TRoundsResult rounds = RunRounds(panel, plan);
    if (showProgress)
        err << '\r' << std::string(40, ' ') << '\r' << std::flush;
    rounds.Measurement.Formula = command.Formula.toStdString();

    bool failed = errors.Failed() || rounds.Failed;
    if (!measured)
        PrintWindow(panel, out);
    if (!failed && plan.Floors) {
        const TMeasurementSummary summary = Summarize(rounds.Measurement);
        if (measured) {
            out << FormatReport(rounds.Measurement, summary);
            for (const std::string& warning : summary.Warnings)
                err << "warning: " << warning << '\n';
        }
        if (!command.JsonFile.empty())
            failed |= !WriteOutput(command.JsonFile, "measurement",
                                   MeasurementJson(rounds.Measurement, summary).toStdString(), err);
        if (!command.ChartFile.empty())
            failed |= !WriteOutput(command.ChartFile, "chart",
                                   PngBytes(DrawMeasurementChart(rounds.Measurement, summary)), err);
    }
    // The picture and the mesh as the clicks left them, also after a failed click.
    if (!command.PngFile.empty())
        failed |= !WriteOutput(command.PngFile, "picture", PngBytes(panel.Picture()), err);
    if (!command.MeshFile.empty())
        failed |= !WriteOutput(command.MeshFile, "mesh", MeshBytes(panel.Scene()), err);
    return failed ? 1 : 0;
}

} // namespace varnel

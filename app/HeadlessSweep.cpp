/*
 * Runs the sweep from start to exit status: it checks the base, makes the drawers, gives each way
 * a function that draws lines, and lets RunSweep time them. One set of fits then feeds the report,
 * the JSON and the chart. The result is 2 for a refused base, 1 when a drawer could not be made or
 * an output not written, and 0 otherwise. The functions handed to RunSweep refer to locals here,
 * which must live until it returns.
 */
#include "app/HeadlessRun.h"

#include "app/HeadlessParts.h"
#include "measure/Machine.h"
#include "measure/MeasurementJson.h"
#include "measure/Report.h"
#include "measure/Sweep.h"
#include "measure/SweepChart.h"
#include "render/SweepLines.h"
#include "render/WireframePasses.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include <memory>
#include <optional>

namespace varnel {

int RunSweepHeadless(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    const TMeasurementPlan& plan = command.Plan;
    const std::vector<int> lengths(SweepLengths.begin(), SweepLengths.end());
    // A base that cannot be compared is refused before anything is measured.
    std::optional<QJsonObject> base;
    if (!command.CompareFile.empty()) {
        base = ComparisonBase(command.CompareFile, true, plan.Formula, lengths, err);
        if (!base)
            return 2;
    }
    TerminalProgress progress(err);
    PrintedErrors errors(err, progress, true);
    // Optional so that construction can fail inside the try while the drawers stay usable after
    // it.
    std::optional<Drawers> drawers;
    try {
        drawers.emplace(plan.Ways);
    } catch (const std::exception& failure) {
        errors.ShowFailure(failure.what());
        return 1;
    }
    // The buttons' ways draw as their clicks draw, onto a picture of their own: no click is
    // made, and no window.
    auto image = std::make_unique<TImage>();
    image->Picture().Bitmap().SetSize(ImageWidth, ImageHeight);
    image->resize(ImageWidth, ImageHeight);
    TLineWays ways;
    // Both button ways are set whether or not the plan lists them. The loop below leaves them
    // alone, because Of gives null for a button.
    ways[IndexOf(TMeasuredWay::ScanLines)] = [&image](std::span<const TPixelLine> lines) { DrawScanLines(*image, lines); };
    ways[IndexOf(TMeasuredWay::CanvasLines)] = [&image](std::span<const TPixelLine> lines) {
        DrawCanvasLines(*image, lines);
    };
    for (TMeasuredWay way : plan.Ways)
        if (TWireframeDrawer* drawer = drawers->Of(way))
            ways[IndexOf(way)] = [drawer](std::span<const TPixelLine> lines) { drawer->DrawLines(lines); };

    TSweepOptions options;
    options.Lengths = lengths;
    // Without a terminal the callback stays empty, so no carriage returns end up in a redirected
    // log.
    if (errIsTerminal)
        options.Progress = [&progress, &plan](int round, int rounds) {
            progress.Show(ProgressLine(round, rounds, plan.Warmup));
        };
    // Time and load are read before the rounds, as the sweep itself would raise the load. They
    // wait in locals until RunSweep has returned the object that holds them.
    const std::string startedAt = UtcNow();
    const std::optional<TLoadAverage> loadAtStart = LoadAverageNow();
    TSweep sweep = RunSweep(plan, ways, options);
    sweep.LoadAtEnd = LoadAverageNow();
    // The progress line has to go before the report and the warnings are printed.
    progress.Clear();
    sweep.LoadAtStart = loadAtStart;
    sweep.StartedAt = startedAt;
    sweep.CommandLine = ShellWords(command.Arguments);
    // The drawers were made from this same list, so LibraryOf finds one for each way that is no
    // button.
    for (TMeasuredWay way : plan.Ways)
        sweep.Libraries[IndexOf(way)] = drawers->LibraryOf(way);

    const std::array<std::optional<TLinearFit>, WayCount> fits = FitSweep(sweep);
    out << FormatSweepReport(sweep, fits);
    for (const std::string& warning : SweepWarnings(sweep))
        err << "warning: " << warning << '\n';
    std::optional<TComparison> comparison;
    if (base) {
        comparison = CompareSweeps(*base, command.CompareFile, sweep);
        PrintComparison(*comparison, out, err);
    }
    // &= does not short-circuit: a JSON file that fails still leaves the chart to be tried.
    bool written = true;
    if (!command.JsonFile.empty())
        written &= WriteOutput(command.JsonFile, "sweep",
                               SweepJson(sweep, fits, comparison ? &*comparison : nullptr).toStdString(), err);
    if (!command.ChartFile.empty())
        written &= WriteOutput(command.ChartFile, "chart", PngBytes(DrawSweepChart(sweep, fits)), err);
    // WriteOutput prints straight to `err`, past `errors`, so both have to be asked.
    return written && !errors.PrintedAny() ? 0 : 1;
}

} // namespace varnel

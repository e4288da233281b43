/*
 * Measures how far two identical builds appear to differ on this machine, by timing the running
 * program against a byte copy of itself several times over. The runs are gathered first and summed
 * up into one calibration only when all have succeeded, so a failure part-way saves nothing.
 * Saving and loading share one path and one key, both derived from the machine, which is how a
 * later comparison finds what was kept here.
 */
#include "app/Calibrate.h"

#include "app/ExitStatus.h"
#include "app/Worker.h"
#include "app/WorkerClient.h"
#include "findings/PairedSummary.h"
#include "measure/PairedRun.h"
#include "platform/OutputFile.h"
#include "platform/Processor.h"
#include "platform/Signals.h"
#include "report/CalibrationReport.h"
#include "report/Report.h"
#include "runtime/DecimalText.h"
#include "runtime/VisibleText.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace varnel {

namespace {

// The shortest run that --time allows, and the share of the budget that each run takes.
constexpr double ShortestRunSeconds = 5.0;
constexpr int RunsPerBudget = 10;

std::optional<std::string> ThisMachinesPath()
{
    return CalibrationPath(CalibrationKey(ThisMachine()), std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

// A byte copy of this program in TMPDIR, removed when it goes, and by a signal that ends the
// program first.
class TProgramCopy {
public:
    // On any failure `path_` ends up empty, which is the sign the caller tests. A TMPDIR that is
    // unset or not absolute gives way to /tmp.
    TProgramCopy()
    {
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder && folder[0] == '/' ? folder : "/tmp") + "/varnel-copy-XXXXXX";
        const int descriptor = mkstemp(name.data());
        if (descriptor < 0)
            return;
        path_ = name;
        // Registered before the bytes are written, so a signal in the middle of copying still
        // removes the file.
        SetTemporaryToRemove(path_.c_str());
        std::ifstream program(ThisProgram(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(program), std::istreambuf_iterator<char>()};
        // Reading through the buffer iterators leaves the stream's flags alone, so `program` tells
        // whether the file opened. mkstemp grants no execute permission, so fchmod has to add it
        // before the copy can be run.
        const bool written = program && !bytes.empty() && !WriteToDescriptor(descriptor, bytes) &&
                             fchmod(descriptor, S_IRWXU) == 0;
        // close stands first in the condition so that the descriptor is closed even when writing
        // failed; a file still open for writing may be refused execution.
        if (close(descriptor) != 0 || !written)
            Remove();
    }
    ~TProgramCopy() { Remove(); }
    TProgramCopy(const TProgramCopy&) = delete;
    TProgramCopy& operator=(const TProgramCopy&) = delete;

    // Empty where it could not be made.
    const std::string& Path() const { return path_; }

    // May be called twice: the emptied path makes the second call, such as the destructor's, do
    // nothing. The file is unlinked before the signal registration is dropped, since a signal
    // between the two would otherwise leave it behind.
    void Remove()
    {
        if (path_.empty())
            return;
        unlink(path_.c_str());
        SetTemporaryToRemove(nullptr);
        path_.clear();
    }

private:
    std::string path_;
};

} // namespace

int CalibrateRun(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    TConsole console(err, errIsTerminal, true);
    const std::string key = CalibrationKey(ThisMachine());
    const std::optional<std::string> path = ThisMachinesPath();
    // Checked before any timing, so a machine with nowhere to keep the result fails at once.
    if (!path) {
        console.ShowFailure("cannot keep a calibration: neither XDG_CACHE_HOME nor HOME names a folder");
        return ExitCode(TExitStatus::Failure);
    }
    const double budget = command.BudgetSeconds.value_or(CalibrateSeconds);
    // A budget of 60 s gives ten runs of 6 s. With 20 s the floor applies: four runs of 5 s. With
    // 3 s the division gives no run, so the minimum of two applies and 10 s are planned, more than
    // the budget.
    const double runSeconds = std::max(ShortestRunSeconds, budget / RunsPerBudget);
    const int runCount = std::max(2, static_cast<int>(budget / runSeconds));
    TProgramCopy copy;
    if (copy.Path().empty()) {
        console.ShowFailure("cannot copy this program into the temporary folder");
        return ExitCode(TExitStatus::Failure);
    }
    KeepToThisProcessor();
    TPairedOptions options;
    options.BaseProgram = copy.Path();
    options.Protocol = WorkerProtocol;
    options.Schedule.BudgetSeconds = runSeconds;
    options.Schedule.PlannedProcesses = PlannedProcesses(runSeconds);
    options.Schedule.Processes = options.Schedule.PlannedProcesses;
    const TPairedLooks looks(options.Schedule);
    std::vector<TPairedRun> runs;
    for (int index = 0; index < runCount; ++index) {
        // No look decides a way before the run's end: each way is timed for the whole run.
        TPairedWatch<TPairedRun> watch;
        // Called while RunPaired is working, so the references it captures, `index` among them,
        // are still alive.
        if (console.ShowsProgress())
            watch.Progress = [&](const TPairedRun& run, double seconds) {
                std::vector<std::string> lines;
                for (const TPairedProgress& progress : ProgressOf(run, looks))
                    lines.push_back(PairedProgressLine(progress));
                lines.push_back("calibrating: run " + std::to_string(index + 1) + " of " + std::to_string(runCount) +
                                ", " + FixedText(seconds, 0) + " s of " + FixedText(runSeconds, 0) + " s");
                console.ShowProgressLines(lines);
            };
        TWorkerBuild thisBuild(ThisProgram(), "this build");
        TWorkerBuild copyBuild(copy.Path(), "the copy of this build");
        std::string failure;
        try {
            // Failure arrives in three ways: a refused build and a failed worker as exceptions,
            // anything else as text in `failure`. Each returns from here, and the destructor of
            // `copy` then removes the file.
            runs.push_back(RunPaired(command.Plan, OriginNow(ShellWords(command.Arguments)), thisBuild, copyBuild,
                                     options, watch, failure));
        } catch (const TBuildRefused& refused) {
            // The progress lines are cleared first because this message goes straight to `err`,
            // not through the console.
            console.ClearProgress();
            err << "error: cannot calibrate: " << refused.what() << '\n';
            return ExitCode(TExitStatus::Refused);
        } catch (const TWorkerFailure& failed) {
            console.ShowFailure(failed.what());
            return ExitCode(TExitStatus::Failure);
        }
        if (!failure.empty()) {
            console.ShowFailure(failure);
            return ExitCode(TExitStatus::Failure);
        }
    }
    console.ClearProgress();
    // The last run is over, so the copy can go before the results are worked out and saved.
    copy.Remove();
    const TCalibration calibration = CalibrationOf(runs, key, UtcNow().substr(0, 10));
    if (const std::optional<std::string> problem = SaveCalibration(*path, calibration)) {
        console.ShowFailure("cannot keep the calibration in " + VisibleText(*path) + ": " + *problem);
        return ExitCode(TExitStatus::Failure);
    }
    out << FormatCalibrationReport(calibration, runSeconds, VisibleText(*path));
    return ExitCode(TExitStatus::Success);
}

TCalibrationUse MachineCalibration(TConsole& console)
{
    TCalibrationUse use;
    // Set before the path is known, so the result records that a calibration was sought even where
    // there is no folder to look in.
    use.Looked = true;
    const std::optional<std::string> path = ThisMachinesPath();
    if (!path)
        return use;
    TCalibrationRead read = LoadCalibration(*path, CalibrationKey(ThisMachine()));
    if (!read.Problem.empty())
        console.ShowWarning("this machine's calibration is not used: " + VisibleText(read.Problem));
    use.Used = std::move(read.Calibration);
    return use;
}

} // namespace varnel

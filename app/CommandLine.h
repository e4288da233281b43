#pragma once

#include "app/Answer.h"
#include "app/Options.h"
#include "findings/Measurement.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace varnel {

// What the command line asks for.
struct TCommandLine {
    enum class TAction { Window, Headless, Worker, History, Help, Version, UsageError };

    TAction Action = TAction::Window;
    // For the headless run: the formula to type into the formula box, and the rounds (Runs
    // and Warmup in the ranges of the table of options; without --warmup, its default when
    // more than one run is asked for, none otherwise).
    TMeasurementPlan Plan;
    // The drawers of the user's that --ways names, to be loaded and added to the plan's ways.
    std::vector<TDrawerChoice> Drawers;
    // Where to write the picture and the mesh (empty: not written). File names are the
    // argument's bytes exactly as given.
    std::string PngFile;
    std::string MeshFile;
    // A sweep of line lengths instead of clicks.
    bool Sweep = false;
    // An earlier JSON of the same kind to compare the measurement with (empty: none).
    std::string CompareFile;
    // Another build's program to measure in the same rounds as this one (empty: none), and how
    // many worker processes of each build the run starts, one after another (0: the default,
    // one for every RoundsPerProcess rounds of a fixed run, or one for every
    // SecondsPerPlannedProcess of a budget).
    std::string AgainstProgram;
    int Processes = 0;
    // Without --runs, a run --against measures for about this many seconds (--time), stopping
    // sooner where every way is decided; nothing where --runs fixes its rounds. Its warm-up
    // rounds are none unless --warmup asks for some.
    std::optional<double> BudgetSeconds;
    // What the answer of --against or --compare makes the exit status (--fail-on); nothing
    // where it is not asked.
    std::optional<TFailOn> FailOn;
    // Whether to calibrate this machine (--calibrate), for BudgetSeconds in all.
    bool Calibrate = false;
    // The report of --against, --compare or --history as Markdown (--format markdown) rather
    // than text.
    bool Markdown = false;
    // The index of a history's store to print (--history; empty: none).
    std::string HistoryIndex;
    // The folder for each way's picture of one pass and its difference from Scan Lines'
    // (empty: none written).
    std::string PicturesFolder;
    // Where to write the measurement as JSON and as a chart (empty: not written).
    std::string JsonFile;
    std::string ChartFile;
    // The arguments as given, the program's name first.
    std::vector<std::string> Arguments;
    // The help for Help, the version line for Version, the error and the usage for
    // UsageError.
    QString Text;
};

// Reads the arguments (their bytes as the system passes them), the program's name first, each
// option as its row in the table of options says: the program's table, or a copy of it that a
// test has changed.
// Texts are read as UTF-8; file names are kept byte for byte. Refused as usage errors: an
// unknown option, an option given twice or without its value, an option without what it
// needs or with one that it does not go with, an empty file name, a number out of its range,
// and two outputs that are one file (also standard output or standard error, when it is a
// file).
// Needs no application object.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const TOptionTable& options = ProgramOptions());

// The arguments as a shell would take them back: each that holds anything but letters, digits
// and a few harmless marks in single quotes.
std::string ShellWords(const std::vector<std::string>& arguments);

} // namespace varnel

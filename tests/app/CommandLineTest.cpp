// The command line read as the program reads it, without running anything.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnel {
namespace {

using TAction = TCommandLine::TAction;

using ArgumentList = std::vector<std::string>;

// Takes the first list by value, so that the caller's stays as it was and a braced list can be
// passed. The tests use it to put the program's name, and often --bench, before a case's own
// arguments.
ArgumentList With(ArgumentList first, const ArgumentList& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// Used to name cases in test output only. Arguments are not quoted, so an empty one shows as
// nothing but its space.
std::string Joined(const ArgumentList& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

// Arguments leave out the program's name, which the test puts in front as the parser expects it.
struct CommandCase {
    ArgumentList Arguments;
    TAction Action;
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << Joined(c.Arguments);
}

// Plain tests further down use the same suite name. TEST and TEST_P both build a class name from
// suite and test, so a test name must not be used twice between them.
class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, Action)
{
    const TCommandLine command = ParseCommandLine(With({"varnel"}, GetParam().Arguments));
    EXPECT_EQ(command.Action, GetParam().Action);
    // Help and a usage error share the usage text, so one check serves both; the other actions are
    // not asked for any text.
    if (command.Action == TAction::UsageError || command.Action == TAction::Help) {
        EXPECT_TRUE(command.Text.contains("Usage: ")) << command.Text.toStdString();
    }
}

// Without arguments the window opens; --bench is what makes a run headless. Options that only mean
// something in a headless run, such as --png, --runs and --json, are refused without it rather
// than ignored, and a stray word is refused with or without it.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::Values(
    CommandCase{{}, TAction::Window},
    CommandCase{{"--bench"}, TAction::Headless},
    CommandCase{{"--help"}, TAction::Help},
    CommandCase{{"-h"}, TAction::Help},
    CommandCase{{"--version"}, TAction::Version},
    CommandCase{{"--bogus"}, TAction::UsageError},
    CommandCase{{"extra"}, TAction::UsageError},
    CommandCase{{"--bench", "extra"}, TAction::UsageError},
    CommandCase{{"--png", "a.png"}, TAction::UsageError},
    CommandCase{{"--bench", "--formula"}, TAction::UsageError},
    CommandCase{{"--runs", "3"}, TAction::UsageError},
    CommandCase{{"--json", "m.json"}, TAction::UsageError}));

// Arguments follow "varnel --bench", so a row without any shows the defaults of a headless run.
struct RoundsCase {
    ArgumentList Arguments;
    std::optional<std::pair<int, int>> RunsAndWarmup; // nothing: a usage error
};

void PrintTo(const RoundsCase& c, std::ostream* os)
{
    *os << Joined(c.Arguments);
}

class RoundsOnTheCommandLine : public ::testing::TestWithParam<RoundsCase> {};

TEST_P(RoundsOnTheCommandLine, AreWholeNumbersInRange)
{
    const TCommandLine command = ParseCommandLine(With({"varnel", "--bench"}, GetParam().Arguments));
    // Leaving here also guards the dereferences below, which need a row that expects numbers.
    if (!GetParam().RunsAndWarmup) {
        EXPECT_EQ(command.Action, TAction::UsageError);
        EXPECT_TRUE(command.Text.contains("Usage: ")) << command.Text.toStdString();
        return;
    }
    // Stops on a refused line and shows the parser's own text, since the plan of a refused line
    // says nothing about the numbers.
    ASSERT_EQ(command.Action, TAction::Headless) << command.Text.toStdString();
    EXPECT_EQ(command.Plan.Runs, GetParam().RunsAndWarmup->first);
    EXPECT_EQ(command.Plan.Warmup, GetParam().RunsAndWarmup->second);
}

// The rows stand on both sides of each limit: 1 and 1000 runs are taken, 0 and 1001 are not; 0 and
// 100 warm-up rounds are taken, -1 and 101 are not. The default warm-up hangs on the runs: 2 runs
// give 1, a single run gives 0, yet --warmup 3 is kept with a single run. 99999999999 does not fit
// in 32 bits and has to be refused, not wrapped into range.
INSTANTIATE_TEST_SUITE_P(Values, RoundsOnTheCommandLine, ::testing::Values(
    // One run and no warm-up unless asked; one warm-up round by default with more runs.
    RoundsCase{{}, std::pair(1, 0)},
    RoundsCase{{"--runs", "1"}, std::pair(1, 0)},
    RoundsCase{{"--runs", "2"}, std::pair(2, 1)},
    RoundsCase{{"--runs", "1000", "--warmup", "100"}, std::pair(1000, 100)},
    RoundsCase{{"--runs", "7", "--warmup", "0"}, std::pair(7, 0)},
    RoundsCase{{"--runs=12"}, std::pair(12, 1)},
    RoundsCase{{"--warmup", "3"}, std::pair(1, 3)},
    RoundsCase{{"--runs", "0"}, std::nullopt},
    RoundsCase{{"--runs", "1001"}, std::nullopt},
    RoundsCase{{"--runs", "-3"}, std::nullopt},
    RoundsCase{{"--runs", "1.5"}, std::nullopt},
    RoundsCase{{"--runs", "seven"}, std::nullopt},
    RoundsCase{{"--runs", " 7"}, std::nullopt},
    RoundsCase{{"--runs", ""}, std::nullopt},
    RoundsCase{{"--runs", "99999999999"}, std::nullopt},
    // Leading zeros change no number, however many there are.
    RoundsCase{{"--runs", "0000000005"}, std::pair(5, 1)},
    RoundsCase{{"--runs", "00000000000000000000001000", "--warmup", "000"}, std::pair(1000, 0)},
    RoundsCase{{"--runs", "000000000000001001"}, std::nullopt},
    RoundsCase{{"--runs"}, std::nullopt},
    RoundsCase{{"--runs", "5", "--warmup", "101"}, std::nullopt},
    RoundsCase{{"--runs", "5", "--warmup", "-1"}, std::nullopt},
    RoundsCase{{"--runs", "5", "--warmup"}, std::nullopt}));

TEST(CommandLine, HeadlessOptions)
{
    // The parser is given the program's name as its first element, as main would get it; only what
    // follows counts as arguments.
    const TCommandLine defaults = ParseCommandLine({"varnel", "--bench"});
    EXPECT_EQ(defaults.Plan.Formula, "-4*exp(-x^2-y^2)");
    EXPECT_TRUE(defaults.PngFile.empty());
    EXPECT_TRUE(defaults.MeshFile.empty());
    const TCommandLine command =
        ParseCommandLine({"varnel", "--bench", "--formula", "sin(x)*č", "--png", "a.png", "--mesh", "m.csv"});
    // A letter outside ASCII shows that the formula survives the conversion from the command
    // line's bytes.
    EXPECT_EQ(command.Plan.Formula, "sin(x)*č");
    EXPECT_EQ(command.PngFile, "a.png");
    EXPECT_EQ(command.MeshFile, "m.csv");
    // File names byte for byte, also where they are not UTF-8.
    const TCommandLine raw = ParseCommandLine({"varnel", "--bench", "--png", "pic\xff.png", "--mesh=\xfe"});
    // The byte 0xff occurs in no UTF-8 text. A name that went through a QString by way of UTF-8
    // would come back with a replacement character, and the program would open another file than
    // the one named.
    EXPECT_EQ(raw.PngFile, "pic\xff.png");
    // The same for the form with an equals sign, where the value has to be cut from the argument
    // without converting it.
    EXPECT_EQ(raw.MeshFile, "\xfe");
}

// FirstLine is the message alone; the test adds the "error: " before it, so rows must not write it
// themselves.
struct UsageCase {
    ArgumentList Arguments;
    std::string FirstLine;
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << Joined(c.Arguments);
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// An option's value that is itself an option means that the value was left out: it would
// otherwise become a file name or a formula.
TEST_P(UsageErrors, SayWhatIsWrong)
{
    // These rows do not get --bench from the test, because some of them are about leaving it out;
    // the rows that need it write it.
    const TCommandLine command = ParseCommandLine(With({"varnel"}, GetParam().Arguments));
    ASSERT_EQ(command.Action, TAction::UsageError);
    const std::string text = command.Text.toStdString();
    // Its first line says "error: " as every other failure does.
    EXPECT_EQ(text.substr(0, text.find('\n')), "error: " + GetParam().FirstLine) << text;
    // An empty line has to part the message from the usage, so that the message can be cut off at
    // the first line break.
    EXPECT_NE(text.find("\n\nUsage: "), std::string::npos) << text;
}

// A value that looks like a negative number is no option: "--margin -1" is refused for its range,
// while "--json -h" counts as a missing value. The limits of --processes depend on the run: 1 to
// the number of runs with --runs, 4 to 40 with a budget. "./b.json" and "b.json" are known as the
// same file, and --pictures d clashes with d/scan.png because it would write a picture of that
// name. "1e-1" is refused although 0.1 lies in the range: exponents are not read.
INSTANTIATE_TEST_SUITE_P(Arguments, UsageErrors, ::testing::Values(
    UsageCase{{"--bench", "--png", "--mesh=m.csv"}, "Missing value after '--png'."},
    UsageCase{{"--bench", "--png", "--mesh", "m.csv"}, "Missing value after '--png'."},
    UsageCase{{"--bench", "--json", "-h"}, "Missing value after '--json'."},
    UsageCase{{"--bench", "--formula", "--runs=3"}, "Missing value after '--formula'."},
    UsageCase{{"--bench", "--runs", "3", "--runs", "4"}, "--runs is given more than once."},
    UsageCase{{"--bench", "--chart", ""}, "--chart needs a file name, not an empty one."},
    UsageCase{{"--warmup", "2"}, "--warmup needs --bench."},
    UsageCase{{"--bench", "--runs", "0"}, "--runs takes a whole number from 1 to 1000, not '0'."},
    UsageCase{{"--bench", "--ways", "libgd,gd"},
              "--ways takes names from canvas, scan, raw-floor, painter-floor, store-floor, distinct-floor, fast, libgd, cairo, "
              "sdl2, agg and all, "
              "separated by commas; not 'libgd,gd'."},
    UsageCase{{"--bench", "--ways", ""},
              "--ways takes names from canvas, scan, raw-floor, painter-floor, store-floor, distinct-floor, fast, libgd, cairo, "
              "sdl2, agg and all, "
              "separated by commas; not ''."},
    UsageCase{{"--ways", "all"}, "--ways needs --bench."},
    UsageCase{{"--bench", "--pictures", ""}, "--pictures needs a folder name, not an empty one."},
    UsageCase{{"--pictures", "p"}, "--pictures needs --bench."},
    UsageCase{{"--sweep"}, "--sweep needs --bench."},
    UsageCase{{"--bench", "--sweep", "--formula", "x"}, "--formula does not go with --sweep, which draws lines of its own."},
    UsageCase{{"--bench", "--sweep", "--png", "a.png"}, "--png does not go with --sweep, which draws lines of its own."},
    UsageCase{{"--bench", "--sweep", "--mesh", "m.csv"}, "--mesh does not go with --sweep, which draws lines of its own."},
    UsageCase{{"--bench", "--sweep", "--pictures", "p"},
              "--pictures does not go with --sweep, which draws lines of its own."},
    UsageCase{{"--compare", "b.json"}, "--compare needs --bench."},
    UsageCase{{"--bench", "--compare", ""}, "--compare needs a file name, not an empty one."},
    UsageCase{{"--bench", "--compare"}, "Missing value after '--compare'."},
    UsageCase{{"--against", "o"}, "--against needs --bench."},
    UsageCase{{"--bench", "--against", ""}, "--against needs a program, not an empty name."},
    UsageCase{{"--bench", "--against", "o", "--compare", "b.json"},
              "--against does not go with --compare: the other build is measured in the same rounds, a base in "
              "another run."},
    UsageCase{{"--bench", "--against", "o", "--png", "a.png"},
              "--png does not go with --against, whose clicks are made by worker processes."},
    UsageCase{{"--bench", "--processes", "3"}, "--processes needs --against."},
    UsageCase{{"--bench", "--runs", "3", "--against", "o", "--processes", "4"},
              "--processes takes a whole number from 1 to 3, not '4'."},
    UsageCase{{"--bench", "--metric", "gpu"}, "--metric takes wall or cpu, not 'gpu'."},
    UsageCase{{"--bench", "--metric", "cpu"},
              "--metric cpu needs --runs of 2 or more, or --against: a single round shows the window's times, which "
              "are on the wall."},
    UsageCase{{"--bench", "--metric", "cpu", "--runs", "1", "--json", "m.json"},
              "--metric cpu needs --runs of 2 or more, or --against: a single round shows the window's times, which "
              "are on the wall."},
    UsageCase{{"--bench", "--sweep", "--metric", "cpu"},
              "--metric cpu does not go with --sweep, whose batches are timed on the wall."},
    UsageCase{{"--worker", "--bench"}, "--worker takes no other option."},
    UsageCase{{"--bench", "--time", "30"}, "--time needs --against or --calibrate."},
    UsageCase{{"--calibrate"}, "--calibrate needs --bench."},
    UsageCase{{"--bench", "--calibrate", "--against", "x"},
              "--against does not go with --calibrate, which times this build against a copy of itself and keeps "
              "only what it finds of the machine."},
    UsageCase{{"--bench", "--calibrate", "--json", "a.json"},
              "--json does not go with --calibrate, which times this build against a copy of itself and keeps only "
              "what it finds of the machine."},
    UsageCase{{"--bench", "--calibrate", "--time", "4"}, "--time takes a whole number from 5 to 3600, not '4'."},
    UsageCase{{"--bench", "--against", "o", "--runs", "9", "--time", "30"},
              "--time does not go with --runs: a run of a fixed number of rounds has no budget."},
    UsageCase{{"--bench", "--against", "o", "--time", "4"}, "--time takes a whole number from 5 to 3600, not '4'."},
    UsageCase{{"--bench", "--against", "o", "--time", "3601"},
              "--time takes a whole number from 5 to 3600, not '3601'."},
    UsageCase{{"--bench", "--against", "o", "--processes", "3"},
              "--processes takes a whole number from 4 to 40, not '3'."},
    UsageCase{{"--bench", "--margin", "1"}, "--margin needs --against or --compare."},
    UsageCase{{"--bench", "--against", "o", "--margin", "0"},
              "--margin takes a number of per cent from 0.05 to 20, not '0'."},
    UsageCase{{"--bench", "--against", "o", "--margin", "1e-1"},
              "--margin takes a number of per cent from 0.05 to 20, not '1e-1'."},
    UsageCase{{"--bench", "--against", "o", "--margin", "-1"},
              "--margin takes a number of per cent from 0.05 to 20, not '-1'."},
    UsageCase{{"--bench", "--compare", "b.json", "--chart", "./b.json"},
              "--chart names the file that --compare reads; it would be written over."},
    UsageCase{{"--bench", "--against", "o", "--json", "o"},
              "--json names the program that --against runs; it would be written over."},
    UsageCase{{"--bench", "--compare", "d/scan.png", "--pictures", "d"},
              "--pictures would write over the file that --compare reads (d/scan.png)."},
    UsageCase{{"--bench", "--fail-on", "slower"}, "--fail-on needs --against or --compare."},
    UsageCase{{"--bench", "--against", "o", "--fail-on", "worse"},
              "--fail-on takes slower, faster or different, and the ways after a colon (slower:scan,fast); not "
              "'worse'."},
    UsageCase{{"--bench", "--compare", "b.json", "--fail-on", "slower:agg"},
              "--fail-on names agg, which the run does not time; add it to --ways."},
    UsageCase{{"--bench", "--compare", "b.json", "--fail-on", "slower:gd"},
              "--fail-on names gd, which the run does not time; add it to --ways."},
    UsageCase{{"--bench", "--format", "markdown"}, "--format needs --against or --compare."},
    UsageCase{{"--history", "i.json", "--bench"}, "--history takes --chart and --format and no other option; not --bench."},
    UsageCase{{"--history", ""}, "--history needs a file name, not an empty one."},
    UsageCase{{"--history", "i.json", "--format", "html"}, "--format takes text or markdown, not 'html'."},
    UsageCase{{"--bench", "--compare", "b.json", "--format", "md"}, "--format takes text or markdown, not 'md'."},
    UsageCase{{"--bench", "--compare", "b.json", "--margin", "."},
              "--margin takes a number of per cent from 0.05 to 20, not '.'."}));

// --fail-on reads its ways by their keys: a drawer's that --ways names by its key among them,
// which becomes a way only once the drawer is loaded.
TEST(CommandLine, FailOnTheKeyOfADrawer)
{
    // The key mine stands before the equals sign in --ways, and that is enough for --fail-on to
    // accept it; a key that --ways does not give is refused as one that the run does not time.
    const TCommandLine command = ParseCommandLine(
        {"varnel", "--bench", "--ways", "scan,mine=./libmine.so", "--against", "o", "--fail-on", "slower:mine,scan"});
    ASSERT_EQ(command.Action, TAction::Headless) << command.Text.toStdString();
    // Asserted, not expected, because the checks below reach through the optional.
    ASSERT_TRUE(command.FailOn.has_value());
    EXPECT_TRUE(command.FailOn->Slower);
    EXPECT_FALSE(command.FailOn->Faster);
    // The keys keep the order of --fail-on, mine before scan, and not that of --ways, where scan
    // comes first.
    EXPECT_EQ(command.FailOn->Keys, (std::vector<std::string>{"mine", "scan"}));
}

// Against another build without --runs, a run goes on for a budget, 60 s unless told, with no
// warm-up rounds; with --runs, for exactly its rounds. The margin of the same is 0.5 % unless
// told.
TEST(CommandLine, ABudgetOrRoundsAndTheMargin)
{
    const TCommandLine budget = ParseCommandLine({"varnel", "--bench", "--against", "o"});
    ASSERT_EQ(budget.Action, TAction::Headless) << budget.Text.toStdString();
    // An optional compared with a number is unequal when empty, so this also fails if no budget
    // was set, without dereferencing anything.
    EXPECT_EQ(budget.BudgetSeconds, 60.0);
    // Differs from a run of fixed rounds, where more than one run brings a warm-up round by
    // default, as the case with 30 runs below shows.
    EXPECT_EQ(budget.Plan.Warmup, 0);
    EXPECT_EQ(budget.Plan.MarginPercent, 0.5);
    // All three values lie within their ranges: 90 in 5 to 3600, 1.25 in 0.05 to 20, and 12 in the
    // 4 to 40 processes of a run with a budget.
    const TCommandLine told =
        ParseCommandLine({"varnel", "--bench", "--against", "o", "--time", "90", "--margin", "1.25", "--processes", "12"});
    ASSERT_EQ(told.Action, TAction::Headless) << told.Text.toStdString();
    EXPECT_EQ(told.BudgetSeconds, 90.0);
    EXPECT_EQ(told.Plan.MarginPercent, 1.25);
    EXPECT_EQ(told.Processes, 12);
    const TCommandLine rounds = ParseCommandLine({"varnel", "--bench", "--against", "o", "--runs", "30"});
    // Giving --runs must leave the budget empty, not merely zero: the run then ends by its count
    // of rounds, and --time is refused beside it.
    EXPECT_FALSE(rounds.BudgetSeconds.has_value());
    EXPECT_EQ(rounds.Plan.Runs, 30);
    EXPECT_EQ(rounds.Plan.Warmup, 1);
    // --margin is not tied to --against: a comparison with a stored file takes it as well.
    const TCommandLine compared = ParseCommandLine({"varnel", "--bench", "--compare", "b.json", "--margin", "2"});
    EXPECT_EQ(compared.Plan.MarginPercent, 2.0);
    // A decimal is read whatever the number of its digits.
    for (const auto& [written, percent] : {std::pair("0.0500000000000", 0.05), std::pair("0000000000003.250000000000", 3.25)}) {
        // The first text is the lowest margin allowed, so trailing zeros must not push it below
        // the limit; the second has leading zeros before its 3, which must not count towards its
        // size.
        const TCommandLine margin = ParseCommandLine({"varnel", "--bench", "--compare", "b.json", "--margin", written});
        ASSERT_EQ(margin.Action, TAction::Headless) << margin.Text.toStdString();
        // Compared exactly, without a tolerance: the text has to give the very double that the
        // compiler makes of the short literal.
        EXPECT_EQ(margin.Plan.MarginPercent, percent);
    }
    // Only --against and --calibrate are timed by a budget; --compare measures its rounds as a
    // plain run does.
    EXPECT_FALSE(compared.BudgetSeconds.has_value());
}

// --calibrate times for a budget of its own, 300 s unless --time tells; a plain run or a run
// against another build does not calibrate.
TEST(CommandLine, CalibrateForItsOwnBudget)
{
    // Needs no --against beside it, and would be refused with it, yet it has a budget like such a
    // run.
    const TCommandLine calibrate = ParseCommandLine({"varnel", "--bench", "--calibrate"});
    ASSERT_EQ(calibrate.Action, TAction::Headless) << calibrate.Text.toStdString();
    EXPECT_TRUE(calibrate.Calibrate);
    EXPECT_EQ(calibrate.BudgetSeconds, 300.0);
    const TCommandLine told = ParseCommandLine({"varnel", "--bench", "--calibrate", "--time", "20"});
    ASSERT_EQ(told.Action, TAction::Headless) << told.Text.toStdString();
    // 20 is above the lowest time of 5 and far from the default of 300, so a default that overrode
    // --time would show.
    EXPECT_EQ(told.BudgetSeconds, 20.0);
    // The flag has to stay off here although this run has a budget too; a budget alone does not
    // tell the two kinds apart.
    EXPECT_FALSE(ParseCommandLine({"varnel", "--bench", "--against", "o"}).Calibrate);
    EXPECT_FALSE(ParseCommandLine({"varnel", "--bench"}).Calibrate);
}

// A sweep is measured over several rounds unless told otherwise: one round would leave its
// fit without intervals.
TEST(CommandLine, SweepAndCompare)
{
    // The sweep goes together with --compare, unlike with --formula, --png, --mesh and --pictures.
    // The file name carries a byte that is not UTF-8 to show that it is kept as given.
    const TCommandLine sweep = ParseCommandLine({"varnel", "--bench", "--sweep", "--compare", "b\xff.json"});
    ASSERT_EQ(sweep.Action, TAction::Headless) << sweep.Text.toStdString();
    EXPECT_TRUE(sweep.Sweep);
    // The sweep brings a default of its own for the runs, 5, where the same line without --sweep
    // gives 1, as checked below.
    EXPECT_EQ(sweep.Plan.Runs, 5);
    EXPECT_EQ(sweep.CompareFile, "b\xff.json");
    const TCommandLine measured = ParseCommandLine({"varnel", "--bench"});
    EXPECT_FALSE(measured.Sweep);
    EXPECT_EQ(measured.Plan.Runs, 1);
    EXPECT_TRUE(measured.CompareFile.empty());
    // A number written out wins over the sweep's default, even a smaller one.
    EXPECT_EQ(ParseCommandLine({"varnel", "--bench", "--sweep", "--runs", "2"}).Plan.Runs, 2);
}

TEST(CommandLine, WaysAndPictures)
{
    const TCommandLine defaults = ParseCommandLine({"varnel", "--bench"});
    // Without --ways the plan holds the shared default list, so a change of that list needs no
    // change here.
    EXPECT_EQ(defaults.Plan.Ways, DefaultWays);
    EXPECT_TRUE(defaults.PicturesFolder.empty());
    const TCommandLine chosen = ParseCommandLine({"varnel", "--bench", "--ways", "agg,cairo", "--pictures", "p\xff"});
    ASSERT_EQ(chosen.Action, TAction::Headless) << chosen.Text.toStdString();
    // Two ways are asked for and four come back: the canvas and scan lines are put in though not
    // named, and the order is the program's, not the one typed, since agg was written before cairo
    // and comes after it.
    EXPECT_EQ(chosen.Plan.Ways, (std::vector<TMeasuredWay>{TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines,
                                                            TMeasuredWay::Cairo, TMeasuredWay::Agg}));
    EXPECT_EQ(chosen.PicturesFolder, "p\xff");
    // Compares with the count of the built-in ways, so "all" has to grow with them.
    EXPECT_EQ(ParseCommandLine({"varnel", "--bench", "--ways=all"}).Plan.Ways.size(), BuiltInWayCount);
}

// Drawers among the ways: their keys and paths byte for byte, the table's ways apart; nothing is
// loaded while the command line is read.
TEST(CommandLine, DrawersAmongTheWays)
{
    // One list mixes a built-in name, a drawer with a key and a drawer given by its path alone.
    // The parser has to part them at the commas first and then at the equals sign.
    const TCommandLine chosen =
        ParseCommandLine({"varnel", "--bench", "--ways", "agg,mine=./lib\xffmine.so,/abs/other.so"});
    ASSERT_EQ(chosen.Action, TAction::Headless) << chosen.Text.toStdString();
    // The drawers are missing from the plan's ways: at this point only the built-in ones have a
    // TMeasuredWay, and the drawers wait in a list of their own.
    EXPECT_EQ(chosen.Plan.Ways,
              (std::vector<TMeasuredWay>{TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, TMeasuredWay::Agg}));
    // A path without a key leaves the key empty rather than making one up from the file name, and
    // the drawers keep the order in which they were written.
    EXPECT_EQ(chosen.Drawers, (std::vector<TDrawerChoice>{{"mine", "./lib\xffmine.so"}, {"", "/abs/other.so"}}));
    EXPECT_TRUE(ParseCommandLine({"varnel", "--bench"}).Drawers.empty());
    // An equals sign promises a key, so an empty one before it is an error, while leaving out key
    // and sign together is not.
    EXPECT_EQ(ParseCommandLine({"varnel", "--bench", "--ways", "=./x.so"}).Action, TAction::UsageError);
}

// Another build to measure in the same rounds: its name byte for byte, the processes left to
// the run unless given (0), the metric wall unless chosen.
TEST(CommandLine, AgainstAndMetric)
{
    // The cpu metric is accepted because there are 30 runs; with one run and no --against it would
    // be a usage error.
    const TCommandLine against =
        ParseCommandLine({"varnel", "--bench", "--runs", "30", "--against", "../old\xff/varnel", "--metric", "cpu"});
    ASSERT_EQ(against.Action, TAction::Headless) << against.Text.toStdString();
    EXPECT_EQ(against.AgainstProgram, "../old\xff/varnel");
    // 0 stands for "not given". It cannot be mistaken for a choice, because --processes takes no
    // number below 1.
    EXPECT_EQ(against.Processes, 0);
    EXPECT_EQ(against.Plan.Metric, TMetric::Cpu);
    // 30 processes for 30 runs is the upper limit: a process has to have at least one round.
    const TCommandLine chosen = ParseCommandLine({"varnel", "--bench", "--runs", "30", "--against", "o", "--processes", "30"});
    EXPECT_EQ(chosen.Processes, 30);
    EXPECT_EQ(chosen.Plan.Metric, TMetric::Wall);
    // A sweep refuses the cpu metric, but naming the wall, which it uses anyway, is allowed.
    EXPECT_EQ(ParseCommandLine({"varnel", "--bench", "--sweep", "--metric", "wall"}).Plan.Metric, TMetric::Wall);
    // A worker is started without --bench, and that option beside it is refused, so it cannot be
    // read as a headless run.
    EXPECT_EQ(ParseCommandLine({"varnel", "--worker"}).Action, TAction::Worker);
}

// --history reads a store's index, and takes a chart to draw and a format.
TEST(CommandLine, History)
{
    // Reading a history is an action of its own: it stands without --bench and refuses that
    // option.
    const TCommandLine plain = ParseCommandLine({"varnel", "--history", "store/index.json"});
    EXPECT_EQ(plain.Action, TAction::History);
    EXPECT_EQ(plain.HistoryIndex, "store/index.json");
    EXPECT_EQ(plain.ChartFile, "");
    // Text is the format unless chosen, so false here means that plain text is printed.
    EXPECT_FALSE(plain.Markdown);
    const TCommandLine drawn =
        ParseCommandLine({"varnel", "--history", "i.json", "--chart", "h.png", "--format", "markdown"});
    EXPECT_EQ(drawn.Action, TAction::History);
    EXPECT_EQ(drawn.ChartFile, "h.png");
    EXPECT_TRUE(drawn.Markdown);
}

// A limit or a default changed in the table of options is the one that the help shows and the
// one that the parser checks and takes: neither writes it again.
struct TableCase {
    // Says in words what was changed; it is also the case's name in the test output, through
    // PrintTo below.
    std::string Change;
    // A plain function pointer: the lambdas in the rows can be used for it only as long as they
    // capture nothing. It gets the test's own copy of the table and may change it freely.
    void (*Edit)(TOptionTable& table);
    // In the help, its lines joined.
    std::string HelpShows;
    // Arguments after "varnel --bench" that the changed table must refuse and the program's own
    // table must accept, so that nothing but the change can be the cause.
    ArgumentList Refused;
    // The first line of the refusal, without its "error: ".
    std::string Error;
    // Arguments after "varnel --bench" that the changed table accepts. Where a default was
    // changed, the option is left out here, so that what Read finds is the default.
    ArgumentList Taken;
    // Picks one value from the parsed line and gives it as a double, so that counts, sizes, flags
    // and percentages can share one field and one comparison.
    double (*Read)(const TCommandLine& command);
    double Expected;
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.Change;
}

class ChangedTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ChangedTable, IsFollowedByTheHelpAndTheChecks)
{
    // Copied by value, since the edit must not reach the table that ProgramOptions gives out: the
    // last check below parses with that one and relies on its old limits.
    TOptionTable table = ProgramOptions();
    GetParam().Edit(table);
    const TCommandLine help = ParseCommandLine({"varnel", "--help"}, table);
    ASSERT_EQ(help.Action, TAction::Help);
    // Kept for a second use: the same words are looked for in the usage text that follows the
    // error.
    const QString shows = QString::fromStdString(GetParam().HelpShows);
    // simplified() turns each run of white space into one space, so a phrase that the help breaks
    // over two lines is still found.
    EXPECT_TRUE(help.Text.simplified().contains(shows)) << help.Text.toStdString();
    const TCommandLine refused = ParseCommandLine(With({"varnel", "--bench"}, GetParam().Refused), table);
    ASSERT_EQ(refused.Action, TAction::UsageError);
    const std::string text = refused.Text.toStdString();
    EXPECT_EQ(text.substr(0, text.find('\n')), "error: " + GetParam().Error) << text;
    // The help after the error is the changed table's too.
    EXPECT_TRUE(refused.Text.simplified().contains(shows)) << text;
    // Parsed by the same changed table as the refused line, which shows that the change narrows or
    // moves a limit without closing the option altogether.
    const TCommandLine taken = ParseCommandLine(With({"varnel", "--bench"}, GetParam().Taken), table);
    ASSERT_EQ(taken.Action, TAction::Headless) << taken.Text.toStdString();
    EXPECT_EQ(GetParam().Read(taken), GetParam().Expected);
    // The error comes from the change: the program's own table, left as it was, takes the
    // same arguments.
    EXPECT_EQ(ParseCommandLine(With({"varnel", "--bench"}, GetParam().Refused)).Action, TAction::Headless);
}

// Each refused value lies within the program's own range and outside the changed one. 60 runs fit
// in 1 to 1000 but not in 1 to 50, and a warm-up of 1 fits in 0 to 100 but not in 2 to 3. The
// taken arguments then read a value on the limit or a changed default.
INSTANTIATE_TEST_SUITE_P(CommandLineOptions, ChangedTable, ::testing::Values(
    TableCase{"runs from 1 to 50", [](TOptionTable& table) { table.Row(u"runs").Range->High = 50; },
              "measure N rounds (1 to 50) and print", {"--runs", "60"},
              "--runs takes a whole number from 1 to 50, not '60'.",
              {"--runs", "50"}, [](const TCommandLine& command) { return double(command.Plan.Runs); }, 50},
    TableCase{"warmup from 2 to 3, 3 by default",
              [](TOptionTable& table) {
                  // The default is moved together with the limits, because the old default of 1
                  // would lie below the new lower limit.
                  table.Row(u"warmup").Range->Low = 2;
                  table.Row(u"warmup").Range->High = 3;
                  // Applies with more than one run only, which is why the taken arguments below
                  // ask for 2 runs.
                  table.Row(u"warmup").Default = 3;
              },
              "not measured, 2 to 3 (default: 3 with more than one run)", {"--warmup", "1"},
              "--warmup takes a whole number from 2 to 3, not '1'.",
              {"--runs", "2"}, [](const TCommandLine& command) { return double(command.Plan.Warmup); }, 3},
    TableCase{"time from 10 to 20 s, 15 by default",
              [](TOptionTable& table) {
                  // Replaces the whole range and names no kind; the error expected below still
                  // speaks of a whole number, so that is what a range is when its kind is left
                  // out.
                  table.Row(u"time").Range = TRange{.Low = 10, .High = 20};
                  // Read back through value_or(0): a missing budget would come out as 0, which is
                  // outside 10 to 20 and fails the comparison with 15.
                  table.Row(u"time").Default = 15;
              },
              "seconds (10 to 20; default 15)", {"--against", "o", "--time", "21"},
              "--time takes a whole number from 10 to 20, not '21'.",
              {"--against", "o"}, [](const TCommandLine& command) { return command.BudgetSeconds.value_or(0); }, 15},
    TableCase{"margin from 1 to 2.5 %, 1.25 by default",
              [](TOptionTable& table) {
                  table.Row(u"margin").Range->Low = 1;
                  // A limit with a fraction has to show as it is, "1 to 2.5", in the help and in
                  // the error alike, without being rounded to a whole number.
                  table.Row(u"margin").Range->High = 2.5;
                  // Read back from a run with --against, which has a margin although --margin is
                  // not given; the refused arguments use --compare, the other option that --margin
                  // goes with.
                  table.Row(u"margin").Default = 1.25;
              },
              "reads the same (1 to 2.5; default 1.25)", {"--compare", "b.json", "--margin", "0.5"},
              "--margin takes a number of per cent from 1 to 2.5, not '0.5'.",
              {"--against", "o"}, [](const TCommandLine& command) { return command.Plan.MarginPercent; }, 1.25},
    TableCase{"a sweep of 7 runs by default, --runs from 2",
              [](TOptionTable& table) {
                  // In the sweep's row the default is a number of runs: it shows in the help of
                  // --sweep and ends up in Plan.Runs, where the test reads 7.
                  table.Row(u"sweep").Default = 7;
                  // Changed as well, so that the refused line can ask for a single run, which the
                  // program's table takes for a sweep.
                  table.Row(u"runs").Range->Low = 2;
              },
              "a cost per pixel (default: 7 runs)", {"--sweep", "--runs", "1"},
              "--runs takes a whole number from 2 to 1000, not '1'.",
              {"--sweep"}, [](const TCommandLine& command) { return double(command.Plan.Runs); }, 7}));

// A row's kind, its choices, what it needs and what it goes with are followed as its range is:
// the same arguments read by the program's table and by a copy with the one row changed.
// Its HelpShows, where not empty, is shown by the changed table's help and not by the program's;
// its Taken arguments are read as TakenAs.
struct KindCase {
    // The same fields as above, but Refused and Taken follow the program's name alone: a row
    // writes --bench itself, because some of the cases are about --history and --worker, which
    // stand without it.
    TableCase Case;
    // The action that the taken arguments must lead to; it differs between rows, where the test
    // above can rely on a headless run.
    TAction TakenAs;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.Case.Change;
}

class ChangedKind : public ::testing::TestWithParam<KindCase> {};

// Without a line break find gives npos and substr returns the whole text, so an empty text, as an
// accepted line may have, gives an empty first line and not an exception.
std::string FirstLine(const QString& text)
{
    const std::string all = text.toStdString();
    return all.substr(0, all.find('\n'));
}

TEST_P(ChangedKind, IsFollowedByTheParserTheHelpAndTheChecks)
{
    // A copy again: the program's own table is used below for comparison and must not see the
    // edit.
    TOptionTable table = ProgramOptions();
    GetParam().Case.Edit(table);
    // Some changes show in the checks alone and have no words of their own in the help; an empty
    // text would be found in any help and prove nothing.
    if (!GetParam().Case.HelpShows.empty()) {
        const QString shows = QString::fromStdString(GetParam().Case.HelpShows);
        const TCommandLine help = ParseCommandLine({"varnel", "--help"}, table);
        ASSERT_EQ(help.Action, TAction::Help);
        EXPECT_TRUE(help.Text.simplified().contains(shows)) << help.Text.toStdString();
        // The phrase must be missing from the program's own help; otherwise finding it above would
        // not show that the help follows the change.
        EXPECT_FALSE(ParseCommandLine({"varnel", "--help"}).Text.simplified().contains(shows));
    }
    // Unlike the test of the limits, no --bench is added here.
    const TCommandLine refused = ParseCommandLine(With({"varnel"}, GetParam().Case.Refused), table);
    ASSERT_EQ(refused.Action, TAction::UsageError);
    EXPECT_EQ(FirstLine(refused.Text), "error: " + GetParam().Case.Error) << refused.Text.toStdString();
    // The error comes from the change: the program's own table says something else of the same
    // arguments, or takes them.
    EXPECT_NE(FirstLine(ParseCommandLine(With({"varnel"}, GetParam().Case.Refused)).Text),
              "error: " + GetParam().Case.Error);
    const TCommandLine taken = ParseCommandLine(With({"varnel"}, GetParam().Case.Taken), table);
    // The values read below mean something only if the line was taken as the action that the row
    // expects.
    ASSERT_EQ(taken.Action, GetParam().TakenAs) << taken.Text.toStdString();
    EXPECT_EQ(GetParam().Case.Read(taken), GetParam().Case.Expected);
}

// File options are checked through the length of their names: "c.png" gives 5 and "b.json" gives
// 6. The first row turns --chart from a file written into one read, so --json becomes the option
// that would write over it. Adding html to the formats lets it through the check, but only
// markdown sets the Markdown flag, hence the 0. With the lowest number of processes raised to 2,
// one process for 5 runs is refused, where the program's table allows it.
INSTANTIATE_TEST_SUITE_P(CommandLineOptions, ChangedKind, ::testing::Values(
    KindCase{{"chart a file to read", [](TOptionTable& table) { table.Row(u"chart").Value = TValueKind::FileToRead; },
             "", {"--bench", "--json", "a.json", "--chart", "a.json"},
             "--json names the file that --chart reads; it would be written over.",
             {"--bench", "--chart", "c.png"},
             [](const TCommandLine& command) { return double(command.ChartFile.size()); }, 5}, TAction::Headless},
    KindCase{{"compare a program", [](TOptionTable& table) { table.Row(u"compare").Value = TValueKind::Program; },
             "", {"--bench", "--compare", ""}, "--compare needs a program, not an empty name.",
             {"--bench", "--compare", "b.json"},
             [](const TCommandLine& command) { return double(command.CompareFile.size()); }, 6}, TAction::Headless},
    KindCase{{"compare a program, written over", [](TOptionTable& table) { table.Row(u"compare").Value = TValueKind::Program; },
             "", {"--bench", "--compare", "b.json", "--chart", "b.json"},
             "--chart names the program that --compare runs; it would be written over.",
             {"--bench", "--compare", "b.json", "--chart", "c.png"},
             [](const TCommandLine& command) { return double(command.ChartFile.size()); }, 5}, TAction::Headless},
    KindCase{{"margin a whole number from 1 to 20, 2 by default",
             [](TOptionTable& table) {
                 // The kind is written out because this row's own range takes fractions: 1.5 is
                 // accepted by the program's table and has to be refused once only whole numbers
                 // are.
                 table.Row(u"margin").Range = TRange{.Kind = TRange::TKind::Whole, .Low = 1, .High = 20};
                 // The old default of 0.5 would be neither whole nor within 1 to 20, so it changes
                 // along with the range.
                 table.Row(u"margin").Default = 2;
             },
             "reads the same (1 to 20; default 2)", {"--bench", "--compare", "b.json", "--margin", "1.5"},
             "--margin takes a whole number from 1 to 20, not '1.5'.",
             {"--bench", "--compare", "b.json", "--margin", "3"},
             [](const TCommandLine& command) { return command.Plan.MarginPercent; }, 3}, TAction::Headless},
    KindCase{{"format a choice of three",
             [](TOptionTable& table) { table.Row(u"format").Choices << QStringLiteral("html"); },
             "--format <text|markdown|html>", {"--bench", "--compare", "b.json", "--format", "rst"},
             "--format takes text, markdown or html, not 'rst'.",
             {"--bench", "--compare", "b.json", "--format", "html"},
             [](const TCommandLine& command) { return double(command.Markdown); }, 0}, TAction::Headless},
    KindCase{{"metric on the wall alone",
             [](TOptionTable& table) { table.Row(u"metric").Choices = QStringList{QStringLiteral("wall")}; },
             "--metric <wall>", {"--bench", "--metric", "cpu", "--runs", "2"}, "--metric takes wall, not 'cpu'.",
             {"--bench", "--metric", "wall", "--runs", "2"},
             [](const TCommandLine& command) { return double(command.Plan.Metric == TMetric::Wall); }, 1}, TAction::Headless},
    KindCase{{"warmup needs --against",
             [](TOptionTable& table) { table.Row(u"warmup").Needs = TNeeds::Against; },
             "--warmup <K> With --against: rounds run first", {"--bench", "--warmup", "2"},
             "--warmup needs --against.",
             {"--bench", "--against", "o", "--runs", "4", "--warmup", "2"},
             [](const TCommandLine& command) { return double(command.Plan.Warmup); }, 2}, TAction::Headless},
    KindCase{{"processes from 2 to the runs",
             [](TOptionTable& table) { table.Row(u"processes").LowOfFixedRounds = 2; },
             "(2 to the runs;", {"--bench", "--against", "o", "--runs", "5", "--processes", "1"},
             "--processes takes a whole number from 2 to 5, not '1'.",
             {"--bench", "--against", "o", "--runs", "5", "--processes", "5"},
             [](const TCommandLine& command) { return double(command.Processes); }, 5}, TAction::Headless},
    KindCase{{"against does not go with --json",
             [](TOptionTable& table) { table.Row(u"against").Excludes[1].Others << QStringLiteral("json"); },
             "", {"--bench", "--against", "o", "--json", "a.json"},
             "--json does not go with --against, whose clicks are made by worker processes.",
             {"--bench", "--against", "o", "--chart", "a.png"},
             [](const TCommandLine& command) { return double(command.ChartFile.size()); }, 5}, TAction::Headless},
    KindCase{{"history takes only --chart",
             [](TOptionTable& table) { table.Row(u"history").TakesOnly = QStringList{QStringLiteral("chart")}; },
             "", {"--history", "i.json", "--format", "markdown"},
             "--history takes --chart and no other option; not --format.",
             {"--history", "i.json", "--chart", "c.png"},
             [](const TCommandLine& command) { return double(command.ChartFile.size()); }, 5}, TAction::History},
    KindCase{{"worker takes --format",
             [](TOptionTable& table) { table.Row(u"worker").TakesOnly = QStringList{QStringLiteral("format")}; },
             "", {"--worker", "--format", "md"}, "--format takes text or markdown, not 'md'.",
             {"--worker", "--format", "text"},
             [](const TCommandLine& command) { return double(command.Markdown); }, 0}, TAction::Worker}));

// A run --against of fixed rounds starts one process of each build for every five rounds, at
// least two where the rounds allow and at most ten; never more than a process a round.
TEST(CommandLine, DefaultProcessesOfFixedRounds)
{
    // Pairs of runs and the processes expected, set at the places where the result turns. Dividing
    // by five and dropping the rest gives 2 for 14 and 3 for 15; 9 gives 1 and is raised to 2; a
    // single run stays at 1, because a second process would have no round; 50 reaches the limit of
    // 10, where 51 and 1000 stay.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 2}, {9, 2}, {10, 2}, {14, 2}, {15, 3},
                                         {49, 9}, {50, 10}, {51, 10}, {1000, 10}};
    // One test walks through all pairs without stopping at a failure, so the message names the
    // runs to tell which pair it was.
    for (const auto& [runs, processes] : cases)
        EXPECT_EQ(DefaultProcesses(runs), processes) << runs << " runs";
}

// A row that the parser would not read, or that names what no row is, would leave an option
// unchecked: every option of a headless run is told, and every name in the table is a row's.
TEST(CommandLine, EveryRowIsReadAsItSays)
{
    // A reference is enough here, since this test only reads the table.
    const TOptionTable& table = ProgramOptions();
    // Tells whether a name used somewhere in the table belongs to a row. A misspelt name in a list
    // would otherwise match no option and switch its check off without a sound.
    const auto isRow = [&table](const QString& name) {
        return std::any_of(table.Rows.begin(), table.Rows.end(), [&name](const TOptionRow& row) { return row.Name == name; });
    };
    for (const QString& name : table.Told)
        EXPECT_TRUE(isRow(name)) << name.toStdString();
    // A copy, because removeDuplicates changes the list it works on. It returns how many entries
    // it took out, so 0 means that no option is told twice.
    QStringList told = table.Told;
    EXPECT_EQ(told.removeDuplicates(), 0);
    for (const TOptionRow& row : table.Rows) {
        const std::string name = row.Name.toStdString();
        // Holds in both directions: a row that needs something must be in Told, and a row that
        // needs nothing must not be. A new option of a headless run therefore has to be entered in
        // both places.
        EXPECT_EQ(table.Told.contains(row.Name), row.Needs != TNeeds::Nothing) << name;
        // Also both ways: a number without a range would have no limits to be checked against, and
        // a range on another kind of value would mislead whoever reads the row.
        EXPECT_EQ(row.Range.has_value(), row.Value == TValueKind::Number) << name;
        // A choice without choices could accept nothing, and choices on a row of another kind
        // point to a wrong kind.
        EXPECT_EQ(!row.Choices.isEmpty(), row.Value == TValueKind::Choice) << name;
        // The name is what the help shows between angle brackets after an option; a flag takes no
        // value and so must have none.
        EXPECT_EQ(!ValueNameOf(row).isEmpty(), row.Value != TValueKind::Flag) << name;
        for (const TExclusion& exclusion : row.Excludes) {
            for (const QString& other : exclusion.Others)
                EXPECT_TRUE(isRow(other)) << name << " excludes " << other.toStdString();
            // An exclusion may hang on one choice of its row, as --metric does not go with --sweep
            // for cpu but does for wall. A choice that the row does not offer could never be
            // given; an empty one ties the exclusion to no choice.
            EXPECT_TRUE(exclusion.Choice.isEmpty() || row.Choices.contains(exclusion.Choice)) << name;
        }
        // TakesOnly is optional: a row without it is read here as an empty list and has no names
        // to check. The list from value_or is a temporary that the loop keeps alive until it ends.
        for (const QString& other : row.TakesOnly.value_or(QStringList{}))
            EXPECT_TRUE(isRow(other)) << name << " takes " << other.toStdString();
    }
}

} // namespace
} // namespace varnel

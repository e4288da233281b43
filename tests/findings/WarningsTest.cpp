// Each kind of warning in words, as standard error, the charts and the JSON say it, for given
// figures: the texts that runs have always printed, rounding included.

#include "findings/Warnings.h"

#include "findings/Measurement.h"
#include "findings/PairedRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace varnel {
namespace {

// One row of the table below. It is an aggregate filled by position, so the order of its members
// is the order in which each row gives its label, its input and its expected text.
struct WordsCase {
    // Shown by PrintTo when a row fails. It is not part of the test's name, so it may contain
    // spaces, which a GoogleTest name may not.
    const char* Name;
    // Built by hand rather than from a measured run, so a row tests the wording alone and not the
    // decision to warn. A row sets just the members that its text needs, and the others keep their
    // defaults.
    TWarning Warning;
    // A literal rather than a std::string, whose construction could throw after the warning's
    // ways: GCC 12 at -O3 then takes them for uninitialised in the table's clean-up.
    const char* Text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WordsCase. Without it, a failure would show the row's raw bytes instead of its label.
void PrintTo(const WordsCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The parameterised tests run under the suite name EveryKind/WarningWords, apart from the plain
// TEST at the end, which runs under WarningWords. A filter has to match both names to run them
// all.
class WarningWords : public ::testing::TestWithParam<WordsCase> {};

// Runs once for each row of Cases.
TEST_P(WarningWords, SayTheFiguresAsEveryRunHasSaidThem)
{
    // The whole text has to match, so a changed space, sign, unit or decimal fails the row.
    EXPECT_EQ(WarningText(GetParam().Warning), GetParam().Text);
}

// A change of a state change's third: in per cent, with its interval.
TChange ChangeOf(double percent, double low, double high)
{
    // The verdict keeps its default, since the sentence for a state change quotes just the change
    // and its two bounds. ChangeOf(-1.26, -2.04, -0.46) reads as "-1.3 % (-2.0 % .. -0.5 %)".
    return TChange{.Percent = percent, .Low95 = low, .High95 = high};
}

// Many figures lie where rounding and cutting off differ: 199.6 has to read 200, 9.96 has to read
// 10.0 and 7.26 has to read 7.3, while 6.04 stays 6.0. Rows with two ways also fix the separator,
// and that the ways are named in the order given. The two rows for a single build differ in Side,
// which selects "this build" or "the base". Designated initialisers must follow the order in which
// TWarning declares its members, or the table does not compile.
const WordsCase Cases[] = {
    WordsCase{"too short",
              {.Kind = TWarningKind::TooShort,
               .Ways = {{.Way = TMeasuredWay::CanvasLines, .Figure = 400.4},
                        {.Way = TMeasuredWay::ScanLines, .Figure = 199.6}}},
              "too short to time: Canvas.Lines 400 ns, Scan Lines 200 ns a click, below the 1 µs that the clock "
              "resolves well; these figures mean little"},
    WordsCase{"times spread",
              {.Kind = TWarningKind::TimesSpread,
               .Ways = {{.Way = TMeasuredWay::ScanLines, .Figure = 6.04},
                        {.Way = TMeasuredWay::RawFloor, .Figure = 9.96}}},
              "the machine was busy: the times spread by more than 5 %: Scan Lines 6.0 %, raw floor 10.0 %"},
    WordsCase{"slow rounds",
              {.Kind = TWarningKind::SlowRounds,
               .Ways = {{.Way = TMeasuredWay::ScanLines, .Count = 4, .All = 15},
                        {.Way = TMeasuredWay::Cairo, .Count = 2, .All = 15}}},
              "the machine was busy: more than one round in ten took over 1.25 times the median: Scan Lines 4 of 15, "
              "Cairo 2 of 15"},
    WordsCase{"wide ratio", {.Kind = TWarningKind::WideRatio, .ReachPercent = 6.04},
              "the machine was busy: the 95 % interval of the Speed Ratio reaches 6.0 % from it (more than 5 %)"},
    WordsCase{"not on the processor",
              {.Kind = TWarningKind::NotOnProcessor,
               .Ways = {{.Way = TMeasuredWay::CanvasLines, .Figure = 35.2},
                        {.Way = TMeasuredWay::PainterFloor, .Figure = 32.6}}},
              "the run was not on the processor all the time: Canvas.Lines 35 %, painter floor 33 % of the time (less "
              "than 90 %); the absolute times and rates are inflated, the ratios, measured in the same rounds, hold "
              "better"},
    WordsCase{"more runs", {.Kind = TWarningKind::MoreRuns, .Advised = 45},
              "run again on a quiet machine, with more runs (--runs 45)"},
    WordsCase{"pairs spread",
              {.Kind = TWarningKind::PairsSpread, .Ways = {{.Way = TMeasuredWay::ScanLines, .Figure = 7.26}}},
              "the machine was busy: the pairs of Scan Lines spread by 7.3 % about their processes' medians (more "
              "than 5 %)"},
    WordsCase{"far pairs",
              {.Kind = TWarningKind::FarPairs, .Ways = {{.Way = TMeasuredWay::CanvasLines, .Count = 5, .All = 32}}},
              "the machine was busy: 5 of 32 pairs of Canvas.Lines lay more than 25 % from their process's median "
              "(more than one in ten)"},
    WordsCase{"state change",
              {.Kind = TWarningKind::StateChange,
               .Ways = {{.Way = TMeasuredWay::ScanLines}},
               .First = ChangeOf(-1.26, -2.04, -0.46),
               .Last = ChangeOf(8.03, 7.44, 8.66)},
              "the machine changed state during the run: Scan Lines read -1.3 % (-2.0 % .. -0.5 %) in the first third "
              "of its processes and +8.0 % (+7.4 % .. +8.7 %) in the last; its change mixes the two"},
    WordsCase{"this build not on the processor",
              {.Kind = TWarningKind::NotOnProcessorInBuild,
               .Ways = {{.Way = TMeasuredWay::ScanLines, .Figure = 80.4}},
               .Side = TBuildSide::This},
              "the run was not on the processor all the time in this build: Scan Lines 80 % of the time (less than "
              "90 %); its absolute times are inflated, the changes, measured in the same pairs, hold better"},
    WordsCase{"the base not on the processor",
              {.Kind = TWarningKind::NotOnProcessorInBuild,
               .Ways = {{.Way = TMeasuredWay::CanvasLines, .Figure = 51.6},
                        {.Way = TMeasuredWay::Sdl, .Figure = 49.4}},
               .Side = TBuildSide::Base},
              "the run was not on the processor all the time in the base: Canvas.Lines 52 %, SDL2 49 % of the time "
              "(less than 90 %); its absolute times are inflated, the changes, measured in the same pairs, hold "
              "better"},
    WordsCase{"longer budget", {.Kind = TWarningKind::LongerBudget, .Advised = 120},
              "run again on a quiet machine, or with a longer budget (--time 120)"},
    WordsCase{"batches spread",
              {.Kind = TWarningKind::BatchesSpread,
               .Ways = {{.Way = TMeasuredWay::ScanLines, .Figure = 10.04, .LengthPixels = 64},
                        {.Way = TMeasuredWay::Agg, .Figure = 7.26, .LengthPixels = 512}}},
              "the machine was busy: the batch times spread by more than 5 %: Scan Lines 10.0 % at 64 px, AGG 7.3 % "
              "at 512 px"},
    WordsCase{"slow batches",
              {.Kind = TWarningKind::SlowBatches,
               .Ways = {{.Way = TMeasuredWay::ScanLines, .Count = 3, .All = 9, .LengthPixels = 64},
                        {.Way = TMeasuredWay::FastLines, .Count = 2, .All = 9, .LengthPixels = 1}}},
              "the machine was busy: more than one batch in ten took over 1.25 times the median: Scan Lines 3 of 9 at "
              "64 px, Fast Lines 2 of 9 at 1 px"},
    WordsCase{"pairs of batches spread",
              {.Kind = TWarningKind::BatchPairsSpread, .Ways = {{.Way = TMeasuredWay::Gd}}},
              "the machine was busy: the pairs of batches of libgd spread by more than 5 % about their processes' "
              "medians at some length"},
};

// No name generator is given, so the tests are numbered by their place in Cases, and a row
// inserted in the middle renumbers those after it. Without this instantiation GoogleTest would
// report the parameterised test as never instantiated.
INSTANTIATE_TEST_SUITE_P(EveryKind, WarningWords, ::testing::ValuesIn(Cases));

// After a run of so many rounds, a run of three times as many, at least 30 and at most --runs
// allows.
TEST(WarningWords, TheAdviceAsksForMoreRunsWithinTheirLimits)
{
    // The lower limit applies: three times 1 is 3, which is raised to 30.
    EXPECT_EQ(WarningText(QuieterMachineAdvice(1)), "run again on a quiet machine, with more runs (--runs 30)");
    // Neither limit applies: three times 15 is 45, the same text as the "more runs" row expects
    // for an Advised of 45.
    EXPECT_EQ(WarningText(QuieterMachineAdvice(15)), "run again on a quiet machine, with more runs (--runs 45)");
    // The upper limit applies: three times 400 is 1200, which is cut to 1000.
    EXPECT_EQ(WarningText(QuieterMachineAdvice(400)), "run again on a quiet machine, with more runs (--runs 1000)");
}

} // namespace
} // namespace varnel

// The interval of every look, simulated: unchanged builds looked at after every process, as a run
// with a budget looks at them, are called faster or slower in at most 5 % of runs at every count
// of processes that a schedule plans (4 to 40), and in a run whose budget ran out before its plan
// did; a build 1 % slower is called slower often where the figures' spread allows it. The
// process figures are drawn from a normal, from a heavy-tailed distribution and from the real
// process figures of unchanged runs.

#include "UnchangedProcessFigures.h"
#include "findings/PairedSummary.h"
#include "stats/Paired.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace varnel {
namespace {

constexpr double Margin = 0.5;

// A draw of a process figure of an unchanged build, a log ratio.
using TDraw = std::function<double(std::mt19937_64&)>;

// A uniform draw in [0, 1), the same on every standard library.
double Uniform(std::mt19937_64& generator)
{
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

// A standard normal draw by Box and Muller, the same on every standard library.
double Normal(std::mt19937_64& generator)
{
    const double radius = std::sqrt(-2.0 * std::log(1.0 - Uniform(generator)));
    return radius * std::cos(2.0 * 3.141592653589793 * Uniform(generator));
}

// A figure of the real ones, with either sign: an unchanged build's figures lie alike about 0,
// since either build could have been the other.
template <std::size_t N>
TDraw FromRealFigures(const double (&figures)[N])
{
    return [&figures](std::mt19937_64& generator) {
        const double figure = figures[static_cast<std::size_t>(Uniform(generator) * N)];
        return Uniform(generator) < 0.5 ? -figure : figure;
    };
}

struct TKind {
    const char* Name;
    TDraw Draw;
    // The power at a 1 % change that the runs of at least `PowerFrom` planned processes reach.
    int PowerFrom;
    double LeastPower;
};

// What the runs of one schedule said.
struct TCalls {
    int Runs = 0;
    int Wrong = 0;  // an unchanged build called faster or slower
    int Slower = 0; // a build 1 % slower called slower
};

// Runs planned for `planned` processes, each ended by its budget after `end` of them (`end` ==
// `planned`: as planned), looked at after every process from the 4th: the first look that
// decides (faster, slower or the same) ends the way.
bool CalledSlowerOrFaster(const TPairedLooks& looks, int end, int planned, const TDraw& draw, double shift,
                          std::mt19937_64& generator, bool& slower)
{
    TProcessFigures figures;
    for (int processes = 1; processes <= end; ++processes) {
        figures.push_back(shift + draw(generator));
        if (processes < FirstLook)
            continue;
        const bool last = processes == end || processes == planned;
        const TChange change = ChangeOverProcesses(figures, 2 * figures.size(), looks.Boundary(processes, last), Margin);
        if (change.Verdict == TVerdict::Slower || change.Verdict == TVerdict::Faster) {
            slower = change.Verdict == TVerdict::Slower;
            return true;
        }
        if (change.Verdict == TVerdict::Same)
            return false;
    }
    return false;
}

TCalls Simulate(const TKind& kind, int end, int planned, int runs, int powerRuns, std::uint64_t seed)
{
    const TPairedLooks looks(TPairedSchedule{3.0 * planned, planned, planned});
    std::mt19937_64 generator(seed);
    TCalls calls;
    calls.Runs = runs;
    for (int run = 0; run < runs; ++run) {
        bool slower = false;
        calls.Wrong += CalledSlowerOrFaster(looks, end, planned, kind.Draw, 0.0, generator, slower) ? 1 : 0;
    }
    for (int run = 0; run < powerRuns; ++run) {
        bool slower = false;
        calls.Slower += CalledSlowerOrFaster(looks, end, planned, kind.Draw, std::log(1.01), generator, slower) && slower ? 1 : 0;
    }
    return calls;
}

class RepeatedLooks : public ::testing::TestWithParam<TKind> {};

void PrintTo(const TKind& kind, std::ostream* os)
{
    *os << kind.Name;
}

// Runs of each schedule: enough that the 5 % is told from 7 % at each, and from 5.4 % over all
// of them together (at three standard errors each).
constexpr int RunsPerSchedule = 800;
constexpr int PowerRuns = 200;

TEST_P(RepeatedLooks, CallAnUnchangedBuildInAtMostFivePerCentOfRuns)
{
    const TKind& kind = GetParam();
    const double perSchedule = 0.05 + 3.0 * std::sqrt(0.05 * 0.95 / RunsPerSchedule);
    int wrong = 0;
    int runs = 0;
    std::printf("%s: processes, unchanged called faster or slower, 1 %% slower called slower\n", kind.Name);
    for (int planned = FirstLook; planned <= MostPlannedProcesses; ++planned) {
        const TCalls calls =
            Simulate(kind, planned, planned, RunsPerSchedule, PowerRuns, 1000 + static_cast<std::uint64_t>(planned));
        const double rate = static_cast<double>(calls.Wrong) / calls.Runs;
        const double power = static_cast<double>(calls.Slower) / PowerRuns;
        std::printf("  %2d  %5.1f %%  %5.1f %%\n", planned, 100.0 * rate, 100.0 * power);
        EXPECT_LE(rate, perSchedule) << planned << " processes";
        if (planned >= kind.PowerFrom) {
            EXPECT_GE(power, kind.LeastPower) << planned << " processes";
        }
        wrong += calls.Wrong;
        runs += calls.Runs;
    }
    const double overall = static_cast<double>(wrong) / runs;
    std::printf("  all   %5.2f %%\n", 100.0 * overall);
    EXPECT_LE(overall, 0.05 + 3.0 * std::sqrt(0.05 * 0.95 / runs));
}

// A run planned for 40 processes whose budget ran out after a few of them (`--time 5 --processes
// 40`): its last look spends all that the looks before it left, so that it calls no more than 5 %
// and decides as a run planned for those processes would, not with the wide interval of an early
// look.
TEST_P(RepeatedLooks, TheLookThatEndsTheRunSpendsWhatIsLeft)
{
    const TKind& kind = GetParam();
    const double perSchedule = 0.05 + 3.0 * std::sqrt(0.05 * 0.95 / RunsPerSchedule);
    std::printf("%s, planned for 40: ended after, unchanged called, 1 %% slower called slower\n", kind.Name);
    for (const int end : {4, 6, 10, 20, 30}) {
        const TCalls calls = Simulate(kind, end, MostPlannedProcesses, RunsPerSchedule, PowerRuns,
                                      5000 + static_cast<std::uint64_t>(end));
        const TCalls planned = Simulate(kind, end, end, 0, PowerRuns, 9000 + static_cast<std::uint64_t>(end));
        const double rate = static_cast<double>(calls.Wrong) / calls.Runs;
        std::printf("  %2d  %5.1f %%  %5.1f %% (planned for %d: %5.1f %%)\n", end, 100.0 * rate,
                    100.0 * calls.Slower / PowerRuns, end, 100.0 * planned.Slower / PowerRuns);
        EXPECT_LE(rate, perSchedule) << "ended after " << end;
        // Within what 200 runs of each tell apart: the early looks of the longer plan spent less.
        EXPECT_GE(calls.Slower, planned.Slower - 40) << "ended after " << end;
    }
}

// The multipliers of the looks of every plan fall from look to look, with no jump where a whole
// process more is trimmed (at 5, 10, 15 processes).
TEST(RepeatedLooks, MultipliersFallFromLookToLook)
{
    for (int planned = FirstLook; planned <= MostPlannedProcesses; ++planned) {
        const TPairedLooks looks(TPairedSchedule{3.0 * planned, planned, planned});
        double previous = INFINITY;
        for (int processes = FirstLook; processes <= planned; ++processes) {
            // The half-width over the standard error, read off figures 0 and 1 alternating
            // (whose standard error is known in closed form only by the code itself): the ratio of
            // two looks' half-widths to their standard errors.
            TProcessFigures figures;
            for (int k = 0; k < processes; ++k)
                figures.push_back(0.001 * (k % 2));
            std::vector<double> sorted;
            for (const auto& figure : figures)
                sorted.push_back(*figure);
            std::sort(sorted.begin(), sorted.end());
            const TTrimmedMean trimmed = FractionalTrimmedMean(sorted, 0.2);
            const TChange change = ChangeOverProcesses(figures, 100, looks.Boundary(processes), Margin);
            const double multiplier =
                (std::log1p(change.High95 / 100.0) - std::log1p(change.Low95 / 100.0)) / (2.0 * trimmed.StandardError);
            EXPECT_LT(multiplier, previous) << "look after " << processes << " of " << planned;
            previous = multiplier;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Figures, RepeatedLooks,
    ::testing::Values(
        // Normal figures of the spread of Scan Lines' (0.7 %).
        TKind{"normal", [](std::mt19937_64& generator) { return 0.007 * Normal(generator); }, 14, 0.85},
        // Heavy tails: Student's t with 3 degrees of freedom, scaled to 0.5 % (its standard
        // deviation 0.87 %).
        TKind{"heavy_tailed",
              [](std::mt19937_64& generator) {
                  double squares = 0.0;
                  for (int k = 0; k < 3; ++k) {
                      const double draw = Normal(generator);
                      squares += draw * draw;
                  }
                  return 0.005 * Normal(generator) / std::sqrt(squares / 3.0);
              },
              14, 0.85},
        TKind{"real_scan_lines", FromRealFigures(testing::ScanLinesProcessFigures), 14, 0.85},
        TKind{"real_canvas_lines", FromRealFigures(testing::CanvasLinesProcessFigures), 20, 0.85}),
    [](const ::testing::TestParamInfo<TKind>& kind) { return std::string(kind.param.Name); });

} // namespace
} // namespace varnel

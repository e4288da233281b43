// A machine that changes state during a run is named whichever way it moved: a way that turns
// slower in the last third of its processes, or faster, or that starts in a slow state and
// leaves it; a way that stays in one state, changed or not, is not.

#include "MadeUpPairedRun.h"
#include "findings/PairedSummary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace varnel {
namespace {

struct TStateCase {
    const char* Name;
    // Scan Lines' ratio in the first and in the second half of the processes.
    double Before;
    double After;
    bool Named;
};

void PrintTo(const TStateCase& c, std::ostream* os)
{
    *os << c.Name;
}

class StateChange : public ::testing::TestWithParam<TStateCase> {};

TEST_P(StateChange, IsNamedWhicheverWayTheMachineMoved)
{
    const TStateCase& c = GetParam();
    std::mt19937_64 generator(9);
    const TPairedRun run = testing::MadeUpPairedRun(
        {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}, 12, 8, [&](TMeasuredWay way, int process, int) {
            const double state = way != TMeasuredWay::ScanLines ? 1.0 : process < 6 ? c.Before : c.After;
            return state * (1.0 + 0.005 * testing::UniformDraw(generator));
        });
    const TPairedSummary summary = Summarize(run);
    const std::optional<TStateChange>& state = summary.Of(TMeasuredWay::ScanLines).StateChange;
    EXPECT_FALSE(summary.Of(TMeasuredWay::CanvasLines).StateChange.has_value());
    ASSERT_EQ(state.has_value(), c.Named);
    if (!c.Named)
        return;
    EXPECT_NEAR(state->First.Percent, 100.0 * (c.Before - 1.0), 0.5);
    EXPECT_NEAR(state->Last.Percent, 100.0 * (c.After - 1.0), 0.5);
    ASSERT_FALSE(summary.Warnings.empty());
    const std::string first = WarningText(summary.Warnings[0]);
    EXPECT_TRUE(first.starts_with("the machine changed state during the run: Scan Lines read ")) << first;
}

INSTANTIATE_TEST_SUITE_P(
    Machines, StateChange,
    ::testing::Values(TStateCase{"turns_slower", 1.0, 1.08, true}, TStateCase{"turns_faster", 1.0, 0.92, true},
                      TStateCase{"leaves_a_slow_state", 1.08, 1.0, true},
                      TStateCase{"leaves_a_fast_state", 0.92, 1.0, true},
                      TStateCase{"stays_unchanged", 1.0, 1.0, false},
                      TStateCase{"stays_slower", 1.08, 1.08, false}),
    [](const ::testing::TestParamInfo<TStateCase>& tested) { return std::string(tested.param.Name); });

} // namespace
} // namespace varnel

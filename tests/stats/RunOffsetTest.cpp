// The offset that the processes of one run share, read off unchanged runs, and a later run's
// interval widened by it.

#include "stats/RunOffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <stdexcept>

namespace varnel {
namespace {

// Runs that scatter as their standard errors say show no offset; runs drawn with an offset of
// spread 0.4 % beside errors of 0.2 % show about 0.4 %.
TEST(RunOffsetSpread, IsTheSpreadBeyondTheRunsOwnErrors)
{
    EXPECT_EQ(RunOffsetSpread({{0.001, 0.002}, {-0.001, 0.002}, {0.0, 0.002}}), 0.0);
    // Worked apart: two runs 0.01 apart, errors 0.002: Q = 12.5, S1 = 500000, S2 / S1 = 250000,
    // tau^2 = 11.5 / 250000.
    EXPECT_NEAR(RunOffsetSpread({{0.005, 0.002}, {-0.005, 0.002}}), std::sqrt(11.5 / 250000.0), 1e-12);

    std::mt19937_64 generator(11);
    std::normal_distribution<double> normal;
    std::vector<TRunFigure> runs;
    for (int run = 0; run < 400; ++run)
        runs.push_back({0.004 * normal(generator) + 0.002 * normal(generator), 0.002});
    EXPECT_NEAR(RunOffsetSpread(runs), 0.004, 0.0005);

    EXPECT_THROW(RunOffsetSpread({{0.0, 0.002}}), std::invalid_argument);
    EXPECT_THROW(RunOffsetSpread({{0.0, 0.002}, {0.0, 0.0}}), std::invalid_argument);
    EXPECT_THROW(RunOffsetSpread({{0.0, 0.002}, {NAN, 0.002}}), std::invalid_argument);
}

struct WideningCase {
    const char* Name;
    TChange Change;
    double OffsetLog;
    TVerdict Verdict;
    bool Widened;
};

class Widening : public ::testing::TestWithParam<WideningCase> {};

void PrintTo(const WideningCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The half-widths grow in quadrature with the boundary times the offset, and the verdict is read
// again: a change just clear of 0 may no longer be.
TEST_P(Widening, WidensInQuadratureAndReadsTheVerdictAgain)
{
    const WideningCase& c = GetParam();
    const double boundary = 2.0;
    const TChange widened = WidenedByRunOffset(c.Change, c.OffsetLog, boundary);
    EXPECT_EQ(widened.Verdict, c.Verdict);
    EXPECT_EQ(widened.Percent, c.Change.Percent);
    if (!c.Widened) {
        // An undecided change has NaN for its ends, which no comparison finds equal.
        for (const auto& [ours, theirs] : {std::pair(widened.Low95, c.Change.Low95), std::pair(widened.High95, c.Change.High95)})
            EXPECT_TRUE(ours == theirs || (std::isnan(ours) && std::isnan(theirs))) << ours << " for " << theirs;
        EXPECT_EQ(widened.Why, c.Change.Why);
        return;
    }
    const double centre = std::log1p(c.Change.Percent / 100.0);
    const double below = centre - std::log1p(c.Change.Low95 / 100.0);
    EXPECT_NEAR(centre - std::log1p(widened.Low95 / 100.0), std::hypot(below, boundary * c.OffsetLog), 1e-12);
    EXPECT_LT(widened.Low95, c.Change.Low95);
    EXPECT_GT(widened.High95, c.Change.High95);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Widening,
    ::testing::Values(
        // +0.6 % (+0.1 .. +1.1) slower; an offset of 0.3 % at a boundary of 2 widens each side
        // to sqrt(0.5^2 + 0.6^2) = 0.78 %: undecided.
        WideningCase{"slower_no_longer", ChangeWithVerdict(0.6, 0.1, 1.1, 0.5), 0.003, TVerdict::Undecided, true},
        WideningCase{"slower_still", ChangeWithVerdict(3.0, 1.0, 5.0, 0.5), 0.003, TVerdict::Slower, true},
        WideningCase{"the_same_no_longer", ChangeWithVerdict(0.0, -0.3, 0.3, 0.5), 0.003, TVerdict::Undecided, true},
        WideningCase{"no_offset", ChangeWithVerdict(0.6, 0.1, 1.1, 0.5), 0.0, TVerdict::Slower, false},
        WideningCase{"one_process", UndecidedChange(ChangeWithVerdict(1.0, 0.0, 0.0, 0.5), TUndecided::OneProcess),
                     0.003, TVerdict::Undecided, false}),
    [](const ::testing::TestParamInfo<WideningCase>& c) { return std::string(c.param.Name); });

} // namespace
} // namespace varnel

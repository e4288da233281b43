// "The same" is a claim about the whole interval: a change reads the same only where no end of
// its 95 % interval reaches beyond the margin, on either side of 0.

#include "stats/Change.h"

#include <gtest/gtest.h>

#include <string>

namespace varnel {
namespace {

// In percent, like the interval ends of the cases below. Moving it changes which of them lie on
// the margin or beyond it.
constexpr double Margin = 0.5;

// Low and High are the ends of the 95 % interval. In each case below it contains 0 or touches it,
// so the margin alone separates Same from Undecided.
struct TSameCase {
    const char* Name;
    double Low;
    double High;
    TVerdict Verdict;
};

void PrintTo(const TSameCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SameVerdict : public ::testing::TestWithParam<TSameCase> {};

TEST_P(SameVerdict, NeedsBothEndsWithinTheMargin)
{
    const TSameCase& c = GetParam();
    // The estimate is the middle of the interval, and it must not sway the verdict: -0.2 .. 0.6
    // has its middle at 0.2, well within the margin, yet is Undecided.
    const TChange change = ChangeWithVerdict((c.Low + c.High) / 2.0, c.Low, c.High, Margin);
    EXPECT_EQ(VerdictName(change.Verdict), VerdictName(c.Verdict));
    // Checks both directions: an undecided case must give Wide as its reason, and a Same one must
    // not.
    EXPECT_EQ(change.Why == TUndecided::Wide, c.Verdict == TVerdict::Undecided);
}

// An end exactly on the margin still counts as within, so -0.5 .. 0.5 is Same.
INSTANTIATE_TEST_SUITE_P(
    Intervals, SameVerdict,
    ::testing::Values(TSameCase{"well_within", -0.2, 0.3, TVerdict::Same},
                      TSameCase{"both_ends_on_the_margin", -0.5, 0.5, TVerdict::Same},
                      TSameCase{"only_the_high_end_beyond", -0.2, 0.6, TVerdict::Undecided},
                      TSameCase{"only_the_low_end_beyond", -0.6, 0.2, TVerdict::Undecided},
                      TSameCase{"low_end_far_beyond", -3.0, 0.1, TVerdict::Undecided},
                      TSameCase{"high_end_far_beyond", -0.1, 3.0, TVerdict::Undecided},
                      TSameCase{"both_ends_beyond", -0.6, 0.6, TVerdict::Undecided},
                      TSameCase{"up_to_zero_from_beyond", -0.7, 0.0, TVerdict::Undecided},
                      TSameCase{"from_zero_to_beyond", 0.0, 0.7, TVerdict::Undecided}),
    [](const ::testing::TestParamInfo<TSameCase>& tested) { return std::string(tested.param.Name); });

} // namespace
} // namespace varnel

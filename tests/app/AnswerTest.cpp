// The exit status that --fail-on makes of a run's answer, and the words it takes.

#include "app/Answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel {
namespace {

using W = TMeasuredWay;
using V = TVerdict;

// A text given to --fail-on and what FailOnOf must make of it. Read false means the text is
// refused; the test then stops before the other fields, so refused rows leave them at their
// defaults.
struct FailOnCase {
    std::string Text;
    bool Read;
    bool Slower = false;
    bool Faster = false;
    std::vector<std::string> Keys{};
};

// googletest finds this overload through the argument's namespace and prints the case by its text
// when a test fails, so it has to stay in the namespace of FailOnCase.
void PrintTo(const FailOnCase& c, std::ostream* os)
{
    *os << '\'' << c.Text << '\'';
}

class FailOnWords : public ::testing::TestWithParam<FailOnCase> {};

TEST_P(FailOnWords, AreReadAsTheyAreMeant)
{
    const FailOnCase& c = GetParam();
    const std::optional<TFailOn> failOn = FailOnOf(c.Text);
    // An assertion that ends the test, because the lines below dereference the optional. A refusal
    // that the row expects passes here and leaves by the return.
    ASSERT_EQ(failOn.has_value(), c.Read) << c.Text;
    if (!failOn)
        return;
    EXPECT_EQ(failOn->Slower, c.Slower);
    EXPECT_EQ(failOn->Faster, c.Faster);
    // Vectors compare in order, so the keys have to come back as they were written:
    // "slower:scan,fast" gives scan, then fast.
    EXPECT_EQ(failOn->Keys, c.Keys);
}

// The key "mine" is taken although no built-in way has that name: reading does not check keys
// against the known ways. Refused are an empty text, another letter case, an empty key after the
// colon or the last comma, a repeated key, and a comma where the colon belongs.
INSTANTIATE_TEST_SUITE_P(Answer, FailOnWords, ::testing::Values(
    FailOnCase{"slower", true, true, false},
    FailOnCase{"faster", true, false, true},
    FailOnCase{"different", true, true, true},
    FailOnCase{"slower:scan,fast", true, true, false, {"scan", "fast"}},
    FailOnCase{"different:agg", true, true, true, {"agg"}},
    FailOnCase{"slower:mine", true, true, false, {"mine"}},
    FailOnCase{"", false},
    FailOnCase{"Slower", false},
    FailOnCase{"same", false},
    FailOnCase{"slower:", false},
    FailOnCase{"slower:scan,", false},
    FailOnCase{"slower:scan,scan", false},
    FailOnCase{"slower,scan", false}));

// An answer and the status it must give. FailOn has to be a text that FailOnOf reads, since the
// test takes its value() and an empty optional would throw.
struct StatusCase {
    const char* Name;
    std::string FailOn;
    std::vector<TWayVerdict> Answer;
    TExitStatus Status;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.Name;
}

class AnswerStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(AnswerStatus, IsTheAnswersOwn)
{
    const StatusCase& c = GetParam();
    EXPECT_EQ(StatusOfAnswer(c.Answer, FailOnOf(c.FailOn).value()), c.Status);
}

// The rows fix an order where verdicts meet: Slower goes before Faster, Undecided and
// Inconclusive, and Inconclusive, which gives Busy, goes before Undecided. Faster counts only if
// --fail-on asks for it.
INSTANTIATE_TEST_SUITE_P(Answer, AnswerStatus, ::testing::Values(
    StatusCase{"all the same", "slower", {{W::CanvasLines, V::Same}, {W::ScanLines, V::Same}}, TExitStatus::Success},
    StatusCase{"one slower", "slower", {{W::CanvasLines, V::Same}, {W::ScanLines, V::Slower}}, TExitStatus::Slower},
    // A regression is told before anything undecided or busy.
    StatusCase{"slower beside undecided and busy", "slower",
               {{W::CanvasLines, V::Undecided}, {W::ScanLines, V::Slower}, {W::RawFloor, V::Inconclusive}},
               TExitStatus::Slower},
    StatusCase{"faster where slower is asked", "slower", {{W::ScanLines, V::Faster}}, TExitStatus::Success},
    StatusCase{"faster", "faster", {{W::ScanLines, V::Faster}}, TExitStatus::Faster},
    StatusCase{"either way: slower first", "different", {{W::CanvasLines, V::Faster}, {W::ScanLines, V::Slower}},
               TExitStatus::Slower},
    StatusCase{"either way: faster", "different", {{W::CanvasLines, V::Faster}, {W::ScanLines, V::Same}},
               TExitStatus::Faster},
    // Busy before undecided: a longer run on a busy machine decides no more.
    StatusCase{"undecided", "slower", {{W::CanvasLines, V::Undecided}, {W::ScanLines, V::Same}},
               TExitStatus::Undecided},
    StatusCase{"busy and undecided", "slower", {{W::CanvasLines, V::Undecided}, {W::ScanLines, V::Inconclusive}},
               TExitStatus::Busy},
    // Only the ways named count, and a way named that the answer lacks was not told apart.
    StatusCase{"slower at a way not named", "slower:scan", {{W::CanvasLines, V::Slower}, {W::ScanLines, V::Same}},
               TExitStatus::Success},
    StatusCase{"undecided at a way not named", "slower:scan", {{W::CanvasLines, V::Undecided}, {W::ScanLines, V::Same}},
               TExitStatus::Success},
    StatusCase{"a way named that was not compared", "slower:fast", {{W::ScanLines, V::Same}}, TExitStatus::Undecided},
    // A sweep answers twice a way, by its cost per call and per pixel.
    StatusCase{"a sweep's pixels slower", "slower:scan", {{W::ScanLines, V::Same}, {W::ScanLines, V::Slower}},
               TExitStatus::Slower}));

} // namespace
} // namespace varnel

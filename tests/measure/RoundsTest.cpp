// The rounds of a measured run, driven with fake ways: each way notes that it ran and
// answers with a time of its own (or fails where the case says), so that the order of the
// work, the samples kept and the picture's last click can be read off exactly.

#include "measure/Rounds.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnel {
namespace {

// The letter of each way in a log of calls: Canvas.Lines, Scan Lines, raw, painter, store and
// distinct floor, Fast Lines, then the peers libgd, Cairo, SDL2 and AGG.
constexpr char Letters[] = {'C', 'S', 'R', 'P', 'F', 'D', 'f', 'g', 'c', 's', 'a'};
static_assert(std::size(Letters) == BuiltInWayCount);

// Ways that log their calls, a space between rounds, and answer call n (from 1) with
// n * 1000 + the way's index as its wall time and a tenth of that as its CPU time; call
// `failing` fails instead.
struct FakeWays {
    std::string Log;
    int Calls = 0;
    std::optional<int> Failing;

    TTimedWays Ways()
    {
        TTimedWays ways;
        for (std::size_t way = 0; way < BuiltInWayCount; ++way)
            ways[way] = [this, way]() -> std::optional<TSample> {
                ++Calls;
                Log += Letters[way];
                if (Calls == Failing)
                    return std::nullopt;
                const std::int64_t wall = std::int64_t{Calls} * 1000 + static_cast<std::int64_t>(way);
                return TSample{wall, wall / 10};
            };
        return ways;
    }

    TRoundsOptions Options(bool others, bool stopAtError)
    {
        TRoundsOptions options;
        options.ButtonsOnly = !others;
        options.StopAtError = stopAtError;
        options.Progress = [this](int round, int) {
            if (round > 1)
                Log += ' ';
        };
        return options;
    }
};

struct OrderCase {
    const char* Name;
    int Runs;
    int Warmup;
    bool Others; // the ways besides the buttons are timed
    bool StopAtError;
    std::optional<int> Failing;
    std::string Log;
    bool Failed;
    std::vector<TMeasuredWay> Ways = DefaultWays;
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.Name;
}

class RoundsOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RoundsOrder, RotatesAndLeavesThePictureOfAPlainRun)
{
    const OrderCase& c = GetParam();
    FakeWays fake;
    fake.Failing = c.Failing;
    const TRoundsResult result =
        RunRounds(TMeasurementPlan{"x", c.Runs, c.Warmup, c.Ways}, fake.Ways(), fake.Options(c.Others, c.StopAtError));
    EXPECT_EQ(fake.Log, c.Log);
    EXPECT_EQ(result.Failed, c.Failed);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundsOrder, ::testing::Values(
    // Each round starts one way further on; the last round ends with Scan Lines.
    OrderCase{"four rounds", 3, 1, true, true, std::nullopt, "CSRP SRPC RPCS PCSR", false},
    // A round that ends with Canvas.Lines gets one more Scan Lines after it, so that the scan
    // lines lie over the canvas's lines.
    OrderCase{"two rounds", 2, 0, true, true, std::nullopt, "CSRP SRPCS", false},
    OrderCase{"five rounds", 4, 1, true, true, std::nullopt, "CSRP SRPC RPCS PCSR CSRP", false},
    OrderCase{"one plain round", 1, 0, false, false, std::nullopt, "CS", false},
    // Without the floors the buttons still rotate; the second round ends with Canvas.Lines.
    OrderCase{"buttons only", 2, 0, false, true, std::nullopt, "CS SCS", false},
    // A failure ends the rounds where it is asked to, with no click after it.
    OrderCase{"a failed scan click ends it", 3, 1, true, true, 5, "CSRP S", true},
    OrderCase{"a failed canvas click ends it", 3, 1, true, true, 8, "CSRP SRPC", true},
    // Otherwise the other button still runs, as a user would click on, but no floor, and no
    // click to restore the picture.
    OrderCase{"one run goes on after a failure", 1, 0, true, false, 1, "CS", true},
    OrderCase{"a failure in the last round's canvas click", 2, 0, true, false, 8, "CSRP SRPC", true},
    // Chosen ways rotate among themselves alone.
    OrderCase{"every way", 2, 1, true, true, std::nullopt, "CSRPFDfgcsa SRPFDfgcsaC RPFDfgcsaCS", false,
              *ParseWays("all")},
    OrderCase{"buttons and two peers", 3, 0, true, true, std::nullopt, "CSga SgaC gaCS", false,
              {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, TMeasuredWay::Gd, TMeasuredWay::Agg}}));

// A way that throws TWayFailed (a loaded drawer that crashed) is left out of the rounds from
// then on, its samples taken back; the others are timed to the end, and the rounds have not
// failed.
TEST(Rounds, LeaveOutAWayThatFailsOnItsOwnAndTimeTheOthers)
{
    FakeWays fake;
    TTimedWays ways = fake.Ways();
    const TTimedWay raw = ways[IndexOf(TMeasuredWay::RawFloor)];
    int rawCalls = 0;
    ways[IndexOf(TMeasuredWay::RawFloor)] = [&]() -> std::optional<TSample> {
        if (++rawCalls == 2)
            throw TWayFailed("raw: crashed");
        return raw();
    };
    const TRoundsResult result = RunRounds(TMeasurementPlan{"x", 3, 0, DefaultWays}, ways, fake.Options(true, true));
    EXPECT_EQ(fake.Log, "CSRP SPC PCS");
    EXPECT_FALSE(result.Failed);
    ASSERT_EQ(result.Dropped.size(), 1u);
    EXPECT_EQ(result.Dropped[0].Way, TMeasuredWay::RawFloor);
    EXPECT_EQ(result.Dropped[0].Failure, "raw: crashed");
    EXPECT_TRUE(result.SamplesNs[IndexOf(TMeasuredWay::RawFloor)].empty());
    EXPECT_TRUE(result.CpuNs[IndexOf(TMeasuredWay::RawFloor)].empty());
    EXPECT_EQ(result.SamplesNs[IndexOf(TMeasuredWay::PainterFloor)].size(), 3u);
    EXPECT_EQ(result.SamplesNs[IndexOf(TMeasuredWay::CanvasLines)].size(), 3u);
    EXPECT_EQ(result.WaysLeft(DefaultWays),
              (std::vector<TMeasuredWay>{TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, TMeasuredWay::PainterFloor}));
}

TEST(Rounds, KeepTheMeasuredRoundsSamplesInTheOrderTheyRan)
{
    FakeWays fake;
    const TRoundsResult result = RunRounds(TMeasurementPlan{"x", 2, 1, DefaultWays}, fake.Ways(), fake.Options(true, true));
    ASSERT_EQ(fake.Log, "CSRP SRPC RPCS");
    // The warm-up round's calls 1 to 4 are thrown away; call n answers n * 1000 + the way.
    const std::vector<std::int64_t> canvas = {8000, 11000};
    const std::vector<std::int64_t> scan = {5001, 12001};
    const std::vector<std::int64_t> raw = {6002, 9002};
    const std::vector<std::int64_t> painter = {7003, 10003};
    EXPECT_EQ(result.SamplesNs[0], canvas);
    EXPECT_EQ(result.SamplesNs[1], scan);
    EXPECT_EQ(result.SamplesNs[2], raw);
    EXPECT_EQ(result.SamplesNs[3], painter);
    EXPECT_EQ(result.CpuNs[0], (std::vector<std::int64_t>{800, 1100}));
    EXPECT_EQ(result.CpuNs[1], (std::vector<std::int64_t>{500, 1200}));
    EXPECT_FALSE(result.Failed);
}

TEST(Rounds, ReportProgressBeforeEachRoundWarmUpFirst)
{
    std::vector<std::pair<int, int>> progress;
    FakeWays fake;
    TRoundsOptions options = fake.Options(false, true);
    options.Progress = [&progress](int round, int rounds) { progress.emplace_back(round, rounds); };
    RunRounds(TMeasurementPlan{"x", 2, 2, DefaultWays}, fake.Ways(), options);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

} // namespace
} // namespace varnel

// The robust statistics and the bootstrap that every figure of a measurement is read with.

#include "stats/Statistics.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

namespace varnel {
namespace {

struct MedianCase {
    std::vector<double> Values;
    double Median;
    double MadPercent;
};

void PrintTo(const MedianCase& c, std::ostream* os)
{
    *os << c.Values.size() << " values, median " << c.Median;
}

class MedianAndSpread : public ::testing::TestWithParam<MedianCase> {};

TEST_P(MedianAndSpread, OfTheValues)
{
    EXPECT_DOUBLE_EQ(Median(GetParam().Values), GetParam().Median);
    EXPECT_DOUBLE_EQ(MadPercent(GetParam().Values), GetParam().MadPercent);
}

INSTANTIATE_TEST_SUITE_P(Values, MedianAndSpread, ::testing::Values(
    MedianCase{{7}, 7, 0},
    MedianCase{{3, 1, 2}, 2, 50},              // deviations 1, 1, 0
    MedianCase{{4, 1, 3, 2}, 2.5, 40},         // deviations 1.5, 0.5, 0.5, 1.5: their median 1
    MedianCase{{10, 10, 10, 10, 1000}, 10, 0}, // one slow run moves neither
    MedianCase{{100, 102, 98, 101, 99, 250}, 100.5, 1.4925373134328358},
    MedianCase{{0, 0, 0}, 0, 0}));

TEST(BootstrapRatioInterval, ReproducibleAndAroundTheRatio)
{
    const std::vector<double> scan = {7.46, 7.31, 7.90, 7.52, 7.40, 7.61, 7.38};
    const std::vector<double> canvas = {175.2, 171.0, 180.3, 176.1, 174.4, 173.9, 177.0};
    const TInterval interval = BootstrapRatioInterval(scan, canvas);
    const TInterval again = BootstrapRatioInterval(scan, canvas);
    EXPECT_EQ(interval.Low, again.Low);
    EXPECT_EQ(interval.High, again.High);
    const double ratio = Median(scan) / Median(canvas);
    EXPECT_LT(interval.Low, ratio);
    EXPECT_GT(interval.High, ratio);
    // No wider than the extremes of the two sets allow.
    EXPECT_GE(interval.Low, 7.31 / 180.3);
    EXPECT_LE(interval.High, 7.90 / 171.0);
    // More samples of the same spread narrow it.
    std::vector<double> moreScan;
    std::vector<double> moreCanvas;
    for (int k = 0; k < 10; ++k) {
        moreScan.insert(moreScan.end(), scan.begin(), scan.end());
        moreCanvas.insert(moreCanvas.end(), canvas.begin(), canvas.end());
    }
    const TInterval narrower = BootstrapRatioInterval(moreScan, moreCanvas);
    EXPECT_LT(narrower.High - narrower.Low, interval.High - interval.Low);
}

TEST(BootstrapRatioInterval, OneSampleEachIsTheRatioItself)
{
    const TInterval interval = BootstrapRatioInterval({3.0}, {12.0});
    EXPECT_EQ(interval.Low, 0.25);
    EXPECT_EQ(interval.High, 0.25);
}

// What can be timed at all: a figure above 0 and finite; a list of them, never an empty one.
TEST(IsPositiveFinite, OnlyTimesThatCanBeMeasured)
{
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    for (double value : {1e-320, 0.5, 3.0, 1e300})
        EXPECT_TRUE(IsPositiveFinite(value)) << value;
    for (double value : {0.0, -0.0, -1.0, Infinity, -Infinity, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(IsPositiveFinite(value)) << value;
    EXPECT_TRUE(AllPositiveFinite(std::vector<double>{1, 2, 3}));
    EXPECT_FALSE(AllPositiveFinite(std::vector<double>{1, 0, 3}));
    EXPECT_FALSE(AllPositiveFinite(std::vector<double>{}));
}

// A ratio measured in the same rounds: its resamples keep a round's two values together, so that
// rounds slowed alike leave it as it is, while its noise from round to round still shows.
TEST(BootstrapRoundRatioInterval, ResamplesRoundsWhole)
{
    const std::vector<double> alike = {4, 8, 4, 4, 8, 4, 4};
    const std::vector<double> twice = {100, 200, 100, 100, 200, 100, 100};
    const TInterval together = BootstrapRoundRatioInterval(alike, twice);
    EXPECT_EQ(together.Low, 0.04);
    EXPECT_EQ(together.High, 0.04);
    const TInterval apart = BootstrapRatioInterval(alike, twice);
    EXPECT_LT(apart.Low, 0.04);
    EXPECT_GT(apart.High, 0.04);

    const std::vector<double> noisy = {4.0, 4.2, 3.9, 4.1, 4.4, 3.8, 4.0};
    const std::vector<double> steady(7, 100.0);
    const TInterval interval = BootstrapRoundRatioInterval(noisy, steady);
    EXPECT_EQ(interval.Low, BootstrapRoundRatioInterval(noisy, steady).Low);
    EXPECT_LT(interval.Low, 0.04);
    EXPECT_GT(interval.High, 0.04);
    EXPECT_GE(interval.Low, 0.038);
    EXPECT_LE(interval.High, 0.044);

    const TInterval one = BootstrapRoundRatioInterval({3.0}, {12.0});
    EXPECT_EQ(one.Low, 0.25);
    EXPECT_EQ(one.High, 0.25);
    EXPECT_THROW(BootstrapRoundRatioInterval({1.0, 2.0}, {1.0}), std::invalid_argument);
    EXPECT_THROW(BootstrapRoundRatioInterval({}, {}), std::invalid_argument);
    EXPECT_THROW(BootstrapRoundRatioInterval({1.0}, {0.0}), std::invalid_argument);
}

TEST(CountAboveMedian, TheSlowMinority)
{
    EXPECT_EQ(CountAboveMedian({10, 10, 10, 21, 21}, 1.25), 2u);
    EXPECT_EQ(CountAboveMedian({10, 10, 12.5, 12.6}, 1.25), 0u); // the median is 11.25
    EXPECT_EQ(CountAboveMedian({10, 10, 12.51}, 1.25), 1u);
    EXPECT_EQ(CountAboveMedian({10, 10, 12.5}, 1.25), 0u); // at the limit, not beyond it
    EXPECT_EQ(CountAboveMedian({7}, 1.25), 0u);
}

// The interval of a bootstrap's estimates does not depend on their order.
TEST(Interval95, OfTheEstimatesInAnyOrder)
{
    std::vector<double> estimates;
    for (int k = 200; k >= 0; --k)
        estimates.push_back(k);
    const TInterval interval = Interval95(estimates);
    EXPECT_DOUBLE_EQ(interval.Low, 5.0);
    EXPECT_DOUBLE_EQ(interval.High, 195.0);
    const TInterval one = Interval95({7.0});
    EXPECT_EQ(one.Low, 7.0);
    EXPECT_EQ(one.High, 7.0);
}

} // namespace
} // namespace varnel

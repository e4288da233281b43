// The split of a way's time into a cost per call and a cost per pixel, on sweeps whose
// answer is known: exact lines, lines with a few per cent of noise, and a curve with a step.

#include "stats/Fit.h"
#include "stats/Statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace varnel {
namespace {

// 1, 2, 4, ..., 512 pixels: the lengths of a sweep.
std::vector<double> Doublings()
{
    std::vector<double> pixels;
    for (double n = 1; n <= 512; n *= 2)
        pixels.push_back(n);
    return pixels;
}

// A sweep whose every length has `copies` samples of the given time.
TSweepSamples Exact(const std::vector<double>& pixels, const std::vector<double>& times, int copies)
{
    TSweepSamples sweep{pixels, {}};
    for (double time : times)
        sweep.NsPerLine.emplace_back(static_cast<std::size_t>(copies), time);
    return sweep;
}

// A uniform draw in [-1, 1) that is the same on every standard library, unlike the
// distributions of <random>.
double Draw(std::mt19937_64& generator)
{
    return static_cast<double>(generator() >> 11) * 0x1.0p-52 - 1.0;
}

// `count` batches per length of a + b * n, each off by up to `noise` of itself.
TSweepSamples Noisy(double a, double b, double noise, int count, std::uint64_t seed)
{
    std::mt19937_64 generator(seed);
    TSweepSamples sweep{Doublings(), {}};
    for (double n : sweep.Pixels) {
        std::vector<double> times;
        for (int k = 0; k < count; ++k)
            times.push_back((a + b * n) * (1.0 + noise * Draw(generator)));
        sweep.NsPerLine.push_back(times);
    }
    return sweep;
}

struct ExactCase {
    const char* Name;
    std::vector<double> Pixels;
    std::vector<double> Times;
    int Copies;
    double NsPerCall;
    double NsPerPixel;
    double R2;
};

void PrintTo(const ExactCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ExactSweep : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactSweep, FitsTheLineAndItsIntervalsHaveNoWidth)
{
    const ExactCase& c = GetParam();
    const TLinearFit fit = FitCallAndPixelCost(Exact(c.Pixels, c.Times, c.Copies));
    EXPECT_NEAR(fit.NsPerCall, c.NsPerCall, 1e-9);
    EXPECT_NEAR(fit.NsPerPixel, c.NsPerPixel, 1e-12);
    EXPECT_NEAR(fit.R2, c.R2, 1e-12);
    // Every resample draws the same times, so every refit is the fit itself.
    EXPECT_EQ(fit.NsPerCallLow95, fit.NsPerCall);
    EXPECT_EQ(fit.NsPerCallHigh95, fit.NsPerCall);
    EXPECT_EQ(fit.NsPerPixelLow95, fit.NsPerPixel);
    EXPECT_EQ(fit.NsPerPixelHigh95, fit.NsPerPixel);
}

std::vector<double> Line(double a, double b, const std::vector<double>& pixels)
{
    std::vector<double> times;
    for (double n : pixels)
        times.push_back(a + b * n);
    return times;
}

INSTANTIATE_TEST_SUITE_P(Lines, ExactSweep, ::testing::Values(
    ExactCase{"few_ns_a_call", Doublings(), Line(6, 1.1, Doublings()), 1, 6, 1.1, 1},
    ExactCase{"tens_of_ns_a_call", Doublings(), Line(56, 1.9, Doublings()), 3, 56, 1.9, 1},
    // A way that is not straight may fit a negative cost per call; it stays as fitted.
    ExactCase{"negative_call_cost", {10, 20, 40, 80}, Line(-5, 2, {10, 20, 40, 80}), 1, -5, 2, 1},
    ExactCase{"flat", {1, 2}, {5, 5}, 2, 5, 0, 1},
    // By hand, with weights 1, 1/4 and 1/16: the weighted means are n = 9/7 and t = 4/3, the
    // slope 0.5 / (19.25/49) = 14/11, the residuals 1/33, -8/33 and 16/33, so R2 is
    // 1 - (1/33) / (2/3). Without the weights it would be t = -2/3 + 1.5 n.
    ExactCase{"relative_weights", {1, 2, 3}, {1, 2, 4}, 1, -10.0 / 33, 14.0 / 11, 21.0 / 22}));

struct NoisyCase {
    const char* Name;
    double NsPerCall;
    double NsPerPixel;
    std::uint64_t Seed;
};

void PrintTo(const NoisyCase& c, std::ostream* os)
{
    *os << c.Name;
}

class NoisySweep : public ::testing::TestWithParam<NoisyCase> {};

TEST_P(NoisySweep, IntervalsHoldTheEstimateAndTheTruth)
{
    const NoisyCase& c = GetParam();
    const TSweepSamples sweep = Noisy(c.NsPerCall, c.NsPerPixel, 0.03, 7, c.Seed);
    const TLinearFit fit = FitCallAndPixelCost(sweep);

    EXPECT_LT(fit.NsPerCallLow95, fit.NsPerCall);
    EXPECT_GT(fit.NsPerCallHigh95, fit.NsPerCall);
    EXPECT_LT(fit.NsPerPixelLow95, fit.NsPerPixel);
    EXPECT_GT(fit.NsPerPixelHigh95, fit.NsPerPixel);

    EXPECT_LT(fit.NsPerCallLow95, c.NsPerCall);
    EXPECT_GT(fit.NsPerCallHigh95, c.NsPerCall);
    EXPECT_LT(fit.NsPerPixelLow95, c.NsPerPixel);
    EXPECT_GT(fit.NsPerPixelHigh95, c.NsPerPixel);

    // A few per cent of noise leaves the intervals within a few per cent of the truth.
    EXPECT_GT(fit.NsPerCallLow95, 0.9 * c.NsPerCall);
    EXPECT_LT(fit.NsPerCallHigh95, 1.1 * c.NsPerCall);
    EXPECT_GT(fit.NsPerPixelLow95, 0.95 * c.NsPerPixel);
    EXPECT_LT(fit.NsPerPixelHigh95, 1.05 * c.NsPerPixel);

    EXPECT_GT(fit.R2, 0.995);
    EXPECT_LE(fit.R2, 1.0);

    const TLinearFit again = FitCallAndPixelCost(sweep);
    EXPECT_EQ(again.NsPerCallLow95, fit.NsPerCallLow95);
    EXPECT_EQ(again.NsPerCallHigh95, fit.NsPerCallHigh95);
    EXPECT_EQ(again.NsPerPixelLow95, fit.NsPerPixelLow95);
    EXPECT_EQ(again.NsPerPixelHigh95, fit.NsPerPixelHigh95);
}

INSTANTIATE_TEST_SUITE_P(Lines, NoisySweep, ::testing::Values(
    NoisyCase{"raw_pixels", 6, 1.1, 1},
    NoisyCase{"through_a_library", 56, 1.9, 2}));

TEST(FitCallAndPixelCost, AStepIsNoLine)
{
    // Twenty times slower from 96 pixels on, as Qt's painter turns slower past some length.
    const std::vector<double> pixels = {1, 2, 4, 8, 16, 32, 64, 80, 96, 128, 256, 512};
    std::vector<double> times;
    for (double n : pixels)
        times.push_back((n < 90 ? 1.0 : 20.0) * (20 + 1.0 * n));
    const TLinearFit fit = FitCallAndPixelCost(Exact(pixels, times, 1));
    EXPECT_LT(fit.R2, 0.98);
    // The same line without the step fits exactly: the step alone lowers R2.
    EXPECT_NEAR(FitCallAndPixelCost(Exact(pixels, Line(20, 1, pixels), 1)).R2, 1.0, 1e-12);
}

struct InvalidCase {
    const char* Name;
    TSweepSamples Sweep;
};

void PrintTo(const InvalidCase& c, std::ostream* os)
{
    *os << c.Name;
}

class InvalidSweep : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidSweep, Throws)
{
    EXPECT_THROW(FitCallAndPixelCost(GetParam().Sweep), std::invalid_argument);
    EXPECT_THROW(FitCallAndPixelCost(GetParam().Sweep, 10), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, InvalidSweep, ::testing::Values(
    InvalidCase{"no_length", {{}, {}}},
    InvalidCase{"one_length", {{8}, {{10, 11, 12}}}},
    InvalidCase{"one_pixel_count_twice", {{8, 8}, {{10}, {11}}}},
    InvalidCase{"fewer_lists_than_lengths", {{8, 16}, {{10}}}},
    InvalidCase{"a_length_without_samples", {{8, 16}, {{10}, {}}}},
    InvalidCase{"a_time_of_zero", {{8, 16}, {{10}, {0}}}},
    InvalidCase{"a_negative_time", {{8, 16}, {{10}, {20, -1}}}},
    InvalidCase{"an_infinite_pixel_count", {{8, std::numeric_limits<double>::infinity()}, {{10}, {20}}}}));

// A way that takes the same time at every length is a flat line, which explains all there is:
// the rounding of its weighted mean must not make it crooked.
TEST(FitLineThroughMedians, EqualTimesAreAStraightLine)
{
    for (const double ns : {0.3, 5.0, 117233.0, 1e9}) {
        const TFittedLine line = FitLineThroughMedians({1, 2, 4, 8, 16, 32, 64, 128, 256, 512},
                                                       std::vector<double>(10, ns));
        EXPECT_EQ(line.R2, 1.0) << ns;
        EXPECT_NEAR(line.Intercept, ns, ns * 1e-12);
        EXPECT_NEAR(line.Slope, 0.0, ns * 1e-12);
    }
}

TEST(FitCallAndPixelCost, NeedsResamples)
{
    EXPECT_THROW(FitCallAndPixelCost(Exact({1, 2}, {3, 4}, 1), 0), std::invalid_argument);
}

// The replicates that a comparison of two sweeps pairs, and the medians that the reports show:
// the fit keeps both, and its intervals are the percentiles of those replicates.
TEST(FitCallAndPixelCost, KeepsItsReplicatesAndItsMedians)
{
    const TSweepSamples sweep = Noisy(6, 1.1, 0.03, 7, 3);
    const TLinearFit fit = FitCallAndPixelCost(sweep, 500);
    const std::vector<std::pair<double, double>>& replicates = fit.Replicates;
    ASSERT_EQ(replicates.size(), 500u);
    EXPECT_EQ(FitCallAndPixelCost(sweep, 500).Replicates, replicates);
    ASSERT_EQ(fit.MedianNsPerLine.size(), sweep.Pixels.size());
    for (std::size_t length = 0; length < sweep.Pixels.size(); ++length)
        EXPECT_EQ(fit.MedianNsPerLine[length], Median(sweep.NsPerLine[length]));

    std::vector<double> intercepts;
    std::vector<double> slopes;
    for (const auto& [intercept, slope] : replicates) {
        intercepts.push_back(intercept);
        slopes.push_back(slope);
    }
    std::sort(intercepts.begin(), intercepts.end());
    std::sort(slopes.begin(), slopes.end());
    // They differ from resample to resample, around the truth.
    EXPECT_LT(intercepts.front(), 6.0);
    EXPECT_GT(intercepts.back(), 6.0);
    EXPECT_LT(slopes.front(), 1.1);
    EXPECT_GT(slopes.back(), 1.1);

    EXPECT_EQ(fit.NsPerCallLow95, Percentile(intercepts, 0.025));
    EXPECT_EQ(fit.NsPerCallHigh95, Percentile(intercepts, 0.975));
    EXPECT_EQ(fit.NsPerPixelLow95, Percentile(slopes, 0.025));
    EXPECT_EQ(fit.NsPerPixelHigh95, Percentile(slopes, 0.975));
}

} // namespace
} // namespace varnel

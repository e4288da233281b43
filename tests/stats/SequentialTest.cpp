// The distributions that the intervals read, and the boundaries of repeated looks, against
// values worked out apart and against the chance they exist to keep.

#include "stats/Sequential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace varnel {
namespace {

struct QuantileCase {
    double P;
    double Df; // 0 for the normal distribution
    double Quantile;
};

// Quantiles from published tables.
TEST(Distributions, QuantilesAsTablesGiveThem)
{
    const QuantileCase cases[] = {
        {0.975, 0, 1.959964}, {0.995, 0, 2.575829}, {0.5, 0, 0.0},      {0.025, 0, -1.959964},
        {0.975, 1, 12.706205}, {0.975, 2, 4.302653}, {0.975, 9, 2.262157}, {0.995, 5, 4.032143},
        {0.9, 30, 1.310415},   {0.025, 9, -2.262157},
    };
    for (const QuantileCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "p " << c.P << ", df " << c.Df);
        const double quantile = c.Df == 0 ? NormalQuantile(c.P) : StudentQuantile(c.P, c.Df);
        EXPECT_NEAR(quantile, c.Quantile, 1e-5);
        EXPECT_NEAR(c.Df == 0 ? NormalCdf(quantile) : StudentCdf(quantile, c.Df), c.P, 1e-9);
    }
    EXPECT_THROW(NormalQuantile(0.0), std::invalid_argument);
    EXPECT_THROW(StudentQuantile(1.0, 3), std::invalid_argument);
    EXPECT_THROW(StudentCdf(1.0, 0.0), std::invalid_argument);
}

// A single look spends alpha at once; t-intervals widen for few estimates.
TEST(SpendingBoundaries, OneLookIsTheFixedInterval)
{
    const TLookBoundaries one = SpendingBoundaries({1.0}, 0.05);
    ASSERT_EQ(one.Planned.size(), 1u);
    EXPECT_NEAR(one.Planned[0], 1.959964, 1e-5);
    EXPECT_EQ(one.Last, one.Planned);
    EXPECT_NEAR(TMultiplier(1.959964, 9), 2.262157, 1e-5);
    // Degrees of freedom need not be whole: between those of the whole numbers about them.
    EXPECT_GT(TMultiplier(1.959964, 8.5), TMultiplier(1.959964, 9));
    EXPECT_LT(TMultiplier(1.959964, 8.5), TMultiplier(1.959964, 8));
    EXPECT_THROW(TMultiplier(1.96, 0.0), std::invalid_argument);
    EXPECT_THROW(SpendingBoundaries({}, 0.05), std::invalid_argument);
    EXPECT_THROW(SpendingBoundaries({0.5, 0.4}, 0.05), std::invalid_argument);
    EXPECT_THROW(SpendingBoundaries({0.5, 1.2}, 0.05), std::invalid_argument);
    EXPECT_THROW(SpendingBoundaries({1.0}, 0.0), std::invalid_argument);
}

// Twelve looks, after the 4th to the 15th of fifteen processes: the boundaries spend the error
// as the processes come, the last a little above a single look's. Brownian paths drawn at those
// fractions cross some boundary as often as alpha says, and by each look as often as alpha t.
TEST(SpendingBoundaries, SpendAlphaAcrossTheLooks)
{
    std::vector<double> fractions;
    for (int k = 4; k <= 15; ++k)
        fractions.push_back(k / 15.0);
    const std::vector<double> boundaries = SpendingBoundaries(fractions, 0.05).Planned;
    ASSERT_EQ(boundaries.size(), fractions.size());
    // The first look spends its share alone; each later one less than its share, since a path
    // that would cross there has mostly crossed before: from the second look on they fall.
    EXPECT_NEAR(boundaries.front(), NormalQuantile(1.0 - 0.05 * 4.0 / 15.0 / 2.0), 1e-9);
    for (std::size_t k = 2; k < boundaries.size(); ++k)
        EXPECT_LT(boundaries[k], boundaries[k - 1]);
    EXPECT_GT(boundaries[1], boundaries.front());
    EXPECT_NEAR(boundaries.back(), 2.38, 0.01);

    std::mt19937_64 generator(17);
    std::normal_distribution<double> step;
    constexpr int Paths = 40000;
    int crossed = 0;
    int crossedByHalf = 0;
    for (int path = 0; path < Paths; ++path) {
        double sum = 0.0;
        double last = 0.0;
        for (std::size_t k = 0; k < fractions.size(); ++k) {
            sum += std::sqrt(fractions[k] - last) * step(generator);
            last = fractions[k];
            if (std::fabs(sum / std::sqrt(fractions[k])) >= boundaries[k]) {
                ++crossed;
                crossedByHalf += fractions[k] <= 0.5 ? 1 : 0;
                break;
            }
        }
    }
    EXPECT_NEAR(static_cast<double>(crossed) / Paths, 0.05, 0.004);
    // By the 7th process of 15 (t = 0.467), alpha t = 0.0233.
    EXPECT_NEAR(static_cast<double>(crossedByHalf) / Paths, 0.05 * 7.0 / 15.0, 0.0025);
}

// A run planned for 40 processes whose budget ran out after m of them: its looks at 4 .. m - 1
// as planned, and the look at m spending all that they left. Brownian paths drawn at those
// fractions cross some boundary as often as alpha says, wherever the run ended; the boundaries
// of the last look lie below the planned ones, and the planned last look's is the same either way.
TEST(SpendingBoundaries, TheLookThatEndsTheRunSpendsTheRest)
{
    std::vector<double> fractions;
    for (int k = 4; k <= 40; ++k)
        fractions.push_back(k / 40.0);
    const TLookBoundaries boundaries = SpendingBoundaries(fractions, 0.05);
    ASSERT_EQ(boundaries.Last.size(), fractions.size());
    EXPECT_NEAR(boundaries.Last.front(), 1.959964, 1e-5);
    EXPECT_EQ(boundaries.Last.back(), boundaries.Planned.back());
    for (std::size_t k = 0; k + 1 < fractions.size(); ++k)
        EXPECT_LT(boundaries.Last[k], boundaries.Planned[k]);
    for (const int end : {4, 5, 8, 20}) {
        SCOPED_TRACE(::testing::Message() << "ended after " << end << " of 40");
        std::mt19937_64 generator(static_cast<std::uint64_t>(end));
        std::normal_distribution<double> step;
        constexpr int Paths = 40000;
        int crossed = 0;
        for (int path = 0; path < Paths; ++path) {
            double sum = 0.0;
            double last = 0.0;
            for (int k = 0; k <= end - 4; ++k) {
                const double t = fractions[static_cast<std::size_t>(k)];
                sum += std::sqrt(t - last) * step(generator);
                last = t;
                const double boundary = (k == end - 4 ? boundaries.Last : boundaries.Planned)[static_cast<std::size_t>(k)];
                if (std::fabs(sum / std::sqrt(t)) >= boundary) {
                    ++crossed;
                    break;
                }
            }
        }
        // 4 standard errors of a chance of 5 % in 40,000 paths.
        EXPECT_NEAR(static_cast<double>(crossed) / Paths, 0.05, 0.0044);
    }
}

} // namespace
} // namespace varnel

// A change over layouts, on fake builds: each build of a source in K layouts, each layout
// running a little apart from the source's time by where its code landed, each layout pair
// timed in a paired run of worker processes. A change of the source holds across layouts; a
// change that is one layout's does not; and the spread of layouts is read at its known size.

#include "stats/Layouts.h"
#include "stats/Paired.h"
#include "stats/Sequential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>
#include <stdexcept>
#include <vector>

namespace varnel {
namespace {

constexpr double Margin = DefaultMarginPercent;

// A standard normal draw that is the same on every standard library (Box and Muller, from
// uniform draws in (0, 1]).
double Normal(std::mt19937_64& generator)
{
    const double u = static_cast<double>((generator() >> 11) + 1) * 0x1.0p-53;
    const double v = static_cast<double>((generator() >> 11) + 1) * 0x1.0p-53;
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

struct TFakeSource {
    double LogTime = 0.0;       // the source's own time, as a log
    double LayoutSpread = 0.0;  // the standard deviation of a layout's log time about it
};

// One layout of a build: its log time.
double LayoutOf(std::mt19937_64& generator, const TFakeSource& source)
{
    return source.LogTime + source.LayoutSpread * Normal(generator);
}

// A paired run of two layouts: 12 processes of 20 pairs, each pair's log ratio off by a
// standard deviation of 0.3 %, read as a paired run reads it.
TChange PairedRunOf(std::mt19937_64& generator, double thisLog, double baseLog)
{
    TPairedLogs logs(12);
    for (std::vector<double>& process : logs)
        for (int pair = 0; pair < 20; ++pair)
            process.push_back(thisLog - baseLog + 0.003 * Normal(generator));
    return PairedChange(logs, NormalQuantile(0.975), Margin);
}

// Each side in `layouts` layouts of its own, layout i of this source against layout i of the
// base.
std::vector<TChange> OverLayouts(std::mt19937_64& generator, const TFakeSource& thisSource, const TFakeSource& base,
                                 int layouts)
{
    std::vector<TChange> pairs;
    for (int layout = 0; layout < layouts; ++layout) {
        const double thisLog = LayoutOf(generator, thisSource);
        pairs.push_back(PairedRunOf(generator, thisLog, LayoutOf(generator, base)));
    }
    return pairs;
}

constexpr double LayoutSpread = 0.01; // 1 % a layout, about what the linker's order and two alignments did

// The source 3 % dearer holds in every layout: slower across them, nearly every time.
TEST(ChangeOverLayouts, AChangeOfTheSourceHoldsAcrossLayouts)
{
    std::mt19937_64 generator(11);
    const TFakeSource base{0.0, LayoutSpread};
    const TFakeSource dearer{std::log(1.03), LayoutSpread};
    int slower = 0;
    int faster = 0;
    for (int tryNumber = 0; tryNumber < 200; ++tryNumber) {
        const TLayoutsChange change = ChangeOverLayouts(OverLayouts(generator, dearer, base, 6), {}, Margin);
        slower += change.Across.Verdict == TVerdict::Slower ? 1 : 0;
        faster += change.Across.Verdict == TVerdict::Faster ? 1 : 0;
        EXPECT_EQ(change.Layouts, 6);
    }
    EXPECT_GE(slower, 190);
    EXPECT_EQ(faster, 0);
}

// One layout of this side landed badly, 4 % slower; the source is the same. That pair's own run
// says slower, decidedly; across the layouts it is undecided, not slower.
TEST(ChangeOverLayouts, AChangeOfOneLayoutDoesNotHold)
{
    std::mt19937_64 generator(12);
    const TFakeSource source{0.0, 0.002};
    std::vector<TChange> pairs;
    for (int layout = 0; layout < 6; ++layout) {
        const double thisLog = LayoutOf(generator, source) + (layout == 3 ? std::log(1.04) : 0.0);
        pairs.push_back(PairedRunOf(generator, thisLog, LayoutOf(generator, source)));
    }
    ASSERT_EQ(pairs[3].Verdict, TVerdict::Slower);
    const TLayoutsChange change = ChangeOverLayouts(pairs, {}, Margin);
    EXPECT_GE(change.SlowerAlone, 1);
    EXPECT_EQ(change.Across.Verdict, TVerdict::Undecided);
    EXPECT_LT(change.Across.Low95, 0.0);
    EXPECT_GT(change.Across.High95, 0.0);
    // The mean takes the one layout in, a sixth of its 4 %: none is trimmed away.
    EXPECT_NEAR(change.Across.Percent, 4.0 / 6.0, 0.25);
    // What is left, the spread, reaches the bad layout.
    EXPECT_GT(change.LayoutSpreadPercent, 3.0);
}

// The same source on both sides: single layout pairs read faster or slower often, the change
// across layouts no more often than its 5 %, and the spread is the layouts' known size.
TEST(ChangeOverLayouts, LayoutNoiseOfAKnownSize)
{
    std::mt19937_64 generator(13);
    const TFakeSource source{0.0, LayoutSpread};
    int calls = 0;
    int callsAlone = 0;
    int pairsAlone = 0;
    constexpr int Tries = 1000;
    for (int tryNumber = 0; tryNumber < Tries; ++tryNumber) {
        const TLayoutsChange change = ChangeOverLayouts(OverLayouts(generator, source, source, 6), {}, Margin);
        calls += change.Across.Verdict == TVerdict::Faster || change.Across.Verdict == TVerdict::Slower ? 1 : 0;
        callsAlone += change.FasterAlone + change.SlowerAlone;
        pairsAlone += change.Layouts;
    }
    // 5 % expected: 50 of 1000, with a standard deviation of 7.
    std::cout << calls << " of " << Tries << " called; alone " << callsAlone << " of " << pairsAlone << "\n";
    EXPECT_LE(calls, 70);
    EXPECT_GE(calls, 30);
    // Two layouts 1.4 % apart at one standard deviation, a single run's interval ±0.2 %: most
    // single pairs are called faster or slower.
    EXPECT_GT(callsAlone * 2, pairsAlone);

    // Two layouts of one source differ by sqrt(2) times a layout's spread, and by the pairs'
    // noise of each run's estimate (0.3 % over 240 pairs, little), so 95 % of them lie within
    // 1.96 times that.
    const double expected = 100.0 * std::expm1(1.96 * std::sqrt(2.0) * LayoutSpread);
    const TLayoutsChange many = ChangeOverLayouts(OverLayouts(generator, source, source, 400), {}, Margin);
    EXPECT_NEAR(many.LayoutSpreadPercent, expected, 0.1 * expected);
    EXPECT_NEAR(many.Across.Percent, 0.0, 0.3);
}

// Where the base's layouts were timed against each other, the spread is theirs, not the pairs'.
TEST(ChangeOverLayouts, TheSpreadOfTheBasesLayoutsWhereGiven)
{
    const std::vector<TChange> pairs{ChangeWithVerdict(2.0, 1.8, 2.2, Margin), ChangeWithVerdict(2.1, 1.9, 2.3, Margin),
                                     ChangeWithVerdict(1.9, 1.7, 2.1, Margin)};
    const std::vector<double> sameSource{-2.0, 1.5, 0.5, -0.5};
    const TLayoutsChange change = ChangeOverLayouts(pairs, sameSource, Margin);
    EXPECT_DOUBLE_EQ(change.LayoutSpreadPercent, LayoutSpreadPercent(sameSource));
    EXPECT_GT(change.LayoutSpreadPercent, 2.0);
    EXPECT_LT(ChangeOverLayouts(pairs, {}, Margin).LayoutSpreadPercent, 0.5);
    EXPECT_EQ(change.SlowerAlone, 3);
    EXPECT_EQ(change.Across.Verdict, TVerdict::Slower);
}

// The interval by hand: three pairs of logs -0.01, 0, +0.01 (a mean of 0, a standard deviation
// of 0.01), Student's 97.5 % point of two degrees of freedom 4.303.
TEST(ChangeOverLayouts, TheIntervalIsStudentsOverThePairs)
{
    std::vector<TChange> pairs;
    for (double log : {-0.01, 0.0, 0.01})
        pairs.push_back(ChangeWithVerdict(100.0 * std::expm1(log), 0.0, 0.0, Margin));
    const TLayoutsChange change = ChangeOverLayouts(pairs, {}, Margin);
    const double half = 4.302652729911275 * 0.01 / std::sqrt(3.0);
    EXPECT_NEAR(change.Across.Percent, 0.0, 1e-12);
    EXPECT_NEAR(change.Across.Low95, 100.0 * std::expm1(-half), 1e-6);
    EXPECT_NEAR(change.Across.High95, 100.0 * std::expm1(half), 1e-6);
    EXPECT_EQ(change.Across.Verdict, TVerdict::Undecided);
    EXPECT_NEAR(change.LayoutSpreadPercent, 100.0 * std::expm1(4.302652729911275 * 0.01 * std::sqrt(4.0 / 3.0)), 1e-6);
}

TEST(ChangeOverLayouts, RefusesWhatNoIntervalCanBeMadeOf)
{
    const TChange same = ChangeWithVerdict(0.1, -0.2, 0.3, Margin);
    const std::vector<std::vector<TChange>> wrongPairs{
        {},
        {same},
        {same, ChangeWithVerdict(std::nan(""), 0.0, 0.0, Margin)},
        {same, ChangeWithVerdict(-100.0, -100.0, -100.0, Margin)},
        {same, ChangeWithVerdict(INFINITY, 0.0, 0.0, Margin)},
    };
    for (const std::vector<TChange>& pairs : wrongPairs)
        EXPECT_THROW(ChangeOverLayouts(pairs, {}, Margin), std::invalid_argument) << pairs.size();
    EXPECT_THROW(ChangeOverLayouts({same, same}, {1.0}, Margin), std::invalid_argument);
    EXPECT_THROW(LayoutSpreadPercent({1.0}), std::invalid_argument);
    EXPECT_NO_THROW(ChangeOverLayouts({same, same}, {}, Margin));
}

} // namespace
} // namespace varnel

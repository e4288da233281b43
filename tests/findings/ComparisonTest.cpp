// A run held against an earlier one of its kind, both made here from known times: a way made
// 10 % slower, ways left as they were, the bases that cannot be compared, and a base from
// another machine.

#include "findings/Comparison.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace varnel {
namespace {

constexpr int Rounds = 20;

// Times of a busy-free machine: each off by up to 2 % of the true time, from a fixed seed
// that differs between the base and the run after it.
std::int64_t Noisy(std::mt19937_64& generator, double ns)
{
    const double draw = static_cast<double>(generator() >> 11) * 0x1.0p-52 - 1.0;
    return static_cast<std::int64_t>(ns * (1.0 + 0.02 * draw));
}

// The default ways over Rounds rounds: Canvas.Lines 170 ms, Scan Lines 5 ms times
// `scanSlowdown`, the raw floor 4.6 ms, the painter floor 165 ms.
TMeasurement MeasurementOf(unsigned seed, double scanSlowdown = 1.0, const std::string& formula = "x")
{
    std::mt19937_64 generator(seed);
    TMeasurement measurement;
    measurement.Plan = TMeasurementPlan{formula, Rounds, 1, DefaultWays};
    measurement.Pass = TPassSize{7320, 49212, 7320};
    measurement.Origin.StartedAt = "2026-12-15T10:00:00Z";
    const double times[] = {170e6, 5e6 * scanSlowdown, 4.6e6, 165e6};
    for (int round = 0; round < Rounds; ++round)
        for (std::size_t way = 0; way < DefaultWays.size(); ++way)
            measurement.SamplesNs[way].push_back(Noisy(generator, times[way]));
    return measurement;
}

// A way of a synthetic sweep: each line takes a + b · n ns.
struct TSweptWay {
    TMeasuredWay Way;
    double NsPerCall;
    double NsPerPixel;
};

// The lengths 1, 2, 4 … 512 of a sweep, each batch of 1000 lines. `drift` scales every time
// of the run, as a machine that runs slower today than yesterday does.
TSweep SweepOf(unsigned seed, const std::vector<TSweptWay>& ways, double drift = 1.0)
{
    std::mt19937_64 generator(seed);
    TSweep sweep;
    sweep.Plan = TMeasurementPlan{"x", Rounds, 0, {}};
    for (int length = 1; length <= 512; length *= 2)
        sweep.Lengths.push_back(length);
    for (const TSweptWay& swept : ways) {
        sweep.Plan.Ways.push_back(swept.Way);
        TSweepWay& way = sweep.Ways[IndexOf(swept.Way)];
        for (int length : sweep.Lengths) {
            way.LinesPerBatch.push_back(1000);
            way.BatchNs.emplace_back();
            for (int round = 0; round < Rounds; ++round)
                way.BatchNs.back().push_back(
                    Noisy(generator, drift * 1000 * (swept.NsPerCall + swept.NsPerPixel * length)));
        }
    }
    return sweep;
}

TSweep SweepOf(unsigned seed, double nsPerCall, double nsPerPixel)
{
    return SweepOf(seed, {{TMeasuredWay::ScanLines, nsPerCall, nsPerPixel}});
}

TComparison Compare(const TMeasurement& base, const TMeasurement& now)
{
    return CompareMeasurements(base, Summarize(base), "base.json", now, Summarize(now));
}

TComparison Compare(const TSweep& base, const TSweep& now)
{
    return CompareSweeps(base, Summarize(base), "base.json", now, Summarize(now));
}

const TChange* FigureOf(const TComparison& comparison, TMeasuredWay way, TQuantity quantity,
                        TAgainst against = TAgainst::Nothing)
{
    for (const TWayComparison& compared : comparison.Ways)
        if (compared.Way == way)
            for (const TFigureChange& change : compared.Changes)
                if (change.Quantity == quantity && change.Against == against)
                    return &change.Change;
    return nullptr;
}

// Whether a comparison called a figure faster or slower.
bool Called(TVerdict verdict)
{
    return verdict == TVerdict::Faster || verdict == TVerdict::Slower;
}

// In a table of verdicts: neither faster nor slower (the same, or undecided).
constexpr TVerdict NotCalled = TVerdict::Undecided;

using W = TMeasuredWay;
using Q = TQuantity;
using A = TAgainst;

struct VerdictCase {
    W Way;
    Q Quantity;
    A Against;
    TVerdict Verdict;
};

TEST(CompareMeasurements, AWayMadeTenPerCentSlowerAndTheOthersAsTheyWere)
{
    const TComparison comparison = Compare(MeasurementOf(1), MeasurementOf(2, 1.10));
    EXPECT_FALSE(comparison.BaseMachine);
    EXPECT_EQ(comparison.BaseFile, "base.json");
    EXPECT_EQ(comparison.BaseStartedAt, "2026-12-15T10:00:00Z");
    const VerdictCase cases[] = {
        {W::CanvasLines, Q::Median, A::Nothing, NotCalled},
        {W::CanvasLines, Q::Median, A::Floor, NotCalled},
        {W::ScanLines, Q::Median, A::Nothing, TVerdict::Slower},
        {W::ScanLines, Q::Median, A::Floor, TVerdict::Slower},
        {W::RawFloor, Q::Median, A::Nothing, NotCalled},
        {W::PainterFloor, Q::Median, A::Nothing, NotCalled},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(std::string(WayName(c.Way)) + (c.Against == A::Floor ? " vs floor" : " median"));
        const TChange* change = FigureOf(comparison, c.Way, c.Quantity, c.Against);
        ASSERT_NE(change, nullptr);
        if (c.Verdict == NotCalled)
            EXPECT_FALSE(Called(change->Verdict));
        else
            EXPECT_EQ(change->Verdict, c.Verdict);
        EXPECT_LE(change->Low95, change->Percent);
        EXPECT_GE(change->High95, change->Percent);
        if (c.Verdict == TVerdict::Slower) {
            EXPECT_NEAR(change->Percent, 10.0, 2.5);
            EXPECT_GT(change->Low95, 0.0);
        }
    }
    // A floor has no floor of its own to be taken against.
    EXPECT_EQ(comparison.Ways[2].Changes.size(), 1u);
    ASSERT_TRUE(comparison.Ratio.has_value());
    EXPECT_EQ(comparison.Ratio->Verdict, TVerdict::Slower);
    EXPECT_NEAR(comparison.Ratio->Percent, 10.0, 2.5);
}

// A peer is taken against Scan Lines, measured in the same rounds: a library made slower moves
// its ratio to Scan Lines, and a Scan Lines made slower moves every peer's the other way.
TEST(CompareMeasurements, APeerAgainstScanLines)
{
    const auto withAgg = [](unsigned seed, double scanSlowdown, double aggSlowdown) {
        TMeasurement measurement = MeasurementOf(seed, scanSlowdown);
        measurement.Plan.Ways.push_back(W::Agg);
        std::mt19937_64 generator(seed + 7);
        for (int round = 0; round < Rounds; ++round)
            measurement.SamplesNs[IndexOf(W::Agg)].push_back(Noisy(generator, 20e6 * aggSlowdown));
        return measurement;
    };
    const TComparison slowerPeer = Compare(withAgg(1, 1.0, 1.0), withAgg(2, 1.0, 1.2));
    ASSERT_EQ(slowerPeer.Ways.back().Way, W::Agg);
    ASSERT_EQ(slowerPeer.Ways.back().Changes.size(), 2u);
    EXPECT_EQ(FigureOf(slowerPeer, W::Agg, Q::Median, A::Floor), nullptr);
    const TChange* vsScan = FigureOf(slowerPeer, W::Agg, Q::Median, A::ScanLines);
    ASSERT_NE(vsScan, nullptr);
    EXPECT_EQ(vsScan->Verdict, TVerdict::Slower);
    EXPECT_NEAR(vsScan->Percent, 20.0, 3.0);

    const TComparison slowerScan = Compare(withAgg(1, 1.0, 1.0), withAgg(2, 1.25, 1.0));
    EXPECT_FALSE(Called(FigureOf(slowerScan, W::Agg, Q::Median, A::Nothing)->Verdict));
    EXPECT_EQ(FigureOf(slowerScan, W::Agg, Q::Median, A::ScanLines)->Verdict, TVerdict::Faster);
}

// A way that drew with other code in the base (Fast Lines' lanes on another machine) is said to,
// beside its changes; the same code, or a base that did not record it, says nothing.
TEST(CompareMeasurements, AWayThatDrewWithOtherCode)
{
    const auto drewWith = [](const std::string& variant) {
        TMeasurement measurement = MeasurementOf(1, 1.0);
        measurement.Libraries[IndexOf(W::ScanLines)].Variant = variant;
        return measurement;
    };
    const auto variantsOf = [](const TComparison& comparison) {
        for (const TWayComparison& way : comparison.Ways)
            if (way.Way == W::ScanLines)
                return way.Variants;
        return std::optional<std::pair<std::string, std::string>>{std::pair("no such way", "")};
    };
    EXPECT_EQ(variantsOf(Compare(drewWith("avx2"), drewWith("avx512"))), std::pair(std::string("avx2"), std::string("avx512")));
    EXPECT_EQ(variantsOf(Compare(drewWith("avx512"), drewWith("avx512"))), std::nullopt);
    EXPECT_EQ(variantsOf(Compare(drewWith(""), drewWith("avx512"))), std::nullopt);
}

// A run whose way spread, or had a slow minority of rounds, cannot call that way faster or
// slower; nor can the base. What the busy way touches is inconclusive, what it does not keeps
// its verdict, and a figure called neither faster nor slower stays so.
TEST(CompareMeasurements, ABusyRunsVerdictsAreInconclusive)
{
    TMeasurement busyNow = MeasurementOf(2, 1.10);
    for (int round = 0; round < 5; ++round)
        busyNow.SamplesNs[IndexOf(W::ScanLines)][static_cast<std::size_t>(round)] *= 2;
    ASSERT_TRUE(Summarize(busyNow).Busy[IndexOf(W::ScanLines)]);
    for (const bool busyBase : {false, true}) {
        SCOPED_TRACE(busyBase ? "the base busy" : "the later run busy");
        const TComparison comparison = busyBase ? Compare(busyNow, MeasurementOf(1)) : Compare(MeasurementOf(1), busyNow);
        EXPECT_EQ(FigureOf(comparison, W::ScanLines, Q::Median)->Verdict, TVerdict::Inconclusive);
        EXPECT_EQ(FigureOf(comparison, W::ScanLines, Q::Median, A::Floor)->Verdict, TVerdict::Inconclusive);
        EXPECT_EQ(comparison.Ratio->Verdict, TVerdict::Inconclusive);
        EXPECT_FALSE(Called(FigureOf(comparison, W::CanvasLines, Q::Median)->Verdict));
    }
    // A slower Canvas.Lines, untouched by Scan Lines' busy rounds, is still called slower.
    TMeasurement slowerCanvas = busyNow;
    for (std::int64_t& sample : slowerCanvas.SamplesNs[IndexOf(W::CanvasLines)])
        sample = sample * 6 / 5;
    EXPECT_EQ(FigureOf(Compare(MeasurementOf(1), slowerCanvas), W::CanvasLines, Q::Median)->Verdict, TVerdict::Slower);
    EXPECT_EQ(VerdictName(TVerdict::Inconclusive), "inconclusive (busy)");
}

// A sweep's way named busy at some length: its costs and their ratios are inconclusive.
TEST(CompareSweeps, ABusySweepsVerdictsAreInconclusive)
{
    const auto sweep = [](unsigned seed, double scanPixel) {
        return SweepOf(seed, {{W::ScanLines, 1.0, scanPixel}, {W::RawFloor, 0.8, 0.7}});
    };
    TSweep busy = sweep(2, 0.65 * 1.2);
    for (std::int64_t& batch : busy.Ways[IndexOf(W::ScanLines)].BatchNs[6])
        if (&batch - busy.Ways[IndexOf(W::ScanLines)].BatchNs[6].data() < 5)
            batch *= 3;
    ASSERT_TRUE(Summarize(busy).Busy[IndexOf(W::ScanLines)]);
    const TComparison comparison = Compare(sweep(1, 0.65), busy);
    EXPECT_EQ(FigureOf(comparison, W::ScanLines, Q::NsPerPixel)->Verdict, TVerdict::Inconclusive);
    EXPECT_EQ(FigureOf(comparison, W::ScanLines, Q::NsPerPixel, A::Floor)->Verdict, TVerdict::Inconclusive);
    EXPECT_NE(FigureOf(comparison, W::RawFloor, Q::NsPerPixel)->Verdict, TVerdict::Inconclusive);
}

// A 95 % interval leaves out 0 in about one comparison of twenty where nothing changed; an
// interval made too narrow (one set resampled instead of both, say) leaves it out far more.
TEST(CompareMeasurements, TwoRunsOfTheSameTimesMostlySayNoDifference)
{
    constexpr unsigned Pairs = 60;
    int figures = 0, differences = 0, ratioDifferences = 0;
    for (unsigned seed = 100; seed < 100 + Pairs; ++seed) {
        const TComparison comparison = Compare(MeasurementOf(seed), MeasurementOf(seed + 1000));
        for (const TWayComparison& way : comparison.Ways)
            for (const TFigureChange& figure : way.Changes) {
                ++figures;
                differences += Called(figure.Change.Verdict);
            }
        ASSERT_TRUE(comparison.Ratio.has_value());
        ratioDifferences += Called(comparison.Ratio->Verdict);
    }
    std::printf("%d of %d figures and %d of %u ratios called a difference\n", differences, figures,
                ratioDifferences, Pairs);
    EXPECT_LE(differences, figures / 10);
    EXPECT_LE(ratioDifferences, static_cast<int>(Pairs / 10));
}

// Each part of the machine that its times depend on is compared; how the program was built is
// not, since another build is what a comparison is often made for.
TEST(CompareMeasurements, ABaseFromAnotherMachineIsComparedWithAWarning)
{
    const TMachine machine{"a processor", 2, "a system", "6.4.2", "GCC 12.2.0", "Release"};
    struct Case {
        const char* Name;
        std::function<void(TMachine&)> Change;
        bool Base;
    };
    const Case cases[] = {
        {"the same", [](TMachine&) {}, false},
        {"processor", [](TMachine& m) { m.Cpu = "another processor"; }, true},
        {"cores", [](TMachine& m) { m.LogicalCores = 4; }, true},
        {"system", [](TMachine& m) { m.Os = "another system"; }, true},
        {"Qt", [](TMachine& m) { m.Qt = "6.5.0"; }, true},
        {"compiler", [](TMachine& m) { m.Compiler = "clang 14"; }, true},
        {"build", [](TMachine& m) { m.Build = "RelWithDebInfo"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMeasurement base = MeasurementOf(1);
        TMeasurement now = MeasurementOf(2);
        base.Origin.Machine = machine;
        now.Origin.Machine = machine;
        c.Change(base.Origin.Machine);
        EXPECT_EQ(Compare(base, now).BaseMachine, c.Base);
    }
}

// A machine 30 % slower on the second day moves every absolute figure, and no ratio of two
// ways measured in the same rounds; a pixel made dearer moves its way's ratio to its floor.
TEST(CompareSweeps, RatiosToTheFloorSeeThroughTheDrift)
{
    const auto sweep = [](unsigned seed, double scanPixel, double drift) {
        return SweepOf(seed, {{TMeasuredWay::ScanLines, 1.0, scanPixel}, {TMeasuredWay::RawFloor, 0.8, 0.7}}, drift);
    };
    const TSweep base = sweep(1, 0.65, 1.0);
    const TComparison drifted = Compare(base, sweep(2, 0.65, 1.3));
    EXPECT_EQ(FigureOf(drifted, W::ScanLines, Q::NsPerPixel)->Verdict, TVerdict::Slower);
    EXPECT_EQ(FigureOf(drifted, W::RawFloor, Q::NsPerPixel)->Verdict, TVerdict::Slower);
    EXPECT_FALSE(Called(FigureOf(drifted, W::ScanLines, Q::NsPerCall, A::Floor)->Verdict));
    EXPECT_FALSE(Called(FigureOf(drifted, W::ScanLines, Q::NsPerPixel, A::Floor)->Verdict));
    // A floor is taken against nothing.
    EXPECT_EQ(FigureOf(drifted, W::RawFloor, Q::NsPerPixel, A::Floor), nullptr);

    const TComparison dearer = Compare(base, sweep(3, 0.65 * 1.1, 1.0));
    const TChange* ratio = FigureOf(dearer, W::ScanLines, Q::NsPerPixel, A::Floor);
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->Verdict, TVerdict::Slower);
    EXPECT_NEAR(ratio->Percent, 10.0, 2.0);
    EXPECT_FALSE(Called(FigureOf(dearer, W::ScanLines, Q::NsPerCall, A::Floor)->Verdict));
}

// A peer's costs are taken against Scan Lines', in the same rounds.
TEST(CompareSweeps, APeerAgainstScanLines)
{
    const auto sweep = [](unsigned seed, double aggPixel) {
        return SweepOf(seed, {{W::ScanLines, 1.0, 0.65}, {W::Agg, 5.5, aggPixel}});
    };
    const TComparison comparison = Compare(sweep(1, 2.3), sweep(2, 2.3 * 1.2));
    const TChange* pixel = FigureOf(comparison, W::Agg, Q::NsPerPixel, A::ScanLines);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->Verdict, TVerdict::Slower);
    EXPECT_NEAR(pixel->Percent, 20.0, 3.0);
    EXPECT_EQ(FigureOf(comparison, W::Agg, Q::NsPerPixel, A::Floor), nullptr);
}

TEST(CompareSweeps, APixelCostMadeTenPerCentDearer)
{
    const TComparison comparison = Compare(SweepOf(1, 6.0, 1.0), SweepOf(2, 6.0, 1.1));
    ASSERT_EQ(comparison.Ways.size(), 1u);
    EXPECT_FALSE(comparison.Ratio.has_value());
    const TChange* perCall = FigureOf(comparison, W::ScanLines, Q::NsPerCall);
    const TChange* perPixel = FigureOf(comparison, W::ScanLines, Q::NsPerPixel);
    ASSERT_NE(perCall, nullptr);
    ASSERT_NE(perPixel, nullptr);
    EXPECT_FALSE(Called(perCall->Verdict));
    EXPECT_EQ(perPixel->Verdict, TVerdict::Slower);
    EXPECT_NEAR(perPixel->Percent, 10.0, 2.0);
}

// A sweep of one round is a fit of one batch a length: its resamples hold no spread between
// rounds, and no figure compared with it gets a verdict, on either side.
TEST(CompareSweeps, OneRoundDecidesNothing)
{
    TSweep oneRound = SweepOf(3, 6.0, 1.2);
    oneRound.Plan.Runs = 1;
    for (std::vector<std::int64_t>& batches : oneRound.Ways[IndexOf(W::ScanLines)].BatchNs)
        batches.resize(1);
    for (const auto& [base, now] : {std::pair(SweepOf(1, 6.0, 1.0), oneRound), std::pair(oneRound, SweepOf(1, 6.0, 1.0))}) {
        const TComparison comparison = Compare(base, now);
        for (Q quantity : {Q::NsPerCall, Q::NsPerPixel}) {
            const TChange* change = FigureOf(comparison, W::ScanLines, quantity);
            ASSERT_NE(change, nullptr);
            EXPECT_EQ(change->Verdict, TVerdict::Undecided);
            EXPECT_EQ(change->Why, TUndecided::OneRound);
        }
    }
}

// A base of this formula and mesh is compared; another formula or another number of edges a
// pass is refused, the edges only where the pass is known.
template <typename Summary>
std::string Refusal(const std::variant<Summary, std::string>& read)
{
    return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "compared";
}

TEST(MeasurementBaseSummary, AnotherFormulaOrMesh)
{
    const TMeasurement base = MeasurementOf(1);
    const TMeasurementPlan plan = MeasurementOf(2).Plan;
    const auto read = MeasurementBaseSummary(base, plan, TPassSize{7320, 49212, 7320});
    ASSERT_EQ(Refusal(read), "compared");
    EXPECT_EQ(std::get<TMeasurementSummary>(read).Ratio, Summarize(base).Ratio);
    EXPECT_EQ(Refusal(MeasurementBaseSummary(base, plan, TPassSize{7000, 40000, 7320})),
              "it drew another number of edges a pass (7320, now 7000)");
    EXPECT_EQ(Refusal(MeasurementBaseSummary(base, plan, std::nullopt)), "compared");
    TMeasurementPlan other = plan;
    other.Formula = "sin(x)";
    EXPECT_EQ(Refusal(MeasurementBaseSummary(base, other, std::nullopt)), "it measured another formula (x)");
}

TEST(SweepBaseSummary, OtherLengths)
{
    const TSweep base = SweepOf(1, 6.0, 1.0);
    EXPECT_EQ(Refusal(SweepBaseSummary(base, base.Lengths)), "compared");
    EXPECT_EQ(Refusal(SweepBaseSummary(base, {1, 2, 4})), "its sweep has other lengths");
    // A base of one length could not even be fitted: its lengths are refused first.
    TSweep single = base;
    single.Lengths = {1};
    EXPECT_EQ(Refusal(SweepBaseSummary(single, base.Lengths)), "its sweep has other lengths");
}

} // namespace
} // namespace varnel

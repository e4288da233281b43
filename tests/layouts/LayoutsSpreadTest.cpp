// Plain runs of several layouts of one source gathered into each way's spread across them: which
// runs make one, each layout's figure the median of its runs', and the lines that say it.

#include "layouts/LayoutsSpread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace varnel {
namespace {

// A run of the buttons of layout `seed` of `source`, each of whose three rounds takes `scanNs`
// at Scan Lines and `canvasNs` at Canvas.Lines.
TMeasurement RunOf(const std::string& source, long seed, double scanNs, double canvasNs = 100e6)
{
    TMeasurement run;
    run.Origin.Version = source + "+layout." + std::to_string(seed);
    run.Plan.Runs = 3;
    run.Plan.Ways = {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines};
    run.Pass = TPassSize{7320, 49212, 7320};
    for (int round = 0; round < 3; ++round) {
        run.SamplesNs[IndexOf(TMeasuredWay::ScanLines)].push_back(static_cast<std::int64_t>(scanNs));
        run.SamplesNs[IndexOf(TMeasuredWay::CanvasLines)].push_back(static_cast<std::int64_t>(canvasNs));
    }
    return run;
}

const TWayOverLayouts& WayOf(const TSpreadOverLayouts& spread, TMeasuredWay way)
{
    for (const TWayOverLayouts& each : spread.Ways)
        if (each.Way == way)
            return each;
    throw std::out_of_range("no such way");
}

// Each layout's figure is the median of its runs, so one run of a layout that the machine slowed
// moves nothing; the spread is that of the layouts' figures about their geometric mean: layouts
// of 2.00, 2.10 and 2.20 ms lie 4.7 % below, 0.2 % below and 4.6 % above it (SD of the logs
// 0.0477), and with Student's 4.303 for two degrees of freedom the spread is ±(e^(4.303 ·
// 0.0477 · sqrt(4/3)) - 1) = ±26.7 %; a way every layout times alike spreads by 0.
TEST(SpreadOverLayouts, EachWaysFigureOfEachLayoutAndTheirSpread)
{
    const std::vector<TMeasurement> runs = {
        RunOf("8d8b91c", 1, 2.0e6), RunOf("8d8b91c", 2, 2.1e6), RunOf("8d8b91c", 3, 2.2e6),
        RunOf("8d8b91c", 1, 2.0e6), RunOf("8d8b91c", 2, 9.0e6), RunOf("8d8b91c", 3, 2.2e6),
        RunOf("8d8b91c", 1, 2.0e6), RunOf("8d8b91c", 2, 2.1e6), RunOf("8d8b91c", 3, 2.2e6),
    };
    const auto read = SpreadOverLayouts(runs);
    ASSERT_TRUE(std::holds_alternative<TSpreadOverLayouts>(read)) << std::get<std::string>(read);
    const TSpreadOverLayouts& spread = std::get<TSpreadOverLayouts>(read);
    EXPECT_EQ(spread.SourceVersion, "8d8b91c");
    EXPECT_EQ(spread.Seeds, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(spread.Runs, 9);
    const TWayOverLayouts& scan = WayOf(spread, TMeasuredWay::ScanLines);
    EXPECT_NEAR(scan.MedianNs, std::cbrt(2.0e6 * 2.1e6 * 2.2e6), 1.0);
    EXPECT_EQ(scan.LowestNs, 2.0e6);
    EXPECT_EQ(scan.HighestNs, 2.2e6);
    EXPECT_NEAR(scan.LayoutSpreadPercent, 26.7, 0.2);
    EXPECT_EQ(WayOf(spread, TMeasuredWay::CanvasLines).LayoutSpreadPercent, 0.0);

    const std::string text = FormatSpreadOverLayouts(spread);
    EXPECT_TRUE(text.starts_with("each way over 3 layouts of Varnel 8d8b91c (seeds 1, 2, 3; 9 runs, each layout's "
                                 "figure the median of its runs' medians)\n"))
        << text;
    EXPECT_NE(text.find("\nScan Lines        2.10 ms      2.00 ms .. 2.20 ms       ±26.7 %\n"), std::string::npos)
        << text;
}

// Runs that make no spread are refused with the reason.
TEST(SpreadOverLayouts, RefusesRunsThatMakeNoSpread)
{
    TMeasurement ordinary = RunOf("8d8b91c", 1, 2.0e6);
    ordinary.Origin.Version = "8d8b91c";
    const std::pair<std::vector<TMeasurement>, std::string> cases[] = {
        {{RunOf("8d8b91c", 1, 2.0e6), ordinary}, "a run of 8d8b91c, which is no layout (its version names no seed)"},
        {{RunOf("8d8b91c", 1, 2.0e6), RunOf("1e46cec", 2, 2.0e6)}, "runs of two sources, 8d8b91c and 1e46cec"},
        {{RunOf("8d8b91c", 1, 2.0e6), RunOf("8d8b91c", 2, 2.1e6), RunOf("8d8b91c", 1, 2.1e6)},
         "fewer than three layouts: the spread across layouts needs three at least"},
        {{}, "fewer than three layouts: the spread across layouts needs three at least"},
    };
    for (const auto& [runs, reason] : cases) {
        const auto read = SpreadOverLayouts(runs);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << reason;
        EXPECT_EQ(std::get<std::string>(read), reason);
    }
}

} // namespace
} // namespace varnel

/*
 * Checks the figures shown for a pair of timings and the walk over the mesh whose drawing is
 * timed. Durations become whole 32-bit milliseconds, and two such counts become the ratio text, or
 * no text while either is unmeasured. The edge tests fill or size a scene by hand and record what
 * the walk hands to its callback, so they need neither a formula nor a bitmap.
 */
#include "render/PassTimes.h"
#include "render/WireframePasses.h"
#include "runtime/RunTimeError.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace varnel {
namespace {

using namespace std::chrono_literals;

TEST(ElapsedMilliseconds, TruncatedTowardsZero)
{
    EXPECT_EQ(ElapsedMilliseconds(0ms), 0);
    EXPECT_EQ(ElapsedMilliseconds(1000ms), 1000);
    EXPECT_EQ(ElapsedMilliseconds(200000ms), 200000);
    EXPECT_EQ(ElapsedMilliseconds(999us), 0);
    // 1.999999 ms gives 1: the fraction is dropped, not rounded.
    EXPECT_EQ(ElapsedMilliseconds(1999999ns), 1);
    // -1.5 ms tells truncation from flooring, which would give -2.
    EXPECT_EQ(ElapsedMilliseconds(-1500us), -1);
    EXPECT_EQ(ElapsedMilliseconds(2147483647ms), 2147483647);
    // One past the largest 32-bit count throws instead of wrapping to a negative time.
    EXPECT_THROW(ElapsedMilliseconds(2147483648ms), IntegerOverflowError);
}

struct RatioCase {
    std::int32_t ScanLinesMs;
    std::int32_t CanvasLinesMs;
    std::optional<std::string> Text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RatioCase.
void PrintTo(const RatioCase& c, std::ostream* os)
{
    *os << c.ScanLinesMs << " ms over " << c.CanvasLinesMs << " ms";
}

class Ratio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(Ratio, Text)
{
    EXPECT_EQ(RatioText({GetParam().ScanLinesMs, GetParam().CanvasLinesMs}), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Times, Ratio, ::testing::Values(
    RatioCase{2000, 500, "4.00000"},
    RatioCase{500, 2000, "0.25000"},
    RatioCase{1234, 1000, "1.23400"},
    RatioCase{1, 3, "0.33333"},
    RatioCase{2, 3, "0.66667"},
    RatioCase{25000, 2000, "12.50000"},
    RatioCase{2147483647, 1, "2147483647.00000"},
    RatioCase{0, 500, "0.00000"},
    RatioCase{500, 0, "Infinity"},
    RatioCase{0, 0, "n/a"},
    // Not written until both ways have been measured.
    RatioCase{-1, 500, std::nullopt},
    RatioCase{500, -1, std::nullopt},
    RatioCase{-1, -1, std::nullopt}));

TEST(ForEachEdge, EveryEdgeOfTheGridOnceInOrder)
{
    auto scene = std::make_unique<TSceneState>();
    // Node (i, j) gets the pixel (i, j), so that an edge names its nodes.
    for (std::int32_t i = 0; i <= 60; ++i)
        for (std::int32_t j = 0; j <= 60; ++j)
            scene->Mesh(i, j) = TMeshNode{0, 0, 0, i, j};
    // The last cell is 59, so the walk reaches node 60 on both axes.
    scene->LastX = scene->LastY = 59;
    using Edge = std::pair<std::pair<int, int>, std::pair<int, int>>;
    std::vector<Edge> edges;
    ForEachEdge(*scene, [&edges](const TMeshNode& from, const TMeshNode& to) {
        edges.push_back({{from.ScreenX, from.ScreenY}, {to.ScreenX, to.ScreenY}});
    });
    // 60 * 60 cells give two edges each, 7200, and the closing column and row add 60 each.
    ASSERT_EQ(edges.size(), 7320u);
    EXPECT_EQ(std::set<Edge>(edges.begin(), edges.end()).size(), 7320u);
    EXPECT_EQ(edges[0], (Edge{{0, 0}, {1, 0}}));
    EXPECT_EQ(edges[1], (Edge{{0, 0}, {0, 1}}));
    EXPECT_EQ(edges[2], (Edge{{0, 1}, {1, 1}}));
    // Cell (i, j) starts at index 2 * (60 * i + j), so cell (0, 59) holds 118 and 119.
    EXPECT_EQ(edges[119], (Edge{{0, 59}, {0, 60}}));
    EXPECT_EQ(edges[120], (Edge{{1, 0}, {2, 0}}));
    // The closing column, then the closing row.
    EXPECT_EQ(edges[7200], (Edge{{60, 0}, {60, 1}}));
    EXPECT_EQ(edges[7259], (Edge{{60, 59}, {60, 60}}));
    EXPECT_EQ(edges[7260], (Edge{{0, 60}, {1, 60}}));
    EXPECT_EQ(edges[7319], (Edge{{59, 60}, {60, 60}}));
    for (const Edge& edge : edges) {
        const int steps = std::abs(edge.first.first - edge.second.first) + std::abs(edge.first.second - edge.second.second);
        ASSERT_EQ(steps, 1);
    }
}

TEST(ForEachEdge, SmallestAndLargestGrids)
{
    auto scene = std::make_unique<TSceneState>();
    int count = 0;
    const auto countEdge = [&count](const TMeshNode&, const TMeshNode&) { ++count; };
    ForEachEdge(*scene, countEdge); // no complete sampling yet: Mesh[0..1, 0..1]
    EXPECT_EQ(count, 4);
    scene->LastX = 99;
    scene->LastY = 0;
    count = 0;
    ForEachEdge(*scene, countEdge);
    // 100 cells by 1: two edges each, 100 in the closing row and 1 in the closing column, 301 in
    // all.
    EXPECT_EQ(count, 2 * 100 + 100 + 1);
    scene->LastX = 100;
    // A last cell of 100 would need node 101, beyond the mesh.
    EXPECT_THROW(ForEachEdge(*scene, countEdge), RangeCheckError);
}

} // namespace
} // namespace varnel

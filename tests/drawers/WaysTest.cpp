// The table of ways: what each way is taken against, how the command line names the ways to
// time, and the drawers that the table makes.

#include "drawers/Drawers.h"
#include "findings/Ways.h"
#include "render/Floors.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace varnel {
namespace {

std::vector<TMeasuredWay> Every()
{
    std::vector<TMeasuredWay> ways;
    for (const TWayFacts& way : AllWays())
        ways.push_back(way.Way);
    return ways;
}

struct ReferenceCase {
    TMeasuredWay Way;
    TWayKind Kind;
    std::optional<TMeasuredWay> Reference;
};

// A button is taken against its floor, a peer against Scan Lines, a floor against nothing:
// a peer taken against a floor would compare a library with a bare loop of ours.
TEST(WayTable, KindsAndReferences)
{
    using W = TMeasuredWay;
    const ReferenceCase cases[] = {
        {W::CanvasLines, TWayKind::Button, W::PainterFloor}, {W::ScanLines, TWayKind::Button, W::RawFloor},
        {W::RawFloor, TWayKind::Floor, std::nullopt},        {W::PainterFloor, TWayKind::Floor, std::nullopt},
        {W::StoreFloor, TWayKind::Floor, std::nullopt},      {W::DistinctFloor, TWayKind::Floor, std::nullopt},
        {W::FastLines, TWayKind::Peer, W::ScanLines},
        {W::Gd, TWayKind::Peer, W::ScanLines},               {W::Cairo, TWayKind::Peer, W::ScanLines},
        {W::Sdl, TWayKind::Peer, W::ScanLines},              {W::Agg, TWayKind::Peer, W::ScanLines},
    };
    ASSERT_EQ(std::size(cases), BuiltInWayCount);
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(std::string(WayName(c.Way)));
        EXPECT_EQ(WayOf(c.Way).Way, c.Way);
        EXPECT_EQ(WayOf(c.Way).Kind, c.Kind);
        EXPECT_EQ(WayOf(c.Way).Reference, c.Reference);
    }
}

// Keys and names are what files and reports find a way by: each names one way, and a name
// read back finds its way.
TEST(WayTable, KeysAndNamesAreEachOnesOwn)
{
    std::set<std::string_view> keys;
    std::set<std::string_view> names;
    std::set<std::uint32_t> colors;
    for (const TWayFacts& way : AllWays()) {
        EXPECT_TRUE(keys.insert(way.Key).second) << way.Key;
        EXPECT_TRUE(names.insert(way.Name).second) << way.Name;
        EXPECT_TRUE(colors.insert(way.Color).second) << way.Name;
        EXPECT_EQ(WayNamed(way.Name), way.Way) << way.Name;
    }
    EXPECT_EQ(WayNamed("scan"), std::nullopt);
    EXPECT_EQ(WayNamed(""), std::nullopt);
}

// Each way's drawer comes from the table: it draws the way's pixels under the way's library.
TEST(Drawers, MadeFromTheTableForTheChosenWaysAlone)
{
    const TDrawers drawers({TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, TMeasuredWay::RawFloor,
                            TMeasuredWay::Agg});
    EXPECT_EQ(drawers.Of(TMeasuredWay::ScanLines)->Library().Name, "Varnel");
    EXPECT_EQ(drawers.Of(TMeasuredWay::RawFloor)->Library().Name, "Varnel");
    EXPECT_EQ(drawers.Of(TMeasuredWay::CanvasLines)->Library().Name, "Qt");
    EXPECT_EQ(drawers.Of(TMeasuredWay::Agg)->Library().Name, "AGG");
    EXPECT_EQ(drawers.Of(TMeasuredWay::PainterFloor), nullptr);
    EXPECT_EQ(drawers.Of(TMeasuredWay::Gd), nullptr);
}

struct WaysCase {
    const char* List;
    std::optional<std::vector<TMeasuredWay>> Ways;
};

void PrintTo(const WaysCase& c, std::ostream* os)
{
    *os << '\'' << c.List << '\'';
}

class WaysList : public ::testing::TestWithParam<WaysCase> {};

// Both buttons are always among the ways, each way once, in the report's order.
TEST_P(WaysList, NamesTheWaysToTime)
{
    EXPECT_EQ(ParseWays(GetParam().List), GetParam().Ways) << GetParam().List;
}

using W = TMeasuredWay;
INSTANTIATE_TEST_SUITE_P(Lists, WaysList, ::testing::Values(
    WaysCase{"canvas,scan,raw-floor,painter-floor", DefaultWays},
    WaysCase{"libgd", std::vector{W::CanvasLines, W::ScanLines, W::Gd}},
    WaysCase{"agg,libgd,agg", std::vector{W::CanvasLines, W::ScanLines, W::Gd, W::Agg}},
    WaysCase{"scan", std::vector{W::CanvasLines, W::ScanLines}},
    WaysCase{"all", Every()},
    WaysCase{"cairo,all", Every()},
    WaysCase{"sdl2,painter-floor,cairo", std::vector{W::CanvasLines, W::ScanLines, W::PainterFloor, W::Cairo, W::Sdl}},
    WaysCase{"", std::nullopt},
    WaysCase{"libgd,", std::nullopt},
    WaysCase{"LibGD", std::nullopt},
    WaysCase{"raw floor", std::nullopt},
    WaysCase{"libgd,gd", std::nullopt}));


struct WayChoiceCase {
    const char* List;
    std::optional<std::vector<TMeasuredWay>> Ways;
    std::vector<TDrawerChoice> Drawers;
};

void PrintTo(const WayChoiceCase& c, std::ostream* os)
{
    *os << "'" << c.List << "'";
}

class WayChoiceList : public ::testing::TestWithParam<WayChoiceCase> {};

// An entry with '=' or '/' is a drawer, with its key before the '=' or none; the others are the
// table's keys, as ParseWays reads them.
TEST_P(WayChoiceList, TellsTheDrawersFromTheTablesWays)
{
    const WayChoiceCase& c = GetParam();
    const std::optional<TWayChoice> choice = ParseWayChoice(c.List);
    ASSERT_EQ(choice.has_value(), c.Ways.has_value()) << c.List;
    if (!choice)
        return;
    EXPECT_EQ(choice->Ways, *c.Ways) << c.List;
    EXPECT_EQ(choice->Drawers, c.Drawers) << c.List;
}

INSTANTIATE_TEST_SUITE_P(Lists, WayChoiceList, ::testing::Values(
    WayChoiceCase{"scan,agg,mine=./libmine.so", std::vector{W::CanvasLines, W::ScanLines, W::Agg}, {{"mine", "./libmine.so"}}},
    WayChoiceCase{"./libmine.so,libgd", std::vector{W::CanvasLines, W::ScanLines, W::Gd}, {{"", "./libmine.so"}}},
    WayChoiceCase{"a=/x/a.so,b=b.so", std::vector{W::CanvasLines, W::ScanLines}, {{"a", "/x/a.so"}, {"b", "b.so"}}},
    WayChoiceCase{"canvas,scan,raw-floor,painter-floor", DefaultWays, {}},
    WayChoiceCase{"=./libmine.so", std::nullopt, {}},
    WayChoiceCase{"mine=", std::nullopt, {}},
    WayChoiceCase{"mine=./a.so,", std::nullopt, {}},
    WayChoiceCase{"mine=./a.so,gd", std::nullopt, {}},
    WayChoiceCase{"", std::nullopt, {}}));

// A loaded way follows the built-in ones, a peer held against Scan Lines with its facts; its key
// is found as the table's are, but "all" does not choose it; a key taken, or one way too many,
// is refused. (Each test runs in a process of its own: the ways added stay for its life.)
TEST(WayTable, TakesWaysAddedWhileTheProgramRuns)
{
    const std::vector<TMeasuredWay> builtIn = Every();
    const TMeasuredWay mine = AddLoadedWay({"mine", "mine", "./libmine.so", std::string(64, 'a')});
    EXPECT_EQ(IndexOf(mine), BuiltInWayCount);
    EXPECT_TRUE(IsLoaded(mine));
    EXPECT_FALSE(IsLoaded(W::Agg));
    EXPECT_EQ(AllWays().size(), BuiltInWayCount + 1);
    EXPECT_EQ(WayKeyed("mine"), mine);
    EXPECT_EQ(WayNamed("mine"), mine);
    EXPECT_EQ(WayOf(mine).Kind, TWayKind::Peer);
    EXPECT_EQ(WayOf(mine).Reference, W::ScanLines);
    TScratchBitmap scratch;
    EXPECT_EQ(MakeDrawer(mine, scratch), nullptr);
    ASSERT_NE(WayOf(mine).Loaded, nullptr);
    EXPECT_EQ(WayOf(mine).Loaded->Path, "./libmine.so");
    EXPECT_EQ(ParseWays("mine,agg"), (std::vector{W::CanvasLines, W::ScanLines, W::Agg, mine}));
    EXPECT_EQ(ParseWays("all"), builtIn);
    EXPECT_THROW(AddLoadedWay({"mine", "mine", "./other.so", ""}), std::invalid_argument);
    EXPECT_THROW(AddLoadedWay({"scan", "scan", "./other.so", ""}), std::invalid_argument);
    for (std::size_t k = 1; k < MostLoadedWays; ++k)
        AddLoadedWay({"more" + std::to_string(k), "more", "./more.so", ""});
    EXPECT_THROW(AddLoadedWay({"one-too-many", "x", "./x.so", ""}), std::invalid_argument);
    EXPECT_EQ(AllWays().size(), WayCount);
    // The views into the facts stay valid as the table grows.
    EXPECT_EQ(WayKey(mine), "mine");
    EXPECT_EQ(WayOf(mine).Loaded->Key, "mine");
}

} // namespace
} // namespace varnel

// Each peer must draw as its library's users draw: one-pixel aliased lines through the pixel
// centres. A build that moved the centres, left antialiasing on or drew differently from one
// pass to the next would compare the program's rasteriser with something else.

#include "peers/AggPeer.h"
#include "peers/CairoPeer.h"
#include "peers/GdPeer.h"
#include "peers/SdlPeer.h"
#include "render/SweepLines.h"
#include "render/WireframePasses.h"
#include "scene/ScenePipeline.h"
#include "toolkit/PictureFormat.h"

#include "PixelSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace varnel {
namespace {

using testing::Pixel;

struct Peer {
    const char* Name;
    std::function<std::unique_ptr<TPeerDrawer>()> Make;
};

template <typename T>
Peer PeerOf(const char* name)
{
    return Peer{name, [] { return std::unique_ptr<TPeerDrawer>(std::make_unique<T>()); }};
}

const Peer Gd = PeerOf<TGdPeer>("libgd");
const Peer Cairo = PeerOf<TCairoPeer>("Cairo");
const Peer Sdl = PeerOf<TSdlPeer>("SDL2");
const Peer Agg = PeerOf<TAggPeer>("AGG");

// A case's name in the test list: the peer and the shape, in letters, digits and underscores.
std::string TestName(const Peer& peer, std::string shape)
{
    std::string name = peer.Name;
    if (!shape.empty())
        name += "_" + shape;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

std::set<Pixel> PixelsOf(const TPixelMask& mask)
{
    std::set<Pixel> pixels;
    for (std::int32_t y = 0; y < ImageHeight; ++y)
        for (std::int32_t x = 0; x < ImageWidth; ++x)
            if (mask[static_cast<std::size_t>(y) * ImageWidth + static_cast<std::size_t>(x)] != 0)
                pixels.insert({x, y});
    return pixels;
}

// The values in a surface other than the background 0 and the peer's drawing value: an
// antialiased edge would leave partial coverage here.
std::set<int> StrayValues(const std::vector<std::uint8_t>& surface, std::uint8_t drawingValue)
{
    std::set<int> stray;
    for (const std::uint8_t value : surface)
        if (value != 0 && value != drawingValue)
            stray.insert(value);
    return stray;
}

// The pixels as a table row would list them, for a failure message.
std::string Listed(const std::set<Pixel>& pixels)
{
    std::string text = "{";
    for (const Pixel& pixel : pixels)
        text += (text.size() > 1 ? ", {" : "{") + std::to_string(pixel.first) + ", " + std::to_string(pixel.second) + "}";
    return text + "}";
}

// One line alone on a cleared surface, and the pixels that the peer's library draws for it.
struct LineCase {
    Peer Drawer;
    const char* Shape;
    TPixelPoint From;
    TPixelPoint To;
    std::vector<Pixel> Pixels;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.Drawer.Name << ' ' << c.Shape << " (" << c.From.X << ", " << c.From.Y << ") to (" << c.To.X << ", "
        << c.To.Y << ')';
}

class PeerLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PeerLine, DrawsExactlyTheLibrarysPixelsAndNoPartialOnes)
{
    const LineCase& line = GetParam();
    const std::unique_ptr<TPeerDrawer> peer = line.Drawer.Make();
    peer->Clear();
    // Through DrawLines, as the sweep draws it: DrawLine alone may leave it waiting in the
    // library, and Surface() finishes nothing.
    const TPixelLine one{line.From, line.To};
    peer->DrawLines(std::span(&one, 1));
    const std::vector<std::uint8_t> surface = peer->Surface();
    ASSERT_EQ(surface.size(), std::size_t{ImageWidth} * ImageHeight);
    EXPECT_NE(peer->DrawingValue(), 0);
    EXPECT_EQ(StrayValues(surface, peer->DrawingValue()), std::set<int>{});
    const std::set<Pixel> drawn = PixelsOf(DrawnPixels(surface, 0));
    EXPECT_EQ(drawn, std::set<Pixel>(line.Pixels.begin(), line.Pixels.end())) << "drawn: " << Listed(drawn);
}

// The same nine lines for every peer.
constexpr TPixelPoint HorizontalFrom{10, 20}, HorizontalTo{17, 20};
constexpr TPixelPoint VerticalFrom{30, 5}, VerticalTo{30, 11};
constexpr TPixelPoint DiagonalFrom{40, 40}, DiagonalTo{45, 45};
constexpr TPixelPoint SteepFrom{50, 10}, SteepTo{52, 17};
constexpr TPixelPoint ShallowFrom{60, 30}, ShallowTo{67, 32};
// Halfway between two rows at its middle column: where each library breaks the tie shows.
constexpr TPixelPoint TieFrom{80, 40}, TieTo{84, 41};
constexpr TPixelPoint Point{70, 70};

INSTANTIATE_TEST_SUITE_P(Lines, PeerLine, ::testing::Values(
    LineCase{Gd, "horizontal", HorizontalFrom, HorizontalTo,
             {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {14, 20}, {15, 20}, {16, 20}, {17, 20}}},
    LineCase{Gd, "vertical", VerticalFrom, VerticalTo,
             {{30, 5}, {30, 6}, {30, 7}, {30, 8}, {30, 9}, {30, 10}, {30, 11}}},
    LineCase{Gd, "diagonal", DiagonalFrom, DiagonalTo,
             {{40, 40}, {41, 41}, {42, 42}, {43, 43}, {44, 44}, {45, 45}}},
    LineCase{Gd, "steep", SteepFrom, SteepTo,
             {{50, 10}, {50, 11}, {51, 12}, {51, 13}, {51, 14}, {51, 15}, {52, 16}, {52, 17}}},
    LineCase{Gd, "shallow", ShallowFrom, ShallowTo,
             {{60, 30}, {61, 30}, {62, 31}, {63, 31}, {64, 31}, {65, 31}, {66, 32}, {67, 32}}},
    LineCase{Gd, "shallow backwards", ShallowTo, ShallowFrom,
             {{60, 30}, {61, 30}, {62, 31}, {63, 31}, {64, 31}, {65, 31}, {66, 32}, {67, 32}}},
    LineCase{Gd, "shallow with a tie", TieFrom, TieTo,
             {{80, 40}, {81, 40}, {82, 41}, {83, 41}, {84, 41}}},
    LineCase{Gd, "shallow with a tie backwards", TieTo, TieFrom,
             {{80, 40}, {81, 40}, {82, 41}, {83, 41}, {84, 41}}},
    LineCase{Gd, "point", Point, Point,
             {{70, 70}}},
    // Cairo fills the pixels whose centres the stroke's rectangle covers, its butt ends half
    // open: one end pixel of each line falls off, and a point has no area and draws nothing.
    // Across a slant the band is a little taller than a pixel, so at the tie it takes in both
    // centres, half a pixel above and below the line.
    LineCase{Cairo, "horizontal", HorizontalFrom, HorizontalTo,
             {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {14, 20}, {15, 20}, {16, 20}}},
    LineCase{Cairo, "vertical", VerticalFrom, VerticalTo,
             {{30, 5}, {30, 6}, {30, 7}, {30, 8}, {30, 9}, {30, 10}}},
    LineCase{Cairo, "diagonal", DiagonalFrom, DiagonalTo,
             {{41, 41}, {42, 42}, {43, 43}, {44, 44}, {45, 45}}},
    LineCase{Cairo, "steep", SteepFrom, SteepTo,
             {{50, 11}, {51, 12}, {51, 13}, {51, 14}, {51, 15}, {52, 16}, {52, 17}}},
    LineCase{Cairo, "shallow", ShallowFrom, ShallowTo,
             {{60, 30}, {61, 30}, {62, 31}, {63, 31}, {64, 31}, {65, 31}, {66, 32}}},
    LineCase{Cairo, "shallow backwards", ShallowTo, ShallowFrom,
             {{60, 30}, {61, 30}, {62, 31}, {63, 31}, {64, 31}, {65, 31}, {66, 32}}},
    LineCase{Cairo, "shallow with a tie", TieFrom, TieTo,
             {{80, 40}, {81, 40}, {82, 40}, {82, 41}, {83, 41}}},
    LineCase{Cairo, "shallow with a tie backwards", TieTo, TieFrom,
             {{80, 40}, {81, 40}, {82, 40}, {82, 41}, {83, 41}}},
    LineCase{Cairo, "point", Point, Point,
             {}},
    LineCase{Sdl, "horizontal", HorizontalFrom, HorizontalTo,
             {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {14, 20}, {15, 20}, {16, 20}, {17, 20}}},
    LineCase{Sdl, "vertical", VerticalFrom, VerticalTo,
             {{30, 5}, {30, 6}, {30, 7}, {30, 8}, {30, 9}, {30, 10}, {30, 11}}},
    LineCase{Sdl, "diagonal", DiagonalFrom, DiagonalTo,
             {{40, 40}, {41, 41}, {42, 42}, {43, 43}, {44, 44}, {45, 45}}},
    LineCase{Sdl, "steep", SteepFrom, SteepTo,
             {{50, 10}, {50, 11}, {51, 12}, {51, 13}, {51, 14}, {51, 15}, {52, 16}, {52, 17}}},
    LineCase{Sdl, "shallow", ShallowFrom, ShallowTo,
             {{60, 30}, {61, 30}, {62, 31}, {63, 31}, {64, 31}, {65, 31}, {66, 32}, {67, 32}}},
    LineCase{Sdl, "shallow backwards", ShallowTo, ShallowFrom,
             {{60, 30}, {61, 30}, {62, 31}, {63, 31}, {64, 31}, {65, 31}, {66, 32}, {67, 32}}},
    LineCase{Sdl, "shallow with a tie", TieFrom, TieTo,
             {{80, 40}, {81, 40}, {82, 41}, {83, 41}, {84, 41}}},
    // SDL breaks the tie towards the end it starts from.
    LineCase{Sdl, "shallow with a tie backwards", TieTo, TieFrom,
             {{80, 40}, {81, 40}, {82, 40}, {83, 41}, {84, 41}}},
    LineCase{Sdl, "point", Point, Point,
             {{70, 70}}},
    LineCase{Agg, "horizontal", HorizontalFrom, HorizontalTo,
             {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {14, 20}, {15, 20}, {16, 20}, {17, 20}}},
    LineCase{Agg, "vertical", VerticalFrom, VerticalTo,
             {{30, 5}, {30, 6}, {30, 7}, {30, 8}, {30, 9}, {30, 10}, {30, 11}}},
    LineCase{Agg, "diagonal", DiagonalFrom, DiagonalTo,
             {{40, 40}, {41, 41}, {42, 42}, {43, 43}, {44, 44}, {45, 45}}},
    LineCase{Agg, "steep", SteepFrom, SteepTo,
             {{50, 10}, {50, 11}, {51, 12}, {51, 13}, {51, 14}, {51, 15}, {52, 16}, {52, 17}}},
    LineCase{Agg, "shallow", ShallowFrom, ShallowTo,
             {{60, 30}, {61, 30}, {62, 31}, {63, 31}, {64, 31}, {65, 31}, {66, 32}, {67, 32}}},
    LineCase{Agg, "shallow backwards", ShallowTo, ShallowFrom,
             {{60, 30}, {61, 30}, {62, 31}, {63, 31}, {64, 31}, {65, 31}, {66, 32}, {67, 32}}},
    LineCase{Agg, "shallow with a tie", TieFrom, TieTo,
             {{80, 40}, {81, 40}, {82, 41}, {83, 41}, {84, 41}}},
    LineCase{Agg, "shallow with a tie backwards", TieTo, TieFrom,
             {{80, 40}, {81, 40}, {82, 41}, {83, 41}, {84, 41}}},
    LineCase{Agg, "point", Point, Point,
             {{70, 70}}}),
    [](const ::testing::TestParamInfo<LineCase>& tested) { return TestName(tested.param.Drawer, tested.param.Shape); });

class IgnoreMessages : public TMessageSink {
public:
    void ShowError(std::string_view) override {}
};

// The default scene, projected onto the picture.
std::unique_ptr<TSceneState> DefaultScene()
{
    auto scene = std::make_unique<TSceneState>();
    IgnoreMessages messages;
    RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    return scene;
}

// How one pass of a peer over the default mesh compares with one of the program's rasteriser:
// pixels both draw, pixels only the peer draws, pixels only the rasteriser draws.
struct Agreement {
    std::int64_t Same = 0;
    std::int64_t Extra = 0;
    std::int64_t Missing = 0;

    friend bool operator==(const Agreement&, const Agreement&) = default;
};

void PrintTo(const Agreement& a, std::ostream* os)
{
    *os << a.Same << " same, " << a.Extra << " extra, " << a.Missing << " missing";
}

Agreement Compare(const TPixelMask& peer, const TPixelMask& ours)
{
    Agreement agreement;
    for (std::size_t k = 0; k < ours.size(); ++k) {
        agreement.Same += peer[k] != 0 && ours[k] != 0;
        agreement.Extra += peer[k] != 0 && ours[k] == 0;
        agreement.Missing += peer[k] == 0 && ours[k] != 0;
    }
    return agreement;
}

struct MeshCase {
    Peer Drawer;
    Agreement WithOurs;
};

void PrintTo(const MeshCase& c, std::ostream* os)
{
    *os << c.Drawer.Name;
}

class PeerMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(PeerMesh, OnePassAgreesWithTheRasteriserAsPinned)
{
    const auto scene = DefaultScene();
    const TPixelMask ours = ScanLinesOnePass(*scene);
    const auto peer = GetParam().Drawer.Make();
    EXPECT_EQ(Compare(peer->OnePass(*scene), ours), GetParam().WithOurs);
}

// However many passes, the surface holds the pixels of one: the drawing does not depend on
// what the surface held before, and the end of the passes leaves nothing undrawn.
TEST_P(PeerMesh, AllPassesLeaveThePixelsOfOne)
{
    const auto scene = DefaultScene();
    const auto peer = GetParam().Drawer.Make();
    const TPixelMask onePass = peer->OnePass(*scene);
    peer->Clear();
    peer->DrawPasses(*scene, WireframePassCount);
    const std::vector<std::uint8_t> surface = peer->Surface();
    EXPECT_EQ(StrayValues(surface, peer->DrawingValue()), std::set<int>{});
    EXPECT_TRUE(DrawnPixels(surface, 0) == onePass);
}

// The edges of one pass as lines, in the order in which a pass draws them.
std::vector<TPixelLine> EdgesOf(const TSceneState& scene)
{
    std::vector<TPixelLine> lines;
    ForEachEdge(scene, [&lines](const TMeshNode& a, const TMeshNode& b) {
        lines.push_back({{a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY}});
    });
    return lines;
}

// The sweep draws the mesh's lines through DrawLines rather than DrawPasses: both must leave
// the same pixels on the surface, everything drawn by the time they return.
TEST_P(PeerMesh, DrawLinesOfTheEdgesLeaveThePixelsOfAPass)
{
    const auto scene = DefaultScene();
    const auto peer = GetParam().Drawer.Make();
    const TPixelMask onePass = peer->OnePass(*scene);
    peer->Clear();
    peer->DrawLines(EdgesOf(*scene));
    const std::vector<std::uint8_t> surface = peer->Surface();
    EXPECT_EQ(StrayValues(surface, peer->DrawingValue()), std::set<int>{});
    // Every pixel of a pass as pinned above, those it shares with ours and those only it draws.
    const Agreement allOfAPass{GetParam().WithOurs.Same + GetParam().WithOurs.Extra, 0, 0};
    EXPECT_EQ(Compare(DrawnPixels(surface, 0), onePass), allOfAPass);
}

// Lines of the sweep's lengths at many angles, drawn in one call, leave exactly the pixels
// that each leaves drawn alone: none is lost at the end of the call, none drawn differently
// for what was drawn before it.
TEST_P(PeerMesh, DrawLinesLeaveEachLineAsItIsDrawnAlone)
{
    std::vector<TPixelLine> lines;
    std::uint64_t seed = 1;
    for (const int pixels : {1, 2, 3, 8, 64, 300})
        for (const TPixelLine& line : SweepLines(pixels, 8, seed++))
            lines.push_back(line);
    const auto peer = GetParam().Drawer.Make();
    TPixelMask alone(std::size_t{ImageWidth} * ImageHeight, 0);
    for (const TPixelLine& line : lines) {
        peer->Clear();
        peer->DrawLines(std::span(&line, 1));
        const TPixelMask drawn = DrawnPixels(peer->Surface(), 0);
        // Cairo leaves off one end pixel; every other peer draws them all.
        const auto length = std::max(std::abs(line.To.X - line.From.X), std::abs(line.To.Y - line.From.Y)) + 1;
        EXPECT_GE(std::count(drawn.begin(), drawn.end(), 1), length - 1)
            << "(" << line.From.X << ", " << line.From.Y << ") to (" << line.To.X << ", " << line.To.Y << ")";
        for (std::size_t k = 0; k < drawn.size(); ++k)
            alone[k] |= drawn[k];
    }
    peer->Clear();
    peer->DrawLines(lines);
    const std::vector<std::uint8_t> surface = peer->Surface();
    EXPECT_EQ(StrayValues(surface, peer->DrawingValue()), std::set<int>{});
    const Agreement allOfThem{std::count(alone.begin(), alone.end(), 1), 0, 0};
    EXPECT_EQ(Compare(DrawnPixels(surface, 0), alone), allOfThem);
}

// Major, minor and patch: three runs of digits with a dot between each two.
bool IsThreePartVersion(const std::string& version)
{
    int parts = 0;
    std::size_t digits = 0;
    for (const char c : version + '.') {
        if (c == '.') {
            if (digits == 0)
                return false;
            ++parts;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 3;
}

TEST_P(PeerMesh, NamesItsLibraryAndItsVersion)
{
    const TLibrary library = GetParam().Drawer.Make()->Library();
    EXPECT_EQ(library.Name, GetParam().Drawer.Name);
    EXPECT_TRUE(IsThreePartVersion(library.Version)) << library.Version;
}

INSTANTIATE_TEST_SUITE_P(DefaultMesh, PeerMesh, ::testing::Values(
    MeshCase{Gd, {31357, 1777, 1738}},
    // The band of a stroke one pixel wide takes in two centres of a column where a line
    // crosses it at a slant: nearly every pixel of ours and many beside them.
    MeshCase{Cairo, {33094, 2963, 1}},
    MeshCase{Sdl, {31371, 1752, 1724}},
    MeshCase{Agg, {30669, 2446, 2426}}),
    [](const ::testing::TestParamInfo<MeshCase>& tested) { return TestName(tested.param.Drawer, ""); });

} // namespace
} // namespace varnel

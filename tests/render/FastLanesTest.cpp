// Fast Lines in lanes must store exactly the rasteriser's pixels with every instruction set that
// the program can choose: each test runs once for the scalar drawing, once for AVX2 and once for
// AVX-512, and skips a set that this processor lacks. Lines are drawn in batches, the rasteriser
// through its image and the lanes into a raw bitmap between guard rows, and every byte is
// compared: a pixel missing, a pixel too many, or a byte stored beyond the picture all show.
// A batch is drawn by the lanes as the program draws: groups of eight or sixteen lines at once,
// the lines that fill no group one at a time.

#include "render/DistinctFloor.h"
#include "render/FastLanes.h"
#include "render/FastLines.h"
#include "render/Floors.h"
#include "render/RasterLine.h"
#include "render/WireframePasses.h"
#include "scene/ScenePipeline.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include "CorpusMeshes.h"
#include "LineCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnel {

void PrintTo(TLaneSet set, std::ostream* os)
{
    *os << LaneSetName(set);
}

namespace {

// The lanes of one set, drawing each line whole (DrawLines), without its two ends (DrawInnerLines),
// or without them from a plan of lanes set up beforehand (DrawPlan); a click, the same with its
// ends: with each edge, each node once, or each shared pixel once.
struct LanesCase {
    TLaneSet Set;
    TEndPixels Ends = TEndPixels::WithEachEdge;
};

std::string NameOf(const LanesCase& c)
{
    switch (c.Ends) {
    case TEndPixels::WithEachEdge: break;
    case TEndPixels::EachNodeOnce: return std::string(LaneSetName(c.Set)) + "_without_ends";
    case TEndPixels::SharedOnce: return std::string(LaneSetName(c.Set)) + "_planned_shared_once";
    }
    return std::string(LaneSetName(c.Set));
}

void PrintTo(const LanesCase& c, std::ostream* os)
{
    *os << NameOf(c);
}

constexpr std::uint8_t GuardByte = 0x5a;
constexpr std::int32_t GuardRows = 3;

// The rasteriser's picture through its image and the lanes' raw one, of one size; the raw one
// lies between GuardRows rows of GuardByte above and below, which no line may touch. Lanes that
// draw without the ends are held against the rasteriser's pixels of each line but the two at its
// ends (AppendScanLinesOffsets, which the floors' tests hold against the rasteriser's stores).
class LanesPair {
public:
    LanesPair(LanesCase c, std::int32_t width, std::int32_t height)
        : set_(c.Set), ends_(c.Ends), width_(width), height_(height),
          raw_(std::size_t(width) * std::size_t(height + 2 * GuardRows), GuardByte)
    {
        image_.Picture().Bitmap().SetSize(width, height);
        Whiten();
    }

    // Draws the batch both ways and compares every byte, then makes both pictures white again.
    ::testing::AssertionResult Draw(std::span<const TPixelLine> lines)
    {
        if (ends_ != TEndPixels::WithEachEdge) {
            std::vector<std::uint32_t> offsets;
            for (const TPixelLine& line : lines) {
                offsets.clear();
                AppendScanLinesOffsets(offsets, width_, line.From, line.To);
                const auto at = [this](TPixelPoint p) { return std::uint32_t(p.Y) * std::uint32_t(width_) + std::uint32_t(p.X); };
                for (const std::uint32_t offset : offsets)
                    if (offset != at(line.From) && offset != at(line.To))
                        Row(static_cast<std::int32_t>(offset / std::uint32_t(width_)))[offset % std::uint32_t(width_)] =
                            ScanLineColor;
            }
            if (ends_ == TEndPixels::EachNodeOnce)
                fastlanes::DrawInnerLines(set_, Picture(), width_, lines, ScanLineColor);
            else
                DrawPlanned(lines);
        } else {
            for (const TPixelLine& line : lines)
                RasterLine(image_, line.From, line.To, ScanLineColor);
            fastlanes::DrawLines(set_, Picture(), width_, lines, ScanLineColor);
        }
        ::testing::AssertionResult result = Compare(lines);
        Whiten();
        return result;
    }

    // Draws the batch whole with the rasteriser, and planned each shared pixel once with the lanes
    // (PlanEachPixelOnce), as any lines are planned, and compares every byte. Returns the plan's
    // stores through `stores`.
    ::testing::AssertionResult DrawEachPixelOnce(std::span<const TPixelLine> lines, std::int64_t& stores)
    {
        fastlanes::TPlanScratch scratch;
        return DrawEachPixelOnce(lines, stores, scratch);
    }

    // The same with a scratch kept from plans before, as a drawer keeps its own from click to click.
    ::testing::AssertionResult DrawEachPixelOnce(std::span<const TPixelLine> lines, std::int64_t& stores,
                                                 fastlanes::TPlanScratch& scratch)
    {
        for (const TPixelLine& line : lines)
            RasterLine(image_, line.From, line.To, ScanLineColor);
        fastlanes::TLanePlan plan;
        fastlanes::PlanEachPixelOnce(lines, width_, std::size_t(width_) * std::size_t(height_), set_, plan, scratch);
        fastlanes::DrawPlan(Picture(), plan, ScanLineColor);
        stores = plan.Stores();
        ::testing::AssertionResult result = Compare(lines);
        Whiten();
        return result;
    }

private:
    // Each line but its ends as a lane of a plan: set up at its first pixel, its last step left out.
    void DrawPlanned(std::span<const TPixelLine> lines)
    {
        fastlanes::TLanePlan plan;
        for (const TPixelLine& line : lines) {
            fastlanes::TLaneStart lane = fastlanes::LaneStartOf(line, width_);
            lane.Count = std::max(lane.Count - 1, 0);
            plan.Add(lane);
        }
        plan.Lay(set_);
        fastlanes::DrawPlan(Picture(), plan, ScanLineColor);
    }

    std::uint8_t* Picture() { return raw_.data() + std::size_t(GuardRows) * std::size_t(width_); }
    std::uint8_t* Row(std::int32_t y) { return image_.Picture().Bitmap().ScanLine(y); }

    void Whiten()
    {
        for (std::int32_t y = 0; y < height_; ++y) {
            std::fill_n(Row(y), width_, WhiteIndex);
            std::fill_n(Picture() + std::size_t(y) * std::size_t(width_), width_, WhiteIndex);
        }
    }

    ::testing::AssertionResult Compare(std::span<const TPixelLine> lines)
    {
        const std::size_t guard = std::size_t(GuardRows) * std::size_t(width_);
        const auto touched = [](std::uint8_t byte) { return byte != GuardByte; };
        if (std::any_of(raw_.begin(), raw_.begin() + std::ptrdiff_t(guard), touched) ||
            std::any_of(raw_.end() - std::ptrdiff_t(guard), raw_.end(), touched))
            return ::testing::AssertionFailure() << "a byte stored beyond the picture, " << Describe(lines);
        for (std::int32_t y = 0; y < height_; ++y) {
            const std::uint8_t* drawn = Picture() + std::size_t(y) * std::size_t(width_);
            const std::uint8_t* const expected = Row(y);
            const auto [at, _] = std::mismatch(drawn, drawn + width_, expected);
            if (at != drawn + width_) {
                const auto x = static_cast<std::int32_t>(at - drawn);
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(*at) << " from the " << LaneSetName(set_)
                       << " lanes and " << int(expected[x]) << " from the rasteriser, " << Describe(lines);
            }
        }
        return ::testing::AssertionSuccess();
    }

    static std::string Describe(std::span<const TPixelLine> lines)
    {
        std::ostringstream text;
        text << "in a batch of " << lines.size() << " lines:";
        for (std::size_t k = 0; k < std::min<std::size_t>(lines.size(), 40); ++k)
            text << " (" << lines[k].From.X << ", " << lines[k].From.Y << ")-(" << lines[k].To.X << ", "
                 << lines[k].To.Y << ")";
        if (lines.size() > 40)
            text << " ...";
        return text.str();
    }

    TLaneSet set_;
    TEndPixels ends_;
    std::int32_t width_;
    std::int32_t height_;
    TImage image_;
    std::vector<std::uint8_t> raw_;
};

class FastLanes : public ::testing::TestWithParam<LanesCase> {
protected:
    void SetUp() override
    {
        if (!LaneSetSupported(Set()))
            GTEST_SKIP() << "this processor or build has no " << LaneSetName(Set())
                         << " instructions; its lanes are not tested here";
    }

    TLaneSet Set() const { return GetParam().Set; }
    TEndPixels Ends() const { return GetParam().Ends; }
    int Lanes() const { return LaneCount(Set()); }
};

// Each shape in its four orientations, first filling two groups alone, so that every lane of
// a group ends on the same step, then every shape together in a shuffled batch, where the lanes
// of a group end on different steps and the ones that ended wait for the longest.
TEST_P(FastLanes, StoreTheRasterisersPixelsForEachShape)
{
    LanesPair pair(GetParam(), ImageWidth, ImageHeight);
    std::vector<TPixelLine> everyShape;
    for (const linecases::LineCase& shape : linecases::Shapes) {
        const auto orientations = linecases::Orientations(shape);
        std::vector<TPixelLine> alone;
        for (int k = 0; k < 2 * Lanes(); ++k)
            alone.push_back(orientations[std::size_t(k) % orientations.size()]);
        EXPECT_TRUE(pair.Draw(alone)) << shape.Name;
        everyShape.insert(everyShape.end(), orientations.begin(), orientations.end());
    }
    std::mt19937 generator(5);
    for (int shuffle = 0; shuffle < 20; ++shuffle) {
        std::shuffle(everyShape.begin(), everyShape.end(), generator);
        EXPECT_TRUE(pair.Draw(everyShape));
    }
}

TEST_P(FastLanes, StoreTheRasterisersPixelsOnRandomLines)
{
    LanesPair pair(GetParam(), ImageWidth, ImageHeight);
    std::mt19937 generator(20240611);
    std::uniform_int_distribution<std::int32_t> column(0, ImageWidth - 1);
    std::uniform_int_distribution<std::int32_t> row(0, ImageHeight - 1);
    // Half the lines short (within 20 pixels of their start), the others anywhere, mostly long;
    // every octant, both ways round. A batch of 35 lines: two or four whole groups and three more.
    std::uniform_int_distribution<std::int32_t> near(-20, 20);
    std::vector<TPixelLine> batch;
    for (int line = 0; line < 100000; ++line) {
        const TPixelPoint from{column(generator), row(generator)};
        TPixelPoint to{column(generator), row(generator)};
        if (line % 2 == 0)
            to = TPixelPoint{std::clamp(from.X + near(generator), 0, ImageWidth - 1),
                             std::clamp(from.Y + near(generator), 0, ImageHeight - 1)};
        batch.push_back({from, to});
        if (batch.size() == 35) {
            ASSERT_TRUE(pair.Draw(batch));
            batch.clear();
        }
    }
    EXPECT_TRUE(pair.Draw(batch));
}

// Every length that fits the bitmap, at every eighth shorter distance and at the ties about
// half, in all four directions from the left end and drawn from either end: a batch a length,
// whose groups end together.
TEST_P(FastLanes, StoreTheRasterisersPixelsAtEveryLength)
{
    LanesPair pair(GetParam(), ImageWidth, ImageHeight);
    for (std::int32_t longer = 0; longer < ImageWidth; ++longer)
        ASSERT_TRUE(pair.Draw(linecases::LinesOfSteps(longer))) << longer << " steps";
}

// A lane whose line has ended goes on stepping with the longer lines of its group, or stops while
// the last few go on alone, and must store nothing in the picture either way. Each group here
// holds one line across the whole bitmap and short lines that end on the bitmap's edges heading
// out of it, or in its corners: a lane that stored past its end would store beyond the picture
// (which the guard rows catch) or into pixels that no line covers.
TEST_P(FastLanes, StoreNothingInThePictureOnceTheirLinesHaveEnded)
{
    LanesPair pair(GetParam(), ImageWidth, ImageHeight);
    const std::int32_t right = ImageWidth - 1;
    const std::int32_t bottom = ImageHeight - 1;
    std::mt19937 generator(17);
    std::uniform_int_distribution<std::int32_t> column(0, right);
    std::uniform_int_distribution<std::int32_t> row(0, bottom);
    std::uniform_int_distribution<std::int32_t> length(0, 12);
    for (int round = 0; round < 300; ++round) {
        std::vector<TPixelLine> batch;
        for (int group = 0; group < 3; ++group) {
            const std::size_t first = batch.size();
            batch.push_back(round % 2 == 0 ? TPixelLine{{0, 0}, {right, bottom}} : TPixelLine{{0, bottom}, {right, 0}});
            while (batch.size() % std::size_t(Lanes()) != 0) {
                const std::int32_t k = length(generator);
                const std::int32_t y = row(generator);
                const std::int32_t x = column(generator);
                // Each heads out of the bitmap from its last pixel, as drawn from its left end.
                switch (batch.size() % 6) {
                case 0: batch.push_back({{right - k, y}, {right, y}}); break;               // right, into the next row
                case 1: batch.push_back({{x, bottom - k}, {x, bottom}}); break;             // down, below the picture
                case 2: batch.push_back({{x, k}, {x, 0}}); break;                           // up, above it
                case 3: batch.push_back({{right - k, bottom - k}, {right, bottom}}); break; // into the last corner
                case 4: batch.push_back({{right, 0}, {right - k, k}}); break;               // into the first row's end
                default: batch.push_back({{right - k, k / 2}, {right, 0}}); break;          // shallow, the same
                }
            }
            // The long line in any lane of its group.
            std::shuffle(batch.begin() + std::ptrdiff_t(first), batch.end(), generator);
        }
        ASSERT_TRUE(pair.Draw(batch));
        // Planned, the lanes of the planning's walk end there too, and must mark nothing
        // beyond the picture's marks.
        std::int64_t stores = 0;
        ASSERT_TRUE(pair.DrawEachPixelOnce(batch, stores));
    }
}

// A wider bitmap with another stride, and lines longer than the default bitmap holds.
TEST_P(FastLanes, StoreTheRasterisersPixelsOnAWideBitmap)
{
    constexpr std::int32_t Width = 2100;
    constexpr std::int32_t Height = 1300;
    LanesPair pair(GetParam(), Width, Height);
    std::mt19937 generator(99);
    std::uniform_int_distribution<std::int32_t> column(0, Width - 1);
    std::uniform_int_distribution<std::int32_t> row(0, Height - 1);
    std::vector<TPixelLine> batch;
    for (int line = 0; line < 3000; ++line) {
        batch.push_back({{column(generator), row(generator)}, {column(generator), row(generator)}});
        if (batch.size() == 49) {
            ASSERT_TRUE(pair.Draw(batch));
            batch.clear();
        }
    }
    batch.clear();
    for (std::int32_t longer : {1022, 1023, 1024, 1025, 2099})
        for (std::int32_t shorter : {0, 1, longer / 2, (longer + 1) / 2, longer / 3, 1021, 1022, 1023, 1024})
            if (shorter <= longer && shorter < Height) {
                batch.push_back({{0, 0}, {longer, shorter}});
                batch.push_back({{longer, Height - 1 - shorter}, {0, Height - 1}});
                if (longer < Height)
                    batch.push_back({{shorter, longer}, {0, 0}});
            }
    EXPECT_TRUE(pair.Draw(batch));
}

// The fast way's click, its edges sorted by their steps or in the mesh's order, against the
// scan-line passes: the same bytes after 101 passes, and the same pixels after one. Returns how
// many pixels the passes drew.
long ExpectClickDrawnAlike(TLaneSet set, TEndPixels ends, const TSceneState& scene)
{
    const std::vector<std::uint8_t> scanned = corpusmeshes::ScanLinePassesOf(scene);
    for (TEdgeOrder order : {TEdgeOrder::BySteps, TEdgeOrder::AsMeshed}) {
        TScratchBitmap raw;
        TFastLines fast(raw, set, order, ends);
        EXPECT_TRUE(fast.CanDraw(scene));
        fast.DrawPasses(scene, WireframePassCount);
        EXPECT_TRUE(raw.Bytes() == scanned) << (order == TEdgeOrder::BySteps ? "sorted by steps" : "as meshed");
        EXPECT_TRUE(fast.OnePass(scene) == DrawnPixels(scanned, WhiteIndex));
    }
    return std::count(scanned.begin(), scanned.end(), ScanLineColor);
}

// The library that a measurement records for Fast Lines names the lanes that drew.
TEST_P(FastLanes, NameThemselvesInTheirLibrary)
{
    TScratchBitmap raw;
    const TLibrary library = TFastLines(raw, Set(), TEdgeOrder::BySteps, Ends()).Library();
    EXPECT_EQ(library.Name, "Varnel");
    EXPECT_EQ(library.Variant, LaneSetName(Set()));
}

TEST_P(FastLanes, DrawTheDefaultMeshAsTheScanLinePasses)
{
    auto scene = std::make_unique<TSceneState>();
    corpusmeshes::IgnoreMessages messages;
    RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    ASSERT_TRUE(EdgesInside(*scene, ImageWidth, ImageHeight));
    EXPECT_GT(ExpectClickDrawnAlike(Set(), Ends(), *scene), 10000);
}

// Every formula of the scene corpus whose mesh lies inside the bitmap (the lanes have no checks).
TEST_P(FastLanes, DrawEveryMeshOfTheCorpusAsTheScanLinePasses)
{
    EXPECT_GE(corpusmeshes::WholeMeshesDrawn(
                  [this](const TSceneState& scene) { return ExpectClickDrawnAlike(Set(), Ends(), scene); }),
              6);
}

// Every mesh of random nodes inside the bitmap, of every shape from a single edge to a wide grid:
// nodes on one pixel (edges of one pixel), beside each other (edges of two), far apart, and on
// the bitmap's edges, so that an end stored twice or missed, or a node of no edge stored, shows.
TEST_P(FastLanes, DrawRandomMeshesAsTheScanLinePasses)
{
    std::mt19937 generator(4242);
    std::uniform_int_distribution<std::int32_t> side(-1, 12);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<std::int32_t> column(0, ImageWidth - 1);
    std::uniform_int_distribution<std::int32_t> row(0, ImageHeight - 1);
    std::uniform_int_distribution<std::int32_t> near(-2, 2);
    for (int mesh = 0; mesh < 300; ++mesh) {
        SCOPED_TRACE("mesh " + std::to_string(mesh));
        auto scene = std::make_unique<TSceneState>();
        scene->LastX = side(generator);
        scene->LastY = side(generator);
        // Each node anywhere, on the node before it, beside it, or on a corner of the bitmap.
        TPixelPoint last{column(generator), row(generator)};
        for (std::int32_t i = 0; i <= scene->LastX + 1; ++i)
            for (std::int32_t j = 0; j <= scene->LastY + 1; ++j) {
                switch (kind(generator)) {
                case 0: last = {column(generator), row(generator)}; break;
                case 1: break;
                case 2:
                    last = {std::clamp(last.X + near(generator), 0, ImageWidth - 1),
                            std::clamp(last.Y + near(generator), 0, ImageHeight - 1)};
                    break;
                default: last = {(i % 2) * (ImageWidth - 1), (j % 2) * (ImageHeight - 1)}; break;
                }
                scene->Mesh(i, j).ScreenX = last.X;
                scene->Mesh(i, j).ScreenY = last.Y;
            }
        ASSERT_TRUE(EdgesInside(*scene, ImageWidth, ImageHeight));
        ExpectClickDrawnAlike(Set(), Ends(), *scene);
    }
}

// Meshes whose edges share pixels beyond their ends, where an edge left out a pixel that nothing
// else stores, or stored a pixel that its neighbour covers, would show: nodes along one row, one
// column or one diagonal, so that an edge lies on the edges beside it; a row that folds back on
// itself, so that an edge covers the one before it; every node on one pixel; nodes one pixel
// apart, so that every edge is of one or two pixels; fans of shallow edges from each node that
// part only far from it; a grid in the bitmap's corner.
struct SharedMesh {
    const char* Name;
    std::int32_t LastX;
    std::int32_t LastY;
    TPixelPoint (*Node)(std::int32_t i, std::int32_t j);
};

const SharedMesh SharedMeshes[] = {
    {"along_a_row", 6, -1, [](std::int32_t i, std::int32_t j) { return TPixelPoint{10 + 7 * i + j, 40}; }},
    {"along_a_column", -1, 5, [](std::int32_t i, std::int32_t j) { return TPixelPoint{33, 5 + 9 * j + i}; }},
    {"along_a_diagonal", 4, 4,
     [](std::int32_t i, std::int32_t j) { return TPixelPoint{50 + 3 * (i + j), 60 + 3 * (i + j)}; }},
    {"folding_back", 8, 0,
     [](std::int32_t i, std::int32_t j) { return TPixelPoint{100 + (i % 2) * 20 + i, 200 + 3 * j}; }},
    {"on_one_pixel", 3, 3, [](std::int32_t, std::int32_t) { return TPixelPoint{300, 300}; }},
    {"one_pixel_apart", 9, 9,
     [](std::int32_t i, std::int32_t j) { return TPixelPoint{200 + i, 100 + j + (i % 3 == 0)}; }},
    {"shallow_fans", 7, 7,
     [](std::int32_t i, std::int32_t j) { return TPixelPoint{20 + 40 * i + j, 300 + i + 2 * j}; }},
    {"in_the_corner", 5, 5, [](std::int32_t i, std::int32_t j) {
         return TPixelPoint{ImageWidth - 1 - 2 * i, ImageHeight - 1 - j * (i % 2 + 1)};
     }},
};

TEST_P(FastLanes, DrawMeshesThatSharePixelsAsTheScanLinePasses)
{
    for (const SharedMesh& shared : SharedMeshes) {
        SCOPED_TRACE(shared.Name);
        auto scene = std::make_unique<TSceneState>();
        scene->LastX = shared.LastX;
        scene->LastY = shared.LastY;
        for (std::int32_t i = 0; i <= scene->LastX + 1; ++i)
            for (std::int32_t j = 0; j <= scene->LastY + 1; ++j) {
                const TPixelPoint at = shared.Node(i, j);
                scene->Mesh(i, j).ScreenX = at.X;
                scene->Mesh(i, j).ScreenY = at.Y;
            }
        ASSERT_TRUE(EdgesInside(*scene, ImageWidth, ImageHeight));
        EXPECT_GT(ExpectClickDrawnAlike(Set(), Ends(), *scene), 0);
    }
}

// Any lines planned each shared pixel once, as the loaded Fast Lines plans what it is given:
// batches of short lines that start and end on a few pixels of a small patch, so that most
// share their ends, run along each other or cover each other whole, single points among them,
// and lines across the bitmap. Every byte is the rasteriser's, and where lines share pixels the
// plan stores fewer than their pixels.
TEST_P(FastLanes, PlanAnyLinesEachSharedPixelOnce)
{
    LanesPair pair(GetParam(), ImageWidth, ImageHeight);
    std::mt19937 generator(77);
    std::uniform_int_distribution<std::int32_t> patch(0, 9);
    std::uniform_int_distribution<std::int32_t> corner(0, 500);
    std::uniform_int_distribution<std::int32_t> column(0, ImageWidth - 1);
    std::uniform_int_distribution<std::int32_t> row(0, ImageHeight - 1);
    // Lanes of one group that reach a pixel at the same step: one line sixteen times, and sixteen
    // lines of one length from one pixel, which meet again where their directions agree.
    std::vector<TPixelLine> once(16, TPixelLine{{40, 30}, {52, 35}});
    std::vector<TPixelLine> fan;
    for (std::int32_t k = 0; k < 16; ++k)
        fan.push_back({{100, 100}, {k % 2 == 0 ? 112 : 88, 100 + (k / 2) * 3 - 11}});
    for (std::span<const TPixelLine> batch : {std::span<const TPixelLine>(once), std::span<const TPixelLine>(fan)}) {
        std::int64_t stores = 0;
        ASSERT_TRUE(pair.DrawEachPixelOnce(batch, stores));
    }
    for (int round = 0; round < 200; ++round) {
        const TPixelPoint origin{corner(generator), corner(generator)};
        std::vector<TPixelLine> batch;
        std::int64_t pixels = 0;
        for (int line = 0; line < 40; ++line) {
            TPixelLine drawn{{origin.X + patch(generator), origin.Y + patch(generator)},
                             {origin.X + patch(generator), origin.Y + patch(generator)}};
            if (line % 13 == 0)
                drawn = {{column(generator), row(generator)}, {column(generator), row(generator)}};
            batch.push_back(drawn);
            pixels += fastlanes::StepsOf(drawn) + 1;
        }
        std::int64_t stores = 0;
        ASSERT_TRUE(pair.DrawEachPixelOnce(batch, stores)) << "round " << round;
        EXPECT_LT(stores, pixels) << "round " << round;
    }
}

// Rows of 40,000 pixels, whose row step and whose lines' leans do not fit 16 bits, drawn and planned:
// steep lines, lines along the rows and short shallow ones.
TEST_P(FastLanes, StoreTheRasterisersPixelsOnRowsTooLongForSixteenBits)
{
    constexpr std::int32_t Width = 40000;
    constexpr std::int32_t Height = 24;
    LanesPair pair(GetParam(), Width, Height);
    std::mt19937 generator(41);
    std::uniform_int_distribution<std::int32_t> column(0, Width - 1);
    std::uniform_int_distribution<std::int32_t> near(0, 30);
    std::uniform_int_distribution<std::int32_t> row(0, Height - 1);
    std::vector<TPixelLine> steep, across, shallow;
    for (int line = 0; line < 40; ++line) {
        const std::int32_t x = column(generator) % (Width - 31);
        steep.push_back({{x, 0}, {x + near(generator) % 3, Height - 1}});
        across.push_back({{column(generator) % 100, row(generator)}, {Width - 1 - column(generator) % 100, row(generator)}});
        shallow.push_back({{x, row(generator)}, {x + near(generator), row(generator)}});
    }
    for (std::span<const TPixelLine> batch : {std::span<const TPixelLine>(steep), std::span<const TPixelLine>(across),
                                              std::span<const TPixelLine>(shallow)}) {
        ASSERT_TRUE(pair.Draw(batch));
        std::int64_t stores = 0;
        ASSERT_TRUE(pair.DrawEachPixelOnce(batch, stores));
    }
}

// A scratch kept from plan to plan holds the marks of the plans before: each plan must see only
// its own, over many plans, and on a picture of another size than the plan before. Each batch
// lies on the same small patch, so that a mark left from a plan before would cover a pixel that
// this plan must store; the batches fill no group of lanes, one, or two and more.
TEST_P(FastLanes, PlanEachSharedPixelOnceWithTheScratchOfThePlansBefore)
{
    LanesPair pair(GetParam(), ImageWidth, ImageHeight);
    std::mt19937 generator(78);
    std::uniform_int_distribution<std::int32_t> patch(0, 6);
    fastlanes::TPlanScratch scratch;
    for (int round = 0; round < 600; ++round) {
        if (round == 300) {
            // A plan for a smaller picture between, as another drawer's would be.
            fastlanes::TLanePlan other;
            const TPixelLine across{{0, 0}, {9, 9}};
            fastlanes::PlanEachPixelOnce(std::span(&across, 1), 10, 100, GetParam().Set, other, scratch);
        }
        std::vector<TPixelLine> batch;
        constexpr int Sizes[] = {12, 17, 40};
        for (int line = 0; line < Sizes[round % 3]; ++line)
            batch.push_back({{100 + patch(generator), 80 + patch(generator)},
                             {100 + patch(generator), 80 + patch(generator)}});
        std::int64_t stores = 0;
        ASSERT_TRUE(pair.DrawEachPixelOnce(batch, stores, scratch)) << "round " << round;
    }
}

std::vector<LanesCase> EveryLanesCase()
{
    std::vector<LanesCase> cases;
    for (const TEndPixels ends : {TEndPixels::WithEachEdge, TEndPixels::EachNodeOnce, TEndPixels::SharedOnce})
        for (const TLaneSet set : AllLaneSets)
            cases.push_back({set, ends});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sets, FastLanes, ::testing::ValuesIn(EveryLanesCase()),
                         [](const ::testing::TestParamInfo<LanesCase>& tested) { return NameOf(tested.param); });

// The sort hands back every line once, ordered by steps, lines of equal steps in the order added.
TEST(LinesBySteps, SortsEveryLineByItsStepsKeepingTheOrderOfEqualOnes)
{
    std::mt19937 generator(3);
    std::uniform_int_distribution<std::int32_t> coordinate(0, 40);
    fastlanes::TLinesBySteps lines;
    for (int gathering = 0; gathering < 3; ++gathering) {
        lines.Clear();
        std::vector<TPixelLine> added;
        for (int k = 0; k < 500 * (gathering + 1); ++k) {
            const TPixelPoint from{coordinate(generator), coordinate(generator)};
            added.push_back({from, {coordinate(generator), coordinate(generator)}});
            lines.Add(added.back());
        }
        const std::vector<TPixelLine> expected = [&] {
            std::vector<TPixelLine> sorted = added;
            std::stable_sort(sorted.begin(), sorted.end(), [](const TPixelLine& a, const TPixelLine& b) {
                return fastlanes::StepsOf(a) < fastlanes::StepsOf(b);
            });
            return sorted;
        }();
        const std::span<const TPixelLine> sorted = lines.BySteps();
        ASSERT_EQ(sorted.size(), expected.size());
        for (std::size_t k = 0; k < sorted.size(); ++k)
            ASSERT_TRUE(sorted[k].From.X == expected[k].From.X && sorted[k].From.Y == expected[k].From.Y &&
                        sorted[k].To.X == expected[k].To.X && sorted[k].To.Y == expected[k].To.Y)
                << "line " << k;
        EXPECT_EQ(lines.AsAdded().size(), added.size());
    }
}

// What a pass of Fast Lines stores, counted for the scene: with each edge, every pixel of Scan
// Lines' stores (the store floor's list); with each node once, each edge's rasteriser pixels but
// the two at its ends, and every node of the grid; no more than the first (as many where no node
// is the end of two edges), and no fewer than the picture's distinct pixels. Returns those pixels.
long ExpectTheStoresCounted(const TSceneState& scene)
{
    TScratchBitmap scratch;
    TStoreFloor storeFloor(scratch);
    storeFloor.Prepare(scene);
    TDistinctFloor distinctFloor(scratch);
    distinctFloor.Prepare(scene);
    const std::int64_t withEachEdge = StoresAPass(scene, TEndPixels::WithEachEdge);
    const std::int64_t eachNodeOnce = StoresAPass(scene, TEndPixels::EachNodeOnce);
    EXPECT_EQ(withEachEdge, static_cast<std::int64_t>(storeFloor.Offsets().size()));

    std::int64_t inner = 0;
    bool anyEdge = false;
    std::vector<std::uint32_t> offsets;
    ForEachEdge(scene, [&](const TMeshNode& a, const TMeshNode& b) {
        anyEdge = true;
        offsets.clear();
        AppendScanLinesOffsets(offsets, ImageWidth, {a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY});
        const auto at = [](const TMeshNode& node) { return std::uint32_t(node.ScreenY) * ImageWidth + std::uint32_t(node.ScreenX); };
        inner += std::count_if(offsets.begin(), offsets.end(),
                               [&](std::uint32_t offset) { return offset != at(a) && offset != at(b); });
    });
    const std::int64_t nodes = anyEdge ? std::int64_t{scene.LastX + 2} * (scene.LastY + 2) : 0;
    EXPECT_EQ(eachNodeOnce, inner + nodes);
    EXPECT_LE(eachNodeOnce, withEachEdge);
    EXPECT_GE(eachNodeOnce, static_cast<std::int64_t>(distinctFloor.Offsets().size()));
    // Leaving out what is stored already stores no more than each node once, and every pixel of
    // the picture at least once.
    // With every set: their plans differ.
    for (const TLaneSet set : AllLaneSets) {
        if (!LaneSetSupported(set))
            continue;
        const std::int64_t sharedOnce = StoresAPass(scene, TEndPixels::SharedOnce, set);
        EXPECT_LE(sharedOnce, eachNodeOnce) << LaneSetName(set);
        EXPECT_GE(sharedOnce, static_cast<std::int64_t>(distinctFloor.Offsets().size())) << LaneSetName(set);
    }
    return static_cast<long>(distinctFloor.Offsets().size());
}

TEST(FastLinesStores, AreCountedForTheDefaultMeshAndTheCorpus)
{
    auto scene = std::make_unique<TSceneState>();
    corpusmeshes::IgnoreMessages messages;
    RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    EXPECT_GT(ExpectTheStoresCounted(*scene), 10000);
    // Each inner node is an end of four edges: the nodes once store fewer.
    EXPECT_LT(StoresAPass(*scene, TEndPixels::EachNodeOnce), StoresAPass(*scene, TEndPixels::WithEachEdge));
    // Edges that meet at a node share pixels beside it.
    EXPECT_LT(StoresAPass(*scene, TEndPixels::SharedOnce), StoresAPass(*scene, TEndPixels::EachNodeOnce));
    EXPECT_GE(corpusmeshes::WholeMeshesDrawn(ExpectTheStoresCounted), 6);
}

// The fast way draws with the widest set that runs here, and refuses one that does not.
TEST(FastLanesChoice, TheFastWayTakesTheWidestSetThatThisProcessorRuns)
{
    TLaneSet widest = TLaneSet::Scalar;
    for (TLaneSet set : AllLaneSets)
        if (LaneSetSupported(set))
            widest = set;
    EXPECT_EQ(FastestLaneSet(), widest);
    TScratchBitmap scratch;
    EXPECT_EQ(TFastLines(scratch).LaneSet(), widest);
    for (TLaneSet set : AllLaneSets) {
        if (!LaneSetSupported(set)) {
            EXPECT_THROW(TFastLines(scratch, set), std::invalid_argument) << LaneSetName(set);
        }
    }
    std::cout << "[          ] this processor draws Fast Lines with " << LaneSetName(widest) << "\n";
}

} // namespace
} // namespace varnel

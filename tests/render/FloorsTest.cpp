// The floors stand for the two ways: the raw floor must store exactly the pixels of the
// scan-line passes, the painter floor exactly those of the canvas passes, or the times over
// the floors compare different work.

#include "render/Floors.h"
#include "render/RasterLine.h"
#include "render/RawLine.h"
#include "render/WireframePasses.h"
#include "scene/ScenePipeline.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace varnel {
namespace {

class IgnoreMessages : public TMessageSink {
public:
    void ShowError(std::string_view) override {}
};

// The formula of one file of the scene corpus, as the formula box's bytes.
std::string CorpusFormula(const std::string& name)
{
    std::ifstream file(std::string(VARNEL_CORPUS) + "/scene/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::uint8_t> PixelsOf(TImage& image)
{
    TBitmap& bitmap = image.Picture().Bitmap();
    const std::uint8_t* first = bitmap.ScanLine(0);
    return std::vector<std::uint8_t>(first, first + std::size_t{ImageWidth} * ImageHeight);
}

// A fresh picture of the window's size, white.
std::unique_ptr<TImage> NewImage()
{
    auto image = std::make_unique<TImage>();
    image->Picture().Bitmap().SetSize(ImageWidth, ImageHeight);
    return image;
}

class FloorPixels : public ::testing::TestWithParam<const char*> {};

TEST_P(FloorPixels, AreThoseOfTheWayEachStandsFor)
{
    const std::string formula = CorpusFormula(GetParam());
    ASSERT_FALSE(formula.empty()) << "no corpus file " << GetParam();
    auto scene = std::make_unique<TSceneState>();
    IgnoreMessages messages;
    RunScenePipeline(*scene, formula, TImageSize{ImageWidth, ImageHeight}, messages);
    TScratchBitmap raw;
    TRawFloor rawFloor(raw);
    ASSERT_TRUE(rawFloor.CanDraw(*scene));

    auto scanImage = NewImage();
    DrawScanLinePasses(*scanImage, *scene);
    rawFloor.DrawPasses(*scene, WireframePassCount);
    const std::vector<std::uint8_t> scanPixels = PixelsOf(*scanImage);
    EXPECT_GT(std::count(scanPixels.begin(), scanPixels.end(), ScanLineColor), 100);
    EXPECT_TRUE(raw.Bytes() == scanPixels);

    auto canvasImage = NewImage();
    DrawCanvasPasses(*canvasImage, *scene);
    TScratchBitmap painted;
    TPainterFloor painterFloor(painted);
    painterFloor.DrawPasses(*scene, WireframePassCount);
    const std::vector<std::uint8_t> canvasPixels = PixelsOf(*canvasImage);
    EXPECT_GT(std::count(canvasPixels.begin(), canvasPixels.end(), BlackIndex), 100);
    EXPECT_TRUE(painted.Bytes() == canvasPixels);

    // The store floor stores the very bytes of the scan-line passes from its list.
    TScratchBitmap stored;
    TStoreFloor storeFloor(stored);
    ASSERT_TRUE(storeFloor.CanDraw(*scene));
    storeFloor.Prepare(*scene);
    storeFloor.DrawPasses(*scene, WireframePassCount);
    EXPECT_TRUE(stored.Bytes() == scanPixels);

    // One pass covers what 101 do, and the buttons' one-pass pictures agree with the floors.
    const TPixelMask scanOnePass = ScanLinesOnePass(*scene);
    EXPECT_TRUE(scanOnePass == DrawnPixels(scanPixels, WhiteIndex));
    EXPECT_TRUE(rawFloor.OnePass(*scene) == scanOnePass);
    EXPECT_TRUE(storeFloor.OnePass(*scene) == scanOnePass);
    const TPixelMask canvasOnePass = CanvasLinesOnePass(*scene);
    EXPECT_TRUE(canvasOnePass == DrawnPixels(canvasPixels, WhiteIndex));
    EXPECT_TRUE(painterFloor.OnePass(*scene) == canvasOnePass);
}

INSTANTIATE_TEST_SUITE_P(CorpusFormulas, FloorPixels,
                         ::testing::Values("default", "arcsin-arccos", "arctan", "sin-cos", "upper-case",
                                           "function-codes-neg-sin-cos"));

// In a whole wireframe every line's ends are drawn by its neighbours too; line by line, a
// pixel missing at an end shows.
TEST(RawLine, DrawsEachLineAsTheRasteriserDoes)
{
    constexpr std::int32_t Width = 40;
    constexpr std::int32_t Height = 30;
    TImage image;
    TBitmap& bitmap = image.Picture().Bitmap();
    bitmap.SetSize(Width, Height);
    std::vector<std::uint8_t> raw(std::size_t{Width} * Height);
    std::mt19937 generator(7);
    std::uniform_int_distribution<std::int32_t> column(0, Width - 1);
    std::uniform_int_distribution<std::int32_t> row(0, Height - 1);
    for (int line = 0; line < 3000; ++line) {
        const TPixelPoint from{column(generator), row(generator)};
        const TPixelPoint to{column(generator), row(generator)};
        for (std::int32_t y = 0; y < Height; ++y)
            std::fill_n(bitmap.ScanLine(y), Width, WhiteIndex);
        std::fill(raw.begin(), raw.end(), WhiteIndex);
        RasterLine(image, from, to, ScanLineColor);
        RawLine(raw.data(), Width, from.X, from.Y, to.X, to.Y, ScanLineColor);
        ASSERT_TRUE(std::equal(raw.begin(), raw.end(), bitmap.ScanLine(0)))
            << "(" << from.X << ", " << from.Y << ") to (" << to.X << ", " << to.Y << ")";
    }
}

// Rows that hand out a fresh copy of a row at every fetch, so that the stores of a line can be
// read back in the order they were made: fetch by fetch, and within a fetch by column, since
// the rasteriser stores a row's pixels left to right.
class LoggedRows {
public:
    struct Log {
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::vector<std::int32_t> Rows;
        std::vector<std::vector<std::uint8_t>> Copies;
    };
    explicit LoggedRows(Log& log) : log_(&log) {}
    std::uint8_t* ScanLine(std::int32_t row) { return RowAddress(row); }
    std::uint8_t* RowAddress(std::int32_t row)
    {
        log_->Rows.push_back(row);
        log_->Copies.emplace_back(static_cast<std::size_t>(log_->Width), std::uint8_t{0});
        return log_->Copies.back().data();
    }
    std::int32_t Width() { return log_->Width; }
    std::int32_t Height() { return log_->Height; }

    // The offsets of the stores, in the order they were made.
    static std::vector<std::uint32_t> Stores(const Log& log)
    {
        std::vector<std::uint32_t> offsets;
        for (std::size_t fetch = 0; fetch < log.Rows.size(); ++fetch)
            for (std::int32_t column = 0; column < log.Width; ++column)
                if (log.Copies[fetch][static_cast<std::size_t>(column)] != 0)
                    offsets.push_back(static_cast<std::uint32_t>(log.Rows[fetch] * log.Width + column));
        return offsets;
    }

private:
    Log* log_;
};

// The store floor's list is the rasteriser's pixels, each once, in the order it stores them:
// lines in every direction, verticals and diagonals both ways, single points, and the edges
// of the bitmap.
TEST(StoreFloor, ListsTheRasterisersPixelsInItsOrder)
{
    constexpr std::int32_t Width = 40;
    constexpr std::int32_t Height = 30;
    std::vector<TPixelLine> lines = {
        {{5, 5}, {5, 5}},   {{0, 0}, {39, 0}},  {{39, 29}, {0, 29}}, {{0, 29}, {0, 0}},  {{7, 3}, {7, 20}},
        {{3, 3}, {13, 13}}, {{13, 3}, {3, 13}}, {{0, 0}, {39, 29}},  {{2, 10}, {10, 6}}, {{10, 6}, {2, 10}},
        {{1, 1}, {5, 2}},   {{1, 2}, {5, 1}},   {{3, 1}, {4, 28}},   {{4, 28}, {3, 1}},
    };
    std::mt19937 generator(11);
    std::uniform_int_distribution<std::int32_t> column(0, Width - 1);
    std::uniform_int_distribution<std::int32_t> row(0, Height - 1);
    for (int line = 0; line < 3000; ++line)
        lines.push_back({{column(generator), row(generator)}, {column(generator), row(generator)}});
    for (const TPixelLine& line : lines) {
        LoggedRows::Log log{Width, Height, {}, {}};
        raster::RasterLineThrough(LoggedRows(log), line.From, line.To, ScanLineColor);
        std::vector<std::uint32_t> listed;
        AppendScanLinesOffsets(listed, Width, line.From, line.To);
        ASSERT_EQ(listed, LoggedRows::Stores(log))
            << "(" << line.From.X << ", " << line.From.Y << ") to (" << line.To.X << ", " << line.To.Y << ")";
        const std::int32_t length = std::max(std::abs(line.To.X - line.From.X), std::abs(line.To.Y - line.From.Y)) + 1;
        ASSERT_EQ(listed.size(), static_cast<std::size_t>(length));
    }
}

// The sweep's lines: what the store floor stores for them is what the raw floor draws, and
// lines it was not prepared for are listed before they are stored.
TEST(StoreFloor, StoresTheLinesItIsGiven)
{
    std::vector<TPixelLine> lines;
    for (int k = 0; k < 200; ++k)
        lines.push_back({{(k * 37) % ImageWidth, (k * 53) % ImageHeight}, {(k * 91 + 7) % ImageWidth, (k * 13 + 3) % ImageHeight}});
    TScratchBitmap raw;
    TRawFloor rawFloor(raw);
    rawFloor.DrawLines(lines);
    const std::span<const TPixelLine> first(lines.data(), 100);
    TScratchBitmap stored;
    TStoreFloor storeFloor(stored);
    storeFloor.PrepareLines(first);
    storeFloor.DrawLines(first);
    storeFloor.DrawLines(lines); // not prepared: listed first
    EXPECT_TRUE(stored.Bytes() == raw.Bytes());
}

TEST(RawFloor, DrawsOnlyAMeshInsideTheBitmap)
{
    auto scene = std::make_unique<TSceneState>();
    IgnoreMessages messages;
    RunScenePipeline(*scene, "x^2/3-y", TImageSize{ImageWidth, ImageHeight}, messages);
    TScratchBitmap scratch;
    const TRawFloor floor(scratch);
    EXPECT_FALSE(floor.CanDraw(*scene));
    RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    EXPECT_TRUE(floor.CanDraw(*scene));
}

// The raw floor writes where the nodes project with no check, so a node one past the last
// column or row would be written outside the bitmap's rows or beyond its end.
struct NodeCase {
    const char* Name;
    std::int32_t X;
    std::int32_t Y;
    bool Inside;
};

void PrintTo(const NodeCase& c, std::ostream* os)
{
    *os << c.Name << " (" << c.X << ", " << c.Y << ')';
}

class NodeOfTheMesh : public ::testing::TestWithParam<NodeCase> {};

TEST_P(NodeOfTheMesh, IsInsideOnlyOnAPixelOfTheBitmap)
{
    // A grid of 3 x 3 nodes, well inside, with each node moved in turn to the case's place:
    // the corners, the closing column and row and the middle all count.
    auto scene = std::make_unique<TSceneState>();
    scene->LastX = 1;
    scene->LastY = 1;
    for (std::int32_t i = 0; i <= 2; ++i)
        for (std::int32_t j = 0; j <= 2; ++j)
            scene->Mesh(i, j) = TMeshNode{.ScreenX = 100 + 10 * i, .ScreenY = 100 + 10 * j};
    // Beyond the grid that LastX and LastY define, a node is no edge's end.
    scene->Mesh(3, 0) = TMeshNode{.ScreenX = -1, .ScreenY = ImageHeight};
    scene->Mesh(0, 3) = TMeshNode{.ScreenX = ImageWidth, .ScreenY = -1};
    ASSERT_TRUE(EdgesInside(*scene, ImageWidth, ImageHeight));
    for (std::int32_t i = 0; i <= 2; ++i)
        for (std::int32_t j = 0; j <= 2; ++j) {
            const TMeshNode kept = scene->Mesh(i, j);
            scene->Mesh(i, j).ScreenX = GetParam().X;
            scene->Mesh(i, j).ScreenY = GetParam().Y;
            EXPECT_EQ(EdgesInside(*scene, ImageWidth, ImageHeight), GetParam().Inside) << "node " << i << ", " << j;
            scene->Mesh(i, j) = kept;
        }
}

// The bitmap is ImageWidth x ImageHeight: columns 0 to 599, rows 0 to 549.
INSTANTIATE_TEST_SUITE_P(Places, NodeOfTheMesh, ::testing::Values(
    NodeCase{"top_left_pixel", 0, 0, true},
    NodeCase{"bottom_right_pixel", ImageWidth - 1, ImageHeight - 1, true},
    NodeCase{"last_column", ImageWidth - 1, 200, true},
    NodeCase{"last_row", 200, ImageHeight - 1, true},
    NodeCase{"one_past_the_last_column", ImageWidth, 200, false},
    NodeCase{"one_past_the_last_row", 200, ImageHeight, false},
    NodeCase{"one_past_both", ImageWidth, ImageHeight, false},
    NodeCase{"one_past_the_last_column_on_the_last_row", ImageWidth, ImageHeight - 1, false},
    NodeCase{"one_past_the_last_row_in_the_last_column", ImageWidth - 1, ImageHeight, false},
    NodeCase{"left_of_the_first_column", -1, 200, false},
    NodeCase{"above_the_first_row", 200, -1, false},
    NodeCase{"far_left_and_above", INT32_MIN, INT32_MIN, false},
    NodeCase{"far_right_and_below", INT32_MAX, INT32_MAX, false}),
    [](const ::testing::TestParamInfo<NodeCase>& tested) { return std::string(tested.param.Name); });

TEST(ScratchBitmap, IsWhiteAgainAfterAClear)
{
    TScratchBitmap scratch;
    EXPECT_EQ(scratch.Bytes().size(), std::size_t{ImageWidth} * ImageHeight);
    scratch.Pixels()[12345] = RedIndex;
    scratch.Clear();
    EXPECT_TRUE(std::all_of(scratch.Bytes().begin(), scratch.Bytes().end(),
                            [](std::uint8_t pixel) { return pixel == WhiteIndex; }));
}

} // namespace
} // namespace varnel

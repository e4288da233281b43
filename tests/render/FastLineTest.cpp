// FastLine must store exactly the rasteriser's pixels: each line is drawn by both into bitmaps
// of the same size and every byte is compared, so a pixel missing, a pixel too many or a byte
// written outside the line all show.

#include "render/FastLine.h"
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
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

namespace varnel {
namespace {

// A bitmap drawn by RasterLine through its image and a raw one drawn by FastLine, of one size.
// Lines are drawn one at a time; after each, the rows that the line spans are compared and made
// white again, and every so often (and at the end) the whole bitmaps are compared too.
class Pair {
public:
    Pair(std::int32_t width, std::int32_t height) : width_(width), height_(height), raw_(std::size_t(width) * height, WhiteIndex)
    {
        image_.Picture().Bitmap().SetSize(width, height);
        for (std::int32_t y = 0; y < height; ++y)
            std::fill_n(Row(y), width, WhiteIndex);
    }

    // Whether both drew the same bytes; the message names the line.
    ::testing::AssertionResult Draw(TPixelPoint from, TPixelPoint to)
    {
        RasterLine(image_, from, to, ScanLineColor);
        FastLine(raw_.data(), width_, from.X, from.Y, to.X, to.Y, ScanLineColor);
        ++drawn_;
        const std::int32_t top = std::min(from.Y, to.Y);
        const std::int32_t bottom = std::max(from.Y, to.Y);
        bool same = true;
        for (std::int32_t y = top; y <= bottom; ++y) {
            same = same && std::equal(Row(y), Row(y) + width_, raw_.data() + std::size_t(y) * width_);
            std::fill_n(Row(y), width_, WhiteIndex);
            std::fill_n(raw_.data() + std::size_t(y) * width_, width_, WhiteIndex);
        }
        if (drawn_ % 512 == 0)
            same = same && WholeBitmapsAgree();
        if (same)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << from.X << ", " << from.Y << ") to (" << to.X << ", " << to.Y << ")";
    }

    // Catches a byte stored outside the rows of the line that stored it.
    bool WholeBitmapsAgree()
    {
        for (std::int32_t y = 0; y < height_; ++y)
            if (!std::equal(Row(y), Row(y) + width_, raw_.data() + std::size_t(y) * width_))
                return false;
        return true;
    }

private:
    std::uint8_t* Row(std::int32_t y) { return image_.Picture().Bitmap().ScanLine(y); }

    std::int32_t width_;
    std::int32_t height_;
    TImage image_;
    std::vector<std::uint8_t> raw_;
    long drawn_ = 0;
};

using linecases::Bottom;
using linecases::LineCase;

class FastLineCases : public ::testing::TestWithParam<LineCase> {};

// Each case is drawn in both directions, and mirrored top to bottom: every octant it touches.
TEST_P(FastLineCases, StoresTheRasterisersPixels)
{
    Pair pair(ImageWidth, ImageHeight);
    const LineCase& c = GetParam();
    const auto flip = [](TPixelPoint p) { return TPixelPoint{p.X, ImageHeight - 1 - p.Y}; };
    EXPECT_TRUE(pair.Draw(c.From, c.To));
    EXPECT_TRUE(pair.Draw(c.To, c.From));
    EXPECT_TRUE(pair.Draw(flip(c.From), flip(c.To)));
    EXPECT_TRUE(pair.Draw(flip(c.To), flip(c.From)));
    EXPECT_TRUE(pair.WholeBitmapsAgree());
}

INSTANTIATE_TEST_SUITE_P(Shapes, FastLineCases, ::testing::ValuesIn(linecases::Shapes),
                         [](const ::testing::TestParamInfo<LineCase>& tested) { return std::string(tested.param.Name); });

TEST(FastLine, StoresTheRasterisersPixelsOnRandomLines)
{
    Pair pair(ImageWidth, ImageHeight);
    std::mt19937 generator(20240611);
    std::uniform_int_distribution<std::int32_t> column(0, ImageWidth - 1);
    std::uniform_int_distribution<std::int32_t> row(0, ImageHeight - 1);
    // Half the lines short (within 20 pixels of their start), where the stepping draws; the
    // others anywhere, mostly long. Start and end are drawn independently: every octant, both
    // ways round.
    std::uniform_int_distribution<std::int32_t> near(-20, 20);
    for (int line = 0; line < 100000; ++line) {
        const TPixelPoint from{column(generator), row(generator)};
        TPixelPoint to{column(generator), row(generator)};
        if (line % 2 == 0)
            to = TPixelPoint{std::clamp(from.X + near(generator), 0, ImageWidth - 1),
                             std::clamp(from.Y + near(generator), 0, ImageHeight - 1)};
        ASSERT_TRUE(pair.Draw(from, to));
    }
    EXPECT_TRUE(pair.WholeBitmapsAgree());
}

// Every length that fits the bitmap, at every eighth shorter distance and at the ties about
// half, in all four directions from the left end and drawn from either end.
TEST(FastLine, StoresTheRasterisersPixelsAtEveryLength)
{
    Pair pair(ImageWidth, ImageHeight);
    for (std::int32_t longer = 0; longer < ImageWidth; ++longer)
        for (const TPixelLine& line : linecases::LinesOfSteps(longer))
            ASSERT_TRUE(pair.Draw(line.From, line.To)) << longer << " steps";
    EXPECT_TRUE(pair.WholeBitmapsAgree());
}

// Past 1023 steps the fixed point is no longer exact and the lines step by the decision: a bitmap
// wide enough for them, with a stride that is not the default one.
TEST(FastLine, StoresTheRasterisersPixelsOnLinesBeyondTheFixedPoint)
{
    constexpr std::int32_t Width = 2100;
    constexpr std::int32_t Height = 1300;
    Pair pair(Width, Height);
    std::mt19937 generator(99);
    std::uniform_int_distribution<std::int32_t> column(0, Width - 1);
    std::uniform_int_distribution<std::int32_t> row(0, Height - 1);
    for (int line = 0; line < 3000; ++line)
        ASSERT_TRUE(pair.Draw({column(generator), row(generator)}, {column(generator), row(generator)}));
    for (std::int32_t longer : {1022, 1023, 1024, 1025, 2099})
        for (std::int32_t shorter : {0, 1, longer / 2, (longer + 1) / 2, longer / 3, 1021, 1022, 1023, 1024})
            if (shorter <= longer && shorter < Height) {
                ASSERT_TRUE(pair.Draw({0, 0}, {longer, shorter}));
                ASSERT_TRUE(pair.Draw({longer, Height - 1 - shorter}, {0, Height - 1}));
                if (longer < Height) {
                    ASSERT_TRUE(pair.Draw({shorter, longer}, {0, 0}));
                }
            }
    EXPECT_TRUE(pair.WholeBitmapsAgree());
}

// One pass over a scene's mesh, drawn by FastLine into a raw bitmap and by the rasteriser through
// an image, each edge as ForEachEdge gives it. Returns how many pixels it drew.
long ExpectMeshDrawnAlike(const TSceneState& scene)
{
    TImage image;
    image.Picture().Bitmap().SetSize(ImageWidth, ImageHeight);
    for (std::int32_t y = 0; y < ImageHeight; ++y)
        std::fill_n(image.Picture().Bitmap().ScanLine(y), ImageWidth, WhiteIndex);
    TScratchBitmap raw;
    std::uint8_t* const pixels = raw.Pixels();
    ForEachEdge(scene, [&](const TMeshNode& from, const TMeshNode& to) {
        RasterLine(image, TPixelPoint{from.ScreenX, from.ScreenY}, TPixelPoint{to.ScreenX, to.ScreenY}, ScanLineColor);
        FastLine(pixels, ImageWidth, from.ScreenX, from.ScreenY, to.ScreenX, to.ScreenY, ScanLineColor);
    });
    const std::uint8_t* const scanned = image.Picture().Bitmap().ScanLine(0);
    EXPECT_TRUE(std::equal(raw.Bytes().begin(), raw.Bytes().end(), scanned));
    return std::count(raw.Bytes().begin(), raw.Bytes().end(), ScanLineColor);
}

TEST(FastLine, DrawsTheDefaultMeshAsTheScanLinePasses)
{
    auto scene = std::make_unique<TSceneState>();
    corpusmeshes::IgnoreMessages messages;
    RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    ASSERT_TRUE(EdgesInside(*scene, ImageWidth, ImageHeight));
    EXPECT_GT(ExpectMeshDrawnAlike(*scene), 10000);

    // And 101 passes, as a click draws them, against the scan-line passes themselves.
    TImage image;
    image.Picture().Bitmap().SetSize(ImageWidth, ImageHeight);
    for (std::int32_t y = 0; y < ImageHeight; ++y)
        std::fill_n(image.Picture().Bitmap().ScanLine(y), ImageWidth, WhiteIndex);
    DrawScanLinePasses(image, *scene);
    TScratchBitmap raw;
    std::uint8_t* const pixels = raw.Pixels();
    for (int pass = 0; pass < WireframePassCount; ++pass)
        ForEachEdge(*scene, [pixels](const TMeshNode& from, const TMeshNode& to) {
            FastLine(pixels, ImageWidth, from.ScreenX, from.ScreenY, to.ScreenX, to.ScreenY, ScanLineColor);
        });
    EXPECT_TRUE(std::equal(raw.Bytes().begin(), raw.Bytes().end(), image.Picture().Bitmap().ScanLine(0)));
}

// Every formula of the scene corpus whose mesh lies inside the bitmap (FastLine has no checks);
// the default, the trigonometric ones and others draw whole wireframes.
TEST(FastLine, DrawsEveryMeshOfTheCorpusAsTheRasteriser)
{
    EXPECT_GE(corpusmeshes::WholeMeshesDrawn(ExpectMeshDrawnAlike), 6);
}

// The fixed point's reciprocal, from the table and from the division, gives m(k) exactly for
// every line of up to 1023 steps (the pixels above only sample the long ones).
TEST(FastLine, FixedPointSlopeIsExactUpToItsLongestLine)
{
    for (int longer = 1; longer <= fastline::LongestFixedPoint; ++longer)
        for (int shorter = 0; shorter <= longer; shorter += longer < 64 ? 1 : 7) {
            const fastline::TFixedSlope slope = fastline::SlopeOf(longer, shorter);
            std::uint64_t value = slope.Start;
            for (int k = 0; k <= longer; ++k, value += slope.Step)
                ASSERT_EQ(static_cast<int>(value >> 32), (2 * shorter * k + longer - 1) / (2 * longer))
                    << longer << " x " << shorter << " at " << k;
        }
}

} // namespace
} // namespace varnel

#include "render/Floors.h"
#include "render/SweepLines.h"
#include "render/WireframePasses.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include "PixelSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

namespace varnel {
namespace {

// Every length of a sweep: lines of exactly that many pixels, inside the picture, at many
// angles, and the same lines again from the same seed.
TEST(SweepLines, HaveTheirLengthAndStayInside)
{
    for (int pixels : SweepLengths) {
        const std::vector<TPixelLine> lines = SweepLines(pixels, 500, 42);
        ASSERT_EQ(lines.size(), 500u);
        std::set<std::pair<int, int>> directions;
        for (const TPixelLine& line : lines) {
            const int dx = line.To.X - line.From.X;
            const int dy = line.To.Y - line.From.Y;
            ASSERT_EQ(std::max(std::abs(dx), std::abs(dy)) + 1, pixels);
            for (const TPixelPoint& end : {line.From, line.To}) {
                ASSERT_GE(end.X, 0);
                ASSERT_LT(end.X, ImageWidth);
                ASSERT_GE(end.Y, 0);
                ASSERT_LT(end.Y, ImageHeight);
            }
            directions.insert({dx, dy});
        }
        // Steep and shallow, up and down, left and right.
        if (pixels >= 8) {
            EXPECT_GT(directions.size(), 20u) << pixels;
        }
        const std::vector<TPixelLine> again = SweepLines(pixels, 500, 42);
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), again.begin(), [](const TPixelLine& a, const TPixelLine& b) {
            return a.From.X == b.From.X && a.From.Y == b.From.Y && a.To.X == b.To.X && a.To.Y == b.To.Y;
        }));
    }
    EXPECT_THROW(SweepLines(0, 1, 1), std::invalid_argument);
    EXPECT_THROW(SweepLines(ImageHeight + 1, 1, 1), std::invalid_argument);
}

// The rasteriser stores the length's pixels for each line, and the raw floor the same ones.
TEST(SweepLines, DrawnByTheRasteriserAndItsFloorAlike)
{
    for (int pixels : {1, 7, 64, 512}) {
        const std::vector<TPixelLine> lines = SweepLines(pixels, 1, 5);
        auto image = std::make_unique<TImage>();
        image->Picture().Bitmap().SetSize(ImageWidth, ImageHeight);
        DrawScanLines(*image, lines);
        const std::set<testing::Pixel> drawn = testing::PixelsOf(image->Picture().Bitmap(), ScanLineColor);
        EXPECT_EQ(drawn.size(), static_cast<std::size_t>(pixels));

        TScratchBitmap scratch;
        TRawFloor floor(scratch);
        floor.DrawLines(lines);
        std::set<testing::Pixel> floorDrawn;
        for (std::int32_t y = 0; y < ImageHeight; ++y)
            for (std::int32_t x = 0; x < ImageWidth; ++x)
                if (scratch.Bytes()[std::size_t{ImageWidth} * static_cast<std::size_t>(y) + static_cast<std::size_t>(x)] !=
                    WhiteIndex)
                    floorDrawn.insert({x, y});
        EXPECT_EQ(floorDrawn, drawn) << pixels;
    }
}

} // namespace
} // namespace varnel

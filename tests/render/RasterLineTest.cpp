#include "render/RasterLine.h"
#include "toolkit/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

namespace varnel {
namespace {

using Pixel = std::pair<std::int32_t, std::int32_t>; // column, row
constexpr std::uint8_t Red = 5;

// The rows of a bitmap, with a log of every fetch.
struct RecordingRows {
    TBitmap* Bitmap;
    std::vector<std::int32_t>* Fetched;

    std::uint8_t* ScanLine(std::int32_t row)
    {
        Fetched->push_back(row);
        return Bitmap->ScanLine(row);
    }
    std::int32_t Width() { return Bitmap->Width(); }
};

std::set<Pixel> PixelsOf(TBitmap& bitmap, std::uint8_t color)
{
    std::set<Pixel> pixels;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        for (std::int32_t x = 0; x < bitmap.Width(); ++x)
            if (bitmap.ScanLine(y)[x] == color)
                pixels.insert({x, y});
    return pixels;
}

struct LineCase {
    TPixelPoint From;
    TPixelPoint To;
    std::vector<Pixel> Pixels;
    std::vector<std::int32_t> Fetches;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << '(' << c.From.X << ", " << c.From.Y << ") to (" << c.To.X << ", " << c.To.Y << ')';
}

class RasterLineCase : public ::testing::TestWithParam<LineCase> {};

TEST_P(RasterLineCase, PixelsAndRowFetches)
{
    TBitmap bitmap;
    bitmap.SetSize(600, 40);
    std::vector<std::int32_t> fetched;
    raster::RasterLineThrough(RecordingRows{&bitmap, &fetched}, GetParam().From, GetParam().To, Red);
    EXPECT_EQ(PixelsOf(bitmap, Red), std::set<Pixel>(GetParam().Pixels.begin(), GetParam().Pixels.end()));
    EXPECT_EQ(fetched, GetParam().Fetches);
}

INSTANTIATE_TEST_SUITE_P(EightCases, RasterLineCase, ::testing::Values(
    LineCase{{10, 10}, {10, 10}, {{10, 10}}, {10}},
    // Case 6; the first step has d = 0 and stays in row 10.
    LineCase{{10, 10}, {14, 12}, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}, {10, 10, 11, 12}},
    LineCase{{14, 12}, {10, 10}, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}, {10, 10, 11, 12}},
    LineCase{{10, 10}, {15, 13}, {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}, {15, 13}}, {10, 10, 11, 12, 13}},
    // Case 8, and every horizontal line: two fetches whatever the length.
    LineCase{{10, 10}, {14, 8}, {{10, 10}, {11, 10}, {12, 9}, {13, 9}, {14, 8}}, {10, 10, 9, 8}},
    LineCase{{10, 10}, {16, 10}, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}, {15, 10}, {16, 10}}, {10, 10}},
    LineCase{{16, 10}, {10, 10}, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}, {15, 10}, {16, 10}}, {10, 10}},
    // Case 5 and case 7: one fetch per pixel.
    LineCase{{10, 10}, {12, 14}, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 14}}, {10, 11, 12, 13, 14}},
    LineCase{{12, 14}, {10, 10}, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 14}}, {10, 11, 12, 13, 14}},
    LineCase{{10, 10}, {12, 6}, {{10, 10}, {10, 9}, {11, 8}, {11, 7}, {12, 6}}, {10, 9, 8, 7, 6}},
    // Cases 3 and 4: exact diagonals.
    LineCase{{10, 10}, {13, 13}, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}, {10, 11, 12, 13}},
    LineCase{{13, 7}, {10, 10}, {{10, 10}, {11, 9}, {12, 8}, {13, 7}}, {10, 9, 8, 7}},
    // Cases 1 and 2 draw the same rows, downwards, each from its own first point.
    LineCase{{10, 10}, {10, 13}, {{10, 10}, {10, 11}, {10, 12}, {10, 13}}, {10, 11, 12, 13}},
    LineCase{{10, 13}, {10, 10}, {{10, 10}, {10, 11}, {10, 12}, {10, 13}}, {13, 10, 11, 12}},
    // The edges of the bitmap are inside it.
    LineCase{{599, 0}, {599, 2}, {{599, 0}, {599, 1}, {599, 2}}, {0, 1, 2}},
    LineCase{{0, 39}, {2, 39}, {{0, 39}, {1, 39}, {2, 39}}, {39, 39}}));

// Any line inside the bitmap: max(|dx|, |dy|) + 1 pixels from end to end, an unbroken
// 8-connected path, the same whichever point comes first.
TEST(RasterLine, RandomLinesAreUnbrokenAndSymmetric)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::int32_t> column(0, 599);
    std::uniform_int_distribution<std::int32_t> row(0, 39);
    for (int trial = 0; trial < 300; ++trial) {
        const TPixelPoint a{column(random), row(random)};
        const TPixelPoint b{trial % 3 == 0 ? a.X + (trial % 7) - 3 : column(random), row(random)};
        if (b.X < 0 || b.X > 599)
            continue;
        TBitmap forward;
        forward.SetSize(600, 40);
        std::vector<std::int32_t> forwardFetches;
        raster::RasterLineThrough(RecordingRows{&forward, &forwardFetches}, a, b, Red);
        TBitmap backward;
        backward.SetSize(600, 40);
        std::vector<std::int32_t> backwardFetches;
        raster::RasterLineThrough(RecordingRows{&backward, &backwardFetches}, b, a, Red);

        const std::set<Pixel> pixels = PixelsOf(forward, Red);
        ASSERT_EQ(pixels, PixelsOf(backward, Red));
        const std::int32_t dx = std::abs(b.X - a.X);
        const std::int32_t dy = std::abs(b.Y - a.Y);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(std::max(dx, dy) + 1));
        ASSERT_TRUE(pixels.count({a.X, a.Y}) && pixels.count({b.X, b.Y}));
        // Ordered along the major axis, neighbours touch.
        std::vector<Pixel> path(pixels.begin(), pixels.end());
        if (dy > dx)
            std::sort(path.begin(), path.end(), [](Pixel p, Pixel q) { return p.second < q.second; });
        for (std::size_t k = 1; k < path.size(); ++k) {
            ASSERT_LE(std::abs(path[k].first - path[k - 1].first), 1);
            ASSERT_LE(std::abs(path[k].second - path[k - 1].second), 1);
        }
        const std::size_t fetches = dx == 0 || dy >= dx ? pixels.size() : static_cast<std::size_t>(dy) + 2;
        ASSERT_EQ(forwardFetches.size(), fetches);
        ASSERT_EQ(backwardFetches.size(), fetches);
    }
}

struct ErrorCase {
    TPixelPoint From;
    TPixelPoint To;
    std::vector<Pixel> PixelsBefore; // stored before the error, and kept
};

template <typename Error>
void ExpectLineError(const ErrorCase& c)
{
    TBitmap bitmap;
    bitmap.SetSize(600, 550);
    std::vector<std::int32_t> fetched;
    EXPECT_THROW(raster::RasterLineThrough(RecordingRows{&bitmap, &fetched}, c.From, c.To, Red), Error);
    EXPECT_EQ(PixelsOf(bitmap, Red), std::set<Pixel>(c.PixelsBefore.begin(), c.PixelsBefore.end()));
}

TEST(RasterLine, RowsOutsideTheBitmap)
{
    ExpectLineError<ScanLineIndexError>({{5, -1}, {5, 3}, {}});
    ExpectLineError<ScanLineIndexError>({{5, 548}, {5, 551}, {{5, 548}, {5, 549}}});
    ExpectLineError<ScanLineIndexError>({{0, 549}, {5, 550}, {{0, 549}, {1, 549}, {2, 549}}});
}

TEST(RasterLine, ColumnsOutsideTheBitmap)
{
    ExpectLineError<RangeCheckError>({{-1, 5}, {3, 5}, {}});
    ExpectLineError<RangeCheckError>({{600, 5}, {600, 6}, {}});
    ExpectLineError<RangeCheckError>({{598, 5}, {601, 5}, {{598, 5}, {599, 5}}});
    ExpectLineError<RangeCheckError>({{32767, 5}, {32767, 5}, {}});
}

TEST(RasterLine, IntegerOverflow)
{
    constexpr std::int32_t Max = 2147483647;
    constexpr std::int32_t Min = -Max - 1;
    ExpectLineError<IntegerOverflowError>({{Min, 0}, {Max, 0}, {}});
    ExpectLineError<IntegerOverflowError>({{0, Min}, {0, Max}, {}});
    // The first pixel is stored before the doubled increments overflow.
    ExpectLineError<IntegerOverflowError>({{0, 0}, {Max, 1}, {{0, 0}}});
    ExpectLineError<IntegerOverflowError>({{0, 0}, {1, Max}, {{0, 0}}});
}

TEST(RasterLine, ThroughTheImageControl)
{
    TImage image;
    TBitmap& bitmap = image.Picture().Bitmap();
    bitmap.SetSize(600, 550);
    RasterLine(image, {10, 10}, {14, 12}, Red);
    EXPECT_EQ(PixelsOf(bitmap, Red), (std::set<Pixel>{{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}));
    EXPECT_THROW(RasterLine(image, {0, 0}, {0, -5}, Red), ScanLineIndexError);
}

} // namespace
} // namespace varnel

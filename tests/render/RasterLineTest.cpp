#include "render/RasterLine.h"
#include "render/WireframePasses.h"
#include "scene/ScenePipeline.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include "PixelSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace varnel {
namespace {

using testing::Pixel;
using testing::PixelsOf;
constexpr std::uint8_t Red = RedIndex;

// The rows of a bitmap, with a log of every fetch.
struct RecordingRows {
    TBitmap* Bitmap;
    std::vector<std::int32_t>* Fetched;

    std::uint8_t* ScanLine(std::int32_t row)
    {
        Fetched->push_back(row);
        return Bitmap->ScanLine(row);
    }
    // A fetch all the same, whether or not the row was checked at it.
    std::uint8_t* RowAddress(std::int32_t row)
    {
        Fetched->push_back(row);
        return Bitmap->RowAddress(row);
    }
    std::int32_t Width() { return Bitmap->Width(); }
    std::int32_t Height() { return Bitmap->Height(); }
};

// The rows that the rasteriser fetches for a line: one per pixel, but a shallow line
// (0 <= |dy| < dx) fetches its first row twice and then one per change of row.
std::size_t ExpectedFetches(TPixelPoint a, TPixelPoint b)
{
    const std::int32_t dx = std::abs(b.X - a.X);
    const std::int32_t dy = std::abs(b.Y - a.Y);
    if (dx != 0 && dy < dx)
        return static_cast<std::size_t>(dy) + 2;
    return static_cast<std::size_t>(std::max(dx, dy)) + 1;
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
        ASSERT_EQ(forwardFetches.size(), ExpectedFetches(a, b));
        ASSERT_EQ(backwardFetches.size(), ExpectedFetches(a, b));
    }
}

// A line whose two ends lie inside the bitmap is checked once; it must store the very pixels,
// with the very fetches, of a line checked at every pixel.
TEST(RasterLine, ALineCheckedOnceIsALineCheckedAtEveryPixel)
{
    TBitmap once;
    TBitmap each;
    once.SetSize(40, 30);
    each.SetSize(40, 30);
    std::mt19937 generator(11);
    std::uniform_int_distribution<std::int32_t> column(0, 39);
    std::uniform_int_distribution<std::int32_t> row(0, 29);
    for (int line = 0; line < 2000; ++line) {
        TPixelPoint from{column(generator), row(generator)};
        TPixelPoint to{column(generator), row(generator)};
        std::vector<std::int32_t> onceFetches;
        std::vector<std::int32_t> eachFetches;
        const auto color = static_cast<std::uint8_t>(line % 200);
        raster::RasterLineThrough(RecordingRows{&once, &onceFetches}, from, to, color);
        if (to.X < from.X)
            std::swap(from, to);
        raster::PlotLine(raster::TPlotter<RecordingRows, raster::TPixelChecks::EachPixel>(RecordingRows{&each, &eachFetches},
                                                                                          color),
                         from, to, to.X - from.X);
        ASSERT_EQ(onceFetches, eachFetches);
        for (std::int32_t y = 0; y < 30; ++y)
            ASSERT_TRUE(std::equal(once.ScanLine(y), once.ScanLine(y) + 40, each.ScanLine(y))) << line;
    }
}

constexpr std::int32_t Max = 2147483647;
constexpr std::int32_t Min = -Max - 1;

struct ErrorCase {
    TPixelPoint From;
    TPixelPoint To;
    std::string Error;
    std::vector<Pixel> PixelsBefore; // stored before the error, and kept
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << '(' << c.From.X << ", " << c.From.Y << ") to (" << c.To.X << ", " << c.To.Y << ')';
}

class RasterLineError : public ::testing::TestWithParam<ErrorCase> {};

// Nothing is clipped: the error names what left the bitmap or the 32-bit range, and the
// pixels stored before it stay.
TEST_P(RasterLineError, EndsTheLineWhereItHappens)
{
    const ErrorCase& c = GetParam();
    TBitmap bitmap;
    bitmap.SetSize(600, 550);
    std::vector<std::int32_t> fetched;
    try {
        raster::RasterLineThrough(RecordingRows{&bitmap, &fetched}, c.From, c.To, Red);
        ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.what(), c.Error);
    }
    EXPECT_EQ(PixelsOf(bitmap, Red), std::set<Pixel>(c.PixelsBefore.begin(), c.PixelsBefore.end()));
}

INSTANTIATE_TEST_SUITE_P(Lines, RasterLineError, ::testing::Values(
    // Rows outside the bitmap.
    ErrorCase{{5, -1}, {5, 3}, "Scan line index out of range", {}},
    ErrorCase{{5, 548}, {5, 551}, "Scan line index out of range", {{5, 548}, {5, 549}}},
    ErrorCase{{0, 549}, {5, 550}, "Scan line index out of range", {{0, 549}, {1, 549}, {2, 549}}},
    // Columns outside it, on either side.
    ErrorCase{{-1, 5}, {3, 5}, "Range check error", {}},
    ErrorCase{{600, 5}, {600, 6}, "Range check error", {}},
    ErrorCase{{598, 5}, {601, 5}, "Range check error", {{598, 5}, {599, 5}}},
    ErrorCase{{32767, 5}, {32767, 5}, "Range check error", {}},
    // Distances beyond 32 bits; the first pixel is stored before the doubled increments
    // overflow.
    ErrorCase{{Min, 0}, {Max, 0}, "Integer overflow", {}},
    ErrorCase{{0, Min}, {0, Max}, "Integer overflow", {}},
    ErrorCase{{0, 0}, {Max, 1}, "Integer overflow", {{0, 0}}},
    ErrorCase{{0, 0}, {1, Max}, "Integer overflow", {{0, 0}}}));

TEST(RasterLine, ThroughTheImageControl)
{
    TImage image;
    TBitmap& bitmap = image.Picture().Bitmap();
    bitmap.SetSize(ImageWidth, ImageHeight);
    RasterLine(image, {10, 10}, {14, 12}, Red);
    EXPECT_EQ(PixelsOf(bitmap, Red), (std::set<Pixel>{{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}));
    EXPECT_THROW(RasterLine(image, {0, 0}, {0, -5}, Red), ScanLineIndexError);
}

// The passes of one "Scan Lines" click: 101 times every edge of the default grid, each line
// with all of its row fetches.
TEST(ScanLinePasses, FetchEveryRowOfEveryEdge101Times)
{
    class IgnoreMessages : public TMessageSink {
        void ShowError(std::string_view) override {}
    } messages;
    auto scene = std::make_unique<TSceneState>();
    RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    std::size_t fetchesPerPass = 0;
    ForEachEdge(*scene, [&fetchesPerPass](const TMeshNode& a, const TMeshNode& b) {
        fetchesPerPass += ExpectedFetches({a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY});
    });

    TBitmap bitmap;
    bitmap.SetSize(ImageWidth, ImageHeight);
    std::vector<std::int32_t> fetched;
    DrawScanLinePassesThrough(RecordingRows{&bitmap, &fetched}, *scene);
    EXPECT_EQ(fetched.size(), 101 * fetchesPerPass);
    EXPECT_GT(fetchesPerPass, 7320u);
}

} // namespace
} // namespace varnel

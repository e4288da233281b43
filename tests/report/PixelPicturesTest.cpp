#include "report/PixelPictures.h"

#include "toolkit/PictureFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace varnel {
namespace {

constexpr std::size_t At(int column, int row)
{
    return std::size_t{ImageWidth} * static_cast<std::size_t>(row) + static_cast<std::size_t>(column);
}

TEST(PixelPictures, WhiteOnBlackAndTheFourKindsOfPixel)
{
    TPixelMask scan(std::size_t{ImageWidth} * ImageHeight);
    TPixelMask way(scan.size());
    scan[At(10, 20)] = way[At(10, 20)] = 1; // both
    way[At(599, 0)] = 1;                    // the way alone
    scan[At(0, 549)] = 1;                   // Scan Lines alone

    const QImage mask = MaskPicture(way);
    ASSERT_EQ(mask.size(), QSize(ImageWidth, ImageHeight));
    EXPECT_EQ(mask.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(mask.pixel(10, 20), qRgb(255, 255, 255));
    EXPECT_EQ(mask.pixel(599, 0), qRgb(255, 255, 255));
    EXPECT_EQ(mask.pixel(0, 549), qRgb(0, 0, 0));

    const QImage difference = DifferencePicture(way, scan);
    ASSERT_EQ(difference.format(), QImage::Format_Indexed8);
    EXPECT_EQ(difference.pixelIndex(10, 20), SameIndex);
    EXPECT_EQ(difference.pixelIndex(599, 0), ExtraIndex);
    EXPECT_EQ(difference.pixelIndex(0, 549), MissingIndex);
    EXPECT_EQ(difference.pixelIndex(300, 300), NeitherIndex);
    EXPECT_EQ(difference.color(SameIndex), qRgb(150, 150, 150));
    EXPECT_EQ(difference.color(ExtraIndex), qRgb(0, 210, 0));
    EXPECT_EQ(difference.color(MissingIndex), qRgb(255, 0, 255));
    EXPECT_EQ(difference.color(NeitherIndex), qRgb(0, 0, 0));
}

// The densest region holds the densest cluster, centred on it, and stays inside the picture;
// a mask with nothing set has none.
TEST(PixelPictures, DensestRegionFindsTheDensestCluster)
{
    TPixelMask marked(std::size_t{ImageWidth} * ImageHeight);
    EXPECT_FALSE(DensestRegion(marked, QSize(80, 75)).has_value());

    // A sparse cluster of 9 pixels in the middle, a dense one of 25 near the left, and single
    // pixels strewn about.
    for (int k = 0; k < 9; ++k)
        marked[At(300 + 6 * (k % 3), 200 + 6 * (k / 3))] = 1;
    for (int k = 0; k < 25; ++k)
        marked[At(100 + k % 5, 400 + k / 5)] = 1;
    for (int k = 0; k < 20; ++k)
        marked[At((k * 131) % ImageWidth, (k * 97) % 30)] = 1;
    const std::optional<QRect> region = DensestRegion(marked, QSize(80, 75));
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->size(), QSize(80, 75));
    EXPECT_TRUE(region->contains(QRect(100, 400, 5, 5)));
    // Centred on the cluster: as much room on each side, to a pixel.
    EXPECT_NEAR(region->center().x(), 102, 1);
    EXPECT_NEAR(region->center().y(), 402, 1);

    // A cluster in a corner: the region is moved back inside the picture.
    TPixelMask corner(marked.size());
    corner[At(ImageWidth - 1, ImageHeight - 1)] = corner[At(ImageWidth - 2, ImageHeight - 1)] = 1;
    EXPECT_EQ(DensestRegion(corner, QSize(80, 75)), QRect(ImageWidth - 80, ImageHeight - 75, 80, 75));
}

QRgb WholeAt(const QImage& picture, int x, int y)
{
    return picture.pixel(ZoomWholeAt.x() + x, ZoomWholeAt.y() + y);
}

// Each differing pixel is marked in its colour, 3 x 3 about it, and drawn itself over every
// mark; the pixels both draw are dimmed; the enlarged region repeats the exact pixels.
TEST(PixelPictures, ZoomMarksEveryDifferingPixelAndEnlargesTheDensest)
{
    TPixelMask scan(std::size_t{ImageWidth} * ImageHeight);
    TPixelMask way(scan.size());
    for (int x = 50; x < 150; ++x)
        scan[At(x, 300)] = way[At(x, 300)] = 1; // a line both draw
    way[At(60, 301)] = 1;  // the way alone, beside the line
    scan[At(61, 302)] = 1; // Scan Lines alone, its mark touching the way's
    way[At(400, 100)] = 1; // far away
    const QImage zoom = DifferenceZoomPicture(way, scan, Agreement(way, scan), {"AGG", "Scan Lines"}).convertToFormat(QImage::Format_RGB32);

    const QRgb green = qRgb(0, 210, 0);
    const QRgb magenta = qRgb(255, 0, 255);
    // Each differing pixel in its own colour, though the other's mark reaches it.
    EXPECT_EQ(WholeAt(zoom, 60, 301), green);
    EXPECT_EQ(WholeAt(zoom, 61, 302), magenta);
    // The marks: every pixel of the 3 x 3 around the lone pixel, and nothing beyond it.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const bool inside = std::abs(dx) <= 1 && std::abs(dy) <= 1;
            EXPECT_EQ(WholeAt(zoom, 400 + dx, 100 + dy), inside ? green : qRgb(0, 0, 0)) << dx << ", " << dy;
        }
    // The line, dimmed where no mark covers it, and the background black.
    EXPECT_EQ(WholeAt(zoom, 120, 300), ZoomDimmedColor);
    EXPECT_EQ(WholeAt(zoom, 120, 310), qRgb(0, 0, 0));

    // The region holds the pair beside the line (two differing pixels against one far away),
    // outlined just outside itself on the whole picture.
    const std::optional<QRect> region = DensestRegion(
        [&] {
            TPixelMask differing(scan.size());
            differing[At(60, 301)] = differing[At(61, 302)] = differing[At(400, 100)] = 1;
            return differing;
        }(),
        ZoomWindow);
    ASSERT_TRUE(region.has_value());
    ASSERT_TRUE(region->contains(60, 301) && region->contains(61, 302));
    EXPECT_EQ(WholeAt(zoom, region->left() - 1, region->top() + 10), ZoomOutlineColor);
    // Enlarged ZoomFactor times, nearest neighbour: every screen pixel of a source pixel alike.
    const auto enlarged = [&](int x, int y, int dx, int dy) {
        return zoom.pixel(ZoomCropAt.x() + (x - region->left()) * ZoomFactor + dx,
                          ZoomCropAt.y() + (y - region->top()) * ZoomFactor + dy);
    };
    for (int d = 0; d < ZoomFactor; ++d) {
        EXPECT_EQ(enlarged(60, 301, d, ZoomFactor - 1 - d), green);
        EXPECT_EQ(enlarged(61, 302, d, d), magenta);
        EXPECT_EQ(enlarged(70, 300, d, 0), ZoomDimmedColor);
        EXPECT_EQ(enlarged(70, 301, d, 0), qRgb(0, 0, 0));
    }
}

// The legend: the three counts, the share that differs (never 0.0 % where one pixel does),
// and what the two halves show where there is a region to enlarge.
TEST(PixelPictures, ZoomLegendSaysTheCounts)
{
    struct Case {
        TPixelAgreement Agreement;
        bool Region;
        TDifferenceLegend Legend;
    };
    const Case cases[] = {
        {{30405, 2714, 2690}, true,
         {"both draw: 30405", "only AGG: 2714", "only Scan Lines: 2690",
          "5404 of the 35809 pixels that either draws differ (15.1 %); left: each marked 3 \u00d7 3; right: the densest 80 "
          "\u00d7 75 region (outlined), 6 times"}},
        {{49212, 1, 0}, true,
         {"both draw: 49212", "only AGG: 1", "only Scan Lines: 0",
          "1 of the 49213 pixels that either draws differ (under 0.1 %); left: each marked 3 \u00d7 3; right: the densest 80 "
          "\u00d7 75 region (outlined), 6 times"}},
        {{100, 0, 0}, false,
         {"both draw: 100", "only AGG: 0", "only Scan Lines: 0", "0 of the 100 pixels that either draws differ (0.0 %)"}},
    };
    for (const Case& c : cases) {
        const TDifferenceLegend legend = DifferenceLegend(
            c.Agreement, {"AGG", "Scan Lines"}, c.Region ? std::optional<QRect>(QRect(0, 0, 80, 75)) : std::nullopt);
        EXPECT_EQ(legend.Both, c.Legend.Both);
        EXPECT_EQ(legend.OnlyDrawing, c.Legend.OnlyDrawing);
        EXPECT_EQ(legend.OnlyReference, c.Legend.OnlyReference);
        EXPECT_EQ(legend.Summary.toStdString(), c.Legend.Summary.toStdString());
    }
}

TEST(PixelPictures, RefuseAMaskOfAnotherSize)
{
    EXPECT_THROW(MaskPicture(TPixelMask(10)), std::invalid_argument);
    EXPECT_THROW(DifferencePicture(TPixelMask(10), TPixelMask(10)), std::invalid_argument);
    EXPECT_THROW(DifferenceZoomPicture(TPixelMask(10), TPixelMask(10), {}, {}), std::invalid_argument);
    EXPECT_THROW(DensestRegion(TPixelMask(10), ZoomWindow), std::invalid_argument);
}

} // namespace
} // namespace varnel

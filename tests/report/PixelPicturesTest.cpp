#include "report/PixelPictures.h"

#include "toolkit/PictureFormat.h"

#include <gtest/gtest.h>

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

TEST(PixelPictures, RefuseAMaskOfAnotherSize)
{
    EXPECT_THROW(MaskPicture(TPixelMask(10)), std::invalid_argument);
    EXPECT_THROW(DifferencePicture(TPixelMask(10), TPixelMask(10)), std::invalid_argument);
}

} // namespace
} // namespace varnel

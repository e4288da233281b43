/*
 * Checks that an indexed bitmap, its Qt view and its canvas all work on one block of bytes, one
 * palette index per pixel. Tests write through one route and read back through another: a byte set
 * by ScanLine must show in IndexedView, and a canvas line must show up as zeros in the rows.
 * SetSize comes first in each test, since rows and drawing need the pixels it creates.
 */
#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace varnel {
namespace {

TEST(Bitmap, RowsOfOneBytePerPixel)
{
    TBitmap bitmap;
    bitmap.SetSize(600, 550);
    EXPECT_EQ(bitmap.Width(), 600);
    EXPECT_EQ(bitmap.Height(), 550);
    EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 600);
    EXPECT_EQ(bitmap.ScanLine(549) - bitmap.ScanLine(0), 549 * 600);
    EXPECT_EQ(bitmap.ScanLine(0)[0], WhiteIndex);
    EXPECT_EQ(bitmap.ScanLine(549)[599], WhiteIndex);
    EXPECT_THROW(bitmap.ScanLine(-1), ScanLineIndexError);
    EXPECT_THROW(bitmap.ScanLine(550), ScanLineIndexError);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_THROW(bitmap.ScanLine(-2147483647 - 1), ScanLineIndexError);
}

TEST(Bitmap, ViewsShareThePixels)
{
    TBitmap bitmap;
    bitmap.SetSize(600, 550);
    std::array<TRGBQuad, 256> colors{};
    // Blue comes first in a TRGBQuad, so this entry is red, as the qRgb(255, 0, 0) below confirms.
    colors[5] = TRGBQuad{0, 0, 255, 0};
    EXPECT_EQ(bitmap.SetColorTable(0, 256, colors.data()), 256);
    const QImage shown = bitmap.IndexedView(); // a paint event may hold a copy of the view
    // With a copy of the view alive, a QImage that changes its color table detaches to new pixels;
    // the constBits check below proves the view still uses the bitmap's own.
    EXPECT_EQ(bitmap.SetColorTable(5, 1, &colors[5]), 1);

    const QImage& view = bitmap.IndexedView();
    EXPECT_EQ(view.format(), QImage::Format_Indexed8);
    EXPECT_EQ(view.size(), QSize(600, 550));
    EXPECT_EQ(view.colorCount(), 256);
    EXPECT_EQ(view.constBits(), bitmap.ScanLine(0));
    EXPECT_EQ(view.color(5), qRgb(255, 0, 0));

    bitmap.ScanLine(7)[3] = 5;
    EXPECT_EQ(view.pixelIndex(3, 7), 5);
    EXPECT_EQ(view.pixel(3, 7), qRgb(255, 0, 0));
}

TEST(Bitmap, ColorTableThatDoesNotFitSetsNothing)
{
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    std::array<TRGBQuad, 2> colors{TRGBQuad{1, 2, 3, 0}, TRGBQuad{4, 5, 6, 0}};
    // Entries 255 and 256 are asked for and the table ends at 255, so even the one that fits is
    // left black.
    EXPECT_EQ(bitmap.SetColorTable(255, 2, colors.data()), 0);
    EXPECT_EQ(bitmap.SetColorTable(-1, 1, colors.data()), 0);
    EXPECT_EQ(bitmap.ColorTable()[255], qRgb(0, 0, 0));
    EXPECT_EQ(bitmap.SetColorTable(254, 2, colors.data()), 2);
    EXPECT_EQ(bitmap.ColorTable()[255], qRgb(6, 5, 4));
}

TEST(Canvas, LinesAreBlackIndexZeroInTheSameBytes)
{
    TBitmap bitmap;
    bitmap.SetSize(40, 30);
    int changes = 0;
    bitmap.Canvas().SetOnChange([&changes] { ++changes; });
    bitmap.Canvas().MoveTo(2, 5);
    bitmap.Canvas().LineTo(12, 5);
    EXPECT_EQ(bitmap.Canvas().PenPosition(), QPoint(12, 5));
    EXPECT_EQ(changes, 1);
    // Stops at x = 11: the end pixel, 12, is left unchecked.
    for (int x = 2; x < 12; ++x)
        EXPECT_EQ(bitmap.ScanLine(5)[x], 0) << x;
    EXPECT_EQ(bitmap.ScanLine(4)[5], WhiteIndex);
    EXPECT_EQ(bitmap.ScanLine(6)[5], WhiteIndex);
    EXPECT_EQ(bitmap.ScanLine(5)[1], WhiteIndex);
    EXPECT_EQ(bitmap.ScanLine(5)[14], WhiteIndex);

    // The pen goes on from where the last line ended.
    bitmap.Canvas().LineTo(12, 20);
    for (int y = 6; y < 20; ++y)
        EXPECT_EQ(bitmap.ScanLine(y)[12], 0) << y;
    EXPECT_EQ(changes, 2);

    // Rows written directly show through the canvas's own drawing.
    bitmap.ScanLine(25)[30] = 5;
    bitmap.Canvas().MoveTo(0, 25);
    bitmap.Canvas().LineTo(3, 25);
    EXPECT_EQ(bitmap.ScanLine(25)[30], 5);

    // Lines off the bitmap are clipped by the painter: no byte changes.
    const std::vector<std::uint8_t> before(bitmap.ScanLine(0), bitmap.ScanLine(0) + 40 * 30);
    bitmap.Canvas().MoveTo(-100, -100);
    bitmap.Canvas().LineTo(-50, 1000);
    // Still at y of about 918 when x reaches 40, this line passes far below the 30 rows.
    bitmap.Canvas().LineTo(1000, 40);
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.ScanLine(0), bitmap.ScanLine(0) + 40 * 30), before);
}

TEST(Canvas, DrawingTheBitmapOntoItselfKeepsThePixelsAndReportsAChange)
{
    TBitmap bitmap;
    bitmap.SetSize(8, 8);
    bitmap.ScanLine(3)[3] = 77;
    int changes = 0;
    bitmap.Canvas().SetOnChange([&changes] { ++changes; });
    bitmap.Canvas().Draw(0, 0, bitmap);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bitmap.ScanLine(3)[3], 77);
    EXPECT_EQ(bitmap.ScanLine(0)[0], WhiteIndex);
}

} // namespace
} // namespace varnel

/*
 * Draws the mesh edges in two ways: bytes stored straight into a bitmap's rows, or MoveTo and
 * LineTo on its canvas. The functions that take an image draw into it and leave their result
 * there, over the whole mesh or a list of lines. The one-pass functions draw on a bitmap of their
 * own and turn its bytes into a mask. Both ways walk the mesh with ForEachEdge, so their edges
 * come in the same order.
 */
#include "render/WireframePasses.h"

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace varnel {

void DrawScanLinePasses(TImage& image, const TSceneState& scene)
{
    DrawScanLinePassesThrough(raster::TImageRows(image), scene);
}

void DrawCanvasPasses(TImage& image, const TSceneState& scene)
{
    for (int pass = 0; pass < WireframePassCount; ++pass) {
        // The canvas is looked up afresh for each call, as the benchmark requires.
        ForEachEdge(scene, [&image](const TMeshNode& from, const TMeshNode& to) {
            // Needed for every edge, as the edges do not chain: after the one from (i, j) to (i +
            // 1, j) the next starts at (i, j) again.
            image.Picture().Bitmap().Canvas().MoveTo(from.ScreenX, from.ScreenY);
            image.Picture().Bitmap().Canvas().LineTo(to.ScreenX, to.ScreenY);
        });
    }
}

void DrawScanLines(TImage& image, std::span<const TPixelLine> lines)
{
    for (const TPixelLine& line : lines)
        RasterLine(image, line.From, line.To, ScanLineColor);
}

void DrawCanvasLines(TImage& image, std::span<const TPixelLine> lines)
{
    for (const TPixelLine& line : lines) {
        image.Picture().Bitmap().Canvas().MoveTo(line.From.X, line.From.Y);
        image.Picture().Bitmap().Canvas().LineTo(line.To.X, line.To.Y);
    }
}

namespace {

// The rows of a bitmap of the picture's size, reached directly rather than through an image
// control: for a picture of one pass, not for a timing.
class BitmapRows {
public:
    explicit BitmapRows(TBitmap& bitmap) : bitmap_(&bitmap) {}
    std::uint8_t* ScanLine(std::int32_t row) { return bitmap_->ScanLine(row); }
    std::uint8_t* RowAddress(std::int32_t row) { return bitmap_->RowAddress(row); }
    std::int32_t Width() { return bitmap_->Width(); }
    std::int32_t Height() { return bitmap_->Height(); }

private:
    TBitmap* bitmap_;
};

// The bitmap's rows lie one after another with no padding.
TPixelMask DrawnPixelsOf(TBitmap& bitmap)
{
    // Only the address of row 0 is fetched and the span runs on from it, so the bitmap must
    // already have exactly the picture's size.
    return DrawnPixels(std::span<const std::uint8_t>(bitmap.ScanLine(0), std::size_t{ImageWidth} * ImageHeight),
                       WhiteIndex);
}

} // namespace

TLibrary ScanLinesLibrary()
{
    return {"Varnel", VARNEL_VERSION};
}

TLibrary CanvasLinesLibrary()
{
    return {"Qt", qVersion()};
}

TPixelMask ScanLinesOnePass(const TSceneState& scene)
{
    TBitmap bitmap;
    bitmap.SetSize(ImageWidth, ImageHeight);
    ForEachEdge(scene, [&bitmap](const TMeshNode& from, const TMeshNode& to) {
        // The rasteriser still checks each line here, so an edge that leaves the bitmap throws and
        // no mask is returned.
        raster::RasterLineThrough(BitmapRows(bitmap), TPixelPoint{from.ScreenX, from.ScreenY},
                                  TPixelPoint{to.ScreenX, to.ScreenY}, ScanLineColor);
    });
    return DrawnPixelsOf(bitmap);
}

TPixelMask CanvasLinesOnePass(const TSceneState& scene)
{
    TBitmap bitmap;
    bitmap.SetSize(ImageWidth, ImageHeight);
    ForEachEdge(scene, [&bitmap](const TMeshNode& from, const TMeshNode& to) {
        bitmap.Canvas().MoveTo(from.ScreenX, from.ScreenY);
        bitmap.Canvas().LineTo(to.ScreenX, to.ScreenY);
    });
    // Painting ends before the bytes are read, so that the mask is taken from a finished drawing.
    bitmap.Canvas().EndPainting();
    return DrawnPixelsOf(bitmap);
}

} // namespace varnel

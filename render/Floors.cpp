/*
 * Draws a scene's mesh edges, or a batch of lines, into one scratch bitmap in several ways, so
 * that their costs can be compared. The unchecked drawers share the clearing, the bounds test and
 * the single pass read back as a mask, and differ in how they store pixels. One steps along each
 * line as it draws; the listed ones first turn the lines into byte offsets and then only store at
 * them, so their preparation must come before their passes. The painter draws through Qt on the
 * same bytes.
 */
#include "render/Floors.h"

#include "render/RasterLine.h"
#include "render/RawLine.h"
#include "render/WireframePasses.h"
#include "toolkit/Canvas.h"
#include "toolkit/PictureFormat.h"

#include <algorithm>

namespace varnel {

bool EdgesInside(const TSceneState& scene, std::int32_t width, std::int32_t height)
{
    bool inside = true;
    // The walk goes on after a node fails, but `inside` can never turn true again. A scene without
    // edges counts as inside.
    ForEachEdge(scene, [&](const TMeshNode& from, const TMeshNode& to) {
        for (const TMeshNode* node : {&from, &to})
            inside = inside && node->ScreenX >= 0 && node->ScreenX < width && node->ScreenY >= 0 &&
                     node->ScreenY < height;
    });
    return inside;
}

TScratchBitmap::TScratchBitmap() : pixels_(std::size_t{ImageWidth} * ImageHeight, WhiteIndex) {}

void TScratchBitmap::Clear()
{
    // The fill is in place, so the address that the painter floor's view took from the vector
    // stays valid.
    std::fill(pixels_.begin(), pixels_.end(), WhiteIndex);
}

TLibrary TUncheckedScanLines::Library() const
{
    return ScanLinesLibrary();
}

bool TUncheckedScanLines::CanDraw(const TSceneState& scene) const
{
    return EdgesInside(scene, ImageWidth, ImageHeight);
}

TPixelMask TUncheckedScanLines::OnePass(const TSceneState& scene)
{
    // Pixels left from an earlier drawing would show up in the mask, and a listed floor draws only
    // what Prepare has listed.
    bitmap_.Clear();
    Prepare(scene);
    DrawPasses(scene, 1);
    return DrawnPixels(bitmap_.Bytes(), WhiteIndex);
}

void TRawFloor::DrawPasses(const TSceneState& scene, int passes)
{
    std::uint8_t* const pixels = Pixels();
    for (int pass = 0; pass < passes; ++pass)
        ForEachEdge(scene, [pixels](const TMeshNode& a, const TMeshNode& b) {
            // Nothing here tests the coordinates, so CanDraw must hold for the scene first.
            RawLine(pixels, ImageWidth, a.ScreenX, a.ScreenY, b.ScreenX, b.ScreenY, ScanLineColor);
        });
}

void TRawFloor::DrawLines(std::span<const TPixelLine> lines)
{
    std::uint8_t* const pixels = Pixels();
    for (const TPixelLine& line : lines)
        RawLine(pixels, ImageWidth, line.From.X, line.From.Y, line.To.X, line.To.Y, ScanLineColor);
}

namespace {

// A plot that stores nothing: it notes each pixel's offset as Scan Lines would store it.
class TOffsetList {
public:
    TOffsetList(std::vector<std::uint32_t>& offsets, std::int32_t width) : offsets_(&offsets), width_(width) {}
    // With a width of 100, Fetch(3) sets the row start to 300 and Store(7) then appends 307.
    void Fetch(std::int32_t row) { rowStart_ = static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(width_); }
    void Store(std::int32_t column) { offsets_->push_back(rowStart_ + static_cast<std::uint32_t>(column)); }

private:
    std::vector<std::uint32_t>* offsets_;
    std::int32_t width_;
    std::uint32_t rowStart_ = 0;
};

} // namespace

void AppendScanLinesOffsets(std::vector<std::uint32_t>& offsets, std::int32_t width, TPixelPoint from, TPixelPoint to)
{
    // From the left end, as Scan Lines draws.
    if (to.X < from.X)
        std::swap(from, to);
    // After the swap the column distance passed here is never negative.
    raster::PlotLine(TOffsetList(offsets, width), from, to, to.X - from.X);
}

void TListedFloor::Prepare(const TSceneState& scene)
{
    offsets_.clear();
    // The offsets now belong to the scene. Were the old span kept, DrawLines with those same lines
    // would skip the listing and store the scene's pixels.
    listedLines_ = {};
    ForEachEdge(scene, [this](const TMeshNode& a, const TMeshNode& b) {
        AppendScanLinesOffsets(offsets_, ImageWidth, {a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY});
    });
    Listed(offsets_);
}

void TListedFloor::PrepareLines(std::span<const TPixelLine> lines)
{
    // A span is matched by address and length alone, so drawing the span just prepared goes
    // straight to the stores.
    if (lines.data() == listedLines_.data() && lines.size() == listedLines_.size())
        return;
    offsets_.clear();
    for (const TPixelLine& line : lines)
        AppendScanLinesOffsets(offsets_, ImageWidth, line.From, line.To);
    Listed(offsets_);
    listedLines_ = lines;
}

void TListedFloor::DrawPasses(const TSceneState&, int passes)
{
    std::uint8_t* const pixels = Pixels();
    for (int pass = 0; pass < passes; ++pass)
        StoreAt(pixels, offsets_);
}

void TListedFloor::DrawLines(std::span<const TPixelLine> lines)
{
    PrepareLines(lines);
    StoreAt(Pixels(), offsets_);
}

void TStoreFloor::StoreAt(std::uint8_t* pixels, std::span<const std::uint32_t> offsets) const
{
    // A pixel shared by several edges is in the list once for each, and is stored that often.
    for (const std::uint32_t offset : offsets)
        pixels[offset] = ScanLineColor;
}

// The view borrows the bitmap's bytes, so the bitmap must outlive this object. The row length is
// given because QImage otherwise expects rows aligned to four bytes. The painter is declared after
// the view, so it is destroyed first.
TPainterFloor::TPainterFloor(TScratchBitmap& bitmap)
    : bitmap_(bitmap), view_(bitmap.Pixels(), ImageWidth, ImageHeight, ImageWidth, QImage::Format_Grayscale8),
      painter_(&view_)
{
    painter_.setPen(CanvasPen());
}

TLibrary TPainterFloor::Library() const
{
    return CanvasLinesLibrary();
}

void TPainterFloor::DrawPasses(const TSceneState& scene, int passes)
{
    for (int pass = 0; pass < passes; ++pass)
        ForEachEdge(scene, [this](const TMeshNode& a, const TMeshNode& b) {
            painter_.drawLine(QPoint(a.ScreenX, a.ScreenY), QPoint(b.ScreenX, b.ScreenY));
        });
}

TPixelMask TPainterFloor::OnePass(const TSceneState& scene)
{
    bitmap_.Clear();
    DrawPasses(scene, 1);
    return DrawnPixels(bitmap_.Bytes(), WhiteIndex);
}

void TPainterFloor::DrawLines(std::span<const TPixelLine> lines)
{
    for (const TPixelLine& line : lines)
        painter_.drawLine(QPoint(line.From.X, line.From.Y), QPoint(line.To.X, line.To.Y));
}

} // namespace varnel

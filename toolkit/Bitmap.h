#pragma once

// The 8-bit bitmap that both drawing ways draw into: one byte per pixel, each a palette
// index, rows top to bottom with no padding. Qt's painter cannot draw on an indexed
// image, so the canvas paints on a Grayscale8 view of the same bytes (gray level k is
// index k) and the image control shows an Indexed8 view of them with the colour table.
// The pixels are never copied between the views.

#include "runtime/RunTimeError.h"
#include "toolkit/PictureFormat.h"

#include <QColor>
#include <QImage>
#include <QList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace varnel {

class TCanvas;

// The type of the bitmap's pixels. The bytes are created as this type, and a store through
// it cannot be taken for a store into the bitmap's own fields, so a loop that stores pixels
// may keep the bitmap's height and row table in registers. Reads and writes through
// std::uint8_t* remain valid, as for any object.
enum class TPixelIndex : std::uint8_t {};

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Makes the bitmap width x height pixels of one byte each, all white (index 215).
    void SetSize(std::int32_t width, std::int32_t height);
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

    // The address of row `row` (0 = top), `Width()` bytes. Throws ScanLineIndexError for a
    // row outside 0..Height()-1.
    std::uint8_t* ScanLine(std::int32_t row)
    {
        const auto index = static_cast<std::uint32_t>(row);
        if (index >= static_cast<std::uint32_t>(height_)) [[unlikely]]
            ThrowScanLineIndexError();
        return rowAddresses_[index];
    }

    // The address of row `row` without the check: the caller keeps 0 <= row < Height().
    std::uint8_t* RowAddress(std::int32_t row) { return rowAddresses_[static_cast<std::uint32_t>(row)]; }

    // Writes `count` entries of the colour table from `start` on. Returns the number of
    // entries set: `count`, or 0 when they do not fit in the table's 256 entries.
    int SetColorTable(int start, int count, const TRGBQuad* entries);
    const QList<QRgb>& ColorTable() const { return colorTable_; }

    // The canvas that draws on this bitmap through Qt's painter.
    TCanvas& Canvas() { return *canvas_; }

    // The bitmap with its colour table, for display.
    const QImage& IndexedView() const { return indexedView_; }

private:
    friend class TCanvas;

    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowScanLineIndexError() { throw ScanLineIndexError(); }

    void MakeViews();
    void MakeIndexedView();

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // QImage wants rows aligned to 32 bits; the buffer's start is aligned by new[].
    std::unique_ptr<TPixelIndex[]> pixels_;
    // The address of each row, so that a fetch is a table look-up.
    std::vector<std::uint8_t*> rowAddresses_;
    QList<QRgb> colorTable_;
    QImage grayscaleView_;
    QImage indexedView_;
    std::unique_ptr<TCanvas> canvas_;
};

} // namespace varnel

#include "toolkit/Bitmap.h"

#include "toolkit/Canvas.h"

#include <cstring>

namespace varnel {

TBitmap::TBitmap() : colorTable_(256, qRgb(0, 0, 0)), canvas_(std::make_unique<TCanvas>(*this)) {}

TBitmap::~TBitmap()
{
    // The painter must let go of the grayscale view before the views and pixels go.
    canvas_.reset();
}

void TBitmap::SetSize(std::int32_t width, std::int32_t height)
{
    canvas_->EndPainting();
    width_ = width;
    height_ = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels_ = std::make_unique<TPixelIndex[]>(size);
    std::memset(pixels_.get(), WhiteIndex, size);
    rowAddresses_.resize(static_cast<std::size_t>(height));
    for (std::int32_t row = 0; row < height; ++row)
        rowAddresses_[static_cast<std::size_t>(row)] = reinterpret_cast<std::uint8_t*>(
            pixels_.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width));
    MakeViews();
}

int TBitmap::SetColorTable(int start, int count, const TRGBQuad* entries)
{
    if (start < 0 || count < 0 || start + count > 256 || entries == nullptr)
        return 0;
    for (int k = 0; k < count; ++k)
        colorTable_[start + k] = qRgb(entries[k].Red, entries[k].Green, entries[k].Blue);
    MakeIndexedView();
    return count;
}

void TBitmap::MakeViews()
{
    auto* bytes = reinterpret_cast<uchar*>(pixels_.get());
    grayscaleView_ = QImage(bytes, width_, height_, width_, QImage::Format_Grayscale8);
    MakeIndexedView();
}

void TBitmap::MakeIndexedView()
{
    // A fresh view each time: changing the colour table of a view that a paint event
    // still shares would make Qt copy the pixels, and the views would drift apart.
    auto* bytes = reinterpret_cast<uchar*>(pixels_.get());
    indexedView_ = QImage(bytes, width_, height_, width_, QImage::Format_Indexed8);
    indexedView_.setColorTable(colorTable_);
}

} // namespace varnel

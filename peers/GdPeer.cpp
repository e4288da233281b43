/*
 * Draws with libgd into a palette image whose pixels are colour indices, so Surface can hand them
 * out as they are. The constructor fixes the two indices; Clear fills with one and DrawLine draws
 * with the other. libgd writes its pixels at once, so nothing here needs a flush.
 */
#include "peers/GdPeer.h"

#include "toolkit/PictureFormat.h"

#include <gd.h>

#include <stdexcept>

namespace varnel {

TGdPeer::TGdPeer() : image_(gdImageCreate(ImageWidth, ImageHeight))
{
    // libgd reports why only on its own error channel; a null image is all the caller gets.
    if (image_ == nullptr)
        throw std::runtime_error("libgd could not create a 600 x 550 palette image");
    background_ = gdImageColorAllocate(image_, 255, 255, 255);
    ink_ = gdImageColorAllocate(image_, 0, 0, 0);
    // The background must be index 0, since OnePass takes every byte other than 0 as drawn; a
    // negative ink means that the allocation failed.
    if (background_ != 0 || ink_ < 0) {
        gdImageDestroy(image_);
        throw std::runtime_error("libgd could not allocate the palette image's colours");
    }
    gdImageSetThickness(image_, 1);
}

TGdPeer::~TGdPeer()
{
    gdImageDestroy(image_);
}

TLibrary TGdPeer::Library() const
{
    return {"libgd", gdVersionString()};
}

void TGdPeer::DrawPasses(const TSceneState& scene, int passes)
{
    DrawEdges(*this, scene, passes);
}

void TGdPeer::DrawLines(std::span<const TPixelLine> lines)
{
    DrawEach(*this, lines);
}

void TGdPeer::Clear()
{
    // Both corners are inclusive: a 600 x 550 image ends at 599, 549.
    gdImageFilledRectangle(image_, 0, 0, ImageWidth - 1, ImageHeight - 1, background_);
}

void TGdPeer::DrawLine(TPixelPoint from, TPixelPoint to)
{
    gdImageLine(image_, from.X, from.Y, to.X, to.Y, ink_);
}

std::vector<std::uint8_t> TGdPeer::Surface()
{
    std::vector<std::uint8_t> bytes(std::size_t{ImageWidth} * ImageHeight);
    std::size_t next = 0;
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x)
            bytes[next++] = static_cast<std::uint8_t>(gdImagePalettePixel(image_, x, y));
    return bytes;
}

std::uint8_t TGdPeer::DrawingValue() const
{
    return static_cast<std::uint8_t>(ink_);
}

} // namespace varnel

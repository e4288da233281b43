#include "report/PixelPictures.h"

#include "toolkit/PictureFormat.h"

#include <stdexcept>

namespace varnel {

namespace {

void CheckSize(const TPixelMask& mask)
{
    if (mask.size() != std::size_t{ImageWidth} * ImageHeight)
        throw std::invalid_argument("a pixel mask that is not of the picture's size");
}

// Fills a fresh 8-bit picture of the picture's size with value(index of the pixel).
template <typename Value>
QImage EightBitPicture(QImage::Format format, Value&& value)
{
    QImage picture(ImageWidth, ImageHeight, format);
    for (int row = 0; row < ImageHeight; ++row) {
        uchar* line = picture.scanLine(row);
        for (int column = 0; column < ImageWidth; ++column)
            line[column] = value(std::size_t{ImageWidth} * static_cast<std::size_t>(row) + static_cast<std::size_t>(column));
    }
    return picture;
}

} // namespace

QImage MaskPicture(const TPixelMask& mask)
{
    CheckSize(mask);
    return EightBitPicture(QImage::Format_Grayscale8,
                           [&mask](std::size_t k) { return static_cast<uchar>(mask[k] != 0 ? 255 : 0); });
}

QImage DifferencePicture(const TPixelMask& way, const TPixelMask& scanLines)
{
    CheckSize(way);
    CheckSize(scanLines);
    QImage picture = EightBitPicture(QImage::Format_Indexed8, [&](std::size_t k) {
        if (way[k] != 0)
            return static_cast<uchar>(scanLines[k] != 0 ? SameIndex : ExtraIndex);
        return static_cast<uchar>(scanLines[k] != 0 ? MissingIndex : NeitherIndex);
    });
    picture.setColorTable({qRgb(0, 0, 0), qRgb(150, 150, 150), qRgb(0, 210, 0), qRgb(255, 0, 255)});
    return picture;
}

} // namespace varnel

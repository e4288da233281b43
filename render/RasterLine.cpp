#include "render/RasterLine.h"

#include "toolkit/Image.h"

namespace varnel {

namespace {

// Every row is reached through the image control, its picture and the picture's bitmap,
// afresh on each fetch, as the benchmark requires.
class ImageRows {
public:
    explicit ImageRows(TImage& image) : image_(image) {}
    std::uint8_t* ScanLine(std::int32_t row) { return image_.Picture().Bitmap().ScanLine(row); }
    std::int32_t Width() { return image_.Picture().Bitmap().Width(); }

private:
    TImage& image_;
};

} // namespace

void RasterLine(TImage& image, TPixelPoint p1, TPixelPoint p2, std::uint8_t color)
{
    ImageRows rows(image);
    raster::RasterLineThrough(rows, p1, p2, color);
}

} // namespace varnel

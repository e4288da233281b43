/*
 * Two drawers of one shape, each owning an image that is sized once, at construction. DrawPasses
 * walks the scene's edges and draws them into that image, DrawLines hands the image and the given
 * lines to a free function, and OnePass passes on the scene alone, so the drawer's own image takes
 * no part in it.
 */
#include "render/ButtonDrawers.h"

#include "render/WireframePasses.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

namespace varnel {

namespace {

std::unique_ptr<TImage> PictureSizedImage()
{
    auto image = std::make_unique<TImage>();
    // The bitmap and the control are sized separately and must agree.
    image->Picture().Bitmap().SetSize(ImageWidth, ImageHeight);
    image->resize(ImageWidth, ImageHeight);
    return image;
}

} // namespace

TScanLinesDrawer::TScanLinesDrawer() : image_(PictureSizedImage()) {}

TScanLinesDrawer::~TScanLinesDrawer() = default;

TLibrary TScanLinesDrawer::Library() const
{
    return ScanLinesLibrary();
}

void TScanLinesDrawer::DrawPasses(const TSceneState& scene, int passes)
{
    // Nothing is cleared between passes: 3 passes draw each edge three times over the same pixels,
    // and 0 draw nothing.
    for (int pass = 0; pass < passes; ++pass)
        ForEachEdge(scene, [this](const TMeshNode& from, const TMeshNode& to) {
            RasterLine(*image_, TPixelPoint{from.ScreenX, from.ScreenY}, TPixelPoint{to.ScreenX, to.ScreenY},
                       ScanLineColor);
        });
}

TPixelMask TScanLinesDrawer::OnePass(const TSceneState& scene)
{
    return ScanLinesOnePass(scene);
}

void TScanLinesDrawer::DrawLines(std::span<const TPixelLine> lines)
{
    DrawScanLines(*image_, lines);
}

TCanvasLinesDrawer::TCanvasLinesDrawer() : image_(PictureSizedImage()) {}

TCanvasLinesDrawer::~TCanvasLinesDrawer() = default;

TLibrary TCanvasLinesDrawer::Library() const
{
    return CanvasLinesLibrary();
}

void TCanvasLinesDrawer::DrawPasses(const TSceneState& scene, int passes)
{
    for (int pass = 0; pass < passes; ++pass)
        ForEachEdge(scene, [this](const TMeshNode& from, const TMeshNode& to) {
            // LineTo starts where MoveTo left the pen, so the pair must keep this order for every
            // edge.
            image_->Picture().Bitmap().Canvas().MoveTo(from.ScreenX, from.ScreenY);
            image_->Picture().Bitmap().Canvas().LineTo(to.ScreenX, to.ScreenY);
        });
}

TPixelMask TCanvasLinesDrawer::OnePass(const TSceneState& scene)
{
    return CanvasLinesOnePass(scene);
}

void TCanvasLinesDrawer::DrawLines(std::span<const TPixelLine> lines)
{
    DrawCanvasLines(*image_, lines);
}

} // namespace varnel

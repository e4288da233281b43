#pragma once

// The two buttons' ways of drawing apart from their clicks, each on an image control of its
// own: the lines of a sweep drawn as a click draws its edges, and the picture of one pass. The
// clicks themselves, which the measured run times, belong to the control panel.

#include "render/WireframeDrawer.h"

#include <memory>

namespace varnel {

class TImage;

// The program's rasteriser, every row reached through the image control, its picture and its
// bitmap. It checks every line itself: a line that leaves the bitmap throws its run-time
// error, as in a click.
class TScanLinesDrawer final : public TWireframeDrawer {
public:
    TScanLinesDrawer();
    ~TScanLinesDrawer() override;

    TLibrary Library() const override;
    void DrawPasses(const TSceneState& scene, int passes) override;
    TPixelMask OnePass(const TSceneState& scene) override;
    void DrawLines(std::span<const TPixelLine> lines) override;

private:
    std::unique_ptr<TImage> image_;
};

// MoveTo and LineTo on the canvas of the image's bitmap, looked up afresh for each call; the
// canvas clips.
class TCanvasLinesDrawer final : public TWireframeDrawer {
public:
    TCanvasLinesDrawer();
    ~TCanvasLinesDrawer() override;

    TLibrary Library() const override;
    void DrawPasses(const TSceneState& scene, int passes) override;
    TPixelMask OnePass(const TSceneState& scene) override;
    void DrawLines(std::span<const TPixelLine> lines) override;

private:
    std::unique_ptr<TImage> image_;
};

} // namespace varnel

#pragma once

// The floors of the two drawing ways: the same 101 passes over the same edges, drawn as
// cheaply as each way can be drawn at all. The raw floor steps like the program's rasteriser
// but through a raw row pointer, with no accessor and no check; the painter floor is a bare
// QPainter::drawLine with the canvas's pen. A way's time over its floor is what its
// accessors, checks and lookups cost. The benchmark suite and the measured headless run both
// draw them with these, into a scratch bitmap, so that the window's picture stays as the
// clicks leave it.

#include "render/WireframeDrawer.h"
#include "scene/SceneState.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <vector>

namespace varnel {

// Whether every node of Mesh[0..LastX+1, 0..LastY+1] projects inside a width x height
// bitmap, which is what the raw floor needs, having no checks of its own.
bool EdgesInside(const TSceneState& scene, std::int32_t width, std::int32_t height);

// Pixels of the picture's size and format, white, rows top to bottom with no padding.
class TScratchBitmap {
public:
    TScratchBitmap();

    std::uint8_t* Pixels() { return pixels_.data(); }
    const std::vector<std::uint8_t>& Bytes() const { return pixels_; }
    // Makes every pixel white again.
    void Clear();

private:
    std::vector<std::uint8_t> pixels_;
};

// RawLine in ScanLineColor, the program's own stepping with no accessor and no check.
class TRawFloor : public TWireframeDrawer {
public:
    explicit TRawFloor(TScratchBitmap& bitmap) : bitmap_(bitmap) {}

    TLibrary Library() const override;
    // Every edge inside the bitmap (EdgesInside): nothing is checked while it draws.
    bool CanDraw(const TSceneState& scene) const override;
    void DrawPasses(const TSceneState& scene, int passes) override;
    TPixelMask OnePass(const TSceneState& scene) override;
    void DrawLines(std::span<const TPixelLine> lines) override;

private:
    TScratchBitmap& bitmap_;
};

// QPainter::drawLine with the canvas's pen.
class TPainterFloor : public TWireframeDrawer {
public:
    // Paints on a Grayscale8 view of the bitmap's pixels with the canvas's pen, from now
    // until it goes.
    explicit TPainterFloor(TScratchBitmap& bitmap);
    TPainterFloor(const TPainterFloor&) = delete;
    TPainterFloor& operator=(const TPainterFloor&) = delete;

    TLibrary Library() const override;
    void DrawPasses(const TSceneState& scene, int passes) override;
    TPixelMask OnePass(const TSceneState& scene) override;
    void DrawLines(std::span<const TPixelLine> lines) override;

private:
    TScratchBitmap& bitmap_;
    QImage view_;
    QPainter painter_;
};

} // namespace varnel

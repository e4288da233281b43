#pragma once

// The floors of the two drawing ways: the same 101 passes over the same edges, drawn as
// cheaply as each way can be drawn at all. The raw floor steps like the program's rasteriser
// but through a raw row pointer, with no accessor and no check; the painter floor is a bare
// QPainter::drawLine with the canvas's pen. A way's time over its floor is what its
// accessors, checks and lookups cost. The store floor stores Scan Lines' pixels from a list
// made beforehand: what the stores alone cost, below every way. The benchmark suite and the
// measured headless run draw them with these, into a scratch bitmap, so that the window's
// picture stays as the clicks leave it.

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

// What the drawers of Scan Lines' pixels that check nothing share: they store straight into
// the scratch bitmap's bytes with the program's own code, so every edge must lie inside it.
class TUncheckedScanLines : public TWireframeDrawer {
public:
    explicit TUncheckedScanLines(TScratchBitmap& bitmap) : bitmap_(bitmap) {}

    TLibrary Library() const override;
    // Every edge inside the bitmap (EdgesInside): nothing is checked while it draws.
    bool CanDraw(const TSceneState& scene) const override;
    // Clears the bitmap, prepares the scene and draws one pass.
    TPixelMask OnePass(const TSceneState& scene) override;

protected:
    std::uint8_t* Pixels() { return bitmap_.Pixels(); }

private:
    TScratchBitmap& bitmap_;
};

// RawLine in ScanLineColor, the program's own stepping with no accessor and no check.
class TRawFloor : public TUncheckedScanLines {
public:
    using TUncheckedScanLines::TUncheckedScanLines;

    void DrawPasses(const TSceneState& scene, int passes) override;
    void DrawLines(std::span<const TPixelLine> lines) override;
};

// What the floors that store from a list share: Prepare lists the byte offsets in the bitmap of
// the pixels that Scan Lines stores, in the order it stores them, before the clock starts; the
// floor makes of the list what it will (Listed), and the timed passes store ScanLineColor at each
// offset of it (StoreAt) and do no line logic at all.
class TListedFloor : public TUncheckedScanLines {
public:
    using TUncheckedScanLines::TUncheckedScanLines;

    void Prepare(const TSceneState& scene) override;
    void PrepareLines(std::span<const TPixelLine> lines) override;
    // Stores the pixels that Prepare listed, `passes` times over.
    void DrawPasses(const TSceneState& scene, int passes) override;
    // Stores the pixels of the lines that PrepareLines listed; lines that it did not list are
    // listed first, so that what is stored is always theirs.
    void DrawLines(std::span<const TPixelLine> lines) override;

    // The offsets that Prepare or PrepareLines listed last, as the floor made them.
    const std::vector<std::uint32_t>& Offsets() const { return offsets_; }

protected:
    // What the floor makes of Scan Lines' stores once they are listed: they stay as they are.
    virtual void Listed(std::vector<std::uint32_t>&) {}
    // ScanLineColor at each offset.
    virtual void StoreAt(std::uint8_t* pixels, std::span<const std::uint32_t> offsets) const = 0;

private:
    std::vector<std::uint32_t> offsets_;
    // The lines that offsets_ are of, where PrepareLines listed them.
    std::span<const TPixelLine> listedLines_;
};

// The pixels that Scan Lines stores, and nothing else, in the order it stores them, one at a
// time. What storing the pixels costs on this machine, the floor of every way. It pays a load of
// an offset for each store, so a drawer that writes a run of pixels at once can go below it.
class TStoreFloor : public TListedFloor {
public:
    using TListedFloor::TListedFloor;

protected:
    void StoreAt(std::uint8_t* pixels, std::span<const std::uint32_t> offsets) const override;
};

// The byte offsets in a bitmap `width` pixels wide of the pixels that Scan Lines stores for the
// line, in the order it stores them, appended to `offsets`. Both ends lie inside the bitmap.
void AppendScanLinesOffsets(std::vector<std::uint32_t>& offsets, std::int32_t width, TPixelPoint from, TPixelPoint to);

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

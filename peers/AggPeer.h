#pragma once

// AGG as its users draw aliased lines: a gray8 pixel format over a rendering buffer of the
// peer's own bytes, a base renderer, and the primitives renderer's Bresenham line per edge,
// from pixel centre to pixel centre in AGG's subpixel coordinates.

#include "peers/PeerDrawer.h"

#include <memory>

namespace varnel {

class TAggPeer final : public TPeerDrawer {
public:
    TAggPeer();
    ~TAggPeer() override;
    TAggPeer(const TAggPeer&) = delete;
    TAggPeer& operator=(const TAggPeer&) = delete;

    TLibrary Library() const override;
    void DrawPasses(const TSceneState& scene, int passes) override;
    void DrawLines(std::span<const TPixelLine> lines) override;
    void Clear() override;
    void DrawLine(TPixelPoint from, TPixelPoint to) override;
    std::vector<std::uint8_t> Surface() override;
    // Full intensity on the cleared, zero background.
    std::uint8_t DrawingValue() const override { return 255; }

private:
    // The pixels and AGG's renderers over them, so that AGG's templates stay inside
    // AggPeer.cpp.
    struct TParts;
    std::unique_ptr<TParts> parts_;
};

} // namespace varnel

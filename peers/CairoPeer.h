#pragma once

// Cairo as its users draw aliased one-pixel lines: an A8 image surface, antialiasing off, a
// line width of 1, and each edge its own path from pixel centre to pixel centre, stroked.

#include "peers/PeerDrawer.h"

// Cairo's surface and context types, declared here so that its header stays inside
// CairoPeer.cpp.
struct _cairo_surface;
struct _cairo;

namespace varnel {

class TCairoPeer final : public TPeerDrawer {
public:
    // Makes the surface and its context; throws std::runtime_error with Cairo's own status
    // text when Cairo cannot.
    TCairoPeer();
    ~TCairoPeer() override;
    TCairoPeer(const TCairoPeer&) = delete;
    TCairoPeer& operator=(const TCairoPeer&) = delete;

    TLibrary Library() const override;
    // Each ends with a flush of the surface, so that no drawing is left over for after the
    // caller's clock stops.
    void DrawPasses(const TSceneState& scene, int passes) override;
    void DrawLines(std::span<const TPixelLine> lines) override;
    void Clear() override;
    void DrawLine(TPixelPoint from, TPixelPoint to) override;
    std::vector<std::uint8_t> Surface() override;
    // Full coverage: an A8 surface stores only alpha.
    std::uint8_t DrawingValue() const override { return 255; }

private:
    _cairo_surface* surface_ = nullptr;
    _cairo* context_ = nullptr;
};

} // namespace varnel

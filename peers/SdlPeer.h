#pragma once

// SDL2 as its users draw lines in software: an 8-bit palette surface, a software renderer
// over it, and SDL_RenderDrawLine per edge, with no window and no video driver.

#include "peers/PeerDrawer.h"

// SDL's surface and renderer types, declared here so that its header stays inside
// SdlPeer.cpp.
struct SDL_Surface;
struct SDL_Renderer;

namespace varnel {

class TSdlPeer final : public TPeerDrawer {
public:
    // Makes the palette surface and its software renderer; throws std::runtime_error with
    // SDL's error text when SDL cannot.
    TSdlPeer();
    ~TSdlPeer() override;
    TSdlPeer(const TSdlPeer&) = delete;
    TSdlPeer& operator=(const TSdlPeer&) = delete;

    TLibrary Library() const override;
    // Each ends with a flush of the renderer's queue, so that no drawing is left over for
    // after the caller's clock stops.
    void DrawPasses(const TSceneState& scene, int passes) override;
    void DrawLines(std::span<const TPixelLine> lines) override;
    void Clear() override;
    void DrawLine(TPixelPoint from, TPixelPoint to) override;
    std::vector<std::uint8_t> Surface() override;
    // The palette's second entry, black; the first, white, is the background.
    std::uint8_t DrawingValue() const override { return 1; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

} // namespace varnel

#pragma once

// libgd as its users draw aliased lines: a palette image, a colour allocated from its palette
// and gdImageLine with a thickness of 1, one call per edge.

#include "peers/PeerDrawer.h"

// The image type of libgd, declared here so that its header stays inside GdPeer.cpp.
struct gdImageStruct;

namespace varnel {

class TGdPeer final : public TPeerDrawer {
public:
    // Makes the palette image and allocates its two colours; throws std::runtime_error when
    // libgd cannot.
    TGdPeer();
    ~TGdPeer() override;
    TGdPeer(const TGdPeer&) = delete;
    TGdPeer& operator=(const TGdPeer&) = delete;

    TLibrary Library() const override;
    void DrawPasses(const TSceneState& scene, int passes) override;
    void DrawLines(std::span<const TPixelLine> lines) override;
    void Clear() override;
    void DrawLine(TPixelPoint from, TPixelPoint to) override;
    std::vector<std::uint8_t> Surface() override;
    std::uint8_t DrawingValue() const override;

private:
    gdImageStruct* image_ = nullptr;
    // Palette indices: the first colour allocated is the background, so it is 0.
    int background_ = 0;
    int ink_ = 0;
};

} // namespace varnel

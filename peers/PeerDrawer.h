#pragma once

// What the four peer libraries share: each draws the wireframe onto a surface of its own, of
// the picture's size with one byte per pixel, made once and kept until the peer goes, so that
// a timed pass measures the drawing and nothing else. Every surface is cleared to the value 0
// and drawn on with one value of its own, so the pixels that one pass covers are those that
// are no longer 0.

#include "render/MeshEdges.h"
#include "render/WireframeDrawer.h"
#include "scene/SceneState.h"

#include <cstdint>
#include <vector>

namespace varnel {

class TPeerDrawer : public TWireframeDrawer {
public:
    // Every pixel of the surface back to 0. What is drawn after it lands on a clean surface.
    virtual void Clear() = 0;

    // Draws the one edge from `from` to `to` exactly as each pass of DrawPasses draws it,
    // with no clipping or checks of the peer's own. What it draws may still wait inside the
    // library, and the surface may not show it yet.
    virtual void DrawLine(TPixelPoint from, TPixelPoint to) = 0;

    // The surface's bytes as they stand, ImageWidth x ImageHeight, rows top to bottom; it
    // finishes nothing of its own. DrawPasses and DrawLines finish everything they draw before
    // they return, which puts a library's queued or deferred work inside the caller's timed
    // interval rather than after it, where no clock would see it. DrawLine alone may leave
    // work pending, and a pass that left some undone shows it here rather than being mended.
    virtual std::vector<std::uint8_t> Surface() = 0;

    // The value that a drawn pixel holds in Surface().
    virtual std::uint8_t DrawingValue() const = 0;

    // The surface cleared, one pass drawn through DrawPasses, and the pixels that are not 0.
    TPixelMask OnePass(const TSceneState& scene) final;
};

// Every edge of the scene's mesh, `passes` times over, through peer.DrawLine: called on the
// peer's own final type, so that no edge pays for a virtual call.
template <typename Peer>
void DrawEdges(Peer& peer, const TSceneState& scene, int passes)
{
    for (int pass = 0; pass < passes; ++pass)
        ForEachEdge(scene, [&peer](const TMeshNode& a, const TMeshNode& b) {
            peer.DrawLine(TPixelPoint{a.ScreenX, a.ScreenY}, TPixelPoint{b.ScreenX, b.ScreenY});
        });
}

// Each line once through peer.DrawLine, on the peer's own final type as in DrawEdges.
template <typename Peer>
void DrawEach(Peer& peer, std::span<const TPixelLine> lines)
{
    for (const TPixelLine& line : lines)
        peer.DrawLine(line.From, line.To);
}

} // namespace varnel

#pragma once

// A way of drawing the wireframe apart from the window: the buttons' ways (ButtonDrawers.h), their
// floors, and the peer libraries. Each draws onto a surface of its own, of the picture's size, so
// that the window's picture stays as the clicks leave it.

#include "findings/Drawing.h"
#include "scene/Pixels.h"
#include "scene/SceneState.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varnel {

class TWireframeDrawer {
public:
    virtual ~TWireframeDrawer() = default;

    virtual TLibrary Library() const = 0;

    // Whether it may draw the scene. A drawer without checks of its own needs every edge inside
    // its surface; one that clips can draw any.
    virtual bool CanDraw(const TSceneState& scene) const;

    // What a drawer makes of the scene, or of the lines, before it is timed drawing them: the
    // store floor lists the pixels that it will store. The callers that time DrawPasses or
    // DrawLines call these first, outside the clock; most drawers need nothing.
    virtual void Prepare(const TSceneState& scene);
    virtual void PrepareLines(std::span<const TPixelLine> lines);

    // Draws every edge of the mesh, in the order of ForEachEdge, `passes` times over. The
    // caller makes sure that CanDraw holds, and has prepared the scene.
    virtual void DrawPasses(const TSceneState& scene, int passes) = 0;

    // Clears the surface and draws one pass: which pixels one pass covers.
    virtual TPixelMask OnePass(const TSceneState& scene) = 0;

    // Draws each line once, in order, each as an edge of a pass is drawn; what the library
    // holds back is drawn before it returns. Every end lies inside the surface.
    virtual void DrawLines(std::span<const TPixelLine> lines) = 0;
};

inline bool TWireframeDrawer::CanDraw(const TSceneState&) const
{
    return true;
}

inline void TWireframeDrawer::Prepare(const TSceneState&) {}

inline void TWireframeDrawer::PrepareLines(std::span<const TPixelLine>) {}

} // namespace varnel

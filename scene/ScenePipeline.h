#pragma once

#include "scene/MessageSink.h"
#include "scene/SceneState.h"

#include <string_view>

namespace varnel {

// Rebuilds the scene from the formula text: the defaults, the sampling, the viewport, the
// eye, the picture plane and the projection of every node, in that order. A formula
// message goes to `messages` and the pipeline goes on over the mesh as it then stands.
// Run-time errors pass through to the caller.
void RunScenePipeline(TSceneState& scene, std::string_view formulaText, TImageSize image, TMessageSink& messages);

} // namespace varnel

#pragma once

#include "scene/MessageSink.h"
#include "scene/SceneState.h"

namespace varnel {

// Compiles scene.FormulaText once and evaluates it on the grid from (XMin, YMin) on, in
// steps of (XMax - XMin) / Subdivisions, writing X, Y and Z of each node it reaches.
// Sample coordinates are running sums rounded to double after each step, and a sum equal
// to the domain's end is still sampled. After a complete run LastX and LastY describe the
// grid; with the defaults it is 61 x 61 nodes and both are 59.
//
// A message of the compiler or of an evaluation goes to `messages` once and ends the
// sampling: after a compiler message no node is written; after an evaluation message the
// failing node holds its X and Y and Z = 0.0. LastX and LastY then keep their values.
// Run-time errors of the evaluation pass through; the node being evaluated then holds its
// new X and Y.
void SampleSurface(TSceneState& scene, TMessageSink& messages);

} // namespace varnel

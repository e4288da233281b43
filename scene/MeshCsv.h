#pragma once

#include "scene/SceneState.h"

#include <ostream>

namespace varnel {

// Writes Mesh[0..LastX+1, 0..LastY+1] as CSV: the header "i,j,X,Y,Z,ScreenX,ScreenY", then
// one line per node, i outer and j inner, the doubles with 17 significant digits so that
// they read back exactly.
void WriteMeshCsv(std::ostream& out, const TSceneState& scene);

} // namespace varnel

/*
 * Runs the steps over one shared scene, each reading what earlier ones stored. SampleSurface
 * returns no status, so after a formula message the projection still uses the previous LastX and
 * LastY.
 */
#include "scene/ScenePipeline.h"

#include "scene/Projection.h"
#include "scene/Sampling.h"

namespace varnel {

void RunScenePipeline(TSceneState& scene, std::string_view formulaText, TImageSize image, TMessageSink& messages)
{
    SetSceneDefaults(scene, formulaText, image);
    SampleSurface(scene, messages);
    SetViewport(scene, scene.WorldLeft, scene.WorldRight, scene.WorldBottom, scene.WorldTop, image);
    PlaceEye(scene.Eye, scene.Azimuth, scene.Elevation, scene.EyeDistance);
    // Takes EyePlaneConst from the eye just placed.
    SetViewAngles(scene, scene.Azimuth, scene.Elevation);
    ProjectMesh(scene);
}

} // namespace varnel

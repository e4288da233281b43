#include "scene/SceneState.h"

namespace varnel {

void SetSceneDefaults(TSceneState& scene, std::string_view formulaText, TImageSize image)
{
    scene.WorldLeft = -4.0;
    scene.WorldRight = 4.0;
    scene.WorldBottom = -4.25;
    // In double arithmetic, multiplying before dividing: 8 * 550 / 600 - 4.25 is then
    // 3.083333333333333, one unit in the last place below the double nearest 37/12.
    scene.WorldTop = (scene.WorldRight - scene.WorldLeft) * image.Height / image.Width + scene.WorldBottom;
    scene.XMin = -2.5;
    scene.XMax = 2.5;
    scene.YMin = -2.5;
    scene.YMax = 2.5;
    scene.Azimuth = 20.0;
    scene.Elevation = 30.0;
    scene.EyeDistance = 30.0;
    scene.FormulaText = formulaText;
    scene.Subdivisions = 60;
}

} // namespace varnel

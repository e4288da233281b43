#pragma once

// The state that the steps of the scene pipeline hand to one another and to the drawing
// passes: the fixed parameters, the formula and its program, the grid of surface points
// and the viewing quantities derived from the parameters. One object of it is owned by
// whoever runs the pipeline and passed by reference; nothing here is global.

#include "formula/Evaluator.h"
#include "formula/PostfixProgram.h"
#include "runtime/Checked.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnel {

// A point or direction in world space: right-handed, z up.
struct TVector3 {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    friend bool operator==(const TVector3&, const TVector3&) = default;
};

// One grid node: where the formula was sampled, its value, and the pixel it projects to
// (column from the left edge, row from the top edge).
struct TMeshNode {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    std::int32_t ScreenX = 0;
    std::int32_t ScreenY = 0;

    friend bool operator==(const TMeshNode&, const TMeshNode&) = default;
};

// The grid [0..100, 0..100] of nodes, x index first. Every index is checked; one outside
// 0..100 throws RangeCheckError. Nothing ever clears it: a sampling overwrites only the
// nodes it reaches.
class TMesh {
public:
    static constexpr std::int32_t Last = 100;

    TMeshNode& operator()(std::int32_t i, std::int32_t j) { return nodes_[Offset(i, j)]; }
    const TMeshNode& operator()(std::int32_t i, std::int32_t j) const { return nodes_[Offset(i, j)]; }

private:
    static std::size_t Offset(std::int32_t i, std::int32_t j)
    {
        return static_cast<std::size_t>(CheckedIndex(i, 0, Last)) * (Last + 1) +
               static_cast<std::size_t>(CheckedIndex(j, 0, Last));
    }

    std::array<TMeshNode, (Last + 1) * (Last + 1)> nodes_{};
};

// The pixel size of the image that the scene is projected onto.
struct TImageSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// All zeros and empty until the first pipeline run. Large (the mesh alone is about 330 KB):
// keep it on the heap.
struct TSceneState {
    // The window onto the picture plane that maps onto the image.
    double WorldLeft = 0.0;
    double WorldRight = 0.0;
    double WorldBottom = 0.0;
    double WorldTop = 0.0;
    // PlaneAxes[k][0] is the k-th component (0 = x, 1 = y, 2 = z) of the picture plane's
    // rightward unit axis, PlaneAxes[k][1] that of its upward unit axis.
    std::array<std::array<double, 2>, 3> PlaneAxes{};
    // Unit normal of the picture plane, from the world origin towards the eye.
    TVector3 PlaneNormal;
    // -(PlaneNormal . Eye): minus the eye's distance from the picture plane.
    double EyePlaneConst = 0.0;
    TMesh Mesh;

    std::int32_t Subdivisions = 0; // sampling intervals per axis
    double StepX = 0.0;
    double StepY = 0.0;
    double Azimuth = 0.0;   // degrees about the z axis, from the x axis towards the y axis
    double Elevation = 0.0; // degrees above the xy-plane
    double EyeDistance = 0.0;
    double XMin = 0.0;
    double XMax = 0.0;
    double YMin = 0.0;
    double YMax = 0.0;
    std::string FormulaText; // Windows-1250 bytes, as typed
    TPostfixProgram FormulaProgram{};
    double ViewScaleX = 0.0; // pixels per world unit on the picture plane
    double ViewScaleY = 0.0;
    double ViewOffsetX = 0.0;
    double ViewOffsetY = 0.0;
    TVector3 Eye; // the centre of projection
    // The last x index that still has a right-hand neighbour (samples per row minus 2) and
    // the number of rows minus 2, both of the last complete sampling.
    std::int32_t LastX = 0;
    std::int32_t LastY = 0;
    TFormulaVariables Variables;
};

// The formula that the window starts with and the headless run draws unless told otherwise.
inline constexpr std::string_view DefaultFormula = "-4*exp(-x^2-y^2)";

// Sets the fixed parameters of the scene and copies the formula text. The window onto the
// picture plane gets the image's aspect ratio, so that x and y share one scale.
void SetSceneDefaults(TSceneState& scene, std::string_view formulaText, TImageSize image);

} // namespace varnel

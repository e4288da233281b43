#pragma once

// The central projection of the mesh onto the image: an eye on a sphere around the world
// origin, a picture plane through the origin facing it, two unit axes in that plane and a
// window-to-viewport mapping onto the image's pixels.
//
// Everything is computed in extended precision (long double with a 64-bit significand, as on
// x86-64; the build refuses any other) and rounded to double where it is stored, so that the
// pixel positions come out the same wherever the program builds.

#include "scene/SceneState.h"

namespace varnel {

// To - From, component by component.
TVector3 VecSub(const TVector3& from, const TVector3& to);
// A.X * B.X + A.Y * B.Y + A.Z * B.Z, summed in that order.
double VecDot(const TVector3& a, const TVector3& b);
double VecLength(const TVector3& a);

// Maps the window [left, right] x [bottom, top] of the picture plane onto the image: left
// to column 0, right to column Width, top to row 0 and bottom to row Height.
void SetViewport(TSceneState& scene, double left, double right, double bottom, double top, TImageSize image);

// Puts `point` at `distance` from the origin, `angleA` degrees about the z axis from the x
// axis towards the y axis and `angleB` degrees above the xy-plane.
void PlaceEye(TVector3& point, double angleA, double angleB, double distance);

// Sets PlaneNormal, PlaneAxes and EyePlaneConst for a view from those angles. Needs the
// Eye of PlaceEye. For angles strictly between 0 and 90 degrees the axes are the
// orthonormal right = (-sin A, cos A, 0), up = (-cos A sin B, -sin A sin B, cos B).
void SetViewAngles(TSceneState& scene, double angleA, double angleB);

// Projects Mesh[0..LastX+1, 0..LastY+1] and stores each node's pixel, cut towards zero.
// Nothing is clipped. A node in the plane through the eye parallel to the picture plane
// throws FloatDivideByZeroError; a pixel beyond the double or 32-bit range throws
// FloatOverflowError or FloatInvalidOperationError. The nodes before it keep their new
// pixels.
void ProjectMesh(TSceneState& scene);

} // namespace varnel

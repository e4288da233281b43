/*
 * Builds a central projection in the scene and applies it to the mesh. SetViewport stores the
 * scale and offset from plane units to pixels, PlaceEye the eye, and SetViewAngles the plane's
 * normal, its two axes and a constant taken from the eye, so the eye has to be placed first.
 * ProjectMesh reads all of these and writes only the pixel fields of each node. Intermediate sums
 * stay in extended precision and are rounded at each store, so moving a rounding step can move a
 * pixel.
 */
#include "scene/Projection.h"

#include <cmath>
#include <limits>

namespace varnel {

namespace {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the pixel positions are computed in x87 extended precision (a 64-bit significand); with "
              "any other long double some nodes would land on other pixels");

constexpr Extended PiExtended = 3.14159265358979323846264338327950288L;
constexpr Extended OneOver180 = 1.0L / 180.0L;

// Degrees to radians as degrees * pi * (1/180), multiplying by pi first.
Extended Radians(double degrees)
{
    return degrees * PiExtended * OneOver180;
}

// Rounds each component to double; the vectors built here pass through this step before they are
// used again.
TVector3 Stored(Extended x, Extended y, Extended z)
{
    return {CheckedDouble(x), CheckedDouble(y), CheckedDouble(z)};
}

// The cosine of the angle between a and b.
double CosineBetween(const TVector3& a, const TVector3& b)
{
    // Divides by one length after the other; a vector of zero length has no angle and makes
    // CheckedDivide fail.
    return CheckedDouble(CheckedDivide(CheckedDivide(VecDot(a, b), VecLength(a)), VecLength(b)));
}

} // namespace

TVector3 VecSub(const TVector3& from, const TVector3& to)
{
    // Casting the first operand makes the whole subtraction run in extended precision; otherwise
    // it would round to double before Stored sees it.
    return Stored(static_cast<Extended>(to.X) - from.X, static_cast<Extended>(to.Y) - from.Y,
                  static_cast<Extended>(to.Z) - from.Z);
}

double VecDot(const TVector3& a, const TVector3& b)
{
    return CheckedDouble(static_cast<Extended>(a.X) * b.X + static_cast<Extended>(a.Y) * b.Y +
                         static_cast<Extended>(a.Z) * b.Z);
}

double VecLength(const TVector3& a)
{
    return CheckedDouble(std::sqrt(static_cast<Extended>(a.X) * a.X + static_cast<Extended>(a.Y) * a.Y +
                                   static_cast<Extended>(a.Z) * a.Z));
}

void SetViewport(TSceneState& scene, double left, double right, double bottom, double top, TImageSize image)
{
    // A window from -4 to 4 on an image 600 pixels wide gives 600 / 8 = 75 pixels per unit.
    scene.ViewScaleX = CheckedDouble(CheckedDivide(image.Width, static_cast<Extended>(right) - left));
    scene.ViewScaleY = CheckedDouble(CheckedDivide(image.Height, static_cast<Extended>(top) - bottom));
    // The offsets use the scales as already rounded and stored, so they come after them. With left
    // = -4 and a scale of 75 the offset is 300, which takes -4 to column 0 and 4 to column 600.
    scene.ViewOffsetX = CheckedDouble(-static_cast<Extended>(left) * scene.ViewScaleX);
    scene.ViewOffsetY = CheckedDouble(static_cast<Extended>(top) * scene.ViewScaleY);
}

void PlaceEye(TVector3& point, double angleA, double angleB, double distance)
{
    const Extended a = Radians(angleA);
    const Extended b = Radians(angleB);
    // The distance is split by elevation first: at 30 degrees and distance 30, z is 15 and the
    // remaining 25.98 is shared between x and y by the azimuth.
    point = Stored(std::cos(b) * (std::cos(a) * distance), std::cos(b) * (std::sin(a) * distance),
                   std::sin(b) * distance);
}

void SetViewAngles(TSceneState& scene, double angleA, double angleB)
{
    // The angles are rounded to double here, while PlaceEye keeps them extended, so the normal and
    // the eye's direction may differ in their last digits.
    const double a = CheckedDouble(Radians(angleA));
    const double b = CheckedDouble(Radians(angleB));
    const Extended cosA = std::cos(static_cast<Extended>(a));
    const Extended sinA = std::sin(static_cast<Extended>(a));
    const Extended cosB = std::cos(static_cast<Extended>(b));
    const Extended sinB = std::sin(static_cast<Extended>(b));

    const TVector3 n = Stored(cosB * cosA, cosB * sinA, sinB);
    scene.PlaneNormal = n;

    // Where the plane n . p = 1 meets the three axes.
    const TVector3 p1{CheckedDouble(CheckedDivide(1.0L, n.X)), 0.0, 0.0};
    // An azimuth of 0 makes n.Y exactly 0, and an elevation of 0 does the same to n.Z; the plane
    // then misses that axis and the division fails.
    const TVector3 p2{0.0, CheckedDouble(CheckedDivide(1.0L, n.Y)), 0.0};
    const TVector3 p3{0.0, 0.0, CheckedDouble(CheckedDivide(1.0L, n.Z))};
    const TVector3 origin{};

    // c3 and c4 are the lengths of the world x and y unit vectors projected onto the
    // picture plane; c1 and c2 the cosines of the angles that the projected x and y axes
    // make with the projected z axis, the picture's upward direction.
    const double c1 = CosineBetween(VecSub(n, p1), VecSub(n, p3));
    const double c2 = CosineBetween(VecSub(n, p2), VecSub(n, p3));
    // The point n lies on this plane, since n . n = 1, and the line from the origin to it is
    // perpendicular to the plane. Origin, n and p1 thus form a right triangle whose cosine at p1
    // is the in-plane side over the hypotenuse, the projected length of a unit vector.
    const double c3 = CosineBetween(VecSub(p1, origin), VecSub(p1, n));
    const double c4 = CosineBetween(VecSub(p2, origin), VecSub(p2, n));

    auto& axes = scene.PlaneAxes;
    // A sine recovered from a cosine has lost its sign, so the signs are written in: x runs to the
    // left and y to the right, which holds for azimuths between 0 and 90 degrees. At azimuth 20
    // and elevation 30 the x row is about (-0.342, -0.470) and the y row (0.940, -0.171).
    axes[0][0] = CheckedDouble(-std::sqrt(1.0L - static_cast<Extended>(c1) * c1) * c3);
    axes[0][1] = CheckedDouble(static_cast<Extended>(c3) * c1);
    axes[1][0] = CheckedDouble(std::sqrt(1.0L - static_cast<Extended>(c2) * c2) * c4);
    axes[1][1] = CheckedDouble(static_cast<Extended>(c4) * c2);
    axes[2][0] = 0.0;
    axes[2][1] = CheckedDouble(cosB);

    const TVector3& eye = scene.Eye;
    scene.EyePlaneConst = CheckedDouble(-static_cast<Extended>(n.X) * eye.X - static_cast<Extended>(n.Y) * eye.Y -
                                        static_cast<Extended>(n.Z) * eye.Z);
}

void ProjectMesh(TSceneState& scene)
{
    const TVector3& n = scene.PlaneNormal;
    const TVector3& eye = scene.Eye;
    const auto& axes = scene.PlaneAxes;
    const Extended eyePlaneConst = scene.EyePlaneConst;
    const std::int32_t lastI = CheckedAdd(scene.LastX, 1);
    const std::int32_t lastJ = CheckedAdd(scene.LastY, 1);
    for (std::int32_t i = 0; i <= lastI; ++i) {
        for (std::int32_t j = 0; j <= lastJ; ++j) {
            TMeshNode& node = scene.Mesh(i, j);
            // Where the line from the eye through the node meets the picture plane.
            const double t = CheckedDouble(CheckedDivide(
                eyePlaneConst, n.X * static_cast<Extended>(node.X) + eyePlaneConst +
                                   n.Y * static_cast<Extended>(node.Y) + n.Z * static_cast<Extended>(node.Z)));
            // t runs from 0 at the eye to 1 at the node. With the eye 30 from the plane, a node 10
            // in front of the plane has t = -30 / (10 - 30) = 1.5, so its image lies beyond it.
            const TVector3 q = Stored((static_cast<Extended>(node.X) - eye.X) * t + eye.X,
                                      (static_cast<Extended>(node.Y) - eye.Y) * t + eye.Y,
                                      (static_cast<Extended>(node.Z) - eye.Z) * t + eye.Z);
            // The plane passes through the origin, so the dot products of q with the two axes are
            // already its plane coordinates.
            const double u = CheckedDouble(static_cast<Extended>(axes[0][0]) * q.X +
                                           static_cast<Extended>(axes[1][0]) * q.Y +
                                           static_cast<Extended>(axes[2][0]) * q.Z);
            const double v = CheckedDouble(static_cast<Extended>(axes[0][1]) * q.X +
                                           static_cast<Extended>(axes[1][1]) * q.Y +
                                           static_cast<Extended>(axes[2][1]) * q.Z);
            // Cutting towards zero sends 12.9 to 12 but also -0.5 to 0, so points just outside the
            // left or top edge land on the first column or row.
            node.ScreenX = TruncToInt32(static_cast<Extended>(scene.ViewScaleX) * u + scene.ViewOffsetX);
            node.ScreenY = TruncToInt32(static_cast<Extended>(scene.ViewOffsetY) - static_cast<Extended>(scene.ViewScaleY) * v);
        }
    }
}

} // namespace varnel

/*
 * Maps points of the flat image onto a plane tilted about the screen's middle row, dividing by a
 * depth that depends on the row. Single points, polygon vertices and segments differ in what
 * happens near the eye: a point is refused, a vertex is moved to the nearest row drawn, and a
 * segment is cut there. SetSize and SetAngles must come before projecting, since the start values
 * are an empty, untilted screen.
 */
#include "display/PerspectiveProjection.h"

#include <cmath>

void PerspectiveProjection::SetSize(double width, double height) {
    m_width = width;
    m_height = height;
}

void PerspectiveProjection::SetAngles(double a1, double a2, double a3) {
    const double r1 = a1 * 0.01;
    const double r2 = a2 * 0.01;
    const double r3 = a3 * 0.01;
    m_trig = {std::cos(r1), std::cos(r2), std::cos(r3), std::sin(r1), std::sin(r2), std::sin(r3)};
}

LONG TruncateCoordinate(double value) {
    constexpr double kLimit = 1.0e6;
    // NaN fails both range comparisons below, and converting it to an integer would be undefined.
    if (std::isnan(value)) return 0;
    if (value > kLimit) return static_cast<LONG>(kLimit);
    if (value < -kLimit) return static_cast<LONG>(-kLimit);
    return static_cast<LONG>(value);
}

Point3D RotateAboutX(double x, double y, double z, double cosA, double sinA) {
    return Point3D{x, y * cosA - z * sinA, y * sinA + z * cosA};
}

POINT ProjectPoint(const PerspectiveProjection& projection, double x, double y, double z) {
    const double w = projection.Width();
    const double h = projection.Height();
    const double centredX = x - w * 0.5;
    const double centredY = y - h * 0.5;
    // With a negative tilt, rows below the middle get a negative depth and so a smaller divisor,
    // which enlarges them. At 800 x 480 and -115, row 480 has depth -219, divisor 261 and lands
    // near row 420.
    const Point3D turned = RotateAboutX(centredX, centredY, z, projection.CosTilt(), projection.SinTilt());
    const double screenX = (centredX / (w + turned.z) + 0.5) * w;
    const double screenY = (turned.y / (h + turned.z) + 0.5) * h;
    return POINT{TruncateCoordinate(screenX), TruncateCoordinate(screenY)};
}

namespace {

// Depth of a flat row: the z'' that joins the divisors of the projection.
double DepthOf(const PerspectiveProjection& projection, double y) {
    return (y - projection.Height() * 0.5) * projection.SinTilt();
}

// The smallest depth still drawn: an eighth of the smaller side in front of the eye.
double NearestDepth(const PerspectiveProjection& projection) {
    const double side = projection.Width() < projection.Height() ? projection.Width() : projection.Height();
    return -side * 7.0 / 8.0;
}

}  // namespace

bool IsInFront(const PerspectiveProjection& projection, double y) {
    return DepthOf(projection, y) >= NearestDepth(projection);
}

bool ProjectInFront(const PerspectiveProjection& projection, double x, double y, POINT* out) {
    if (!IsInFront(projection, y)) return false;
    *out = ProjectPoint(projection, x, y, 0.0);
    return true;
}

POINT ProjectHeld(const PerspectiveProjection& projection, double x, double y) {
    if (!IsInFront(projection, y)) {
        // Depth is linear in y: the row at the nearest depth.
        const double sinTilt = projection.SinTilt();
        // Without tilt the depth is 0 on each row and this branch is not reached, so sinTilt is
        // not 0 here. At 800 x 480 and -115 the row held to is about 700.
        y = projection.Height() * 0.5 + NearestDepth(projection) / sinTilt;
    }
    return ProjectPoint(projection, x, y, 0.0);
}

bool ProjectSegment(const PerspectiveProjection& projection, PointD a, PointD b, POINT* projectedA,
                    POINT* projectedB) {
    const bool aFront = IsInFront(projection, a.y);
    const bool bFront = IsInFront(projection, b.y);
    if (!aFront && !bFront) return false;
    if (aFront != bFront) {
        // Cut where the segment crosses the nearest row drawn.
        const double limit = projection.Height() * 0.5 + NearestDepth(projection) / projection.SinTilt();
        // The ends lie on different sides of the limit, so their y differ and the divisor is not
        // 0.
        const double t = (limit - a.y) / (b.y - a.y);
        const PointD cut{a.x + (b.x - a.x) * t, limit};
        if (aFront) {
            b = cut;
        } else {
            a = cut;
        }
    }
    *projectedA = ProjectPoint(projection, a.x, a.y, 0.0);
    *projectedB = ProjectPoint(projection, b.x, b.y, 0.0);
    return true;
}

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
    const Point3D turned = RotateAboutX(centredX, centredY, z, projection.CosTilt(), projection.SinTilt());
    const double screenX = (centredX / (w + turned.z) + 0.5) * w;
    const double screenY = (turned.y / (h + turned.z) + 0.5) * h;
    return POINT{TruncateCoordinate(screenX), TruncateCoordinate(screenY)};
}

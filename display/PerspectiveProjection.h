#pragma once
// The 3D view's perspective: the flat screen image tilted away from the viewer about the
// horizontal axis through the screen centre. Only the first angle (the tilt) is used.

#include <array>

#include "wintypes.h"

struct PointD {
    double x;
    double y;
};

struct Point3D {
    double x;
    double y;
    double z;
};

class PerspectiveProjection {
public:
    void SetSize(double width, double height);
    // Angles in hundredths of a radian.
    void SetAngles(double a1, double a2, double a3);

    double Width() const { return m_width; }
    double Height() const { return m_height; }
    double CosTilt() const { return m_trig[0]; }
    double SinTilt() const { return m_trig[3]; }

private:
    double m_width = 0.0;
    double m_height = 0.0;
    // cos a1, cos a2, cos a3, sin a1, sin a2, sin a3
    std::array<double, 6> m_trig{1.0, 1.0, 1.0, 0.0, 0.0, 0.0};
};

// The tilt the 3D view uses, in hundredths of a radian.
inline constexpr double kPerspectiveTilt = -115.0;

// Screen point of a flat-image point (x, y) at height z (callers pass 0).
POINT ProjectPoint(const PerspectiveProjection& projection, double x, double y, double z);
// (x, y, z) turned about the x axis: y' = y cos a - z sin a, z' = y sin a + z cos a.
Point3D RotateAboutX(double x, double y, double z, double cosA, double sinA);
// Points of the flat image far enough below the screen come level with the eye, or lie behind
// it: their divisor falls to zero and below, and projecting them would throw them through the
// eye onto the far side of the picture. The nearest flat row drawn keeps the divisor at an
// eighth of the smaller screen side. True when a point of flat row y lies in front of it.
bool IsInFront(const PerspectiveProjection& projection, double y);
// The point projected when it lies in front of the eye: false (and `out` untouched) else.
bool ProjectInFront(const PerspectiveProjection& projection, double x, double y, POINT* out);
// A polygon vertex projected with its y first held to the rows in front of the eye.
POINT ProjectHeld(const PerspectiveProjection& projection, double x, double y);
// The part of the segment in front of the eye, projected: false when none of it is.
bool ProjectSegment(const PerspectiveProjection& projection, PointD a, PointD b, POINT* projectedA,
                    POINT* projectedB);
// Truncation toward zero of a computed coordinate, held to a range far beyond any screen so
// that a point near the horizon (or a degenerate one) never overflows an integer.
LONG TruncateCoordinate(double value);

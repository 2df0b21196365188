/*
 * Computes where lines cross and how a segment widens to both sides, without keeping state. The
 * line and segment tests solve the same two parameters, and the segment test then also checks
 * their range. Both offset functions take one perpendicular vector and apply it with opposite
 * signs to get side A and side B. The arithmetic runs in double; whole coordinates are made when a
 * POINT is filled in.
 */
#include "display/SegmentGeometry.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// ua and ub are positions along the first and the second line: 0 at its first point, 1 at its
// second.
struct Intersection {
    bool found;
    double ua;
    double ub;
    PointD at;
};

Intersection IntersectParameters(PointD p1, PointD p2, PointD p3, PointD p4) {
    const double d1x = p2.x - p1.x;
    const double d1y = p2.y - p1.y;
    const double d2x = p4.x - p3.x;
    const double d2y = p4.y - p3.y;
    // For (0,0)-(10,0) and (4,-5)-(4,5) the denominator is 100, na is 40 and nb is 50, so ua is
    // 0.4, ub is 0.5 and the point is (4,0). Parallel lines give a zero denominator, which must be
    // caught before the divisions.
    const double denominator = d1x * d2y - d1y * d2x;
    const double na = d2x * (p1.y - p3.y) - d2y * (p1.x - p3.x);
    const double nb = d1x * (p1.y - p3.y) - d1y * (p1.x - p3.x);
    if (denominator == 0.0 || (na == 0.0 && nb == 0.0)) return Intersection{false, 0.0, 0.0, {0.0, 0.0}};
    const double ua = na / denominator;
    const double ub = nb / denominator;
    return Intersection{true, ua, ub, PointD{p1.x + ua * d1x, p1.y + ua * d1y}};
}

// The perpendicular offset (K, S) of a segment: side A is (x - K, y + S), side B (x + K, y - S).
// The direction is taken in whole degrees, as the drawing always has.
PointD OffsetVector(POINT p1, POINT p2, double halfWidth) {
    const double dx = static_cast<double>(p2.x) - p1.x;
    const double dy = static_cast<double>(p2.y) - p1.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) return PointD{0.0, 0.0};   // a point has no direction to widen across
    // The clamp keeps a rounding error in dy / length from leaving the domain of acos.
    const int fromDown = static_cast<int>(std::acos(std::fmax(-1.0, std::fmin(1.0, dy / length))) * 360.0 / (2.0 * kPi));
    // The angle from straight down is the same for left and right, so the end points decide the
    // side. Straight up gives fromDown 180, angle 90 and t 0: the vector is (halfWidth, 0) and
    // side A lies at x - halfWidth.
    int angle = 270 - fromDown;
    if (fromDown > 89) {
        if (p1.x < p2.x && p1.y >= p2.y) angle = fromDown - 90;
    } else if (p1.x < p2.x || p1.y >= p2.y) {
        angle = fromDown + 270;
    }
    if (angle < 0) angle += 360;
    const double t = (angle - 90) * kPi / 180.0;
    return PointD{std::cos(t) * halfWidth, std::sin(t) * halfWidth};
}

}  // namespace

bool IntersectLines(PointD p1, PointD p2, PointD p3, PointD p4, POINT* at) {
    const Intersection hit = IntersectParameters(p1, p2, p3, p4);
    if (!hit.found) return false;
    if (at != nullptr) *at = POINT{TruncateCoordinate(hit.at.x), TruncateCoordinate(hit.at.y)};
    return true;
}

bool IntersectSegments(PointD p1, PointD p2, PointD p3, PointD p4, POINT* at) {
    const Intersection hit = IntersectParameters(p1, p2, p3, p4);
    if (!hit.found || hit.ua < 0.0 || hit.ua > 1.0 || hit.ub < 0.0 || hit.ub > 1.0) return false;
    if (at != nullptr) *at = POINT{TruncateCoordinate(hit.at.x), TruncateCoordinate(hit.at.y)};
    return true;
}

bool IntersectSegments(LONG x1, LONG y1, LONG x2, LONG y2, LONG x3, LONG y3, LONG x4, LONG y4, POINT* at) {
    return IntersectSegments(PointD{double(x1), double(y1)}, PointD{double(x2), double(y2)},
                             PointD{double(x3), double(y3)}, PointD{double(x4), double(y4)}, at);
}

SegmentOffset OffsetSegment(POINT p1, POINT p2, double halfWidth) {
    const PointD ks = OffsetVector(p1, p2, halfWidth);
    const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    return SegmentOffset{{x1 - ks.x, y1 + ks.y}, {x2 - ks.x, y2 + ks.y}, {x1 + ks.x, y1 - ks.y}, {x2 + ks.x, y2 - ks.y}};
}

SegmentEnd OffsetSegmentEnd(POINT p1, POINT p2, double halfWidth) {
    const PointD ks = OffsetVector(p1, p2, halfWidth);
    const double x2 = p2.x, y2 = p2.y;
    const double dx = x2 - p1.x;
    const double dy = y2 - p1.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    POINT tip = p2;
    if (length != 0.0) {
        // The tip follows the exact direction, while the corners use the whole-degree one.
        tip = POINT{TruncateCoordinate(x2 + std::trunc(halfWidth * dx / length)),
                    TruncateCoordinate(y2 + std::trunc(halfWidth * dy / length))};
    }
    return SegmentEnd{POINT{TruncateCoordinate(x2 - ks.x), TruncateCoordinate(y2 + ks.y)},
                      POINT{TruncateCoordinate(x2 + ks.x), TruncateCoordinate(y2 - ks.y)}, tip};
}

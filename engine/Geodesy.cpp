/*
 * Measures distances between map points and finds where a point lies against a polygon, a segment
 * or a polyline. The sphere formula takes raw map coordinates, while the plane functions give back
 * distances in the unit they are given. The polyline search puts its points in space with z at 0
 * so that it can use the segment projection for each pair of neighbours. Nothing is kept between
 * calls.
 */
#include "engine/Geodesy.h"

#include <cmath>

float GreatCircleDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const float radiansPerDegree = 0.0174533f;
    const float degreesPerUnit = 0.000001f;  // map units are millionths of a degree
    // The subtraction runs in 64 bits so that two distant int32 values cannot overflow, and before
    // the change to float so that a small difference keeps its digits.
    const float halfDx = static_cast<float>(static_cast<int64_t>(x1) - x2) * 0.5f * degreesPerUnit * radiansPerDegree;
    const float halfDy = static_cast<float>(static_cast<int64_t>(y1) - y2) * 0.5f * degreesPerUnit * radiansPerDegree;
    const float sinDy = static_cast<float>(std::sin(static_cast<double>(halfDy)));
    const float sinDx = static_cast<float>(std::sin(static_cast<double>(halfDx)));
    const float lat1 = static_cast<float>(y1) * degreesPerUnit * radiansPerDegree;
    const float lat2 = static_cast<float>(y2) * degreesPerUnit * radiansPerDegree;
    const float a = sinDy * sinDy + static_cast<float>(std::cos(static_cast<double>(lat1))) *
                                        static_cast<float>(std::cos(static_cast<double>(lat2))) * sinDx * sinDx;
    float s = static_cast<float>(std::sqrt(static_cast<double>(a)));
    // Rounding can push the root past 1, where asin gives NaN. The negated test catches that and a
    // NaN alike; the result is then half the circumference, about 20,000 km.
    if (!(s < 1.0f)) {
        s = 1.0f;
    }
    // Two points 1000000 units (one degree) apart in y alone have a half angle of 0.00873 radians,
    // which gives about 111 km.
    return static_cast<float>(std::asin(static_cast<double>(s))) * 2.0f * 6367.0f * 1000.0f;
}

int PointInPolygon(int pointCount, const MapPoint* points, int32_t x, int32_t y) {
    if (pointCount < 1 || points == nullptr) {
        return 0;
    }
    bool inside = false;
    // j trails i by one and starts at the last point, so the first edge tested closes the ring.
    for (int i = 0, j = pointCount - 1; i < pointCount; j = i++) {
        const MapPoint& pi = points[i];
        const MapPoint& pj = points[j];
        // An edge takes its lower end but not its upper one, so a corner level with the point is
        // not counted twice on a rising line, and a level edge is skipped, which keeps the divisor
        // below from being zero. For (5, 5) in the square from (0, 0) to (10, 10), only the edge
        // at x = 10 flips the result.
        if ((pi.y <= y && y < pj.y) || (pj.y <= y && y < pi.y)) {
            const float crossX = static_cast<float>(static_cast<int64_t>(pj.x) - pi.x) *
                                     static_cast<float>(static_cast<int64_t>(y) - pi.y) /
                                     static_cast<float>(static_cast<int64_t>(pj.y) - pi.y) +
                                 static_cast<float>(pi.x);
            if (static_cast<float>(x) < crossX) {
                inside = !inside;
            }
        }
    }
    return inside ? 1 : 0;
}

float PlaneDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const float dx = static_cast<float>(static_cast<int64_t>(x2) - x1);
    const float dy = static_cast<float>(static_cast<int64_t>(y2) - y1);
    return std::sqrt(dx * dx + dy * dy);
}

float SpaceDistance(const SpacePoint& a, const SpacePoint& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int ProjectPointOnSegment(const SpacePoint& p, const SpacePoint& a, const SpacePoint& b, float* distance,
                          SpacePoint* foot) {
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    const float abz = b.z - a.z;
    const float lengthSquared = abx * abx + aby * aby + abz * abz;
    // t is the foot's place along the segment, 0 at a and 1 at b. For a = (0, 0), b = (10, 0) and
    // p = (4, 3) it is 40 / 100 = 0.4, so the foot is (4, 0) at distance 3.
    const float t = ((p.x - a.x) * abx + (p.y - a.y) * aby + (p.z - a.z) * abz) / lengthSquared;
    // A zero-length segment gives NaN here, which fails the range test and lands on the ends.
    if (t >= 0.0f && t <= 1.0f) {
        *foot = SpacePoint{a.x + t * abx, a.y + t * aby, a.z + t * abz};
        *distance = SpaceDistance(p, *foot);
        return 1;
    }
    // With p = (14, 3) on that segment t is 1.4, and b is taken at distance 5. Equal distances
    // also choose b.
    const float toA = SpaceDistance(a, p);
    const float toB = SpaceDistance(b, p);
    if (toA < toB) {
        *foot = a;
        *distance = toA;
    } else {
        *foot = b;
        *distance = toB;
    }
    return 1;
}

int NearestPointOnPolyline(int32_t x, int32_t y, const MapPoint* points, int pointCount, float* distance,
                           MapPoint* foot, int* segment) {
    if (pointCount < 2 || points == nullptr) {
        return 0;
    }
    float best = 999999.0f;
    bool found = false;
    SpacePoint bestFoot{};
    int bestSegment = 0;
    const SpacePoint p{static_cast<float>(x), static_cast<float>(y), 0.0f};
    // The strict comparison keeps the earlier candidate on a tie and turns down a NaN distance.
    auto consider = [&](float d, const SpacePoint& f, int i) {
        if (d < best) {
            best = d;
            bestFoot = f;
            bestSegment = i;
            found = true;
        }
    };
    for (int i = 0; i + 1 < pointCount; ++i) {
        const SpacePoint a{static_cast<float>(points[i].x), static_cast<float>(points[i].y), 0.0f};
        const SpacePoint b{static_cast<float>(points[i + 1].x), static_cast<float>(points[i + 1].y), 0.0f};
        float d = 0.0f;
        SpacePoint f{};
        ProjectPointOnSegment(p, a, b, &d, &f);
        consider(d, f, i);
        // Both ends are offered beside the foot, so a foot that rounding has moved away cannot win
        // over a closer end.
        consider(SpaceDistance(p, a), a, i);
        consider(SpaceDistance(p, b), b, i);
    }
    // The outputs are written only after this check, so they keep their old values on 0. The
    // foot's fractions are dropped towards zero: 12.9 becomes 12 and -12.9 becomes -12.
    if (!found) {
        return 0;
    }
    *distance = best;
    *foot = MapPoint{static_cast<int32_t>(bestFoot.x), static_cast<int32_t>(bestFoot.y)};
    *segment = bestSegment;
    return 1;
}

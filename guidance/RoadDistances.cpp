/*
 * Measures along a road by loading its shape points with ShapeOf, clamping the given segment
 * numbers to that shape, and adding the partial pieces at the ends to the whole segments between
 * them. Sums are kept in 64 bits and narrowed to int32_t on return.
 */
#include "guidance/RoadDistances.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "engine/ShapePoints.h"

namespace {

double Metres(MapDatabase& map, const MapPoint& a, const MapPoint& b) { return map.Distance(a.x, a.y, b.x, b.y); }

// A segment's length as the distances along a road add it up: cut to whole metres first.
int64_t WholeMetres(MapDatabase& map, const MapPoint& a, const MapPoint& b) { return int64_t(Metres(map, a, b)); }

// Along the shape from point index `from` to point index `to` (from <= to).
int64_t AlongShape(MapDatabase& map, const std::vector<MapPoint>& points, size_t from, size_t to) {
    // Equal indexes give 0, which callers use when no whole segment lies between their pieces.
    int64_t length = 0;
    for (size_t i = from; i < to; ++i) {
        length += WholeMetres(map, points[i], points[i + 1]);
    }
    return length;
}

// Needs at least two points, or the upper bound falls below 0; callers check first. With 4 points,
// segment 7 becomes 2, the last one.
size_t ClampSegment(const std::vector<MapPoint>& points, int32_t segment) {
    return size_t(std::clamp<int64_t>(segment, 0, int64_t(points.size()) - 2));
}

}  // namespace

std::vector<MapPoint> ShapeOf(MapDatabase& map, int32_t roadId) {
    std::vector<MapPoint> points;
    SearchResult road;
    if (roadId == -1 || !map.LineInfo(roadId, &road)) {
        return points;
    }
    const BYTE* stored = map.LineGeometry(roadId);
    if (stored == nullptr) {
        return points;
    }
    points.reserve(road.pointCount);
    for (int n = 0; n < road.pointCount; ++n) {
        points.push_back(StoredShapePoint(stored, road.absolute != 0, road.minX, road.minY, road.maxX, road.maxY, n));
    }
    return points;
}

int32_t DistanceToNode(MapDatabase& map, int32_t x, int32_t y, int32_t roadId, int32_t nodeX, int32_t nodeY,
                       int32_t segment) {
    const std::vector<MapPoint> points = ShapeOf(map, roadId);
    if (points.size() < 2) {
        return 0;
    }
    const size_t k = ClampSegment(points, segment);
    const MapPoint p{x, y};
    const MapPoint node{nodeX, nodeY};
    // The node is the end of the shape it lies nearer to.
    const bool atFirst = Metres(map, node, points.front()) <= Metres(map, node, points.back());
    if (atFirst) {
        return int32_t(AlongShape(map, points, 0, k) + WholeMetres(map, points[k], p));
    }
    // With 4 points and k = 1 this adds the point to points[2], then segment 2.
    return int32_t(WholeMetres(map, p, points[k + 1]) + AlongShape(map, points, k + 1, points.size() - 1));
}

int32_t DistanceBetweenPoints(MapDatabase& map, int32_t roadId, int32_t nodeX, int32_t nodeY, int32_t ax, int32_t ay,
                              int32_t bx, int32_t by, int32_t segmentA, int32_t segmentB) {
    const std::vector<MapPoint> points = ShapeOf(map, roadId);
    MapPoint a{ax, ay};
    MapPoint b{bx, by};
    if (points.size() < 2) {
        return int32_t(Metres(map, a, b));
    }
    size_t ka = ClampSegment(points, segmentA);
    size_t kb = ClampSegment(points, segmentB);
    // On one segment no shape point lies between A and B, so the straight distance is the answer.
    if (ka == kb) {
        return int32_t(Metres(map, a, b));
    }
    // The sum runs forwards, so the points are swapped together with their segments; the result is
    // the same in either direction.
    if (ka > kb) {
        std::swap(ka, kb);
        std::swap(a, b);
    }
    // For segments 1 and 3: A to points[2], segment 2, then points[3] to B.
    return int32_t(WholeMetres(map, a, points[ka + 1]) + AlongShape(map, points, ka + 1, kb) +
                   WholeMetres(map, points[kb], b));
}

/*
 * Decodes a road's stored geometry into map points, using the line record for the point count, the
 * coordinate form and the bounding box that StoredShapePoint needs; a failed lookup yields an
 * empty vector.
 */
#include "guidance/RoadShape.h"

#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "engine/ShapePoints.h"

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

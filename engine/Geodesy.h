#pragma once
// Distances on the earth and plane geometry used by the viewport query, identify, matching and
// planning. Free functions without state; plane functions work in single precision on whatever
// unit they are given (map units or pixels).

#include <cstdint>

#include "engine/MapRecords.h"

struct SpacePoint {
    float x;
    float y;
    float z;
};

// Haversine distance in metres on a sphere of 6367 km between two map coordinates.
float GreatCircleDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Even-odd rule over the implicitly closed ring: 1 inside, 0 outside.
int PointInPolygon(int pointCount, const MapPoint* points, int32_t x, int32_t y);
float PlaneDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
float SpaceDistance(const SpacePoint& a, const SpacePoint& b);
// Foot of p on the segment a-b, or the nearer end when the foot falls outside; always 1.
int ProjectPointOnSegment(const SpacePoint& p, const SpacePoint& a, const SpacePoint& b, float* distance,
                          SpacePoint* foot);
// Nearest point of the polyline to (x, y): 1 with distance, foot and segment index, 0 for fewer
// than 2 points or when nothing lies within 999999 units. Ties keep the earlier segment.
int NearestPointOnPolyline(int32_t x, int32_t y, const MapPoint* points, int pointCount, float* distance,
                           MapPoint* foot, int* segment);

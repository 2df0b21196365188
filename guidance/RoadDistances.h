#pragma once
// Distances in metres along one road's stored shape, between points that lie on its segments
// (segment i joins shape points i and i + 1) and its end nodes. Each segment, and each piece of
// one, is cut to whole metres before it is added.

#include <cstdint>
#include <vector>

#include "engine/MapRecords.h"

class MapDatabase;

// The road's stored shape points, first to last; empty for road -1 or a road that cannot be read.
std::vector<MapPoint> ShapeOf(MapDatabase& map, int32_t roadId);

// From the end node at (nodeX, nodeY) along the road to (x, y) on `segment`: the whole segments
// between the node and that segment plus the piece to the point. 0 for road -1 or a road that
// cannot be read.
int32_t DistanceToNode(MapDatabase& map, int32_t x, int32_t y, int32_t roadId, int32_t nodeX, int32_t nodeY,
                       int32_t segment);
// Between points A and B on the road, on segments segmentA and segmentB.
int32_t DistanceBetweenPoints(MapDatabase& map, int32_t roadId, int32_t nodeX, int32_t nodeY, int32_t ax, int32_t ay,
                              int32_t bx, int32_t by, int32_t segmentA, int32_t segmentB);

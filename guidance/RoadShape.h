#pragma once
// A road's stored shape, read through the map database: absolute pairs or offsets from the
// centre of its bounding box, as the line record says.

#include <cstdint>
#include <vector>

#include "engine/MapRecords.h"

class MapDatabase;

// The road's stored shape points, first to last; empty for road -1 or a road that cannot be read.
std::vector<MapPoint> ShapeOf(MapDatabase& map, int32_t roadId);

#pragma once
// The point of a road nearest to a map position, in the plane and in map units: over the road
// layers (for snapping route points, with a travel-direction test for one-way roads), over one
// record's geometry, and over one road given by class and feature id (for matching).

#include <cstdint>

#include "engine/LayerRecords.h"
#include "engine/MapRecords.h"

class MapContents;
class FeatureLayer;
struct SearchResult;

// Line layers 0..highestClass: 1 with the nearest road in `result` (key, class, box, one-way,
// foot, segment, distance truncated to map units; names not filled), else 0. A one-way road is
// refused when the movement from (directionX, directionY) to (x, y) runs against it; a
// direction x of 0 or equal to x gives no direction.
int FindNearestRoad(MapContents& engine, int32_t x, int32_t y, int32_t directionX, int32_t directionY,
                    SearchResult* result, int highestClass);
// 1 with the distance, foot (truncated toward zero) and segment of the nearest point of the
// record's geometry; 0 with distance -1, foot (0, 0) and segment 0.
int NearestPointOnRecord(MapContents& engine, FeatureLayer& layer, int32_t x, int32_t y, const FeatureRecord& record,
                         int index, float* distance, MapPoint* foot, int* segment);
// The same for the road of class `roadClass` (its line layer) with that feature id, where the
// segment's ends count as well as its inner points.
int NearestPointOnFeature(MapContents& engine, int roadClass, int32_t featureId, int32_t x, int32_t y, MapPoint* foot,
                          int* segment);

/*
 * Finds the point of a road nearest to a given point, for one known feature, for one record
 * already read, or across the line layers up to a class. A record's points are unpacked into the
 * engine's single point buffer and its segments are measured one by one, keeping the smallest
 * distance. That buffer is shared, so points from one road last only until the next is read, and
 * the searches cannot run side by side on one engine. FindNearestRoad uses the buffer once more
 * after measuring, to judge one-way roads.
 */
#include "engine/NearestRoad.h"

#include "engine/FeatureLayer.h"
#include "engine/Geodesy.h"
#include "engine/MapContents.h"
#include "engine/SearchResult.h"
#include "engine/ShapePoints.h"

namespace {

// Nothing farther than this (map units) is ever the nearest point.
constexpr float kFarAway = 9999999.0f;

SpacePoint Flat(const MapPoint& p) { return SpacePoint{float(p.x), float(p.y), 0.0f}; }

// The record's stored points into the engine's point buffer: the number read, or -1 when the
// record is larger than the map's largest point count or its geometry is damaged.
int ReadPoints(MapContents& engine, FeatureLayer& layer, const FeatureRecord& record, int index) {
    const int count = record.pointCount;
    // Both limits are checked before anything is written to the buffer. A negative count turns
    // into a huge size_t and is refused here too.
    if (count > engine.Header().maxPointCount || size_t(count) > engine.PointScratchCapacity()) {
        return -1;
    }
    const BYTE* stored = layer.GeometryAddress(index);
    if (stored == nullptr) {
        return -1;
    }
    MapPoint* points = engine.PointScratch();
    for (int n = 0; n < count; ++n) {
        points[n] = StoredShapePoint(stored, record.absolute != 0, record.minX, record.minY, record.maxX, record.maxY, n);
    }
    return count;
}

// Lets a record be skipped without unpacking its points. Only when the point is outside the box in
// both x and y is a corner the nearest part of the box, so only then do the corner distances prove
// anything. For a box from 0 to 100 on both axes and the point (103, 104), the nearest corner is 5
// away: a best of 4 skips the record, a best of 5 does not. The point (150, 50) is outside in x
// alone, so the record is read.
bool OutsideAndFarther(const FeatureRecord& r, int32_t x, int32_t y, float best) {
    const bool outsideX = x < r.minX || x > r.maxX;
    const bool outsideY = y < r.minY || y > r.maxY;
    return outsideX && outsideY && PlaneDistance(x, y, r.minX, r.minY) > best &&
           PlaneDistance(x, y, r.maxX, r.minY) > best && PlaneDistance(x, y, r.minX, r.maxY) > best &&
           PlaneDistance(x, y, r.maxX, r.maxY) > best;
}

}  // namespace

// Measures by projection alone, without weighing the segment ends separately as
// NearestPointOnFeature does. On success the record's points stay in the engine's buffer, which
// FindNearestRoad relies on. On failure the distance is -1.
int NearestPointOnRecord(MapContents& engine, FeatureLayer& layer, int32_t x, int32_t y, const FeatureRecord& record,
                         int index, float* distance, MapPoint* foot, int* segment) {
    *distance = -1.0f;
    *foot = MapPoint{0, 0};
    *segment = 0;
    const int count = ReadPoints(engine, layer, record, index);
    if (count < 2) {
        return 0;
    }
    const MapPoint* points = engine.PointScratch();
    const SpacePoint p{float(x), float(y), 0.0f};
    float best = kFarAway;
    bool kept = false;
    for (int k = 0; k + 1 < count; ++k) {
        float d = 0.0f;
        SpacePoint f{};
        ProjectPointOnSegment(p, Flat(points[k]), Flat(points[k + 1]), &d, &f);
        // A strict comparison, so the earlier of two equally near segments is kept.
        if (d < best) {
            best = d;
            *foot = MapPoint{int32_t(f.x), int32_t(f.y)};
            *segment = k;
            kept = true;
        }
    }
    if (!kept) {
        *foot = MapPoint{0, 0};
        return 0;
    }
    *distance = best;
    return 1;
}

// The road class serves as the index of the line layer, and the feature id is turned into a
// position within it. On failure foot and segment are left untouched, so callers set them
// beforehand.
int NearestPointOnFeature(MapContents& engine, int roadClass, int32_t featureId, int32_t x, int32_t y, MapPoint* foot,
                          int* segment) {
    FeatureLayer* layer = engine.Line(roadClass);
    if (layer == nullptr) {
        return 0;
    }
    const int index = layer->LocalIndex(featureId);
    FeatureRecord record;
    if (index < 0 || !layer->ReadRecord(index, &record)) {
        return 0;
    }
    const int count = ReadPoints(engine, *layer, record, index);
    if (count < 0) {
        return 0;
    }
    const MapPoint* points = engine.PointScratch();
    const SpacePoint p{float(x), float(y), 0.0f};
    float best = kFarAway;
    bool kept = false;
    auto consider = [&](float d, const SpacePoint& f, int k) {
        if (d < best) {
            best = d;
            *foot = MapPoint{int32_t(f.x), int32_t(f.y)};
            *segment = k;
            kept = true;
        }
    };
    // With fewer than two points there is no segment, the loop does not run and the result is 0.
    for (int k = 0; k + 1 < count; ++k) {
        const SpacePoint a = Flat(points[k]);
        const SpacePoint b = Flat(points[k + 1]);
        float d = 0.0f;
        SpacePoint f{};
        ProjectPointOnSegment(p, a, b, &d, &f);
        consider(d, f, k);
        // The ends compete with the projected foot. A vertex shared by segments 2 and 3 is met
        // first as the end of 2, and the equal distance from 3 does not replace it.
        consider(SpaceDistance(p, a), a, k);
        consider(SpaceDistance(p, b), b, k);
    }
    return kept ? 1 : 0;
}

int FindNearestRoad(MapContents& engine, int32_t x, int32_t y, int32_t directionX, int32_t directionY,
                    SearchResult* result, int highestClass) {
    float best = kFarAway;
    bool taken = false;
    FeatureRecord takenRecord{};
    MapPoint takenFoot{0, 0};
    int takenSegment = 0;
    // A directionX of 0 or equal to x switches the one-way test off.
    const bool withDirection = directionX != 0 && directionX != x;
    // The smaller of the asked class and the last layer: with 5 layers, 9 becomes 4 and 2 stays 2.
    // A negative class searches nothing and gives 0.
    const int lastLayer = highestClass < engine.SectionCount(SectionKind::kLineLayer) - 1 ? highestClass
                                                                                 : engine.SectionCount(SectionKind::kLineLayer) - 1;
    for (int l = 0; l <= lastLayer; ++l) {
        FeatureLayer* layer = engine.Line(l);
        if (layer == nullptr || layer->Count() <= 0) {
            continue;
        }
        // The key window is narrow on the right: keys are west edges, so a road reaching x from
        // the west has a key left of x.
        const int32_t margin = layer->Descriptor().xMargin;
        // For a margin of 2000 the window reaches 2000 to the left for kind 0 and 500 for the
        // others, and 100 to the right.
        const int32_t leftReach = MapKindOf(engine.Header()) != MapKind::kKind0 ? margin / 4 : margin;
        const int32_t rightReach = margin / 20;
        const IndexRange range = layer->FindKeyWindow(int32_t(int64_t(x) - leftReach), int32_t(int64_t(x) + rightReach));
        for (int i = range.first; i <= range.last; ++i) {
            FeatureRecord record;
            if (!layer->ReadRecord(i, &record) || OutsideAndFarther(record, x, y, best)) {
                continue;
            }
            float distance = 0.0f;
            MapPoint foot{};
            int segment = 0;
            // An equal distance passes, so here the later of two equally near roads wins.
            if (!NearestPointOnRecord(engine, *layer, x, y, record, i, &distance, &foot, &segment) ||
                distance > best) {
                continue;
            }
            if (withDirection && (record.oneWay == 1 || record.oneWay == 2)) {
                // Moving from the direction point to the asked point must go along the road's
                // allowed direction: away from its first point for 1, toward it for 2.
                const MapPoint firstPoint = engine.PointScratch()[0];
                // The first point comes from the buffer NearestPointOnRecord has just filled, so
                // no other geometry may be read in between. If the asked point is 300 from it and
                // the direction point 200, the movement leads away: code 1 is accepted and code 2
                // refused. A refused road leaves best as it was.
                const float a = PlaneDistance(x, y, firstPoint.x, firstPoint.y);
                const float b = PlaneDistance(directionX, directionY, firstPoint.x, firstPoint.y);
                if ((record.oneWay == 1 && !(a >= b)) || (record.oneWay == 2 && !(a <= b))) {
                    continue;
                }
            }
            best = distance;
            taken = true;
            takenRecord = record;
            takenFoot = foot;
            takenSegment = segment;
        }
    }
    // The caller's result is written only on success; until then it keeps its old contents.
    if (!taken) {
        return 0;
    }
    *result = SearchResult{};
    result->kind = 1;
    result->key = takenRecord.id;
    result->featureClass = takenRecord.featureClass;
    result->county = takenRecord.county;
    result->town = takenRecord.town;
    result->pointCount = takenRecord.pointCount;
    result->absolute = takenRecord.absolute;
    result->oneWay = takenRecord.oneWay;
    result->minX = takenRecord.minX;
    result->minY = takenRecord.minY;
    result->maxX = takenRecord.maxX;
    result->maxY = takenRecord.maxY;
    result->x = x;
    result->y = y;
    result->footX = takenFoot.x;
    result->footY = takenFoot.y;
    result->segment = takenSegment;
    // The fraction is cut off, so 12.9 is handed out as 12.
    result->distance = int32_t(best);
    return 1;
}

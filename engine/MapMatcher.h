#pragma once
// Puts each GPS fix on a road: first on a road of the computed route, else on the nearest road of
// the matching layers, preferring the road matched before. Angles are whole degrees counted
// counter-clockwise from north (0 north, 90 west, 180 south, 270 east).

#include <cstdint>

#include "engine/MapRecords.h"
#include "engine/RouteTypes.h"
#include "engine/SearchResult.h"
#include "wintypes.h"

class MapContents;
struct DisplayLists;
struct RouteOverlayLists;

struct MatchRequest {
    int32_t x;  // the fix, map coordinates
    int32_t y;
    int32_t heading;  // degrees counter-clockwise from north, -1 unknown
    int32_t speed;    // km/h, -1 unknown
    float tolerance;  // metres
    const ComputedRoute* route;  // or null
    const DisplayLists* lineDisplay;  // carried along, not read by matching
    const RouteOverlayLists* routeOverlay;
    // Filled by matching.
    int32_t matchedX;  // foot point on the road
    int32_t matchedY;
    int32_t direction;  // of the matched segment, degrees 0..359 in the heading's convention
    float distance;     // metres from the fix to the matched point
    int32_t segment;    // segment i joins points i and i + 1
    SearchResult road;  // key = link id, class = road class
};

// Heading of a movement from b to a, with the north-south difference scaled to the east-west
// metre scale at a.
int32_t RoadSegmentBearing(MapPoint a, MapPoint b);

class MapMatcher {
public:
    static constexpr int kNameLength = 128;

    int Open(MapContents* engine);
    // Forgets the last road name and the previous fix.
    void Reset();
    // 1 matched (outputs in the request), 0 not matched.
    int Update(MatchRequest& request);
    // Metres from the point to the nearest road of the route; 0 for a route of fewer than 2 steps
    // or when a route road cannot be read.
    float DistanceToRoute(int32_t x, int32_t y, const ComputedRoute* route);

    // A one-way road (1 along the point order, 2 against it) of bearing `bearing` may be driven
    // with `heading` when they differ by at most 45 degrees.
    static bool OneWayAllows(int oneWay, int32_t bearing, int32_t heading);
    // Whether `bearing` runs parallel to `heading`, in either sense.
    static bool HeadingMatches(int32_t heading, int32_t bearing);

    int MatchToRoute(MatchRequest& request);
    int MatchToRoads(MatchRequest& request);

    const WCHAR* LastRoadName() const { return m_lastRoadName; }

private:
    MapPoint RoadPoint(int32_t linkId, int n) const;
    // Bearing of the segment against the point order (a movement from point i + 1 to point i).
    int32_t SegmentDirection(int32_t linkId, int segment) const;
    // Bearing of travel along the point order.
    int32_t TravelBearing(int32_t linkId, int segment) const;
    bool HasPreviousFix() const { return m_previousX != 0; }

    MapContents* m_engine = nullptr;
    int32_t m_lastMatchedX = 0;
    int32_t m_lastMatchedY = 0;
    int32_t m_repeatCount = 0;  // route matches accepted in a row without leaving a 100-unit square
    WCHAR m_lastRoadName[kNameLength] = {};
    int32_t m_previousX = 0;  // 0: no previous fix
    int32_t m_previousY = 0;
};

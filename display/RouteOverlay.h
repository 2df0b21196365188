#pragma once
// What the composite pass draws over the base map for the route and the car: the route line,
// direction arrows spaced along the visible part of the route, a turn ribbon at every manoeuvre,
// the flags of the start and the destinations, a small cross at the raw GPS position and the
// vehicle icon.

#include <array>
#include <cstdint>

#include "engine/MapRecords.h"
#include "wingdi.h"
#include "wintypes.h"

class MapDatabase;
class MapRenderer;
struct ComputedRoute;
struct RouteOverlayLists;

// The direction arrows of the visible part of the route, placed every `spacing` map units along
// the route's road geometry in travel direction, across segment and link boundaries.
class RoutePieceShape {
public:
    struct Arrow {
        int32_t x;   // map coordinates
        int32_t y;
        int bearing;   // whole degrees counter-clockwise from north
    };
    static constexpr int kArrowSlots = 256;
    static constexpr int kMaxArrows = 255;

    virtual ~RoutePieceShape() = default;

    void Clear();
    void Build(MapDatabase* database);
    // The direction of the vector from (x2, y2) to (x1, y1), 0..359 counter-clockwise from north.
    static int Bearing(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    int Count() const { return m_count; }
    const Arrow& At(int i) const { return m_arrows[static_cast<size_t>(i)]; }

    const ComputedRoute* m_route = nullptr;
    int32_t m_spacing = 0;
    int m_first = -1;   // step range of the visible route; -1 for none
    int m_last = -1;

private:
    void WalkSegment(int32_t ax, int32_t ay, int32_t bx, int32_t by);
    void AddArrow(int32_t x, int32_t y, int bearing);
    void WalkLink(MapDatabase& database, int step, const MapPoint& nodePoint);

    std::array<Arrow, kArrowSlots> m_arrows{};
    int m_count = 0;
    MapDatabase* m_database = nullptr;
    int64_t m_carried = 0;
};

// The short path drawn around one manoeuvre: map coordinates while it is built, screen points
// once finished.
struct ManeuverPath {
    static constexpr int kCapacity = 99;
    std::array<POINT, kCapacity> points{};
    int count = 0;

    void Clear() { count = 0; }
    // Ignored when it repeats the last point or the path is full.
    void Append(LONG x, LONG y);
};

void DrawRouteLine(MapRenderer& renderer, HDC dc, const RouteOverlayLists& overlay);
void SelectArrowRange(MapRenderer& renderer, const ComputedRoute& route, const RouteOverlayLists& overlay);
void DrawRouteArrows(MapRenderer& renderer, HDC dc, int threeD);
void DrawManeuverArrows(MapRenderer& renderer, HDC dc, const ComputedRoute& route, int threeD);
// Builds the path of the manoeuvre at step i (node point `node`) into the renderer's path and
// returns the last step it covers: a manoeuvre close behind is drawn as part of the same path.
int BuildManeuverPath(MapRenderer& renderer, const ComputedRoute& route, MapPoint node, int i);
void DrawRouteFlags(MapRenderer& renderer, HDC dc);
void DrawCursorMark(MapRenderer& renderer, HDC dc);
void DrawGpsPositionIcon(MapRenderer& renderer, HDC dc, int blink);

// The stored points of a road (absolute, or offsets from its bounding-box centre) appended in
// the direction that starts at N; nothing when neither end is N. `AppendRoadGeometryPart` stops once
// `metres` are covered, ending on the point at that distance.
void AppendRoadGeometry(MapDatabase& database, ManeuverPath& path, MapPoint node, int32_t link);
void AppendRoadGeometryPart(MapDatabase& database, ManeuverPath& path, MapPoint node, int32_t metres, int32_t link);

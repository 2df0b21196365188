#pragma once
// Turns a view window into fixed-capacity display lists of POIs, line features and area
// features in screen pixels, and the computed route into the route overlay lists. All buffers
// are allocated at map open; a query allocates nothing.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/LayerRecords.h"
#include "engine/MapRecords.h"
#include "engine/RouteTypes.h"
#include "engine/ViewTypes.h"

class MapContents;
struct SearchResult;

struct DisplayLists {
    PoiDisplayEntry* pois;
    int32_t poiCount;
    FeatureDisplayEntry* lines;
    int32_t lineCount;
    FeatureDisplayEntry* areas;
    int32_t areaCount;
    MapPoint* points;  // screen points of the line and area entries
    int32_t pointsUsed;
    WCHAR* names;
    int32_t namesUsed;  // characters
};

struct RouteOverlayLists {
    FeatureDisplayEntry* entries;
    int32_t count;
    MapPoint* points;
    int32_t pointsUsed;
    WCHAR* names;
    int32_t namesUsed;
};

class ViewQuery {
public:
    static constexpr int kPoiCapacity = 600;
    static constexpr int kLineCapacity = 10000;
    static constexpr int kAreaCapacity = 8000;
    static constexpr int kPointCapacity = 72000;
    static constexpr int kNameCapacity = 223200;
    static constexpr int kRouteEntryCapacity = 500;
    static constexpr int kRoutePointCapacity = 1500;
    static constexpr int kRouteNameCapacity = 7500;

    // Keeps the engine and the screen and allocates the lists: 1, or 0 when memory runs out.
    int Open(MapContents* engine, const ScreenSetup& screen);
    void Close();
    void SetScreen(const ScreenSetup& screen) { m_screen = screen; }
    // Sets the projection from the window and refills the display lists; the window's centre x
    // is brought into -180..180 degrees in the caller's record. Always 1 once open.
    int SetView(ViewWindow& window);
    // Collects the route's line features and cuts the first and last at the route's ends.
    int BuildRouteOverlay(const ViewWindow& window, const ComputedRoute* route);
    // Looks through the last display lists for a POI near the pixel, else the nearest line, else
    // an area containing it.
    int Identify(int32_t sx, int32_t sy, SearchResult* result, int poiRadius, int lineRadius, int areaFlag);

    const DisplayLists* Lists() const { return &m_lists; }
    const RouteOverlayLists* Overlay() const { return &m_overlay; }

private:
    struct Window {
        int32_t minX, minY, maxX, maxY;
        int32_t keyLow, keyHigh;
    };
    void Run();
    void CollectPois();
    void CollectFeatures(SectionKind kind);
    Window QueryWindow(SectionKind kind, int32_t margin);
    int RotatedOverlap(int32_t a, int32_t b, int32_t c, int32_t d) const;
    // What RotatedOverlap answers for a box well inside or well apart from the turned rectangle
    // (1 or 0), worked out from the edges' distances; -1 near the boundary.
    int ClearRotatedOverlap(int32_t a, int32_t b, int32_t c, int32_t d) const;
    void PrepareRotatedEdges();
    bool Rotated() const;
    int TrimEntry(FeatureDisplayEntry& entry, int32_t featureIdForFirstPoint, int32_t nodeId, const RoadSnap& snap);

    MapContents* m_engine = nullptr;
    ScreenSetup m_screen{};
    DisplayLists m_lists{};
    RouteOverlayLists m_overlay{};
    std::unique_ptr<PoiDisplayEntry[]> m_poiEntries;
    std::unique_ptr<FeatureDisplayEntry[]> m_lineEntries;
    std::unique_ptr<FeatureDisplayEntry[]> m_areaEntries;
    std::unique_ptr<MapPoint[]> m_points;
    std::unique_ptr<WCHAR[]> m_names;
    std::unique_ptr<FeatureDisplayEntry[]> m_routeEntries;
    std::unique_ptr<MapPoint[]> m_routePoints;
    std::unique_ptr<WCHAR[]> m_routeNames;
    ViewWindow m_window{};
    int32_t m_rectMinX = 0, m_rectMinY = 0, m_rectMaxX = 0, m_rectMaxY = 0;
    std::array<MapPoint, 5> m_rotatedPolygon{};
    struct Edge {
        double x, y;    // start
        double nx, ny;  // unit normal pointing inside
    };
    std::array<Edge, 4> m_rotatedEdges{};
    bool m_rotatedEdgesUsable = false;
};

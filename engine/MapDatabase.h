#pragma once
// The one door to map data. Forwards every operation to the engine; while no map is open, and
// while a route search runs, every guarded operation gives its fixed empty answer without
// touching the engine.

#include <cstdint>
#include <memory>

#include "engine/MapEngine.h"
#include "engine/MapRecords.h"
#include "engine/RouteTypes.h"
#include "engine/SearchRequest.h"
#include "engine/SearchResult.h"
#include "engine/ViewQuery.h"
#include "engine/ViewTypes.h"
#include "wintypes.h"

class MapDatabase {
public:
    MapDatabase();
    MapDatabase(const MapDatabase&) = delete;
    MapDatabase& operator=(const MapDatabase&) = delete;
    virtual ~MapDatabase();

    // Unguarded.
    int ProbeMapFile(const WCHAR* path, BYTE* header2048);
    double Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    const MapHeader& Header() const;

    int Open(const WCHAR* path, const ScreenSetup& screen, int withRouting);
    // Why the last Open returned 0 (unguarded); kNone after a successful one.
    MapOpenFailure OpenFailure() const;
    void Close();
    bool IsOpen() const { return m_open != 0; }

    MapPoint WorldToScreen(int32_t x, int32_t y);
    MapPoint ScreenToWorld(int32_t sx, int32_t sy);
    float AspectAt(int32_t x, int32_t y);

    int CountyCount();
    const WCHAR* CountyName(int row);
    int TownCount(int row);
    const WCHAR* TownName(int row, int column);
    MapPoint TownPosition(int row, int column);
    int FindCounty(const WCHAR* name);
    int FindTown(int row, const WCHAR* name);

    int SectionCount(int kind);
    const WCHAR* SectionName(int kind, int index);
    int FindSection(int kind, const WCHAR* name);
    int PoiTableEnabled(int table);

    void SetScreen(const ScreenSetup& screen);
    const DisplayLists* GetDisplayLists();
    // Refills the display lists for the window (its centre x is normalised in place).
    int QueryView(ViewWindow& window);
    const RouteOverlayLists* GetRouteOverlay();
    int BuildRouteOverlay(const ViewWindow& window, const ComputedRoute* route);
    int Identify(int32_t sx, int32_t sy, SearchResult* result, int poiRadius, int lineRadius, int areaFlag);
    // which: 0 road graph, 1 door-number tables.
    int HasData(int which);
    // Place search; the results stay valid until the next search or nearby lookup.
    int Search(SearchRequest& request);
    const SearchResults* GetSearchResults();
    // Radius in metres.
    int NearestInTable(int table, int32_t x, int32_t y, int32_t radius, SearchResult* out);
    int NearestMileageMarker(int32_t x, int32_t y, int32_t radius, SearchResult* out);
    // Puts the fix on a road (outputs in the request): 1 matched, 0 not.
    int MatchPosition(MatchRequest& request);
    // Metres from the point to the route.
    float DistanceToRoute(int32_t x, int32_t y, const ComputedRoute* route);
    int AreaInfo(int32_t featureId, SearchResult* result);
    int LineInfo(int32_t featureId, SearchResult* result);
    const BYTE* LineGeometry(int32_t featureId);

    // Clears the open flag while the planner runs, so that calls made meanwhile see a closed map.
    int PlanRoute(RoadSnap start, RoadSnap end, const AvoidDescriptor& avoid);

    // Road graph and route planning.
    int ReadNode(int32_t nodeIndex, RoadNode* node);
    int LinkEndNodes(const SearchResult& road, RoadNode* first, RoadNode* second);
    int IsRoadClass(int roadClass);
    int SnapToRoad(int32_t x, int32_t y, int32_t directionX, int32_t directionY, RoadSnap* snap);
    const PlanResult* GetRouteItems();

    // The learned-road table of this map, in "<directory>\<map id>.fldb".
    int OpenLearningDb(const WCHAR* directory);
    void CloseLearningDb();
    int ForgetLearned(int index);
    void ClearLearningDb();
    int LearnLink(int32_t linkId);
    int GetLearned(int index, int32_t* linkId, int32_t* count);
    int LearnedCount();
    void LowerLearned(int index);
    void RaiseLearned(int index);

    // The view the application fills before each query; its flag arrays are the application's.
    ViewWindow& CurrentView() { return m_view; }
    MapEngine& Engine() { return *m_engine; }

private:
    ViewWindow m_view{};
    BYTE m_open = 0;
    std::unique_ptr<MapEngine> m_engine;
};

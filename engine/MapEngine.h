#pragma once
// The map database engine: the opened map's contents and, built over them, the viewport query,
// the search engine, the route planner and map matching.

#include <cstdint>
#include <functional>

#include "engine/MapContents.h"
#include "engine/MapMatcher.h"
#include "engine/MapRecords.h"
#include "engine/RoutePlanner.h"
#include "engine/RouteTypes.h"
#include "engine/SearchEngine.h"
#include "engine/ViewQuery.h"
#include "engine/ViewTypes.h"
#include "wintypes.h"

class MapEngine : public MapContents {
public:
    MapEngine() = default;
    MapEngine(const MapEngine&) = delete;
    MapEngine& operator=(const MapEngine&) = delete;
    ~MapEngine();

    // 1 when the map is open; 0 leaves it partly open for Close to release, and OpenFailure
    // says why.
    int Open(const WCHAR* path, const ScreenSetup& screen, int withRouting);
    void Close();
    // Why the last open failed; kNone after a successful one.
    MapOpenFailure OpenFailure() const { return m_openFailure; }

    ViewQuery& Query() { return m_viewQuery; }
    SearchEngine& Search() { return m_searchEngine; }
    MapMatcher& Matcher() { return m_mapMatcher; }
    // The planner with its learned-road table.
    RoutePlanner& Routing() { return m_routePlanner; }

    // Route planning; until the planner is open a plan finds no path (-1). Tests may put a
    // planner of their own in its place.
    using Planner = std::function<int(const RoadSnap& start, const RoadSnap& end, const AvoidDescriptor& avoid)>;
    void SetPlannerForTesting(Planner planner) { m_testPlanner = std::move(planner); }
    int PlanRoute(const RoadSnap& start, const RoadSnap& end, const AvoidDescriptor& avoid);

private:
    MapOpenFailure OpenMembers(const ScreenSetup& screen, int withRouting);

    ViewQuery m_viewQuery;
    SearchEngine m_searchEngine;
    RoutePlanner m_routePlanner;
    MapMatcher m_mapMatcher;
    Planner m_testPlanner;
    MapOpenFailure m_openFailure = MapOpenFailure::kNone;
};

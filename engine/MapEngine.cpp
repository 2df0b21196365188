/*
 * Opens the map in two stages: the contents first, then the viewport query, search, planner and
 * matcher, which are handed this engine or its graph and so need the contents in place. A failed
 * stage stops the sequence and leaves its reason in m_openFailure; nothing is undone until Close
 * runs. Close lets the parts go before the contents they were built on.
 */
#include "engine/MapEngine.h"

#include <utility>

#include "engine/NearestRoad.h"
#include "engine/SearchResult.h"

MapEngine::~MapEngine() { Close(); }

int MapEngine::Open(const WCHAR* path, const ScreenSetup& screen, int withRouting) {
    m_openFailure = OpenContents(path, withRouting);
    if (m_openFailure == MapOpenFailure::kNone) {
        m_openFailure = OpenMembers(screen, withRouting);
    }
    return m_openFailure == MapOpenFailure::kNone ? 1 : 0;
}

MapOpenFailure MapEngine::OpenMembers(const ScreenSetup& screen, int withRouting) {
    if (!m_viewQuery.Open(this, screen)) {
        return MapOpenFailure::kOutOfMemory;
    }
    if (!m_searchEngine.Open(this, &Graph())) {
        return MapOpenFailure::kOutOfMemory;
    }
    // The planner gets the graph, the forbidden turns and what it needs of the line layers.
    if (withRouting) {
        PlannerInputs inputs;
        inputs.graph = &Graph();
        inputs.restrictions = &Restrictions();
        inputs.mapKind = MapKindOf(Header());
        inputs.roadClassCount = Header().roadClassCount;
        // Both callbacks hold this engine's address, so the planner may call them only while the
        // engine lives and its contents are open.
        inputs.roadLength = [this](int32_t linkId) { return LineLength(linkId); };
        inputs.nearestRoad = [this](int32_t x, int32_t y, int32_t directionX, int32_t directionY, int highestClass,
                                    SearchResult* road) {
            // The planner passes highestClass before road; FindNearestRoad takes them the other
            // way round.
            return FindNearestRoad(*this, x, y, directionX, directionY, road, highestClass);
        };
        if (m_routePlanner.Open(std::move(inputs)) != PlannerOpenResult::kOpened) {
            return MapOpenFailure::kOutOfMemory;
        }
    }
    return m_mapMatcher.Open(this) ? MapOpenFailure::kNone : MapOpenFailure::kOutOfMemory;
}

int MapEngine::PlanRoute(const RoadSnap& start, const RoadSnap& end, const AvoidDescriptor& avoid) {
    // A planner set by a test is used whether or not the real one is open.
    if (m_testPlanner) {
        return m_testPlanner(start, end, avoid);
    }
    // The route manager and the facade's callers take the planner's result as its int value.
    return static_cast<int>(m_routePlanner.IsOpen() ? m_routePlanner.Plan(start, end, avoid) : PlanStatus::kNoPath);
}

void MapEngine::Close() {
    m_mapMatcher.Reset();
    m_routePlanner.Close();
    m_searchEngine.Close();
    m_viewQuery.Close();
    CloseContents();
}

/*
 * Puts a single test of m_open in front of nearly every call and then hands the call to the part
 * of m_engine that does the work, such as projection, name tables, view query, search, matcher,
 * road graph or routing. Open sets the flag only after the engine reports success, so a set flag
 * also proves that m_engine is not null, and guarded members dereference it without a check of
 * their own. Members that must work without an open map test m_engine instead, or need neither.
 * Results come back as the engine gives them, often as pointers into objects it owns.
 */
#include "engine/MapDatabase.h"

#include <iterator>
#include <new>

#include "engine/Geodesy.h"
#include "wstr.h"

namespace {
// Header returns a reference, so its fallback needs static lifetime; a local would dangle.
const MapHeader kEmptyHeader{};
}

// A failed allocation leaves m_engine null instead of throwing. The object stays usable: Open
// returns 0 and OpenFailure gives kOutOfMemory.
MapDatabase::MapDatabase() : m_engine(new (std::nothrow) MapEngine()) {}

MapDatabase::~MapDatabase() = default;

int MapDatabase::ProbeMapFile(const WCHAR* path, BYTE* header2048) { return ProbeMapHeader(path, header2048); }

// Works from the coordinates alone, with no engine or map. The result is in metres, from the same
// function that MapContents::LineLength sums.
double MapDatabase::Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return static_cast<double>(GreatCircleDistance(x1, y1, x2, y2));
}

// Tests the engine and not m_open, so it still answers while PlanRoute holds the flag at 0.
const MapHeader& MapDatabase::Header() const { return m_engine ? m_engine->Header() : kEmptyHeader; }

int MapDatabase::Open(const WCHAR* path, const ScreenSetup& screen, int withRouting) {
    if (!m_engine) {
        return 0;
    }
    m_view.reserved = 0;
    const int result = m_engine->Open(path, screen, withRouting);
    // Exactly 1 counts as success. Any other result clears the flag, even if an earlier map had
    // set it.
    m_open = result == 1 ? 1 : 0;
    return result == 1 ? 1 : 0;
}

MapOpenFailure MapDatabase::OpenFailure() const {
    return m_engine ? m_engine->OpenFailure() : MapOpenFailure::kOutOfMemory;
}

// The flag drops first, so guarded calls made during the engine's Close already get their empty
// answers. The engine is closed even when the flag was 0, as after a failed Open, and is kept for
// the next Open.
void MapDatabase::Close() {
    m_open = 0;
    if (m_engine) {
        m_engine->Close();
    }
}

// The closed answer {0, 0} is also an ordinary coordinate pair; a caller that must tell them apart
// asks IsOpen.
MapPoint MapDatabase::WorldToScreen(int32_t x, int32_t y) {
    return m_open ? m_engine->Projection().WorldToScreen(x, y) : MapPoint{0, 0};
}

MapPoint MapDatabase::ScreenToWorld(int32_t sx, int32_t sy) {
    return m_open ? m_engine->Projection().ScreenToWorld(sx, sy) : MapPoint{0, 0};
}

// The leading :: picks the free function. Without it the name would find this member, which would
// call itself without end.
float MapDatabase::AspectAt(int32_t x, int32_t y) { return m_open ? ::AspectAt(x, y) : 0.0f; }

int MapDatabase::CountyCount() { return m_open ? m_engine->AdminAreas().RowCount() : 0; }

const WCHAR* MapDatabase::CountyName(int row) { return m_open ? m_engine->AdminAreas().RowName(row) : nullptr; }

int MapDatabase::TownCount(int row) { return m_open ? m_engine->AdminAreas().ColumnCount(row) : 0; }

const WCHAR* MapDatabase::TownName(int row, int column) {
    return m_open ? m_engine->AdminAreas().ColumnName(row, column) : nullptr;
}

MapPoint MapDatabase::TownPosition(int row, int column) {
    return m_open ? m_engine->AdminAreas().ColumnPosition(row, column) : MapPoint{0, 0};
}

int MapDatabase::FindCounty(const WCHAR* name) { return m_open ? m_engine->AdminAreas().FindRow(name) : 0; }

int MapDatabase::FindTown(int row, const WCHAR* name) {
    return m_open ? m_engine->AdminAreas().FindColumn(row, name) : 0;
}

int MapDatabase::SectionCount(int kind) { return m_open ? m_engine->LayerNames().SectionCount(kind) : 0; }

const WCHAR* MapDatabase::SectionName(int kind, int index) {
    return m_open ? m_engine->LayerNames().SectionName(kind, index) : nullptr;
}

// The closed answer is -1 here but 0 in FindCounty and FindTown, so one shared test for failure
// does not fit all three.
int MapDatabase::FindSection(int kind, const WCHAR* name) {
    return m_open ? m_engine->LayerNames().FindSection(kind, name) : -1;
}

int MapDatabase::PoiTableEnabled(int table) {
    if (!m_open) {
        return 0;
    }
    const SectionDescriptor* descriptor = m_engine->Descriptor(SectionKind::kPoiTable, table);
    // Descriptor gives null for a negative or too large index, which reads as not enabled.
    // Otherwise the stored value is passed on, not reduced to 0 or 1.
    return descriptor != nullptr ? descriptor->enabled : 0;
}

void MapDatabase::SetScreen(const ScreenSetup& screen) {
    if (m_open) {
        m_engine->Query().SetScreen(screen);
    }
}

const DisplayLists* MapDatabase::GetDisplayLists() { return m_open ? m_engine->Query().Lists() : nullptr; }

int MapDatabase::QueryView(ViewWindow& window) { return m_open ? m_engine->Query().SetView(window) : 0; }

const RouteOverlayLists* MapDatabase::GetRouteOverlay() { return m_open ? m_engine->Query().Overlay() : nullptr; }

int MapDatabase::BuildRouteOverlay(const ViewWindow& window, const ComputedRoute* route) {
    return m_open ? m_engine->Query().BuildRouteOverlay(window, route) : 0;
}

// While closed, this returns 0 and leaves *result untouched, so test the return value before
// reading it.
int MapDatabase::Identify(int32_t sx, int32_t sy, SearchResult* result, int poiRadius, int lineRadius, int areaFlag) {
    return m_open ? m_engine->Query().Identify(sx, sy, result, poiRadius, lineRadius, areaFlag) : 0;
}

int MapDatabase::HasData(int which) {
    if (!m_open) {
        return 0;
    }
    switch (which) {
        case 0:
            return m_engine->Search().HasRoadGraph();
        case 1:
            return m_engine->Search().HasDoorTables();
        default:
            return 0;
    }
}

int MapDatabase::Search(SearchRequest& request) { return m_open ? m_engine->Search().Run(request) : 0; }

const SearchResults* MapDatabase::GetSearchResults() { return m_open ? &m_engine->Search().Results() : nullptr; }

int MapDatabase::NearestInTable(int table, int32_t x, int32_t y, int32_t radius, SearchResult* out) {
    // The table index comes first in this class but last in the engine's call.
    return m_open ? m_engine->Search().NearestInTable(x, y, radius, out, table) : 0;
}

int MapDatabase::NearestMileageMarker(int32_t x, int32_t y, int32_t radius, SearchResult* out) {
    return m_open ? m_engine->Search().NearestMileageMarker(x, y, radius, out) : 0;
}

int MapDatabase::MatchPosition(MatchRequest& request) { return m_open ? m_engine->Matcher().Update(request) : 0; }

// The closed answer 0 also reads as a point lying on the route, so check IsOpen before trusting a
// zero.
float MapDatabase::DistanceToRoute(int32_t x, int32_t y, const ComputedRoute* route) {
    return m_open ? m_engine->Matcher().DistanceToRoute(x, y, route) : 0.0f;
}

int MapDatabase::AreaInfo(int32_t featureId, SearchResult* result) {
    return m_open ? m_engine->AreaInfo(featureId, result) : 0;
}

int MapDatabase::LineInfo(int32_t featureId, SearchResult* result) {
    return m_open ? m_engine->LineInfo(featureId, result) : 0;
}

const BYTE* MapDatabase::LineGeometry(int32_t featureId) {
    return m_open ? m_engine->LineGeometry(featureId) : nullptr;
}

int MapDatabase::PlanRoute(RoadSnap start, RoadSnap end, const AvoidDescriptor& avoid) {
    if (!m_open) {
        return 0;
    }
    // The planner is called on m_engine directly and does not depend on this flag. A nested
    // PlanRoute fails the test above and returns 0.
    m_open = 0;
    const int result = m_engine->PlanRoute(start, end, avoid);
    // Set back whatever the planner returned: a search that finds nothing leaves the map open.
    m_open = 1;
    return result;
}

int MapDatabase::ReadNode(int32_t nodeIndex, RoadNode* node) {
    return m_open ? m_engine->Graph().ReadNode(nodeIndex, node) : 0;
}

int MapDatabase::LinkEndNodes(const SearchResult& road, RoadNode* first, RoadNode* second) {
    return m_open ? m_engine->Graph().LinkEndNodes(road, first, second) : 0;
}

int MapDatabase::IsRoadClass(int roadClass) { return m_open ? m_engine->Routing().IsRoadClass(roadClass) : 0; }

int MapDatabase::SnapToRoad(int32_t x, int32_t y, int32_t directionX, int32_t directionY, RoadSnap* snap) {
    return m_open ? m_engine->Routing().SnapToRoad(x, y, directionX, directionY, snap) : 0;
}

const PlanResult* MapDatabase::GetRouteItems() { return m_open ? &m_engine->Routing().Result() : nullptr; }

int MapDatabase::OpenLearningDb(const WCHAR* directory) {
    if (!m_open) {
        return 0;
    }
    // The map's identifier names the file; one that is not a bare name is refused.
    WCHAR identifier[FuzzyLearningDb::kIdentifierChars + 1] = {};
    // The zeroed buffer has one character more than the copy limit, leaving room for the
    // terminator when the id fills all kIdentifierChars.
    WStrCopyN(identifier, std::size(identifier), m_engine->Header().mapId, FuzzyLearningDb::kIdentifierChars);
    WCHAR path[FuzzyLearningDb::kPathChars];
    if (!FuzzyLearningDb::BuildPath(directory, identifier, path)) {
        return 0;
    }
    // The map id goes along with the path, and the result of Load is returned unchanged.
    return m_engine->Routing().LearningDb().Load(path, m_engine->Header().mapId);
}

// Does nothing once the map is closed, so it has to be called before Close.
void MapDatabase::CloseLearningDb() {
    if (m_open) {
        m_engine->Routing().LearningDb().Unload();
    }
}

int MapDatabase::ForgetLearned(int index) { return m_open ? m_engine->Routing().LearningDb().Forget(index) : 0; }

void MapDatabase::ClearLearningDb() {
    if (m_open) {
        m_engine->Routing().LearningDb().Clear();
        // Saving after the clear stores the emptied table; the other order would store the old
        // entries. The other learning members here make no Save call themselves.
        m_engine->Routing().LearningDb().Save();
    }
}

int MapDatabase::LearnLink(int32_t linkId) { return m_open ? m_engine->Routing().LearningDb().Learn(linkId) : 0; }

// While closed, *linkId and *count are not written.
int MapDatabase::GetLearned(int index, int32_t* linkId, int32_t* count) {
    return m_open ? m_engine->Routing().LearningDb().Entry(index, linkId, count) : 0;
}

int MapDatabase::LearnedCount() { return m_open ? m_engine->Routing().LearningDb().Count() : 0; }

void MapDatabase::LowerLearned(int index) {
    if (m_open) {
        m_engine->Routing().LearningDb().Lower(index);
    }
}

void MapDatabase::RaiseLearned(int index) {
    if (m_open) {
        m_engine->Routing().LearningDb().Raise(index);
    }
}

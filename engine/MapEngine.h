#pragma once
// The map database engine: maps a ".Q37" file, checks and copies its header, reads its
// directory, its county and town table and its layer names, and builds the section objects.
// Every count and offset of the file is checked against the file size at open; a file that does
// not hold together is refused, so nothing later reads outside the view.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/AdminAreaTable.h"
#include "engine/FeatureLayer.h"
#include "engine/LayerNameLists.h"
#include "engine/MapMatcher.h"
#include "engine/MapRecords.h"
#include "engine/MappedMapFile.h"
#include "engine/PoiTable.h"
#include "engine/RoadGraph.h"
#include "engine/RoutePlanner.h"
#include "engine/RouteTypes.h"
#include "engine/SearchEngine.h"
#include "engine/TurnRestrictionTable.h"
#include "engine/ViewProjection.h"
#include "engine/ViewQuery.h"
#include "engine/ViewTypes.h"
#include "wintypes.h"

// Reads the 2048-byte header of a map file into `buffer` (which the caller zeroes) without
// mapping it: 1 when the file's tag matches.
int ProbeMapHeader(const WCHAR* path, BYTE* buffer);

class MapEngine {
public:
    MapEngine();
    MapEngine(const MapEngine&) = delete;
    MapEngine& operator=(const MapEngine&) = delete;
    ~MapEngine();

    // 1 when the map is open; 0 leaves it partly open for Close to release.
    int Open(const WCHAR* path, const ScreenSetup& screen, int withRouting);
    void Close();

    const MapHeader& Header() const { return m_header; }
    const AdminAreaTable& AdminAreas() const { return m_adminAreas; }
    const LayerNameLists& LayerNames() const { return m_layerNames; }
    ViewProjection& Projection() { return m_projection; }
    const MappedMapFile& File() const { return m_file; }

    int SectionCount(int kind) const;
    // The descriptor of the index-th section of a kind; null when there is none.
    const SectionDescriptor* Descriptor(int kind, int index) const;

    PoiTable* Poi(int index) { return SectionAt(m_poiTables, index); }
    FeatureLayer* Line(int index) { return SectionAt(m_lineLayers, index); }
    FeatureLayer* Area(int index) { return SectionAt(m_areaLayers, index); }
    ViewQuery& Query() { return m_viewQuery; }
    SearchEngine& Search() { return m_searchEngine; }
    MapMatcher& Matcher() { return m_mapMatcher; }
    // Scratch for one feature's decoded points: the header's largest point count + 10.
    MapPoint* PointScratch() { return m_pointBuffer.get(); }
    size_t PointScratchCapacity() const { return m_pointBufferSize; }

    // Features by id, over the line (or area) layers in directory order.
    int LineInfo(int32_t featureId, SearchResult* result);
    int AreaInfo(int32_t featureId, SearchResult* result);
    const BYTE* LineGeometry(int32_t featureId);
    MapPoint LinePoint(int32_t featureId, int n);
    float LineLength(int32_t featureId);

    // Position of a road-graph node; 0 while no graph is attached. Tests may supply nodes.
    using NodeSource = std::function<int(int32_t nodeId, MapPoint* position)>;
    void SetNodeSourceForTesting(NodeSource source) { m_testNodes = std::move(source); }
    int NodePosition(int32_t nodeId, MapPoint* position);

    // Route planning; until the planner is attached a plan finds no path (-1). Tests may put a
    // planner of their own in its place.
    using Planner = std::function<int(const RoadSnap& start, const RoadSnap& end, const AvoidDescriptor& avoid)>;
    void SetPlannerForTesting(Planner planner) { m_testPlanner = std::move(planner); }
    int PlanRoute(const RoadSnap& start, const RoadSnap& end, const AvoidDescriptor& avoid);

    // The road graph and its forbidden turns (attached only when the map is opened for routing)
    // and the planner with its learned-road table.
    RoadGraph& Graph() { return m_roadGraph; }
    TurnRestrictionTable& Restrictions() { return m_turnRestrictions; }
    RoutePlanner& Routing() { return m_routePlanner; }

private:
    template <class T>
    static T* SectionAt(std::vector<std::unique_ptr<T>>& sections, int index) {
        return index >= 0 && size_t(index) < sections.size() ? sections[size_t(index)].get() : nullptr;
    }
    int ReadDirectory();
    int BuildSections();
    int AttachRoadGraph();
    void CloseMapFile();

    std::unique_ptr<MapPoint[]> m_pointBuffer;  // scratch for decoding geometry
    size_t m_pointBufferSize = 0;
    MappedMapFile m_file;
    const BYTE* m_viewBase = nullptr;
    ViewProjection m_projection;
    MapHeader m_header{};
    LayerNameLists m_layerNames;
    AdminAreaTable m_adminAreas;
    std::vector<SectionDescriptor> m_descriptors[3];
    uint64_t m_adminBlockOffset = 0;
    std::vector<std::unique_ptr<PoiTable>> m_poiTables;
    std::vector<std::unique_ptr<FeatureLayer>> m_lineLayers;
    std::vector<std::unique_ptr<FeatureLayer>> m_areaLayers;
    RoadGraph m_roadGraph;
    TurnRestrictionTable m_turnRestrictions;
    ViewQuery m_viewQuery;
    SearchEngine m_searchEngine;
    RoutePlanner m_routePlanner;
    MapMatcher m_mapMatcher;
    Planner m_testPlanner;
    NodeSource m_testNodes;
};

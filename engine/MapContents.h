#pragma once
// The contents of an opened ".Q37" file: the mapping, the checked header copy, the directory,
// the county and town table, the layer names, one object per section and, when routing is
// wanted, the road graph with its forbidden turns. Every count and offset of the file is checked
// against the file size at open; a file that does not hold together is refused with the reason,
// so nothing later reads outside the view. The query, search, planning and matching members of
// the engine all read the map through this class.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/AdminAreaTable.h"
#include "engine/FeatureLayer.h"
#include "engine/LayerNameLists.h"
#include "engine/MapRecords.h"
#include "engine/MappedMapFile.h"
#include "engine/PoiTable.h"
#include "engine/RoadGraph.h"
#include "engine/TurnRestrictionTable.h"
#include "engine/ViewProjection.h"
#include "wintypes.h"

struct SearchResult;

// Reads the 2048-byte header of a map file into `buffer` (which the caller zeroes) without
// mapping it: 1 when the file's tag matches.
int ProbeMapHeader(const WCHAR* path, BYTE* buffer);

class MapContents {
public:
    MapContents() = default;
    MapContents(const MapContents&) = delete;
    MapContents& operator=(const MapContents&) = delete;
    ~MapContents() { CloseContents(); }

    const MapHeader& Header() const { return m_header; }
    const AdminAreaTable& AdminAreas() const { return m_adminAreas; }
    const LayerNameLists& LayerNames() const { return m_layerNames; }
    ViewProjection& Projection() { return m_projection; }
    const MappedMapFile& File() const { return m_file; }

    int SectionCount(SectionKind kind) const;
    // The descriptor of the index-th section of a kind; null when there is none.
    const SectionDescriptor* Descriptor(SectionKind kind, int index) const;

    PoiTable* Poi(int index) { return SectionAt(m_poiTables, index); }
    FeatureLayer* Line(int index) { return SectionAt(m_lineLayers, index); }
    FeatureLayer* Area(int index) { return SectionAt(m_areaLayers, index); }
    // Scratch for one feature's decoded points: the header's largest point count + 10.
    MapPoint* PointScratch() { return m_pointBuffer.get(); }
    size_t PointScratchCapacity() const { return m_pointBufferSize; }

    // Features by id, over the line (or area) layers in directory order.
    int LineInfo(int32_t featureId, SearchResult* result);
    int AreaInfo(int32_t featureId, SearchResult* result);
    const BYTE* LineGeometry(int32_t featureId);
    MapPoint LinePoint(int32_t featureId, int n);
    // Great-circle length in metres along a line feature's points; 0 for an unknown id.
    float LineLength(int32_t featureId);

    // Position of a road-graph node; 0 while no graph is attached. Tests may supply nodes.
    using NodeSource = std::function<int(int32_t nodeId, MapPoint* position)>;
    void SetNodeSourceForTesting(NodeSource source) { m_testNodes = std::move(source); }
    int NodePosition(int32_t nodeId, MapPoint* position);

    // The road graph and its forbidden turns, attached only when the map is opened for routing.
    RoadGraph& Graph() { return m_roadGraph; }
    TurnRestrictionTable& Restrictions() { return m_turnRestrictions; }

protected:
    // Maps the file and reads everything up to the road graph: kNone, or why the file is refused
    // (partly open then; CloseContents releases what was taken).
    MapOpenFailure OpenContents(const WCHAR* path, int withRouting);
    void CloseContents();

private:
    template <class T>
    static T* SectionAt(std::vector<std::unique_ptr<T>>& sections, int index) {
        return index >= 0 && size_t(index) < sections.size() ? sections[size_t(index)].get() : nullptr;
    }
    MapOpenFailure ReadDirectory();
    MapOpenFailure BuildSections();
    MapOpenFailure AttachRoadGraph();
    std::vector<SectionDescriptor>& DescriptorsOf(SectionKind kind) { return m_descriptors[size_t(kind)]; }
    const std::vector<SectionDescriptor>& DescriptorsOf(SectionKind kind) const {
        return m_descriptors[size_t(kind)];
    }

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
    NodeSource m_testNodes;
};

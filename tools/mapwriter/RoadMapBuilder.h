#pragma once
// Assembles a routable map from roads, other lines, areas and POIs: one line layer per line
// class and one area layer per area class (the class is the layer's index), roads joined at
// shared nodes into the road graph, the link id of each road being the feature id its line
// layer gives it, and turn bans between roads turned into link-id pairs.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/mapwriter/MapWriter.h"
#include "tools/mapwriter/RoadGraphWriter.h"
#include "tools/mapwriter/SectionWriter.h"

namespace mapwriter {

struct RoadSpec {
    std::vector<std::pair<int32_t, int32_t>> points;  // first and last are the end nodes
    uint8_t roadClass = 0;
    uint8_t oneWay = 0;  // 0 two-way, 1 in point order, 2 against point order
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    uint16_t county = 0;
    uint16_t town = 0;
    std::u16string name;
    std::u16string secondName;
    int16_t houseNumbers[4] = {0, 0, 0, 0};
};

struct LayerPlan {
    int lineLayers = 0;      // line layers 0 .. lineLayers - 1 (classes)
    int roadClassCount = 0;  // classes below this are roads
    int areaLayers = 0;
    std::vector<std::u16string> lineNames;
    std::vector<std::u16string> areaNames;
    // Each layer's x margin is this many times its widest feature. The nearest-road search of a
    // map of a kind other than 0 reaches only a quarter of the margin to the west, so such maps
    // need 4 for every road under a point to be found.
    int32_t xMarginFactor = 1;
};

// The layers of the standard style profile (display/MapClasses.h): 18 line classes of which
// the first 12 are roads, and 19 area classes, each named.
LayerPlan StandardLayerPlan();

class RoadMapBuilder {
public:
    explicit RoadMapBuilder(LayerPlan plan);

    // Index of the road-graph node at exactly (x, y), made on first use.
    int32_t NodeAt(int32_t x, int32_t y);
    // A road between the nodes at its first and last point; returns its handle.
    int32_t AddRoad(RoadSpec road);
    // Features that are not roads (railways, rivers, borders) in the line layer of their class.
    void AddLine(Feature line);
    void AddArea(Feature area);
    // A POI table; returns its index. Tables keep the order in which they are added.
    int AddPoiTable(const std::u16string& name, std::vector<std::u16string> subCategories, bool enabled = true);
    void AddPoi(int table, Poi poi);
    int PoiTableCount() const { return static_cast<int>(m_tables.size()); }
    size_t PoiCount(int table) const { return m_tables[size_t(table)].pois.size(); }
    // Forbids turning from road `from` into road `to` at the node they share.
    void AddTurnBan(int32_t fromRoad, int32_t toRoad);

    size_t RoadCount() const { return m_roads.size(); }
    size_t NodeCount() const { return m_nodeXY.size(); }
    const RoadSpec& Road(int32_t handle) const { return m_roads[size_t(handle)]; }
    std::pair<int32_t, int32_t> RoadEnds(int32_t handle) const { return m_roadEnds[size_t(handle)]; }
    std::pair<int32_t, int32_t> NodePosition(int32_t node) const { return m_nodeXY[size_t(node)]; }
    // Link id of a road once Build has run.
    int32_t LinkId(int32_t handle) const { return m_linkIds[size_t(handle)]; }

    // Fills the model's sections and road-graph bytes (header fields other than the road-class
    // count and the largest point count are the caller's). False with `error` when the map
    // cannot be made: no roads, or a node with more links than a node record holds.
    bool Build(MapModel& model, std::string* error);

    // Ground length of a polyline in metres.
    static double LengthMetres(const std::vector<std::pair<int32_t, int32_t>>& points);
    // Feature id of the first record of each line layer, and the spacing between layers.
    static constexpr int32_t kLineIdSpacing = 8000000;
    static constexpr int32_t kAreaIdBase = 1500000000;
    static constexpr int32_t kAreaIdSpacing = 20000000;
    static constexpr int kMaxLinksPerNode = 13;

private:
    struct Table {
        std::u16string name;
        std::vector<std::u16string> subCategories;
        bool enabled = true;
        std::vector<Poi> pois;
    };
    LayerPlan m_plan;
    std::vector<std::pair<int32_t, int32_t>> m_nodeXY;
    std::unordered_map<uint64_t, int32_t> m_nodeIndex;
    std::vector<RoadSpec> m_roads;
    std::vector<std::pair<int32_t, int32_t>> m_roadEnds;
    std::vector<int32_t> m_linkIds;
    std::vector<std::vector<Feature>> m_lines;  // non-road lines by class
    std::vector<std::vector<Feature>> m_areas;
    std::vector<Table> m_tables;
    std::vector<std::pair<int32_t, int32_t>> m_bans;
};

}  // namespace mapwriter

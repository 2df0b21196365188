/*
 * Collects roads, lines, areas, POI tables and turn bans, and turns them into a MapModel in Build.
 * Roads are known by the handle AddRoad returns, an index shared by m_roads, m_roadEnds and
 * m_linkIds. Their ids in the map exist only once the line layers are encoded, since encoding may
 * reorder features, so the graph and the bans are built last. Build uses up the collected lines
 * and areas, so it is meant to follow all the Add calls.
 */
#include "tools/mapwriter/RoadMapBuilder.h"

#include <algorithm>
#include <cmath>

#include "display/MapClasses.h"

namespace mapwriter {

// The name lists are indexed by layer, so their order must match the class numbers. Setting
// roadClassCount to kLineRailway makes the layers below it the ones Build marks for map matching.
LayerPlan StandardLayerPlan() {
    LayerPlan plan;
    plan.lineLayers = kLineClassCount;
    plan.roadClassCount = kLineRailway;
    plan.areaLayers = kAreaClassCount;
    plan.lineNames = {u"國道", u"快速道路", u"省道", u"縣道", u"鄉道", u"市區幹道", u"市區街道", u"巷", u"弄",
                      u"匝道", u"渡輪", u"側車道", u"鐵路", u"高鐵", u"捷運", u"河流", u"縣市界", u"鄉鎮區界"};
    plan.areaNames = {u"河川", u"湖泊水庫", u"建築物", u"停車場", u"運動場", u"醫院", u"學校", u"墓地", u"軍事區", u"機場",
                      u"高爾夫球場", u"商業區", u"工業區", u"公園綠地", u"林地", u"農地", u"市區", u"沙灘", u"海域"};
    return plan;
}

// The sizes come from m_plan because `plan` has been moved from. This needs m_plan to be declared
// before the two vectors, as members are initialised in declaration order.
RoadMapBuilder::RoadMapBuilder(LayerPlan plan)
    : m_plan(std::move(plan)), m_lines(size_t(m_plan.lineLayers)), m_areas(size_t(m_plan.areaLayers)) {}

// Returns the node at exactly this point, creating it on first use with the next free index. Roads
// join only where their end coordinates are equal to the unit.
int32_t RoadMapBuilder::NodeAt(int32_t x, int32_t y) {
    // The inner casts keep a negative y from spreading its sign into the x half: (1, -1) becomes
    // 0x00000001FFFFFFFF.
    const uint64_t key = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
    auto [it, inserted] = m_nodeIndex.emplace(key, static_cast<int32_t>(m_nodeXY.size()));
    if (inserted) {
        m_nodeXY.emplace_back(x, y);
    }
    return it->second;
}

// Needs at least one point, and reads the ends before the road is moved away. Only the two ends
// become nodes, so roads that cross midway are not connected.
int32_t RoadMapBuilder::AddRoad(RoadSpec road) {
    const int32_t from = NodeAt(road.points.front().first, road.points.front().second);
    const int32_t to = NodeAt(road.points.back().first, road.points.back().second);
    m_roadEnds.emplace_back(from, to);
    m_roads.push_back(std::move(road));
    return static_cast<int32_t>(m_roads.size() - 1);
}

// A line whose class has no layer, or with fewer than two points, is dropped without notice;
// AddArea does the same below three points.
void RoadMapBuilder::AddLine(Feature line) {
    if (line.featureClass < m_lines.size() && line.points.size() >= 2) {
        m_lines[line.featureClass].push_back(std::move(line));
    }
}

void RoadMapBuilder::AddArea(Feature area) {
    if (area.featureClass < m_areas.size() && area.points.size() >= 3) {
        m_areas[area.featureClass].push_back(std::move(area));
    }
}

// The returned index is what AddPoi takes as `table`, where it is used without a range check.
int RoadMapBuilder::AddPoiTable(const std::u16string& name, std::vector<std::u16string> subCategories, bool enabled) {
    m_tables.push_back(Table{name, std::move(subCategories), enabled, {}});
    return static_cast<int>(m_tables.size() - 1);
}

void RoadMapBuilder::AddPoi(int table, Poi poi) {
    if (poi.name.size() > 63) {
        poi.name.resize(63);  // the reader keeps 63 characters of a POI name
    }
    m_tables[size_t(table)].pois.push_back(std::move(poi));
}

// Stores road handles, since the link ids that the file needs are not known until Build.
void RoadMapBuilder::AddTurnBan(int32_t fromRoad, int32_t toRoad) { m_bans.emplace_back(fromRoad, toRoad); }

// Sums the segments on a locally flat earth, shrinking east-west distances by the cosine of the
// segment's mean latitude. At latitude 25.04, 1000 units east are about 906 * 0.111195 = 100.7 m,
// and 1000 units north are 111.2 m. Fewer than two points give 0.
double RoadMapBuilder::LengthMetres(const std::vector<std::pair<int32_t, int32_t>>& points) {
    // Coordinates are millionths of a degree; a millionth of a degree of latitude is 0.111 m.
    constexpr double kMetresPerUnit = 0.111195;
    constexpr double kRadiansPerUnit = 3.14159265358979323846 / 180.0e6;
    double metres = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double lat = 0.5 * (double(points[i].second) + double(points[i - 1].second)) * kRadiansPerUnit;
        const double dx = double(points[i].first - points[i - 1].first) * std::cos(lat);
        const double dy = double(points[i].second - points[i - 1].second);
        metres += std::sqrt(dx * dx + dy * dy) * kMetresPerUnit;
    }
    return metres;
}

namespace {

Feature RoadFeature(const RoadSpec& road) {
    Feature f;
    f.points = road.points;
    f.relative = true;
    f.county = road.county;
    f.town = road.town;
    f.featureClass = road.roadClass;
    f.oneWay = road.oneWay;
    f.flag1 = road.flag1;
    f.flag2 = road.flag2;
    f.name = road.name.substr(0, 127);
    // Both names share 127 characters, and the first has priority: a name of 100 leaves 27 for the
    // second.
    f.secondName = road.secondName.substr(0, std::min<size_t>(255, 127 - f.name.size()));
    std::copy(std::begin(road.houseNumbers), std::end(road.houseNumbers), f.houseNumbers);
    return f;
}

}  // namespace

// Encodes in the order POI tables, line layers, area layers, then graph and bans. Apart from the
// check for no roads, a failure can come after sections were added to `model`, so its contents
// count only when the result is true.
bool RoadMapBuilder::Build(MapModel& model, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (m_roads.empty()) {
        return fail("the map has no roads");
    }
    model.sections.clear();
    for (Table& table : m_tables) {
        SectionModel section;
        section.kind = kPoiSection;
        section.name = table.name;
        section.subCategories = table.subCategories;
        section.enabled = table.enabled ? 1 : 0;
        EncodePoiTable(section, table.pois);
        model.sections.push_back(std::move(section));
    }
    // Roads of each class, in handle order, then the other lines of the class.
    std::vector<std::vector<int32_t>> roadsOfClass(m_lines.size());
    for (size_t h = 0; h < m_roads.size(); ++h) {
        // Checked here because the class indexes roadsOfClass on the next step. AddRoad accepts
        // any class.
        if (m_roads[h].roadClass >= m_lines.size()) {
            return fail("a road has a class without a line layer");
        }
        roadsOfClass[m_roads[h].roadClass].push_back(static_cast<int32_t>(h));
    }
    m_linkIds.assign(m_roads.size(), -1);
    int32_t maxPoints = 0;
    for (size_t layer = 0; layer < m_lines.size(); ++layer) {
        std::vector<Feature> features;
        features.reserve(roadsOfClass[layer].size() + m_lines[layer].size());
        // Roads go in ahead of the other lines, so an input index below roadsOfClass[layer].size()
        // identifies a road once the layer is encoded.
        for (int32_t h : roadsOfClass[layer]) {
            features.push_back(RoadFeature(m_roads[size_t(h)]));
        }
        for (Feature& f : m_lines[layer]) {
            features.push_back(std::move(f));
        }
        m_lines[layer].clear();
        SectionModel section;
        section.kind = kLineSection;
        section.name = layer < m_plan.lineNames.size() ? m_plan.lineNames[layer] : u"";
        // Each layer numbers its features from its own base, so ids stay distinct as long as no
        // layer holds more than kLineIdSpacing features.
        section.firstId = static_cast<int32_t>(layer) * kLineIdSpacing + 1;
        section.mapMatching = int(layer) < m_plan.roadClassCount ? 1 : 0;
        int32_t margin = 0;
        for (const Feature& f : features) {
            int32_t lo = INT32_MAX, hi = INT32_MIN;
            for (const auto& p : f.points) {
                lo = std::min(lo, p.first);
                hi = std::max(hi, p.first);
            }
            margin = std::max(margin, hi - lo);
        }
        // Multiplied in 64 bits and capped, as the product may not fit in 32.
        section.xMargin = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t(margin) * m_plan.xMarginFactor));
        section.yMargin = margin;
        // order[stored] is the input index of the feature at that stored place. With firstId 1 and
        // order {2, 0, 1}, the feature put in first is stored second and gets id 2.
        const std::vector<size_t> order = EncodeFeatureLayer(section, features, true, true);
        for (size_t stored = 0; stored < order.size(); ++stored) {
            // Larger indices are plain lines, which have no handle and take no part in the graph.
            if (order[stored] < roadsOfClass[layer].size()) {
                m_linkIds[size_t(roadsOfClass[layer][order[stored]])] = section.firstId + static_cast<int32_t>(stored);
            }
        }
        maxPoints = std::max(maxPoints, section.maxPointCount);
        model.sections.push_back(std::move(section));
    }
    for (size_t layer = 0; layer < m_areas.size(); ++layer) {
        SectionModel section;
        section.kind = kAreaSection;
        section.name = layer < m_plan.areaNames.size() ? m_plan.areaNames[layer] : u"";
        section.firstId = kAreaIdBase + static_cast<int32_t>(layer) * kAreaIdSpacing;
        int32_t margin = 0;
        for (const Feature& f : m_areas[layer]) {
            int32_t lo = INT32_MAX, hi = INT32_MIN;
            for (const auto& p : f.points) {
                lo = std::min(lo, p.first);
                hi = std::max(hi, p.first);
            }
            margin = std::max(margin, hi - lo);
        }
        section.xMargin = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t(margin) * m_plan.xMarginFactor));
        section.yMargin = margin;
        EncodeFeatureLayer(section, m_areas[layer], true, false);
        m_areas[layer].clear();
        maxPoints = std::max(maxPoints, section.maxPointCount);
        model.sections.push_back(std::move(section));
    }

    // Same order as m_nodeXY, so the indices in m_roadEnds fit this vector.
    std::vector<GraphNode> nodes(m_nodeXY.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].x = m_nodeXY[i].first;
        nodes[i].y = m_nodeXY[i].second;
    }
    for (size_t h = 0; h < m_roads.size(); ++h) {
        const RoadSpec& road = m_roads[h];
        const auto [from, to] = m_roadEnds[h];
        // The graph keeps 24 bits of length, so longer roads are capped at 16777215 m instead of
        // wrapping. The factor 1.0 turns the rounded long into a double, as std::min needs two
        // equal types.
        const uint32_t length = static_cast<uint32_t>(std::min(16777215.0, std::lround(LengthMetres(road.points)) * 1.0));
        // 1 allows travel from the first point to the last, 2 only the other way, and any other
        // value both ways.
        if (road.oneWay == 1) {
            AddOneWayRoad(nodes, from, to, m_linkIds[h], length, road.roadClass);
        } else if (road.oneWay == 2) {
            AddOneWayRoad(nodes, to, from, m_linkIds[h], length, road.roadClass);
        } else {
            AddTwoWayRoad(nodes, from, to, m_linkIds[h], length, road.roadClass);
        }
    }
    // Counts links that leave the node: a two-way road counts at both ends, a one-way road only
    // where it starts, and a two-way loop twice at its one node.
    for (const GraphNode& node : nodes) {
        if (node.links.size() > size_t(kMaxLinksPerNode)) {
            return fail("a road node at " + std::to_string(node.x) + "," + std::to_string(node.y) + " joins " +
                        std::to_string(node.links.size()) + " roads; a node holds at most 13");
        }
    }
    // Node records hold the index in 24 bits, so a larger graph would give two nodes the same
    // number.
    if (nodes.size() >= (1u << 24)) {
        return fail("the road graph has more nodes than node ids can number");
    }
    std::vector<TurnBan> bans;
    // Handles become link ids here, once every layer has filled in m_linkIds. They are used as
    // indices, so both must come from AddRoad.
    for (const auto& [a, b] : m_bans) {
        bans.push_back(TurnBan{uint32_t(m_linkIds[size_t(a)]), uint32_t(m_linkIds[size_t(b)])});
    }
    model.afterSections = BuildRoadGraphBlock(nodes);
    const std::vector<uint8_t> restrictions = BuildTurnRestrictionBlock(bans);
    model.afterSections.insert(model.afterSections.end(), restrictions.begin(), restrictions.end());
    model.header.roadClassCount = m_plan.roadClassCount;
    // Setting the count here spares the header writer its own search through the sections.
    model.header.maxPointCount = maxPoints;
    return true;
}

}  // namespace mapwriter

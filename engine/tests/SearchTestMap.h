/*
 * Builds a map image in memory from editable lists of POIs, roads and parks, then opens it in a
 * map engine with a search engine on top. A test may change the lists or switches of a SearchMap
 * before handing it to Open, which encodes it, writes and opens the image with routing, and
 * attaches the search. Building also records which link id each road received, because the encoder
 * may store features in another order than they are listed. The result helpers then turn the
 * engine's result arrays into lists of names that are easy to compare.
 */
#pragma once
// A small city for the search tests: three counties, POI tables (one disabled, a door-number
// table, a mileage-marker table), line layers 0..5 of which 3 and 4 are the road layers, an area
// layer, and a road graph for a crossing of three roads.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/SearchEngine.h"
#include "engine/SearchRequest.h"
#include "engine/tests/TestMaps.h"
#include "tools/mapwriter/RoadGraphWriter.h"
#include "tools/mapwriter/SectionWriter.h"
#include "wstr.h"

namespace searchmap {

inline constexpr int32_t kX0 = 121500000;
inline constexpr int32_t kY0 = 25040000;
// The values are positions in the county list that Build writes, so both must change together.
// Town values count within one county: town 0 is 中正區 in county 0 but 板橋區 in county 1.
enum County : uint16_t { kTaipei = 0, kNewTaipei = 1, kTaichung = 2 };
enum Town : uint16_t { kZhongzheng = 0, kDaan = 1 };

inline mapwriter::Poi MakePoi(const char16_t* name, uint16_t county, uint16_t town, int32_t dx, int32_t dy,
                              uint8_t type = 1, uint8_t sub = 0) {
    mapwriter::Poi p;
    p.name = name;
    p.county = county;
    p.town = town;
    p.x = kX0 + dx;
    p.y = kY0 + dy;
    p.type = type;
    p.subCategory = sub;
    return p;
}

// Points are given as offsets from kX0 and kY0. The house numbers keep the order side A from, to,
// then side B from, to; the default of four zeros gives the road no numbers. Park outlines are
// made with this function too.
inline mapwriter::Feature MakeRoad(const char16_t* name, uint16_t county, uint16_t town,
                                   std::vector<std::pair<int32_t, int32_t>> offsets, uint8_t roadClass,
                                   std::array<int16_t, 4> houses = {0, 0, 0, 0}) {
    mapwriter::Feature f;
    for (auto& [dx, dy] : offsets) {
        f.points.emplace_back(kX0 + dx, kY0 + dy);
    }
    f.name = name;
    f.county = county;
    f.town = town;
    f.featureClass = roadClass;
    for (int i = 0; i < 4; ++i) {
        f.houseNumbers[i] = houses[size_t(i)];
    }
    return f;
}

struct SearchMap {
    int32_t mapKind = 1;
    std::vector<mapwriter::Poi> food, fuel, doors, mileage;
    std::vector<mapwriter::Feature> lines[6];
    std::vector<mapwriter::Feature> parks;
    bool withDoorTable = true;
    bool withMileageTable = true;
    // Link ids of the road features, by their name and index among the features of that name.
    std::map<std::u16string, std::vector<int32_t>> ids;

    // Gives each layer a block of 1000 ids, so layer 3 starts at 4000 and layer 4 at 5000. A layer
    // with more than 1000 features would run into the next block.
    static int32_t FirstId(int layer) { return 1000 * (layer + 1); }

    SearchMap() {
        using namespace mapwriter;
        // The offsets to the east differ from one name to the next, which gives the records
        // distinct distances from the base point. The names mix scripts, letter case and a '|'
        // separator to exercise text matching.
        food = {
            MakePoi(u"西門", kTaipei, kZhongzheng, -300, 0, 5, 1),
            MakePoi(u"中山站", kTaipei, kZhongzheng, 100, 0, 5, 1),
            MakePoi(u"中山站", kTaipei, kZhongzheng, 100, 0, 5, 1),  // the same record twice
            MakePoi(u"中山堂", kTaipei, kZhongzheng, 300, 0, 5, 2),
            MakePoi(u"中正紀念堂", kTaipei, kZhongzheng, 500, 0, 5, 2),
            MakePoi(u"Cafe Alpha|咖啡", kNewTaipei, 0, 700, 0, 6, 1),
            MakePoi(u"cafe beta", kTaichung, 0, 900, 0, 6, 1),
            MakePoi(u"CAFE GAMMA", kTaipei, kDaan, 1100, 0, 6, 2),
        };
        fuel = {MakePoi(u"中山加油站", kTaipei, kZhongzheng, 200, 0, 9, 0)};
        doors = {MakePoi(u"忠孝東路四段216巷", kTaipei, kDaan, 50, 50, 2, 0),
                 MakePoi(u"忠孝東路四段218號", kTaipei, kDaan, 60, 50, 2, 0)};
        mileage = {MakePoi(u"國道1號 10K", kTaipei, 0, 0, 900, 3, 0), MakePoi(u"國道1號 11K", kTaipei, 0, 0, 9900, 3, 0)};
        lines[0] = {MakeRoad(u"中山線", kTaipei, kZhongzheng, {{0, 2000}, {3000, 2000}}, 0)};
        // The crossing: 忠孝東路 east-west through nodes 0, 1, 2; 復興南路 north-south through node
        // 1; 敦化南路 ends at node 2. The house numbers run along 忠孝東路 segment by segment.
        lines[3] = {
            MakeRoad(u"忠孝東路", kTaipei, kDaan, {{0, 0}, {1000, 0}}, 3, {1, 99, 2, 100}),
            MakeRoad(u"忠孝東路", kTaipei, kDaan, {{1000, 0}, {2000, 0}}, 3, {101, 199, 102, 200}),
            MakeRoad(u"復興南路", kTaipei, kDaan, {{1000, -1000}, {1000, 0}}, 3),
            MakeRoad(u"復興南路", kTaipei, kDaan, {{1000, 0}, {1000, 1000}}, 3),
            MakeRoad(u"敦化南路", kTaipei, kDaan, {{2000, -1000}, {2000, 0}}, 3),
            MakeRoad(u"忠孝東路", kNewTaipei, 0, {{5000, 0}, {6000, 0}}, 3, {1, 49, 2, 50}),
        };
        // These names extend 忠孝東路 from layer 3, so a search by prefix can meet the same beginning
        // in both road layers, and the lane shares its full name with a door record.
        lines[4] = {
            MakeRoad(u"忠孝東路四段", kTaipei, kDaan, {{0, -3000}, {1000, -3000}}, 4),
            MakeRoad(u"忠孝東路四段216巷", kTaipei, kDaan, {{500, -3000}, {500, -3500}}, 4),
        };
        lines[5] = {MakeRoad(u"山徑", kTaipei, kDaan, {{0, 4000}, {100, 4000}}, 5)};
        Feature park = MakeRoad(u"大安森林公園", kTaipei, kDaan, {{0, 0}, {500, 0}, {500, 500}, {0, 500}}, 0);
        parks = {park, MakeRoad(u"中山公園", kTaipei, kZhongzheng, {{600, 0}, {700, 0}, {700, 100}}, 0)};
    }

    mapwriter::MapModel Build() {
        using namespace mapwriter;
        MapModel m = BaseMapModel();
        m.header.roadClassCount = 5;
        m.header.mapKind = mapKind;
        m.counties = {
            {kX0, kY0, u"台北市", {{kX0, kY0, u"中正區"}, {kX0, kY0, u"大安區"}}},
            {kX0, kY0, u"新北市", {{kX0, kY0, u"板橋區"}}},
            {kX0, kY0, u"臺中市", {{kX0, kY0, u"西屯區"}}},
        };
        auto poiTable = [&](const char16_t* name, const std::vector<Poi>& pois, int32_t enabled) {
            SectionModel s = PoiSection(name, pois);
            s.enabled = enabled;
            m.sections.push_back(std::move(s));
        };
        // The order of these calls fixes the section indexes: Food is 0, Fuel 1, the door table 2
        // and the mileage table 3. Leaving an optional table out moves every later section down by
        // one.
        poiTable(u"Food", food, 1);
        poiTable(u"Fuel", fuel, 0);
        if (withDoorTable) {
            poiTable(u"TPDoor", doors, 0);
        }
        if (withMileageTable) {
            poiTable(u"公路里程", mileage, 1);
        }
        // Build may run more than once on the same object; without this, ids of the earlier run
        // would stay at the front of each list.
        ids.clear();
        for (int layer = 0; layer < 6; ++layer) {
            std::vector<size_t> order;
            SectionModel s = FeatureSection(kLineSection, u"Line", FirstId(layer), lines[layer], true, true, &order);
            s.xMargin = 3000;
            s.mapMatching = layer >= 3 ? 1 : 0;
            std::vector<int32_t> idOf(order.size());
            // order[i] is the listed position of the feature stored at i, and ids follow storage
            // order. On layer 3, an order starting 2, 0 gives feature 2 the id 4000 and feature 0
            // the id 4001.
            for (size_t i = 0; i < order.size(); ++i) {
                idOf[order[i]] = FirstId(layer) + int32_t(i);
            }
            // Walking the features as listed, not as stored, keeps the index within a name
            // predictable: ids[u"忠孝東路"][2] is the segment in county 1.
            for (size_t i = 0; i < lines[layer].size(); ++i) {
                ids[lines[layer][i].name].push_back(idOf[i]);
            }
            m.sections.push_back(std::move(s));
        }
        m.sections.push_back(FeatureSection(kAreaSection, u"Park", 90000, parks, true, false));

        // Nodes 0..5 as drawn above.
        std::vector<GraphNode> nodes(6);
        const int32_t at[6][2] = {{0, 0}, {1000, 0}, {2000, 0}, {1000, -1000}, {1000, 1000}, {2000, -1000}};
        for (int i = 0; i < 6; ++i) {
            nodes[size_t(i)].x = kX0 + at[i][0];
            nodes[size_t(i)].y = kY0 + at[i][1];
        }
        // The graph takes its link ids from the first features of each name, so a test that edits
        // lines[3] must keep two 忠孝東路 segments, two 復興南路 segments and one 敦化南路 segment in this
        // order. The list is indexed without a bounds check.
        AddTwoWayRoad(nodes, 0, 1, ids[u"忠孝東路"][0], 100, 3);
        AddTwoWayRoad(nodes, 1, 2, ids[u"忠孝東路"][1], 100, 3);
        AddTwoWayRoad(nodes, 3, 1, ids[u"復興南路"][0], 100, 3);
        AddTwoWayRoad(nodes, 1, 4, ids[u"復興南路"][1], 100, 3);
        AddTwoWayRoad(nodes, 5, 2, ids[u"敦化南路"][0], 100, 3);
        m.afterSections = BuildRoadGraphBlock(nodes);
        const std::vector<uint8_t> bans = BuildTurnRestrictionBlock({});
        // The turn restriction block goes directly behind the road graph, even though it lists no
        // restrictions here.
        m.afterSections.insert(m.afterSections.end(), bans.begin(), bans.end());
        return m;
    }
};

}  // namespace searchmap

// Opens a search map with routing and a search engine over it.
class SearchMapFixture : public OpenedMapFixture {
protected:
    void Open(searchmap::SearchMap map = searchmap::SearchMap()) {
        // The copy is kept in the fixture because Build fills its ids, which tests read afterwards
        // through m_map.
        m_map = map;
        // The search holds pointers to the engine and its graph, so it is closed before OpenImage
        // closes and reopens that engine.
        m_search.Close();
        m_image = mapwriter::BuildMapImage(m_map.Build(), &m_layout);
        // A failed ASSERT returns from Open only, not from the calling test.
        ASSERT_TRUE(OpenImage(1));
        ASSERT_EQ(m_search.Open(&m_engine, &m_engine.Graph()), 1);
    }
    void TearDown() override { m_search.Close(); }

    static SearchRequest Request(int32_t type, const char16_t* text = u"") {
        return MakeSearchRequest(type, text);
    }
    // The names of the results of one array, in array order.
    static std::vector<std::u16string> Names(const SearchResult* results, int32_t count) {
        std::vector<std::u16string> names;
        for (int32_t i = 0; i < count; ++i) {
            names.emplace_back(results[i].name);
        }
        return names;
    }
    std::vector<std::u16string> PoiNames() const { return Names(m_search.Results().pois, m_search.Results().poiCount); }
    std::vector<std::u16string> LineNames() const {
        return Names(m_search.Results().lines, m_search.Results().lineCount);
    }
    std::vector<std::u16string> AreaNames() const {
        return Names(m_search.Results().areas, m_search.Results().areaCount);
    }

    searchmap::SearchMap m_map;
    SearchEngine m_search;
};

/*
 * Runs every kind of search against small generated maps and checks which names come back, in
 * which order and under which maxima. The engine tests open a map through the fixture, fill a
 * SearchRequest, pass it to Run and read the hits from Results, which holds the outcome of the
 * latest Run only. Run also writes into the request, so the tests check both sides. Most tests
 * walk a table of cases and compare whole lists, so a change in order fails as surely as a missing
 * name. The facade tests reach the same searches through MapDatabase, on map files written to the
 * device root, and also cover the time before Open and after Close.
 */
#include "engine/SearchEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/MapDatabase.h"
#include "engine/tests/SearchTestMap.h"

namespace {

using namespace searchmap;
using NameList = std::vector<std::u16string>;

class SearchEngineTest : public SearchMapFixture {};

TEST_F(SearchEngineTest, RunHoldsMaximaAndRefusesUnknownTypes) {
    Open();
    SearchRequest r = Request(kSearchNamePrefix);
    // Run corrects the maxima in the caller's request: 500 comes down to 100, 100 stays, and -3
    // becomes 0, which turns area hits off.
    r.maxPoiResults = 500;
    r.maxLineResults = 100;
    r.maxAreaResults = -3;
    EXPECT_EQ(m_search.Run(r), 1);
    EXPECT_EQ(r.maxPoiResults, 100);
    EXPECT_EQ(r.maxLineResults, 100);
    EXPECT_EQ(r.maxAreaResults, 0);
    EXPECT_GT(m_search.Results().poiCount, 0);
    EXPECT_EQ(m_search.Results().areaCount, 0);

    // The run above left POI hits behind, so the zero sum shows that a refused request clears the
    // earlier results as well.
    for (int32_t type : {8, -1, 1000}) {
        r.type = type;
        EXPECT_EQ(m_search.Run(r), 0);
        EXPECT_EQ(m_search.Results().poiCount + m_search.Results().lineCount + m_search.Results().areaCount, 0);
    }
}

TEST_F(SearchEngineTest, NamePrefix) {
    Open();
    struct Case {
        const char* name;
        const char16_t* text;
        int32_t county, town, maxPoi;
        NameList pois, lines, areas;
    };
    // A county or town of -1 means no filter. The map holds 中山站 twice, and a prefix search lists
    // it once; the nearby and category searches below list both. The names are expected in the
    // order of the name index, not in stored order.
    const Case kCases[] = {
        {"one of two identical POIs, no disabled table", u"中山", -1, -1, 100, {u"中山堂", u"中山站"}, {u"中山線"},
         {u"中山公園"}},
        {"letter case ignored, names with parts", u"cAfE", -1, -1, 100,
         {u"Cafe Alpha|咖啡", u"cafe beta", u"CAFE GAMMA"}, {}, {}},
        {"prefix with a space", u"CAFE B", -1, -1, 100, {u"cafe beta"}, {}, {}},
        {"county filter", u"cafe", kTaipei, -1, 100, {u"CAFE GAMMA"}, {}, {}},
        {"town filter in any county", u"cafe", -1, kDaan, 100, {u"CAFE GAMMA"}, {}, {}},
        {"county and town", u"中", kTaipei, kZhongzheng, 100, {u"中山堂", u"中山站", u"中正紀念堂"}, {u"中山線"},
         {u"中山公園"}},
        {"empty text: name order up to the maximum", u"", -1, -1, 2, {u"Cafe Alpha|咖啡", u"cafe beta"}, {}, {}},
        {"nothing", u"Zz", -1, -1, 100, {}, {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SearchRequest r = Request(kSearchNamePrefix, c.text);
        r.county = c.county;
        r.town = c.town;
        r.maxPoiResults = c.maxPoi;
        ASSERT_EQ(m_search.Run(r), 1);
        EXPECT_EQ(PoiNames(), c.pois);
        // The case with empty text spells out its POIs only; its line and area lists are left
        // empty in the table and say nothing about the hits.
        if (c.text[0] != 0) {
            EXPECT_EQ(LineNames(), c.lines);
            EXPECT_EQ(AreaNames(), c.areas);
        }
    }
    // Area hits are reported as areas.
    SearchRequest r = Request(kSearchNamePrefix, u"大安");
    m_search.Run(r);
    ASSERT_EQ(m_search.Results().areaCount, 1);
    EXPECT_EQ(m_search.Results().areas[0].kind, 2);
}

TEST_F(SearchEngineTest, RoadPrefixWithHouseNumber) {
    Open();
    struct Case {
        const char* name;
        int16_t houseNumber;
        // 忠孝東路 exists in two counties, so the name alone could not tell which segment was found.
        std::vector<std::pair<std::u16string, uint16_t>> lines;  // name and county
    };
    // House number 0 means none, and the road then appears once for each name, county and town. A
    // real number picks segments by their ranges: 7 is odd and is looked up on side A, 150 fits
    // only the segment with 102 to 200, and 401 lies past every range. The negative number must
    // give the same list as 0.
    const Case kCases[] = {
        {"without a number one segment per name, county and town", 0,
         {{u"忠孝東路", kTaipei}, {u"忠孝東路", kNewTaipei}, {u"忠孝東路四段", kTaipei}, {u"忠孝東路四段216巷", kTaipei}}},
        {"odd 7: the segments whose side A holds it", 7, {{u"忠孝東路", kTaipei}, {u"忠孝東路", kNewTaipei}}},
        {"even 150: only the second segment", 150, {{u"忠孝東路", kTaipei}}},
        {"beyond every range", 401, {}},
        {"a number that does not fit counts as none", -20,
         {{u"忠孝東路", kTaipei}, {u"忠孝東路", kNewTaipei}, {u"忠孝東路四段", kTaipei}, {u"忠孝東路四段216巷", kTaipei}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SearchRequest r = Request(kSearchNamePrefix, u"忠孝東路");
        r.houseNumber = c.houseNumber;
        ASSERT_EQ(m_search.Run(r), 1);
        std::vector<std::pair<std::u16string, uint16_t>> lines;
        for (int32_t i = 0; i < m_search.Results().lineCount; ++i) {
            lines.emplace_back(m_search.Results().lines[i].name, m_search.Results().lines[i].county);
        }
        EXPECT_EQ(lines, c.lines);
    }
    // With 150 the segment found is the one numbered 101..199 / 102..200.
    SearchRequest r = Request(kSearchNamePrefix, u"忠孝東路");
    r.houseNumber = 150;
    m_search.Run(r);
    ASSERT_EQ(m_search.Results().lineCount, 1);
    EXPECT_EQ(m_search.Results().lines[0].houseNumbers[0], 101);
    // The key of a hit is the id of its segment, here the second one the map holds under this
    // name.
    EXPECT_EQ(m_search.Results().lines[0].key, m_map.ids[u"忠孝東路"][1]);
}

TEST_F(SearchEngineTest, Keywords) {
    Open();
    struct Case {
        const char* name;
        std::vector<const char16_t*> keywords;
        int32_t count;  // -1: as many as given
        // In a keyword search poiTable carries a type byte, 5 in the case below; the category
        // search reads the same field as a table number. In both, -1 leaves the field out of the
        // search.
        int32_t poiTable, subCategory;
        NameList pois;
    };
    // All keywords must match, but each may match the name, the county or the town: 中山堂 is found
    // by 台北 although its name does not contain it. Keywords made only of separators drop out of
    // the comparison, yet if none remains the search finds nothing rather than everything.
    const Case kCases[] = {
        {"name and county name", {u"中山", u"台北"}, -1, -1, -1, {u"中山堂", u"中山站"}},
        {"town name", {u"西門", u"中正區"}, -1, -1, -1, {u"西門"}},
        {"letter case and the part after |", {u"alpha", u"咖啡"}, -1, -1, -1, {u"Cafe Alpha|咖啡"}},
        {"type byte and sub-category", {u"中山"}, -1, 5, 2, {u"中山堂"}},
        // Read beyond the eighth, the count would take the fields after the texts for keywords.
        {"a count above 8 is held to 8", {u"中", u"山", u"站", u"台", u"北", u"中", u"正", u"區"}, 9, -1, -1,
         {u"中山站"}},
        {"keywords of only separators find nothing", {u" ", u",\u3000"}, -1, -1, -1, {}},
        {"separator keywords are dropped, the others kept", {u"  ", u"堂"}, -1, -1, -1, {u"中山堂", u"中正紀念堂"}},
        {"count 0 finds nothing", {u"中山"}, 0, -1, -1, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SearchRequest r = Request(kSearchKeywords);
        // The texts array has kMaxSearchTexts entries, so a longer list in the table would be
        // written past its end.
        ASSERT_LE(c.keywords.size(), size_t(kMaxSearchTexts));
        for (size_t k = 0; k < c.keywords.size(); ++k) {
            WStrCopy(r.texts[k], kSearchTextLength, c.keywords[k]);
        }
        // Most cases count their own keywords; an explicit count allows one that disagrees with
        // the texts, such as 9 with eight texts or 0 with one.
        r.keywordCount = c.count < 0 ? int32_t(c.keywords.size()) : c.count;
        r.poiTable = c.poiTable;
        r.subCategory = c.subCategory;
        ASSERT_EQ(m_search.Run(r), 1);
        EXPECT_EQ(PoiNames(), c.pois);
    }
    // Lines: only the layers 3 to 7 are searched (中山線 lies in layer 0).
    SearchRequest r = Request(kSearchKeywords, u"中山");
    m_search.Run(r);
    EXPECT_EQ(LineNames(), NameList{});
    r = Request(kSearchKeywords, u"南路");
    // Neither road has 大安 in its name, so this keyword has to match outside the name, as the town
    // name does for POIs.
    WStrCopy(r.texts[1], kSearchTextLength, u"大安");
    r.keywordCount = 2;
    m_search.Run(r);
    EXPECT_EQ(LineNames(), (NameList{u"復興南路", u"敦化南路"}));
}

TEST_F(SearchEngineTest, NearbyKeepsTheNearestInMetres) {
    Open();
    struct Case {
        const char* name;
        int32_t dx, radius, maxPoi, maxLine;
        std::vector<std::pair<std::u16string, int32_t>> pois, lines;
    };
    // The hits come in stored order, not by distance, which is why 西門 at 33 m precedes 中山站 at 11
    // m. Distances are cut to whole metres: 300 / 9 gives 33 and 500 / 9 gives 55. With a maximum
    // of 1, 西門 is met first and must give way to the nearer 中山站. A radius of 5 m is 45 units and
    // ends before the nearest POI at 100.
    const Case kCases[] = {
        // 9 map units make a metre: 100 units are 11 m, 300 units 33 m.
        {"inside 50 m, the disabled table left out", 0, 50, 100, 0,
         {{u"西門", 33}, {u"中山站", 11}, {u"中山站", 11}, {u"中山堂", 33}}, {}},
        {"a farther hit replaced by a nearer one", 0, 50, 1, 0, {{u"中山站", 11}}, {}},
        {"each road once, with its nearest segment", 1000, 100, 0, 100, {},
         {{u"忠孝東路", 55}, {u"復興南路", 55}}},
        {"nothing in the radius", 0, 5, 100, 100, {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SearchRequest r = Request(kSearchNearby);
        r.x = kX0 + c.dx;
        r.y = kY0;
        r.radius = c.radius;
        r.maxPoiResults = c.maxPoi;
        r.maxLineResults = c.maxLine;
        ASSERT_EQ(m_search.Run(r), 1);
        std::vector<std::pair<std::u16string, int32_t>> pois, lines;
        for (int32_t i = 0; i < m_search.Results().poiCount; ++i) {
            pois.emplace_back(m_search.Results().pois[i].name, m_search.Results().pois[i].distance);
        }
        for (int32_t i = 0; i < m_search.Results().lineCount; ++i) {
            lines.emplace_back(m_search.Results().lines[i].name, m_search.Results().lines[i].distance);
        }
        EXPECT_EQ(pois, c.pois);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(SearchEngineTest, CategoryInStoredOrder) {
    Open();
    struct Case {
        const char* name;
        int32_t table, subCategory, county;
        int result;
        NameList pois;
    };
    // A table number outside the map is no error: Run answers 1 with an empty list, while an
    // unknown search type answers 0. Records with the same name are all listed here, so 中山站
    // appears twice.
    const Case kCases[] = {
        {"one sub-category", 0, 2, -1, 1, {u"中山堂", u"中正紀念堂", u"CAFE GAMMA"}},
        {"every sub-category, in x order", 0, -1, -1, 1,
         {u"西門", u"中山站", u"中山站", u"中山堂", u"中正紀念堂", u"Cafe Alpha|咖啡", u"cafe beta", u"CAFE GAMMA"}},
        {"with the area filter", 0, 1, kNewTaipei, 1, {u"Cafe Alpha|咖啡"}},
        {"a disabled table is still listed", 1, -1, -1, 1, {u"中山加油站"}},
        {"a table outside the map", 9, -1, -1, 1, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SearchRequest r = Request(kSearchCategory);
        r.poiTable = c.table;
        r.subCategory = c.subCategory;
        r.county = c.county;
        EXPECT_EQ(m_search.Run(r), c.result);
        EXPECT_EQ(PoiNames(), c.pois);
    }
}

TEST_F(SearchEngineTest, RoadsAndAddresses) {
    Open();
    struct Case {
        const char* name;
        int32_t type;
        const char16_t* text;
        int32_t county;
        NameList lines;
    };
    // An address matches although it is written differently from the stored name: 4段 finds 四段, 臺
    // finds 台, and spaces and full-width commas are skipped. Parts the map does not know are
    // dropped from the end, so 216巷9弄 finds the lane 216巷, and 復興南路二段8巷 falls back to 復興南路. The
    // county and district still have to fit, and without a road name there is no hit.
    const Case kCases[] = {
        {"road layers only", kSearchRoad, u"中山", -1, {}},
        {"road by prefix", kSearchRoad, u"忠孝", -1, {u"忠孝東路", u"忠孝東路", u"忠孝東路四段", u"忠孝東路四段216巷"}},
        {"road in a county", kSearchRoad, u"忠孝", kNewTaipei, {u"忠孝東路"}},
        {"address without the alley", kSearchAddress, u"台北市大安區忠孝東路4段216巷9弄", -1, {u"忠孝東路四段216巷"}},
        {"address with separators", kSearchAddress, u"臺北市 大安區，敦化南路", -1, {u"敦化南路"}},
        {"address down to the road", kSearchAddress, u"大安區復興南路二段8巷", -1, {u"復興南路"}},
        {"address in another county", kSearchAddress, u"臺中市西屯區忠孝東路", -1, {}},
        {"address without a road", kSearchAddress, u"台北市大安區", -1, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SearchRequest r = Request(c.type, c.text);
        r.county = c.county;
        r.houseNumber = 0;
        ASSERT_EQ(m_search.Run(r), 1);
        EXPECT_EQ(LineNames(), c.lines);
    }
    // A text that fills its field without a terminator ends there: the address is not read on
    // into the next text.
    SearchRequest r = Request(kSearchAddress);
    // Spaces are separators, so a reader that ran past the end of this field would skip them all
    // and come to the address in the next text, whose road 敦化南路 is in the map. The empty result
    // shows that it stops at the field's length.
    std::fill(std::begin(r.texts[0]), std::end(r.texts[0]), u' ');
    WStrCopy(r.texts[1], kSearchTextLength, u"台北市大安區敦化南路");
    ASSERT_EQ(m_search.Run(r), 1);
    EXPECT_EQ(LineNames(), NameList{});
}

TEST_F(SearchEngineTest, CrossingRoads) {
    Open();
    // Crossings are reported as POI hits: the name is that of the other road and the position is
    // the crossing node.
    SearchRequest r = Request(kSearchCrossingRoads, u"忠孝東路");
    r.county = kTaipei;
    r.town = kDaan;
    ASSERT_EQ(m_search.Run(r), 1);
    // This has to be an ASSERT because the lines below read hits 0 and 1.
    ASSERT_EQ(PoiNames(), (NameList{u"復興南路", u"敦化南路"}));
    // Each crossing is placed at the node where the roads meet.
    EXPECT_EQ(m_search.Results().pois[0].x, kX0 + 1000);
    EXPECT_EQ(m_search.Results().pois[0].y, kY0);
    EXPECT_EQ(m_search.Results().pois[1].x, kX0 + 2000);

    // The search works from either road: 敦化南路 gives 忠孝東路 back.
    r = Request(kSearchCrossingRoads, u"敦化南路");
    r.county = kTaipei;
    r.town = kDaan;
    m_search.Run(r);
    EXPECT_EQ(PoiNames(), (NameList{u"忠孝東路"}));

    // Here -1 is no wildcard: unless both county and town are given, nothing is found. The last
    // pair names a county that does have a 忠孝東路, but no crossing comes out for it.
    for (auto [county, town] : {std::pair{-1, int(kDaan)}, std::pair{int(kTaipei), -1}, std::pair{int(kNewTaipei), 0}}) {
        r = Request(kSearchCrossingRoads, u"忠孝東路");
        r.county = county;
        r.town = town;
        m_search.Run(r);
        EXPECT_EQ(PoiNames(), NameList{}) << county << " " << town;
    }
    r = Request(kSearchCrossingRoads, u"忠孝東");  // the whole name must match
    r.county = kTaipei;
    r.town = kDaan;
    m_search.Run(r);
    EXPECT_EQ(PoiNames(), NameList{});
}

TEST_F(SearchEngineTest, RoadSearchesNeedTheRoadGraph) {
    Open();
    EXPECT_EQ(m_search.HasRoadGraph(), 1);
    m_search.Close();
    // Only the search is closed and opened again; the map engine stays open and the null argument
    // takes the road graph away. The same road name has hits in the tests above, so the empty
    // results come from the missing graph. Run still answers 1, as for any search without hits.
    ASSERT_EQ(m_search.Open(&m_engine, nullptr), 1);
    EXPECT_EQ(m_search.HasRoadGraph(), 0);
    for (int32_t type : {kSearchRoad, kSearchCrossingRoads}) {
        SearchRequest r = Request(type, u"忠孝東路");
        r.county = kTaipei;
        r.town = kDaan;
        EXPECT_EQ(m_search.Run(r), 1);
        EXPECT_EQ(m_search.Results().lineCount + m_search.Results().poiCount, 0);
    }
}

TEST_F(SearchEngineTest, DoorNumberTables) {
    Open();
    EXPECT_EQ(m_search.HasDoorTables(), 1);
    // City 0 has its door numbers in table 2; -1 means that a city has no such table.
    EXPECT_EQ(m_search.FindDoorTable(0), 2);
    EXPECT_EQ(m_search.FindDoorTable(1), -1);
    struct Case {
        int32_t city;
        NameList pois;
    };
    // The Taipei table is not drawn, and still searched.
    const Case kCases[] = {{0, {u"忠孝東路四段216巷", u"忠孝東路四段218號"}}, {1, {}}, {2, {}}, {3, {}}, {-1, {}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.city);
        SearchRequest r = Request(kSearchDoorNumber, u"忠孝東路四段21");
        r.county = c.city;
        EXPECT_EQ(m_search.Run(r), 1);
        EXPECT_EQ(PoiNames(), c.pois);
    }
    SearchMap without;
    without.withDoorTable = false;
    Open(without);
    EXPECT_EQ(m_search.HasDoorTables(), 0);
}

TEST_F(SearchEngineTest, NearestInTableAndMileageMarker) {
    Open();
    SearchResult out{};
    // 中山站 lies at 100 units, so from 90 it is 10 units away, and 10 / 9 is cut to 1 m.
    ASSERT_EQ(m_search.NearestInTable(kX0 + 90, kY0, 20, &out, 0), 1);
    EXPECT_EQ(std::u16string(out.name), u"中山站");
    EXPECT_EQ(out.distance, 1);
    // Table number 64 is refused with 0.
    EXPECT_EQ(m_search.NearestInTable(kX0 + 90, kY0, 20, &out, 64), 0);
    // Table 1 is the disabled one: the category search still lists it, but the nearest search
    // passes over it.
    EXPECT_EQ(m_search.NearestInTable(kX0 + 200, kY0, 20, &out, 1), 0);  // not enabled

    EXPECT_EQ(m_search.FindMileageTable(), 3);
    // The marker is 100 units from here, which is 11 m. From 5000 it is far outside the 50 m
    // radius, which is 450 units.
    ASSERT_EQ(m_search.NearestMileageMarker(kX0, kY0 + 1000, 50, &out), 1);
    EXPECT_EQ(std::u16string(out.name), u"國道1號 10K");
    EXPECT_EQ(out.distance, 11);
    EXPECT_EQ(m_search.NearestMileageMarker(kX0, kY0 + 5000, 50, &out), 0);

    SearchMap without;
    without.withMileageTable = false;
    Open(without);
    EXPECT_EQ(m_search.NearestMileageMarker(kX0, kY0 + 1000, 50, &out), 0);
}

TEST_F(SearchEngineTest, AreaFilterOnMapsOfKindZero) {
    SearchMap map;
    map.mapKind = 0;
    // City-wide records of such maps are coded county 0 and the town of the county they serve.
    map.food.push_back(MakePoi(u"cafe delta", kTaipei, kTaichung, 50, 0));
    Open(map);
    SearchRequest r = Request(kSearchNamePrefix, u"cafe");
    // cafe delta is stored under kTaipei with kTaichung in its town field, so on this kind of map
    // the county filter has to look at the town as well to find it.
    r.county = kTaichung;
    m_search.Run(r);
    EXPECT_EQ(PoiNames(), (NameList{u"cafe beta", u"cafe delta"}));
}

}  // namespace

namespace {

// MapDatabase opens a map by its path, so these tests write the image to the device root first
// instead of using the search fixture.
class SearchFacadeTest : public DeviceRootFixture {};

TEST_F(SearchFacadeTest, ForwardsWhileOpenAndRefusesWhenClosed) {
    searchmap::SearchMap map;
    Write(u"\\search.Q37", mapwriter::BuildMapImage(map.Build()));
    {
        MapDatabase db;
        SearchRequest r{};
        r.type = kSearchNamePrefix;
        r.county = -1;
        r.town = -1;
        r.maxPoiResults = 300;
        WStrCopy(r.texts[0], kSearchTextLength, u"中山");
        SearchResult out{};
        EXPECT_EQ(db.Search(r), 0);
        EXPECT_EQ(db.GetSearchResults(), nullptr);
        // The facade takes the table number first, where the engine's own call takes it last.
        EXPECT_EQ(db.NearestInTable(0, searchmap::kX0 + 100, searchmap::kY0, 10, &out), 0);
        EXPECT_EQ(db.NearestMileageMarker(searchmap::kX0, searchmap::kY0 + 900, 10, &out), 0);
        EXPECT_EQ(r.maxPoiResults, 300);  // untouched while closed

        ASSERT_EQ(db.Open(u"\\search.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
        // The last argument of Open is 1 here. The second block opens the same file with 0, and
        // HasData(0) then answers 0.
        EXPECT_EQ(db.HasData(0), 1);
        EXPECT_EQ(db.HasData(1), 1);
        EXPECT_EQ(db.HasData(2), 0);
        ASSERT_EQ(db.Search(r), 1);
        EXPECT_EQ(r.maxPoiResults, 100);
        ASSERT_NE(db.GetSearchResults(), nullptr);
        // The two hits are 中山堂 and 中山站, the latter once although it is stored twice.
        EXPECT_EQ(db.GetSearchResults()->poiCount, 2);
        EXPECT_EQ(db.NearestInTable(0, searchmap::kX0 + 100, searchmap::kY0, 10, &out), 1);
        EXPECT_EQ(std::u16string(out.name), u"中山站");
        EXPECT_EQ(db.NearestMileageMarker(searchmap::kX0, searchmap::kY0 + 900, 10, &out), 1);
        db.Close();
        // Results are handed out only while a map is open, so callers must copy what they want to
        // keep before Close.
        EXPECT_EQ(db.GetSearchResults(), nullptr);
    }
    {
        // Without routing there is no road graph to search.
        MapDatabase db;
        ASSERT_EQ(db.Open(u"\\search.Q37", ScreenSetup{240, 320, 120, 160}, 0), 1);
        EXPECT_EQ(db.HasData(0), 0);
        db.Close();
    }
    // Both databases have gone out of scope by now, so anything still held would have been left
    // behind by them.
    ExpectNothingHeld();
}

// The names a keyword search keeps belong to the map they were read from: another map opened in
// its place is searched in its own names.
TEST_F(SearchFacadeTest, KeywordSearchesReadANewMapsNames) {
    searchmap::SearchMap first;
    Write(u"\\first.Q37", mapwriter::BuildMapImage(first.Build()));
    searchmap::SearchMap second;
    // The only food POI of the second map is one that the first map lacks, so a name carried over
    // from the first map would show up at once.
    second.food = {searchmap::MakePoi(u"中山夜市", 0, 0, 10, 0, 1, 0)};
    Write(u"\\second.Q37", mapwriter::BuildMapImage(second.Build()));
    MapDatabase db;
    // All three calls use the same MapDatabase object. A fresh one for each map could not carry
    // names over, and the test would prove nothing.
    auto keywordHits = [&](const WCHAR* path) {
        std::vector<std::u16string> names;
        // A failed Open returns an empty list, which none of the checks below accepts.
        if (db.Open(path, ScreenSetup{240, 320, 120, 160}, 1) != 1) return names;
        SearchRequest r = MakeSearchRequest(kSearchKeywords, u"中山");
        r.keywordCount = 1;
        r.maxAreaResults = 0;
        if (db.Search(r) == 1) {
            const SearchResults* results = db.GetSearchResults();
            // The names are copied out here because the results are gone after Close.
            for (int i = 0; i < results->poiCount; ++i) names.emplace_back(results->pois[i].name);
        }
        db.Close();
        return names;
    };
    const std::vector<std::u16string> before = keywordHits(u"\\first.Q37");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(keywordHits(u"\\second.Q37"), (std::vector<std::u16string>{u"中山夜市"}));
    // Going back to the first map must not bring up the second map's names either.
    EXPECT_EQ(keywordHits(u"\\first.Q37"), before);
    ExpectNothingHeld();
}

}  // namespace

namespace {

// The keyword search reads each table once in stored order; its hits must come out as a walk of
// the name index with the sections' own keyword finder gives them.
TEST_F(SearchEngineTest, KeywordHitsFollowTheNameIndex) {
    SearchMap map;
    // The fixed seed gives the same names in every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The letters occur in both cases so that the keywords A and b also test matching without
    // regard to case.
    const std::u16string syllables = u"中山正和平民生復興忠孝仁愛信義光明abAB";
    map.food.clear();
    for (int i = 0; i < 650; ++i) {  // four record blocks
        std::u16string name;
        // The bound is drawn anew at each check. It lies between 2 and 5, so k of 0 and 1 always
        // pass and 5 never does: names have two to five characters.
        for (int k = 0; k < 2 + int(random() % 4); ++k) {
            name += syllables[random() % syllables.size()];
        }
        map.food.push_back(MakePoi(name.c_str(), uint16_t(random() % 3), uint16_t(random() % 2), int32_t(random() % 5000),
                                   0, uint8_t(random() % 3), uint8_t(random() % 2)));
    }
    Open(map);
    // 台北 and 西屯 cannot be built from the syllables above, so they can only match through the
    // county or town. The other sets match in names, alone or with several keywords at once.
    const std::vector<std::vector<std::u16string>> keywordSets = {
        {u"中"}, {u"A"}, {u"b", u"正"}, {u"台北", u"和"}, {u"西屯"}, {u"生", u"光", u"A"}, {u"中山"}};
    PoiTable& table = *m_engine.Poi(0);
    for (const auto& keywords : keywordSets) {
        SCOPED_TRACE(Utf16ToUtf8(keywords[0]));
        SearchRequest r = Request(kSearchKeywords);
        // The table's finder gets its own plain copy of the keywords, made before Run, which
        // writes into the request.
        WCHAR folded[kMaxSearchTexts][kSearchTextLength] = {};
        for (size_t k = 0; k < keywords.size(); ++k) {
            WStrCopy(r.texts[k], kSearchTextLength, keywords[k].c_str());
            WStrCopy(folded[k], kSearchTextLength, keywords[k].c_str());
        }
        r.keywordCount = int32_t(keywords.size());
        // The same limit of 60 ends the walk below. Where more records match, the search must
        // therefore keep the first 60 in name order, not the first 60 it meets while reading in
        // stored order.
        r.maxPoiResults = 60;
        ASSERT_EQ(m_search.Run(r), 1);
        NameList expected;
        // FindKeywords gives the next matching position in the name index at or after its last
        // argument, and a negative number when there is none. Starting again at p + 1 visits each
        // match once, and NameOrderRecord turns the position into the record to read.
        for (int p = table.FindKeywords(folded, int(keywords.size()), 0); p >= 0 && expected.size() < 60;
             p = table.FindKeywords(folded, int(keywords.size()), p + 1)) {
            SearchResult result;
            ASSERT_EQ(table.FillResult(table.NameOrderRecord(p), &result), 1);
            expected.emplace_back(result.name);
        }
        EXPECT_EQ(PoiNames(), expected);
    }
}

// The x search stops at whichever equal key it meets first: POIs and roads sharing an x at either
// end of the window are found all the same.
TEST_F(SearchEngineTest, NearbyFindsEqualKeysAtBothWindowEdges) {
    // Nine records share each edge's x, so a search that lands in the middle of such a run has
    // equal keys on both sides of it.
    constexpr int kRun = 9;
    constexpr int32_t kCentre = 200000;
    // At 9 units to the metre this is exactly the radius asked for below, so every record sits on
    // the limit itself: 199100 on the west side and 200900 on the east.
    constexpr int32_t kEdge = 900;  // 100 m
    SearchMap map;
    std::vector<std::u16string> pois, lines;
    for (int k = 0; k < kRun; ++k) {
        for (int32_t x : {kCentre - kEdge, kCentre + kEdge}) {
            const std::u16string name = (x < kCentre ? u"W" : u"E") + std::u16string(1, char16_t(u'a' + k));
            pois.push_back(u"P" + name);
            lines.push_back(u"L" + name);
            map.food.push_back(MakePoi(pois.back().c_str(), kTaipei, kDaan, x, 50000));
            // Each road runs straight north to south through the height of the centre, so its
            // nearest point is as far away as the POI with the same x.
            map.lines[3].push_back(MakeRoad(lines.back().c_str(), kTaipei, kDaan, {{x, 49000}, {x, 51000}}, 3));
        }
    }
    Open(map);
    SearchRequest r = Request(kSearchNearby);
    r.x = kX0 + kCentre;
    r.y = kY0 + 50000;
    r.radius = 100;
    // There are 18 POIs and 18 roads, well below the maxima, so a missing name cannot be put down
    // to the limit.
    r.maxPoiResults = 100;
    r.maxLineResults = 100;
    ASSERT_EQ(m_search.Run(r), 1);
    struct Case {
        const char* name;
        std::vector<std::u16string> found, expected;
    };
    const Case kCases[] = {{"POIs", PoiNames(), pois}, {"roads", LineNames(), lines}};
    // The case is taken by copy because both lists are sorted in place. Records with equal x have
    // no order worth fixing here, so only the set of names is compared.
    for (Case c : kCases) {
        SCOPED_TRACE(c.name);
        std::sort(c.found.begin(), c.found.end());
        std::sort(c.expected.begin(), c.expected.end());
        EXPECT_EQ(c.found, c.expected);
    }
}

}  // namespace

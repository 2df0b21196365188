// The whole island: every county and district, routes from one end to the other, and the real
// postal addresses of Taiwan looked up by the address search.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/MapClasses.h"
#include "tools/q37-mapgen/TaiwanMapGenerator.h"
#include "tools/q37-mapgen/TaiwanPlaces.h"
#include "tools/q37-mapgen/tests/MapChecks.h"

namespace {

class WholeIsland : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mapgen::GenerateOptions options;
        options.seed = 1;
        options.targetLinks = 60000;
        mapwriter::MapModel model;
        std::string error;
        ASSERT_TRUE(mapgen::GenerateTaiwanMap(options, model, nullptr, &error)) << error;
        s_image = new std::vector<uint8_t>(mapwriter::BuildMapImage(model));
    }
    static void TearDownTestSuite() { delete s_image; }
    void SetUp() override { ASSERT_EQ(m_map.Open(*s_image), 1); }

    static std::vector<uint8_t>* s_image;
    maptest::OpenedMap m_map;
};
std::vector<uint8_t>* WholeIsland::s_image = nullptr;

TEST_F(WholeIsland, HoldsEveryCountyAndDistrict) {
    MapDatabase& db = m_map.db;
    const auto& counties = mapgen::TaiwanCounties();
    ASSERT_EQ(db.CountyCount(), int(counties.size()));
    int districts = 0;
    for (int c = 0; c < db.CountyCount(); ++c) {
        EXPECT_EQ(std::u16string(db.CountyName(c)), counties[size_t(c)].name);
        districts += db.TownCount(c);
    }
    EXPECT_EQ(districts, 368);
    EXPECT_EQ(maptest::Utf8(db.Header().title), "臺灣合成地圖 全臺灣");
    EXPECT_EQ(db.Header().cityDataCounties[3], -1);  // three door-number cities
    for (const char16_t* table : {u"TPDoor", u"TCDoor", u"KSDoor", u"公路里程", u"服務區", u"收費站"}) {
        const int index = db.FindSection(0, table);
        ASSERT_GE(index, 0) << maptest::Utf8(table);
        SearchRequest category = maptest::Request(kSearchCategory, u"");
        category.poiTable = index;
        EXPECT_GT(maptest::Search(db, category).poiCount, 0) << maptest::Utf8(table);
    }
}

TEST_F(WholeIsland, RoutesFromTaipeiToKaohsiungAndOverTheSea) {
    MapDatabase& db = m_map.db;
    const MapPoint taipei = db.TownPosition(db.FindCounty(u"臺北市"), 0);
    const MapPoint kaohsiung = db.TownPosition(db.FindCounty(u"高雄市"), 0);
    int64_t metres = 0;
    int steps = 0;
    ASSERT_EQ(maptest::Route(db, taipei.x, taipei.y, kaohsiung.x, kaohsiung.y, &metres, &steps), 1);
    const double straight = db.Distance(taipei.x, taipei.y, kaohsiung.x, kaohsiung.y);
    EXPECT_GT(double(metres), straight);
    EXPECT_LT(double(metres), 1.6 * straight);
    // The route keeps to the freeway for most of the way.
    const PlanResult* plan = db.GetRouteItems();
    int64_t onFreeway = 0;
    for (int i = 0; i < plan->pathCount; ++i) {
        SearchResult road{};
        if (plan->path[i].linkId >= 0 && db.LineInfo(plan->path[i].linkId, &road) && road.featureClass == kLineFreeway) {
            onFreeway += plan->path[i].length;
        }
    }
    EXPECT_GT(double(onFreeway), 0.5 * double(metres));
    // 澎湖 is reached by ferry.
    const MapPoint magong = db.TownPosition(db.FindCounty(u"澎湖縣"), 0);
    EXPECT_EQ(maptest::Route(db, kaohsiung.x, kaohsiung.y, magong.x, magong.y), 1);
}

// Every five-digit postal entry names county, district and road ("臺北市中正區重慶南路1段");
// each whose county and district the map holds is searched as an address, and counts as
// found when a road of that name (before its section) in that district comes back.
TEST_F(WholeIsland, RealPostalAddressesFindTheirRoad) {
    const std::string path = std::string(TARVOMA_SHARED_DATA) + "/addresses/tw_postal5.tsv";
    std::ifstream in(path);
    if (!in) {
        GTEST_SKIP() << "no " << path;
    }
    MapDatabase& db = m_map.db;
    std::string line;
    std::getline(in, line);
    int held = 0, found = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string code, display;
        std::getline(fields, code, '\t');
        std::getline(fields, display, '\t');
        const std::u16string text = Utf8ToUtf16(display);
        const int county = db.FindCounty(text.substr(0, 3).c_str());
        size_t end = text.find_first_of(u"區鄉鎮市", 4);
        if (county < 0 || end == std::u16string::npos) {
            continue;
        }
        const int town = db.FindTown(county, text.substr(3, end - 2).c_str());
        const size_t roadEnd = text.find_first_of(u"路街道", end + 1);
        if (town < 0 || roadEnd == std::u16string::npos) {
            continue;
        }
        const std::u16string road = text.substr(end + 1, roadEnd - end);
        ++held;
        const SearchResults& hit = maptest::Search(db, maptest::Request(kSearchAddress, text));
        for (int i = 0; i < hit.lineCount; ++i) {
            if (hit.lines[i].county == county && hit.lines[i].town == town &&
                std::u16string(hit.lines[i].name).rfind(road, 0) == 0) {
                ++found;
                break;
            }
        }
    }
    ASSERT_GT(held, 5000);
    std::printf("postal addresses held by the map: %d, found down to their road: %d (%.1f%%)\n", held, found,
                100.0 * found / held);
    RecordProperty("addresses_held", held);
    RecordProperty("addresses_found", found);
    EXPECT_GT(found, 0);
}

}  // namespace

// The whole island: every county and district, routes from one end to the other, and the real
// postal addresses of Taiwan looked up by the address search.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "display/MapClasses.h"
#include "platform/tests/BuildKind.h"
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

// The links of freeway 5 between 坪林 and 頭城 run in the 雪山 tunnel; guidance reads it from the
// road attribute byte.
TEST_F(WholeIsland, FreewayTunnelCarriesItsAttribute) {
    MapDatabase& db = m_map.db;
    ViewWindow w{};
    w.centreX = 121765000;
    w.centreY = 24895000;
    w.width = 240000;
    w.height = 320000;
    ASSERT_EQ(db.QueryView(w), 1);
    const DisplayLists* lists = db.GetDisplayLists();
    int tunnels = 0, freeway = 0;
    for (int i = 0; i < lists->lineCount; ++i) {
        if (lists->lines[i].record.featureClass == kLineFreeway) {
            ++freeway;
            tunnels += lists->lines[i].record.flag2 == 9 ? 1 : 0;
        }
    }
    EXPECT_GT(freeway, tunnels);
    EXPECT_GT(tunnels, 0);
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

const std::string kPostalTable = std::string(TARVOMA_SHARED_DATA) + "/addresses/tw_postal5.tsv";

struct PostalAddress {
    int county = -1;
    int town = -1;
    std::u16string text;  // county, district and road with its section: 臺北市中正區重慶南路1段
    std::u16string road;  // before its section: 重慶南路
};

// The distinct addresses of the five-digit postal entries whose county and district the map
// holds. An entry names county, district and its road (the first, when it lists several
// separated by '/').
std::vector<PostalAddress> PostalAddresses(MapDatabase& db) {
    std::ifstream in(kPostalTable);
    std::string line;
    std::getline(in, line);
    std::vector<PostalAddress> out;
    std::set<std::u16string> seen;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string code, display;
        std::getline(fields, code, '\t');
        std::getline(fields, display, '\t');
        const std::u16string text = Utf8ToUtf16(display);
        PostalAddress a;
        a.county = db.FindCounty(text.substr(0, 3).c_str());
        if (a.county < 0) {
            continue;
        }
        size_t townLength = 0;
        for (int t = 0; t < db.TownCount(a.county); ++t) {
            const std::u16string name = db.TownName(a.county, t);
            if (text.compare(3, name.size(), name) == 0 && name.size() > townLength) {
                a.town = t;
                townLength = name.size();
            }
        }
        if (a.town < 0) {
            continue;
        }
        const std::u16string prefix = text.substr(0, 3 + townLength);
        const std::u16string roads = text.substr(prefix.size());
        const std::u16string road = roads.substr(0, roads.find(u'/'));
        const size_t roadEnd = road.find_first_of(u"路街道");
        if (roadEnd == std::u16string::npos || !seen.insert(prefix + road).second) {
            continue;
        }
        a.text = prefix + road;
        a.road = road.substr(0, roadEnd + 1);
        out.push_back(a);
    }
    return out;
}

// Optimised builds search every address; the much slower debug and sanitizer builds every 100th
// on the made-up map, and make the map with real names for two cities only.
constexpr bool kFullRun = kOptimisedBuild;
constexpr size_t kAddressStride = kFullRun ? 1 : 100;

// Each address searched by the address search counts as found when a road of its name (before
// its section) in its district comes back.
int FoundDownToRoad(MapDatabase& db, const std::vector<PostalAddress>& all, size_t stride = kAddressStride) {
    std::vector<PostalAddress> addresses;
    for (size_t i = 0; i < all.size(); i += stride) {
        addresses.push_back(all[i]);
    }
    int found = 0;
    for (const PostalAddress& a : addresses) {
        const SearchResults& hit = maptest::Search(db, maptest::Request(kSearchAddress, a.text));
        for (int i = 0; i < hit.lineCount; ++i) {
            if (hit.lines[i].county == a.county && hit.lines[i].town == a.town &&
                std::u16string(hit.lines[i].name).rfind(a.road, 0) == 0) {
                ++found;
                break;
            }
        }
    }
    return found;
}

TEST_F(WholeIsland, RealPostalAddressesFindTheirRoad) {
    if (!std::filesystem::exists(kPostalTable)) {
        GTEST_SKIP() << "no " << kPostalTable;
    }
    // Made-up names only: the roads that happen to share a real name.
    const std::vector<PostalAddress> addresses = PostalAddresses(m_map.db);
    ASSERT_GT(addresses.size(), 2000u);
    const int held = int((addresses.size() + kAddressStride - 1) / kAddressStride);
    const int found = FoundDownToRoad(m_map.db, addresses);
    EXPECT_GT(found, 0);
    // The same island with the postal table's road names on its streets (the same street grids).
    mapgen::GenerateOptions options;
    options.seed = 1;
    options.targetLinks = 400000;
    if (!kFullRun) {
        options.counties = {u"臺北市", u"基隆市"};
        options.targetLinks = 400000 * 19 / 368;
    }
    std::string error;
    ASSERT_TRUE(mapgen::LoadStreetNames(kPostalTable, options.streetNames, &error)) << error;
    mapwriter::MapModel model;
    ASSERT_TRUE(mapgen::GenerateTaiwanMap(options, model, nullptr, &error)) << error;
    maptest::OpenedMap named;
    ASSERT_EQ(named.Open(model), 1);
    const std::vector<PostalAddress> namedAddresses = kFullRun ? addresses : PostalAddresses(named.db);
    const int namedHeld = int(namedAddresses.size());
    const int namedFound = FoundDownToRoad(named.db, namedAddresses, 1);
    std::printf("postal addresses held (searched): %d; found down to their road: %d (%.1f%%) with made-up names; "
                "with the table's names %d of %d (%.1f%%)\n",
                held, found, 100.0 * found / held, namedFound, namedHeld, 100.0 * namedFound / namedHeld);
    RecordProperty("addresses_held", held);
    RecordProperty("found_made_up_names", found);
    RecordProperty("found_real_names", namedFound);
    EXPECT_GT(namedFound, namedHeld * 8 / 10);
}

}  // namespace

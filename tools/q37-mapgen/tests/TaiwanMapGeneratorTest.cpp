/*
 * Tests the generator at three levels: the model and image it returns, a Taipei map opened and
 * queried by the engine, and the command-line tool run as a separate process. Generate and Taipei
 * supply the inputs of the first two. The engine tests share one model built once for the suite,
 * but each opens it in a database of its own. That map holds a single county, so county index 0
 * means Taipei in those tests. Street names depend on the seed, so the checks take streets from
 * search results and then query for what they found.
 */
#include "tools/q37-mapgen/TaiwanMapGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "display/MapClasses.h"
#include "tools/q37-mapgen/TaiwanPlaces.h"
#include "tools/q37-mapgen/tests/MapChecks.h"

namespace {

using maptest::OpenedMap;

// A failed generation is recorded but does not stop the caller, which then gets whatever the model
// holds; the fatal ASSERT macros cannot be used in a function that returns a value.
mapwriter::MapModel Generate(mapgen::GenerateOptions options, mapgen::GenerateStats* stats = nullptr) {
    mapwriter::MapModel model;
    std::string error;
    EXPECT_TRUE(mapgen::GenerateTaiwanMap(options, model, stats, &error)) << error;
    return model;
}

mapgen::GenerateOptions Taipei(uint32_t seed = 7) {
    mapgen::GenerateOptions o;
    o.seed = seed;
    o.counties = {u"臺北市"};
    o.targetLinks = 12000;
    return o;
}

// Comparing whole images catches any difference that reaches the written bytes. The third map
// guards against a generator that ignores its seed, which the first comparison alone would let
// through.
TEST(TaiwanMapGenerator, SameSeedSameBytesOtherSeedOtherMap) {
    const auto a = mapwriter::BuildMapImage(Generate(Taipei(7)));
    const auto b = mapwriter::BuildMapImage(Generate(Taipei(7)));
    const auto c = mapwriter::BuildMapImage(Generate(Taipei(8)));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// The known county comes first, so checking only the first name of the list would not be enough to
// pass. Null stats are allowed here.
TEST(TaiwanMapGenerator, UnknownCountyIsRefused) {
    mapgen::GenerateOptions o;
    o.counties = {u"臺北市", u"火星市"};
    mapwriter::MapModel model;
    std::string error;
    EXPECT_FALSE(mapgen::GenerateTaiwanMap(o, model, nullptr, &error));
    EXPECT_NE(error.find("unknown county"), std::string::npos);
}

// Ten is written without a leading 一, and so is 12 (十二), while 21 keeps its tens digit (二十一).
TEST(TaiwanMapGenerator, SectionNumbersAsStreetsCarryThem) {
    EXPECT_EQ(mapgen::ChineseCount(1), u"一");
    EXPECT_EQ(mapgen::ChineseCount(4), u"四");
    EXPECT_EQ(mapgen::ChineseCount(10), u"十");
    EXPECT_EQ(mapgen::ChineseCount(12), u"十二");
    EXPECT_EQ(mapgen::ChineseCount(21), u"二十一");
}

// Generating the map is done once per suite and the model is only read afterwards. The database is
// a member, so each test starts with a newly opened one and no search, view or route left over
// from another test.
class TaipeiMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_stats = new mapgen::GenerateStats;
        s_model = new mapwriter::MapModel(Generate(Taipei(), s_stats));
    }
    static void TearDownTestSuite() {
        delete s_model;
        delete s_stats;
    }
    // A fatal failure here keeps the test body from running on a map that did not open.
    void SetUp() override { ASSERT_EQ(m_map.Open(*s_model), 1); }

    static mapwriter::MapModel* s_model;
    static mapgen::GenerateStats* s_stats;
    OpenedMap m_map;
};
mapwriter::MapModel* TaipeiMap::s_model = nullptr;
mapgen::GenerateStats* TaipeiMap::s_stats = nullptr;

TEST_F(TaipeiMap, HeaderCountyTableAndLayersAreTheStandardOnes) {
    MapDatabase& db = m_map.db;
    EXPECT_EQ(maptest::Utf8(db.Header().styleProfileName), "standard.mb4");
    EXPECT_EQ(db.Header().roadClassCount, 12);
    EXPECT_EQ(db.Header().routingSupport, 1);
    EXPECT_EQ(maptest::Utf8(db.Header().title), "臺灣合成地圖 臺北市");
    ASSERT_EQ(db.CountyCount(), 1);
    EXPECT_EQ(maptest::Utf8(db.CountyName(0)), "臺北市");
    // Towns are numbered from 0 in the order of the district table, so index 4 is the fifth
    // district. Other tests rely on the same numbering.
    ASSERT_EQ(db.TownCount(0), 12);
    EXPECT_EQ(maptest::Utf8(db.TownName(0, 4)), "大安區");
    EXPECT_EQ(db.SectionCount(1), kLineClassCount);
    EXPECT_EQ(db.SectionCount(2), kAreaClassCount);
    EXPECT_EQ(maptest::Utf8(db.SectionName(1, kLineRamp)), "匝道");
    EXPECT_GE(db.FindSection(0, u"TPDoor"), 0);
    // Only the door-number tables of counties on the map are present: 臺中市 is not on this one, so
    // its table is reported as -1.
    EXPECT_EQ(db.FindSection(0, u"TCDoor"), -1);
    EXPECT_EQ(db.PoiTableEnabled(db.FindSection(0, u"TPDoor")), 0);
    EXPECT_EQ(db.HasData(0), 1);
    EXPECT_EQ(db.HasData(1), 1);
    EXPECT_GT(s_stats->turnBans, 0u);
    // Lines of the other classes: an expressway, the metro, the county border, a river.
    const struct {
        const char16_t* name;
        int lineClass;
    } lines[] = {{u"臺北快速道路", kLineExpressway}, {u"臺北捷運", kLineMetro}, {u"臺北市", kLineCountyBorder},
                 {u"淡水河", kLineRiver}, {u"縱貫線", kLineRailway}, {u"國道1號", kLineFreeway}};
    for (const auto& line : lines) {
        const SearchResults& found = maptest::Search(db, maptest::Request(kSearchNamePrefix, line.name));
        bool matched = false;
        for (int i = 0; i < found.lineCount; ++i) {
            // A prefix search can also return longer names and other kinds of line, so name and
            // class must match in the same record. 臺北市, for example, has to turn up as a county
            // border.
            matched = matched || (found.lines[i].featureClass == line.lineClass && std::u16string(found.lines[i].name) == line.name);
        }
        EXPECT_TRUE(matched) << maptest::Utf8(line.name);
        if (line.lineClass == kLineExpressway && found.lineCount > 0) {
            EXPECT_EQ(found.lines[0].flag2, 4);  // guidance: "enter the elevated road"
        }
    }
    // The origin lies inside the boundary and the view there shows streets, areas and POIs.
    const MapHeader& h = db.Header();
    EXPECT_LT(h.boundaryX1, h.originX);
    EXPECT_GT(h.boundaryX2, h.originX);
    ViewWindow w{};
    w.centreX = h.originX;
    w.centreY = h.originY;
    // Width to height is 3 to 4, the same shape as the 240 by 320 screen the map was opened with.
    w.width = 6000;
    w.height = 8000;
    ASSERT_EQ(db.QueryView(w), 1);
    const DisplayLists* lists = db.GetDisplayLists();
    EXPECT_GT(lists->lineCount, 10);
    EXPECT_GT(lists->areaCount, 0);
    EXPECT_GT(lists->poiCount, 0);
}

// Names of the district's roads that a prefix search for `prefix` finds, with their records.
std::vector<SearchResult> DistrictRoads(MapDatabase& db, int town, const std::u16string& prefix) {
    const SearchResults& found = maptest::Search(db, maptest::Request(kSearchNamePrefix, prefix, 0, town));
    std::vector<SearchResult> out;
    for (int i = 0; i < found.lineCount; ++i) {
        // The class test is a range, so it depends on the street classes lying together in order
        // from arterial to alley; freeways, railways, rivers and borders must stay outside it.
        if (found.lines[i].town == town && found.lines[i].featureClass >= kLineArterial &&
            found.lines[i].featureClass <= kLineAlley) {
            // Records are copied out because callers run further searches on the same database
            // while they walk the list.
            out.push_back(found.lines[i]);
        }
    }
    return out;
}

// Every street level of an address finds its road: 路 with 段, 巷 and 弄, in the right district.
TEST_F(TaipeiMap, AddressesFindTheirLaneAndAlley) {
    MapDatabase& db = m_map.db;
    std::map<std::string, int> levels;
    for (int town = 0; town < db.TownCount(0); ++town) {
        std::vector<SearchResult> roads = DistrictRoads(db, town, u"");
        // The loop walks a copy, since adding to `roads` while iterating over it would invalidate
        // the iteration. The first lane found has its own name searched as a prefix, which brings
        // in the alleys that extend that name.
        for (const SearchResult& r : std::vector<SearchResult>(roads)) {
            if (std::u16string(r.name).find(u'巷') != std::u16string::npos) {
                for (const SearchResult& alley : DistrictRoads(db, town, r.name)) {
                    roads.push_back(alley);
                }
                break;
            }
        }
        for (const SearchResult& r : roads) {
            const std::u16string name = r.name;
            // The deepest level is tested first because a full name contains the marks of the
            // levels above it: a name with both 巷 and 弄 must count as an alley, not a lane.
            const char* level = name.find(u'弄') != std::u16string::npos   ? "alley"
                                : name.find(u'巷') != std::u16string::npos ? "lane"
                                : name.find(u'段') != std::u16string::npos ? "section"
                                                                           : "road";
            // Three addresses of each level are enough for the whole city; later ones are skipped
            // to save searches.
            if (levels[level] >= 3) {
                continue;
            }
            const std::u16string address = std::u16string(db.CountyName(0)) + db.TownName(0, town) + name;
            const SearchResults& hit = maptest::Search(db, maptest::Request(kSearchAddress, address));
            bool matched = false;
            for (int k = 0; k < hit.lineCount; ++k) {
                // The town is compared as well, because a road of the same name in another
                // district would be the wrong answer.
                matched = matched || (std::u16string(hit.lines[k].name) == name && hit.lines[k].town == town);
            }
            EXPECT_TRUE(matched) << Utf16ToUtf8(address);
            ++levels[level];
        }
    }
    // Without these counts the test would pass on a map that has no lanes, alleys or sections to
    // look up.
    EXPECT_EQ(levels["alley"], 3);
    EXPECT_EQ(levels["lane"], 3);
    EXPECT_EQ(levels["section"], 3);
}

TEST_F(TaipeiMap, HouseNumbersDoorNumbersAndMileage) {
    MapDatabase& db = m_map.db;
    // A street segment's own house numbers select it among the segments of its name.
    const SearchResults& streets = maptest::Search(db, maptest::Request(kSearchRoad, u"", 0, -1));
    ASSERT_GT(streets.lineCount, 0);
    SearchResult street{};
    // An upper house number of 0 in `street` means nothing is chosen yet, so the loop ends at the
    // first segment numbered beyond 40. The record is copied, as the searches below go on using
    // its name.
    for (int i = 0; i < streets.lineCount && street.houseNumbers[1] == 0; ++i) {
        if (streets.lines[i].houseNumbers[1] > 40) {
            street = streets.lines[i];
        }
    }
    ASSERT_GT(street.houseNumbers[1], 40);
    SearchRequest numbered = maptest::Request(kSearchNamePrefix, street.name, -1, -1);
    // Two above the start stays on the same odd or even side. For a segment numbered 1 to 59 this
    // asks for 3, and each segment returned must have a range that includes 3.
    numbered.houseNumber = int16_t(street.houseNumbers[0] + 2);
    const SearchResults& byNumber = maptest::Search(db, numbered);
    ASSERT_GT(byNumber.lineCount, 0);
    for (int i = 0; i < byNumber.lineCount; ++i) {
        EXPECT_LE(byNumber.lines[i].houseNumbers[0], numbered.houseNumber);
        EXPECT_GE(byNumber.lines[i].houseNumbers[1], numbered.houseNumber);
    }
    // The door-number table of Taipei holds numbers of that street.
    SearchRequest door = maptest::Request(kSearchDoorNumber, street.name, 0, -1);
    const SearchResults& doors = maptest::Search(db, door);
    ASSERT_GT(doors.poiCount, 0);
    EXPECT_EQ(std::u16string(doors.pois[0].name).rfind(street.name, 0), 0u);
    EXPECT_EQ(std::u16string(doors.pois[0].name).back(), u'號');
    // Freeway 1 crosses the city: kilometre markers, an interchange and its ramp.
    const SearchResults& freeway = maptest::Search(db, maptest::Request(kSearchNamePrefix, u"國道1號"));
    ASSERT_GT(freeway.lineCount, 0);
    SearchResult marker{};
    ASSERT_EQ(db.NearestMileageMarker(freeway.lines[0].x, freeway.lines[0].y, 3000, &marker), 1);
    // The trailing space is part of the check: the road's name must end there, with the marker's
    // own text after it.
    EXPECT_EQ(maptest::Utf8(marker.name).rfind("國道1號 ", 0), 0u) << maptest::Utf8(marker.name);
    SearchRequest interchange = maptest::Request(kSearchCategory, u"");
    // A category search is steered by the table index, not by text, which is why the text is empty
    // and the index is looked up by name first.
    interchange.poiTable = db.FindSection(0, u"交流道");
    EXPECT_GT(maptest::Search(db, interchange).poiCount, 0);
    SearchRequest cameras = maptest::Request(kSearchCategory, u"");
    cameras.poiTable = db.FindSection(0, u"測速照相");
    const SearchResults& cams = maptest::Search(db, cameras);
    ASSERT_GT(cams.poiCount, 0);
    EXPECT_EQ(cams.pois[0].featureClass, kPoiSpeedCamera);
}

TEST_F(TaipeiMap, RoutesAcrossTheCityAndKeepsOneWays) {
    MapDatabase& db = m_map.db;
    const MapPoint shilin = db.TownPosition(0, 7);   // 士林區
    const MapPoint wenshan = db.TownPosition(0, 11);  // 文山區
    int64_t metres = 0;
    int steps = 0;
    ASSERT_EQ(maptest::Route(db, shilin.x, shilin.y, wenshan.x, wenshan.y, &metres, &steps), 1);
    EXPECT_GT(steps, 3);
    const double straight = db.Distance(shilin.x, shilin.y, wenshan.x, wenshan.y);
    // The lower bound is below the straight distance because Route first snaps both points to
    // roads, which can bring the ends closer together. For points 10 km apart the route may
    // measure between 9 and 30 km.
    EXPECT_GT(double(metres), straight * 0.9);
    EXPECT_LT(double(metres), straight * 3.0);
    // A one-way lane is stored only at the node it leaves.
    int oneWays = 0;
    for (const SearchResult& r : DistrictRoads(db, 4, u"")) {
        if (r.oneWay == 0) {
            continue;
        }
        RoadNode a{}, b{};
        ASSERT_EQ(db.LinkEndNodes(r, &a, &b), 1);
        int back = 0;
        // Counts how often the far node lists this link among its usable ones. One entry would let
        // a route enter the lane from its end, so the count must be zero.
        for (int k = 0; k < b.UsableLinks(); ++k) {
            back += b.links[k].linkId == r.key ? 1 : 0;
        }
        EXPECT_EQ(back, 0);
        ++oneWays;
    }
    // Shows that the loop met at least one one-way street; otherwise it would have checked
    // nothing.
    EXPECT_GT(oneWays, 0);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The arguments pass through the shell unquoted, so paths in them must not contain spaces.
// std::system returns a wait status, from which WEXITSTATUS takes the tool's own exit code.
int RunTool(const std::string& arguments) {
    const std::string command = std::string(Q37_MAPGEN_PROGRAM) + " " + arguments + " >/dev/null 2>&1";
    return WEXITSTATUS(std::system(command.c_str()));
}

// The tool writes its map whole, and on bad input leaves the output as it was.
TEST(Q37MapgenTool, WritesAnOpenableMapAndNothingOnBadInput) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("q37-mapgen-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string output = (dir / "town.Q37").string();
    ASSERT_EQ(RunTool("--seed 3 --links 2000 --county 基隆市 " + output), 0);
    std::ifstream in(output, std::ios::binary);
    // The extra parentheses around the first iterator make this a variable; without them the line
    // would declare a function.
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    maptest::OpenedMap map;
    ASSERT_EQ(map.Open(image), 1);
    EXPECT_EQ(maptest::Utf8(map.db.CountyName(0)), "基隆市");

    // The first three runs name the existing map as their output, so they would damage it if the
    // tool wrote too early. Status 2 marks the unreadable number, 1 the inputs that parse but
    // fail. The last run gets as far as writing and fails because the directory does not exist.
    EXPECT_EQ(RunTool("--county 火星市 " + output), 1);
    EXPECT_EQ(RunTool("--links many " + output), 2);
    EXPECT_EQ(RunTool("--street-names " + (dir / "missing.tsv").string() + " " + output), 1);
    EXPECT_EQ(RunTool("--links 2000 " + (dir / "missing" / "x.Q37").string()), 1);
    EXPECT_EQ(fs::file_size(output), image.size());
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) {
        ++files;
    }
    // The good map must be the only entry, so neither the successful write nor the failed runs may
    // leave a temporary file beside it.
    EXPECT_EQ(files, 1u);
    fs::remove_all(dir);
}

}  // namespace

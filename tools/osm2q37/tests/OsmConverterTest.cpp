#include "tools/osm2q37/OsmConverter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <osmium/builder/osm_object_builder.hpp>
#include <osmium/io/pbf_output.hpp>
#include <osmium/io/writer.hpp>

#include "display/MapClasses.h"
#include "tools/q37-mapgen/tests/MapChecks.h"

namespace {

namespace fs = std::filesystem;

const std::string kOsmDir = std::string(TARVOMA_SHARED_DATA) + "/osm/";

struct Converted {
    mapwriter::MapModel model;
    osm2q37::ConvertStats stats;
};

// Converts a shared extract, or skips the test when the data is absent.
#define CONVERT_OR_SKIP(out, file, options)                                                    \
    if (!fs::exists(kOsmDir + file)) {                                                         \
        GTEST_SKIP() << "no " << kOsmDir << file;                                              \
    }                                                                                          \
    {                                                                                          \
        std::string error;                                                                     \
        ASSERT_TRUE(osm2q37::ConvertOsmFile(kOsmDir + file, options, out.model, &out.stats, &error)) << error; \
    }

TEST(OsmConverter, HighwayKindsAndTaiwaneseNamesGiveRoadClasses) {
    const struct {
        const char* highway;
        const char16_t* name;
        int roadClass;
    } cases[] = {{"motorway", u"國道1號", kLineFreeway},   {"motorway_link", u"", kLineRamp},
                 {"trunk", u"", kLineExpressway},         {"primary", u"中山北路二段", kLineProvincial},
                 {"secondary", u"", kLineCounty},         {"tertiary", u"", kLineTownship},
                 {"residential", u"天津街", kLineStreet}, {"residential", u"南京西路12巷", kLineLane},
                 {"service", u"南京西路12巷13弄", kLineAlley}, {"living_street", u"", kLineLane},
                 {"footway", u"", -1},                    {"cycleway", u"", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(osm2q37::RoadClassOf(c.highway, c.name), c.roadClass) << c.highway;
    }
    EXPECT_EQ(osm2q37::HouseNumberValue("12"), 12);
    EXPECT_EQ(osm2q37::HouseNumberValue("12之3"), 12);
    EXPECT_EQ(osm2q37::HouseNumberValue("7-1號"), 7);
    EXPECT_EQ(osm2q37::HouseNumberValue("A3"), 0);
}

TEST(OsmConverter, TaipeiExtractRoutesBetweenTwoRealAddresses) {
    Converted c;
    CONVERT_OR_SKIP(c, "taipei-zhongshan.osm", osm2q37::ConvertOptions{});
    EXPECT_GT(c.stats.restrictions, 0u);
    EXPECT_GT(c.stats.doorNumbers, 500u);
    maptest::OpenedMap map;
    ASSERT_EQ(map.Open(c.model), 1);
    MapDatabase& db = map.db;
    ASSERT_EQ(db.FindCounty(u"臺北市"), 0);
    EXPECT_GE(db.FindTown(0, u"中山區"), 0);
    EXPECT_GT(maptest::ViewEntries(db, db.Header().originX, db.Header().originY, 4000), 10);

    // A real street by name, and by house number on it.
    const SearchResults& street = maptest::Search(db, maptest::Request(kSearchNamePrefix, u"中山北路二段"));
    ASSERT_GT(street.lineCount, 0);
    EXPECT_EQ(maptest::Utf8(street.lines[0].name), "中山北路二段");
    SearchRequest numbered = maptest::Request(kSearchAddress, u"臺北市中山區中山北路二段16巷");
    numbered.houseNumber = 5;
    const SearchResults& lane = maptest::Search(db, numbered);
    ASSERT_GT(lane.lineCount, 0);
    EXPECT_EQ(maptest::Utf8(lane.lines[0].name), "中山北路二段16巷");

    // Two real addresses from the door-number table, and the route between them. Every road of
    // the extract is one-way and several lead out of it, so the first address on 南京 roads
    // that can be reached is taken.
    const SearchResults& first = maptest::Search(db, maptest::Request(kSearchDoorNumber, u"中山北路二段9號", 0));
    ASSERT_GT(first.poiCount, 0);
    const SearchResult from = first.pois[0];
    const SearchResults& found = maptest::Search(db, maptest::Request(kSearchDoorNumber, u"南京", 0));
    ASSERT_GT(found.poiCount, 10);
    const std::vector<SearchResult> targets(found.pois, found.pois + found.poiCount);
    int routed = 0;
    for (const SearchResult& to : targets) {
        int64_t metres = 0;
        int steps = 0;
        if (maptest::Route(db, from.x, from.y, to.x, to.y, &metres, &steps) == 1) {
            EXPECT_GE(steps, 2) << maptest::Utf8(to.name);
            EXPECT_GT(double(metres), 0.8 * db.Distance(from.x, from.y, to.x, to.y) - 200) << maptest::Utf8(to.name);
            ++routed;
        }
    }
    EXPECT_GT(routed, 0);
    std::printf("routes from %s to %d of %zu addresses on 南京 roads\n", maptest::Utf8(from.name).c_str(), routed,
                targets.size());
}

TEST(OsmConverter, LiechtensteinRoutesBetweenTwoIntersections) {
    Converted c;
    osm2q37::ConvertOptions options;
    options.county = u"Liechtenstein";
    CONVERT_OR_SKIP(c, "liechtenstein-2013-08-03.osm.pbf", options);
    EXPECT_GT(c.stats.links, 2000u);
    maptest::OpenedMap map;
    ASSERT_EQ(map.Open(c.model), 1);
    MapDatabase& db = map.db;
    EXPECT_EQ(maptest::Utf8(db.CountyName(0)), "Liechtenstein");
    const int vaduz = db.FindTown(0, u"Vaduz");
    const int balzers = db.FindTown(0, u"Balzers");
    ASSERT_GE(vaduz, 0);
    ASSERT_GE(balzers, 0);
    const MapPoint v = db.TownPosition(0, vaduz);
    EXPECT_GT(maptest::ViewEntries(db, v.x, v.y, 5000), 20);
    const SearchResults& road = maptest::Search(db, maptest::Request(kSearchRoad, u"Landstrasse"));
    ASSERT_GT(road.lineCount, 0);
    EXPECT_EQ(maptest::Utf8(road.lines[0].name), "Landstrasse");

    // Roads crossing the Landstrasse in its district, and a route from the first crossing to
    // the last.
    const SearchResults& crossings = maptest::Search(
        db, maptest::Request(kSearchCrossingRoads, u"Landstrasse", road.lines[0].county, road.lines[0].town));
    ASSERT_GE(crossings.poiCount, 2);
    const SearchResult a = crossings.pois[0];
    const SearchResult b = crossings.pois[crossings.poiCount - 1];
    EXPECT_EQ(maptest::Route(db, a.x, a.y, b.x, b.y), 1) << maptest::Utf8(a.name) << " -> " << maptest::Utf8(b.name);
    // And across the country, Vaduz to Balzers.
    const MapPoint z = db.TownPosition(0, balzers);
    int64_t metres = 0;
    ASSERT_EQ(maptest::Route(db, v.x, v.y, z.x, z.y, &metres), 1);
    const double straight = db.Distance(v.x, v.y, z.x, z.y);
    EXPECT_GT(double(metres), 0.9 * straight);
    EXPECT_LT(double(metres), 2.5 * straight);
}

class OsmConverterErrors : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("osm2q37-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Converts `xml`, written as `name`; the test fails where it cannot.
    osm2q37::ConvertStats ConvertText(const std::string& name, const std::string& xml, mapwriter::MapModel& model) {
        osm2q37::ConvertStats stats;
        std::string error;
        EXPECT_TRUE(osm2q37::ConvertOsmFile(Write(name, xml), {}, model, &stats, &error)) << error;
        return stats;
    }
    std::string Convert(const std::string& path) {
        mapwriter::MapModel model;
        std::string error;
        EXPECT_FALSE(osm2q37::ConvertOsmFile(path, {}, model, nullptr, &error));
        return error;
    }
    fs::path m_dir;
};

const char kHeader[] = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='test'>\n";

// A restriction relation from one way over a via node or way to another.
std::string RestrictionXml(int id, int from, const char* viaType, int via, int to, const char* kind) {
    return "<relation id='" + std::to_string(id) + "'><member type='way' ref='" + std::to_string(from) +
           "' role='from'/><member type='" + viaType + "' ref='" + std::to_string(via) +
           "' role='via'/><member type='way' ref='" + std::to_string(to) +
           "' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='" + kind + "'/></relation>\n";
}

// A crossing whose left turn from the west into the north road is forbidden: the route turns
// back at the next junction east; a one-way detour is driven only its own way; a loop road stays.
TEST_F(OsmConverterErrors, RestrictionsOneWaysAndLoopsReachTheGraph) {
    const auto node = [](int id, double lat, double lon) {
        return "<node id='" + std::to_string(id) + "' lat='" + std::to_string(lat) + "' lon='" + std::to_string(lon) + "'/>\n";
    };
    const auto way = [](int id, std::vector<int> refs, const std::string& name, const std::string& extra = "") {
        std::string text = "<way id='" + std::to_string(id) + "'>";
        for (int r : refs) {
            text += "<nd ref='" + std::to_string(r) + "'/>";
        }
        return text + "<tag k='highway' v='residential'/><tag k='name' v='" + name + "'/>" + extra + "</way>\n";
    };
    std::string xml = std::string(kHeader) + node(1, 25.0, 121.5) + node(2, 25.0, 121.49) + node(3, 25.0, 121.51) +
                      node(4, 25.01, 121.5) + node(5, 25.0101, 121.5101) + node(6, 25.0, 121.52) + node(7, 25.001, 121.521) +
                      node(8, 25.0, 121.522);
    xml += way(10, {2, 1}, "West") + way(11, {1, 3}, "East", "<tag k='bridge' v='yes'/>") + way(13, {1, 4}, "North") +
           way(14, {3, 5, 4}, "Detour", "<tag k='oneway' v='yes'/>") + way(15, {3, 6, 7, 8, 6}, "Loop");
    xml += RestrictionXml(20, 10, "node", 1, 13, "no_left_turn") + "</osm>\n";
    mapwriter::MapModel model;
    const osm2q37::ConvertStats stats = ConvertText("crossing.osm", xml, model);
    EXPECT_EQ(stats.restrictions, 1u);
    EXPECT_EQ(stats.droppedLinks, 0u);
    maptest::OpenedMap map;
    ASSERT_EQ(map.Open(model), 1);
    MapDatabase& db = map.db;
    auto path = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        std::string names;
        if (maptest::Route(db, x1, y1, x2, y2) != 1) {
            return std::string("none");
        }
        const PlanResult* plan = db.GetRouteItems();
        for (int i = 1; i < plan->pathCount; ++i) {
            SearchResult road{};
            db.LineInfo(plan->path[i].linkId, &road);
            names += (names.empty() ? "" : " ") + maptest::Utf8(road.name);
        }
        return names;
    };
    // West to north: not left at the crossing, but east, back from the next junction and
    // right: shorter than up the detour.
    EXPECT_EQ(path(121492000, 25000000, 121500000, 25008000), "West East East North");
    // North to east: straight down and left is allowed; the one-way detour is not driven backwards.
    EXPECT_EQ(path(121500000, 25008000, 121508000, 25000000), "North East");
    // A bridge is told to guidance by the road attribute byte.
    const SearchResults& east = maptest::Search(db, maptest::Request(kSearchNamePrefix, u"East"));
    ASSERT_EQ(east.lineCount, 1);
    EXPECT_EQ(east.lines[0].flag2, 5);
    // The loop is routable: its two halves are links of their own.
    const SearchResults& loop = maptest::Search(db, maptest::Request(kSearchNamePrefix, u"Loop"));
    ASSERT_EQ(loop.lineCount, 1);
    EXPECT_NE(path(121500000, 25008000, 121522000, 25000000), "none");
}

// Ways cars may not use are no roads; the most specific access tag decides. Each case is a
// road of its own beside an open one, in a small extract.
TEST_F(OsmConverterErrors, RoadsClosedToCarsAreNotRoutable) {
    struct Case {
        const char* tags;
        bool drivable;
    } cases[] = {
        {"<tag k='highway' v='residential'/>", true},
        {"<tag k='highway' v='residential'/><tag k='access' v='no'/>", false},
        {"<tag k='highway' v='residential'/><tag k='access' v='private'/>", false},
        {"<tag k='highway' v='residential'/><tag k='motor_vehicle' v='no'/>", false},
        {"<tag k='highway' v='service'/><tag k='motorcar' v='private'/>", false},
        {"<tag k='highway' v='residential'/><tag k='access' v='destination'/>", true},
        {"<tag k='highway' v='residential'/><tag k='access' v='no'/><tag k='motor_vehicle' v='yes'/>", true},
        {"<tag k='highway' v='residential'/><tag k='motor_vehicle' v='no'/><tag k='motorcar' v='yes'/>", true},
        {"<tag k='highway' v='residential'/><tag k='access' v='yes'/><tag k='motorcar' v='no'/>", false},
        {"<tag k='highway' v='construction'/><tag k='construction' v='residential'/>", false},
        {"<tag k='highway' v='proposed'/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tags);
        const std::string xml = std::string(kHeader) +
                                "<node id='1' lat='25.0' lon='121.5'/><node id='2' lat='25.0' lon='121.51'/>"
                                "<node id='3' lat='25.01' lon='121.51'/>\n"
                                "<way id='10'><nd ref='1'/><nd ref='2'/><tag k='highway' v='residential'/></way>\n"
                                "<way id='11'><nd ref='2'/><nd ref='3'/>" +
                                c.tags + "</way>\n</osm>\n";
        mapwriter::MapModel model;
        const osm2q37::ConvertStats stats = ConvertText("access.osm", xml, model);
        EXPECT_EQ(stats.highways, c.drivable ? 2u : 1u);
        EXPECT_EQ(stats.links, c.drivable ? 2u : 1u);
    }
}

// A no_u_turn on a way through its via node is no ban of going on along the way: it is left
// out and counted (the map could only ban turning back at both ends of the piece); the bans
// of an only_ restriction and of no_straight_on leave turning back at a dead end open.
TEST_F(OsmConverterErrors, UTurnBansBanTurningBack) {
    struct Case {
        const char* kind;
        bool throughWay;  // way 10 runs west to east through node 2; else way 9 west, way 10 east
        int from, to;
        size_t bans;
        bool straightOn;  // from the west piece straight onto the east one
    } cases[] = {
        {"no_u_turn", true, 10, 10, 0, true},
        {"only_left_turn", false, 9, 11, 1, false},  // on along the east piece
        {"no_straight_on", false, 9, 10, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string road = "<tag k='highway' v='residential'/></way>\n";
        std::string xml = std::string(kHeader) +
                          "<node id='1' lat='25.0' lon='121.5'/><node id='2' lat='25.0' lon='121.51'/>"
                          "<node id='3' lat='25.0' lon='121.52'/><node id='4' lat='25.01' lon='121.51'/>\n";
        xml += c.throughWay ? "<way id='10'><nd ref='1'/><nd ref='2'/><nd ref='3'/>" + road
                            : "<way id='9'><nd ref='1'/><nd ref='2'/>" + road + "<way id='10'><nd ref='2'/><nd ref='3'/>" + road;
        // Way 11 leaves node 2 to the north, a dead end.
        xml += "<way id='11'><nd ref='2'/><nd ref='4'/>" + road + RestrictionXml(20, c.from, "node", 2, c.to, c.kind) + "</osm>\n";
        mapwriter::MapModel model;
        const osm2q37::ConvertStats stats = ConvertText("uturn.osm", xml, model);
        EXPECT_EQ(stats.restrictions, c.bans);
        EXPECT_EQ(stats.uTurnRestrictions, c.throughWay ? 1u : 0u);
        maptest::OpenedMap map;
        ASSERT_EQ(map.Open(model), 1);
        // Straight on passes nodes 1, 2 and 3; else the route turns back at the dead end.
        ASSERT_EQ(maptest::Route(map.db, 121503000, 25000000, 121517000, 25000000), 1);
        EXPECT_EQ(map.db.GetRouteItems()->pathCount, c.straightOn ? 3 : 5);
    }
}

// A restriction through a via way cannot be held by the map: it is counted, not written.
TEST_F(OsmConverterErrors, RestrictionsThroughAViaWayAreCounted) {
    std::string xml = std::string(kHeader) +
                      "<node id='1' lat='25.0' lon='121.5'/><node id='2' lat='25.0' lon='121.51'/>"
                      "<node id='3' lat='25.0' lon='121.52'/><node id='4' lat='25.01' lon='121.52'/>\n"
                      "<way id='10'><nd ref='1'/><nd ref='2'/><tag k='highway' v='residential'/></way>\n"
                      "<way id='11'><nd ref='2'/><nd ref='3'/><tag k='highway' v='residential'/></way>\n"
                      "<way id='12'><nd ref='3'/><nd ref='4'/><tag k='highway' v='residential'/></way>\n";
    xml += RestrictionXml(20, 10, "way", 11, 12, "no_u_turn") + RestrictionXml(21, 11, "node", 3, 12, "no_left_turn") +
           "</osm>\n";
    mapwriter::MapModel model;
    const osm2q37::ConvertStats stats = ConvertText("via.osm", xml, model);
    EXPECT_EQ(stats.viaWayRestrictions, 1u);
    EXPECT_EQ(stats.restrictions, 1u);
}

// A .pbf string table may give a tag a NUL byte inside its key or value; the reader walks a tag
// list by its NULs, so such a list once led it past the end of its buffer. The file is refused.
TEST_F(OsmConverterErrors, ATagWithANulByteIsRefused) {
    const std::string path = (m_dir / "nul-tag.osm.pbf").string();
    {
        osmium::memory::Buffer buffer{4096, osmium::memory::Buffer::auto_grow::yes};
        for (int id : {1, 2}) {
            osmium::builder::NodeBuilder node{buffer};
            node.set_id(id).set_location(osmium::Location{121.5 + id * 0.001, 25.0});
            node.set_user("");
        }
        buffer.commit();
        {
            osmium::builder::WayBuilder way{buffer};
            way.set_id(3).set_user("");
            {
                osmium::builder::WayNodeListBuilder nodes{way};
                nodes.add_node_ref(1);
                nodes.add_node_ref(2);
            }
            osmium::builder::TagListBuilder tags{way};
            tags.add_tag("highway", "primary");
            tags.add_tag("na@me", "x");
        }
        buffer.commit();
        osmium::io::Writer writer{osmium::io::File{path, "pbf,pbf_compression=none"}, osmium::io::overwrite::allow};
        writer(std::move(buffer));
        writer.close();
    }
    // The writer refuses such a tag too: the NUL goes into the uncompressed string table.
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = bytes.find("na@me");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2] = '\0';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_NE(Convert(path).find("a tag holds a NUL byte"), std::string::npos);
}

TEST_F(OsmConverterErrors, BadInputIsReportedAndNoOutputIsLeft) {
    EXPECT_NE(Convert((m_dir / "missing.osm").string()).find("cannot read"), std::string::npos);
    EXPECT_NE(Convert(Write("broken.osm", std::string(kHeader) + "<node id='1' lat=")).find("cannot read"),
              std::string::npos);
    const std::string noRoads = Write("noroads.osm", std::string(kHeader) +
                                                         "<node id='1' lat='25.0' lon='121.5'/>\n"
                                                         "<node id='2' lat='25.1' lon='121.5'/>\n"
                                                         "<way id='3'><nd ref='1'/><nd ref='2'/>"
                                                         "<tag k='highway' v='footway'/></way>\n</osm>\n");
    EXPECT_NE(Convert(noRoads).find("no roads"), std::string::npos);
    const std::string outside = Write("outside.osm", std::string(kHeader) +
                                                         "<node id='1' lat='95.0' lon='121.5'/>\n"
                                                         "<node id='2' lat='25.1' lon='121.5'/>\n"
                                                         "<way id='3'><nd ref='1'/><nd ref='2'/>"
                                                         "<tag k='highway' v='primary'/></way>\n</osm>\n");
    EXPECT_NE(Convert(outside).find("outside the map"), std::string::npos);

    // The tool keeps an existing output as it was and leaves no partial file beside it.
    const std::string output = (m_dir / "out.Q37").string();
    std::ofstream(output) << "previous";
    const std::string command = std::string(OSM2Q37_PROGRAM) + " " + noRoads + " " + output + " 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    std::ifstream kept(output);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "previous");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir)) {
        ++files;
    }
    EXPECT_EQ(files, 4u);  // the three inputs and the kept output
}

}  // namespace

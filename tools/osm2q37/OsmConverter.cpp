#include "tools/osm2q37/OsmConverter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <array>
#include <cstring>
#include <set>
#include <stdexcept>
#include <unordered_map>

// libosmium's builders copy the user name with strlen from a region GCC cannot size once
// inlined here, and it warns about the library's own code; the library's headers are not ours
// to change.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "display/MapClasses.h"
#include "tools/mapwriter/RoadMapBuilder.h"
#include "wstr.h"

namespace osm2q37 {

namespace {

using Point = std::pair<int32_t, int32_t>;

// OSM keeps 1e-7 degrees; the map keeps millionths.
int32_t ToMap(int32_t osmUnits) {
    return static_cast<int32_t>(std::lround(double(osmUnits) / 10.0));
}

struct WayData {
    int64_t id = 0;
    std::vector<int64_t> refs;
    std::vector<Point> points;
    int roadClass = -1;
    uint8_t oneWay = 0;
    uint8_t attribute = 0;  // 4 elevated, 5 bridge, 7 roundabout, 9 tunnel
    std::u16string name, secondName;
};

struct PoiData {
    Point at;
    int table = 0;
    uint8_t type = 0;
    uint8_t sub = 0;
    std::u16string name;
};

struct AddressData {
    Point at;
    std::u16string city, district, street;
    std::string number;
};

struct RestrictionData {
    int64_t from = 0, via = 0, to = 0;
    bool only = false;
};

struct PoiTableSpec {
    const char16_t* name;
    std::vector<std::u16string> subs;
};
// The POI tables of converted maps, in the order they are written.
enum { kFuel, kCarPark, kCamera, kHealth, kPolice, kSchool, kGovernment, kBank, kStore, kFood, kHotel, kTransport,
       kWorship, kLeisure, kShopping, kCar, kOther, kTableCount };
const PoiTableSpec kTables[kTableCount] = {
    {u"加油站", {u"加油站"}}, {u"停車場", {u"停車場"}}, {u"測速照相", {u"測速照相"}},
    {u"醫療", {u"醫院", u"診所", u"藥局"}}, {u"警察消防", {u"警察局", u"消防局"}},
    {u"學校", {u"學校"}}, {u"政府機關", {u"政府機關", u"郵局"}}, {u"銀行", {u"銀行", u"提款機"}},
    {u"便利商店", {u"便利商店"}}, {u"餐飲", {u"餐廳", u"咖啡"}}, {u"住宿", {u"旅館"}},
    {u"交通", {u"火車站", u"捷運站", u"公車站"}}, {u"宗教", {u"寺廟", u"教堂"}},
    {u"休閒", {u"公園", u"景點", u"博物館", u"圖書館", u"電影院", u"運動"}}, {u"購物", {u"百貨", u"市場"}},
    {u"汽機車", {u"修車", u"充電站"}}, {u"其他", {u"商店"}}};

struct PoiKind {
    int table;
    int type;
    int sub;
};

// What a tagged object is as a POI; table -1 when it is none.
PoiKind PoiKindOf(const osmium::TagList& tags) {
    auto is = [&](const char* k, const char* v) {
        const char* t = tags[k];
        return t && std::strcmp(t, v) == 0;
    };
    const char* amenity = tags["amenity"];
    const std::string a = amenity ? amenity : "";
    if (a == "fuel") return {kFuel, kPoiFuel, 0};
    if (a == "parking") return {kCarPark, kPoiCarPark, 0};
    if (is("highway", "speed_camera")) return {kCamera, kPoiSpeedCamera, 0};
    if (a == "hospital") return {kHealth, kPoiHospital, 0};
    if (a == "clinic" || a == "doctors" || a == "dentist") return {kHealth, kPoiClinic, 1};
    if (a == "pharmacy") return {kHealth, kPoiPharmacy, 2};
    if (a == "police") return {kPolice, kPoiPolice, 0};
    if (a == "fire_station") return {kPolice, kPoiFireStation, 1};
    if (a == "school" || a == "university" || a == "college" || a == "kindergarten") return {kSchool, kPoiSchool, 0};
    if (a == "townhall") return {kGovernment, kPoiGovernment, 0};
    if (a == "post_office") return {kGovernment, kPoiPostOffice, 1};
    if (a == "bank") return {kBank, kPoiBank, 0};
    if (a == "atm") return {kBank, kPoiAtm, 1};
    if (is("shop", "convenience")) return {kStore, kPoiConvenienceStore, 0};
    if (a == "restaurant" || a == "fast_food" || a == "food_court") return {kFood, kPoiRestaurant, 0};
    if (a == "cafe") return {kFood, kPoiCafe, 1};
    if (is("tourism", "hotel") || is("tourism", "hostel") || is("tourism", "guest_house") || is("tourism", "motel"))
        return {kHotel, kPoiHotel, 0};
    if (is("railway", "station") || is("public_transport", "station")) {
        return is("station", "subway") ? PoiKind{kTransport, kPoiMetroStation, 1} : PoiKind{kTransport, kPoiRailStation, 0};
    }
    if (is("highway", "bus_stop")) return {kTransport, kPoiBusStop, 2};
    if (a == "place_of_worship") {
        return is("religion", "christian") ? PoiKind{kWorship, kPoiChurch, 1} : PoiKind{kWorship, kPoiTemple, 0};
    }
    if (is("leisure", "park")) return {kLeisure, kPoiPark, 0};
    if (is("tourism", "attraction") || is("tourism", "viewpoint")) return {kLeisure, kPoiSight, 1};
    if (is("tourism", "museum")) return {kLeisure, kPoiMuseum, 2};
    if (a == "library") return {kLeisure, kPoiLibrary, 3};
    if (a == "cinema") return {kLeisure, kPoiCinema, 4};
    if (is("leisure", "sports_centre")) return {kLeisure, kPoiSportsCentre, 5};
    if (is("shop", "department_store") || is("shop", "mall") || is("shop", "supermarket")) return {kShopping, kPoiDepartmentStore, 0};
    if (a == "marketplace") return {kShopping, kPoiMarket, 1};
    if (is("shop", "car_repair")) return {kCar, kPoiCarRepair, 0};
    if (a == "charging_station") return {kCar, kPoiEvCharging, 1};
    if (tags["shop"] || a == "bar" || a == "pub") return {kOther, kPoiPlace, 0};
    return {-1, 0, 0};
}

// Area class of a closed way, -1 when it is none.
int AreaClassOf(const osmium::TagList& tags) {
    auto val = [&](const char* k) { const char* v = tags[k]; return std::string(v ? v : ""); };
    const std::string landuse = val("landuse"), leisure = val("leisure"), natural = val("natural"), amenity = val("amenity");
    if (val("waterway") == "riverbank" || val("water") == "river") return kAreaRiver;
    if (natural == "water" || landuse == "reservoir" || landuse == "basin") return kAreaLake;
    if (natural == "beach") return kAreaBeach;
    if (natural == "wood" || landuse == "forest") return kAreaForest;
    if (leisure == "park" || leisure == "garden" || landuse == "grass" || landuse == "recreation_ground") return kAreaPark;
    if (leisure == "golf_course") return kAreaGolfCourse;
    if (leisure == "pitch" || leisure == "stadium" || leisure == "sports_centre" || leisure == "track") return kAreaSportsGround;
    if (amenity == "parking") return kAreaCarPark;
    if (amenity == "hospital") return kAreaHospital;
    if (amenity == "school" || amenity == "university" || amenity == "college") return kAreaSchool;
    if (landuse == "cemetery" || amenity == "grave_yard") return kAreaCemetery;
    if (landuse == "military") return kAreaMilitary;
    if (val("aeroway") == "aerodrome") return kAreaAirport;
    if (landuse == "commercial" || landuse == "retail") return kAreaCommercial;
    if (landuse == "industrial") return kAreaIndustrial;
    if (landuse == "farmland" || landuse == "farmyard" || landuse == "meadow" || landuse == "orchard" ||
        landuse == "vineyard" || natural == "grassland" || natural == "scrub")
        return kAreaFarmland;
    if (landuse == "residential") return kAreaBuiltUp;
    if (!val("building").empty()) return kAreaBuilding;
    return -1;
}

int LineClassOf(const osmium::TagList& tags) {
    auto val = [&](const char* k) { const char* v = tags[k]; return std::string(v ? v : ""); };
    const std::string waterway = val("waterway"), railway = val("railway");
    if (waterway == "river" || waterway == "stream" || waterway == "canal") return kLineRiver;
    if (railway == "rail") return val("highspeed") == "yes" ? kLineHighSpeedRail : kLineRailway;
    if (railway == "subway" || railway == "light_rail") return kLineMetro;
    return -1;
}

std::u16string Text(const char* utf8) { return utf8 ? Utf8ToUtf16(utf8) : std::u16string(); }

// A highway that cars may not use although its kind is a road: one under construction or only
// proposed, or one closed by its access tags (the most specific of motorcar, motor_vehicle and
// access that the way has decides).
bool ClosedToCars(const osmium::TagList& tags) {
    if (tags.has_tag("highway", "construction") || tags.has_tag("highway", "proposed")) {
        return true;
    }
    for (const char* key : {"motorcar", "motor_vehicle", "access"}) {
        if (const char* value = tags[key]) {
            return std::strcmp(value, "no") == 0 || std::strcmp(value, "private") == 0;
        }
    }
    return false;
}

class Collector : public osmium::handler::Handler {
public:
    std::vector<WayData> ways;
    std::vector<mapwriter::Feature> lines, areas;
    std::vector<PoiData> pois;
    std::vector<AddressData> addresses;
    std::vector<RestrictionData> restrictions;
    std::vector<std::pair<std::u16string, Point>> places;
    size_t nodes = 0;
    size_t cutWays = 0;
    size_t viaWayRestrictions = 0;
    std::string badCoordinate;

    void node(const osmium::Node& n) {
        ++nodes;
        const osmium::Location loc = n.location();
        if (!loc.valid()) {
            if (badCoordinate.empty()) {
                badCoordinate = "node " + std::to_string(n.id()) + " has coordinates outside the map";
            }
            return;
        }
        const Point at{ToMap(loc.x()), ToMap(loc.y())};
        Tagged(n.tags(), at);
        const char* place = n.tags()["place"];
        if (place && n.tags()["name"] &&
            (!std::strcmp(place, "city") || !std::strcmp(place, "town") || !std::strcmp(place, "village") ||
             !std::strcmp(place, "suburb"))) {
            places.emplace_back(Name(n.tags()), at);
        }
    }

    void way(const osmium::Way& w) {
        // An extract cut at its edge leaves ways with nodes it does not hold: each run of nodes
        // it holds is kept as a way of its own.
        std::vector<Point> points;
        std::vector<int64_t> refs;
        bool cut = false;
        for (const osmium::NodeRef& ref : w.nodes()) {
            if (ref.location().valid()) {
                points.emplace_back(ToMap(ref.location().x()), ToMap(ref.location().y()));
                refs.push_back(ref.ref());
                continue;
            }
            cut = true;
            Way(w, std::move(points), std::move(refs), true);
            points.clear();
            refs.clear();
        }
        if (cut) {
            ++cutWays;
        }
        Way(w, std::move(points), std::move(refs), cut);
    }

    void Way(const osmium::Way& w, std::vector<Point> points, std::vector<int64_t> refs, bool cut) {
        if (points.size() < 2) {
            return;
        }
        const osmium::TagList& tags = w.tags();
        const osmium::WayNodeList& nodes = w.nodes();
        const std::u16string name = Name(tags);
        const char* highway = tags["highway"];
        const bool ferry = tags.has_tag("route", "ferry");
        const int roadClass = ferry ? kLineFerry : highway && !ClosedToCars(tags) ? RoadClassOf(highway, name) : -1;
        const bool closed = !cut && nodes.front().ref() == nodes.back().ref() && points.size() >= 4;
        if (roadClass >= 0 && !(closed && tags.has_tag("area", "yes"))) {
            WayData way;
            way.id = w.id();
            way.refs = std::move(refs);
            way.points = points;
            way.roadClass = roadClass;
            way.name = name;
            // The Chinese name, or else the English one, as the second name when it differs.
            for (const char* key : {"name:zh", "name:en"}) {
                const std::u16string other = Text(tags[key]);
                if (way.secondName.empty() && !other.empty() && other != name) {
                    way.secondName = other;
                }
            }
            // The road attribute byte guidance reads (what the driver enters).
            const char* bridge = tags["bridge"];
            const char* tunnel = tags["tunnel"];
            if (tags.has_tag("junction", "roundabout")) {
                way.attribute = 7;
            } else if (tunnel && std::strcmp(tunnel, "no") != 0) {
                way.attribute = 9;
            } else if (bridge && std::strcmp(bridge, "viaduct") == 0) {
                way.attribute = 4;  // elevated road
            } else if (bridge && std::strcmp(bridge, "no") != 0) {
                way.attribute = 5;
            }
            const char* oneway = tags["oneway"];
            const std::string o = oneway ? oneway : "";
            if (o == "yes" || o == "1" || o == "true") {
                way.oneWay = 1;
            } else if (o == "-1" || o == "reverse") {
                way.oneWay = 2;
            } else if (o != "no" && (tags.has_tag("junction", "roundabout") || !std::strcmp(highway ? highway : "", "motorway"))) {
                way.oneWay = 1;
            }
            ways.push_back(std::move(way));
            return;
        }
        const int lineClass = LineClassOf(tags);
        if (lineClass >= 0) {
            mapwriter::Feature f;
            f.points = points;
            f.relative = true;
            f.featureClass = uint8_t(lineClass);
            f.name = name;
            lines.push_back(std::move(f));
            return;
        }
        if (!closed) {
            return;
        }
        points.pop_back();
        Point centre{0, 0};
        int64_t sx = 0, sy = 0;
        for (Point p : points) {
            sx += p.first;
            sy += p.second;
        }
        centre = {int32_t(sx / int64_t(points.size())), int32_t(sy / int64_t(points.size()))};
        Tagged(tags, centre);
        const int areaClass = AreaClassOf(tags);
        if (areaClass >= 0) {
            mapwriter::Feature f;
            f.points = std::move(points);
            f.relative = true;
            f.featureClass = uint8_t(areaClass);
            f.name = name;
            areas.push_back(std::move(f));
        }
    }

    // Multipolygon relations, assembled: each outer ring is an area (the format has no holes).
    // Areas made from closed ways were taken as ways already.
    void area(const osmium::Area& a) {
        if (a.from_way()) {
            return;
        }
        const int areaClass = AreaClassOf(a.tags());
        const std::u16string name = Name(a.tags());
        for (const osmium::OuterRing& ring : a.outer_rings()) {
            mapwriter::Feature f;
            for (const osmium::NodeRef& ref : ring) {
                if (ref.location().valid()) {
                    f.points.emplace_back(ToMap(ref.location().x()), ToMap(ref.location().y()));
                }
            }
            if (f.points.size() < 4) {
                continue;
            }
            f.points.pop_back();  // the ring's closing point
            if (areaClass >= 0) {
                f.relative = true;
                f.featureClass = uint8_t(areaClass);
                f.name = name;
                areas.push_back(f);
            }
            int64_t sx = 0, sy = 0;
            for (Point p : f.points) {
                sx += p.first;
                sy += p.second;
            }
            Tagged(a.tags(), {int32_t(sx / int64_t(f.points.size())), int32_t(sy / int64_t(f.points.size()))});
            break;  // one POI for the whole area
        }
    }

    void relation(const osmium::Relation& r) {
        const char* kind = r.tags()["restriction"];
        if (!r.tags().has_tag("type", "restriction") || !kind) {
            return;
        }
        RestrictionData data;
        int froms = 0, vias = 0, viaWays = 0, tos = 0;
        for (const osmium::RelationMember& m : r.members()) {
            const std::string role = m.role();
            if (role == "from" && m.type() == osmium::item_type::way) {
                data.from = m.ref();
                ++froms;
            } else if (role == "to" && m.type() == osmium::item_type::way) {
                data.to = m.ref();
                ++tos;
            } else if (role == "via") {
                data.via = m.type() == osmium::item_type::node ? m.ref() : 0;
                ++vias;
                viaWays += m.type() == osmium::item_type::way ? 1 : 0;
            }
        }
        const bool only = std::strncmp(kind, "only_", 5) == 0;
        if (!only && std::strncmp(kind, "no_", 3) != 0) {
            return;
        }
        // Only the common form: one from way, one via node, one to way. A ban through a via way
        // (a series of turns) cannot be held by the map's pairs of links: it is counted.
        if (froms == 1 && tos == 1 && vias == 1 && data.via != 0) {
            data.only = only;
            restrictions.push_back(data);
        } else if (viaWays > 0) {
            ++viaWayRestrictions;
        }
    }

private:
    static std::u16string Name(const osmium::TagList& tags) {
        const char* name = tags["name"];
        return Text(name ? name : tags["name:zh"]);
    }

    void Tagged(const osmium::TagList& tags, Point at) {
        const PoiKind kind = PoiKindOf(tags);
        if (kind.table >= 0) {
            std::u16string name = Name(tags);
            if (name.empty()) {
                const char* brand = tags["brand"];
                name = brand ? Text(brand) : kind.table == kCamera ? std::u16string(u"測速照相") : std::u16string();
            }
            if (!name.empty()) {
                pois.push_back(PoiData{at, kind.table, uint8_t(kind.type), uint8_t(kind.sub), name});
            }
        }
        const char* number = tags["addr:housenumber"];
        const char* street = tags["addr:street"];
        if (number && street) {
            std::u16string city = Text(tags["addr:city"]);
            if (!city.empty() && city[0] == u'台') {
                city[0] = u'臺';  // 台北市 and 臺北市 are one city; the official form is kept
            }
            addresses.push_back(AddressData{at, city, Text(tags["addr:district"]), Text(street), number});
        }
    }
};

double Distance(Point a, Point b) {
    const double c = std::cos(double(a.second) * 3.14159265358979323846 / 180e6);
    const double dx = double(a.first - b.first) * c, dy = double(a.second - b.second);
    return std::sqrt(dx * dx + dy * dy);
}

// Distance from p to the segment a-b, in the same units.
double SegmentDistance(Point p, Point a, Point b) {
    const double c = std::cos(double(p.second) * 3.14159265358979323846 / 180e6);
    const double ax = a.first * c, ay = a.second, bx = b.first * c, by = b.second, px = p.first * c, py = p.second;
    const double dx = bx - ax, dy = by - ay;
    const double len = dx * dx + dy * dy;
    double t = len > 0 ? ((px - ax) * dx + (py - ay) * dy) / len : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

int RoadClassOf(const std::string& h, const std::u16string& name) {
    int c = -1;
    if (h == "motorway") c = kLineFreeway;
    else if (h == "trunk") c = kLineExpressway;
    else if (h == "motorway_link" || h == "trunk_link") c = kLineRamp;
    else if (h == "primary" || h == "primary_link") c = kLineProvincial;
    else if (h == "secondary" || h == "secondary_link") c = kLineCounty;
    else if (h == "tertiary" || h == "tertiary_link" || h == "unclassified") c = kLineTownship;
    else if (h == "residential") c = kLineStreet;
    else if (h == "living_street") c = kLineLane;
    else if (h == "service") c = kLineAlley;
    if (c >= kLineStreet || c == kLineTownship) {
        // Taiwanese names tell lanes and alleys apart whatever the tag says.
        if (!name.empty() && name.back() == u'弄') c = kLineAlley;
        else if (!name.empty() && name.back() == u'巷') c = kLineLane;
    }
    return c;
}

int HouseNumberValue(const std::string& text) {
    int value = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value <= 32767 ? value : 0;
}
namespace {

// Keys and values stand one after another in a tag list, each ended by a NUL, and libosmium
// steps through them by those NULs. A .pbf string table may hold a string with a NUL of its
// own: its tag list then splits into one string too many and the walk runs past its end. Such
// an object stops the reading before any handler (ours or the multipolygon manager's) looks at
// its tags.
class TagGuard : public osmium::handler::Handler {
public:
    void osm_object(const osmium::OSMObject& object) const {
        const osmium::TagList& tags = object.tags();
        const unsigned char* at = tags.data() + sizeof(osmium::TagList);
        const unsigned char* const end = tags.data() + tags.byte_size();
        size_t strings = 0;
        while (at < end) {
            const void* nul = std::memchr(at, 0, static_cast<size_t>(end - at));
            if (nul == nullptr) {
                throw std::runtime_error("a tag list without its end");
            }
            at = static_cast<const unsigned char*>(nul) + 1;
            ++strings;
        }
        if (strings % 2 != 0) {
            throw std::runtime_error("a tag holds a NUL byte");
        }
    }
};

// Reads the extract into the collector. False with the reason when the file cannot be read or
// holds a node outside the coordinate range.
bool ReadExtract(const std::string& path, Collector& collector, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "cannot read " + path;
        return false;
    }
    try {
        // First the multipolygon relations, so that their member ways are kept on the way past.
        osmium::area::Assembler::config_type config;
        osmium::area::MultipolygonManager<osmium::area::Assembler> multipolygons{config};
        TagGuard guard;
        osmium::io::Reader relations{path, osmium::osm_entity_bits::relation};
        osmium::apply(relations, guard, multipolygons);
        relations.close();
        multipolygons.prepare_for_lookup();
        osmium::io::Reader reader{path};
        osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location> index;
        osmium::handler::NodeLocationsForWays<decltype(index)> locations{index};
        locations.ignore_errors();
        osmium::apply(reader, guard, locations, collector, multipolygons.handler([&collector](osmium::memory::Buffer&& buffer) {
            osmium::apply(buffer, collector);
        }));
        reader.close();
    } catch (const std::exception& e) {
        why = "cannot read " + path + ": " + e.what();
        return false;
    }
    if (!collector.badCoordinate.empty()) {
        why = collector.badCoordinate;
        return false;
    }
    return true;
}

struct Bounds {
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    Point Middle() const { return {int32_t((int64_t(minX) + maxX) / 2), int32_t((int64_t(minY) + maxY) / 2)}; }
};

Bounds RoadBounds(const std::vector<WayData>& ways) {
    Bounds b;
    for (const WayData& w : ways) {
        for (Point p : w.points) {
            b.minX = std::min(b.minX, p.first);
            b.minY = std::min(b.minY, p.second);
            b.maxX = std::max(b.maxX, p.first);
            b.maxY = std::max(b.maxY, p.second);
        }
    }
    return b;
}

struct TownRef {
    uint16_t county, town;
    Point at;
};

// The county and town table, and the nearest town of a position for the rows of every feature.
struct TownTable {
    std::vector<mapwriter::County> counties;
    std::vector<std::u16string> addressCounties;  // the counties named by addresses, by row
    std::vector<TownRef> towns;

    TownRef Nearest(Point p) const {
        const TownRef* best = &towns.front();
        for (const TownRef& t : towns) {
            if (Distance(p, t.at) < Distance(p, best->at)) {
                best = &t;
            }
        }
        return *best;
    }
};

// The cities and districts of the addresses, each at the mean of its addresses; without any,
// one county (the option's name, else "地圖") with the places as towns, or with itself as its
// one town at the middle of the roads.
TownTable BuildTownTable(const Collector& collector, const std::u16string& countyOption, Point middle) {
    TownTable table;
    std::map<std::pair<std::u16string, std::u16string>, std::pair<int64_t, int64_t>> townSums;
    std::map<std::pair<std::u16string, std::u16string>, int64_t> townCounts;
    for (const AddressData& a : collector.addresses) {
        if (!a.city.empty() && !a.district.empty()) {
            auto key = std::make_pair(a.city, a.district);
            townSums[key].first += a.at.first;
            townSums[key].second += a.at.second;
            ++townCounts[key];
        }
    }
    std::vector<std::u16string>& countyNames = table.addressCounties;
    std::vector<mapwriter::County>& counties = table.counties;
    for (const auto& [key, sum] : townSums) {
        const Point at{int32_t(sum.first / townCounts[key]), int32_t(sum.second / townCounts[key])};
        auto it = std::find(countyNames.begin(), countyNames.end(), key.first);
        if (it == countyNames.end()) {
            countyNames.push_back(key.first);
            counties.push_back(mapwriter::County{at.first, at.second, key.first, {}});
            it = countyNames.end() - 1;
        }
        const uint16_t row = uint16_t(it - countyNames.begin());
        table.towns.push_back(TownRef{row, uint16_t(counties[row].towns.size()), at});
        counties[row].towns.push_back(mapwriter::Town{at.first, at.second, key.second});
    }
    if (counties.empty()) {
        const std::u16string name = countyOption.empty() ? std::u16string(u"地圖") : countyOption;
        counties.push_back(mapwriter::County{middle.first, middle.second, name, {}});
        for (const auto& [placeName, at] : collector.places) {
            table.towns.push_back(TownRef{0, uint16_t(counties[0].towns.size()), at});
            counties[0].towns.push_back(mapwriter::Town{at.first, at.second, placeName});
        }
        if (table.towns.empty()) {
            table.towns.push_back(TownRef{0, 0, middle});
            counties[0].towns.push_back(mapwriter::Town{middle.first, middle.second, name});
        }
    }
    return table;
}

// A road link to be: the way it comes from and its end nodes, for the restrictions.
struct Piece {
    int64_t way, first, last;
    mapwriter::RoadSpec road;
};

// Cuts each road way at its junctions into pieces. Pieces that would give a node more links
// than a node record holds are left out and counted.
class PieceCutter {
public:
    explicit PieceCutter(const TownTable& towns) : m_towns(towns) {}

    std::vector<Piece> Cut(const std::vector<WayData>& ways) {
        // Junctions: OSM nodes used by more than one road way, or twice by one.
        std::unordered_map<int64_t, int> uses;
        for (const WayData& w : ways) {
            for (size_t i = 0; i < w.refs.size(); ++i) {
                uses[w.refs[i]] += (i == 0 || i + 1 == w.refs.size()) ? 2 : 1;
            }
        }
        for (const WayData& w : ways) {
            size_t start = 0;
            for (size_t i = 1; i < w.refs.size(); ++i) {
                if (i + 1 == w.refs.size() || uses[w.refs[i]] >= 2) {
                    Add(w, start, i);
                    start = i;
                }
            }
        }
        return std::move(m_pieces);
    }

    size_t Dropped() const { return m_dropped; }

private:
    // A piece from node index `from` to `to` of the way; a loop is cut at its middle node,
    // since a link cannot lead back to the node it leaves.
    void Add(const WayData& w, size_t from, size_t to) {
        if (w.points[from] == w.points[to]) {
            if (to - from >= 2) {
                Add(w, from, (from + to) / 2);
                Add(w, (from + to) / 2, to);
            }
            return;
        }
        mapwriter::RoadSpec road;
        road.points.assign(w.points.begin() + long(from), w.points.begin() + long(to) + 1);
        road.roadClass = uint8_t(w.roadClass);
        road.oneWay = w.oneWay;
        road.flag2 = w.attribute;
        road.name = w.name;
        road.secondName = w.secondName;
        const TownRef town = m_towns.Nearest(road.points[road.points.size() / 2]);
        road.county = town.county;
        road.town = town.town;
        const Point a = road.points.front(), b = road.points.back();
        const int needA = w.oneWay == 2 ? 0 : 1, needB = w.oneWay == 1 ? 0 : 1;
        if (m_outgoing[a] + needA > mapwriter::RoadMapBuilder::kMaxLinksPerNode ||
            m_outgoing[b] + needB > mapwriter::RoadMapBuilder::kMaxLinksPerNode) {
            ++m_dropped;
            return;
        }
        m_outgoing[a] += needA;
        m_outgoing[b] += needB;
        m_pieces.push_back(Piece{w.id, w.refs[from], w.refs[to], std::move(road)});
    }

    const TownTable& m_towns;
    std::vector<Piece> m_pieces;
    std::map<Point, int> m_outgoing;  // links leaving each node so far
    size_t m_dropped = 0;
};

// House numbers: each address onto the nearest piece of its street (within about 200 m), odd
// numbers on side A and even ones on side B.
void AssignHouseNumbers(const std::vector<AddressData>& addresses, std::vector<Piece>& pieces) {
    std::unordered_map<std::u16string, std::vector<size_t>> piecesByName;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].road.name.empty()) {
            piecesByName[pieces[i].road.name].push_back(i);
        }
    }
    for (const AddressData& a : addresses) {
        const int number = HouseNumberValue(a.number);
        auto it = piecesByName.find(a.street);
        if (number <= 0 || it == piecesByName.end()) {
            continue;
        }
        size_t best = it->second.front();
        double bestDistance = 1e18;
        for (size_t p : it->second) {
            const auto& pts = pieces[p].road.points;
            for (size_t k = 1; k < pts.size(); ++k) {
                const double d = SegmentDistance(a.at, pts[k - 1], pts[k]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = p;
                }
            }
        }
        if (bestDistance > 2000) {
            continue;
        }
        int16_t* r = pieces[best].road.houseNumbers;
        const int side = number % 2 == 1 ? 0 : 2;
        r[side] = int16_t(r[side] == 0 ? number : std::min<int>(r[side], number));
        r[side + 1] = int16_t(std::max<int>(r[side + 1], number));
    }
}

// Turn restrictions between the pieces that meet at the via node (the builder's road handle of
// a piece is its index). Returns the bans written; counts the bans of turning back left out.
size_t AddTurnBans(const std::vector<RestrictionData>& restrictions, const std::vector<Piece>& pieces,
                   mapwriter::RoadMapBuilder& builder, size_t* uTurnBans) {
    std::unordered_map<int64_t, std::vector<size_t>> piecesByNode;
    for (size_t i = 0; i < pieces.size(); ++i) {
        piecesByNode[pieces[i].first].push_back(i);
        piecesByNode[pieces[i].last].push_back(i);
    }
    auto piecesAt = [&](int64_t way, int64_t node) {
        std::vector<size_t> found;
        for (size_t i : piecesByNode[node]) {
            if (pieces[i].way == way) {
                found.push_back(i);
            }
        }
        return found;
    };
    size_t banCount = 0;
    for (const RestrictionData& r : restrictions) {
        const std::vector<size_t> from = piecesAt(r.from, r.via);
        const std::vector<size_t> to = piecesAt(r.to, r.via);
        if (to.empty()) {
            continue;
        }
        // A ban of turning back (from and to the same way) is not one of going on along the
        // way's other piece; as a pair of one piece it would ban turning back at the piece's
        // other end as well (a dead end among them), so it is left out and counted.
        if (!r.only && r.from == r.to) {
            ++*uTurnBans;
            continue;
        }
        for (size_t f : from) {
            for (size_t other : r.only ? piecesByNode[r.via] : to) {
                const bool allowed = r.only && std::find(to.begin(), to.end(), other) != to.end();
                if (other != f && !allowed) {
                    builder.AddTurnBan(int32_t(f), int32_t(other));
                    ++banCount;
                }
            }
        }
    }
    return banCount;
}

// Areas and POIs carry the county and town rows of their nearest town.
void AddAreas(std::vector<mapwriter::Feature>& areas, const TownTable& towns, mapwriter::RoadMapBuilder& builder) {
    for (mapwriter::Feature& f : areas) {
        const TownRef town = towns.Nearest(f.points.front());
        f.county = town.county;
        f.town = town.town;
        builder.AddArea(std::move(f));
    }
}

mapwriter::Poi PoiAt(Point at, uint8_t type, const TownTable& towns) {
    mapwriter::Poi poi;
    const TownRef town = towns.Nearest(at);
    poi.county = town.county;
    poi.town = town.town;
    poi.x = at.first;
    poi.y = at.second;
    poi.type = type;
    return poi;
}

// Every POI table of converted maps, then the POIs into theirs.
void AddPois(const std::vector<PoiData>& pois, const TownTable& towns, mapwriter::RoadMapBuilder& builder) {
    std::array<int, kTableCount> tables{};
    for (int t = 0; t < kTableCount; ++t) {
        tables[size_t(t)] = builder.AddPoiTable(kTables[t].name, kTables[t].subs);
    }
    for (const PoiData& p : pois) {
        mapwriter::Poi poi = PoiAt(p.at, p.type, towns);
        poi.subCategory = p.sub;
        poi.name = p.name;
        builder.AddPoi(tables[size_t(p.table)], std::move(poi));
    }
}

// Door numbers of the three cities that have door-number tables: a table for each such city
// the addresses name (or the one county when they name none). Fills the county rows of those
// cities and returns the door numbers written.
size_t AddDoorNumbers(const std::vector<AddressData>& addresses, const TownTable& towns,
                      mapwriter::RoadMapBuilder& builder, std::vector<int32_t>& cityRows) {
    const std::pair<const char16_t*, const char16_t*> doorCities[] = {
        {u"TPDoor", u"臺北市"}, {u"TCDoor", u"臺中市"}, {u"KSDoor", u"高雄市"}};
    const std::vector<mapwriter::County>& counties = towns.counties;
    const std::vector<std::u16string>& countyNames = towns.addressCounties;
    size_t doorNumbers = 0;
    for (const auto& [table, city] : doorCities) {
        int index = -1;
        for (const AddressData& a : addresses) {
            if (a.city != city && !(a.city.empty() && counties.size() == 1 && counties[0].name == city)) {
                continue;
            }
            if (index < 0) {
                index = builder.AddPoiTable(table, {u"門牌"}, false);
                const auto row = std::find(countyNames.begin(), countyNames.end(), std::u16string(city));
                if (row != countyNames.end()) {
                    cityRows.push_back(int32_t(row - countyNames.begin()));
                }
            }
            mapwriter::Poi poi = PoiAt(a.at, kPoiPlace, towns);
            std::u16string number = Utf8ToUtf16(a.number);
            poi.name = a.street + number + (number.empty() || number.back() != u'號' ? u"號" : u"");
            builder.AddPoi(index, std::move(poi));
            ++doorNumbers;
        }
    }
    return doorNumbers;
}

void FillHeader(const std::string& path, const ConvertOptions& options, const Bounds& bounds, const TownTable& towns,
                std::vector<int32_t> cityRows, mapwriter::HeaderModel& h) {
    const std::u16string stem = Utf8ToUtf16(std::filesystem::path(path).filename().string());
    const Point middle = bounds.Middle();
    h.styleProfile = u"standard.mb4";
    h.mapKind = 7;  // exact county filter, planner keeps to the main roads far from both ends
    h.boundX1 = bounds.minX;
    h.boundY1 = bounds.minY;
    h.boundX2 = bounds.maxX;
    h.boundY2 = bounds.maxY;
    h.gpsSupport = 1;
    h.routingSupport = 1;
    h.title = options.title.empty() ? stem.substr(0, 31) : options.title;
    h.mapId = options.mapId.empty() ? (u"OSM-" + stem).substr(0, 15) : options.mapId;
    h.contents = u"OpenStreetMap: " + stem;
    h.vendor = u"OpenStreetMap contributors (ODbL)";
    h.furtherLine = u"osm2q37";
    h.date = u"";
    h.originX = middle.first;
    h.originY = middle.second;
    const TownRef originTown = towns.Nearest(middle);
    const mapwriter::County& county = towns.counties[originTown.county];
    h.originName = county.name + county.towns[originTown.town].name;
    h.cityDataCounties = std::move(cityRows);
}

}  // namespace

bool ConvertOsmFile(const std::string& path, const ConvertOptions& options, mapwriter::MapModel& model,
                    ConvertStats* stats, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    Collector collector;
    std::string why;
    if (!ReadExtract(path, collector, why)) {
        return fail(why);
    }
    if (collector.ways.empty()) {
        return fail("no roads in " + path);
    }
    const Bounds bounds = RoadBounds(collector.ways);
    const TownTable towns = BuildTownTable(collector, options.county, bounds.Middle());

    PieceCutter cutter(towns);
    std::vector<Piece> pieces = cutter.Cut(collector.ways);
    if (pieces.empty()) {
        return fail("no roads in " + path);
    }
    AssignHouseNumbers(collector.addresses, pieces);

    mapwriter::LayerPlan plan = mapwriter::StandardLayerPlan();
    plan.xMarginFactor = 4;  // map kind 7, in the header
    mapwriter::RoadMapBuilder builder(plan);
    for (Piece& piece : pieces) {
        builder.AddRoad(std::move(piece.road));  // handle = piece index
    }
    size_t uTurnBans = 0;
    const size_t banCount = AddTurnBans(collector.restrictions, pieces, builder, &uTurnBans);
    for (mapwriter::Feature& f : collector.lines) {
        builder.AddLine(std::move(f));
    }
    AddAreas(collector.areas, towns, builder);
    AddPois(collector.pois, towns, builder);
    std::vector<int32_t> cityRows;
    const size_t doorNumbers = AddDoorNumbers(collector.addresses, towns, builder, cityRows);

    model.counties = towns.counties;
    if (!builder.Build(model, error)) {
        return false;
    }
    FillHeader(path, options, bounds, towns, std::move(cityRows), model.header);
    if (stats) {
        stats->nodes = collector.nodes;
        stats->highways = collector.ways.size();
        stats->links = pieces.size();
        stats->restrictions = banCount;
        stats->viaWayRestrictions = collector.viaWayRestrictions;
        stats->uTurnRestrictions = uTurnBans;
        stats->pois = collector.pois.size();
        stats->areas = collector.areas.size();
        stats->addresses = collector.addresses.size();
        stats->doorNumbers = doorNumbers;
        stats->cutWays = collector.cutWays;
        stats->droppedLinks = cutter.Dropped();
    }
    return true;
}

}  // namespace osm2q37

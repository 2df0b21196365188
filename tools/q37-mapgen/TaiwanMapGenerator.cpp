/*
 * Builds a synthetic road map of Taiwan from a seed, a choice of counties and a wanted number of
 * links. GenerateTaiwanMap makes one Generator, whose Run places the districts, lays a street grid
 * in each, joins the grids with roads and freeways, then adds land, borders and points of
 * interest. The steps hand their results to a shared RoadMapBuilder, which finally fills the
 * model. Their order matters: later steps read the gates and the map box that the grids leave
 * behind, and they share one random sequence, so an added or moved draw changes what follows it.
 * LoadStreetNames separately reads real road names for the options.
 */
#include "tools/q37-mapgen/TaiwanMapGenerator.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cmath>
#include <fstream>
#include <map>
#include <random>

#include "display/MapClasses.h"
#include "tools/mapwriter/RoadMapBuilder.h"
#include "tools/q37-mapgen/TaiwanPlaces.h"
#include "wstr.h"

namespace mapgen {

namespace {

using Point = std::pair<int32_t, int32_t>;
using mapwriter::Feature;
using mapwriter::Poi;
using mapwriter::RoadMapBuilder;
using mapwriter::RoadSpec;

constexpr double kPi = 3.14159265358979323846;
// A degree of latitude is about 111 km, so one unit is about 0.11 m. The distances below follow
// from that: 9000 units are about 1 km and 90000 about 10 km.
constexpr int32_t kUnitsPer150m = 1350;  // millionths of a degree of latitude

// Deterministic on every platform: mt19937 is fully specified, the reduction is ours.
class Rng {
public:
    explicit Rng(uint32_t seed) : m_engine(seed) {}
    // A plain remainder, because the standard library's distributions may give different numbers
    // on different platforms. Zero returns 0 without drawing, so it doesn't advance the sequence.
    uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(m_engine() % n); }
    // Takes one draw whatever the percentage; 0 is never true and 100 always is.
    bool Chance(uint32_t percent) { return Below(100) < percent; }

private:
    std::mt19937 m_engine;
};

// Degrees, longitude first, the same order as x and y in a Point.
struct Geo {
    double lon, lat;
};
// Degrees to millionths: 121.740 becomes 121740000. Rounding matters, since a product that lands
// just below a whole number would be cut to the one before by a plain cast.
Point At(Geo g) { return {static_cast<int32_t>(std::lround(g.lon * 1e6)), static_cast<int32_t>(std::lround(g.lat * 1e6))}; }

// `y` is in millionths of a degree, so dividing by 180e6 turns it into degrees and radians in one
// step. At 25 degrees north the result is about 0.906.
double CosLat(int32_t y) { return std::cos(double(y) * kPi / 180e6); }

// Distance in units of latitude (x scaled by the cosine of the latitude).
double Units(Point a, Point b) {
    // The cosine is taken at the mean latitude of the two points. Their sum is near 50 million
    // here, well inside int32_t.
    const double dx = double(a.first - b.first) * CosLat((a.second + b.second) / 2);
    const double dy = double(a.second - b.second);
    return std::sqrt(dx * dx + dy * dy);
}

std::u16string Digits(long n) {
    std::u16string s;
    for (char c : std::to_string(n)) {
        s += char16_t(c);
    }
    return s;
}

// Drops the last character, the kind of district, for use inside other names: 中壢區 gives 中壢. Names
// of two characters such as 東區 stay whole, since one character would be left.
std::u16string ShortName(const std::u16string& district) {
    return district.size() > 2 ? district.substr(0, district.size() - 1) : district;
}

// Evenly spread points over a disk (the seat at the centre), pushed out of the disks of smaller
// counties so that a county around a city (新北市 around 臺北市) keeps its districts outside it.
std::vector<Point> DistrictPositions(const PlaceCounty& county, const std::vector<PlaceCounty>& all) {
    std::vector<Point> out;
    const size_t n = county.districts.size();
    // The golden angle, about 2.4 radians or 137.5 degrees. Turning by it from one point to the
    // next keeps the points from lining up in spokes.
    const double golden = kPi * (3.0 - std::sqrt(5.0));
    for (size_t i = 0; i < n; ++i) {
        // The square root gives equal areas equal numbers of points: with 12 districts, number 3
        // lies at half the radius. Number 0 has radius 0, so the first district listed sits on the
        // county's centre.
        const double r = county.radius * std::sqrt(double(i) / double(n));
        const double a = double(i) * golden;
        double x = county.x + r * std::cos(a) / CosLat(county.y);
        double y = county.y + r * std::sin(a);
        for (const PlaceCounty& other : all) {
            // Of two counties, the larger one gives way. Equal radii push neither, and the county
            // itself is skipped.
            if (&other == &county || other.radius >= county.radius) {
                continue;
            }
            const double dx = (x - other.x) * CosLat(other.y), dy = y - other.y;
            const double d = std::sqrt(dx * dx + dy * dy);
            // The districts are kept a quarter of the radius outside the smaller county's disk,
            // which leaves room for the grids on both sides.
            const double keep = other.radius * 1.25;
            if (d < keep) {
                // A point on the other county's centre has no direction to be pushed in, so it
                // goes due east; this also avoids a division by zero.
                const double ux = d > 1 ? dx / d : 1.0, uy = d > 1 ? dy / d : 0.0;
                x = other.x + ux * keep / CosLat(other.y);
                y = other.y + uy * keep;
            }
        }
        out.emplace_back(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)));
    }
    return out;
}

// Names without a suffix. StreetGrid adds 西路 or 東路 to these, and 南路 or 北路 to the north-south list,
// according to the side of the centre.
const char16_t* const kEastWestNames[] = {u"忠孝", u"仁愛", u"信義", u"和平", u"民生", u"民權", u"民族", u"南京",
                                          u"長安", u"八德", u"市民", u"興隆", u"辛亥", u"錦州", u"長春", u"中華"};
const char16_t* const kNorthSouthNames[] = {u"中山", u"重慶", u"延平", u"復興", u"敦化", u"光復", u"承德",
                                            u"新生", u"建國", u"林森", u"松江", u"龍江", u"羅斯福", u"基隆"};
// Whole names for towns, shared by both directions. Those that end in 街 get no section number in
// StreetGrid.
const char16_t* const kTownRoadNames[] = {
    u"中山路", u"中正路", u"民生路", u"民權路", u"民族路", u"中華路", u"成功路", u"光復路", u"復興路", u"建國路",
    u"自由路", u"和平路", u"仁愛路", u"信義路", u"忠孝路", u"文化路", u"公園路", u"中興路", u"大同路", u"博愛路",
    u"三民路", u"五福路", u"四維路", u"健康路", u"永福路", u"開元路", u"長榮路", u"勝利路", u"林森路", u"府前路",
    u"中央路", u"新生路", u"青年路", u"光明路", u"和平街", u"中正街", u"新興街", u"復興街", u"民權街", u"仁愛街"};

// The road attribute byte (flag 2 of a road's record) that guidance reads: what the driver
// enters at the start of the road.
enum : uint8_t { kRoadPlain = 0, kRoadElevated = 4, kRoadBridge = 5, kRoadUnderground = 6, kRoadRoundabout = 7,
                 kRoadGroundLevel = 8, kRoadTunnel = 9 };

// `way` is the course in degrees; kilometres are counted from its first point, so the order of the
// points decides where a service area lands.
struct Freeway {
    const char16_t* name;
    std::vector<Geo> way;
    std::vector<std::pair<int, const char16_t*>> serviceAreas;  // kilometre, name
    // Both are longitudes in millionths of a degree. With the default zeros the strict comparison
    // in FreewaysAndRail holds for no link, so such a freeway has no tunnel.
    int32_t tunnelWest = 0, tunnelEast = 0;  // links whose middle lies between run in a tunnel
};

// Built on the first call and then shared. The first entry has a special part: FreewaysAndRail
// lays the railway and the high-speed line beside index 0, so a new freeway belongs at the end.
const std::vector<Freeway>& Freeways() {
    static const std::vector<Freeway> freeways = {
        {u"國道1號",
         {{121.740, 25.130}, {121.650, 25.070}, {121.530, 25.075}, {121.440, 25.080}, {121.380, 25.050},
          {121.300, 25.010}, {121.220, 24.960}, {121.050, 24.880}, {120.990, 24.800}, {120.900, 24.680},
          {120.820, 24.560}, {120.770, 24.420}, {120.720, 24.300}, {120.640, 24.170}, {120.580, 24.080},
          {120.560, 24.050}, {120.560, 23.950}, {120.520, 23.870}, {120.480, 23.680}, {120.430, 23.480},
          {120.320, 23.310}, {120.260, 23.180}, {120.250, 23.030}, {120.250, 22.950}, {120.270, 22.850},
          {120.300, 22.790}, {120.320, 22.670}, {120.330, 22.600}},
         {{56, u"中壢服務區"}, {89, u"湖口服務區"}, {158, u"泰安服務區"}, {229, u"西螺服務區"},
          {306, u"新營服務區"}, {335, u"仁德服務區"}}},
        {u"國道3號",
         {{121.730, 25.100}, {121.640, 25.050}, {121.580, 24.990}, {121.530, 24.970}, {121.440, 24.970},
          {121.380, 24.940}, {121.300, 24.900}, {121.210, 24.850}, {121.080, 24.780}, {120.900, 24.650},
          {120.700, 24.480}, {120.590, 24.240}, {120.590, 24.100}, {120.660, 23.870}, {120.650, 23.760},
          {120.570, 23.650}, {120.500, 23.420}, {120.430, 23.330}, {120.330, 22.960}, {120.370, 22.790},
          {120.490, 22.730}, {120.510, 22.650}, {120.520, 22.470}},
         {{15, u"木柵服務區"}, {80, u"關西服務區"}, {132, u"西湖服務區"}, {172, u"清水服務區"},
          {214, u"南投服務區"}, {260, u"古坑服務區"}, {316, u"東山服務區"}}},
        {u"國道5號",
         {{121.610, 25.040}, {121.660, 24.960}, {121.710, 24.930}, {121.820, 24.860}, {121.760, 24.750},
          {121.770, 24.680}, {121.830, 24.600}},
         {{15, u"石碇服務區"}},
         121720000, 121810000},  // 雪山隧道, between 坪林 and 頭城
    };
    return freeways;
}

struct River {
    const char16_t* name;
    std::vector<Geo> way;
};

// Each course is drawn twice by RiversAndLand, as a line and as a band of water around it.
const std::vector<River>& Rivers() {
    static const std::vector<River> rivers = {
        {u"淡水河", {{121.41, 25.17}, {121.46, 25.12}, {121.49, 25.06}, {121.50, 25.02}, {121.52, 24.99}}},
        {u"基隆河", {{121.49, 25.07}, {121.55, 25.08}, {121.62, 25.06}, {121.66, 25.07}}},
        {u"大甲溪", {{120.56, 24.30}, {120.70, 24.25}, {120.85, 24.22}}},
        {u"濁水溪", {{120.23, 23.83}, {120.45, 23.82}, {120.62, 23.82}, {120.85, 23.80}}},
        {u"曾文溪", {{120.08, 23.05}, {120.25, 23.12}, {120.45, 23.18}}},
        {u"高屏溪", {{120.43, 22.50}, {120.45, 22.62}, {120.48, 22.75}, {120.57, 22.90}}},
        {u"蘭陽溪", {{121.82, 24.70}, {121.70, 24.67}, {121.55, 24.60}}},
        {u"秀姑巒溪", {{121.50, 23.47}, {121.40, 23.35}, {121.33, 23.20}}},
    };
    return rivers;
}

// Points every `stepUnits` along a polyline.
std::vector<Point> Densify(const std::vector<Point>& way, double stepUnits) {
    // `way` must hold at least one point, because back() is read at the end.
    std::vector<Point> out;
    for (size_t i = 0; i + 1 < way.size(); ++i) {
        // Rounds up, so no piece is longer than the step: 20000 units at a step of 9000 give 3
        // pieces of about 6667. At least one piece is made, even between two equal points.
        const int steps = std::max(1, int(std::ceil(Units(way[i], way[i + 1]) / stepUnits)));
        // Stops before the end of the segment, which the next segment adds as its own start. The
        // last point of the line is added after the loop.
        for (int s = 0; s < steps; ++s) {
            const double t = double(s) / steps;
            out.emplace_back(static_cast<int32_t>(std::lround(way[i].first + t * (way[i + 1].first - way[i].first))),
                             static_cast<int32_t>(std::lround(way[i].second + t * (way[i + 1].second - way[i].second))));
        }
    }
    out.push_back(way.back());
    return out;
}

// A band of half-width `half` units around a polyline, as a closed ring.
std::vector<Point> Band(const std::vector<Point>& way, double half) {
    // The two sides are collected apart, in the direction of the line, and joined at the end.
    std::vector<Point> left, right;
    for (size_t i = 0; i < way.size(); ++i) {
        // The direction at a point runs from the neighbour before to the neighbour after, which
        // smooths the band at bends. An end point stands in for its missing neighbour.
        const Point a = way[i == 0 ? 0 : i - 1];
        const Point b = way[i + 1 < way.size() ? i + 1 : i];
        const double c = CosLat(way[i].second);
        double dx = (b.first - a.first) * c, dy = b.second - a.second;
        // The lower limit of 1 avoids a division by zero where the neighbours coincide.
        const double len = std::max(1.0, std::sqrt(dx * dx + dy * dy));
        dx /= len;
        dy /= len;
        // (-dy, dx) is the direction turned left by 90 degrees. Only x is divided by the cosine,
        // to get from units of latitude back to units of longitude.
        left.emplace_back(static_cast<int32_t>(std::lround(way[i].first - dy * half / c)),
                          static_cast<int32_t>(std::lround(way[i].second + dx * half)));
        right.emplace_back(static_cast<int32_t>(std::lround(way[i].first + dy * half / c)),
                           static_cast<int32_t>(std::lround(way[i].second - dx * half)));
    }
    // Walking back along the right side makes one ring that doesn't cross itself between the two
    // sides. The first point isn't repeated at the end, as in Rect.
    std::reverse(right.begin(), right.end());
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// South-west corner first, then counter-clockwise, when x1 < x2 and y1 < y2.
std::vector<Point> Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// `county` is the row among the chosen counties, not the index in TaiwanCounties(), and `town` is
// the position in that county's district list. Town 0 is treated as the county seat.
struct District {
    uint16_t county = 0;
    uint16_t town = 0;
    // Points into the list of TaiwanCounties(); the district doesn't own it.
    const PlaceCounty* place = nullptr;
    std::u16string name;
    Point centre;
    // Street grid: (G + 1) x (G + 1) nodes, row i north of row i - 1.
    int32_t ox = 0, oy = 0, bx = 0, by = 0;
    // Filled by StreetGrid. NearestGate reads the first entry unchecked, so the grids must be laid
    // before anything is joined to them.
    std::vector<Point> gates;  // where the roads from other districts and the ramps join the grid
};

// Starts inside out, so the first point added sets all four sides, and a box without points holds
// nothing.
struct Box {
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    void Add(Point p) {
        minX = std::min(minX, p.first);
        minY = std::min(minY, p.second);
        maxX = std::max(maxX, p.first);
        maxY = std::max(maxY, p.second);
    }
    // The margin is in plain units on both axes, without the cosine, so it is a little narrower on
    // the ground from east to west. Points on the edge count as inside.
    bool Holds(Point p, int32_t margin) const {
        return p.first >= minX - margin && p.first <= maxX + margin && p.second >= minY - margin &&
               p.second <= maxY + margin;
    }
};

// POI tables of the generated maps, in the order they are written.
enum Table {
    kTableFuel,
    kTableStore,
    kTableRestaurant,
    kTableSchool,
    kTableHospital,
    kTablePolice,
    kTableGovernment,
    kTableBank,
    kTableTemple,
    kTableCarPark,
    kTableStation,
    kTableSpeedCamera,
    kTableInterchange,
    kTableServiceArea,
    kTableToll,
    kTableMileage,
    // Sizes m_tables and the list in MakeTables, whose rows must stand in the same order as the
    // values above.
    kTableCount
};

// Good for a single Run: the districts, tables and counters grow as the steps go on and aren't
// reset.
class Generator {
public:
    // The options are kept by reference, so they must outlive the generator.
    Generator(const GenerateOptions& options) : m_options(options), m_rng(options.seed), m_builder(Plan()) {}

    bool Run(mapwriter::MapModel& model, GenerateStats* stats, std::string* error);

private:
    // Map kind 7 (see Run): margins of four times the widest feature.
    static mapwriter::LayerPlan Plan() {
        mapwriter::LayerPlan plan = mapwriter::StandardLayerPlan();
        plan.xMarginFactor = 4;
        return plan;
    }
    bool SelectDistricts(std::string* error);
    void MakeTables();
    void StreetGrid(District& d);
    void ConnectDistricts();
    void FreewaysAndRail();
    void RiversAndLand();
    void BordersAndCityLines();
    void DistrictPois(const District& d);
    // Turns a Table value into the builder's own index, which MakeTables has stored. Door numbers
    // go through AddPoiToSection directly, because their tables have no Table value.
    void AddPoi(int table, Point p, const District& d, uint8_t type, uint8_t sub, std::u16string name) {
        AddPoiToSection(m_tables[size_t(table)], p, d, type, sub, std::move(name));
    }
    // `section`: the builder's index of the POI table.
    void AddPoiToSection(int section, Point p, const District& d, uint8_t type, uint8_t sub, std::u16string name) {
        Poi poi;
        poi.county = d.county;
        poi.town = d.town;
        poi.x = p.first;
        poi.y = p.second;
        poi.type = type;
        poi.subCategory = sub;
        poi.name = std::move(name);
        m_builder.AddPoi(section, std::move(poi));
    }
    // Needs at least one district. On equal distances the earlier district stays.
    const District& NearestDistrict(Point p) const {
        size_t best = 0;
        for (size_t i = 1; i < m_districts.size(); ++i) {
            if (Units(p, m_districts[i].centre) < Units(p, m_districts[best].centre)) {
                best = i;
            }
        }
        return m_districts[best];
    }
    // `toward` is normally the centre of the other district or a point on a freeway, so a road
    // leaves the grid on the side that faces its goal.
    Point NearestGate(const District& d, Point toward) const {
        Point best = d.gates.front();
        for (Point p : d.gates) {
            if (Units(p, toward) < Units(best, toward)) {
                best = p;
            }
        }
        return best;
    }
    // Returns the builder's index of the road, which StreetGrid keeps for its turn bans. `numbers`
    // is null or points to exactly four values: first and last house number of side A, then of
    // side B. Without it the builder's defaults stay.
    int32_t Road(std::vector<Point> points, int roadClass, std::u16string name, const District& d,
                 uint8_t oneWay = 0, const int16_t* numbers = nullptr, uint8_t attribute = kRoadPlain) {
        RoadSpec r;
        r.flag2 = attribute;
        r.points = std::move(points);
        r.roadClass = uint8_t(roadClass);
        r.oneWay = oneWay;
        r.county = d.county;
        r.town = d.town;
        r.name = std::move(name);
        if (numbers) {
            std::copy(numbers, numbers + 4, r.houseNumbers);
        }
        return m_builder.AddRoad(std::move(r));
    }

    const GenerateOptions& m_options;
    Rng m_rng;
    RoadMapBuilder m_builder;
    std::vector<uint16_t> m_countyRows;  // index into TaiwanCounties() of each county row
    std::vector<District> m_districts;
    std::array<int, kTableCount> m_tables{};
    // One entry per city of kDoorCities; -1 means that the city isn't among the chosen counties
    // and gets no door numbers.
    std::array<int, 3> m_doorTables{-1, -1, -1};
    // Blocks along one side of a district's grid, the same for all districts. SelectDistricts
    // replaces the starting value.
    int m_grid = 4;
    size_t m_doorNumbers = 0;
    size_t m_bans = 0;
    // Grows with the corners of each grid. Freeways, rails, rivers and landmarks are tested
    // against it, so it has to be complete before those steps.
    Box m_box;
};

// Turns the county names of the options into districts with positions, then fixes the grid size
// and each grid's origin and block size. An unknown name fails the whole run.
bool Generator::SelectDistricts(std::string* error) {
    const std::vector<PlaceCounty>& all = TaiwanCounties();
    // An empty list in the options selects every county.
    std::vector<bool> chosen(all.size(), m_options.counties.empty());
    for (const std::u16string& name : m_options.counties) {
        auto it = std::find_if(all.begin(), all.end(), [&](const PlaceCounty& c) { return c.name == name; });
        if (it == all.end()) {
            if (error) {
                *error = "unknown county or city";
            }
            return false;
        }
        chosen[size_t(it - all.begin())] = true;
    }
    // Goes through the counties in the order of TaiwanCounties(), so neither the order of the
    // names in the options nor a repeated name changes the map.
    for (size_t c = 0; c < all.size(); ++c) {
        if (!chosen[c]) {
            continue;
        }
        const std::vector<Point> positions = DistrictPositions(all[c], all);
        for (size_t t = 0; t < positions.size(); ++t) {
            District d;
            // The county's row is pushed after its districts, so the current size is the row it is
            // about to get.
            d.county = uint16_t(m_countyRows.size());
            d.town = uint16_t(t);
            d.place = &all[c];
            d.name = all[c].districts[t];
            d.centre = positions[t];
            m_districts.push_back(d);
        }
        m_countyRows.push_back(uint16_t(c));
    }
    // Grid size from the wanted link count: a grid of G x G blocks has 2 G (G + 1) links.
    const double perDistrict = double(std::max<int64_t>(m_options.targetLinks, 1)) / double(m_districts.size());
    // Solves 2 G (G + 1) for G roughly, as the square root of half the links. For 100000 links
    // over 100 districts, 1000 each, it gives 22, and 2 * 22 * 23 = 1012. The limits keep a tiny
    // or huge wish between 2 and 400 blocks.
    m_grid = std::clamp(int(std::lround(std::sqrt(perDistrict / 2.0))), 2, 400);
    for (District& d : m_districts) {
        // Stays at this large value when there is a single district, and the 150 m blocks then
        // decide the size.
        double nearest = 1e9;
        for (const District& o : m_districts) {
            if (&o != &d) {
                nearest = std::min(nearest, Units(d.centre, o.centre));
            }
        }
        // 0.7 is just under 1 / sqrt(2), so two square grids stay apart even when their centres
        // lie on a diagonal. Crowded districts get smaller blocks, not fewer.
        const double side = std::min(double(m_grid) * kUnitsPer150m, 0.7 * nearest);
        // At least 60 units, about 7 m, so that a block can't shrink to nothing between very close
        // centres.
        d.by = std::max(60, int32_t(side / m_grid));
        // Degrees of longitude are shorter on the ground, so a square block needs more of them:
        // 1350 units of latitude match about 1490 of longitude at 25 degrees north.
        d.bx = std::max(60, int32_t(side / m_grid / CosLat(d.centre.second)));
        // The origin is the south-west corner, half a grid from the centre.
        d.ox = d.centre.first - d.bx * m_grid / 2;
        d.oy = d.centre.second - d.by * m_grid / 2;
    }
    return true;
}

// Registers the point tables with the builder and stores their indexes; it must run before the
// first point is added.
void Generator::MakeTables() {
    struct Spec {
        const char16_t* name;
        std::vector<std::u16string> subs;
    };
    // In the order of Table. The position of a name in `subs` is the subcategory number that the
    // points carry: a camera on a freeway passes 4, which is 110公里.
    const Spec specs[kTableCount] = {
        {u"加油站", {u"台灣中油", u"台塑石油", u"全國加油站"}},
        {u"便利商店", {u"7-ELEVEN", u"全家便利商店", u"萊爾富", u"OK超商"}},
        {u"餐廳", {u"中式料理", u"小吃", u"咖啡簡餐"}},
        {u"學校", {u"國民小學", u"國民中學", u"高級中學", u"大學"}},
        {u"醫院", {u"醫院", u"診所"}},
        {u"警察局", {u"分局", u"派出所"}},
        {u"政府機關", {u"公所"}},
        {u"銀行", {u"臺灣銀行", u"土地銀行", u"郵局"}},
        {u"寺廟", {u"宮廟"}},
        {u"停車場", {u"公有停車場"}},
        {u"車站", {u"臺鐵車站", u"高鐵車站", u"捷運站"}},
        {u"測速照相", {u"50公里", u"60公里", u"70公里", u"100公里", u"110公里"}},
        {u"交流道", {u"交流道"}},
        {u"服務區", {u"服務區"}},
        {u"收費站", {u"收費站"}},
        {u"公路里程", {u"國道"}},
    };
    for (int t = 0; t < kTableCount; ++t) {
        m_tables[size_t(t)] = m_builder.AddPoiTable(specs[t].name, specs[t].subs);
    }
    const std::vector<PlaceCounty>& all = TaiwanCounties();
    // The door tables come after the fixed ones and exist only for cities on the map.
    for (int city = 0; city < 3; ++city) {
        for (uint16_t row : m_countyRows) {
            if (all[row].name == kDoorCities[city].county) {
                // Door-number tables are searched, never drawn.
                m_doorTables[size_t(city)] = m_builder.AddPoiTable(kDoorCities[city].table, {u"門牌"}, false);
            }
        }
    }
}

// Lays the streets of one district: every fourth row and column is an arterial, with lanes, alleys
// or named middle streets between. It also leaves the gates for ConnectDistricts, extends the map
// box and adds turn bans and door numbers.
void Generator::StreetGrid(District& d) {
    const int G = m_grid;
    const bool big = d.place->bigCity;
    // The builder's index of this city's door table, or -1, which turns `doors` into a no-op.
    const int door = [&] {
        for (int c = 0; c < 3; ++c) {
            if (d.place->name == kDoorCities[c].county) {
                return m_doorTables[size_t(c)];
            }
        }
        return -1;
    }();
    // Each row is shifted east by a few units so that no two nodes of a column share an x: the
    // road graph finds a link's node by x, and a window of equal x values would hide it.
    auto node = [&](int i, int j) { return Point{d.ox + j * d.bx + i * 3, d.oy + i * d.by}; };
    // Two opposite corners are enough, because x and y both grow with row and column.
    m_box.Add(node(0, 0));
    m_box.Add(node(G, G));
    // Drawn once per district; it shifts the start in the name lists, so that neighbouring
    // districts don't all begin with the same roads.
    const uint32_t offset = m_rng.Below(64);
    // G = 22 gives 8 and G = 8 gives 4. Below 8 the result is 0, and the centre lines then run
    // along the south and west edges.
    const int centre = 4 * (G / 8);  // a multiple of 4, so lanes never start a section
    // The arterials through the centre are county roads, so that the roads between districts,
    // which meet them at the grid's edge, stay joined for a planner that keeps to the main roads
    // far from both ends of a route.
    d.gates = {node(centre, 0), node(centre, G), node(0, centre), node(G, centre)};
    // A town with 8 blocks or fewer has a single section, so numbering it would add nothing.
    const bool sections = big ? G >= 8 : G > 8;
    // Name of an arterial line (`index` = its row or column) for the block at `along`, with the
    // block's place within its section (house numbers count from the section's start).
    struct Named {
        std::u16string name;
        int blockInSection;
    };
    // Real names are looked up by county and district. A district without an entry gets names from
    // the built-in lists.
    const auto real = m_options.streetNames.find({d.place->name, d.name});
    const std::vector<std::u16string>* realNames = real == m_options.streetNames.end() ? nullptr : &real->second;
    auto arterial = [&](bool eastWest, int index, int along) -> Named {
        // The 17 moves north-south lines along the name list. Towns use one list for both
        // directions, so without it row 0 and column 0 would share a name and cross each other.
        const int a = index / 4 + (eastWest ? 0 : 17);
        // Real names are dealt out in turn: row 0, column 0, row 4, column 4 and so on, so both
        // directions get the names at the front of the list.
        const size_t realIndex = size_t(2 * (index / 4) + (eastWest ? 0 : 1));
        if (realNames && realIndex < realNames->size()) {
            return {(*realNames)[realIndex], along % 8};
        }
        std::u16string base;
        int section, inSection;
        if (big) {
            // In a big city the blocks are counted outward from the centre, both ways. With the
            // centre at 8, block 3 is 8 - 1 - 3 = 4 blocks out, in section 1; block 16 is 8 blocks
            // out and opens section 2 as its block 0.
            const bool lowSide = along < centre;
            const int fromCentre = lowSide ? centre - 1 - along : along - centre;
            section = fromCentre / 8 + 1;
            inSection = fromCentre % 8;
            if (eastWest) {
                base = std::u16string(kEastWestNames[(offset + a) % std::size(kEastWestNames)]) + (lowSide ? u"西路" : u"東路");
            } else {
                base = std::u16string(kNorthSouthNames[(offset + a) % std::size(kNorthSouthNames)]) +
                       (lowSide ? u"南路" : u"北路");
            }
        } else {
            // In a town the count runs from the west or south edge: block 9 is block 1 of section
            // 2.
            section = along / 8 + 1;
            inSection = along % 8;
            base = kTownRoadNames[(offset + a) % std::size(kTownRoadNames)];
        }
        // Checks the last character so that the names ending in 街 stay without a section.
        if (sections && base.back() == u'路') {
            base += ChineseCount(section) + u"段";
        }
        return {base, inSection};
    };
    // With more real names than arterials, the middle line of each band between arterials is a
    // named street too; its lanes and alleys are then the lines on either side.
    const size_t arterialLines = size_t(2 * (G / 4 + 1));
    // Two directions with G / 4 + 1 arterials each: G = 22 gives 12 lines, so the 13th real name
    // is the first for a middle street.
    const bool middleStreets = realNames && realNames->size() > arterialLines;
    auto middleStreet = [&](bool eastWest, int index) -> const std::u16string* {
        // Continues the same alternation behind the arterials' names: for G = 22, column 6 takes
        // slot 12 + 2 + 1 = 15. When the list runs out the result is null, and the line becomes a
        // lane or alley as usual.
        const size_t slot = arterialLines + size_t(2 * (index / 4) + (eastWest ? 0 : 1));
        return middleStreets && index % 4 == 2 && slot < realNames->size() ? &(*realNames)[slot] : nullptr;
    };
    auto arterialClass = [&](int index) {
        return index == centre ? kLineCounty : index % 8 == 0 ? kLineArterial : kLineStreet;
    };
    // Junction number of a lane at `at` on the arterial: the house number where it leaves.
    auto laneName = [&](bool eastWestArterial, int arterialIndex, int at) {
        // `at` is a junction, not a block. West of a big city's centre the numbers grow westward,
        // so the block that starts at the junction, counted outward, is the one before it.
        const Named n = arterial(eastWestArterial, arterialIndex, at >= centre || !big ? at : at - 1);
        const int k = n.blockInSection;
        // The third junction of a section gives 120巷, right after the block with numbers 81 to
        // 120. The lower limit of 1 keeps a lane in block 0 from being called 0巷.
        return n.name + Digits(std::max(1, k) * 40) + u"巷";
    };
    // Adds `perSide` door numbers on both sides of the block from a to b, using the same four
    // numbers as the road's record.
    auto doors = [&](const std::u16string& road, Point a, Point b, const int16_t* numbers, int perSide) {
        if (door < 0) {
            return;
        }
        for (int side = 0; side < 2; ++side) {
            const int from = numbers[2 * side], to = numbers[2 * side + 1];
            for (int k = 0; k < perSide; ++k) {
                // Halving first and doubling last keeps the number odd or even like `from`. For 1
                // to 39 with two a side, the numbers are 1 and 1 + 2 * 9 = 19.
                const int number = from + 2 * ((to - from) / 2 * k / perSide);
                // Two doors stand at the ends of the block, a single one in the middle.
                const double t = perSide == 1 ? 0.5 : double(k) / double(perSide - 1);
                // About 9 m off the line: north and south of an east-west street, east and west of
                // a north-south one.
                const int32_t shift = side == 0 ? 80 : -80;
                const Point p{int32_t(a.first + t * (b.first - a.first)) + (a.second == b.second ? 0 : shift),
                              int32_t(a.second + t * (b.second - a.second)) + (a.second == b.second ? shift : 0)};
                AddPoiToSection(door, p, d, kPoiPlace, 0, road + Digits(number) + u"號");
                ++m_doorNumbers;
            }
        }
    };
    // One block of an arterial: 20 house numbers a side, odd on side A, counted from the start of
    // its section, and door numbers along both sides.
    auto arterialSegment = [&](bool eastWest, int index, int along, Point a, Point b) {
        const Named n = arterial(eastWest, index, along);
        const int k = n.blockInSection;
        // Block 3 of a section has 121 to 159 on side A and 122 to 160 on side B. The block is at
        // most 7, so the numbers end at 320.
        const int16_t numbers[4] = {int16_t(k * 40 + 1), int16_t(k * 40 + 39), int16_t(k * 40 + 2), int16_t(k * 40 + 40)};
        doors(n.name, a, b, numbers, 2);
        return Road({a, b}, arterialClass(index), n.name, d, 0, numbers);
    };
    // East-west lines (rows): arterials on rows divisible by 4, alleys between them.
    std::vector<std::vector<int32_t>> east(size_t(G + 1), std::vector<int32_t>(size_t(G), -1));
    // Indexed by column first and row second, the other way round from `east`. Both keep the road
    // indexes that the turn bans need.
    std::vector<std::vector<int32_t>> north(size_t(G + 1), std::vector<int32_t>(size_t(G), -1));
    for (int i = 0; i <= G; ++i) {
        for (int j = 0; j < G; ++j) {
            const Point a = node(i, j), b = node(i, j + 1);
            if (i % 4 == 0) {
                east[size_t(i)][size_t(j)] = arterialSegment(true, i, j, a, b);
            } else if (const std::u16string* street = middleStreet(true, i)) {
                // Middle streets have no sections, so the numbers run on from the west edge: block
                // 3 has 61 to 79 and 62 to 80. The limit of 400 blocks keeps them at 8000 or less.
                const int16_t numbers[4] = {int16_t(j * 20 + 1), int16_t(j * 20 + 19), int16_t(j * 20 + 2), int16_t(j * 20 + 20)};
                east[size_t(i)][size_t(j)] = Road({a, b}, kLineStreet, *street, d, 0, numbers);
            } else {
                // An alley is named after a lane, but the west end of its block may lie on an
                // arterial or a middle street. It then takes the lane next to it: block 4 uses
                // column 5, and so does block 6 when there are middle streets.
                const int laneColumn = j % 4 == 0 ? j + 1 : (j % 4 == 2 && middleStreets) ? j - 1 : j;
                const std::u16string lane = laneName(true, 4 * (i / 4), laneColumn);
                const int16_t numbers[4] = {1, 9, 2, 10};
                // The three rows between two arterials become 1弄, 3弄 and 5弄.
                const std::u16string name = lane + Digits(2 * (i % 4) - 1) + u"弄";
                east[size_t(i)][size_t(j)] = Road({a, b}, kLineAlley, name, d, 0, numbers);
            }
        }
    }
    // North-south lines (columns): arterials on columns divisible by 4, lanes between them, every
    // second lane one-way, the direction alternating.
    for (int j = 0; j <= G; ++j) {
        for (int i = 0; i < G; ++i) {
            const Point a = node(i, j), b = node(i + 1, j);
            if (j % 4 == 0) {
                north[size_t(j)][size_t(i)] = arterialSegment(false, j, i, a, b);
            } else if (const std::u16string* street = middleStreet(false, j)) {
                const int16_t numbers[4] = {int16_t(i * 20 + 1), int16_t(i * 20 + 19), int16_t(i * 20 + 2), int16_t(i * 20 + 20)};
                north[size_t(j)][size_t(i)] = Road({a, b}, kLineStreet, *street, d, 0, numbers);
            } else {
                // A lane is named after the arterial south of it, so its name changes where it
                // crosses the next one.
                const std::u16string lane = laneName(true, 4 * (i / 4), j);
                const int m = i % 4;
                // The numbers run on over the four blocks between two arterials: block 2 has 21 to
                // 29 and 22 to 30, and the count begins again after the arterial.
                const int16_t numbers[4] = {int16_t(m * 10 + 1), int16_t(m * 10 + 9), int16_t(m * 10 + 2),
                                            int16_t(m * 10 + 10)};
                // Columns 2, 6 and 10 get 1, 2 and 1; the other lanes are open both ways.
                const uint8_t oneWay = j % 4 == 2 ? uint8_t((j / 4) % 2 == 0 ? 1 : 2) : 0;
                north[size_t(j)][size_t(i)] = Road({a, b}, kLineLane, lane, d, oneWay, numbers);
                doors(lane, a, b, numbers, 1);
            }
        }
    }
    // No left turn from the eastbound arterial into the northbound one at every second crossing.
    for (int i = 4; i < G; i += 4) {
        for (int j = 4; j < G; j += 4) {
            // The eastbound block ending at node (i, j) is paired with the northbound block
            // starting there. Chance picks about half of the inner crossings; those on the grid's
            // edge are left out.
            if (m_rng.Chance(50)) {
                m_builder.AddTurnBan(east[size_t(i)][size_t(j - 1)], north[size_t(j)][size_t(i)]);
                ++m_bans;
            }
        }
    }
}

// District centres joined by a minimum spanning tree: provincial roads between counties, county
// roads from a county seat, township roads otherwise, ferries to the outlying islands.
void Generator::ConnectDistricts() {
    // Prim's algorithm: each round takes the district nearest to the joined ones and links it to
    // the neighbour it was reached from. The result has n - 1 connections and no loops, and the
    // search takes about n * n steps.
    const size_t n = m_districts.size();
    std::vector<bool> in(n, false);
    std::vector<double> best(n, 1e18);
    std::vector<size_t> from(n, 0);
    // Makes district 0 the start of the tree.
    best[0] = 0;
    // Running numbers for the road names, shared by the whole map.
    int provincial = 0, county = 100, township = 0;
    for (size_t step = 0; step < n; ++step) {
        size_t u = n;
        for (size_t v = 0; v < n; ++v) {
            // `u == n` stands for nothing picked yet. On equal distances the lower index wins,
            // which keeps the result the same on each run.
            if (!in[v] && (u == n || best[v] < best[u])) {
                u = v;
            }
        }
        in[u] = true;
        // The first district has no partner yet, so no road is made for it.
        if (step > 0) {
            const District& a = m_districts[from[u]];
            const District& b = m_districts[u];
            // The tree is measured between centres, but the road runs from gate to gate, where the
            // county roads of both grids end.
            const Point pa = NearestGate(a, b.centre);
            const Point pb = NearestGate(b, a.centre);
            const auto isIsland = [](const District& d) {
                return d.place->name == u"澎湖縣" || d.place->name == u"金門縣" || d.place->name == u"連江縣";
            };
            std::u16string name;
            int roadClass;
            // Within an island county the districts are joined by ordinary roads; a ferry is used
            // when the connection leaves the county.
            if (a.county != b.county && (isIsland(a) || isIsland(b))) {
                roadClass = kLineFerry;
                name = ShortName(a.name) + u"－" + ShortName(b.name) + u"航線";
            } else if (a.county != b.county) {
                roadClass = kLineProvincial;
                const int numbers[] = {1, 3, 9, 11, 17, 19, 20, 21, 24, 26, 27, 28};
                // Takes the next number from the list and starts over after the twelfth.
                name = u"台" + Digits(numbers[provincial++ % std::size(numbers)]) + u"線";
            } else if (a.town == 0 || b.town == 0) {
                // Town 0 is the seat of its county.
                roadClass = kLineCounty;
                name = u"縣道" + Digits(county++) + u"號";
            } else {
                roadClass = kLineTownship;
                // The numbers start at 2, rise to 90, then go on with 1.
                name = u"鄉道" + ShortName(b.name) + Digits(++township % 90 + 1) + u"號";
            }
            // Adds a shape point about every kilometre. Densify keeps both ends exactly as given,
            // so the road starts and stops on grid nodes.
            std::vector<Point> shape = Densify({pa, pb}, 9000);
            Road(shape, roadClass, name, b);
        }
        for (size_t v = 0; v < n; ++v) {
            // Only the newly joined district can shorten a distance, so it alone is compared with
            // those still outside.
            const double dist = Units(m_districts[u].centre, m_districts[v].centre);
            if (!in[v] && dist < best[v]) {
                best[v] = dist;
                from[v] = u;
            }
        }
    }
}

// Cuts each freeway to the stretches inside the map box and builds links, ramps and roadside
// points along them. The grids must be finished first, because the ramps end at their gates.
void Generator::FreewaysAndRail() {
    // About 2 km around the grids. Run widens the map's bounds by the same amount, so the kept
    // points lie inside them.
    const int32_t margin = 20000;
    for (size_t f = 0; f < Freeways().size(); ++f) {
        const Freeway& fw = Freeways()[f];
        std::vector<Point> way;
        for (Geo g : fw.way) {
            way.push_back(At(g));
        }
        const std::vector<Point> dense = Densify(way, 9000);  // about a kilometre
        // Measured from the freeway's first point, including stretches outside the map, so a place
        // has the same kilometre whichever counties are chosen.
        std::vector<double> km(dense.size(), 0.0);
        for (size_t i = 1; i < dense.size(); ++i) {
            km[i] = km[i - 1] + RoadMapBuilder::LengthMetres({dense[i - 1], dense[i]}) / 1000.0;
        }
        // Runs of the freeway inside the map.
        size_t i = 0;
        // A freeway may leave the box and come back; each pass handles one run, the points from i
        // up to but not including `end`.
        while (i < dense.size()) {
            while (i < dense.size() && !m_box.Holds(dense[i], margin)) {
                ++i;
            }
            size_t end = i;
            while (end < dense.size() && m_box.Holds(dense[end], margin)) {
                ++end;
            }
            // A single point makes no link, so such a run is skipped.
            if (end - i >= 2) {
                // Interchanges where a district lies within 10 km of the freeway.
                std::map<size_t, const District*> exits;
                // Finds the point of this run closest to each district's centre. The map is keyed
                // by point, so when two districts share a point the first one keeps the
                // interchange.
                for (const District& d : m_districts) {
                    size_t nearest = i;
                    for (size_t k = i; k < end; ++k) {
                        if (Units(dense[k], d.centre) < Units(dense[nearest], d.centre)) {
                            nearest = k;
                        }
                    }
                    if (Units(dense[nearest], d.centre) < 90000 && !exits.count(nearest)) {
                        exits[nearest] = &d;
                    }
                }
                size_t last = i;
                for (size_t k = i + 1; k < end; ++k) {
                    // A link ends at an interchange, after five steps or at the end of the run.
                    // Cutting at interchanges matters: a ramp has to start where two links meet,
                    // not in the middle of one.
                    if (k + 1 == end || exits.count(k) || k - last >= 5) {
                        const District& d = NearestDistrict(dense[k]);
                        const Point middle = dense[(last + k) / 2];
                        // The link's middle point decides, by longitude alone; the comparison is
                        // strict at both ends.
                        const bool tunnel = middle.first > fw.tunnelWest && middle.first < fw.tunnelEast;
                        // The end iterator lies one past k, so this link and the next share point
                        // k.
                        Road(std::vector<Point>(dense.begin() + long(last), dense.begin() + long(k) + 1), kLineFreeway,
                             fw.name, d, 0, nullptr, tunnel ? kRoadTunnel : kRoadPlain);
                        last = k;
                    }
                }
                for (const auto& [k, d] : exits) {
                    const std::u16string name = ShortName(d->name) + u"交流道";
                    // The ramp runs from the freeway point to the grid gate nearest to it.
                    const Point target = NearestGate(*d, dense[k]);
                    Road(Densify({dense[k], target}, 9000), kLineRamp, name, *d);
                    AddPoi(kTableInterchange, dense[k], *d, kPoiInterchange, 0, name);
                }
                for (size_t k = i; k < end; ++k) {
                    const District& d = NearestDistrict(dense[k]);
                    const long whole = std::lround(km[k]);
                    AddPoi(kTableMileage, dense[k], d, kPoiMileageMarker, 0, std::u16string(fw.name) + u" " + Digits(whole) + u"K");
                    // Toll stations at kilometres 20, 60, 100 and so on.
                    if (whole % 40 == 20) {
                        AddPoi(kTableToll, dense[k], d, kPoiTollStation, 0, ShortName(d.name) + u"收費站");
                    }
                    // Cameras at kilometres 7, 22, 37 and so on; subcategory 4 is 110公里.
                    if (whole % 15 == 7) {
                        AddPoi(kTableSpeedCamera, dense[k], d, kPoiSpeedCamera, 4, std::u16string(fw.name) + Digits(whole) + u"K測速照相");
                    }
                    for (const auto& [at, name] : fw.serviceAreas) {
                        // Points are about a kilometre apart, so a service area is matched by its
                        // rounded kilometre.
                        if (whole == at) {
                            AddPoi(kTableServiceArea, dense[k], d, kPoiServiceArea, 0, name);
                        }
                    }
                }
            }
            // The run holds at least one point unless the freeway is finished, so the loop moves
            // on each time.
            i = end;
        }
        // The railway and the high-speed line run beside the first freeway.
        if (f == 0) {
            // The shift is in millionths of a degree of longitude, negative for west: about 400 m
            // for the railway and 900 m for the high-speed line.
            const struct {
                const char16_t* name;
                int lineClass;
                int32_t shift;
            } rails[] = {{u"縱貫線", kLineRailway, -4000}, {u"台灣高鐵", kLineHighSpeedRail, -9000}};
            for (const auto& rail : rails) {
                std::vector<Point> line;
                // Keeps the first stretch of two or more points inside the box and then stops; a
                // lone point is thrown away and the search goes on.
                for (Point p : dense) {
                    if (m_box.Holds(p, margin)) {
                        line.emplace_back(p.first + rail.shift, p.second);
                    } else if (line.size() >= 2) {
                        break;
                    } else {
                        line.clear();
                    }
                }
                if (line.size() >= 2) {
                    Feature feature;
                    feature.points = line;
                    feature.featureClass = uint8_t(rail.lineClass);
                    feature.name = rail.name;
                    m_builder.AddLine(feature);
                    for (const District& d : m_districts) {
                        for (size_t k = 0; k < line.size(); k += 1) {
                            // One station per district and line, at the first point within about
                            // 1.7 km of the centre. A district farther from the line gets none.
                            if (Units(line[k], d.centre) < 15000) {
                                AddPoi(kTableStation, line[k], d, rail.lineClass == kLineRailway ? kPoiRailStation : kPoiHighSpeedRailStation,
                                       rail.lineClass == kLineRailway ? 0 : 1,
                                       (rail.lineClass == kLineRailway ? u"" : u"高鐵") + ShortName(d.name) + u"站");
                                break;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Draws rivers, a few fixed landmarks and the land use of each district.
void Generator::RiversAndLand() {
    for (const River& river : Rivers()) {
        std::vector<Point> way;
        bool inside = false;
        for (Geo g : river.way) {
            way.push_back(At(g));
            // A river is taken whole as soon as one of its listed points is in or near the box; it
            // isn't cut at the edge like a freeway.
            inside = inside || m_box.Holds(way.back(), 5000);
        }
        if (!inside) {
            continue;
        }
        const std::vector<Point> dense = Densify(way, 4000);
        Feature line;
        line.points = dense;
        line.featureClass = kLineRiver;
        line.name = river.name;
        m_builder.AddLine(line);
        Feature area;
        // 1200 units on either side make a band about 270 m wide.
        area.points = Band(dense, 1200);
        area.featureClass = kAreaRiver;
        area.name = river.name;
        m_builder.AddArea(area);
    }
    const struct {
        const char16_t* name;
        int areaClass;
        Geo centre;
        double half;
    } places[] = {{u"日月潭", kAreaLake, {120.915, 23.860}, 0.015},   {u"桃園國際機場", kAreaAirport, {121.233, 25.077}, 0.018},
                  {u"臺北松山機場", kAreaAirport, {121.552, 25.069}, 0.006}, {u"高雄國際機場", kAreaAirport, {120.350, 22.575}, 0.008},
                  {u"中央山脈", kAreaForest, {121.10, 23.60}, 0.35}};
    for (const auto& place : places) {
        const Point c = At(place.centre);
        const int32_t h = int32_t(place.half * 1e6);
        // Tests the centre with the area's half size as margin, so a landmark just outside the
        // grids is still drawn.
        if (!m_box.Holds(c, h)) {
            continue;
        }
        Feature area;
        // The forest is a tall diamond, 6 h from south to north and h across: 2.1 by 0.35 degrees
        // for the mountain range. Other places are rectangles twice as wide as high, in degrees.
        area.points = place.areaClass == kAreaForest
                          ? std::vector<Point>{{c.first, c.second - 3 * h}, {c.first + h / 2, c.second}, {c.first, c.second + 3 * h}, {c.first - h / 2, c.second}}
                          : Rect(c.first - h, c.second - h / 2, c.first + h, c.second + h / 2);
        area.featureClass = uint8_t(place.areaClass);
        area.name = place.name;
        m_builder.AddArea(area);
    }
    for (const District& d : m_districts) {
        const int G = m_grid;
        Feature built;
        built.points = Rect(d.ox, d.oy, d.ox + G * d.bx, d.oy + G * d.by);
        built.featureClass = kAreaBuiltUp;
        built.county = d.county;
        built.town = d.town;
        built.name = d.name;
        m_builder.AddArea(built);
        // Districts whose name ends in 鄉 get farmland beside the built-up area.
        if (d.place->districts.size() > 0 && d.name.back() == u'鄉') {
            Feature farm;
            // The strip is a quarter of the grid wide, touches the grid's west edge and reaches a
            // quarter of its height further south.
            const int32_t w = G * d.bx / 2, h = G * d.by / 2;
            farm.points = Rect(d.ox - w / 2, d.oy - h / 2, d.ox, d.oy + G * d.by);
            farm.featureClass = kAreaFarmland;
            farm.county = d.county;
            farm.town = d.town;
            m_builder.AddArea(farm);
        }
        // Fills the street block in row i and column j, leaving an eighth of it free on each side
        // so that the area doesn't cover the streets.
        const auto block = [&](int i, int j, int areaClass, std::u16string name) {
            Feature f;
            f.points = Rect(d.ox + j * d.bx + d.bx / 8, d.oy + i * d.by + d.by / 8, d.ox + (j + 1) * d.bx - d.bx / 8,
                            d.oy + (i + 1) * d.by - d.by / 8);
            f.featureClass = uint8_t(areaClass);
            f.county = d.county;
            f.town = d.town;
            f.name = std::move(name);
            m_builder.AddArea(f);
        };
        block(int(m_rng.Below(uint32_t(G))), int(m_rng.Below(uint32_t(G))), kAreaPark, ShortName(d.name) + u"公園");
        block(int(m_rng.Below(uint32_t(G))), int(m_rng.Below(uint32_t(G))), kAreaSchool, ShortName(d.name) + u"國小");
        // Small grids get a park and a school and no more.
        if (G >= 8) {
            block(int(m_rng.Below(uint32_t(G))), int(m_rng.Below(uint32_t(G))), kAreaHospital, ShortName(d.name) + u"醫院");
            block(int(m_rng.Below(uint32_t(G))), int(m_rng.Below(uint32_t(G))), kAreaCommercial, u"");
        }
    }
}

// Borders of districts and counties, an expressway across each big city, and a metro line
// through the districts of the capital.
void Generator::BordersAndCityLines() {
    const std::vector<PlaceCounty>& all = TaiwanCounties();
    // One box per chosen county, indexed by the same row as District::county.
    std::vector<Box> countyBoxes(m_countyRows.size());
    for (const District& d : m_districts) {
        // The district border runs half a block outside the grid.
        const int32_t mx = d.bx / 2, my = d.by / 2;
        const int32_t x1 = d.ox - mx, y1 = d.oy - my, x2 = d.ox + m_grid * d.bx + mx, y2 = d.oy + m_grid * d.by + my;
        Feature border;
        // A line has to repeat its first corner to close, unlike the rings from Rect and Band.
        border.points = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
        border.featureClass = kLineTownBorder;
        border.county = d.county;
        border.town = d.town;
        m_builder.AddLine(border);
        // Another half block outward, so the county border encloses the district borders instead
        // of lying on them.
        countyBoxes[d.county].Add({x1 - mx, y1 - my});
        countyBoxes[d.county].Add({x2 + mx, y2 + my});
    }
    for (size_t row = 0; row < countyBoxes.size(); ++row) {
        const Box& b = countyBoxes[row];
        Feature border;
        border.points = {{b.minX, b.minY}, {b.maxX, b.minY}, {b.maxX, b.maxY}, {b.minX, b.maxY}, {b.minX, b.minY}};
        border.featureClass = kLineCountyBorder;
        border.county = uint16_t(row);
        border.name = all[m_countyRows[row]].name;
        m_builder.AddLine(border);
        // The expressway joins the seat to the district farthest from it.
        const PlaceCounty& county = all[m_countyRows[row]];
        const District* seat = nullptr;
        const District* far = nullptr;
        for (const District& d : m_districts) {
            if (d.county != row) {
                continue;
            }
            // The districts of a county are stored in list order, so the first one found is the
            // seat.
            if (!seat) {
                seat = &d;
            } else if (!far || Units(d.centre, seat->centre) > Units(far->centre, seat->centre)) {
                far = &d;
            }
        }
        // A county with a single district has no `far` and gets no expressway.
        if (county.bigCity && seat && far) {
            const Point a = NearestGate(*seat, far->centre), b = NearestGate(*far, seat->centre);
            Road(Densify({a, b}, 9000), kLineExpressway, ShortName(county.name) + u"快速道路", *seat, 0, nullptr,
                 kRoadElevated);
        }
        if (county.name == u"臺北市") {
            std::vector<const District*> stops;
            for (const District& d : m_districts) {
                if (d.county == row) {
                    stops.push_back(&d);
                }
            }
            // Points compare by x and then by y, so the line visits its stops from west to east.
            std::sort(stops.begin(), stops.end(), [](const District* p, const District* q) { return p->centre < q->centre; });
            Feature metro;
            metro.featureClass = kLineMetro;
            metro.name = u"臺北捷運";
            for (const District* d : stops) {
                const Point p{d->centre.first + d->bx / 2, d->centre.second + d->by / 2};
                metro.points.push_back(p);
                // Subcategory 2 is 捷運站 in the station table.
                AddPoi(kTableStation, p, *d, kPoiMetroStation, 2, u"捷運" + ShortName(d->name) + u"站");
            }
            m_builder.AddLine(metro);
        }
    }
}

// Scatters points of interest over one district's grid, with numbers in the names so that repeats
// can be told apart.
void Generator::DistrictPois(const District& d) {
    const int G = m_grid;
    const auto spot = [&] {
        // The braces fix the order of the two draws, x before y, which the language wouldn't
        // promise for function arguments.
        return Point{d.ox + int32_t(m_rng.Below(uint32_t(G * d.bx))), d.oy + int32_t(m_rng.Below(uint32_t(G * d.by)))};
    };
    const std::u16string s = ShortName(d.name);
    AddPoi(kTableGovernment, d.centre, d, kPoiGovernment, 0, d.name + u"公所");
    // One round per 24 blocks, at least one: G = 22 gives 484 / 24 = 20 rounds.
    const int count = std::max(1, G * G / 24);
    static const char16_t* const fuel[] = {u"台灣中油", u"台塑石油", u"全國加油站"};
    static const char16_t* const stores[] = {u"7-ELEVEN", u"全家便利商店", u"萊爾富", u"OK超商"};
    static const char16_t* const food[] = {u"牛肉麵", u"小吃店", u"咖啡"};
    static const char16_t* const schools[] = {u"國小", u"國中", u"高中", u"大學"};
    static const char16_t* const banks[] = {u"臺灣銀行", u"土地銀行", u"郵局"};
    static const char16_t* const temples[] = {u"福德宮", u"天后宮", u"龍山寺", u"城隍廟"};
    for (int k = 0; k < count; ++k) {
        const std::u16string n = Digits(k + 1);
        // Drawn before the call because it picks both the name and the subcategory. The name lists
        // above must therefore keep the order of `subs` in MakeTables.
        uint32_t sub = m_rng.Below(3);
        // The first station of a district has no number; the second is called 2, since n is k + 1.
        AddPoi(kTableFuel, spot(), d, kPoiFuel, uint8_t(sub), std::u16string(fuel[sub]) + s + (k ? n : u"") + u"站");
        sub = m_rng.Below(4);
        AddPoi(kTableStore, spot(), d, kPoiConvenienceStore, uint8_t(sub), std::u16string(stores[sub]) + u" " + s + n + u"門市");
        sub = m_rng.Below(3);
        // Subcategory 2 is the coffee entry, which also changes the type to a café.
        AddPoi(kTableRestaurant, spot(), d, sub == 2 ? kPoiCafe : kPoiRestaurant, uint8_t(sub), s + food[sub] + n);
        sub = m_rng.Below(4);
        AddPoi(kTableSchool, spot(), d, kPoiSchool, uint8_t(sub), s + (k ? n : u"") + schools[sub]);
        sub = m_rng.Below(3);
        AddPoi(kTableBank, spot(), d, kPoiBank, uint8_t(sub), std::u16string(banks[sub]) + s + (k ? n : u"") + u"分行");
        AddPoi(kTableTemple, spot(), d, kPoiTemple, 0, s + temples[m_rng.Below(4)]);
        AddPoi(kTableCarPark, spot(), d, kPoiCarPark, 0, s + n + u"號公有停車場");
        // Speed cameras stand on the arterials: on a grid line divisible by 4.
        const int line = 4 * int(m_rng.Below(uint32_t(G / 4 + 1)));
        // x is fixed on an arterial column and y is free along it; for G = 22 the columns are 0, 4
        // and so on up to 20.
        const Point cam{d.ox + line * d.bx, d.oy + int32_t(m_rng.Below(uint32_t(G * d.by)))};
        // 0 to 2 stand for 50, 60 and 70公里 in the camera table; the higher limits are left to the
        // freeways.
        const uint32_t limit = m_rng.Below(3);
        AddPoi(kTableSpeedCamera, cam, d, kPoiSpeedCamera, uint8_t(limit), s + u"測速照相" + n);
    }
    AddPoi(kTableHospital, spot(), d, kPoiHospital, 0, s + u"醫院");
    AddPoi(kTableHospital, spot(), d, kPoiClinic, 1, s + u"診所");
    AddPoi(kTablePolice, spot(), d, kPoiPolice, 0, s + u"分局");
    AddPoi(kTablePolice, spot(), d, kPoiPolice, 1, s + u"派出所");
}

// Runs the steps in the order they depend on each other, then fills the model's counties, header
// and counts. Returns false when a county is unknown or the builder fails.
bool Generator::Run(mapwriter::MapModel& model, GenerateStats* stats, std::string* error) {
    if (!SelectDistricts(error)) {
        return false;
    }
    MakeTables();
    // All grids come first: the connections need the gates of both districts, and the freeways
    // need the finished map box.
    for (District& d : m_districts) {
        StreetGrid(d);
    }
    ConnectDistricts();
    FreewaysAndRail();
    RiversAndLand();
    BordersAndCityLines();
    for (const District& d : m_districts) {
        DistrictPois(d);
    }
    const std::vector<PlaceCounty>& all = TaiwanCounties();
    model.counties.clear();
    for (uint16_t row : m_countyRows) {
        mapwriter::County county{all[row].x, all[row].y, all[row].name, {}};
        model.counties.push_back(county);
    }
    // Districts are stored county by county in list order, so a town's place in its county matches
    // the `town` number already written into roads and points.
    for (const District& d : m_districts) {
        model.counties[d.county].towns.push_back(mapwriter::Town{d.centre.first, d.centre.second, d.name});
    }
    if (!m_builder.Build(model, error)) {
        return false;
    }
    mapwriter::HeaderModel& h = model.header;
    h.styleProfile = u"standard.mb4";
    // Kind 7: the planner keeps to county roads and above far from both ends (classes above 8,
    // ramps and ferries, always count), and the county filter of search is exact; kind 0 would
    // let every record of the first district pass the filter of any county.
    h.mapKind = 7;
    // The same margin as in FreewaysAndRail, which lets freeways run that far beyond the grids.
    h.boundX1 = m_box.minX - 20000;
    h.boundY1 = m_box.minY - 20000;
    h.boundX2 = m_box.maxX + 20000;
    h.boundY2 = m_box.maxY + 20000;
    h.gpsSupport = 1;
    h.routingSupport = 1;
    std::u16string covered;
    // Lists at most three names; a longer selection gets 等 after them, and the full set is called
    // 全臺灣.
    for (size_t i = 0; i < m_countyRows.size() && i < 3; ++i) {
        covered += (i ? u"、" : u"") + all[m_countyRows[i]].name;
    }
    if (m_countyRows.size() > 3) {
        covered = m_countyRows.size() == all.size() ? u"全臺灣" : covered + u"等";
    }
    h.title = m_options.title.empty() ? u"臺灣合成地圖 " + covered : m_options.title;
    // The remainder keeps the number in a generated id to nine digits.
    h.mapId = m_options.mapId.empty() ? u"TWGEN" + Digits(long(m_options.seed % 1000000000u)) : m_options.mapId;
    h.contents = u"國道、省道、縣道、市區街道、巷弄、門牌、POI、河川與公園 (" + covered + u")";
    h.vendor = u"Tarvoma q37-mapgen";
    h.furtherLine = Digits(long(m_builder.RoadCount())) + u" 條路段, 種子 " + Digits(long(m_options.seed));
    h.date = u"2026-12";
    // The map opens on the first district, the seat of the first chosen county.
    const District& origin = m_districts.front();
    h.originX = origin.centre.first;
    h.originY = origin.centre.second;
    h.originName = all[m_countyRows[origin.county]].name + origin.name;
    h.cityDataCounties.clear();
    // Lists the rows of the cities with door numbers in the order of kDoorCities, not in row
    // order.
    for (int city = 0; city < 3; ++city) {
        for (size_t row = 0; row < m_countyRows.size(); ++row) {
            if (all[m_countyRows[row]].name == kDoorCities[city].county) {
                h.cityDataCounties.push_back(int32_t(row));
            }
        }
    }
    // The counts are optional; a caller without interest in them passes null.
    if (stats) {
        stats->links = m_builder.RoadCount();
        stats->nodes = m_builder.NodeCount();
        stats->pois = 0;
        for (int t = 0; t < m_builder.PoiTableCount(); ++t) {
            stats->pois += m_builder.PoiCount(t);
        }
        stats->doorNumbers = m_doorNumbers;
        stats->turnBans = m_bans;
        stats->gridSize = m_grid;
    }
    return true;
}

}  // namespace

namespace {

// The road and its section of a postal road entry ("重慶南路1段" -> 重慶南路一段), empty when it
// names no road.
std::u16string RoadName(const std::u16string& road) {
    // Finds the last 路, 街 or 道, so a name that contains such a character earlier isn't cut short.
    // Text after the road and its section is dropped.
    const size_t roadEnd = road.find_last_of(u"路街道");
    if (roadEnd == std::u16string::npos) {
        return u"";
    }
    std::u16string name = road.substr(0, roadEnd + 1);
    // Searches behind the road name, so a 段 inside the name itself isn't taken for a section.
    const size_t section = road.find(u'段', roadEnd + 1);
    if (section != std::u16string::npos) {
        const std::u16string digits = road.substr(roadEnd + 1, section - roadEnd - 1);
        int n = 0;
        for (char16_t c : digits) {
            // A character that isn't a digit makes n negative, and later digits can't bring it
            // back above zero. The section text is then kept as written, so a section already
            // spelled 一 passes through unchanged.
            n = c >= u'0' && c <= u'9' ? n * 10 + (c - u'0') : -1000;
        }
        name += (n > 0 ? ChineseCount(n) : digits) + u"段";
    }
    return name;
}

}  // namespace

// Reads lines with a tab after the first field and takes the second field as county, district and
// road in one string. New names are added to what `names` already holds. Lines that don't fit are
// skipped; false means that the file couldn't be opened.
bool LoadStreetNames(const std::string& path, StreetNames& names, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) {
            *error = "cannot read " + path;
        }
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        const size_t end = line.find('\t', tab + 1);
        // Without a second tab the field runs to the end of the line.
        const std::u16string text = Utf8ToUtf16(line.substr(tab + 1, end == std::string::npos ? end : end - tab - 1));
        for (const PlaceCounty& county : TaiwanCounties()) {
            // rfind at position 0 is a test for a prefix that doesn't search the rest of the text.
            if (text.rfind(county.name, 0) != 0) {
                continue;
            }
            const std::u16string rest = text.substr(county.name.size());
            // The longest district name that begins the rest (新市區 rather than a cut at 市).
            const std::u16string* district = nullptr;
            for (const std::u16string& name : county.districts) {
                if (rest.rfind(name, 0) == 0 && (!district || name.size() > district->size())) {
                    district = &name;
                }
            }
            if (!district) {
                // The county matched but none of its districts did, so the line is given up.
                break;
            }
            // The entry's road: the first when it lists several, separated by '/'.
            std::vector<std::u16string>& list = names[{county.name, *district}];
            const std::u16string roads = rest.substr(district->size());
            const std::u16string name = RoadName(roads.substr(0, roads.find(u'/')));
            // Keeps the order of first appearance, without repeats. That order counts: StreetGrid
            // gives the first names to the arterials and later ones to the middle streets.
            if (!name.empty() && name.size() <= 40 && std::find(list.begin(), list.end(), name) == list.end()) {
                list.push_back(name);
            }
            break;
        }
    }
    return true;
}

// Number words for 0 to 99: 10 is 十, 12 is 十二, 20 is 二十 and 35 is 三十五. Grids of at most 400 blocks
// with 8 to a section reach section 50, so StreetGrid stays inside that range.
std::u16string ChineseCount(int n) {
    static const char16_t digits[] = u"〇一二三四五六七八九";
    if (n <= 0) {
        return u"〇";
    }
    if (n < 10) {
        return std::u16string(1, digits[n]);
    }
    std::u16string s;
    // From 10 to 19 the word starts with 十 alone, without 一 in front.
    if (n >= 20) {
        s += digits[(n / 10) % 10];
    }
    s += u'十';
    if (n % 10) {
        s += digits[n % 10];
    }
    return s;
}

// The generator lives for this call only, so holding `options` by reference is enough. The same
// options give the same sequence of random numbers.
bool GenerateTaiwanMap(const GenerateOptions& options, mapwriter::MapModel& model, GenerateStats* stats,
                       std::string* error) {
    auto generator = std::make_unique<Generator>(options);
    return generator->Run(model, stats, error);
}

}  // namespace mapgen

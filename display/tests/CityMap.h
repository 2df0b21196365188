/*
 * Builds a fixed city in memory and turns it into a map model. Line and Box convert metres from
 * the centre into map features, BuildCity collects these by class in a City together with its
 * POIs, and BuildCityMapModel encodes each class as one section. Nothing is random, so every run
 * gives the same features in the same order. The position of a layer in its vector is its class,
 * and the encoding keeps that order.
 */
#pragma once
// A writer-made city for the plan-view tests, the pictures and the benchmark: a street grid with
// arterials every 500 m, streets every 100 m and lanes in the centre, a freeway, an expressway,
// a provincial highway with ramps, rail, metro, a river, parks, schools, hospitals and POIs of
// every type, around (121.5 E, 25.04 N). Every line layer is the road class of its index and
// every area layer the area class of its index, as the standard profile expects.

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display/MapClasses.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/mapwriter/SectionWriter.h"

namespace citymap {

// Longitude and latitude in millionths of a degree: 121500000 is 121.5 E.
inline constexpr int32_t kCentreX = 121500000;
inline constexpr int32_t kCentreY = 25040000;
// Map units (millionths of a degree) per metre at the centre's latitude.
inline constexpr double kUnitsPerMetreX = 9.913;
inline constexpr double kUnitsPerMetreY = 9.042;

// Takes metres east and north of the centre, negative for west and south, and returns absolute map
// units. For example, 100 m east and 100 m north adds 991 and 904 units.
inline std::pair<int32_t, int32_t> AtMetres(double east, double north) {
    return {kCentreX + static_cast<int32_t>(std::lround(east * kUnitsPerMetreX)),
            kCentreY + static_cast<int32_t>(std::lround(north * kUnitsPerMetreY))};
}

// Points are given in metres and stored in map units. The class is narrowed to 8 bits, so it must
// lie in 0 to 255.
inline mapwriter::Feature Line(std::vector<std::pair<double, double>> metres, std::u16string name, int featureClass,
                               uint8_t oneWay = 0) {
    mapwriter::Feature f;
    for (auto [e, n] : metres) f.points.push_back(AtMetres(e, n));
    f.name = std::move(name);
    f.featureClass = static_cast<uint8_t>(featureClass);
    f.oneWay = oneWay;
    return f;
}

// The ring runs anticlockwise from the south-west corner and repeats that corner as its fifth
// point to close itself.
inline mapwriter::Feature Box(double w, double s, double e, double n, std::u16string name, int areaClass) {
    return Line({{w, s}, {e, s}, {e, n}, {w, n}, {w, s}}, std::move(name), areaClass);
}

// Both vectors start with one empty layer per class, so a class without features still keeps its
// place and later classes don't shift.
struct City {
    std::vector<std::vector<mapwriter::Feature>> lines = std::vector<std::vector<mapwriter::Feature>>(kLineClassCount);
    std::vector<std::vector<mapwriter::Feature>> areas = std::vector<std::vector<mapwriter::Feature>>(kAreaClassCount);
    std::vector<mapwriter::Poi> pois;

    void AddPoi(double east, double north, int type, std::u16string name) {
        mapwriter::Poi p;
        std::tie(p.x, p.y) = AtMetres(east, north);
        p.type = static_cast<uint8_t>(type);
        p.name = std::move(name);
        pois.push_back(std::move(p));
    }
};

inline City BuildCity() {
    City city;
    const std::u16string northSouth[] = {u"承德路", u"中山北路", u"松江路", u"復興北路", u"敦化北路", u"光復北路", u"基隆路"};
    const std::u16string eastWest[] = {u"和平東路", u"信義路", u"仁愛路", u"忠孝東路", u"八德路", u"南京東路", u"民生東路",
                                       u"民權東路", u"民族東路"};
    // Arterials every 500 m, each split at every crossing, as map makers store them.
    for (int i = 0; i < 7; ++i) {
        // Seven roads, from x = -1500 to 1500, each made of eight links between y = -2000 and
        // 2000.
        const double x = -1500 + i * 500;
        for (int j = 0; j < 8; ++j) {
            city.lines[kLineArterial].push_back(Line({{x, -2000 + j * 500}, {x, -1500 + j * 500}}, northSouth[i], kLineArterial));
        }
    }
    // Nine roads, from y = -2000 to 2000, each made of six links that end on the north-south
    // arterials.
    for (int j = 0; j < 9; ++j) {
        const double y = -2000 + j * 500;
        for (int i = 0; i < 6; ++i) {
            city.lines[kLineArterial].push_back(Line({{-1500 + i * 500.0, y}, {-1000 + i * 500.0, y}}, eastWest[j], kLineArterial));
        }
    }
    // Streets every 100 m between the arterials; every third one is one-way.
    for (int k = -14; k <= 14; ++k) {
        // Multiples of 500 m already carry an arterial.
        if (k % 5 == 0) continue;
        const double x = k * 100;
        // A street takes the name of the arterial to its west and a number from 1 to 4. Adding 15
        // keeps the dividend positive: k = 7 gives 22, so name 4, the arterial at x = 500, and
        // number 2.
        const std::u16string name = northSouth[(k + 15) / 5] + u"一段" + std::u16string(1, u'0' + (k + 15) % 5) + u"巷";
        for (int j = 0; j < 8; ++j) {
            // The one-way streets lie at multiples of 300 m, with value 1 east of the centre and 2
            // west of it: x = 300 gets 1, x = -300 gets 2.
            const uint8_t oneWay = k % 3 == 0 ? (k > 0 ? 1 : 2) : 0;
            city.lines[kLineStreet].push_back(Line({{x, -2000 + j * 500}, {x, -1500 + j * 500}}, name, kLineStreet, oneWay));
        }
    }
    const std::u16string streetNames[] = {u"金華街", u"潮州街", u"泰順街", u"師大路", u"龍泉街", u"浦城街", u"溫州街", u"青田街",
                                          u"永康街", u"麗水街", u"連雲街", u"臨沂街", u"齊東街", u"濟南路", u"北平東路", u"長安東路"};
    for (int k = -19; k <= 19; ++k) {
        if (k % 5 == 0) continue;
        const double y = k * 100;
        for (int i = 0; i < 6; ++i) {
            // There are more streets than names, so names repeat every 16 steps: y = -1900, -300
            // and 1300 share the first one. A search by name can therefore meet several separate
            // roads.
            city.lines[kLineStreet].push_back(Line({{-1500 + i * 500.0, y}, {-1000 + i * 500.0, y}},
                                                   streetNames[(k + 19) % 16], kLineStreet));
        }
    }
    // Lanes in the centre, two to a block.
    for (int bx = -10; bx < 10; ++bx) {
        for (int by = -10; by < 10; ++by) {
            if (bx % 5 == 4 || by % 5 == 4) continue;   // blocks beside an arterial have none
            const double x = bx * 100, y = by * 100;
            // The first lane crosses the block from its south to its north side. The second starts
            // inside the block and ends on the road along its east side. Their ends meet the
            // streets between stored points, as streets are split only every 500 m.
            city.lines[kLineLane].push_back(Line({{x + 33, y}, {x + 33, y + 100}}, u"", kLineLane));
            city.lines[kLineLane].push_back(Line({{x + 66, y + 50}, {x + 100, y + 50}}, u"", kLineLane));
        }
    }
    // Through roads.
    city.lines[kLineFreeway].push_back(
        Line({{-2600, -3200}, {-1800, -1900}, {-900, -950}, {300, 150}, {1400, 1100}, {2600, 2500}}, u"國道一號", kLineFreeway));
    city.lines[kLineExpressway].push_back(Line({{-2600, 250}, {-1200, 250}, {0, 250}, {1300, 250}, {2600, 250}}, u"市民大道",
                                               kLineExpressway));
    city.lines[kLineProvincial].push_back(
        Line({{-700, -3200}, {-650, -2000}, {-760, -1000}, {-720, 0}, {-600, 1200}, {-640, 3200}}, u"台1線", kLineProvincial));
    city.lines[kLineCounty].push_back(Line({{2600, -1200}, {1900, -1250}, {1500, -1500}, {1000, -2200}, {900, -3200}}, u"縣道106",
                                           kLineCounty));
    city.lines[kLineRamp].push_back(Line({{-900, -950}, {-850, -760}, {-720, -600}}, u"", kLineRamp, 1));
    // Leaves the freeway at its point (300, 150) and ends on the expressway's line, y = 250,
    // between two of its stored points.
    city.lines[kLineRamp].push_back(Line({{300, 150}, {420, 220}, {600, 250}}, u"", kLineRamp, 1));
    city.lines[kLineRailway].push_back(Line({{-2600, -320}, {-1000, -320}, {0, -300}, {1200, -260}, {2600, -200}}, u"縱貫線",
                                            kLineRailway));
    // Runs 60 m south of the railway at each of its points, so the two lines stay close together
    // without touching.
    city.lines[kLineHighSpeedRail].push_back(
        Line({{-2600, -380}, {-1000, -380}, {0, -360}, {1200, -320}, {2600, -260}}, u"台灣高鐵", kLineHighSpeedRail));
    city.lines[kLineMetro].push_back(Line({{250, -3200}, {250, -600}, {350, 0}, {250, 3200}}, u"淡水信義線", kLineMetro));
    // This line stays inside the river area of the same name below, so the river exists both as a
    // line and as a surface.
    city.lines[kLineRiver].push_back(Line({{-1950, -3200}, {-1850, -1500}, {-2000, 0}, {-1800, 1500}, {-1900, 3200}}, u"新店溪",
                                          kLineRiver));
    city.lines[kLineTownBorder].push_back(Line({{-2600, 1750}, {2600, 1750}}, u"", kLineTownBorder));

    // Areas.
    city.areas[kAreaRiver].push_back(Line({{-2100, -3200}, {-1750, -3200}, {-1650, -1500}, {-1800, 0}, {-1600, 1500}, {-1700, 3200},
                                           {-2100, 3200}, {-2100, 1500}, {-2200, 0}, {-2050, -1500}, {-2100, -3200}},
                                          u"新店溪", kAreaRiver));
    // The boxes keep 20 m clear of the arterials around them, here at 500 and 1000 m. The street
    // and building loops take no account of them, so streets and buildings also lie inside the
    // park.
    city.areas[kAreaPark].push_back(Box(520, -980, 980, -520, u"大安森林公園", kAreaPark));
    city.areas[kAreaPark].push_back(Box(-1480, 1020, -1020, 1480, u"榮星花園", kAreaPark));
    city.areas[kAreaSchool].push_back(Box(-980, -1980, -520, -1520, u"臺灣大學", kAreaSchool));
    city.areas[kAreaSchool].push_back(Box(1020, 520, 1480, 980, u"建國中學", kAreaSchool));
    city.areas[kAreaHospital].push_back(Box(-480, 520, -120, 880, u"臺大醫院", kAreaHospital));
    city.areas[kAreaCemetery].push_back(Box(1520, -1980, 1980, -1520, u"公墓", kAreaCemetery));
    city.areas[kAreaMilitary].push_back(Box(1520, 1520, 1980, 1980, u"營區", kAreaMilitary));
    city.areas[kAreaSportsGround].push_back(Box(20, 1020, 480, 1480, u"臺北田徑場", kAreaSportsGround));
    // Reaches past the arterial grid on all sides and also encloses the cemetery and the military
    // area.
    city.areas[kAreaBuiltUp].push_back(Box(-1600, -2100, 2100, 2100, u"", kAreaBuiltUp));
    for (int bx = -10; bx < 10; ++bx) {
        for (int by = -10; by < 10; ++by) {
            // Leaves out one block in four, in a slanting pattern: 100 of the 400 blocks stay
            // empty and the others get two buildings each. Testing for zero works for negative
            // indices too.
            if ((bx * 7 + by * 3) % 4 == 0) continue;
            const double x = bx * 100, y = by * 100;
            // The two boxes leave room for the lanes: the one at x + 33 passes between them, and
            // the one at y + 50 passes south of the second.
            city.areas[kAreaBuilding].push_back(Box(x + 8, y + 8, x + 28, y + 42, u"", kAreaBuilding));
            city.areas[kAreaBuilding].push_back(Box(x + 40, y + 58, x + 92, y + 92, u"", kAreaBuilding));
        }
    }

    // POIs at the corners of the blocks: every type, with names a driver would look for.
    const std::u16string poiNames[kPoiTypeCount] = {
        u"公館", u"中油加油站", u"停車場", u"測速照相", u"臺大醫院", u"診所", u"大安分局", u"消防隊", u"國小", u"區公所", u"郵局",
        u"臺灣銀行", u"提款機", u"便利商店", u"牛肉麵", u"咖啡館", u"晶華酒店", u"臺北車站", u"高鐵站", u"捷運大安站", u"公車站",
        u"客運站", u"松山機場", u"大稻埕碼頭", u"龍山寺", u"教堂", u"公園", u"中正紀念堂", u"百貨公司", u"市場", u"電影院",
        u"故宮博物院", u"圖書館", u"運動中心", u"汽車維修", u"汽車經銷", u"服務區", u"交流道", u"收費站", u"里程牌", u"休息站",
        u"師大夜市", u"北投溫泉", u"露營區", u"藥局", u"充電站", u"洗車", u"機車行"};
    int n = 0;
    for (int bx = -14; bx <= 14; bx += 2) {
        for (int by = -19; by <= 19; by += 3) {
            // The loops give 15 x 13 = 195 POIs, and the type goes round through the whole list.
            // The first, type 0, stands at (-1355, -1880). The type also picks the name, so the
            // names above must stay in type order.
            const int type = n++ % kPoiTypeCount;
            city.AddPoi(bx * 100 + 45, by * 100 + 20, type, poiNames[type]);
        }
    }
    return city;
}

inline mapwriter::MapModel BuildCityMapModel(const City& city) {
    using namespace mapwriter;
    MapModel m;
    m.header.title = u"City";
    m.header.mapId = u"CITYMAP0001";
    m.header.roadClassCount = 12;
    m.header.mapKind = 1;
    // Through roads such as the freeway run past these bounds, to 2600 m east and west.
    std::tie(m.header.boundX1, m.header.boundY1) = AtMetres(-2500, -3000);
    std::tie(m.header.boundX2, m.header.boundY2) = AtMetres(2500, 3000);
    m.header.originX = kCentreX;
    m.header.originY = kCentreY;
    m.header.originName = u"臺北市";
    m.counties = {{kCentreX, kCentreY, u"臺北市", {{kCentreX, kCentreY, u"大安區"}}}};
    SectionModel pois;
    pois.kind = kPoiSection;
    pois.name = u"POI";
    pois.subCategories = {u"一般"};
    EncodePoiTable(pois, city.pois);
    m.sections.push_back(std::move(pois));
    // Each layer starts 100000 ids after the one before, and the count runs on from lines into
    // areas: 1000, 101000, 201000. Id ranges stay apart as long as no layer needs more than that.
    int firstId = 1000;
    for (int kind : {kLineSection, kAreaSection}) {
        const auto& layers = kind == kLineSection ? city.lines : city.areas;
        // Empty layers get a section as well; skipping them would break the match between section
        // index and class.
        for (size_t k = 0; k < layers.size(); ++k) {
            SectionModel s;
            s.kind = kind;
            // The letter follows the index, so the first line layer and the first area layer are
            // both "layerA".
            s.name = u"layer" + std::u16string(1, static_cast<char16_t>(u'A' + k));
            s.firstId = firstId;
            firstId += 100000;
            EncodeFeatureLayer(s, layers[k], true, false);
            m.sections.push_back(std::move(s));
        }
    }
    return m;
}

}  // namespace citymap

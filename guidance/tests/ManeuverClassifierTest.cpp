// Manoeuvre codes at small junctions written with the map writer: every junction case is one
// row of the table, with the code, first instruction and flag expected at each route node.

#include "guidance/ManeuverClassifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/MapDatabase.h"
#include "engine/tests/RoutingMaps.h"
#include "engine/tests/TestMaps.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/tests/BuiltRoadMaps.h"
#include "tools/mapwriter/RoadMapBuilder.h"

namespace {

constexpr int32_t kX0 = 121500000;
constexpr int32_t kY0 = 25000000;

// Metres east and north of the junction at the origin.
struct Metres {
    // Kept as doubles so that rounding happens once, in ToMap.
    double east, north;
};

// Turns a local offset into map units. {100, 100} becomes kX0 + 992 and kY0 + 899, because a unit
// of longitude is shorter than a unit of latitude here.
MapPoint ToMap(Metres m) {
    constexpr double kMetresPerUnit = 0.111195;
    // The cosine belongs to the latitude in kY0. Moving the origin north or south without changing
    // the 25.0 would skew the angles between roads, and many rows depend on a few degrees.
    const double east = m.east / (kMetresPerUnit * std::cos(25.0 * 3.14159265358979 / 180.0));
    // Rounds to the nearest unit, so equal offsets give identical points. Roads meet at a node by
    // sharing an end point, so a row has to write that point with the same values in each road.
    return MapPoint{kX0 + int32_t(std::lround(east)), kY0 + int32_t(std::lround(m.north / kMetresPerUnit))};
}

// `degrees` to the left (negative: right) of heading east, `metres` from the origin.
Metres East(double degrees, double metres = 100) {
    const double r = degrees * 3.14159265358979 / 180.0;
    // East(22) is about {92.7, 37.5} and East(-22) its mirror image to the south. A longer
    // distance moves the end point without changing the angle.
    return Metres{std::cos(r) * metres, std::sin(r) * metres};
}

// One road of a junction, in the form the table uses. R and OneWay fill it by position, and
// roadClass and attribute have the same type, so swapping those two fields would still compile and
// quietly mix up their values.
struct Road {
    std::vector<Metres> points;
    uint8_t roadClass = 7;
    // Goes into the road's flag2 when the map is built. The rows for ramps and for roads between
    // two attributes vary it.
    uint8_t attribute = 0;
    // Roads that keep the default count as one street by name. Rows that depend on a change of
    // name, or on a shared one, pass their own.
    std::u16string name = u"中正路";
    uint8_t oneWay = 0;  // 1: only in point order
};

// A two-way road, so the order of its points does not limit how it can be driven.
Road R(std::vector<Metres> points, uint8_t roadClass, std::u16string name = u"中正路", uint8_t attribute = 0) {
    return Road{std::move(points), roadClass, attribute, std::move(name), 0};
}
// A one-way road. Its points have to be listed in the direction of travel: a ramp leading into the
// junction ends with kO, and one leading out starts with it.
Road OneWay(std::vector<Metres> points, uint8_t roadClass, std::u16string name = u"中正路", uint8_t attribute = 0) {
    return Road{std::move(points), roadClass, attribute, std::move(name), 1};
}

// What one route node must hold afterwards. The flag does not simply follow the code: a ramp with
// attribute 10 has flag 1 with code 0, and the first turn of a U-turn has code 3 with flag 0.
struct Expected {
    int code;
    // The instruction depends on the distance driven as well as on the code. A left after 100 m
    // gives 81, but at the end of the chain of two-link nodes 300 m have added up, which gives 82.
    int pending;
    int flag;
};

// One row of the table: a small road network, a route through it, and the result wanted at the
// nodes in between.
struct Case {
    const char* name;
    std::vector<Road> roads;
    // Has to be an end point of the first road in the route, or the walk in the test stops at its
    // assertion.
    Metres start;
    // Indices into roads, so inserting a road in the middle of a row means renumbering its route.
    // Consecutive roads must share a node.
    std::vector<int> route;          // roads in driving order
    // A route over k roads has k + 1 nodes and needs k - 1 entries here: {0, 2} needs one, and {0,
    // 2, 3, 4} needs three. Routes of one road or none take an empty list.
    std::vector<Expected> expected;  // route nodes 1 .. N-2
};

// Most rows drive from kW to kO, heading east, so kN is then a left turn, kS a right turn and kE
// straight on.
const Metres kW{-100, 0};
const Metres kO{0, 0};
const Metres kE{100, 0};
const Metres kN{0, 100};
const Metres kS{0, -100};

// Builds the table. To read a row, take "T junction, left": the route {0, 2} comes in from the
// west on road 0 and leaves north on road 2, while road 1 is the way not taken. The result {1, 81,
// 1} is code 1, its near instruction after only 100 m, and the flag set.
std::vector<Case> JunctionCases() {
    // Branches 22 degrees either side of straight ahead. Being mirror images, they let a left row
    // and its right partner differ in nothing but the side.
    const Metres ne = East(22), se = East(-22);
    // Row names with an angle measure it between the road back and the branch, so East(20) is the
    // branch at 160. Many neighbouring rows differ in one value to pin down a limit. Leaving class
    // 0 after 100, 1500 and 2500 m gives 26, 27 and 28. Lefts 150 m apart on one street merge into
    // code 3 at the first node and clear the second, while 250 m or another street keeps both. A
    // junction 20 m after a ramp is silent, but one at 40 m is announced.
    return {
        {"T junction, left", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, kN}, 7, u"民生路")}, kW, {0, 2}, {{1, 81, 1}}},
        {"T junction, right", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, kS}, 7, u"民生路")}, kW, {0, 2}, {{2, 84, 1}}},
        {"T junction, straight on", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, kN}, 7)}, kW, {0, 1}, {{0, 254, 0}}},
        {"T junction, from the side road", {R({kW, kO}, 7), R({kO, kE}, 7), R({kN, kO}, 7)}, kN, {2, 1}, {{1, 81, 1}}},
        {"four-way, left", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, kN}, 7), R({kO, kS}, 7)}, kW, {0, 2},
         {{1, 81, 1}}},
        {"four-way, right", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, kN}, 7), R({kO, kS}, 7)}, kW, {0, 3},
         {{2, 84, 1}}},
        {"four-way, straight", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, kN}, 7), R({kO, kS}, 7)}, kW, {0, 1},
         {{0, 254, 0}}},
        {"four-way, bearing off beside a road straight ahead",
         {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, East(17)}, 7), R({kO, kS}, 7)}, kW, {0, 2}, {{49, 116, 1}}},
        // Class 2 forking into two class 2 roads: the side of the other branch decides.
        {"class 2 fork, left branch", {OneWay({kW, kO}, 2), OneWay({kO, ne}, 2), OneWay({kO, se}, 2)}, kW, {0, 1},
         {{20, 116, 1}}},
        {"class 2 fork, right branch", {OneWay({kW, kO}, 2), OneWay({kO, ne}, 2), OneWay({kO, se}, 2)}, kW, {0, 2},
         {{21, 119, 1}}},
        {"class 2 fork met on a two-way road", {R({kW, kO}, 2), OneWay({kO, ne}, 2), OneWay({kO, se}, 2)}, kW, {0, 1},
         {{49, 116, 1}}},
        // Attribute bytes of the road taken.
        {"ramp attribute 4", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, se}, 9, u"匝道", 4)}, kW, {0, 2}, {{68, 141, 1}}},
        {"ramp attribute 5", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, se}, 9, u"匝道", 5)}, kW, {0, 2}, {{70, 147, 1}}},
        {"ramp attribute 6", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, se}, 9, u"匝道", 6)}, kW, {0, 2}, {{66, 135, 1}}},
        {"ramp attribute 7", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, se}, 9, u"匝道", 7)}, kW, {0, 2}, {{64, 129, 1}}},
        {"ramp attribute 8", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, se}, 9, u"匝道", 8)}, kW, {0, 2}, {{72, 153, 1}}},
        {"ramp attribute 9", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, se}, 9, u"匝道", 9)}, kW, {0, 2}, {{74, 159, 1}}},
        {"ramp attribute 10: a manoeuvre without a code",
         {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, se}, 9, u"匝道", 10)}, kW, {0, 2}, {{0, 254, 1}}},
        {"off a ramp onto an attribute 4 road",
         {OneWay({{-100, -40}, kO}, 9, u"匝道"), R({kW, kO}, 7), R({kO, kE}, 7, u"中正路", 4)}, {-100, -40}, {0, 2},
         {{68, 141, 1}}},
        {"off attribute 7 onto attribute 0", {R({kW, kO}, 7, u"匝道", 7), R({kO, kE}, 7), R({kO, se}, 7)}, kW, {0, 2},
         {{65, 132, 1}}},
        {"attribute 7 on to attribute 7", {R({kW, kO}, 7, u"匝道", 7), R({kO, kE}, 7), R({kO, se}, 7, u"匝道", 7)},
         kW, {0, 2}, {{0, 254, 0}}},
        {"attribute 5 to 5, keep left", {R({kW, kO}, 7, u"匝道", 5), R({kO, kE}, 7), R({kO, ne}, 7, u"匝道", 5)}, kW,
         {0, 2}, {{49, 116, 1}}},
        {"attribute 5 to 5 onto a ramp class, keep right",
         {R({kW, kO}, 7, u"匝道", 5), R({kO, kE}, 7), R({kO, se}, 9, u"匝道", 5)}, kW, {0, 2}, {{50, 119, 1}}},
        // Expressways (class 1).
        {"class 1 to class 1, left", {OneWay({kW, kO}, 1), OneWay({kO, kE}, 1), OneWay({kO, ne}, 1, u"環快")}, kW,
         {0, 2}, {{38, 67, 1}}},
        {"class 1 to class 1, right", {OneWay({kW, kO}, 1), OneWay({kO, kE}, 1), OneWay({kO, se}, 1, u"環快")}, kW,
         {0, 2}, {{39, 70, 1}}},
        {"class 1 on past a branch to the left keeps right",
         {OneWay({kW, kO}, 1), OneWay({kO, kE}, 1), OneWay({kO, ne}, 1, u"環快")}, kW, {0, 1}, {{39, 70, 1}}},
        {"off class 1, right", {OneWay({kW, kO}, 1), OneWay({kO, kE}, 1), OneWay({kO, se}, 7, u"建國北路")}, kW,
         {0, 2}, {{37, 64, 1}}},
        {"off class 1, left", {OneWay({kW, kO}, 1), OneWay({kO, kE}, 1), OneWay({kO, ne}, 7, u"建國北路")}, kW,
         {0, 2}, {{36, 61, 1}}},
        {"off class 1, straight", {OneWay({kW, kO}, 1), OneWay({kO, kN}, 1), OneWay({kO, East(-5)}, 7, u"建國北路")},
         kW, {0, 2}, {{35, 58, 1}}},
        {"onto class 1 at a fork", {R({kW, kO}, 7), R({kO, kE}, 7), OneWay({kO, ne}, 1, u"環快")}, kW, {0, 2},
         {{32, 49, 1}}},
        {"onto class 1 at a crossing, left", {R({kW, kO}, 7), R({kO, kE}, 7), OneWay({kO, kN}, 1), R({kO, kS}, 7)},
         kW, {0, 2}, {{33, 52, 1}}},
        // Freeways (class 0).
        {"onto class 0", {R({kW, kO}, 7), R({kO, kE}, 7), OneWay({kO, se}, 0, u"中山高")}, kW, {0, 2},
         {{16, 17, 1}}},
        {"leaving class 0", {OneWay({kW, kO}, 0), OneWay({kO, kE}, 0), OneWay({kO, se}, 9, u"匝道")}, kW, {0, 2},
         {{19, 26, 1}}},
        {"leaving class 0 1500 m on", {OneWay({{-1500, 0}, kO}, 0), OneWay({kO, kE}, 0), OneWay({kO, se}, 9)},
         {-1500, 0}, {0, 2}, {{19, 27, 1}}},
        {"leaving class 0 2500 m on", {OneWay({{-2500, 0}, kO}, 0), OneWay({kO, kE}, 0), OneWay({kO, se}, 9)},
         {-2500, 0}, {0, 2}, {{19, 28, 1}}},
        {"class 0 on class 0", {OneWay({kW, kO}, 0), OneWay({kO, kE}, 0), OneWay({kO, se}, 9)}, kW, {0, 1},
         {{0, 254, 0}}},
        {"class 0 into the 汐五高架, left branch",
         {OneWay({kW, kO}, 0, u"中山高速公路"), OneWay({kO, kE}, 0, u"中山高速公路"),
          OneWay({kO, ne}, 1, u"汐五高架道路")},
         kW, {0, 2}, {{20, 116, 1}}},
        {"class 0 into the 汐五高架, right branch",
         {OneWay({kW, kO}, 0, u"中山高速公路"), OneWay({kO, kE}, 0, u"中山高速公路"),
          OneWay({kO, se}, 1, u"汐五高架道路")},
         kW, {0, 2}, {{21, 119, 1}}},
        {"class 0 into the 汐五高架 where the node is no fork",
         {R({kW, kO}, 0, u"中山高速公路"), OneWay({kO, kE}, 0, u"中山高速公路"), OneWay({kO, ne}, 1, u"汐五高架道路")},
         kW, {0, 2}, {{0, 254, 0}}},
        {"class 0 onto another class 1 road",
         {OneWay({kW, kO}, 0, u"中山高速公路"), OneWay({kO, kE}, 0, u"中山高速公路"), OneWay({kO, ne}, 1, u"環東大道")},
         kW, {0, 2}, {{19, 26, 1}}},
        // A class 2 road is judged by where it leads.
        {"class 2 chain onto class 0",
         {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, {100, -100}}, 2, u"匝道"), R({{100, -100}, {200, -200}}, 2, u"匝道"),
          OneWay({{200, -200}, {300, -300}}, 0, u"中山高")},
         kW, {0, 2, 3, 4}, {{18, 23, 1}, {0, 254, 0}, {0, 254, 0}}},
        {"class 2 chain onto class 7",
         {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, {100, -100}}, 2, u"匝道"), R({{100, -100}, {200, -200}}, 2, u"匝道"),
          R({{200, -200}, {300, -300}}, 7, u"中山路")},
         kW, {0, 2, 3, 4}, {{0, 254, 0}, {0, 254, 0}, {0, 254, 0}}},
        {"class 2 onto class 0 and 1", {OneWay({kW, kO}, 2), OneWay({kO, kE}, 0), OneWay({kO, kN}, 1)}, kW, {0, 1},
         {{0, 254, 0}}},
        {"class 9 onto class 10", {OneWay({kW, kO}, 9, u"匝道"), OneWay({kO, kN}, 10, u"匝道")}, kW, {0, 1},
         {{0, 254, 0}}},
        // Partner classes under one name.
        {"onto the ramp of the same road, right",
         {R({kW, kO}, 3, u"台1線"), R({kO, kE}, 3, u"台1線"), R({kO, se}, 9, u"台1線匝道")}, kW, {0, 2},
         {{85, 192, 1}}},
        {"onto the ramp of the same road, left",
         {R({kW, kO}, 3, u"台1線"), R({kO, kE}, 3, u"台1線"), R({kO, ne}, 9, u"台1線匝道")}, kW, {0, 2},
         {{84, 189, 1}}},
        {"onto the ramp of the same road, straight",
         {R({kW, kO}, 3, u"台1線"), R({kO, kE}, 3, u"台1線"), R({kO, East(-10)}, 9, u"台1線匝道")}, kW, {0, 2},
         {{83, 186, 1}}},
        {"onto the ramp of another road", {R({kW, kO}, 3, u"台1線"), R({kO, kE}, 3, u"台1線"), R({kO, se}, 9, u"新生高架")},
         kW, {0, 2}, {{8, 96, 1}}},
        {"off the ramp onto its road", {OneWay({{-100, -40}, kO}, 9, u"台1線匝道"), R({kW, kO}, 3, u"台1線"), R({kO, kE}, 3, u"台1線")},
         {-100, -40}, {0, 2}, {{80, 177, 1}}},
        {"class 10 onto class 5 of the same name, left",
         {OneWay({{-100, -40}, kO}, 10, u"市民大道匝道"), R({kO, kN}, 5, u"市民大道"), R({kO, kS}, 5, u"市民大道")},
         {-100, -40}, {0, 1}, {{81, 180, 1}}},
        {"just off the ramp, the road's next junction is not announced",
         {OneWay({{-100, -40}, kO}, 9, u"台1線匝道"), R({kW, kO}, 3, u"台1線"), R({kO, {20, 0}}, 3, u"台1線"),
          R({{20, 0}, {120, 0}}, 3, u"台1線"), R({{20, 0}, {20, 100}}, 3, u"台1線")},
         {-100, -40}, {0, 2, 4}, {{80, 177, 1}, {0, 254, 0}}},
        {"40 m off the ramp, it is",
         {OneWay({{-100, -40}, kO}, 9, u"台1線匝道"), R({kW, kO}, 3, u"台1線"), R({kO, {40, 0}}, 3, u"台1線"),
          R({{40, 0}, {140, 0}}, 3, u"台1線"), R({{40, 0}, {40, 100}}, 3, u"台1線")},
         {-100, -40}, {0, 2, 4}, {{80, 177, 1}, {1, 81, 1}}},
        // Two turns the same way close together back onto the same road.
        {"two lefts 150 m apart are a U-turn",
         {R({{-200, 0}, kO}, 4, u"中正路一段"), R({kO, {0, 150}}, 7, u"迴轉道"), R({{0, 150}, {-200, 150}}, 4, u"中正路二段")},
         {-200, 0}, {0, 1, 2}, {{3, 99, 0}, {0, 254, 0}}},
        {"two rights 150 m apart are a U-turn",
         {R({{-200, 0}, kO}, 4, u"中正路"), R({kO, {0, -150}}, 7, u"迴轉道"), R({{0, -150}, {-200, -150}}, 4, u"中正路")},
         {-200, 0}, {0, 1, 2}, {{4, 102, 0}, {0, 254, 0}}},
        {"two lefts 250 m apart stay two",
         {R({{-200, 0}, kO}, 4, u"中正路"), R({kO, {0, 250}}, 7, u"迴轉道"), R({{0, 250}, {-200, 250}}, 4, u"中正路")},
         {-200, 0}, {0, 1, 2}, {{1, 81, 1}, {1, 81, 1}}},
        {"two lefts onto another road stay two",
         {R({{-200, 0}, kO}, 4, u"中正路"), R({kO, {0, 150}}, 7, u"迴轉道"), R({{0, 150}, {-200, 150}}, 4, u"民生路")},
         {-200, 0}, {0, 1, 2}, {{1, 81, 1}, {1, 81, 1}}},
        // Two-link nodes: only the bend of the road counts, and the distance runs on.
        {"chain of two-link nodes",
         {R({{-100, 0}, kO}, 7), R({kO, East(20)}, 7), R({East(20), {East(20).east + 100, East(20).north}}, 7),
          R({{East(20).east + 100, East(20).north}, {East(20).east + 100, East(20).north + 100}}, 7)},
         {-100, 0}, {0, 1, 2, 3}, {{0, 254, 0}, {0, 254, 0}, {1, 82, 1}}},
        {"chain of class 2 links", {R({kW, kO}, 2), R({kO, kN}, 2)}, kW, {0, 1}, {{0, 254, 0}}},
        // Near-straight branches.
        {"branch at 160 beside one at 165: keep left",
         {R({kW, kO}, 7), R({kO, East(20)}, 7), R({kO, East(-15)}, 7)}, kW, {0, 1}, {{49, 116, 1}}},
        {"branch at 160 beside a turn: nothing",
         {R({kW, kO}, 7), R({kO, East(20)}, 7), R({kO, East(-45)}, 7)}, kW, {0, 1}, {{0, 254, 0}}},
        {"branch at 140 near another: keep right",
         {R({kW, kO}, 7), R({kO, East(-40)}, 7), R({kO, East(30)}, 7)}, kW, {0, 1}, {{50, 119, 1}}},
        {"branch at 140 far from another: turn",
         {R({kW, kO}, 7), R({kO, East(40)}, 7), R({kO, East(-80)}, 7)}, kW, {0, 1}, {{1, 81, 1}}},
        {"one-way in, straight on past a branch", {OneWay({kW, kO}, 7), R({kO, kE}, 7), R({kO, East(45)}, 7)}, kW,
         {0, 1}, {{0, 254, 0}}},
        // Routes too short for a manoeuvre.
        {"route of two steps", {R({kW, kO}, 7), R({kO, kE}, 7), R({kO, kN}, 7)}, kW, {0}, {}},
        {"route of one step", {R({kW, kO}, 7), R({kO, kE}, 7)}, kW, {}, {}},
    };
}

// Adds nothing to its base; the tests build their own maps and routes as locals.
class ManeuverClassifierTest : public DeviceRootFixture {};

// Each row goes through the whole path: its roads are written to a map file and read back through
// MapDatabase, its route is turned into steps, and each field of each item is compared after
// classification.
TEST_F(ManeuverClassifierTest, JunctionsGetTheirCodesAndFirstInstructions) {
    int mapNumber = 0;
    for (const Case& c : JunctionCases()) {
        SCOPED_TRACE(c.name);
        mapwriter::RoadMapBuilder builder(mapwriter::StandardLayerPlan());
        // Filled in the order of c.roads, so a route index also picks the handle of its road.
        std::vector<int32_t> handles;
        for (const Road& road : c.roads) {
            mapwriter::RoadSpec spec;
            for (const Metres& m : road.points) {
                const MapPoint p = ToMap(m);
                spec.points.emplace_back(p.x, p.y);
            }
            spec.roadClass = road.roadClass;
            spec.flag2 = road.attribute;
            spec.name = road.name;
            spec.oneWay = road.oneWay;
            handles.push_back(builder.AddRoad(spec));
        }
        const MapPoint start = ToMap(c.start);
        // Asked only after the roads are in the builder, since the node exists because a road ends
        // there.
        int32_t node = builder.NodeAt(start.x, start.y);
        // The letter comes from the counter modulo 26, so the 27th row writes to the name ending
        // in "a" again. That works because each round closes its map before the next one starts.
        const std::u16string path = u"\\junction" + std::u16string(1, char16_t(u'a' + mapNumber++ % 26)) + u".Q37";
        ASSERT_TRUE(WriteBuiltMap(builder, path.c_str(), kX0, kY0));
        MapDatabase map;
        ASSERT_EQ(map.Open(path.c_str(), ScreenSetup{240, 320, 120, 160}, 1), 1);

        // The first step is the start itself, with no link leading to it and no length.
        std::vector<RouteStep> steps{RouteStep{node, -1, 0}};
        for (int r : c.route) {
            const auto [a, b] = builder.RoadEnds(handles[size_t(r)]);
            // Catches a row whose route jumps between roads that do not touch. The check looks at
            // end points only, so keeping to the direction of one-way roads is up to the row.
            ASSERT_TRUE(node == a || node == b) << "road " << r << " does not go on from the last node";
            // Moves to the other end of the road, whichever way its points run.
            node = node == a ? b : a;
            const auto& points = builder.Road(handles[size_t(r)]).points;
            // Whole metres. These lengths add up to the distance that picks the near, middle or
            // far instruction, so a row close to a limit depends on this rounding.
            const int32_t length = int32_t(std::lround(mapwriter::RoadMapBuilder::LengthMetres(points)));
            steps.push_back(RouteStep{node, builder.LinkId(handles[size_t(r)]), length});
        }
        // Starts each field at 7, a value no row expects, so a field that the classifier leaves
        // unwritten shows up as a failure, including at the first and last nodes.
        std::vector<ManeuverItem> items(steps.size(), ManeuverItem{7, 7, 7, 7, 7});
        ComputedRoute route{};
        // The route only points into the two vectors, so they must not grow or go away while it is
        // in use.
        route.steps = steps.data();
        route.items = items.data();
        route.stepCount = int32_t(steps.size());
        ManeuverClassifier classifier(map, ToMap(kO));
        classifier.AssignManeuverCodes(route);

        // The sizes are unsigned. An empty route still has one step, and 1 - 2 would wrap round to
        // a huge number instead of giving 0.
        ASSERT_EQ(c.expected.size(), steps.size() < 2 ? 0 : steps.size() - 2);
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "route node " << i);
            const ManeuverItem& item = items[i];
            const bool inner = i > 0 && i + 1 < items.size();
            // The start and the end of the route have no road on one side and so no manoeuvre:
            // code 0, instruction 254 and flag 0.
            const Expected e = inner ? c.expected[i - 1] : Expected{0, 254, 0};
            EXPECT_EQ(item.spokenState, 0);
            EXPECT_EQ(item.maneuverCode, e.code);
            EXPECT_EQ(item.pendingInstruction, e.pending);
            EXPECT_EQ(item.reserved, 0);
            EXPECT_EQ(item.hasManeuver, e.flag);
        }
        // Closed inside the loop because a later round may write to the same file name.
        map.Close();
    }
}

// A node whose record claims more links than a node holds is read up to the thirteen it can.
TEST_F(ManeuverClassifierTest, ANodeIsReadUpToItsCapacity) {
    TestNetwork net;
    const int west = net.AddNode(kX0 - 1000, kY0);
    const int junction = net.AddNode(kX0, kY0);
    const int east = net.AddNode(kX0 + 1000, kY0);
    const int north = net.AddNode(kX0, kY0 + 1000);
    const int in = net.AddRoad(west, junction, 100);
    const int ahead = net.AddRoad(junction, east, 100);
    const int left = net.AddRoad(junction, north, 100);
    // This first build makes the link ids available for the loop below. The map is written from a
    // second build, which takes in the extra links.
    net.Build();
    for (int k = 0; k < 20; ++k) {
        // Twenty more copies of the link to the east, on top of the three real roads, bring the
        // node to 23 links.
        net.extraLinks.emplace_back(junction, mapwriter::GraphLink{east, net.linkIds[size_t(ahead)], 100, 7});
    }
    Write(u"\\crowded.Q37", mapwriter::BuildMapImage(net.Build()));
    MapDatabase map;
    ASSERT_EQ(map.Open(u"\\crowded.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
    RoadNode node;
    ASSERT_EQ(map.ReadNode(junction, &node), 1);
    // The count comes back as stored, not cut down to what the node can hold, so code that walks
    // the links has to set its own bound.
    ASSERT_EQ(node.linkCount, 23);

    // East to the junction, then north, which is a left turn. With three nodes, only items[1] can
    // receive a manoeuvre.
    RouteStep steps[] = {
        {west, -1, 0}, {junction, net.linkIds[size_t(in)], 100}, {north, net.linkIds[size_t(left)], 100}};
    ManeuverItem items[3] = {};
    ComputedRoute route{};
    route.steps = steps;
    route.items = items;
    route.stepCount = 3;
    ManeuverClassifier classifier(map, MapPoint{kX0, kY0});
    // The surplus links must not change the answer in either mode, and the full pass over the
    // route below has to agree with these direct calls.
    EXPECT_EQ(classifier.ClassifyJunction(junction, steps[1].linkId, steps[2].linkId, ManeuverClassifier::kPlainMode),
              kJunctionLeft);
    EXPECT_EQ(classifier.ClassifyJunction(junction, steps[1].linkId, steps[2].linkId,
                                          ManeuverClassifier::kExpresswayMode),
              kJunctionLeft);
    classifier.AssignManeuverCodes(route);
    EXPECT_EQ(items[1].maneuverCode, kManeuverLeft);
    map.Close();
}

}  // namespace

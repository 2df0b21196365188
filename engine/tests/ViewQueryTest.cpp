/*
 * Builds small map files in memory, opens them through MapDatabase and checks what a view query, a
 * tap, a lookup by id and a route overlay return. Tests mostly place features by pixel: AtPixel
 * turns a pixel into map units, the model is written as an image, and Open loads it with the
 * shared screen setup. Query then fills display lists that belong to the fixture's m_db, so a test
 * reads its results before it queries again. RouteOverlayTest adds a straight road and a two-step
 * route along it. The last test damages a map at random and runs the same calls on whatever still
 * opens.
 */
#include "engine/ViewQuery.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "engine/tests/TestMaps.h"
#include "wstr.h"

namespace {

using mapwriter::Feature;
using mapwriter::Poi;

// The view of every test: 240 x 320 pixels, 100 map units a pixel, centre drawn at (120, 160).
constexpr int32_t kCentreX = 121000000;
constexpr int32_t kCentreY = 25000000;
// The anchor in kScreen fixes both edges: 120 pixels of 100 units put the left edge 12000 west of
// the centre, and 160 pixels put the bottom edge 16000 south of it. Changing the anchor or the
// scale means changing these too.
constexpr int32_t kLeft = kCentreX - 12000;
constexpr int32_t kBottom = kCentreY - 16000;
constexpr ScreenSetup kScreen{240, 320, 120, 160};

// Map point drawn at a pixel of the unrotated view.
std::pair<int32_t, int32_t> AtPixel(int32_t sx, int32_t sy) { return {kLeft + sx * 100 + 50, kBottom + (320 - sy) * 100 + 50}; }

Poi PoiAt(int32_t sx, int32_t sy, const char16_t* name) {
    Poi p;
    // AtPixel adds 50 units, half a pixel, so that a point lies between pixel boundaries and not
    // on one: pixel column 10 becomes kLeft + 1050. Screen rows count downwards while map y grows
    // northwards, hence its 320 - sy.
    std::tie(p.x, p.y) = AtPixel(sx, sy);
    p.name = name;
    return p;
}

// Serves for area outlines as well as lines. Repeated pixels stay separate points, which the "one
// pixel" line in the first test depends on.
Feature LineThrough(std::vector<std::pair<int32_t, int32_t>> pixels, const char16_t* name, uint8_t featureClass = 0) {
    Feature f;
    for (auto [sx, sy] : pixels) {
        f.points.push_back(AtPixel(sx, sy));
    }
    f.name = name;
    f.featureClass = featureClass;
    return f;
}

class ViewQueryTest : public DeviceRootFixture {
protected:
    bool Open(const mapwriter::MapModel& model) {
        Write(u"\\map.Q37", mapwriter::BuildMapImage(model));
        return m_db.Open(u"\\map.Q37", kScreen, 0) == 1;
    }
    // Width and height are in map units: 24000 over 240 pixels and 32000 over 320 both give 100
    // units a pixel, the scale AtPixel assumes. The visible and labelled pointers stay null unless
    // a test sets them.
    ViewWindow View(int32_t rotation = 0) {
        ViewWindow w{};
        w.centreX = kCentreX;
        w.centreY = kCentreY;
        w.width = 24000;
        w.height = 32000;
        w.rotation = rotation;
        w.decimationStep = 1;
        return w;
    }
    // The window is taken by value, so a centre that QueryView writes back is lost here; a test
    // that checks it calls QueryView itself. The returned reference points into m_db and is not a
    // copy.
    const DisplayLists& Query(ViewWindow w) {
        EXPECT_EQ(m_db.QueryView(w), 1);
        return *m_db.GetDisplayLists();
    }

    MapDatabase m_db;
};

TEST_F(ViewQueryTest, FillsListsInScreenCoordinates) {
    auto model = BaseMapModel();
    // The third POI is at column 300 of a 240 pixel screen, so it must be missing even though its
    // layer is visible.
    model.sections.push_back(PoiSection(u"Food", {PoiAt(10, 20, u"tea"), PoiAt(230, 300, u"noodles"), PoiAt(300, 20, u"off")}));
    model.sections.push_back(PoiSection(u"Hidden", {PoiAt(50, 50, u"x")}));
    // The number after the layer name is the id of the section's first feature; those after it
    // count up from there.
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 1000,
                                            {LineThrough({{10, 10}, {60, 10}, {60, 80}}, u"中山路"),
                                             LineThrough({{500, 10}, {600, 10}}, u"far away"),
                                             LineThrough({{100, 100}, {100, 100}}, u"one pixel")}));
    auto park = LineThrough({{100, 100}, {140, 100}, {140, 140}, {100, 140}}, u"Park");
    park.secondName = u"公園";
    model.sections.push_back(FeatureSection(mapwriter::kAreaSection, u"Parks", 9000, {park}));
    ASSERT_TRUE(Open(model));
    // One flag per layer, in the order the sections were added. The two kinds of flag treat null
    // differently: lines and areas have no visible flags here and are still collected, while areas
    // have no labelled flags and get an empty name.
    const int32_t poiVisible[] = {1, 0};
    const int32_t poiLabelled[] = {1, 1};
    const int32_t lineLabelled[] = {1};
    ViewWindow w = View();
    w.poiVisible = poiVisible;
    w.poiLabelled = poiLabelled;
    w.lineLabelled = lineLabelled;
    const DisplayLists& lists = Query(w);
    ASSERT_EQ(lists.poiCount, 2);
    EXPECT_EQ(lists.pois[0].x, 10);
    EXPECT_EQ(lists.pois[0].y, 20);
    EXPECT_EQ(std::u16string(lists.pois[0].name), u"tea");
    EXPECT_EQ(std::u16string(lists.pois[1].name), u"noodles");
    ASSERT_EQ(lists.lineCount, 1);  // the far one is outside, the one-pixel one is dropped
    const FeatureDisplayEntry& line = lists.lines[0];
    EXPECT_EQ(line.record.pointCount, 3);
    EXPECT_EQ(line.points[2], (MapPoint{60, 80}));
    EXPECT_EQ(std::u16string(line.name), u"中山路");
    // Three points of the street and four of the park. The two lines left out take no room in the
    // point buffer.
    EXPECT_EQ(lists.pointsUsed, 3 + 4);
    ASSERT_EQ(lists.areaCount, 1);
    EXPECT_EQ(lists.areas[0].name[0], 0);  // areas not labelled
    EXPECT_EQ(lists.areas[0].record.id, 9000);
    // Names used: two POI names with terminators, then the line's reserved room.
    EXPECT_EQ(lists.namesUsed, 4 + 8 + 3 + 0 + 2 + 4 + 2 + 2);

    // Without visible flags the POI at (50, 50) in the "Hidden" layer joins the two of "Food",
    // which makes three.
    w.poiVisible = nullptr;
    w.lineVisible = poiVisible + 1;  // the only line layer hidden
    const DisplayLists& again = Query(w);
    EXPECT_EQ(again.poiCount, 3);
    EXPECT_EQ(again.lineCount, 0);
    EXPECT_EQ(again.areaCount, 1);
}

TEST_F(ViewQueryTest, CentreBeyondTheMeridianIsWrittenBack) {
    auto model = BaseMapModel();
    model.sections.push_back(PoiSection(u"Food", {}));
    ASSERT_TRUE(Open(model));
    ViewWindow w = View();
    // The centre is wrapped by a full turn of 360000000 units: 190000000 - 360000000 = -170000000,
    // and the other way round for the negative centre below.
    w.centreX = 190000000;
    EXPECT_EQ(m_db.QueryView(w), 1);
    EXPECT_EQ(w.centreX, -170000000);
    w.centreX = -190000000;
    m_db.QueryView(w);
    EXPECT_EQ(w.centreX, 170000000);
}

TEST_F(ViewQueryTest, ViewAcrossTheMeridianCollectsBothSides) {
    auto model = BaseMapModel();
    Poi east;
    east.x = 179999000;  // 0.001 degree west of the meridian, beyond the screen's left edge
    east.y = 0;
    Poi west;
    west.x = -179995000;
    west.y = 0;
    model.sections.push_back(PoiSection(u"Food", {west, east}));
    Feature line;
    line.points = {{179995000, -1000}, {179999000, 1000}};
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 0, {line}));
    ASSERT_TRUE(Open(model));
    ViewWindow w = View();
    // The edge is -179995000 - 12000 = -180007000. The east POI shifted by a full turn is at
    // -180001000, 6000 units or 60 pixels from that edge; the line's ends shift to -180005000 and
    // -180001000, columns 20 and 60.
    w.centreX = -179995000;  // left edge at -180.007 degrees
    w.centreY = 0;
    const DisplayLists& lists = Query(w);
    ASSERT_EQ(lists.poiCount, 2);
    EXPECT_EQ(lists.pois[0].x, 120);  // the west one, first pass
    EXPECT_EQ(lists.pois[1].x, 60);   // +179.999 drawn 360 degrees to the west
    ASSERT_EQ(lists.lineCount, 1);
    EXPECT_EQ(lists.lines[0].points[0].x, 20);
    EXPECT_EQ(lists.lines[0].points[1].x, 60);
    // The same from the other side: the centre east of +179.99.
    w.centreX = 179995000;
    // The left edge is now 179983000, so the east POI needs no shift and is drawn at 16000 / 100 =
    // 160. It also comes first now, although the section lists it second: the pass on the centre's
    // own side precedes the shifted one. The west POI becomes 180005000, column 220.
    const DisplayLists& other = Query(w);
    ASSERT_EQ(other.poiCount, 2);
    EXPECT_EQ(other.pois[0].x, 160);
    EXPECT_EQ(other.pois[1].x, 220);
}

// A turned view needs a larger upright box to cover it, and that box reaches features that are not
// on the screen. The first line lies about 119 pixels left of and 159 above the centre; a 45
// degree turn either way carries it some 197 pixels out along one axis, past the half width of 120
// or the half height of 160.
TEST_F(ViewQueryTest, RotationLeavesOutWhatOnlyTheCornersCover) {
    auto model = BaseMapModel();
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 0,
                                            {LineThrough({{1, 1}, {6, 6}}, u"corner"),
                                             LineThrough({{115, 155}, {125, 165}}, u"centre")}));
    ASSERT_TRUE(Open(model));
    EXPECT_EQ(Query(View(0)).lineCount, 2);
    const DisplayLists& rotated = Query(View(45));
    ASSERT_EQ(rotated.lineCount, 1);
    // Ids start at 0 in this section, so 1 is the line through the centre.
    EXPECT_EQ(rotated.lines[0].record.id, 1);
    // The centre stays at the anchor whatever the rotation.
    const DisplayLists& turned = Query(View(90));
    // A quarter turn swaps the corner line's offsets, putting it about 159 pixels to the side,
    // beyond the half width of 120.
    ASSERT_EQ(turned.lineCount, 1);
}

TEST_F(ViewQueryTest, FullPoiListStillCollectsLinesAndAreas) {
    auto model = BaseMapModel();
    std::vector<Poi> pois;
    // The points fill rows 10 to 12, all on the screen, so only the capacity can limit the count.
    // The expectation holds only while kPoiCapacity is at most 700.
    for (int i = 0; i < 700; ++i) {
        pois.push_back(PoiAt(i % 240, 10 + i / 240, u"p"));
    }
    model.sections.push_back(PoiSection(u"Food", pois));
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 0, {LineThrough({{1, 1}, {6, 6}}, u"a")}));
    model.sections.push_back(
        FeatureSection(mapwriter::kAreaSection, u"Park", 0, {LineThrough({{1, 1}, {6, 6}, {1, 6}}, u"b")}));
    ASSERT_TRUE(Open(model));
    const DisplayLists& lists = Query(View());
    EXPECT_EQ(lists.poiCount, ViewQuery::kPoiCapacity);
    EXPECT_EQ(lists.lineCount, 1);
    EXPECT_EQ(lists.areaCount, 1);
}

TEST_F(ViewQueryTest, FullLineListStopsLinesOnly) {
    auto model = BaseMapModel();
    // Five lines more than fit, all on the screen. The second line layer must add nothing to the
    // full list, yet the area layer after it must still be read.
    std::vector<Feature> lines(ViewQuery::kLineCapacity + 5, LineThrough({{1, 1}, {3, 3}}, u""));
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 0, lines, false));
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"More", 0, {LineThrough({{1, 1}, {3, 3}}, u"")}));
    model.sections.push_back(
        FeatureSection(mapwriter::kAreaSection, u"Park", 0, {LineThrough({{1, 1}, {6, 6}, {1, 6}}, u"b")}));
    ASSERT_TRUE(Open(model));
    const DisplayLists& lists = Query(View());
    EXPECT_EQ(lists.lineCount, ViewQuery::kLineCapacity);
    EXPECT_EQ(lists.areaCount, 1);
}

TEST_F(ViewQueryTest, EqualKeysAtTheWindowEdgeAreAllCollected) {
    auto model = BaseMapModel();
    std::vector<Poi> pois;
    // All nine POIs share the same x, equal to the window's lower bound, and differ only in y. A
    // search that settled in the middle of such a run without going back to its start would lose
    // some of them.
    for (int i = 0; i < 9; ++i) {
        Poi p;
        p.x = kLeft;  // exactly on the left edge
        p.y = kCentreY + i;
        pois.push_back(p);
    }
    model.sections.push_back(PoiSection(u"Food", pois));
    ASSERT_TRUE(Open(model));
    EXPECT_EQ(Query(View()).poiCount, 9);
}

TEST_F(ViewQueryTest, IdentifyFindsPoiThenNearestLineThenArea) {
    auto model = BaseMapModel();
    // "near" is 5 pixels from the tap at (100, 100) on each axis, so about 7 in a straight line,
    // and is still found with a radius of 5. "six away" is 6 rows above the tap at (200, 100) and
    // is just missed.
    model.sections.push_back(PoiSection(u"Food", {PoiAt(95, 95, u"near"), PoiAt(200, 94, u"six away")}));
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"A", 100, {LineThrough({{50, 90}, {150, 90}}, u"above")}));
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"B", 200, {LineThrough({{50, 110}, {150, 110}}, u"below")}));
    model.sections.push_back(
        FeatureSection(mapwriter::kAreaSection, u"P", 300, {LineThrough({{10, 200}, {60, 200}, {60, 250}, {10, 250}}, u"first")}));
    model.sections.push_back(
        FeatureSection(mapwriter::kAreaSection, u"Q", 400, {LineThrough({{20, 210}, {70, 210}, {70, 260}, {20, 260}}, u"second")}));
    ASSERT_TRUE(Open(model));
    // Two flags, since there are two line layers and two area layers; the single POI layer uses
    // the first.
    const int32_t labelled[] = {1, 1};
    ViewWindow w = View();
    w.poiLabelled = labelled;
    w.lineLabelled = labelled;
    w.areaLabelled = labelled;
    Query(w);
    SearchResult r;
    ASSERT_EQ(m_db.Identify(100, 100, &r, 5, 20, 1), 1);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(std::u16string(r.name), u"near");
    // Six pixels from a POI: the line search runs; two lines 10 pixels away, the later wins.
    ASSERT_EQ(m_db.Identify(200, 100, &r, 5, 20, 1), 0);
    // A POI radius of 0 rules out "near", so the search goes on to the lines at rows 90 and 110.
    // In the call before, the tap at column 200 was 50 columns past the end of both lines, outside
    // the radius of 20.
    ASSERT_EQ(m_db.Identify(100, 100, &r, 0, 20, 1), 1);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.key, 200);
    EXPECT_EQ(std::u16string(r.name), u"below");
    EXPECT_EQ(r.displayIndex, 1);
    // The position given for a line is the middle of its bounding box, not the point nearest the
    // tap.
    EXPECT_EQ(r.x, (int64_t{r.minX} + r.maxX) / 2);
    ASSERT_EQ(m_db.Identify(100, 100, &r, 0, 9, 1), 0);  // both beyond the radius
    // Two areas hold the tap: the earlier layer's.
    ASSERT_EQ(m_db.Identify(40, 230, &r, 5, 5, 1), 1);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.key, 300);
    EXPECT_EQ(std::u16string(r.name), u"first");
    // With the last argument 0 areas are not searched, so the same tap finds nothing.
    EXPECT_EQ(m_db.Identify(40, 230, &r, 5, 5, 0), 0);
}

TEST_F(ViewQueryTest, FeatureInformationById) {
    auto model = BaseMapModel();
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"A", 100, {LineThrough({{50, 90}, {150, 90}}, u"a")}));
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"B", 200, {LineThrough({{0, 0}, {30, 40}}, u"b")}));
    model.sections.push_back(FeatureSection(mapwriter::kAreaSection, u"P", 300, {LineThrough({{1, 1}, {5, 5}, {1, 5}}, u"p")}));
    ASSERT_TRUE(Open(model));
    SearchResult r{};
    ASSERT_EQ(m_db.LineInfo(200, &r), 1);
    EXPECT_EQ(std::u16string(r.name), u"b");
    ASSERT_EQ(m_db.AreaInfo(300, &r), 1);
    // AreaInfo reports kind 1 for an area, where Identify reports 2.
    EXPECT_EQ(r.kind, 1);
    // A marker value: the failed lookups below must leave the result's key as it was. They cover
    // an id just past the last line, a negative id, and a line's id asked for as an area.
    r.key = 5;
    EXPECT_EQ(m_db.LineInfo(201, &r), 0);
    EXPECT_EQ(m_db.LineInfo(-1, &r), 0);
    EXPECT_EQ(m_db.AreaInfo(200, &r), 0);
    EXPECT_EQ(r.key, 5);
    // An unknown id gives the point (0, 0), which by itself cannot be told from a real point
    // there.
    EXPECT_EQ(m_db.Engine().LinePoint(201, 0), (MapPoint{0, 0}));
    const auto start = AtPixel(0, 0);
    EXPECT_EQ(m_db.Engine().LinePoint(200, 0), (MapPoint{start.first, start.second}));
    // 3000 x 4000 map units at 25 degrees north: 302 m east and 444 m north.
    EXPECT_NEAR(m_db.Engine().LineLength(200), 537.0f, 3.0f);
    EXPECT_NE(m_db.LineGeometry(100), nullptr);
    EXPECT_EQ(m_db.LineGeometry(300), nullptr);
}

// The road with id 100 runs along row 160 with a point every 50 pixels from column 20 to 220. The
// second feature, id 101, differs in class, for the test of steps that are passed over.
class RouteOverlayTest : public ViewQueryTest {
protected:
    void SetUp() override {
        ViewQueryTest::SetUp();
        auto model = BaseMapModel();
        model.sections.push_back(FeatureSection(
            mapwriter::kLineSection, u"Freeway", 100,
            {LineThrough({{20, 160}, {70, 160}, {120, 160}, {170, 160}, {220, 160}}, u"road"),
             LineThrough({{20, 200}, {220, 200}}, u"wrong class", 5)}));
        ASSERT_TRUE(Open(model));
        // Node 1 sits on the road's first point and every other node on its last, so the route
        // runs along the road in stored order.
        m_db.Engine().SetNodeSourceForTesting([](int32_t node, MapPoint* position) {
            const auto p = AtPixel(node == 1 ? 20 : 220, 160);
            *position = MapPoint{p.first, p.second};
            return 1;
        });
        ViewWindow w = View();
        Query(w);
        // The first step only names the node the route leaves from, with link -1; the second
        // reaches node 2 over link 100. The route borrows the vector's storage, so m_route.steps
        // must be set again whenever m_steps may have reallocated.
        m_steps = {{1, -1, 0}, {2, 100, 2000}};
        m_route = ComputedRoute{};
        m_route.steps = m_steps.data();
        m_route.stepCount = static_cast<int32_t>(m_steps.size());
        m_route.end.linkId = 100;
    }
    // The foot is kept in map units, so the pixel is converted first.
    void SetFoot(RoadSnap& snap, int32_t sx, int32_t sy) {
        const auto p = AtPixel(sx, sy);
        snap.footX = p.first;
        snap.footY = p.second;
    }

    std::vector<RouteStep> m_steps;
    ComputedRoute m_route{};
};

TEST_F(RouteOverlayTest, TrimsTheRouteAtItsEnds) {
    SetFoot(m_route.start, 80, 160);
    SetFoot(m_route.end, 190, 160);
    ASSERT_EQ(m_db.BuildRouteOverlay(View(), &m_route), 1);
    const RouteOverlayLists& overlay = *m_db.GetRouteOverlay();
    ASSERT_EQ(overlay.count, 1);
    const FeatureDisplayEntry& e = overlay.entries[0];
    // The road starts at the first node: the part from the start on is kept; it does not start
    // at the last node: the part up to the end is kept.
    ASSERT_EQ(e.record.pointCount, 4);
    // Column 80 lies between the points at 70 and 120, so the points at 20 and 70 go and the foot
    // takes their place. Column 190 lies between 170 and 220 and replaces the last point, leaving
    // 80, 120, 170, 190.
    EXPECT_EQ(e.points[0], (MapPoint{80, 160}));
    EXPECT_EQ(e.points[1], (MapPoint{120, 160}));
    EXPECT_EQ(e.points[2], (MapPoint{170, 160}));
    EXPECT_EQ(e.points[3], (MapPoint{190, 160}));
}

TEST_F(RouteOverlayTest, EndsAwayFromTheRoadLeaveItWhole) {
    // Six rows off the road is already too far for the start to trim it, and the other foot is off
    // the screen altogether.
    SetFoot(m_route.start, 80, 166);
    SetFoot(m_route.end, 300, 300);
    ASSERT_EQ(m_db.BuildRouteOverlay(View(), &m_route), 1);
    EXPECT_EQ(m_db.GetRouteOverlay()->entries[0].record.pointCount, 5);
}

// Zoomed in to a few map units, the far end of a long road lies beyond the int32 pixel range and
// is drawn at its limit; trimming the route there compares such points without overflowing.
TEST_F(ViewQueryTest, TrimmingCopesWithPointsAtThePixelLimit) {
    auto model = BaseMapModel();
    Feature road;
    // At 10 pixels a unit the first two points are drawn at columns 70 and 170. The third would be
    // at 120 + 3000000000, above INT32_MAX, and is held at that limit.
    road.points = {{kCentreX - 5, kCentreY}, {kCentreX + 5, kCentreY}, {kCentreX + 300000000, kCentreY}};
    road.name = u"long road";
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Freeway", 100, {road}));
    ASSERT_TRUE(Open(model));
    // Both nodes answer with the road's first point, so the end trim also takes the road as
    // starting at the last node and keeps the part from the foot on, not the part up to it.
    m_db.Engine().SetNodeSourceForTesting([](int32_t, MapPoint* position) {
        *position = MapPoint{kCentreX - 5, kCentreY};
        return 1;
    });
    std::vector<RouteStep> steps = {{1, -1, 0}, {2, 100, 2000}};
    ComputedRoute route{};
    route.steps = steps.data();
    route.stepCount = 2;
    route.start.footX = route.end.footX = kCentreX + 10;  // on the far segment
    route.start.footY = route.end.footY = kCentreY;
    route.end.linkId = 100;
    ViewWindow w = View();
    w.width = 24;
    w.height = 32;
    ASSERT_EQ(m_db.BuildRouteOverlay(w, &route), 1);
    const FeatureDisplayEntry& e = m_db.GetRouteOverlay()->entries[0];
    ASSERT_EQ(e.record.pointCount, 2);
    // The foot is 10 units east of the centre: 120 + 10 * 10 = 220.
    EXPECT_EQ(e.points[0], (MapPoint{220, 160}));
    EXPECT_EQ(e.points[1], (MapPoint{INT32_MAX, 160}));
}

TEST_F(RouteOverlayTest, BadStepsGiveNoOverlay) {
    EXPECT_EQ(m_db.BuildRouteOverlay(View(), nullptr), 0);
    m_steps[1].linkId = 999;  // no such feature
    EXPECT_EQ(m_db.BuildRouteOverlay(View(), &m_route), 0);
    m_steps[1].linkId = 101;  // its class names no line layer: passed over, nothing left
    EXPECT_EQ(m_db.BuildRouteOverlay(View(), &m_route), 0);
    m_steps.push_back({2, 100, 10});
    // push_back may have moved the steps, so the pointer is taken again. Link 101 is still passed
    // over, and link 100 after it gives the one entry.
    m_route.steps = m_steps.data();
    m_route.stepCount = 3;
    EXPECT_EQ(m_db.BuildRouteOverlay(View(), &m_route), 1);
    EXPECT_EQ(m_db.GetRouteOverlay()->count, 1);
}

}  // namespace

namespace {

// Random damage to the sections of a writer-made map: the open either refuses the file or every
// read stays inside the mapping and the buffers (run under the sanitizers to see it).
TEST_F(ViewQueryTest, RandomDamageStaysInside) {
    auto model = BaseMapModel();
    std::vector<Poi> pois;
    std::vector<Feature> lines;
    for (int i = 0; i < 450; ++i) {
        pois.push_back(PoiAt(i % 240, i % 320, u"place"));
        Feature f = LineThrough({{i % 240, i % 300}, {i % 240 + 5, i % 300 + 9}, {i % 200, 10}}, u"road");
        f.secondName = u"alt";
        // Alternates between lines so that the damage falls on features with either setting.
        f.relative = i % 2 == 0;
        lines.push_back(f);
    }
    model.sections.push_back(PoiSection(u"Food", pois));
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 0, lines, true, true));
    model.sections.push_back(FeatureSection(mapwriter::kAreaSection, u"Park", 1000, lines, true, false));
    mapwriter::MapLayout layout;
    const std::vector<uint8_t> pristine = mapwriter::BuildMapImage(model, &layout);
    // Damage starts at the first section, so everything before it stays as written.
    const size_t sectionsStart = layout.sectionOffsets[0];
    // The fixed seed makes every run damage the same bytes, so a failing round can be repeated.
    std::mt19937 random(99);
    const int32_t labelled[] = {1};
    int opened = 0;
    for (int round = 0; round < 150; ++round) {
        std::vector<uint8_t> image = pristine;
        // Between 1 and 20 bytes a round, from light to heavy damage and round again.
        for (int k = 0; k < 1 + round % 20; ++k) {
            image[sectionsStart + random() % (image.size() - sectionsStart)] = static_cast<uint8_t>(random());
        }
        Write(u"\\damaged.Q37", image);
        MapDatabase db;
        if (db.Open(u"\\damaged.Q37", kScreen, 0) == 1) {
            ++opened;
            ViewWindow w = View(round % 3 == 0 ? 30 : 0);
            w.poiLabelled = w.lineLabelled = w.areaLabelled = labelled;
            // Runs through 0 to 3, so a step of 0 is exercised too.
            w.decimationStep = round % 4;
            // Called directly and not through Query, because a damaged map may make the query
            // fail, and that is allowed here.
            db.QueryView(w);
            SearchResult r;
            db.Identify(100, 100, &r, 5, 50, 1);
            // The last id tried is 455, past the 450 lines and areas in the map, so unknown ids
            // are asked for as well.
            for (int32_t id = 0; id < 460; id += 7) {
                db.LineInfo(id, &r);
                db.AreaInfo(1000 + id, &r);
                db.Engine().LinePoint(id, 1);
            }
            std::vector<RouteStep> steps = {{1, -1, 0}, {2, 3, 10}, {3, 200, 10}};
            ComputedRoute route{};
            route.steps = steps.data();
            route.stepCount = 3;
            db.BuildRouteOverlay(w, &route);
            WCHAR keywords[1][128] = {u"ROAD"};
            db.Engine().Line(0)->FindKeywords(keywords, 1, 0);
            db.Engine().Poi(0)->FindNamePrefix(u"pl");
        }
        db.Close();
    }
    // If every damaged file were refused, none of the reads above would have run and the test
    // would prove nothing.
    EXPECT_GT(opened, 0);
    ExpectNothingHeld();
}

}  // namespace

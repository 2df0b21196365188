// The nearest-road searches and road snapping over writer-made road layers.

#include <gtest/gtest.h>

#include "engine/MapEngine.h"
#include "engine/NearestRoad.h"
#include "engine/SearchResult.h"
#include "engine/tests/RoutingMaps.h"
#include "engine/tests/TestMaps.h"

namespace {

constexpr int32_t kX0 = 121000000;
constexpr int32_t kY0 = 25000000;

class NearestRoadTest : public DeviceRootFixture {
protected:
    bool Open(TestNetwork& net, int32_t maxPointCount = -1) {
        m_engine.Close();
        mapwriter::MapModel model = net.Build();
        model.header.maxPointCount = maxPointCount;
        Write(u"\\roads.Q37", mapwriter::BuildMapImage(model));
        return m_engine.Open(u"\\roads.Q37", ScreenSetup{240, 320, 120, 160}, 1) == 1;
    }
    MapEngine m_engine;
};

// A west-east road with a bend, and a second road 40 units north of it.
struct TwoRoads {
    TestNetwork net;
    int a, b, c, d, bent, north;
    explicit TwoRoads(int oneWay, uint32_t northClass = 7) {
        a = net.AddNode(kX0, kY0);
        b = net.AddNode(kX0 + 2000, kY0);
        c = net.AddNode(kX0, kY0 + 100);
        d = net.AddNode(kX0 + 2000, kY0 + 100);
        bent = net.AddRoad(a, b, 200, 7, oneWay);
        net.roads[size_t(bent)].inner = {{kX0 + 1000, kY0 - 40}};
        north = net.AddRoad(c, d, 200, northClass);
    }
};

TEST_F(NearestRoadTest, PointOnAVertexHasDistanceZeroOnTheFirstSegmentThere) {
    TwoRoads roads(0);
    ASSERT_TRUE(Open(roads.net));
    SearchResult r;
    ASSERT_EQ(FindNearestRoad(m_engine, kX0 + 1000, kY0 - 40, 0, 0, &r, 11), 1);
    EXPECT_EQ(r.key, roads.net.linkIds[size_t(roads.bent)]);
    EXPECT_EQ(r.distance, 0);
    EXPECT_EQ(r.segment, 0);
    EXPECT_EQ(r.footX, kX0 + 1000);
    EXPECT_EQ(r.x, kX0 + 1000);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.pointCount, 3);

    MapPoint foot{};
    int segment = -1;
    ASSERT_EQ(NearestPointOnFeature(m_engine, 7, r.key, kX0 + 1500, kY0 - 10, &foot, &segment), 1);
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(NearestPointOnFeature(m_engine, 6, r.key, kX0 + 1500, kY0 - 10, &foot, &segment), 0);
    EXPECT_EQ(NearestPointOnFeature(m_engine, 40, r.key, kX0 + 1500, kY0 - 10, &foot, &segment), 0);
}

TEST_F(NearestRoadTest, OneWayRoadsAreRefusedWhenDrivenTheWrongWay) {
    struct Case {
        const char* name;
        int32_t directionX;
        bool takesOneWay;
    };
    const Case cases[] = {
        {"no direction", 0, true},
        {"direction point at x", kX0 + 600, true},
        {"coming from the west", kX0 + 100, true},
        {"coming from the east", kX0 + 1900, false},
    };
    TwoRoads roads(1);  // one-way in point order: west to east
    ASSERT_TRUE(Open(roads.net));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchResult r;
        ASSERT_EQ(FindNearestRoad(m_engine, kX0 + 600, kY0 + 10, c.directionX, kY0 + 10, &r, 11), 1);
        EXPECT_EQ(r.key, roads.net.linkIds[size_t(c.takesOneWay ? roads.bent : roads.north)]);
        EXPECT_EQ(r.oneWay, c.takesOneWay ? 1 : 0);
    }
}

TEST_F(NearestRoadTest, HighestClassAndLargestPointCountLimitTheSearch) {
    TwoRoads roads(0, 0);  // the north road is a freeway in layer 0
    ASSERT_TRUE(Open(roads.net));
    SearchResult r;
    ASSERT_EQ(FindNearestRoad(m_engine, kX0 + 600, kY0, 0, 0, &r, 0), 1);
    EXPECT_EQ(r.key, roads.net.linkIds[size_t(roads.north)]);
    EXPECT_EQ(r.featureClass, 0);
    // With room for two points only the three-point road is never found.
    ASSERT_TRUE(Open(roads.net, 2));
    ASSERT_EQ(FindNearestRoad(m_engine, kX0 + 600, kY0, 0, 0, &r, 11), 1);
    EXPECT_EQ(r.key, roads.net.linkIds[size_t(roads.north)]);
}

TEST_F(NearestRoadTest, SnapPutsTheNearerEndFirstAndFallsBackToTheNearestNode) {
    TestNetwork net;
    const int a = net.AddNode(kX0, kY0);
    const int b = net.AddNode(kX0 + 1008, kY0);  // the middle lies on a whole float
    const int c = net.AddNode(kX0 + 5000, kY0 + 3000);
    const int d = net.AddNode(kX0 + 6000, kY0 + 3000);
    const int e = net.AddNode(kX0 + 5000, kY0 + 3500);
    const int road = net.AddRoad(a, b, 100);
    const int loose = net.AddRoad(c, d, 100);
    net.roads[size_t(loose)].inGraph = false;
    const int other = net.AddRoad(c, e, 50);
    ASSERT_TRUE(Open(net));
    RoutePlanner& planner = m_engine.Routing();
    RoadSnap snap{};
    ASSERT_EQ(planner.SnapToRoad(kX0 + 800, kY0 + 30, 0, 0, &snap), 1);
    EXPECT_EQ(snap.linkId, net.linkIds[size_t(road)]);
    EXPECT_EQ(snap.nearNode, b);
    EXPECT_EQ(snap.farNode, a);
    EXPECT_EQ(snap.askedY, kY0 + 30);
    EXPECT_EQ(snap.footY, kY0);
    // Exactly half way: the second node (the link's neighbour) is the near one.
    ASSERT_EQ(planner.SnapToRoad(kX0 + 504, kY0 + 30, 0, 0, &snap), 1);
    ASSERT_EQ(snap.footX, kX0 + 504);
    EXPECT_EQ(snap.nearNode, b);

    // A road the graph does not know: the nearest node and its first link, the asked point as foot.
    ASSERT_EQ(planner.SnapToRoad(kX0 + 5200, kY0 + 2990, 0, 0, &snap), 1);
    EXPECT_EQ(snap.linkId, net.linkIds[size_t(other)]);
    EXPECT_EQ(snap.footX, kX0 + 5200);
    EXPECT_EQ(snap.footY, kY0 + 2990);
    EXPECT_EQ(snap.nearNode, c);
    EXPECT_EQ(snap.farNode, e);
    (void)d;
}

// The layer numbered by the header's road-class count holds no roads (rails, on the maps we
// make): a point nearer a rail than a road is put on the road, at its foot.
TEST_F(NearestRoadTest, SnapLeavesTheLayerAfterTheRoadClassesAlone) {
    TestNetwork net;
    const int a = net.AddNode(kX0, kY0);
    const int b = net.AddNode(kX0 + 2000, kY0);
    const int c = net.AddNode(kX0, kY0 + 600);
    const int d = net.AddNode(kX0 + 2000, kY0 + 600);
    const int road = net.AddRoad(a, b, 200);
    const int rail = net.AddRoad(c, d, 200, uint32_t(net.roadClassCount));
    net.roads[size_t(rail)].inGraph = false;
    ASSERT_TRUE(Open(net));
    RoadSnap snap{};
    ASSERT_EQ(m_engine.Routing().SnapToRoad(kX0 + 1000, kY0 + 400, 0, 0, &snap), 1);
    EXPECT_EQ(snap.linkId, net.linkIds[size_t(road)]);
    EXPECT_EQ(snap.footX, kX0 + 1000);
    EXPECT_EQ(snap.footY, kY0);
}

// The key search stops at whichever equal west edge it meets first: roads sharing the west edge at
// either end of the key window are still found.
TEST_F(NearestRoadTest, RoadsOfEqualWestEdgeAtBothWindowEdgesAreFound) {
    // Map kind 9 and a margin of 40000: keys from x - 10000 to x + 2000.
    constexpr int kRun = 5;
    constexpr int32_t kFarNorth = 200000;
    TestNetwork net;
    std::vector<int> low, high;
    for (int k = 0; k < kRun; ++k) {
        const int32_t y = kY0 + 1000 * k;
        low.push_back(net.AddRoad(net.AddNode(kX0 - 10000, y), net.AddNode(kX0 + 10000, y), 200));
        high.push_back(net.AddRoad(net.AddNode(kX0 + 2000, y + kFarNorth), net.AddNode(kX0 + 12000, y + kFarNorth), 200));
    }
    ASSERT_TRUE(Open(net));
    for (int k = 0; k < kRun; ++k) {
        SCOPED_TRACE(k);
        SearchResult r;
        ASSERT_EQ(FindNearestRoad(m_engine, kX0, kY0 + 1000 * k, 0, 0, &r, 11), 1);
        EXPECT_EQ(r.key, net.linkIds[size_t(low[size_t(k)])]);
        EXPECT_EQ(r.distance, 0);
        ASSERT_EQ(FindNearestRoad(m_engine, kX0, kY0 + 1000 * k + kFarNorth, 0, 0, &r, 11), 1);
        EXPECT_EQ(r.key, net.linkIds[size_t(high[size_t(k)])]);
    }
}

}  // namespace

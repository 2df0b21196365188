// The route tracker over writer-made road networks: distances along a road's shape, the
// instruction stages, the manoeuvre after next, freeway facilities and the road ahead.

#include "guidance/RouteTracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/MapDatabase.h"
#include "engine/RoadGraph.h"
#include "engine/tests/RoutingMaps.h"
#include "engine/tests/TestMaps.h"

namespace {

constexpr int32_t kX0 = 121000000;
constexpr int32_t kY0 = 25000000;
constexpr int32_t kStep = 15;  // units between shape points: about 1.5 m here
constexpr int kSegments = 20;

int32_t ShapeX(int i) { return kX0 + kStep * i; }

class RouteTrackerDistanceTest : public DeviceRootFixture {
protected:
    void SetUp() override {
        DeviceRootFixture::SetUp();
        const int a = m_net.AddNode(ShapeX(0), kY0);
        const int b = m_net.AddNode(ShapeX(kSegments), kY0);
        const int road = m_net.AddRoad(a, b, 30);
        for (int i = 1; i < kSegments; ++i) {
            m_net.roads[size_t(road)].inner.emplace_back(ShapeX(i), kY0);
        }
        Write(u"\\short.Q37", mapwriter::BuildMapImage(m_net.Build()));
        ASSERT_EQ(m_map.Open(u"\\short.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
        m_road = m_net.linkIds[size_t(road)];
        m_tracker.SetMap(&m_map);
    }
    void TearDown() override { m_map.Close(); }

    TestNetwork m_net;
    MapDatabase m_map;
    int32_t m_road = -1;
    RouteTracker m_tracker;
};

// Each segment is cut to whole metres before it is added: 1.5 m segments add 1 m each, and a
// piece of 0.7 m adds nothing.
TEST_F(RouteTrackerDistanceTest, SegmentsAreCutToWholeMetresBeforeTheyAreAdded) {
    const double segment = m_map.Distance(ShapeX(0), kY0, ShapeX(1), kY0);
    ASSERT_GT(segment, 1.4);
    ASSERT_LT(segment, 1.6);
    const int32_t piece = 7;  // units past a shape point: about 0.7 m
    struct Case {
        const char* name;
        int32_t x, nodeX, segment;
        int32_t expected;
    };
    const Case kCases[] = {
        {"from the first node", ShapeX(5) + piece, ShapeX(0), 5, 5},
        {"from the last node", ShapeX(5) + piece, ShapeX(kSegments), 5, 14},
        {"on the first segment", ShapeX(0) + piece, ShapeX(0), 0, 0},
        {"at the last node", ShapeX(kSegments), ShapeX(kSegments), kSegments - 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_tracker.DistanceToNode(c.x, kY0, m_road, c.nodeX, kY0, c.segment), c.expected);
    }
    // Between points on segments 2 and 12: the rest of 2, segments 3..11, the start of 12.
    EXPECT_EQ(m_tracker.DistanceBetweenPoints(m_road, ShapeX(0), kY0, ShapeX(2) + piece, kY0, ShapeX(12) + piece, kY0, 2, 12),
              9);
    EXPECT_EQ(m_tracker.DistanceBetweenPoints(m_road, ShapeX(0), kY0, ShapeX(12) + piece, kY0, ShapeX(2) + piece, kY0, 12, 2),
              9);
}

}  // namespace

namespace {

constexpr uint8_t kNone = 254;

// The stage table alone: what is said at a distance from the manoeuvre for a pending code.
TEST(InstructionStageTest, EachFamilyIsSaidAtItsStagesOnce) {
    struct Case {
        const char* name;
        uint32_t metres;
        uint8_t pending;
        bool decides;
        uint8_t say;
        uint8_t next;
    };
    const Case kCases[] = {
        {"a turn at 600 m says nothing", 600, 83, false, kNone, 83},
        {"far stage at 500 m", 500, 83, true, 83, 82},
        {"middle stage at 300 m", 300, 82, true, 82, 81},
        {"near stage at 100 m", 100, 81, true, 81, kNone},
        {"entering at 300 m says the middle stage", 300, 83, true, 82, 81},
        {"entering at 100 m says the near stage", 100, 83, true, 81, kNone},
        {"at 15 m a near stage never said is done silently", 15, 81, true, kNone, kNone},
        {"done stays done", 15, kNone, false, kNone, kNone},
        {"an exit at 2100 m", 2100, 28, true, 28, 27},
        {"the exit at 1100 m", 1100, 27, true, 27, 26},
        {"the exit near, at 300 m", 300, 26, true, 26, kNone},
        {"an exit first seen at 1100 m", 1100, 28, true, 27, 26},
        {"an exit at 12 m is still said", 12, 27, true, 26, kNone},
        {"a ramp turn at 400 m", 400, 114, true, 114, 113},
        {"a ramp turn at 300 m", 300, 114, true, 114, 113},
        {"the ramp turn at 200 m", 200, 113, true, 113, kNone},
        {"a turn between windows changes nothing", 700, 82, false, kNone, 82},
        {"a code the window does not list", 500, 82, false, kNone, 82},
        {"the 2 km window decides even for a turn", 2100, 83, false, kNone, 83},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        uint8_t say = 0;
        uint8_t next = 0;
        EXPECT_EQ(AdvanceInstructionStage(c.metres, c.pending, say, next), c.decides);
        if (c.decides) {
            EXPECT_EQ(say, c.say);
            EXPECT_EQ(next, c.next);
        }
    }
}

TEST(RouteTrackerGeometryTest, BearingsAndSides) {
    struct Case {
        MapPoint from, to;
        int bearing;
    };
    const Case kCases[] = {
        {{0, 0}, {0, 10}, 0},     {{0, 0}, {0, -10}, 180}, {{0, 0}, {10, 0}, 270}, {{0, 0}, {-10, 0}, 90},
        {{0, 0}, {10, 10}, 315},  {{0, 0}, {-10, 10}, 45}, {{0, 0}, {-10, -10}, 135}, {{0, 0}, {10, -10}, 225},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(RouteTracker::BearingBetween(c.from, c.to), c.bearing) << c.to.x << "," << c.to.y;
    }
    EXPECT_EQ(RouteTracker::SideOfLine({0, 0}, {0, 10}, {-5, 5}), RouteTracker::kLeftOfLine);
    EXPECT_EQ(RouteTracker::SideOfLine({0, 0}, {0, 10}, {0, 20}), RouteTracker::kLeftOfLine);
    EXPECT_EQ(RouteTracker::SideOfLine({0, 0}, {0, 10}, {5, 5}), RouteTracker::kRightOfLine);
    EXPECT_EQ(NearInstructionOf(1), 81);
    EXPECT_EQ(NearInstructionOf(74), 159);
    EXPECT_EQ(NearInstructionOf(49), 116);
    EXPECT_EQ(NearInstructionOf(9), kNone);
}

// A route along roads running east from node 0, built by hand: the manoeuvre codes and first
// instructions are set by the test.
class RouteTrackerRouteTest : public DeviceRootFixture {
protected:
    // Node positions in metres east of the start; roads of the class between them.
    void Build(const std::vector<int>& metres, const std::vector<uint32_t>& classes = {}) {
        DeviceRootFixture::SetUp();
        const double unitsPerMetre = 1.0 / MetresPerUnit();
        for (int m : metres) {
            m_nodeX.push_back(kX0 + int32_t(m * unitsPerMetre));
            m_nodes.push_back(m_net.AddNode(m_nodeX.back(), kY0));
        }
        for (size_t i = 0; i + 1 < metres.size(); ++i) {
            const uint32_t roadClass = i < classes.size() ? classes[i] : 7;
            m_roads.push_back(m_net.AddRoad(m_nodes[i], m_nodes[i + 1], uint32_t(metres[i + 1] - metres[i]), roadClass, 1));
        }
    }
    // Side roads go north from a node, after Build and before Open.
    int AddSideRoad(size_t node, uint32_t roadClass, const char16_t* name) {
        const int end = m_net.AddNode(m_nodeX[node], kY0 + 2000);
        const int road = m_net.AddRoad(m_nodes[node], end, 200, roadClass, 1);
        m_net.roads[size_t(road)].name = name;
        return road;
    }
    void Open() {
        Write(u"\\line.Q37", mapwriter::BuildMapImage(m_net.Build()));
        ASSERT_EQ(m_map.Open(u"\\line.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
        m_tracker.SetMap(&m_map);
        const size_t n = m_nodeX.size();
        m_steps.assign(n, RouteStep{});
        m_items.assign(n, ManeuverItem{0, 0, kNone, 0, 0});
        for (size_t i = 0; i < n; ++i) {
            m_steps[i].nodeId = m_nodes[i];
            m_steps[i].linkId = i == 0 ? -1 : Link(i - 1);
            m_steps[i].length = i == 0 ? 0 : int32_t(m_net.roads[size_t(m_roads[i - 1])].length);
        }
        m_route.steps = m_steps.data();
        m_route.items = m_items.data();
        m_route.stepCount = int32_t(n);
        m_route.end.linkId = Link(n - 2);
        m_route.end.footX = m_nodeX.back();
        m_route.end.footY = kY0;
        m_route.end.segment = 0;
        m_tracker.SetRoute(&m_route);
    }
    void TearDown() override { m_map.Close(); }

    static double MetresPerUnit() {
        static const double metres = [] {
            MapDatabase probe;
            return probe.Distance(kX0, kY0, kX0 + 100000, kY0) / 100000.0;
        }();
        return metres;
    }
    int32_t Link(size_t road) const { return m_net.linkIds[size_t(m_roads[road])]; }
    void SetManeuver(size_t step, uint8_t code, uint8_t pending) {
        m_items[step].maneuverCode = code;
        m_items[step].pendingInstruction = pending;
        m_items[step].hasManeuver = 1;
    }
    // The guidance at `metres` before node `node`, on the road leading to it.
    GuidanceRecord At(size_t node, int metres, int* result = nullptr) {
        GuidanceRecord record;
        ResetGuidanceRecord(record);
        const int32_t x = m_nodeX[node] - int32_t((metres + 0.5) / MetresPerUnit());
        const int r = m_tracker.UpdateGuidance(x, kY0, Link(node - 1), record, 0);
        if (result != nullptr) {
            *result = r;
        }
        return record;
    }

    TestNetwork m_net;
    MapDatabase m_map;
    RouteTracker m_tracker;
    std::vector<int32_t> m_nodeX;
    std::vector<int> m_nodes;
    std::vector<int> m_roads;
    std::vector<RouteStep> m_steps;
    std::vector<ManeuverItem> m_items;
    ComputedRoute m_route{};
};

TEST_F(RouteTrackerRouteTest, ATurnIsSaidAtEachStageOnceAndPassedTurnsAreMarked) {
    Build({0, 3000, 3700, 5000});
    Open();
    SetManeuver(1, 1, 83);  // a turn at node 1, said from its far stage
    SetManeuver(2, 2, 86);
    struct Sample {
        int metres;
        uint8_t say;
    };
    const Sample kDrive[] = {{600, kNone}, {500, 83}, {480, kNone}, {300, 82}, {290, kNone}, {100, 81}, {90, kNone}};
    for (const Sample& s : kDrive) {
        SCOPED_TRACE(s.metres);
        int result = 0;
        const GuidanceRecord g = At(1, s.metres, &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(g.codeToSay, s.say);
        EXPECT_NEAR(int(g.distance), s.metres, 1);
        EXPECT_EQ(g.nodeId, m_nodes[1]);
        EXPECT_EQ(g.nodeX, m_nodeX[1]);
        EXPECT_EQ(g.maneuverCode, 1);
        EXPECT_EQ(g.maneuverValue, 1);
        EXPECT_EQ(g.stepLink, Link(0));
        EXPECT_EQ(g.nextLink, Link(1));
        EXPECT_EQ(g.pointName[0], 0);
    }
    // Past it, on the next road: the first turn is marked passed and the second one is next.
    const GuidanceRecord g = At(2, 500);
    EXPECT_EQ(m_items[1].spokenState, 255);
    EXPECT_EQ(m_items[0].spokenState, 255);
    EXPECT_EQ(g.maneuverCode, 2);
    EXPECT_EQ(g.codeToSay, 86);
    // On the last road the destination is next, measured to the end's foot point.
    const GuidanceRecord last = At(3, 800);
    EXPECT_EQ(last.nextLink, -1);
    EXPECT_EQ(std::u16string(last.pointName), u"Destination");
    EXPECT_NEAR(int(last.distance), 800, 1);
    EXPECT_NEAR(m_tracker.RemainingDistance(m_nodeX[3] - int32_t(800 / MetresPerUnit()), kY0, Link(2), 0), 800, 1);
}

TEST_F(RouteTrackerRouteTest, ManeuversWithoutCodeAreSkippedAndTheirLengthsAdded) {
    Build({0, 1000, 1200, 1500});
    Open();
    SetManeuver(2, 3, 101);
    const GuidanceRecord g = At(1, 300);
    EXPECT_EQ(g.nodeId, m_nodes[2]);
    EXPECT_NEAR(int(g.distance), 500, 1);
    EXPECT_EQ(g.codeToSay, 101);  // entering at 500 m: the far stage
    const int32_t x = m_nodeX[1] - int32_t(300 / MetresPerUnit());
    EXPECT_NEAR(m_tracker.RemainingDistance(x, kY0, Link(0), 0), 800, 1);
    EXPECT_EQ(m_tracker.RemainingDistance(x, kY0, 12345, 0), -1);
    GuidanceRecord record;
    ResetGuidanceRecord(record);
    EXPECT_EQ(m_tracker.UpdateGuidance(x, kY0, 12345, record, 0), 0);
    m_tracker.SetRoute(nullptr);
    EXPECT_EQ(m_tracker.RemainingDistance(x, kY0, Link(0), 0), 1);
    EXPECT_EQ(m_tracker.UpdateGuidance(x, kY0, Link(0), record, 0), 0);
}

TEST_F(RouteTrackerRouteTest, TheManeuverAfterNextIsAnnouncedWithTheNearStageWhenClose) {
    struct Case {
        const char* name;
        int gap;  // metres from the next manoeuvre to the one after it
        uint8_t afterNextManeuver;
        uint8_t afterNextCode;
    };
    const Case kCases[] = {{"300 m after", 300, 2, 84}, {"450 m after", 450, 0, kNone}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Build({0, 1000, 1000 + c.gap, 3000});
        Open();
        SetManeuver(1, 1, 81);
        SetManeuver(2, 2, 84);
        const GuidanceRecord far = At(1, 600);
        EXPECT_EQ(far.afterNextManeuverCode, 0);  // only within 550 m
        const GuidanceRecord near = At(1, 100);
        EXPECT_EQ(near.codeToSay, 81);
        EXPECT_EQ(near.afterNextManeuverCode, c.afterNextManeuver);
        EXPECT_EQ(near.afterNextCode, c.afterNextCode);
        const GuidanceRecord later = At(1, 90);  // nothing said now: the after-next code waits
        EXPECT_EQ(later.afterNextManeuverCode, c.afterNextManeuver);
        EXPECT_EQ(later.afterNextCode, kNone);
        TearDown();
        m_net = TestNetwork{};
        m_nodeX.clear();
        m_nodes.clear();
        m_roads.clear();
    }
}

TEST_F(RouteTrackerRouteTest, FreewayFacilitiesAheadAreListedWithTheirDistances) {
    // A freeway with two exits (class 2 ramps leaving its nodes), then an ordinary road.
    Build({0, 1000, 3000, 4000, 5000}, {0, 0, 0, 7});
    AddSideRoad(1, 2, u"Exit One");
    AddSideRoad(2, 2, u"Exit Two");
    Open();
    const GuidanceRecord g = At(1, 400);
    EXPECT_EQ(g.facilities[0].valid, 1);
    EXPECT_NEAR(g.facilities[0].distance, 400, 1);
    EXPECT_EQ(std::u16string(g.facilities[0].name), u"Exit One");
    EXPECT_EQ(g.facilities[1].valid, 1);
    EXPECT_NEAR(g.facilities[1].distance, 2400, 1);
    EXPECT_EQ(std::u16string(g.facilities[1].name), u"Exit Two");
    EXPECT_EQ(g.facilities[2].valid, 0);  // the freeway ends at node 3
    EXPECT_EQ(g.facilities[3].valid, 0);
    // Off the freeway no facilities are looked for.
    const GuidanceRecord street = At(4, 400);
    EXPECT_EQ(street.facilities[0].valid, 0);
}

// Without a route: the road followed, its target node and the junction ahead.
TEST_F(RouteTrackerRouteTest, TheTargetNodeSwitchesWhenTheDistanceGrowsAndDegreeTwoNodesAreFollowed) {
    // Two-way roads east from node 0 through degree-2 nodes 1 and 2 to junction 3, where roads
    // leave north (left) and south (right).
    DeviceRootFixture::SetUp();
    const double unitsPerMetre = 1.0 / MetresPerUnit();
    std::vector<int> nodes;
    for (int m : {0, 300, 500, 900}) {
        m_nodeX.push_back(kX0 + int32_t(m * unitsPerMetre));
        nodes.push_back(m_net.AddNode(m_nodeX.back(), kY0));
    }
    const int north = m_net.AddNode(m_nodeX[3], kY0 + 3000);
    const int south = m_net.AddNode(m_nodeX[3], kY0 - 3000);
    const int east = m_net.AddNode(m_nodeX[3] + 3000, kY0);
    std::vector<int> roads;
    roads.push_back(m_net.AddRoad(nodes[0], nodes[1], 300, 6));
    roads.push_back(m_net.AddRoad(nodes[1], nodes[2], 200, 6));
    roads.push_back(m_net.AddRoad(nodes[2], nodes[3], 400, 6));
    const int left = m_net.AddRoad(nodes[3], north, 330, 6);
    const int right = m_net.AddRoad(nodes[3], south, 330, 6);
    const int ahead = m_net.AddRoad(nodes[3], east, 300, 6);
    Write(u"\\cross.Q37", mapwriter::BuildMapImage(m_net.Build()));
    ASSERT_EQ(m_map.Open(u"\\cross.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
    m_tracker.SetMap(&m_map);
    const int32_t first = m_net.linkIds[size_t(roads[0])];
    CrossingInfo info;
    auto x = [&](int metres) { return kX0 + int32_t(metres * unitsPerMetre); };
    // First fix on the road: the far end (node 1, 200 m away) is assumed; nothing filled yet.
    EXPECT_EQ(m_tracker.TrackRoad(x(100), kY0, first, info, 0), 0);
    EXPECT_EQ(m_tracker.TargetNode(), nodes[1]);
    // Driving east: still node 1, now 150 m ahead, with the junction behind two degree-2 nodes.
    ASSERT_EQ(m_tracker.TrackRoad(x(150), kY0, first, info, 0), 1);
    EXPECT_EQ(info.nodeId, nodes[1]);
    EXPECT_EQ(info.currentRoad, first);
    EXPECT_EQ(info.junctionAhead, 1);
    EXPECT_NEAR(info.distance, 150 + 200 + 400, 2);
    EXPECT_EQ(info.straightRoad, m_net.linkIds[size_t(ahead)]);
    EXPECT_EQ(info.leftRoad, m_net.linkIds[size_t(left)]);
    EXPECT_EQ(info.rightRoad, m_net.linkIds[size_t(right)]);
    // Turned round: a growth of up to 5 m keeps the target, more makes node 0 the target.
    ASSERT_EQ(m_tracker.TrackRoad(x(146), kY0, first, info, 0), 1);
    EXPECT_EQ(info.nodeId, nodes[1]);
    ASSERT_EQ(m_tracker.TrackRoad(x(140), kY0, first, info, 0), 1);
    EXPECT_EQ(info.nodeId, nodes[0]);
    EXPECT_NEAR(info.distance, 140, 1);
    EXPECT_EQ(info.junctionAhead, 0);  // node 0 is a dead end
}

TEST_F(RouteTrackerRouteTest, TwoRoadsNearlyStraightOnAreSortedBySide) {
    DeviceRootFixture::SetUp();
    const int a = m_net.AddNode(kX0, kY0);
    const int j = m_net.AddNode(kX0 + 3000, kY0);
    const int aheadEnd = m_net.AddNode(kX0 + 6000, kY0);
    const int slightLeft = m_net.AddNode(kX0 + 6000, kY0 + 1000);    // about 18 degrees to the left
    const int slightRight = m_net.AddNode(kX0 + 6000, kY0 - 2000);   // about 34 degrees: a right turn
    const int in = m_net.AddRoad(a, j, 300, 6);
    const int ahead = m_net.AddRoad(j, aheadEnd, 300, 6);
    const int bearLeft = m_net.AddRoad(j, slightLeft, 300, 6);
    const int bearRight = m_net.AddRoad(j, slightRight, 300, 6);
    Write(u"\\fork.Q37", mapwriter::BuildMapImage(m_net.Build()));
    ASSERT_EQ(m_map.Open(u"\\fork.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
    m_tracker.SetMap(&m_map);
    CrossingInfo info;
    ResetCrossingInfo(info);
    int32_t distance = 0;
    const int heading = m_tracker.LinkHeadingAtNode(m_net.linkIds[size_t(in)], kX0 + 3000, kY0);
    EXPECT_EQ(heading, 270);
    EXPECT_EQ(m_tracker.LookAhead(m_net.linkIds[size_t(in)], j, heading, info, distance), 1);
    EXPECT_EQ(info.straightRoad, m_net.linkIds[size_t(ahead)]);
    EXPECT_EQ(info.leftRoad, m_net.linkIds[size_t(bearLeft)]);
    EXPECT_EQ(info.rightRoad, m_net.linkIds[size_t(bearRight)]);
}

// A node record holds 13 links: further links the file lists for a node are never looked at.
TEST_F(RouteTrackerRouteTest, LinksBeyondTheThirteenthAreNotLookedAt) {
    DeviceRootFixture::SetUp();
    const int a = m_net.AddNode(kX0, kY0);
    const int j = m_net.AddNode(kX0 + 3000, kY0);
    const int in = m_net.AddRoad(a, j, 300, 6, 1);
    // Thirteen roads leave back the way the car came: no turn the crossing panel shows.
    for (int k = 0; k < 13; ++k) {
        const int back = m_net.AddNode(kX0 + 2000, kY0 - 300 + 50 * k);
        m_net.AddRoad(j, back, 100, 6, 1);
    }
    const int north = m_net.AddNode(kX0 + 3000, kY0 + 3000);
    const int south = m_net.AddNode(kX0 + 3000, kY0 - 3000);
    m_net.AddRoad(j, north, 330, 6, 1);  // the 14th and 15th links
    m_net.AddRoad(j, south, 330, 6, 1);
    Write(u"\\many.Q37", mapwriter::BuildMapImage(m_net.Build()));
    ASSERT_EQ(m_map.Open(u"\\many.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
    m_tracker.SetMap(&m_map);
    RoadNode node;
    ASSERT_EQ(m_map.ReadNode(j, &node), 1);
    ASSERT_EQ(node.linkCount, 15);
    CrossingInfo info;
    ResetCrossingInfo(info);
    int32_t distance = 0;
    EXPECT_EQ(m_tracker.LookAhead(m_net.linkIds[size_t(in)], j, 270, info, distance), 0);
    EXPECT_EQ(info.leftRoad, -1);
    EXPECT_EQ(info.rightRoad, -1);
}

}  // namespace

// Route planning over writer-made networks: modes, cost tables, avoided roads, forbidden turns,
// learned roads, roads on one link, the heading ban, class limits, buffers and tie order.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/MapEngine.h"
#include "engine/RoutePlanner.h"
#include "engine/SearchResult.h"
#include "engine/tests/RoutingMaps.h"
#include "engine/tests/TestMaps.h"

namespace {

constexpr int32_t kX0 = 121000000;
constexpr int32_t kY0 = 25000000;

class RoutePlannerTest : public DeviceRootFixture {
protected:
    bool Open(TestNetwork& net) {
        m_engine.Close();
        Write(u"\\route.Q37", mapwriter::BuildMapImage(net.Build()));
        return m_engine.Open(u"\\route.Q37", ScreenSetup{240, 320, 120, 160}, 1) == 1;
    }
    RoutePlanner& Planner() { return m_engine.Routing(); }
    // Node ids along the planned path.
    std::vector<int32_t> PathNodes() const {
        const PlanResult& r = const_cast<MapEngine&>(m_engine).Routing().Result();
        std::vector<int32_t> nodes;
        for (int32_t i = 0; i < r.pathCount; ++i) {
            nodes.push_back(r.path[i].nodeId);
        }
        return nodes;
    }
    static AvoidDescriptor Mode(int32_t mode) { return AvoidDescriptor{mode, nullptr, 0, -1}; }

    MapEngine m_engine;
};

// S -A- ... -B- T: a start road S-A, a direct road A-B and a detour A-C-B of two equal
// roads, and an end road B-T.
struct DetourNet {
    TestNetwork net;
    int s, a, b, c, t;
    int startRoad, endRoad, direct, detour1, detour2;
    DetourNet(int32_t mapKind, uint32_t directLength, uint32_t directClass, uint32_t detourLength) {
        net.mapKind = mapKind;
        s = net.AddNode(kX0, kY0);
        a = net.AddNode(kX0 + 1000, kY0);
        c = net.AddNode(kX0 + 2000, kY0 + 1000);
        b = net.AddNode(kX0 + 3000, kY0);
        t = net.AddNode(kX0 + 4000, kY0);
        startRoad = net.AddRoad(s, a, 50);
        direct = net.AddRoad(a, b, directLength, directClass);
        detour1 = net.AddRoad(a, c, detourLength);
        detour2 = net.AddRoad(c, b, detourLength);
        endRoad = net.AddRoad(b, t, 50);
    }
    RoadSnap Start() const { return SnapOn(net, startRoad, a); }
    RoadSnap End() const { return SnapOn(net, endRoad, b); }
};

TEST_F(RoutePlannerTest, ModeZeroTakesTheFreewayAndModeOneKeepsOffIt) {
    DetourNet f(9, 1000, 0, 400);  // a freeway and a local detour
    ASSERT_TRUE(Open(f.net));
    const RoadSnap start = f.Start();
    const RoadSnap end = f.End();
    ASSERT_EQ(Planner().Plan(start, end, Mode(0)), PlanStatus::kFound);
    EXPECT_EQ(PathNodes(), (std::vector<int32_t>{f.s, f.a, f.b, f.t}));
    const PlanResult& r = Planner().Result();
    // Steps carry the link by which each node is reached and that link's length.
    EXPECT_EQ(r.path[0].linkId, -1);
    EXPECT_EQ(r.path[0].length, 0);
    EXPECT_EQ(r.path[1].linkId, f.net.linkIds[size_t(f.startRoad)]);
    EXPECT_EQ(r.path[1].length, 50);
    EXPECT_EQ(r.path[2].linkId, f.net.linkIds[size_t(f.direct)]);
    EXPECT_EQ(r.path[2].length, 1000);
    EXPECT_EQ(r.path[3].linkId, f.net.linkIds[size_t(f.endRoad)]);
    EXPECT_EQ(Planner().CostOf(f.b), 250);  // 1000 m at a quarter
    EXPECT_EQ(r.start.linkId, start.linkId);
    EXPECT_EQ(r.end.nearNode, f.b);

    ASSERT_EQ(Planner().Plan(start, end, Mode(1)), PlanStatus::kFound);
    EXPECT_EQ(PathNodes(), (std::vector<int32_t>{f.s, f.a, f.c, f.b, f.t}));
    EXPECT_EQ(Planner().CostOf(f.b), 800);
}

TEST_F(RoutePlannerTest, AvoidedLinkCostsUnderBothTables) {
    struct Case {
        const char* name;
        int32_t mapKind;
        bool avoidDirect;
        int32_t costAtB;  // direct 100 m, detour 2 x 120 m
    };
    const Case cases[] = {
        {"table A avoided: 999 times", 9, true, 240},
        {"table B avoided: twice", 1, true, 200},
        {"table A not avoided", 9, false, 100},
        {"table B not avoided", 1, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DetourNet d(c.mapKind, 100, 7, 120);
        ASSERT_TRUE(Open(d.net));
        // Unsorted, with the avoided id the largest (last once sorted) and ids of no road.
        const int32_t directId = d.net.linkIds[size_t(d.direct)];
        std::vector<int32_t> ids = {directId + 1000, 7, 3};
        if (c.avoidDirect) {
            ids.insert(ids.begin(), directId);
        }
        const AvoidDescriptor avoid{0, ids.data(), int32_t(ids.size()), -1};
        ASSERT_EQ(Planner().Plan(d.Start(), d.End(), avoid), PlanStatus::kFound);
        EXPECT_EQ(Planner().CostOf(d.b), c.costAtB);
        EXPECT_EQ(Planner().Result().avoid.avoidLinks, nullptr);  // the ids stay the caller's
        EXPECT_EQ(ids[0], c.avoidDirect ? directId : directId + 1000);  // and are not reordered
    }
}

// S-A, then A-B-T (forbidden at B from A-B onto B-T) or A-C-T.
TEST_F(RoutePlannerTest, ForbiddenTurnIsObeyedByEveryModeButTwo) {
    TestNetwork net;
    const int s = net.AddNode(kX0, kY0);
    const int a = net.AddNode(kX0 + 1000, kY0);
    const int b = net.AddNode(kX0 + 2000, kY0);
    const int c = net.AddNode(kX0 + 2000, kY0 + 1000);
    const int t = net.AddNode(kX0 + 3000, kY0);
    const int u = net.AddNode(kX0 + 4000, kY0);
    const int startRoad = net.AddRoad(s, a, 50);
    const int ab = net.AddRoad(a, b, 100);
    const int bt = net.AddRoad(b, t, 100);
    net.AddRoad(a, c, 150);
    net.AddRoad(c, t, 150);
    const int endRoad = net.AddRoad(t, u, 50);
    net.bans = {{ab, bt}};
    ASSERT_TRUE(Open(net));
    for (int32_t mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Planner().Plan(SnapOn(net, startRoad, a), SnapOn(net, endRoad, t), Mode(mode)), PlanStatus::kFound);
        const int via = mode == 2 ? b : c;
        EXPECT_EQ(PathNodes(), (std::vector<int32_t>{s, a, via, t, u}));
    }
}

// Networks for the real-road cases: the path nodes expected (empty: no route), and a step
// whose link and length are checked.
struct RealRoadFixture {
    TestNetwork net;
    RoadSnap start{}, end{};
    std::vector<int32_t> expected;
    int lengthStep = -1;
    int lengthRoad = -1;
    int32_t length = 0;
};

// A start road S-A and, east of A, the one-way block A-B-C-A. With `endAtA`, the end road A-T
// leaves A and the turn onto it from the start road is banned; else the end road D-T lies
// beyond A-D, and the turn from the start road onto A-D is banned.
RealRoadFixture BlockNet(bool endAtA) {
    RealRoadFixture f;
    const int s = f.net.AddNode(kX0, kY0), a = f.net.AddNode(kX0 + 1000, kY0);
    const int b = f.net.AddNode(kX0 + 2000, kY0), c = f.net.AddNode(kX0 + 2000, kY0 - 1000);
    const int d = f.net.AddNode(kX0 + 1000, kY0 + 1000), t = f.net.AddNode(kX0 + 1000, kY0 + 2000);
    const int sa = f.net.AddRoad(s, a, 100), ad = f.net.AddRoad(a, d, 100);
    f.net.AddRoad(a, b, 100, 7, 1);
    f.net.AddRoad(b, c, 100, 7, 1);
    f.net.AddRoad(c, a, 150, 7, 1);
    const int dt = f.net.AddRoad(d, t, 100);
    f.net.bans = {{sa, ad}};
    f.net.Build();
    f.start = SnapOn(f.net, sa, a);
    f.end = endAtA ? SnapOn(f.net, ad, a) : SnapOn(f.net, dt, d);
    f.expected = endAtA ? std::vector<int32_t>{s, a, b, c, a, d} : std::vector<int32_t>{s, a, b, c, a, d, t};
    return f;
}

// S-A, then A-T direct or A-B-T, and the end road T-U: the turn at A from the start road onto
// A-T, or the turn at T from A-T onto the end road, is banned; without the way over B no route
// is legal.
RealRoadFixture CornerNet(bool banAtStart, bool withDetour = true) {
    RealRoadFixture f;
    const int s = f.net.AddNode(kX0, kY0), a = f.net.AddNode(kX0 + 1000, kY0);
    const int b = f.net.AddNode(kX0 + 2000, kY0), t = f.net.AddNode(kX0 + 1000, kY0 + 1000);
    const int u = f.net.AddNode(kX0 + 1000, kY0 + 2000);
    const int sa = f.net.AddRoad(s, a, 100), at = f.net.AddRoad(a, t, 100);
    if (withDetour) {
        f.net.AddRoad(a, b, 100);
        f.net.AddRoad(b, t, 150);
    }
    const int tu = f.net.AddRoad(t, u, 100);
    f.net.bans = {banAtStart ? std::pair{sa, at} : std::pair{at, tu}};
    f.net.Build();
    f.start = SnapOn(f.net, sa, a);
    f.end = SnapOn(f.net, tu, t);
    if (withDetour) {
        f.expected = {s, a, b, t, u};
    }
    return f;
}

// S-A, then A-Q 100 m and A-P `toP` m; the end road P-Q of 1000 m (one-way from P with
// `oneWay`) holds the end point 30% of the way from P.
RealRoadFixture EndRoadNet(uint32_t toP, int oneWay) {
    RealRoadFixture f;
    const int s = f.net.AddNode(kX0, kY0), a = f.net.AddNode(kX0 + 1000, kY0);
    const int q = f.net.AddNode(kX0 + 2000, kY0), p = f.net.AddNode(kX0 + 2000, kY0 + 1000);
    const int sa = f.net.AddRoad(s, a, 100);
    f.net.AddRoad(a, q, 100);
    f.net.AddRoad(a, p, toP);
    const int pq = f.net.AddRoad(p, q, 1000, 7, oneWay);
    f.net.Build();
    f.start = SnapOn(f.net, sa, a);
    f.end = SnapOn(f.net, pq, p, 0.3f);
    // Via P: toP + 300; via Q: 100 + 700.
    const bool viaQ = oneWay == 0 && 100 + 700 < toP + 300;
    f.expected = viaQ ? std::vector<int32_t>{s, a, q, p} : std::vector<int32_t>{s, a, p, q};
    f.lengthStep = 3, f.lengthRoad = pq, f.length = 1000;
    return f;
}

// Two roads join A and B: the first listed is 268 m of class 8 (twice as dear), the second
// 189 m; the route drives the second.
RealRoadFixture ParallelNet() {
    RealRoadFixture f;
    const int s = f.net.AddNode(kX0, kY0), a = f.net.AddNode(kX0 + 1000, kY0);
    const int b = f.net.AddNode(kX0 + 2000, kY0), t = f.net.AddNode(kX0 + 3000, kY0);
    const int sa = f.net.AddRoad(s, a, 100);
    f.net.AddRoad(a, b, 268, 8);
    const int second = f.net.AddRoad(a, b, 189, 7);
    const int bt = f.net.AddRoad(b, t, 100);
    f.net.Build();
    f.start = SnapOn(f.net, sa, a);
    f.end = SnapOn(f.net, bt, b);
    f.expected = {s, a, b, t};
    f.lengthStep = 2, f.lengthRoad = second, f.length = 189;
    return f;
}

// Real-road cases: a turn ban that leaves only the way around the block (through one node
// twice; where a road allows it, turning back at the next junction is such a way too), bans on
// the turns off the start road and onto the end road, an end road whose near end is the long
// way round, and parallel roads between the same two nodes.
TEST_F(RoutePlannerTest, BansDetoursEndRoadsAndParallelRoads) {
    struct Case {
        const char* name;
        RealRoadFixture (*build)();
    };
    const Case cases[] = {
        {"around the block through the banned node again", [] { return BlockNet(false); }},
        {"banned turn from the start road straight onto the end road", [] { return BlockNet(true); }},
        {"no banned turn off the start road", [] { return CornerNet(true); }},
        {"no banned turn onto the end road", [] { return CornerNet(false); }},
        {"a ban with no legal way round", [] { return CornerNet(true, false); }},
        {"the far end of the end road is the cheaper", [] { return EndRoadNet(3000, 0); }},
        {"the near end stays when it is the cheaper", [] { return EndRoadNet(400, 0); }},
        {"a one-way end road is driven its own way", [] { return EndRoadNet(3000, 1); }},
        {"parallel roads: the step has the length of the one driven", ParallelNet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealRoadFixture f = c.build();
        ASSERT_TRUE(Open(f.net));
        const PlanStatus result = Planner().Plan(f.start, f.end, Mode(0));
        if (f.expected.empty()) {
            EXPECT_EQ(result, PlanStatus::kUnreachable);
            continue;
        }
        ASSERT_EQ(result, PlanStatus::kFound);
        EXPECT_EQ(PathNodes(), f.expected);
        const PlanResult& r = Planner().Result();
        // The end snap's near node is the end the route takes the end road from.
        EXPECT_EQ(r.end.nearNode, f.expected[f.expected.size() - 2]);
        EXPECT_EQ(r.path[r.pathCount - 1].linkId, f.end.linkId);
        if (f.lengthStep >= 0) {
            EXPECT_EQ(r.path[f.lengthStep].linkId, f.net.linkIds[size_t(f.lengthRoad)]);
            EXPECT_EQ(r.path[f.lengthStep].length, f.length);
        }
        // Mode 2 drives through banned turns.
        if (!f.net.bans.empty()) {
            ASSERT_EQ(Planner().Plan(f.start, f.end, Mode(2)), PlanStatus::kFound);
            EXPECT_LT(PathNodes().size(), f.expected.size());
        }
    }
}

TEST_F(RoutePlannerTest, MapWithoutRestrictionBlockRoutesThroughEveryTurn) {
    TestNetwork net;
    const int a = net.AddNode(kX0, kY0);
    const int b = net.AddNode(kX0 + 1000, kY0);
    const int c = net.AddNode(kX0 + 2000, kY0);
    const int d = net.AddNode(kX0 + 3000, kY0);
    const int ab = net.AddRoad(a, b, 100);
    const int bc = net.AddRoad(b, c, 100);
    const int cd = net.AddRoad(c, d, 100);
    net.bans = {{ab, bc}};
    net.withRestrictions = false;
    ASSERT_TRUE(Open(net));
    EXPECT_FALSE(m_engine.Restrictions().IsLoaded());
    ASSERT_EQ(Planner().Plan(SnapOn(net, ab, b), SnapOn(net, cd, c), Mode(0)), PlanStatus::kFound);
    EXPECT_EQ(PathNodes(), (std::vector<int32_t>{a, b, c, d}));
}

TEST_F(RoutePlannerTest, LearnedRoadsFromThreeTimesOnAreCheaper) {
    // Long links, so that each step of the divisor shows in the costs: 2.5 in place of 2.4, or
    // a cap at 9 in place of 10, changes them.
    DetourNet d(9, 1500000, 7, 1000000);
    ASSERT_TRUE(Open(d.net));
    FuzzyLearningDb& learned = Planner().LearningDb();
    ASSERT_EQ(learned.Load(u"\\route.fldb", u"ROUTEMAP01"), 1);
    struct Step {
        int times;        // learn both detour links this many more times
        int32_t costAtB;  // direct 1500000; detour 2 x trunc(1000000 / divisor)
        int via;
    };
    const Step steps[] = {
        {2, 1500000, -1},
        {1, 714284, d.c},  // 3 times: 2.8
        {1, 297618, d.c},  // 6.72
        {1, 124006, d.c},  // 16.128
        {1, 51668, d.c},
        {1, 21528, d.c},
        {1, 8970, d.c},
        {1, 3736, d.c},  // 9 times
        {1, 1556, d.c},  // 10 times: 2.8 x 2.4^7
        {1, 1556, d.c},  // an eleventh time leaves the count at 10
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.times; ++i) {
            learned.Learn(d.net.linkIds[size_t(d.detour1)]);
            learned.Learn(d.net.linkIds[size_t(d.detour2)]);
        }
        SCOPED_TRACE(learned.CountOf(d.net.linkIds[size_t(d.detour1)]));
        ASSERT_EQ(Planner().Plan(d.Start(), d.End(), Mode(0)), PlanStatus::kFound);
        EXPECT_EQ(Planner().CostOf(d.b), step.costAtB);
        EXPECT_EQ(PathNodes().size(), step.via < 0 ? 4u : 5u);
    }
    learned.Unload();
    ASSERT_EQ(Planner().Plan(d.Start(), d.End(), Mode(0)), PlanStatus::kFound);
    EXPECT_EQ(Planner().CostOf(d.b), 1500000);
}

TEST_F(RoutePlannerTest, StartAndEndOnOneLink) {
    struct Case {
        const char* name;
        int oneWay;
        float startAt, endAt;  // fractions from node a
        PlanStatus result;
        bool forward;  // path a then b
    };
    const Case cases[] = {
        {"two-way, end ahead", 0, 0.25f, 0.75f, PlanStatus::kFound, true},
        {"two-way, end behind", 0, 0.75f, 0.25f, PlanStatus::kFound, false},
        {"one-way, end ahead", 1, 0.25f, 0.75f, PlanStatus::kFound, true},
        {"one-way, end behind", 1, 0.75f, 0.25f, PlanStatus::kEndBehindOnOneWay, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNetwork net;
        const int a = net.AddNode(kX0, kY0);
        const int b = net.AddNode(kX0 + 1000, kY0);
        const int road = net.AddRoad(a, b, 100, 7, c.oneWay);
        ASSERT_TRUE(Open(net));
        auto snapAt = [&](float fraction) { return fraction < 0.5f ? SnapOn(net, road, a, fraction) : SnapOn(net, road, b, 1.0f - fraction); };
        ASSERT_EQ(Planner().Plan(snapAt(c.startAt), snapAt(c.endAt), Mode(0)), c.result);
        if (c.result == PlanStatus::kFound) {
            EXPECT_EQ(PathNodes(), c.forward ? (std::vector<int32_t>{a, b}) : (std::vector<int32_t>{b, a}));
            EXPECT_EQ(Planner().Result().path[1].linkId, net.linkIds[size_t(road)]);
            EXPECT_EQ(Planner().Result().path[1].length, 0);  // the route manager measures it
        }
    }
}

TEST_F(RoutePlannerTest, AdjacentRoadsAddTheStartAndEndLinks) {
    TestNetwork net;
    const int p = net.AddNode(kX0, kY0);
    const int m = net.AddNode(kX0 + 1000, kY0);
    const int q = net.AddNode(kX0 + 2000, kY0);
    const int first = net.AddRoad(p, m, 100);
    const int second = net.AddRoad(m, q, 120);
    ASSERT_TRUE(Open(net));
    ASSERT_EQ(Planner().Plan(SnapOn(net, first, m), SnapOn(net, second, m), Mode(0)), PlanStatus::kFound);
    EXPECT_EQ(PathNodes(), (std::vector<int32_t>{p, m, q}));
    const PlanResult& r = Planner().Result();
    EXPECT_EQ(r.path[1].linkId, net.linkIds[size_t(first)]);
    EXPECT_EQ(r.path[1].length, 100);
    EXPECT_EQ(r.path[2].linkId, net.linkIds[size_t(second)]);
    EXPECT_EQ(r.path[2].length, 120);
}

TEST_F(RoutePlannerTest, UnreachableTargetAndLinksOutsideTheGraph) {
    TestNetwork net;
    const int a = net.AddNode(kX0, kY0);
    const int b = net.AddNode(kX0 + 1000, kY0);
    const int x = net.AddNode(kX0 + 5000, kY0);
    const int y = net.AddNode(kX0 + 6000, kY0);
    const int ab = net.AddRoad(a, b, 100);
    const int xy = net.AddRoad(x, y, 100);
    // A link to a node the graph does not have is passed over.
    net.extraLinks = {{b, mapwriter::GraphLink{99999, 5, 10, 7}}, {b, mapwriter::GraphLink{-3, 6, 10, 7}}};
    ASSERT_TRUE(Open(net));
    EXPECT_EQ(Planner().Plan(SnapOn(net, ab, b), SnapOn(net, xy, x), Mode(0)), PlanStatus::kUnreachable);
    EXPECT_EQ(Planner().Result().pathCount, 0);
}

// A start road of about 100 m with the car heading for b; the target is quicker reached by
// turning back through a.
struct HeadingNet {
    TestNetwork net;
    int a, b, c, t, u, startRoad, endRoad;
    explicit HeadingNet(uint32_t detourLength) {
        a = net.AddNode(kX0, kY0);
        b = net.AddNode(kX0 + 1000, kY0);
        c = net.AddNode(kX0 + 1000, kY0 + 2000);
        t = net.AddNode(kX0, kY0 + 2000);
        u = net.AddNode(kX0 - 1000, kY0 + 2000);
        startRoad = net.AddRoad(a, b, 100);
        net.AddRoad(a, t, 100);
        net.AddRoad(b, c, detourLength);
        net.AddRoad(c, t, detourLength);
        endRoad = net.AddRoad(t, u, 50);
    }
};

TEST_F(RoutePlannerTest, HeadingNodeBansTurningBackUnlessTheDetourIsLong) {
    struct Case {
        const char* name;
        uint32_t detour;
        int32_t mode;
        int32_t heading;  // -1 none, else 1 for node b
        std::vector<int> expected;  // in HeadingNet's node order: a=0 b=1 c=2 t=3 u=4
    };
    const Case cases[] = {
        {"no heading", 200, 0, -1, {1, 0, 3, 4}},
        {"heading for b", 200, 0, 1, {0, 1, 2, 3, 4}},
        {"mode 2 ignores the heading", 200, 2, 1, {1, 0, 3, 4}},
        {"detour above 30 km and 1.8 times the distance", 20000, 0, 1, {1, 0, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadingNet h(c.detour);
        ASSERT_TRUE(Open(h.net));
        const AvoidDescriptor avoid{c.mode, nullptr, 0, c.heading};
        ASSERT_EQ(Planner().Plan(SnapOn(h.net, h.startRoad, h.a), SnapOn(h.net, h.endRoad, h.t), avoid), PlanStatus::kFound);
        EXPECT_EQ(PathNodes(), std::vector<int32_t>(c.expected.begin(), c.expected.end()));
    }
}

// Far from both ends (map kind 0: beyond 600000 units) only classes up to 3, and 9 to 11, are
// followed.
TEST_F(RoutePlannerTest, ClassLimitsFarFromBothEnds) {
    struct Case {
        const char* name;
        int32_t mapKind;
        bool withClass9;
        uint32_t expectedMiddleClass;
    };
    const Case cases[] = {
        {"no limits", 9, false, 7},
        {"kind 0 keeps to class 3", 0, false, 3},
        {"class 9 at any distance", 0, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNetwork net;
        net.mapKind = c.mapKind;
        const int s = net.AddNode(kX0, kY0);
        const int a = net.AddNode(kX0 + 1000, kY0);
        const int b = net.AddNode(kX0 + 2000000, kY0);
        const int t = net.AddNode(kX0 + 2001000, kY0);
        const int m7 = net.AddNode(kX0 + 1000000, kY0 + 1000);
        const int m3 = net.AddNode(kX0 + 1000000, kY0 - 1000);
        const int m9 = net.AddNode(kX0 + 1000000, kY0 + 2000);
        const int startRoad = net.AddRoad(s, a, 50);
        net.AddRoad(a, m7, 1000, 7);
        net.AddRoad(m7, b, 1000, 7);
        net.AddRoad(a, m3, 5000, 3);
        net.AddRoad(m3, b, 5000, 3);
        if (c.withClass9) {
            net.AddRoad(a, m9, 3000, 9);
            net.AddRoad(m9, b, 3000, 9);
        }
        const int endRoad = net.AddRoad(b, t, 50);
        ASSERT_TRUE(Open(net));
        ASSERT_EQ(Planner().Plan(SnapOn(net, startRoad, a), SnapOn(net, endRoad, b), Mode(0)), PlanStatus::kFound);
        const std::vector<int32_t> nodes = PathNodes();
        ASSERT_EQ(nodes.size(), 5u);
        const int middle = c.expectedMiddleClass == 7 ? m7 : c.expectedMiddleClass == 3 ? m3 : m9;
        EXPECT_EQ(nodes[2], middle);
    }
}

// A chain whose path between the start and end roads has n nodes: with the start and end pieces
// added it must still fit the 6144 steps.
TEST_F(RoutePlannerTest, PathBufferHoldsTheStartAndEndPieces) {
    for (const int inner : {RoutePlanner::kPathCapacity - 2, RoutePlanner::kPathCapacity - 1}) {
        SCOPED_TRACE(inner);
        TestNetwork net;
        const int count = inner + 2;
        for (int i = 0; i < count; ++i) {
            net.AddNode(kX0 + i * 100, kY0);
        }
        for (int i = 0; i + 1 < count; ++i) {
            net.AddRoad(i, i + 1, 10);
        }
        ASSERT_TRUE(Open(net));
        const PlanStatus result = Planner().Plan(SnapOn(net, 0, 1), SnapOn(net, count - 2, count - 2), Mode(0));
        if (inner + 2 <= RoutePlanner::kPathCapacity) {
            ASSERT_EQ(result, PlanStatus::kFound);
            EXPECT_EQ(Planner().Result().pathCount, RoutePlanner::kPathCapacity);
            EXPECT_EQ(Planner().Result().path[RoutePlanner::kPathCapacity - 1].nodeId, count - 1);
        } else {
            EXPECT_EQ(result, PlanStatus::kNoPath);
            EXPECT_EQ(Planner().Result().pathCount, 0);
        }
    }
}

TEST_F(RoutePlannerTest, EqualCostsLeaveTheOpenListInTheOrderTheyCame) {
    // Two equal ways s-a-t and s-b-t: the neighbour listed first at s is queued and settled first
    // and stays t's predecessor.
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst);
        TestNetwork net;
        const int s = net.AddNode(kX0, kY0);
        const int a = net.AddNode(kX0 + 1000, kY0 + 1000);
        const int b = net.AddNode(kX0 + 1000, kY0 - 1000);
        const int t = net.AddNode(kX0 + 2000, kY0);
        if (aFirst) {
            net.AddRoad(s, a, 100);
            net.AddRoad(s, b, 100);
        } else {
            net.AddRoad(s, b, 100);
            net.AddRoad(s, a, 100);
        }
        net.AddRoad(a, t, 100);
        net.AddRoad(b, t, 100);
        ASSERT_TRUE(Open(net));
        ASSERT_EQ(Planner().Search(s, t, Mode(0)), PlanStatus::kFound);
        EXPECT_EQ(PathNodes(), (std::vector<int32_t>{s, aFirst ? a : b, t}));
    }
}

TEST_F(RoutePlannerTest, LoweredNodeLeavesBeforeNodesOfItsNewCost) {
    // From s: w at 50, v at 80 and x at 10; x lowers v to 50, ahead of w, so t is reached by v.
    TestNetwork net;
    const int s = net.AddNode(kX0, kY0);
    const int w = net.AddNode(kX0 + 1000, kY0 + 1000);
    const int v = net.AddNode(kX0 + 1000, kY0);
    const int x = net.AddNode(kX0 + 500, kY0 - 500);
    const int t = net.AddNode(kX0 + 2000, kY0);
    net.AddRoad(s, w, 50);
    net.AddRoad(s, v, 80);
    net.AddRoad(s, x, 10);
    net.AddRoad(x, v, 40);
    net.AddRoad(v, t, 100);
    net.AddRoad(w, t, 100);
    ASSERT_TRUE(Open(net));
    ASSERT_EQ(Planner().Search(s, t, Mode(0)), PlanStatus::kFound);
    EXPECT_EQ(PathNodes(), (std::vector<int32_t>{s, x, v, t}));
    EXPECT_EQ(Planner().CostOf(t), 150);
}

}  // namespace

namespace {

// A tree of equal links, 13 children at the root and 12 below, four levels deep: the last level
// (22464 nodes) overflows the open list while the third is expanded.
TEST(RoutePlannerOpenListTest, FullOpenListDropsNodesAndTheSearchGoesOn) {
    std::vector<mapwriter::GraphNode> nodes(1);
    std::vector<int32_t> level = {0};
    int32_t linkId = 1;
    for (int depth = 0; depth < 4; ++depth) {
        std::vector<int32_t> next;
        for (int32_t parent : level) {
            for (int child = 0; child < (depth == 0 ? 13 : 12); ++child) {
                const int32_t id = int32_t(nodes.size());
                nodes.emplace_back();
                nodes.back().x = id;
                mapwriter::AddTwoWayRoad(nodes, parent, id, linkId++, 10, 7);
                next.push_back(id);
            }
        }
        level = std::move(next);
    }
    const std::vector<uint8_t> block = mapwriter::BuildRoadGraphBlock(nodes);
    RoadGraph graph;
    ASSERT_EQ(graph.Attach(block.data(), block.size()), 1);
    RoutePlanner planner;
    ASSERT_EQ(planner.Open(PlannerInputs{.graph = &graph, .mapKind = MapKind{9}, .roadClassCount = 11}),
              PlannerOpenResult::kOpened);
    const AvoidDescriptor options{0, nullptr, 0, -1};
    // The first leaf was queued early; the last one found the list full and was never queued.
    EXPECT_EQ(planner.Search(0, level.front(), options), PlanStatus::kFound);
    EXPECT_EQ(planner.CostOf(level.front()), 40);
    EXPECT_EQ(planner.Search(0, level.back(), options), PlanStatus::kUnreachable);
    EXPECT_EQ(planner.CostOf(level.back()), 40);  // it keeps the cost it was reached with
    EXPECT_EQ(planner.Search(level.back(), 0, options), PlanStatus::kFound);
}

// The planner snaps through the nearest-road search it was given at open, over the road classes
// below the map's road-class count; without one it cannot snap.
TEST(RoutePlannerInputsTest, SnapsThroughTheGivenNearestRoadOverTheMapsRoadClasses) {
    std::vector<mapwriter::GraphNode> nodes(2);
    nodes[1].x = 1000;
    mapwriter::AddTwoWayRoad(nodes, 0, 1, 5, 1000, 7);
    const std::vector<uint8_t> block = mapwriter::BuildRoadGraphBlock(nodes);
    RoadGraph graph;
    ASSERT_EQ(graph.Attach(block.data(), block.size()), 1);
    RoutePlanner planner;
    ASSERT_EQ(planner.Open(PlannerInputs{.graph = &graph, .roadClassCount = 4}), PlannerOpenResult::kOpened);
    RoadSnap snap{};
    EXPECT_EQ(planner.SnapToRoad(800, 0, 0, 0, &snap), 0);

    int highestClass = -1;
    PlannerInputs inputs{.graph = &graph, .roadClassCount = 4};
    inputs.nearestRoad = [&](int32_t x, int32_t y, int32_t, int32_t, int highest, SearchResult* road) {
        highestClass = highest;
        *road = SearchResult{};
        road->key = 5;
        road->maxX = 1000;
        road->footX = x;
        road->footY = y + 3;
        return 1;
    };
    ASSERT_EQ(planner.Open(std::move(inputs)), PlannerOpenResult::kOpened);
    ASSERT_EQ(planner.SnapToRoad(800, 0, 0, 0, &snap), 1);
    EXPECT_EQ(highestClass, 3) << "the classes below the count";
    EXPECT_EQ(snap.linkId, 5);
    EXPECT_EQ(snap.footY, 3);
    EXPECT_EQ(snap.nearNode, 1);
    EXPECT_EQ(snap.farNode, 0);
}

}  // namespace

#include "engine/MapMatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/MapDatabase.h"
#include "engine/tests/SearchTestMap.h"

namespace {

using namespace searchmap;

TEST(MapMatcherRulesTest, SegmentBearing) {
    struct Case {
        const char* name;
        MapPoint a, b;
        int32_t expected;
    };
    // At the equator north-south and east-west units are equal.
    const Case kCases[] = {
        {"same point", {1000, 0}, {1000, 0}, 0},
        {"from the south: north", {1000, 0}, {1000, -500}, 0},
        {"from the north: south", {1000, 0}, {1000, 500}, 180},
        {"from the east: west", {1000, 0}, {1500, 0}, 90},
        {"from the west: east", {1000, 0}, {500, 0}, 270},
        {"from the south-east: north-west", {0, 0}, {1000, -1000}, 45},
        {"from the north-east: south-west", {0, 0}, {1000, 1000}, 135},
        {"from the south-west: north-east", {0, 0}, {-1000, -1000}, 315},
        {"from the north-west: south-east", {0, 0}, {-1000, 1000}, 225},
        {"30 degrees rounds up from 29.99", {0, 0}, {577, -1000}, 30},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoadSegmentBearing(c.a, c.b), c.expected);
    }
    // Away from the equator a degree of latitude is longer than one of longitude.
    EXPECT_LT(RoadSegmentBearing({121500000, 25000000}, {121501000, 24999000}), 45);
}

TEST(MapMatcherRulesTest, OneWayAndHeadingTests) {
    struct Case {
        int oneWay;
        int32_t bearing, heading;
        bool allowed;
    };
    // A one-way road whose point order runs east has the bearing 270.
    const Case kOneWay[] = {
        {1, 270, 270, true}, {1, 270, 90, false}, {1, 270, 240, true}, {1, 270, 300, true}, {1, 270, 224, false},
        {1, 5, 355, true},   {1, 355, 5, true},   {2, 90, 270, true},  {2, 90, 90, false}, {0, 270, 270, false},
        {3, 270, 270, false},
    };
    for (const Case& c : kOneWay) {
        EXPECT_EQ(MapMatcher::OneWayAllows(c.oneWay, c.bearing, c.heading), c.allowed)
            << c.oneWay << " " << c.bearing << " " << c.heading;
    }
    const Case kParallel[] = {
        {0, 90, 90, true},   {0, 90, 135, true}, {0, 90, 136, false}, {0, 90, 270, true}, {0, 90, 225, true},
        {0, 0, 180, true},   {0, 0, 90, false},  {0, 350, 10, true},  {0, 10, 350, true}, {0, 0, 46, false},
    };
    for (const Case& c : kParallel) {
        EXPECT_EQ(MapMatcher::HeadingMatches(c.heading, c.bearing), c.allowed) << c.bearing << " " << c.heading;
    }
}

// Matching over the search map: 忠孝東路 runs east through nodes 0, 1, 2; 復興南路 north-south
// through node 1 (x + 1000); 敦化南路 from (2000, -1000) north to node 2.
class MapMatcherTest : public SearchMapFixture {
protected:
    void OpenMap(SearchMap map = SearchMap()) {
        Open(map);
        m_matcher.Open(&m_engine);
        m_steps = {{0, -1, 0}, {1, m_map.ids[u"忠孝東路"][0], 100}, {2, m_map.ids[u"忠孝東路"][1], 100}};
        m_route = ComputedRoute{};
        m_route.steps = m_steps.data();
        m_route.stepCount = int32_t(m_steps.size());
    }
    MatchRequest Fix(int32_t dx, int32_t dy, int32_t heading, int32_t speed, bool onRoute, float tolerance = 30.0f) {
        MatchRequest r{};
        r.x = kX0 + dx;
        r.y = kY0 + dy;
        r.heading = heading;
        r.speed = speed;
        r.tolerance = tolerance;
        r.route = onRoute ? &m_route : nullptr;
        return r;
    }
    std::u16string Road(const MatchRequest& r) const { return std::u16string(r.road.name); }

    MapMatcher m_matcher;
    std::vector<RouteStep> m_steps;
    ComputedRoute m_route{};
};

TEST_F(MapMatcherTest, RouteFirstThenRoads) {
    OpenMap();
    // On the route, heading east: the route road, its foot point and its direction (against the
    // point order, as the map's rotation uses it).
    MatchRequest r = Fix(500, 100, 270, 40, true);
    ASSERT_EQ(m_matcher.Update(r), 1);
    EXPECT_EQ(r.road.key, m_map.ids[u"忠孝東路"][0]);
    // The foot is found in single precision: at 121 degrees east that is good to 8 units.
    EXPECT_NEAR(r.matchedX, kX0 + 500, 8);
    EXPECT_NEAR(r.matchedY, kY0, 8);
    EXPECT_EQ(r.segment, 0);
    EXPECT_EQ(r.direction, 90);
    EXPECT_NEAR(r.distance, 11.1f, 0.2f);

    // 50 m off the route, beyond 1.3 x 30 m: the nearest road, 復興南路, 10 m away.
    r = Fix(900, 450, 0, 40, true);
    ASSERT_EQ(m_matcher.Update(r), 1);
    EXPECT_EQ(Road(r), u"復興南路");
    EXPECT_NEAR(r.matchedX, kX0 + 1000, 8);
    EXPECT_EQ(r.direction, 180);
    EXPECT_EQ(std::u16string(m_matcher.LastRoadName()), u"復興南路");

    // Heading north across the route road: the route is passed over for the road that fits.
    r = Fix(1010, 20, 0, 40, true);
    ASSERT_EQ(m_matcher.Update(r), 1);
    EXPECT_EQ(Road(r), u"復興南路");

    // Far from every road.
    r = Fix(500, 2000, 0, 40, true);
    EXPECT_EQ(m_matcher.Update(r), 0);
    EXPECT_EQ(r.road.key, 0);
}

TEST_F(MapMatcherTest, RouteRoadsReachOnePointThreeTimesTheTolerance) {
    OpenMap();
    struct Case {
        const char* name;
        int32_t dy;  // units north of 忠孝東路, about 0.111 m each
        float tolerance;
        bool taken;
    };
    // 1.3 x 30 m = 39 m; 1.3 x 20 m = 26 m.
    const Case kCases[] = {
        {"30 m tolerance, 37 m off", 334, 30.0f, true},
        {"30 m tolerance, 41 m off", 370, 30.0f, false},
        {"20 m tolerance, 25 m off", 225, 20.0f, true},
        {"20 m tolerance, 27 m off", 243, 20.0f, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MatchRequest r = Fix(500, c.dy, 270, 40, true, c.tolerance);
        EXPECT_EQ(m_matcher.MatchToRoute(r), c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(r.road.key, m_map.ids[u"忠孝東路"][0]);
            EXPECT_GT(r.distance, c.tolerance * 1.2f);
        }
    }
}

TEST_F(MapMatcherTest, StandingStillOnTheRouteFallsBackToAllRoads) {
    OpenMap();
    // Moving at 10 km/h yet matched to the same spot: the first repeat stays on the route, the
    // second is matched against all roads (復興南路 is nearer than the route's 忠孝東路).
    const char16_t* expected[] = {u"忠孝東路", u"忠孝東路", u"復興南路"};
    for (const char16_t* road : expected) {
        MatchRequest r = Fix(1005, 30, 270, 10, true);
        ASSERT_EQ(m_matcher.Update(r), 1);
        EXPECT_EQ(Road(r), road);
    }
    // Below 5 km/h the route is kept however often the spot repeats.
    for (int i = 0; i < 3; ++i) {
        MatchRequest r = Fix(1005, 30, 270, 4, true);
        ASSERT_EQ(m_matcher.Update(r), 1);
        EXPECT_EQ(Road(r), u"忠孝東路");
    }
}

TEST_F(MapMatcherTest, LastRoadIsPreferredWhenParallel) {
    OpenMap();
    MatchRequest r = Fix(500, 50, 270, 40, false);
    ASSERT_EQ(m_matcher.Update(r), 1);
    EXPECT_EQ(Road(r), u"忠孝東路");
    // 復興南路 is nearer (1 m), but the car drives east along the road it was on.
    r = Fix(990, 60, 270, 40, false);
    ASSERT_EQ(m_matcher.Update(r), 1);
    EXPECT_EQ(Road(r), u"忠孝東路");
    // Turning north: the last road runs across the heading, the nearest road wins.
    r = Fix(990, 60, 0, 40, false);
    ASSERT_EQ(m_matcher.Update(r), 1);
    EXPECT_EQ(Road(r), u"復興南路");
    EXPECT_EQ(std::u16string(m_matcher.LastRoadName()), u"復興南路");
}

TEST_F(MapMatcherTest, OneWayRoadsAndUnknownHeading) {
    SearchMap map;
    map.lines[3][4].oneWay = 1;  // 敦化南路, drivable northward only
    map.lines[3][0].oneWay = 2;  // the first 忠孝東路 segment, westward only
    OpenMap(map);
    // Without a previous fix one-way roads are not tested.
    MatchRequest r = Fix(2010, -500, 180, 40, false);
    ASSERT_EQ(m_matcher.Update(r), 1);
    EXPECT_EQ(Road(r), u"敦化南路");
    r = Fix(2010, -500, 180, 40, false);
    EXPECT_EQ(m_matcher.Update(r), 0);  // southward against it
    r = Fix(2010, -500, 10, 40, false);
    ASSERT_EQ(m_matcher.Update(r), 1);
    EXPECT_EQ(Road(r), u"敦化南路");
    r = Fix(2010, -500, -1, -1, false);  // heading unknown: no direction test
    ASSERT_EQ(m_matcher.Update(r), 1);

    // The one-way route road driven east is refused; with the heading unknown it is taken.
    r = Fix(500, 100, 270, 40, true);
    EXPECT_EQ(m_matcher.Update(r), 0);
    r = Fix(500, 100, -1, -1, true);
    ASSERT_EQ(m_matcher.Update(r), 1);
    EXPECT_EQ(r.road.key, m_map.ids[u"忠孝東路"][0]);
}

TEST_F(MapMatcherTest, DistanceToRoute) {
    OpenMap();
    EXPECT_NEAR(m_matcher.DistanceToRoute(kX0 + 500, kY0 + 450, &m_route), 50.0f, 0.5f);
    EXPECT_NEAR(m_matcher.DistanceToRoute(kX0 + 1000, kY0, &m_route), 0.0f, 0.01f);
    ComputedRoute single = m_route;
    single.stepCount = 1;
    EXPECT_EQ(m_matcher.DistanceToRoute(kX0 + 500, kY0 + 450, &single), 0.0f);
    std::vector<RouteStep> broken = m_steps;
    broken[2].linkId = 999999;
    ComputedRoute damaged = m_route;
    damaged.steps = broken.data();
    EXPECT_EQ(m_matcher.DistanceToRoute(kX0 + 500, kY0 + 450, &damaged), 0.0f);
}

TEST_F(MapMatcherTest, FacadeForwards) {
    Open();
    Write(u"\\match.Q37", m_image);
    MapDatabase db;
    MatchRequest r = Fix(500, 100, 270, 40, false);
    EXPECT_EQ(db.MatchPosition(r), 0);
    EXPECT_EQ(db.DistanceToRoute(r.x, r.y, &m_route), 0.0f);
    ASSERT_EQ(db.Open(u"\\match.Q37", kScreen, 0), 1);
    EXPECT_EQ(db.MatchPosition(r), 1);
    EXPECT_EQ(std::u16string(r.road.name), u"忠孝東路");
    db.Close();
}

// A drive through a grid of named streets, along a planned route with one wrong turn, with a
// few metres of position noise and heading jitter.
class MatchingReplayTest : public OpenedMapFixture {};

TEST_F(MatchingReplayTest, NoisyDriveWithAWrongTurn) {
    using namespace mapwriter;
    constexpr int kNodes = 5;
    constexpr int32_t kSpacing = 4000;  // about 400 m between crossings
    const char16_t* rows[kNodes] = {u"民生東路", u"南京東路", u"長安東路", u"八德路", u"忠孝東路"};
    const char16_t* columns[kNodes] = {u"敦化北路", u"復興北路", u"建國北路", u"松江路", u"新生北路"};
    auto node = [](int i, int j) { return std::pair<int32_t, int32_t>{kX0 + i * kSpacing, kY0 + j * kSpacing}; };

    // One feature per block: row j from (i, j) to (i + 1, j), column i from (i, j) to (i, j + 1).
    std::vector<Feature> roads;
    std::vector<std::u16string> names;
    struct Block {
        bool row;
        int i, j;
    };
    std::vector<Block> blocks;
    for (int j = 0; j < kNodes; ++j) {
        for (int i = 0; i < kNodes; ++i) {
            for (bool row : {true, false}) {
                if ((row && i + 1 == kNodes) || (!row && j + 1 == kNodes)) {
                    continue;
                }
                Feature f;
                f.points = {node(i, j), row ? node(i + 1, j) : node(i, j + 1)};
                f.name = row ? rows[j] : columns[i];
                f.featureClass = 3;
                roads.push_back(f);
                blocks.push_back({row, i, j});
            }
        }
    }
    MapModel model = BaseMapModel();
    model.header.roadClassCount = 5;
    std::vector<int32_t> blockIds;  // link id of each block
    for (int layer = 0; layer < 4; ++layer) {
        std::vector<size_t> order;
        SectionModel s =
            FeatureSection(kLineSection, u"Roads", 100000 * layer, layer == 3 ? roads : std::vector<Feature>{}, true,
                           false, &order);
        s.mapMatching = layer == 3 ? 1 : 0;
        s.xMargin = kSpacing;
        std::vector<int32_t> ids(order.size());
        for (size_t k = 0; k < order.size(); ++k) {
            ids[order[k]] = 100000 * layer + int32_t(k);
        }
        if (layer == 3) {
            blockIds = ids;
        }
        model.sections.push_back(std::move(s));
    }
    model.sections.push_back(FeatureSection(kAreaSection, u"Parks", 900000, {}, false, false));
    // Link id of the block of a row (or column) that starts at crossing (i, j).
    auto blockLink = [&](bool row, int i, int j) {
        for (size_t b = 0; b < blocks.size(); ++b) {
            if (blocks[b].row == row && blocks[b].i == i && blocks[b].j == j) {
                return blockIds[b];
            }
        }
        return -1;
    };
    ASSERT_TRUE(OpenModel(model));

    // The route: east along 民生東路 to column 3, then north along 松江路 to row 4.
    std::vector<RouteStep> steps = {{0, -1, 0}};
    for (int i = 0; i < 3; ++i) {
        steps.push_back({i + 1, blockLink(true, i, 0), 400});
    }
    for (int j = 0; j < 4; ++j) {
        steps.push_back({10 + j, blockLink(false, 3, j), 400});
    }
    ComputedRoute route{};
    route.steps = steps.data();
    route.stepCount = int32_t(steps.size());

    // The drive: the wrong turn is north one street early, on 建國北路 (column 2), then east on
    // 長安東路 (row 2) back to 松江路 and north on it.
    struct Leg {
        int fromI, fromJ, toI, toJ;
    };
    const Leg legs[] = {{0, 0, 2, 0}, {2, 0, 2, 2}, {2, 2, 3, 2}, {3, 2, 3, 4}};
    constexpr int32_t kStep = 110;  // about 11 m a second: 40 km/h
    int fixes = 0, right = 0, matched = 0;
    double worst = 1.0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        MapMatcher matcher;
        matcher.Open(&m_engine);
        std::mt19937 random(seed);
        std::normal_distribution<double> positionError(0.0, 50.0);  // map units, about 5 m
        std::normal_distribution<double> headingJitter(0.0, 8.0);   // degrees
        int seedFixes = 0, seedRight = 0;
        for (const Leg& leg : legs) {
            const bool row = leg.fromJ == leg.toJ;
            const int32_t length = kSpacing * (row ? leg.toI - leg.fromI : leg.toJ - leg.fromJ);
            const int32_t heading = row ? 270 : 0;  // east, north
            for (int32_t s = 0; s < length; s += kStep) {
                // A stop at a light half way along the first street: below 3 km/h the receiver
                // gives neither heading nor speed.
                const int stops = (&leg == &legs[0] && s == 22 * kStep) ? 5 : 1;
                for (int stop = 0; stop < stops; ++stop) {
                    const int32_t tx = node(leg.fromI, leg.fromJ).first + (row ? s : 0);
                    const int32_t ty = node(leg.fromI, leg.fromJ).second + (row ? 0 : s);
                    const std::u16string truth = row ? rows[leg.fromJ] : columns[leg.fromI];
                    MatchRequest r{};
                    r.x = tx + int32_t(std::lround(positionError(random)));
                    r.y = ty + int32_t(std::lround(positionError(random)));
                    r.heading = stops > 1 ? -1 : (heading + int32_t(std::lround(headingJitter(random))) + 360) % 360;
                    r.speed = stops > 1 ? -1 : 40;
                    r.tolerance = 100.0f;  // the default matching tolerance
                    r.route = &route;
                    ++seedFixes;
                    if (matcher.Update(r)) {
                        ++matched;
                        seedRight += std::u16string(r.road.name) == truth ? 1 : 0;
                    }
                }
            }
        }
        fixes += seedFixes;
        right += seedRight;
        worst = std::min(worst, double(seedRight) / seedFixes);
    }
    const double share = double(right) / fixes;
    std::printf("replay: 8 drives, %d fixes, %d matched, %d on the right road (%.1f%%, worst drive %.1f%%)\n", fixes,
                matched, right, 100.0 * share, 100.0 * worst);
    RecordProperty("right_road_share", std::to_string(share));
    EXPECT_GE(worst, 0.9);
}

// The key search stops at whichever equal west edge it meets first: roads sharing the west edge at
// the window's low end are matched all the same. (Nothing west of the fix's box can lie within
// the tolerance, so the high end cannot drop a match.)
TEST_F(MapMatcherTest, RoadsOfEqualWestEdgeAtTheWindowEdgeAreMatched) {
    constexpr int kRun = 12;
    constexpr int32_t kWest = 100000;
    SearchMap map;
    std::vector<std::u16string> names;
    for (int k = 0; k < kRun; ++k) {
        names.push_back(u"R" + std::u16string(1, char16_t(u'a' + k)));
    }
    for (int k = 0; k < kRun; ++k) {
        map.lines[3].push_back(MakeRoad(names[size_t(k)].c_str(), kTaipei, kDaan,
                                        {{kWest, 10000 + 1000 * k}, {kWest + 10000, 10000 + 1000 * k}}, 3));
    }
    OpenMap(map);
    // 30 m makes a box of 360 units; with the layer's 3000 units of margin the keys are searched
    // from exactly the roads' west edge.
    for (int k = 0; k < kRun; ++k) {
        SCOPED_TRACE(k);
        MatchRequest r = Fix(kWest + 360 + 3000, 10000 + 1000 * k, 270, 40, false);
        ASSERT_EQ(m_matcher.MatchToRoads(r), 1);
        EXPECT_EQ(Road(r), names[size_t(k)]);
    }
}

}  // namespace

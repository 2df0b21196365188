/*
 * Checks how a simulated track is laid along road shapes: a point every 500 units, each with a
 * heading. The distance left over from one segment is carried into the next, so the simulator
 * keeps state between calls, and the segments must be fed in driving order after a first fix. Most
 * tests feed points directly and need no map or route.
 */
#include "guidance/RouteSimulation.h"

#include <gtest/gtest.h>

#include <vector>

#include "guidance/RouteManager.h"

namespace {

constexpr int32_t kX = 121000000;
constexpr int32_t kY = 25000000;

class RouteSimulationTest : public ::testing::Test {
protected:
    // Declared before the simulator, which is constructed from it. It never gets a route here.
    RouteManager m_routes;
    RouteSimulator m_simulator{m_routes};
};

// A straight link north, `units` long, shaped by points every 1000 units.
std::vector<MapPoint> NorthLink(int32_t units) {
    // The end point is added after the loop, so a length that is a multiple of 1000 does not
    // repeat it: 4000 units give five points and segments 0 to 3.
    std::vector<MapPoint> points;
    for (int32_t d = 0; d < units; d += 1000) points.push_back({kX, kY + d});
    points.push_back({kX, kY + units});
    return points;
}

TEST_F(RouteSimulationTest, ResamplesEvery500UnitsCarryingTheRest) {
    m_simulator.AddFix(kX, kY, 0);
    m_simulator.Resample({kX, kY}, {kX, kY + 1200}, RouteSimulator::Emit::Track);
    EXPECT_EQ(m_simulator.CarriedDistance(), 200u);
    // 200 carried and 1200 new units make 1400: two points, and 400 left to carry.
    m_simulator.Resample({kX, kY + 1200}, {kX - 1200, kY + 1200}, RouteSimulator::Emit::Track);
    ASSERT_EQ(m_simulator.Count(), 5);
    const SimulatedFix* track = m_simulator.Track();
    EXPECT_EQ(track[1].y, kY + 500);
    EXPECT_EQ(track[2].y, kY + 1000);
    EXPECT_EQ(track[1].heading, 0);  // north
    // The carried 200 units and 300 more make the first point of the westward segment.
    EXPECT_EQ(track[3].x, kX - 300);
    EXPECT_EQ(track[3].heading, 90);  // west
    EXPECT_EQ(track[4].x, kX - 800);
    EXPECT_EQ(track[4].speed, 85);
    EXPECT_EQ(track[4].source, 64);
    EXPECT_EQ(track[4].signalBars, 255);
    EXPECT_EQ(m_simulator.CarriedDistance(), 400u);
}

TEST_F(RouteSimulationTest, LongLinksKeepTheirFirstAndLastTenPoints) {
    const std::vector<MapPoint> link = NorthLink(20000);  // 39 resampled points
    m_simulator.AddFix(kX, kY, 0);
    // The second argument decides on the trimming: at 1100 the 19 middle points are dropped,
    // leaving the first fix and twice ten points, while 1099 below keeps all 39.
    m_simulator.AddLink(link, 1100);
    ASSERT_EQ(m_simulator.Count(), 21);
    EXPECT_EQ(m_simulator.Track()[1].y, kY + 500);
    EXPECT_EQ(m_simulator.Track()[10].y, kY + 5000);
    // The link's end is 500 units past the last point: carried, not emitted.
    EXPECT_EQ(m_simulator.Track()[11].y, kY + 15000);
    EXPECT_EQ(m_simulator.Track()[20].y, kY + 19500);

    RouteManager routes;
    RouteSimulator all(routes);
    all.AddFix(kX, kY, 0);
    all.AddLink(link, 1099);
    EXPECT_EQ(all.Count(), 40);
}

TEST_F(RouteSimulationTest, HeadingsFollowTheSegments) {
    struct Case {
        MapPoint to;
        uint16_t heading;
    };
    // Headings grow counter-clockwise from north, so west is 90 and east is 270.
    const Case kCases[] = {{{kX, kY + 1}, 0}, {{kX, kY - 1}, 180}, {{kX + 1, kY}, 270}, {{kX - 1, kY}, 90},
                           {{kX - 10, kY + 10}, 45}, {{kX - 10, kY - 10}, 135}, {{kX + 10, kY - 10}, 225},
                           {{kX + 10, kY + 10}, 315}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.heading);
        RouteManager routes;
        RouteSimulator simulator(routes);
        simulator.AddFix(kX, kY, 0);
        // Long enough for one point on the segment, in its direction.
        const MapPoint end{kX + (c.to.x - kX) * 1000, kY + (c.to.y - kY) * 1000};
        simulator.Resample({kX, kY}, end, RouteSimulator::Emit::Track);
        ASSERT_GE(simulator.Count(), 2);
        EXPECT_EQ(simulator.Track()[1].heading, c.heading);
    }
}

TEST_F(RouteSimulationTest, PartialLinksRunBetweenTheFootPoints) {
    const std::vector<MapPoint> link = NorthLink(4000);
    const MapPoint from{kX, kY + 700};
    const MapPoint to{kX, kY + 3100};
    m_simulator.AddFix(from.x, from.y, 0);
    // The numbers 0 and 3 name the segments the foot points lie on: 700 is between 0 and 1000,
    // 3100 between 3000 and 4000.
    m_simulator.AddPartialLink(link, &from, 0, &to, 3);
    // 2400 units: points at 1200, 1700, 2200, 2700 and 200 carried for the end foot point.
    ASSERT_EQ(m_simulator.Count(), 5);
    EXPECT_EQ(m_simulator.Track()[1].y, kY + 1200);
    EXPECT_EQ(m_simulator.Track()[4].y, kY + 2700);
    // The last point is at 2700 and the end foot point at 3100, which leaves 400.
    EXPECT_EQ(m_simulator.CarriedDistance(), 400u);
}

TEST_F(RouteSimulationTest, TrackIsCutAt28799PointsAndRefusesZeroCoordinates) {
    m_simulator.AddFix(0, kY, 0);
    m_simulator.AddFix(kX, 0, 0);
    EXPECT_EQ(m_simulator.Count(), 0);
    m_simulator.AddFix(kX, kY, 0);
    // 15000000 units would give close to 30000 points, more than the track may hold.
    m_simulator.AddShortLink({{kX, kY}, {kX, kY + 500 * 30000}});
    EXPECT_EQ(m_simulator.Count(), RouteSimulator::kMaxFixes);
}

TEST_F(RouteSimulationTest, NoRouteGivesAnEmptyTrack) {
    // Put in first, so that the empty track shows that building clears what was there.
    m_simulator.AddFix(kX, kY, 0);
    m_simulator.BuildFromRoute();
    EXPECT_EQ(m_simulator.Count(), 0);
    EXPECT_EQ(m_simulator.Index(), 0);
}

}  // namespace

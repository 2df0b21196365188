// The route simulation over a writer-made street grid: the track follows the computed route.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/MapDatabase.h"
#include "engine/tests/RoutingMaps.h"
#include "engine/tests/TestMaps.h"
#include "guidance/RouteManager.h"
#include "guidance/RouteSimulation.h"

namespace {

constexpr int32_t kX0 = 121000000;
constexpr int32_t kY0 = 25000000;
constexpr int32_t kSpacing = 1000;

// Along x from the start foot point: every 500 units short of the end, then the end foot point.
std::vector<int32_t> Expected(int32_t startX, int32_t endX) {
    std::vector<int32_t> xs{startX};
    for (int32_t d = 500; d < endX - startX; d += 500) xs.push_back(startX + d);
    xs.push_back(endX);
    return xs;
}

class RouteSimulationMapTest : public DeviceRootFixture {
protected:
    void SetUp() override {
        DeviceRootFixture::SetUp();
        AddGrid(m_net, 4, 2, kX0, kY0, kSpacing);
        Write(u"\\grid.Q37", mapwriter::BuildMapImage(m_net.Build()));
        ASSERT_EQ(m_map.Open(u"\\grid.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
        m_manager.SetMap(&m_map);
        m_manager.SetFilePath(u"\\~rtrst.tmp");
        m_manager.Avoid().headingNode = -1;
    }
    void TearDown() override { m_map.Close(); }

    TestNetwork m_net;
    MapDatabase m_map;
    RouteManager m_manager;
};

TEST_F(RouteSimulationMapTest, TrackRunsFromTheStartFootPointToTheEndFootPoint) {
    struct Case {
        int32_t startX;  // from kX0, on the bottom row of the grid
        int32_t endX;
        size_t points;
    };
    constexpr Case kCases[] = {{250, 2750, 7}, {1100, 1800, 3}};  // across three roads; on one road
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.startX);
        ASSERT_EQ(m_manager.SetStart(kX0 + c.startX, kY0 + 20, 0, 0, u"Start"), 1);
        ASSERT_EQ(m_manager.AddDestination(kX0 + c.endX, kY0 + 20, 0, 0, u"End"), 1);
        ASSERT_EQ(m_manager.Compute(), 1);
        RouteSimulator simulator(m_manager);
        simulator.BuildFromRoute();
        std::vector<int32_t> xs;
        for (int i = 0; i < simulator.Count(); ++i) {
            const SimulatedFix& fix = simulator.Track()[i];
            EXPECT_EQ(fix.y, kY0) << i;
            EXPECT_EQ(fix.heading, i == 0 ? 0 : 270) << i;  // east after the first point
            xs.push_back(fix.x);
        }
        const ComputedRoute& route = m_manager.Route();
        EXPECT_NEAR(route.start.footX, kX0 + c.startX, 5);
        EXPECT_EQ(xs, Expected(route.start.footX, route.end.footX));
        EXPECT_EQ(xs.size(), c.points);
        m_manager.RemovePoint(1, 0);
    }
}

}  // namespace

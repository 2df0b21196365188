// Distances along one road's shape over a writer-made road of short segments.

#include "guidance/RoadDistances.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/MapDatabase.h"
#include "engine/tests/RoutingMaps.h"
#include "engine/tests/TestMaps.h"

namespace {

constexpr int32_t kX0 = 121000000;
constexpr int32_t kY0 = 25000000;
constexpr int32_t kStep = 15;  // units between shape points: about 1.5 m here
constexpr int kSegments = 20;

int32_t ShapeX(int i) { return kX0 + kStep * i; }

class RoadDistancesTest : public DeviceRootFixture {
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
    }
    void TearDown() override { m_map.Close(); }

    TestNetwork m_net;
    MapDatabase m_map;
    int32_t m_road = -1;
};

// Each segment is cut to whole metres before it is added: 1.5 m segments add 1 m each, and a
// piece of 0.7 m adds nothing.
TEST_F(RoadDistancesTest, SegmentsAreCutToWholeMetresBeforeTheyAreAdded) {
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
        EXPECT_EQ(DistanceToNode(m_map, c.x, kY0, m_road, c.nodeX, kY0, c.segment), c.expected);
    }
    // Between points on segments 2 and 12: the rest of 2, segments 3..11, the start of 12.
    EXPECT_EQ(DistanceBetweenPoints(m_map, m_road, ShapeX(0), kY0, ShapeX(2) + piece, kY0, ShapeX(12) + piece, kY0, 2, 12),
              9);
    EXPECT_EQ(DistanceBetweenPoints(m_map, m_road, ShapeX(0), kY0, ShapeX(12) + piece, kY0, ShapeX(2) + piece, kY0, 12, 2),
              9);
}

}  // namespace

/*
 * Checks the arithmetic behind the tilted view and the widened lines against worked numbers. The
 * projection tests send flat screen points through the tilt; the segment tests cover crossings and
 * sideways offsets. The ribbon tests see clipping and widening combined: a polyline is cut to a
 * 100 by 100 rectangle, widened to both sides, and its closed outline is read back from a shared
 * PointBuffer, whose contents the next call replaces. The polyline call returns how many input
 * points it consumed, which lets a caller feed a long line in chunks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/PerspectiveProjection.h"
#include "display/PointBuffer.h"
#include "display/SegmentGeometry.h"

namespace {

std::vector<POINT> OutlineOf(const PointBuffer& buffer) {
    return std::vector<POINT>(buffer.Outline(), buffer.Outline() + buffer.OutlineCount());
}

void ExpectPoints(const std::vector<POINT>& actual, const std::vector<POINT>& expected) {
    // A fatal assertion leaves only this helper, which is enough to keep the loop from indexing
    // past a shorter result.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].x, expected[i].x) << "point " << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << "point " << i;
    }
}

TEST(PerspectiveProjectionTest, TiltsTheFlatImageAwayFromTheViewer) {
    PerspectiveProjection projection;
    projection.SetSize(240, 320);
    projection.SetAngles(kPerspectiveTilt, 0, 0);
    // The centre (120, 160) stays put. The top edge is far away and shrinks: its left corner lands
    // 75 pixels from the centre column instead of 120. The bottom edge is near and grows: its
    // right corner lands 306 pixels out, at 426, well off the screen.
    const struct {
        double x, y;
        LONG sx, sy;
    } cases[] = {{120, 160, 120, 160}, {120, 0, 120, 115}, {0, 0, 45, 115}, {120, 320, 120, 280}, {240, 320, 426, 280}};
    for (const auto& c : cases) {
        const POINT p = ProjectPoint(projection, c.x, c.y, 0);
        EXPECT_EQ(p.x, c.sx) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.sy) << c.x << "," << c.y;
    }
    // A point where the divisor vanishes or flips still gives a bounded integer.
    const POINT far = ProjectPoint(projection, 120, 160 + 240 / 0.9128 + 0.01, 0);
    EXPECT_LE(far.y, 1000000);
    EXPECT_GE(far.y, -1000000);
}

TEST(PerspectiveProjectionTest, ClipRectangleReachesBeyondTheScreen) {
    // The margins are not symmetrical: a quarter of the width on both sides (60) and a quarter of
    // the height above (80), but only an eighth of the height below (40).
    const RECT r = PerspectiveClipRect(240, 320);
    EXPECT_EQ(r.left, -60);
    EXPECT_EQ(r.top, -80);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 360);
    // A quarter of -7 is -1.75, cut to -1 and negated to 1; a quarter of 6 is 1.5, cut to 1 and
    // negated to -1. Rounding down instead would change these edges.
    const RECT odd = PerspectiveClipRect(-7, 6);   // truncation toward zero
    EXPECT_EQ(odd.left, 1);
    EXPECT_EQ(odd.top, -1);
}

TEST(SegmentGeometryTest, Intersections) {
    POINT at{};
    ASSERT_TRUE(IntersectLines({0, 0}, {10, 10}, {0, 10}, {10, 0}, &at));
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 5);
    EXPECT_FALSE(IntersectLines({0, 0}, {10, 0}, {0, 5}, {10, 5}, &at));     // parallel
    // Coinciding lines share every point, so there is no single crossing to report and they count
    // as parallel.
    EXPECT_FALSE(IntersectLines({0, 0}, {10, 0}, {20, 0}, {30, 0}, &at));    // the same line
    ASSERT_TRUE(IntersectLines({0, 0}, {1, 0}, {5, -1}, {5, 1}, &at));       // lines reach beyond
    EXPECT_EQ(at.x, 5);
    EXPECT_FALSE(IntersectSegments({0, 0}, {1, 0}, {5, -1}, {5, 1}, &at));   // segments do not
    ASSERT_TRUE(IntersectSegments(0, 0, 10, 0, 10, -5, 10, 5, &at));         // end points count
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 0);
    // The two diagonals cross at (3.5, 1.5), and both coordinates lose their fraction.
    ASSERT_TRUE(IntersectSegments(0, 0, 7, 3, 0, 3, 7, 0, &at));             // truncated, not rounded
    EXPECT_EQ(at.x, 3);
    EXPECT_EQ(at.y, 1);
}

TEST(SegmentGeometryTest, OffsetPutsSideAOnTheLeftOfTravel) {
    // Screen y grows downwards, so for travel to the right the left-hand side is the smaller y,
    // here -3.
    const SegmentOffset right = OffsetSegment({0, 0}, {10, 0}, 3);
    EXPECT_NEAR(right.startA.x, 0, 1e-9);
    EXPECT_NEAR(right.startA.y, -3, 1e-9);
    EXPECT_NEAR(right.endA.x, 10, 1e-9);
    EXPECT_NEAR(right.endA.y, -3, 1e-9);
    EXPECT_NEAR(right.startB.y, 3, 1e-9);
    EXPECT_NEAR(right.endB.x, 10, 1e-9);
    EXPECT_NEAR(right.endB.y, 3, 1e-9);
    const SegmentOffset down = OffsetSegment({0, 0}, {0, 10}, 2);   // travelling down: left is +x
    EXPECT_NEAR(down.startA.x, 2, 1e-9);
    EXPECT_NEAR(down.startB.x, -2, 1e-9);
    const SegmentOffset up = OffsetSegment({0, 10}, {0, 0}, 2);
    EXPECT_NEAR(up.startA.x, -2, 1e-9);
    const SegmentOffset none = OffsetSegment({4, 4}, {4, 4}, 2);    // no direction: no width
    EXPECT_EQ(none.startA.x, 4);
    EXPECT_EQ(none.endB.y, 4);

    // The tip lies the half width beyond the end, 10 + 3 = 13, and the two corners lie the same
    // distance to either side.
    const SegmentEnd end = OffsetSegmentEnd({0, 0}, {10, 0}, 3);
    EXPECT_EQ(end.tip.x, 13);
    EXPECT_EQ(end.tip.y, 0);
    EXPECT_EQ(end.cornerA.y, -3);
    EXPECT_EQ(end.cornerB.y, 3);
}

class RibbonTest : public ::testing::Test {
protected:
    void SetUp() override { m_buffer.SetClipRect(RECT{0, 0, 100, 100}); }
    PointBuffer m_buffer;
};

TEST_F(RibbonTest, StraightSegmentBecomesARectangle) {
    const POINT line[] = {{10, 50}, {20, 50}};
    EXPECT_EQ(ClipAndWidenPolyline(m_buffer, line, 2, 3), 2);
    // The outline runs along side A, returns along side B and repeats its first point to close, so
    // two input points give five.
    ExpectPoints(OutlineOf(m_buffer), {{10, 47}, {20, 47}, {20, 53}, {10, 53}, {10, 47}});
}

TEST_F(RibbonTest, CornerJointsAreSharp) {
    const POINT line[] = {{10, 10}, {50, 10}, {50, 50}};
    ClipAndWidenPolyline(m_buffer, line, 3, 2);
    // A joint is where neighbouring offset lines cross. On side A, y = 8 meets x = 52 at the outer
    // corner (52, 8); on side B, y = 12 meets x = 48 at the inner corner (48, 12).
    ExpectPoints(OutlineOf(m_buffer), {{10, 8}, {52, 8}, {52, 50}, {48, 50}, {48, 12}, {10, 12}, {10, 8}});
}

TEST_F(RibbonTest, CollinearSegmentsMeetAtTwoJointPoints) {
    // Parallel offset lines have no crossing; the joint takes both ends, which coincide here
    // and are stored once.
    const POINT line[] = {{10, 50}, {20, 50}, {30, 50}};
    ClipAndWidenPolyline(m_buffer, line, 3, 3);
    ExpectPoints(OutlineOf(m_buffer), {{10, 47}, {20, 47}, {30, 47}, {30, 53}, {20, 53}, {10, 53}, {10, 47}});
}

TEST_F(RibbonTest, NothingToDraw) {
    const POINT one[] = {{10, 10}};
    // The input still counts as consumed although no outline results, so an empty outline has to
    // be recognised by its count and not by the return value.
    EXPECT_EQ(ClipAndWidenPolyline(m_buffer, one, 1, 3), 1);
    EXPECT_EQ(m_buffer.OutlineCount(), 0);
    const POINT away[] = {{200, 200}, {300, 250}};   // outside, never crossing
    EXPECT_EQ(ClipAndWidenPolyline(m_buffer, away, 2, 3), 2);
    EXPECT_EQ(m_buffer.OutlineCount(), 0);
    EXPECT_EQ(ClipAndWidenPolyline(m_buffer, nullptr, 0, 3), 0);
    EXPECT_EQ(m_buffer.OutlineCount(), 0);
}

TEST_F(RibbonTest, LineThatOnlyCrossesTheRectangleIsStillDrawn) {
    const POINT line[] = {{-50, 50}, {150, 50}};
    EXPECT_EQ(ClipAndWidenPolyline(m_buffer, line, 2, 2), 2);
    ASSERT_EQ(m_buffer.ClippedCount(), 2);
    EXPECT_EQ(m_buffer.Clipped()[0].x, 0);     // left edge
    EXPECT_EQ(m_buffer.Clipped()[1].x, 100);   // right edge
    ExpectPoints(OutlineOf(m_buffer), {{0, 48}, {100, 48}, {100, 52}, {0, 52}, {0, 48}});
}

TEST_F(RibbonTest, LineThatLeavesAndReturnsIsCutAfterItLeaves) {
    const POINT line[] = {{10, 50}, {50, 50}, {150, 50}, {150, 80}, {50, 80}};
    // Points 10 and 50 are inside and 150 is the first one outside, so three are consumed and the
    // last two are left for another call.
    EXPECT_EQ(ClipAndWidenPolyline(m_buffer, line, 5, 2), 3);   // up to the first point outside
    EXPECT_EQ(m_buffer.InsideFlag(0), 1);
    EXPECT_EQ(m_buffer.InsideFlag(2), 0);
    ASSERT_EQ(m_buffer.ClippedCount(), 3);
    EXPECT_EQ(m_buffer.Clipped()[2].x, 100);   // cut at the edge
    // The caller's next chunk starts at the last consumed point and comes back in.
    EXPECT_EQ(ClipAndWidenPolyline(m_buffer, line + 2, 3, 2), 3);
    // The first segment of this chunk runs wholly outside and is dropped; the second comes back
    // from x = 150 to 50 and is cut at 100, which leaves two points from three.
    ASSERT_EQ(m_buffer.ClippedCount(), 2);
    EXPECT_EQ(m_buffer.Clipped()[0].x, 100);
    EXPECT_EQ(m_buffer.Clipped()[1].x, 50);
}

TEST_F(RibbonTest, LongLinesAreTakenThirtyOnePointsAtATime) {
    std::vector<POINT> zigzag;
    // With x from 2 to 80 and y at 20 or 60, the whole line lies inside the rectangle, so only the
    // chunk size can shorten it.
    for (int i = 0; i < 40; ++i) zigzag.push_back(POINT{2 + i * 2, (i % 2) == 0 ? 20 : 60});
    EXPECT_EQ(ClipAndWidenPolyline(m_buffer, zigzag.data(), 40, 3), 31);
    EXPECT_EQ(m_buffer.ClippedCount(), 31);
    EXPECT_GT(m_buffer.OutlineCount(), 0);
    EXPECT_LE(m_buffer.OutlineCount(), kRibbonOutlineLimit);
    // The arrow call returns 1 or 0 for drawn or not drawn, unlike the polyline call, which
    // returns a point count.
    EXPECT_EQ(ClipAndWidenArrow(m_buffer, zigzag.data(), 40, 3), 1);   // 31 points pass the test
    EXPECT_LE(m_buffer.OutlineCount(), kRibbonOutlineLimit);
}

TEST_F(RibbonTest, ArrowEndsInATip) {
    const POINT line[] = {{10, 50}, {20, 50}};
    EXPECT_EQ(ClipAndWidenArrow(m_buffer, line, 2, 3), 1);
    // The tip replaces the flat end: it lies at 20 + 3 = 23 on the line itself, between the side
    // corners at y = 47 and y = 53.
    ExpectPoints(OutlineOf(m_buffer), {{10, 47}, {20, 47}, {23, 50}, {20, 53}, {10, 53}, {10, 47}});
    const POINT one[] = {{10, 50}};
    EXPECT_EQ(ClipAndWidenArrow(m_buffer, one, 1, 3), 0);
    EXPECT_EQ(m_buffer.OutlineCount(), 0);
}

TEST_F(RibbonTest, ClampPolygonHoldsPointsInside) {
    std::vector<POINT> polygon = {{-10, 50}, {50, -10}, {150, 50}, {50, 150}, {40, 40}};
    EXPECT_EQ(ClampPolygon(m_buffer, polygon.data(), 5), 0);
    // The coordinates are held to the rectangle one by one, with no cutting at the edges and no
    // closing point: five points in, five out.
    ExpectPoints(OutlineOf(m_buffer), {{0, 50}, {50, 0}, {100, 50}, {50, 100}, {40, 40}});
    polygon.assign(100, POINT{5, 5});
    ClampPolygon(m_buffer, polygon.data(), 100);
    // Points beyond the buffer's capacity are dropped, and the count stops there.
    EXPECT_EQ(m_buffer.OutlineCount(), kRibbonOutlineCapacity);
}

}  // namespace

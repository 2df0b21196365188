/*
 * Runs the geometry helpers over tables of small cases whose answers can be worked out by hand.
 * Great-circle distances take longitude and latitude in millionths of a degree and are checked
 * within a tolerance, while the polygon, segment and polyline cases use plain coordinates. Edge
 * cases such as empty rings, zero-length segments and ties sit beside the ordinary ones.
 */
#include "engine/Geodesy.h"

#include <gtest/gtest.h>

namespace {

TEST(GeodesyTest, GreatCircleDistances) {
    struct Case {
        int32_t x1, y1, x2, y2;
        float metres, tolerance;
    };
    // 1000 units are 0.001 degree, about 111.1 m along a meridian. Half the sphere must come out
    // the same towards east and west.
    const Case cases[] = {
        {121000000, 25000000, 121000000, 25000000, 0.0f, 0.0f},
        {121000000, 25000000, 121000000, 25001000, 111.1f, 0.2f},
        {121000000, 25000000, 121001000, 25000000, 100.7f, 0.3f},  // shortened by cos(25 degrees)
        {0, 0, 180000000, 0, 20002.0f * 1000.0f, 20000.0f},          // half the sphere
        {0, 0, -180000000, 0, 20002.0f * 1000.0f, 20000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        EXPECT_NEAR(GreatCircleDistance(c.x1, c.y1, c.x2, c.y2), c.metres, c.tolerance);
    }
}

TEST(GeodesyTest, PointInPolygon) {
    const MapPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const MapPoint closed[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    struct Case {
        const MapPoint* ring;
        int count;
        int32_t x, y;
        int inside;
    };
    // A ring may repeat its first point at the end or leave it out, with the same answer; one with
    // no points contains nothing.
    const Case cases[] = {
        {square, 0, 5, 5, 0}, {square, 4, 5, 5, 1}, {square, 4, 15, 5, 0},
        {square, 4, 5, -1, 0}, {closed, 5, 5, 5, 1}, {closed, 5, 11, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " points, " << c.x << "," << c.y);
        EXPECT_EQ(PointInPolygon(c.count, c.ring, c.x, c.y), c.inside);
    }
}

TEST(GeodesyTest, ProjectionOnSegment) {
    struct Case {
        SpacePoint p, a, b, foot;
        float distance;
    };
    // Beyond either end the foot is clamped to the end point: from (13, 4) to (10, 0) is 3 across
    // and 4 up, so 5.
    const Case cases[] = {
        {{5, 5, 0}, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5.0f},
        {{-3, 4, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 5.0f},
        {{13, 4, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, 5.0f},
        {{3, 4, 0}, {2, 2, 0}, {2, 2, 0}, {2, 2, 0}, 2.2360680f},  // zero length
    };
    for (const Case& c : cases) {
        float distance = -1.0f;
        SpacePoint foot{};
        EXPECT_EQ(ProjectPointOnSegment(c.p, c.a, c.b, &distance, &foot), 1);
        EXPECT_FLOAT_EQ(distance, c.distance);
        EXPECT_FLOAT_EQ(foot.x, c.foot.x);
        EXPECT_FLOAT_EQ(foot.y, c.foot.y);
    }
    EXPECT_FLOAT_EQ(PlaneDistance(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(SpaceDistance({1, 2, 3}, {1, 2, 3}), 0.0f);
}

TEST(GeodesyTest, NearestPointOnPolyline) {
    const MapPoint single[] = {{0, 0}};
    const MapPoint vee[] = {{0, 10}, {5, 0}, {10, 10}};  // both arms equally near (5, 10)
    const MapPoint line[] = {{0, 0}, {10, 0}, {10, 10}};
    struct Case {
        const MapPoint* points;
        int count;
        int32_t x, y;
        int found;
        int segment;
        MapPoint foot;
    };
    // One point makes no segment, so nothing is found. On a tie the earlier segment wins, hence 0
    // for the vee.
    const Case cases[] = {
        {single, 1, 3, 3, 0, 0, {}},
        {vee, 3, 5, 10, 1, 0, {}},
        {line, 3, 4, 3, 1, 0, {4, 0}},
        {line, 3, 12, 7, 1, 1, {10, 7}},
        {line, 3, 2000000, 0, 0, 0, {}},  // farther than every distance it can report
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        float distance = 0.0f;
        MapPoint foot{};
        int segment = -1;
        ASSERT_EQ(NearestPointOnPolyline(c.x, c.y, c.points, c.count, &distance, &foot, &segment), c.found);
        // A zero foot in the table means it is not compared, as in the tie, where only the segment
        // counts.
        if (c.found && c.foot.x + c.foot.y != 0) {
            EXPECT_EQ(foot, c.foot);
        }
        if (c.found) {
            EXPECT_EQ(segment, c.segment);
        }
    }
}

}  // namespace

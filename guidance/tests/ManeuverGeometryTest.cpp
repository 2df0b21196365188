// The plane geometry the manoeuvre classification measures junctions with.

#include <gtest/gtest.h>

#include <cmath>

#include "guidance/ManeuverClassifier.h"

namespace {

constexpr MapPoint kOrigin{121000000, 25000000};

MapPoint Offset(int32_t dx, int32_t dy) { return MapPoint{kOrigin.x + dx, kOrigin.y + dy}; }

// A point `length` units from the origin in the direction `degrees` counter-clockwise from north.
MapPoint Towards(double degrees, double length) {
    const double radians = degrees * 3.14159265358979 / 180.0;
    return Offset(int32_t(std::lround(-std::sin(radians) * length)), int32_t(std::lround(std::cos(radians) * length)));
}

TEST(ManeuverGeometryTest, BearingsCountCounterClockwiseFromNorth) {
    struct Case {
        int32_t dx, dy;
        int bearing;
    };
    const Case kCases[] = {
        {0, 10, 0},     {0, 0, 0},       {0, -10, 180},  {10, 0, 270},    {-10, 0, 90},
        {-10, 10, 45},  {-10, -10, 135}, {10, -10, 225}, {10, 10, 315},
        {-1, 1000, 0},  // 0.057 degrees: rounds down, not 360
        {1, 1000, 0},   // 359.94: rounds to 360, which is north
        {-1000, 1, 90},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(SegmentBearing(Offset(c.dx, c.dy), kOrigin), c.bearing);
    }
    // Half a degree rounds up: tan(30.5 degrees) = 0.58905.
    EXPECT_EQ(SegmentBearing(Offset(-58905, 100000), kOrigin), 31);
    EXPECT_EQ(SegmentBearing(Offset(-58800, 100000), kOrigin), 30);
}

TEST(ManeuverGeometryTest, VertexAngleIsWholeDegreesAndNeverUndefined) {
    // With pi taken as 3.1416 every angle measures a little under its size before it is cut: a
    // right angle is 89, half of one 44, a straight line 179.
    EXPECT_EQ(VertexAngle(Offset(0, 100), kOrigin, Offset(100, 0)), 89);
    EXPECT_EQ(VertexAngle(Offset(0, 100), kOrigin, Offset(100, 100)), 44);
    EXPECT_EQ(VertexAngle(Offset(0, 100), kOrigin, Offset(0, 100)), 0);
    EXPECT_EQ(VertexAngle(Offset(0, 100), kOrigin, Offset(0, -100)), 179);
    // Long collinear directions whose normalised dot product rounds past -1 or 1.
    EXPECT_EQ(VertexAngle(Offset(-2000000, 3), kOrigin, Offset(2000000, -3)), 179);
    EXPECT_EQ(VertexAngle(Offset(1999999, 3), kOrigin, Offset(2000001, 3)), 0);
    // Many of these normalise to just past -1 or 1.
    for (int32_t k = 1; k < 2000; ++k) {
        const int a = VertexAngle(Offset(k * 7, k * 13), kOrigin, Offset(-k * 7 * 3, -k * 13 * 3));
        ASSERT_TRUE(a == 179 || a == 180) << k;
        ASSERT_EQ(VertexAngle(Offset(k * 7, k * 13), kOrigin, Offset(k * 7 * 3, k * 13 * 3)), 0) << k;
    }
    // A direction without length has no angle.
    EXPECT_EQ(VertexAngle(kOrigin, kOrigin, Offset(100, 0)), 0);
    EXPECT_EQ(VertexAngle(Offset(100, 0), kOrigin, kOrigin), 0);
}

TEST(ManeuverGeometryTest, TurnDirectionTakesTurnsFromThirtyDegreesTheFineOneFromTen) {
    struct Case {
        double turn;  // degrees, positive to the left
        int coarse, fine;
    };
    const Case kCases[] = {
        {0, 0, 0},   {20, 0, 1},   {-20, 0, 2},  {9, 0, 0},      {-9, 0, 0},    {31, 1, 1},
        {-31, 2, 2}, {90, 1, 1},   {-90, 2, 2},  {169, 1, 1},    {-169, 2, 2},  {175, 0, 0},
        {-175, 0, 0},
    };
    // Driving north, east-north-east and nearly south.
    for (double heading : {0.0, 300.0, 170.0}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(::testing::Message() << "heading " << heading << ", turn " << c.turn);
            const MapPoint from = Towards(heading + 180.0, 100000);
            const MapPoint to = Towards(heading + c.turn, 100000);
            EXPECT_EQ(TurnDirection(from, kOrigin, to), c.coarse);
            EXPECT_EQ(TurnDirectionFine(from, kOrigin, to), c.fine);
        }
    }
}

TEST(ManeuverGeometryTest, SideOfLineIsLeftOrRightOfTheDirectedLine) {
    struct Case {
        const char* name;
        MapPoint a, b, c;
        int side;
    };
    const Case kCases[] = {
        {"east, north of it", Offset(0, 0), Offset(100, 0), Offset(50, 10), kLeftOfLine},
        {"east, south of it", Offset(0, 0), Offset(100, 0), Offset(50, -10), kRightOfLine},
        {"east, on it", Offset(0, 0), Offset(100, 0), Offset(50, 0), kRightOfLine},
        {"west, south of it", Offset(100, 0), Offset(0, 0), Offset(50, -10), kLeftOfLine},
        {"west, on it", Offset(100, 0), Offset(0, 0), Offset(50, 0), kLeftOfLine},
        {"north, west of it", Offset(0, 0), Offset(0, 100), Offset(-10, 50), kLeftOfLine},
        {"north, on it", Offset(0, 0), Offset(0, 100), Offset(0, 50), kLeftOfLine},
        {"south, west of it", Offset(0, 100), Offset(0, 0), Offset(-10, 50), kRightOfLine},
        {"north-east, north-west of it", Offset(0, 0), Offset(100, 100), Offset(0, 50), kLeftOfLine},
        {"north-east, south-east of it", Offset(0, 0), Offset(100, 100), Offset(50, 0), kRightOfLine},
        {"south-west, south-east of it", Offset(100, 100), Offset(0, 0), Offset(50, 0), kLeftOfLine},
        {"south-east, north-east of it", Offset(0, 100), Offset(100, 0), Offset(100, 100), kLeftOfLine},
        {"south-east, south-west of it", Offset(0, 100), Offset(100, 0), Offset(0, 0), kRightOfLine},
        {"north-west, south-west of it", Offset(100, 0), Offset(0, 100), Offset(0, 0), kLeftOfLine},
        {"north-west, north-east of it", Offset(100, 0), Offset(0, 100), Offset(100, 100), kRightOfLine},
        {"steep, at x 0", MapPoint{0, 0}, MapPoint{1, 1000}, MapPoint{-5, 500}, kLeftOfLine},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SideOfLine(c.a, c.b, c.c), c.side);
    }
}

}  // namespace

#include "engine/ViewProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

ViewProjection Make(int32_t rotation) {
    ViewProjection p;
    p.Set(240, 320, 120, 160, 121000000, 25000000, 24000, 32000, rotation);
    return p;
}

TEST(ViewProjectionTest, ProjectsBothWays) {
    struct Case {
        MapPoint world;
        MapPoint screen;
    };
    const Case cases[] = {
        {{121000000, 25000000}, {120, 160}},
        {{120988000, 24984000}, {0, 320}},
        {{120988000, 25016000}, {0, 0}},
        {{121012000, 25016000}, {240, 0}},
    };
    const ViewProjection p = Make(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y);
        EXPECT_EQ(p.WorldToScreen(c.world.x, c.world.y), c.screen);
        EXPECT_EQ(p.ScreenToWorld(c.screen.x, c.screen.y), c.world);
    }
    EXPECT_EQ(p.Left(), 120988000);
    EXPECT_EQ(p.Top(), 25016000);
}

TEST(ViewProjectionTest, RotationTurnsAboutTheAnchor) {
    for (int32_t rotation : {360, -360, 720}) {
        const ViewProjection p = Make(rotation);
        EXPECT_EQ(p.WorldToScreen(120988000, 24984000), (MapPoint{0, 320}));
        EXPECT_EQ(p.ScreenToWorld(0, 0), (MapPoint{120988000, 25016000}));
    }
    const ViewProjection p = Make(90);
    // 10 pixels right of the anchor (1000 units east) lands 10 pixels below it.
    EXPECT_EQ(p.WorldToScreen(121001000, 25000000), (MapPoint{120, 170}));
    // Back again within one pixel (the turn truncates toward zero).
    const MapPoint back = p.ScreenToWorld(120, 170);
    EXPECT_NEAR(back.x, 121001000, 100);
    EXPECT_NEAR(back.y, 25000000, 100);
    // Turning the map point the other way about the centre covers what the picture shows.
    EXPECT_EQ(p.RotateWorld(121001000, 25000000), (MapPoint{121000000, 25001000}));
}

TEST(ViewProjectionTest, WrapModeShiftsByAFullTurn) {
    ViewProjection p;
    p.Set(240, 320, 120, 160, -179990000, 0, 24000, 32000, 0);
    const MapPoint plain = p.WorldToScreen(-180001000, 0);
    p.SetWrapMode(ViewProjection::kShiftWest);
    EXPECT_EQ(p.WorldToScreen(-180001000 + 360000000, 0), plain);
    EXPECT_EQ(p.ScreenToWorld(plain.x, plain.y).x, -180001000 + 360000000);
}

TEST(ViewProjectionTest, AspectGrowsWithLatitude) {
    EXPECT_NEAR(AspectAt(121000000, 0), 1.0f, 0.01f);
    EXPECT_NEAR(AspectAt(121000000, 25000000), 1.1f, 0.01f);
    EXPECT_GT(AspectAt(121000000, 60000000), 1.9f);
    // Coordinates at the ends of the range, as damaged geometry may hold, give a finite ratio.
    for (int32_t v : {INT32_MIN, INT32_MAX}) {
        EXPECT_TRUE(std::isfinite(AspectAt(v, 0)));
        EXPECT_TRUE(std::isfinite(AspectAt(0, v)));
    }
}

}  // namespace

namespace {

TEST(ViewProjectionTest, PointsFarOffTheScreenSaturate) {
    ViewProjection p;
    p.Set(240, 320, 120, 160, -179000000, 0, 24, 32, 30);  // a tenth of a unit a pixel
    p.SetWrapMode(ViewProjection::kShiftEast);
    const MapPoint flat = p.WorldToScreenFlat(INT32_MAX, INT32_MIN);
    EXPECT_EQ(flat.x, INT32_MAX);
    EXPECT_EQ(flat.y, INT32_MAX);
    const MapPoint turned = p.RotateScreen(flat);
    EXPECT_TRUE(turned.x == INT32_MAX || turned.x == INT32_MIN || turned.x > 1000000);
}

}  // namespace

/*
 * Draws routes, flags and a vehicle over a small road map made in code and checks the composed
 * picture by the colours of its pixels, together with the arrow list the renderer keeps. The
 * drawing tests add roads to a RouteScene, open them as a map, fill the RouteManager, compose, and
 * only then turn metres into screen positions. A route made by hand keeps its steps and items in
 * the scene's vectors while the manager holds bare pointers to them, so it has to be dropped
 * before the scene is replaced or destroyed.
 */
#include "display/RouteOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/tests/RouteScene.h"
#include "guidance/RouteManager.h"
#include "engine/RoadGraph.h"

namespace {

using citymap::AtMetres;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRouteColour = RGB(0, 0, 255);
constexpr COLORREF kArrowFill = RGB(255, 0, 0);
constexpr COLORREF kArrowEdge = RGB(128, 0, 0);
constexpr COLORREF kRibbonFill = RGB(0, 200, 0);

class RouteOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_scene.LoadProfile(OneLevelProfile("background #FFFFFF"))) << m_scene.m_error;
        LevelStyle& level = m_scene.m_profile.GetTable(0)->levels[0];
        level.routeWidth = 3;
        level.routeColour = kRouteColour;
        level.routeArrowLength = 6;
        level.routeArrowHalfWidth = 4;
        level.routeArrowFill = kArrowFill;
        level.routeArrowOutline = kArrowEdge;
        // With half-width 0 no ribbon covers the route, so a sample on the line shows
        // kRouteColour; the manoeuvre test turns ribbons on for itself.
        level.maneuverHalfWidth = 0;
    }
    // gtest runs this even after an ASSERT has ended the test early, so the manager holds no
    // pointers into m_roads when the members are destroyed.
    void TearDown() override { RouteScene::DropRoute(m_routes); }

    LevelStyle& Level() { return m_scene.m_profile.GetTable(0)->levels[0]; }
    // Builds the map from the roads added so far, so AddRoad has to come first. The renderer's
    // sources are read, given the route manager and set back, which keeps the other entries.
    void Open() {
        ASSERT_TRUE(m_roads.Open(m_scene));
        m_scene.MakeRenderer(0);
        RendererSources sources = m_scene.m_renderer->Sources();
        sources.routes = &m_routes;
        m_scene.m_renderer->SetSources(sources);
    }
    void Compose(int rotation = 0, int blink = 0) {
        ASSERT_TRUE(m_scene.Query(0, citymap::kCentreX, citymap::kCentreY, rotation));
        m_scene.m_renderer->DrawBaseMap();
        m_scene.m_renderer->ComposeMap(blink, 1);
    }
    POINT Screen(double east, double north) {
        auto [x, y] = AtMetres(east, north);
        const MapPoint p = m_scene.m_database.WorldToScreen(x, y);
        return POINT{p.x, p.y};
    }
    // For a point outside the bitmap GetPixel gives CLR_INVALID, which equals none of the test
    // colours, so a sample that misses the picture cannot match by chance.
    COLORREF At(LONG x, LONG y) {
        const BitmapDc composite(nullptr, m_scene.m_renderer->m_composite.Get());
        return GetPixel(composite.Dc(), x, y);
    }
    // Right and bottom are exclusive: left 10 and right 12 cover two columns. Swapped edges would
    // count 0, so callers order them with min and max.
    int CountColour(RECT r, COLORREF colour) {
        const BitmapDc composite(nullptr, m_scene.m_renderer->m_composite.Get());
        int n = 0;
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) n += GetPixel(composite.Dc(), x, y) == colour;
        }
        return n;
    }

    PlanViewScene m_scene;
    RouteScene m_roads;
    RouteManager m_routes;
};

// The bearing is that of the first point seen from the second, so due east gives 270. The last
// case lies 1000 west and 577 north: atan(1000 / 577) is about 60 degrees. Two equal points have
// no direction and give 0.
TEST(RoutePieceShapeTest, BearingCountsCounterClockwiseFromNorth) {
    struct Case {
        int32_t x1, y1;
        int expected;
    };
    const Case cases[] = {{0, 10, 0}, {10, 0, 270}, {-10, 0, 90}, {0, -10, 180}, {0, 0, 0},
                          {-10, 10, 45}, {-10, -10, 135}, {10, -10, 225}, {10, 10, 315}, {-1000, 577, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1));
        EXPECT_EQ(RoutePieceShape::Bearing(c.x1, c.y1, 0, 0), c.expected);
    }
}

// Two links A-B and B-C along one street, each stored either way, driven either way: the arrows
// lie between the car and the destination only and point the way the car goes, on the screen
// too when the map is turned.
TEST_F(RouteOverlayTest, ArrowsRunFromTheCarToTheDestinationWhicheverWayTheLinksAreStored) {
    struct Case {
        const char* name;
        bool reversedStorage;
        bool westward;
        int rotation;
    };
    const Case cases[] = {{"stored east, driven east", false, false, 0},
                          {"stored west, driven east", true, false, 0},
                          {"stored east, driven west", false, true, 0},
                          {"stored west, driven west", true, true, 0},
                          {"driven east on a map turned upside down", true, false, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old renderer goes before its map is closed. The last case dropped its route at the
        // end of the loop, so no pointer into the replaced vectors is left.
        m_scene.m_renderer.reset();
        m_scene.m_database.Close();
        m_roads = RouteScene{};
        std::vector<std::pair<double, double>> west = {{-900, 0}, {-600, 0}, {-300, 0}, {0, 0}};
        std::vector<std::pair<double, double>> east = {{0, 0}, {300, 0}, {600, 0}, {900, 0}};
        if (c.reversedStorage) {
            std::reverse(west.begin(), west.end());
            std::reverse(east.begin(), east.end());
        }
        const int ab = m_roads.AddRoad(west);
        const int bc = m_roads.AddRoad(east);
        Open();
        // The car at 750 m on one side, the destination at 750 m on the other; the segment of
        // each foot point counts in the link's own point order.
        const int outerSegment = c.reversedStorage ? 2 : 0;
        // Stored eastward, -750 lies in segment 0 of ab (-900 to -600) and 750 in segment 2 of bc
        // (600 to 900). Stored westward, ab runs 0, -300, -600, -900, which makes them 2 and 0.
        const int innerSegment = 2 - outerSegment;
        const int32_t a = m_roads.Node(-900, 0), b = m_roads.Node(0, 0), cNode = m_roads.Node(900, 0);
        if (!c.westward) {
            // Step 0 has link -1 and length 0, as no link leads to the node behind the car. The
            // other lengths count only what is driven: 750 of the 900 metres of each link.
            m_roads.SetRoute(m_routes, m_roads.Snap(ab, -750, 0, outerSegment), m_roads.Snap(bc, 750, 0, innerSegment),
                             {{a, -1, 0}, {b, m_roads.Link(ab), 750}, {cNode, m_roads.Link(bc), 750}});
        } else {
            m_roads.SetRoute(m_routes, m_roads.Snap(bc, 750, 0, innerSegment), m_roads.Snap(ab, -750, 0, outerSegment),
                             {{cNode, -1, 0}, {b, m_roads.Link(bc), 750}, {a, m_roads.Link(ab), 750}});
        }
        Compose(c.rotation);
        const RoutePieceShape& shape = m_scene.m_renderer->m_routeShape;
        ASSERT_GT(shape.Count(), 10);
        auto [carX, carY] = AtMetres(c.westward ? 750 : -750, 0);
        auto [endX, endY] = AtMetres(c.westward ? -750 : 750, 0);
        for (int i = 0; i < shape.Count(); ++i) {
            EXPECT_EQ(shape.At(i).bearing, c.westward ? 90 : 270);
            EXPECT_GE(shape.At(i).x, std::min(carX, endX));
            EXPECT_LE(shape.At(i).x, std::max(carX, endX));
        }
        // On the screen: the first arrow's tip lies ahead of its base.
        const RoutePieceShape::Arrow& first = shape.At(0);
        const MapPoint base = m_scene.m_database.WorldToScreen(first.x, first.y);
        // Driving west and turning the map each flip the side of the tip. East at rotation 0
        // compares false with false, so the tip is right; east at 180 compares false with true, so
        // it is left.
        const bool tipRight = c.westward == (c.rotation == 180);
        const LONG ahead = tipRight ? 4 : -4;
        // With ahead = 4 this strip takes columns base.x and base.x + 1, the next one base.x + 4
        // and + 5, the third base.x - 8 to - 4. An arrow narrows towards its tip, so the first
        // must hold more fill than the second, and the third none.
        const int nearBase = CountColour(RECT{std::min(base.x, base.x + ahead / 4), base.y - 5, std::max(base.x, base.x + ahead / 4) + 1, base.y + 6}, kArrowFill);
        const int nearTip = CountColour(RECT{std::min(base.x + ahead, base.x + ahead * 5 / 4), base.y - 5,
                                             std::max(base.x + ahead, base.x + ahead * 5 / 4) + 1, base.y + 6},
                                        kArrowFill);
        const int behind = CountColour(RECT{std::min(base.x - ahead, base.x - 2 * ahead), base.y - 5,
                                            std::max(base.x - ahead, base.x - 2 * ahead) + 1, base.y + 6},
                                       kArrowFill);
        EXPECT_GT(nearBase, nearTip);
        EXPECT_GT(nearTip, 0);
        EXPECT_EQ(behind, 0);
        // The line runs from the car to the destination: none behind the car or past the end.
        const double sign = c.westward ? -1 : 1;
        const POINT car = Screen(-750 * sign, 0), end = Screen(750 * sign, 0);
        const POINT pastCar = Screen(-860 * sign, 0), pastEnd = Screen(860 * sign, 0);
        auto lineIn = [&](POINT a, POINT b) {
            return CountColour(RECT{std::min(a.x, b.x), a.y - 2, std::max(a.x, b.x), a.y + 3}, kRouteColour);
        };
        EXPECT_GT(lineIn(car, end), 100);
        // The strip begins 40 metres beyond the foot point, clear of the line's own end, and still
        // lies on the link, which reaches 900. A line drawn over the whole link would show here.
        EXPECT_EQ(lineIn(Screen(-790 * sign, 0), pastCar), 0);
        EXPECT_EQ(lineIn(Screen(790 * sign, 0), pastEnd), 0);
        RouteScene::DropRoute(m_routes);
    }
}

// Start and destination on one link, driven against its point order.
TEST_F(RouteOverlayTest, ASingleLinkRouteDrivenBackwardsGetsItsArrows) {
    // Segment 0 runs from -900 to -600 and segment 5 from 600 to 900. The car at 550 is therefore
    // in segment 4 and the destination at -550 in segment 1.
    const int road = m_roads.AddRoad({{-900, 0}, {-600, 0}, {-300, 0}, {0, 0}, {300, 0}, {600, 0}, {900, 0}});
    Open();
    m_roads.SetRoute(m_routes, m_roads.Snap(road, 550, 0, 4), m_roads.Snap(road, -550, 0, 1),
                     {{m_roads.Node(900, 0), -1, 0}, {m_roads.Node(-900, 0), m_roads.Link(road), 1100}});
    Compose();
    const RoutePieceShape& shape = m_scene.m_renderer->m_routeShape;
    ASSERT_GT(shape.Count(), 5);
    // These are the low and high ends of the allowed range, not the driving order: the car starts
    // at toX.
    auto [fromX, fromY] = AtMetres(-550, 0);
    auto [toX, toY] = AtMetres(550, 0);
    for (int i = 0; i < shape.Count(); ++i) {
        EXPECT_EQ(shape.At(i).bearing, 90);
        EXPECT_GE(shape.At(i).x, fromX);
        EXPECT_LE(shape.At(i).x, toX);
    }
}

// The route line of the first link starts at the car's foot point and runs to the node ahead;
// the part of the link behind the car is not drawn.
TEST_F(RouteOverlayTest, TheRouteLineStartsAtTheCar) {
    const int ab = m_roads.AddRoad({{0, 0}, {-300, 0}, {-600, 0}, {-900, 0}});   // stored westward
    const int bc = m_roads.AddRoad({{0, 0}, {0, 600}});
    Open();
    // Length 0 leaves the arrows out, so none can cover the line at a sampled pixel.
    Level().routeArrowLength = 0;
    m_roads.SetRoute(m_routes, m_roads.Snap(ab, -450, 0, 1), m_roads.Snap(bc, 0, 400, 0),
                     {{m_roads.Node(-900, 0), -1, 0}, {m_roads.Node(0, 0), m_roads.Link(ab), 450},
                      {m_roads.Node(0, 600), m_roads.Link(bc), 400}});
    Compose();
    const POINT behind = Screen(-600, 0), ahead = Screen(-200, 0), pastEnd = Screen(0, 500), beforeEnd = Screen(0, 200);
    EXPECT_EQ(At(ahead.x, ahead.y), kRouteColour);
    EXPECT_EQ(At(behind.x, behind.y), kWhite);
    EXPECT_EQ(At(beforeEnd.x, beforeEnd.y), kRouteColour);
    EXPECT_EQ(At(pastEnd.x, pastEnd.y), kWhite);
}

TEST_F(RouteOverlayTest, FlagsStandOnTheirPointsAndTheVehicleTakesTurnsWithItsImages) {
    m_roads.AddRoad({{-900, 0}, {900, 0}});
    Open();
    m_routes.SetMap(&m_scene.m_database);
    m_routes.SetFilePath(u"\\~rtrst.tmp");
    ASSERT_EQ(m_routes.SetStart(AtMetres(-400, 0).first, AtMetres(-400, 0).second, 0, 0, u"起點"), 1);
    ASSERT_EQ(m_routes.AddDestination(AtMetres(400, 0).first, AtMetres(400, 0).second, 0, 0, u"終點"), 1);
    m_routes.SetMapCentre(AtMetres(0, 0).first, AtMetres(0, 0).second);
    Compose();
    // Returns the green and red counts of an 18 by 12 strip, 216 pixels. Channel limits decide
    // instead of exact colours, so several shades count.
    auto colourAbove = [&](POINT p, bool right) {
        // The cloth of a flag whose foot stands on the point: above and to the right of it.
        const RECT r = right ? RECT{p.x + 8, p.y - 28, p.x + 26, p.y - 16} : RECT{p.x - 26, p.y - 28, p.x - 8, p.y - 16};
        int green = 0, red = 0;
        const BitmapDc composite(nullptr, m_scene.m_renderer->m_composite.Get());
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) {
                const COLORREF c = GetPixel(composite.Dc(), x, y);
                green += GetGValue(c) > 120 && GetRValue(c) < 100;
                red += GetRValue(c) > 150 && GetGValue(c) < 100;
            }
        }
        return std::make_pair(green, red);
    };
    const auto start = colourAbove(Screen(-400, 0), true);
    const auto destination = colourAbove(Screen(400, 0), true);
    EXPECT_GT(start.first, 50);
    EXPECT_GT(destination.second, 30);
    EXPECT_EQ(colourAbove(Screen(-400, 0), false).first, 0);
    // The vehicle on the map centre: in the navigation view the two images take turns, in the
    // map view the first one stays.
    const POINT car = Screen(0, 0);
    auto vehicle = [&]() {
        std::vector<COLORREF> pixels;
        const BitmapDc composite(nullptr, m_scene.m_renderer->m_composite.Get());
        for (LONG y = car.y - 12; y < car.y + 12; ++y) {
            for (LONG x = car.x - 12; x < car.x + 12; ++x) pixels.push_back(GetPixel(composite.Dc(), x, y));
        }
        return pixels;
    };
    // Three compositions over the same base map must show A, B, A: the third equals the first only
    // if the images alternate in pairs and nothing of the second is left behind.
    m_scene.m_renderer->ComposeMap(1, 1);
    const auto one = vehicle();
    m_scene.m_renderer->ComposeMap(1, 1);
    const auto two = vehicle();
    m_scene.m_renderer->ComposeMap(1, 1);
    EXPECT_NE(one, two);
    EXPECT_EQ(vehicle(), one);
    m_scene.m_renderer->ComposeMap(0, 1);
    const auto still = vehicle();
    m_scene.m_renderer->ComposeMap(0, 1);
    EXPECT_EQ(vehicle(), still);
    // Two empty patches would be equal as well, so more than 40 of the 24 * 24 = 576 pixels must
    // differ from background and route line.
    int changed = 0;
    for (COLORREF c : still) changed += c != kWhite && c != kRouteColour;
    EXPECT_GT(changed, 40);
    RouteScene::DropRoute(m_routes);
    m_routes.Clear();
}

TEST_F(RouteOverlayTest, AManoeuvreGetsARibbonAroundItsNode) {
    const int ab = m_roads.AddRoad({{-900, 0}, {0, 0}});
    const int bc = m_roads.AddRoad({{0, 0}, {0, 900}});
    Open();
    Level().routeArrowLength = 0;
    Level().maneuverHalfWidth = 4;
    Level().maneuverFill = kRibbonFill;
    Level().maneuverEdge = RGB(0, 90, 0);
    Level().maneuverMetresBefore = 200;
    Level().maneuverMetresAfter = 200;
    // Codes line up with steps, so {0, 1, 0} marks the node at the centre, where the route turns
    // north. With 200 metres on either side the ribbon reaches the samples at 100 metres but not
    // those at 500.
    m_roads.SetRoute(m_routes, m_roads.Snap(ab, -800, 0, 0), m_roads.Snap(bc, 0, 800, 0),
                     {{m_roads.Node(-900, 0), -1, 0}, {m_roads.Node(0, 0), m_roads.Link(ab), 800},
                      {m_roads.Node(0, 900), m_roads.Link(bc), 800}},
                     {0, 1, 0});
    Compose();
    const POINT before = Screen(-100, 0), after = Screen(0, 100), far = Screen(-500, 0), farAfter = Screen(0, 500);
    EXPECT_EQ(At(before.x, before.y), kRibbonFill);
    EXPECT_EQ(At(after.x, after.y + 6), kRibbonFill);   // short of the head at the path's end
    EXPECT_EQ(At(far.x, far.y), kRouteColour);
    EXPECT_EQ(At(farAfter.x, farAfter.y), kRouteColour);
    // Without a manoeuvre code no ribbon.
    m_roads.m_items[1].maneuverCode = 0;
    Compose();
    EXPECT_EQ(At(before.x, before.y), kRouteColour);
}

}  // namespace

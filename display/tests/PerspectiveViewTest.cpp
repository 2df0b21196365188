#include "display/PerspectiveView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/PerspectiveProjection.h"
#include "display/tests/RouteScene.h"
#include "guidance/RouteManager.h"
#include "wstr.h"

namespace {

using citymap::AtMetres;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRoadInner = RGB(200, 200, 0);
constexpr COLORREF kRoadCasing = RGB(90, 90, 90);
constexpr COLORREF kRouteColour = RGB(0, 0, 255);
constexpr COLORREF kGridColour = RGB(0, 170, 0);
constexpr COLORREF kFerry = RGB(0, 0, 200);

PerspectiveProjection Portrait() {
    PerspectiveProjection projection;
    projection.SetSize(240, 320);
    projection.SetAngles(kPerspectiveTilt, 0, 0);
    return projection;
}

TEST(PerspectiveProjectionTest, KnownPointsOfThePortraitView) {
    const PerspectiveProjection projection = Portrait();
    // The top of the flat image lies on row 115; further away points near the horizon, which
    // lies above it, and never reach the top of the screen.
    EXPECT_EQ(ProjectPoint(projection, 120, 0, 0).y, 115);
    const POINT far = ProjectPoint(projection, 120, -1.0e6, 0);
    EXPECT_EQ(far.y, 16);   // (0.5 + cot(-1.15)) x 320
    // Points on the centre line stay on it, the centre stays where it is.
    for (double y : {-500.0, 0.0, 160.0, 280.0, 350.0}) EXPECT_EQ(ProjectPoint(projection, 120, y, 0).x, 120) << y;
    EXPECT_EQ(ProjectPoint(projection, 120, 160, 0).y, 160);
    // The car's anchor of the perspective navigation view, 7/8 down the flat image.
    EXPECT_EQ(ProjectPoint(projection, 120, 280, 0).y, 234);
}

TEST(PerspectiveProjectionTest, PointsBehindTheEyeAreClippedNotProjectedThroughIt) {
    const PerspectiveProjection projection = Portrait();
    // Far below the screen the plain projection would put the point near the top of the
    // picture: it lies behind the eye.
    EXPECT_LT(ProjectPoint(projection, 120, 2000, 0).y, 0);
    EXPECT_TRUE(IsInFront(projection, 360));   // the bottom of the clip rectangle
    EXPECT_FALSE(IsInFront(projection, 2000));
    POINT out{7, 7};
    EXPECT_FALSE(ProjectInFront(projection, 120, 2000, &out));
    EXPECT_EQ(out.x, 7);
    ASSERT_TRUE(ProjectInFront(projection, 120, 300, &out));
    // A segment from in front to behind the eye is cut: its far end stays above its near end.
    POINT a{}, b{};
    ASSERT_TRUE(ProjectSegment(projection, PointD{120, 300}, PointD{140, 2000}, &a, &b));
    EXPECT_EQ(a.y, out.y);
    EXPECT_GT(b.y, a.y);
    EXPECT_LT(b.y, 20 * 320);
    EXPECT_FALSE(ProjectSegment(projection, PointD{0, 1500}, PointD{240, 2000}, &a, &b));
    // A polygon vertex behind the eye is held to the nearest row drawn.
    const POINT held = ProjectHeld(projection, 120, 5000);
    EXPECT_GT(held.y, a.y);
}

TEST(PerspectiveViewTextTest, CalloutTextsLongerThanTheLimitAreCut) {
    struct Case {
        const char16_t* text;
        int limit;
        const char16_t* expected;
    };
    const Case cases[] = {{u"中山北路", 4, u"中山北路"},
                          {u"中山北路一", 4, u"中山..."},
                          {u"中山北路", 1, u"..."},
                          {u"中", 0, u"..."},
                          {u"", 0, u""}};
    for (const Case& c : cases) {
        WCHAR text[512];
        WStrCopy(text, 512, c.text);
        CutCalloutText(text, c.limit);
        EXPECT_EQ(WStrCmp(text, c.expected), 0) << c.limit;
    }
    EXPECT_EQ(RoadRibbonHalfWidth(9), 4);
    EXPECT_EQ(RoadRibbonHalfWidth(203), 5);
}

class PerspectiveViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_scene.LoadProfile(OneLevelProfile("background #FFFFFF"))) << m_scene.m_error;
        LevelStyle& level = Level();
        level.routeWidth = 6;
        level.routeColour = kRouteColour;
        level.routeArrowLength = 0;
        level.maneuverHalfWidth = 0;
        level.gridWidth = 0;
        level.roads[kLineStreet] = RoadClassStyle{1, 14, 10, 0, kRoadCasing, kRoadInner};
        level.roads[kLineFerry] = RoadClassStyle{1, kStyleDashedPen, 0, 0, kFerry, 0};
    }
    void TearDown() override { RouteScene::DropRoute(m_routes); }

    LevelStyle& Level() { return m_scene.m_profile.GetTable(0)->levels[0]; }
    MapRenderer& Renderer() { return *m_scene.m_renderer; }
    // Opens the map with the car's anchor of the perspective view, 7/8 down the screen.
    void Open() {
        ASSERT_TRUE(m_roads.Open(m_scene));
        const int w = m_scene.m_width, h = m_scene.m_height;
        m_scene.m_database.SetScreen(ScreenSetup{w, h, w / 2, h * 7 / 8});
        m_scene.MakeRenderer(0);
        Renderer().SetupPerspective(w, h);
        RendererSources sources = Renderer().Sources();
        sources.routes = &m_routes;
        Renderer().SetSources(sources);
    }
    void Draw(DWORD gridFormat = 2) {
        RendererOptions options = Renderer().Options();
        options.gridFormat = gridFormat;
        Renderer().SetOptions(options);
        ASSERT_TRUE(m_scene.Query(0, citymap::kCentreX, citymap::kCentreY));
        Renderer().DrawBaseMap3D(-1);
        Renderer().ComposeMap3D();
    }
    COLORREF Composite(LONG x, LONG y) {
        const BitmapDc composite(nullptr, Renderer().m_composite.Get());
        return GetPixel(composite.Dc(), x, y);
    }
    int CountInBase(RECT r, COLORREF colour) {
        const BitmapDc base(nullptr, Renderer().m_base.Get());
        int n = 0;
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) n += GetPixel(base.Dc(), x, y) == colour;
        }
        return n;
    }
    // The base pixel where a point (metres from the centre) of the flat image is drawn.
    POINT Projected(double east, double north) {
        auto [x, y] = AtMetres(east, north);
        const MapPoint p = m_scene.m_database.WorldToScreen(x, y);
        return ProjectPoint(Renderer().m_perspective, p.x, p.y, 0);
    }

    PlanViewScene m_scene;
    RouteScene m_roads;
    RouteManager m_routes;
};

// The car drives north on a street through the centre: its road runs up the middle of the
// picture from the bottom edge, the route lies on the road ahead of the car, and the car stands
// at the bottom centre.
TEST_F(PerspectiveViewTest, TheRoadUnderTheCarAndTheRouteOnIt) {
    const int road = m_roads.AddRoad({{0, -1500}, {0, -500}, {0, 0}, {0, 500}, {0, 1500}});
    Open();
    Draw();
    const LONG w = m_scene.m_width, h = m_scene.m_height, offset = Renderer().m_offset3d;
    const POINT car = Projected(0, 0);
    EXPECT_NEAR(car.x, w / 2, 2);
    EXPECT_NEAR(car.y, 234, 2);
    // No route: the road's inner colour under the car and at the bottom of the picture.
    EXPECT_EQ(CountInBase(RECT{car.x - 1, car.y - 1, car.x + 2, car.y + 2}, kRoadInner), 9);
    EXPECT_EQ(Composite(w / 2, h - 1), kRoadInner);
    EXPECT_EQ(Composite(w / 2 - 40, h - 1), kWhite);
    EXPECT_EQ(Composite(w / 2, car.y - offset), kRoadInner);

    m_roads.SetRoute(m_routes, m_roads.Snap(road, 0, 0, 2), m_roads.Snap(road, 0, 1000, 3),
                     {{m_roads.Node(0, -1500), -1, 0}, {m_roads.Node(0, 1500), m_roads.Link(road), 1000}});
    m_routes.SetMapCentre(AtMetres(0, 0).first, AtMetres(0, 0).second);
    Draw();
    for (double north : {50.0, 300.0, 900.0}) {
        const POINT on = Projected(0, north);
        EXPECT_EQ(CountInBase(RECT{on.x, on.y, on.x + 1, on.y + 1}, kRouteColour), 1) << north;
        // Thinner than the road: the road's inner colour beside it.
        EXPECT_GT(CountInBase(RECT{on.x - 8, on.y, on.x + 9, on.y + 1}, kRoadInner), 0) << north;
    }
    // Behind the car and past the destination the road keeps its own colour.
    const POINT behind = Projected(0, -80), past = Projected(0, 1200);
    EXPECT_EQ(CountInBase(RECT{behind.x - 3, behind.y, behind.x + 4, behind.y + 1}, kRouteColour), 0);
    EXPECT_EQ(CountInBase(RECT{past.x - 3, past.y, past.x + 4, past.y + 1}, kRouteColour), 0);
    // The car covers its own point on the composite, shown at the point's row less the offset.
    const BitmapDc base(nullptr, Renderer().m_base.Get());
    int covered = 0;
    for (LONG y = car.y - 8; y <= car.y + 8; ++y) {
        for (LONG x = car.x - 8; x <= car.x + 8; ++x) covered += Composite(x, y - offset) != GetPixel(base.Dc(), x, y);
    }
    EXPECT_GT(covered, 60);
}

// Named roads get callouts up to the level's limit, except the car's own road.
TEST_F(PerspectiveViewTest, CalloutsLeaveOutTheCarsRoadAndKeepToTheLimit) {
    const int west = m_roads.AddRoad({{-400, -300}, {-400, 600}}, kLineStreet, u"松江路");
    const int east = m_roads.AddRoad({{400, -300}, {400, 600}}, kLineStreet, u"新生北路");
    Open();
    Level().roadFonts[kLineStreet] = FontStyle{0, 9, {0, 0}, RGB(0, 0, 0), RGB(255, 255, 255)};
    Level().calloutCharLimit = 20;
    const LONG w = m_scene.m_width, h = m_scene.m_height;
    auto framesIn = [&](LONG left, LONG right) { return CountInBase(RECT{left, 0, right, h}, kCalloutFrame); };
    struct Case {
        BYTE limit;
        LONG carRoad;
        bool westShown, eastShown;
    };
    const Case cases[] = {{10, -1, true, true}, {10, m_roads.Link(west), false, true},
                          {10, m_roads.Link(east), true, false}, {1, -1, true, false}, {0, -1, false, false}};
    for (const Case& c : cases) {
        Level().roadLabelLimit = c.limit;
        ASSERT_TRUE(m_scene.Query(0, citymap::kCentreX, citymap::kCentreY));
        Renderer().DrawBaseMap3D(c.carRoad);
        EXPECT_EQ(framesIn(0, w / 2) > 0, c.westShown) << int(c.limit) << " " << c.carRoad;
        EXPECT_EQ(framesIn(w / 2, w) > 0, c.eastShown) << int(c.limit) << " " << c.carRoad;
    }
}

// Every row the composite shows comes from this frame: none is left over from an earlier one,
// neither under the bottom strip nor in the band above the horizon.
TEST_F(PerspectiveViewTest, EveryShownRowIsDrawnAgain) {
    m_roads.AddRoad({{0, -1500}, {0, 1500}});
    Open();
    const LONG w = m_scene.m_width, h = m_scene.m_height, offset = Renderer().m_offset3d;
    {
        const BitmapDc base(nullptr, Renderer().m_base.Get());
        const OwnedBrush stale(CreateSolidBrush(kMagenta));
        const RECT all{0, 0, w, 2 * h};
        FillRect(base.Dc(), &all, stale.Get());
    }
    Draw();
    EXPECT_EQ(CountInBase(RECT{0, 0, w, h + offset}, kMagenta), 0);
    for (LONG y : {LONG(0), LONG(50), h - offset, h - 1}) EXPECT_EQ(Composite(5, y), kWhite) << y;
}

// A ferry's dashed pen draws a thin dashed line in perspective, not a band.
TEST_F(PerspectiveViewTest, ADashedPenKeepsAThinLine) {
    m_roads.AddRoad({{-1500, -150}, {1500, -150}}, kLineFerry);
    Open();
    Draw();
    const LONG w = m_scene.m_width, h = m_scene.m_height;
    int widest = 0, columns = 0;
    for (LONG x = 20; x < w - 20; ++x) {
        const int n = CountInBase(RECT{x, 0, x + 1, h}, kFerry);
        widest = std::max(widest, n);
        columns += n > 0;
    }
    EXPECT_LE(widest, 2);
    EXPECT_GT(columns, 40);           // the dashes
    EXPECT_LT(columns, int(w) - 60);   // and the gaps between them
}

// Both grids by their spacing: a spacing of 0 or less, or one too fine to show, draws none
// (and returns); so do a pen width of 0 and a grid format of 2.
TEST_F(PerspectiveViewTest, GridsDrawOnlyWithASpacingThatCanBeShown) {
    m_roads.AddRoad({{-2000, -2500}, {-1900, -2500}});
    Open();
    struct Case {
        DWORD format;
        BYTE width;
        LONG spacing;
        bool drawn;
    };
    const Case cases[] = {
        {kGridAlongMap, 1, 2000, true},  {kGridOnScreen, 1, 2000, true},  {kGridAlongMap, 1, 0, false},
        {kGridOnScreen, 1, 0, false},    {kGridAlongMap, 1, -2000, false}, {kGridOnScreen, 1, -2000, false},
        {kGridAlongMap, 1, 1, false},    {kGridOnScreen, 1, 1, false},     {kGridAlongMap, 0, 2000, false},
        {kGridOnScreen, 0, 2000, false}, {2, 1, 2000, false},
    };
    const LONG w = m_scene.m_width, h = m_scene.m_height;
    for (const Case& c : cases) {
        Level().gridWidth = c.width;
        Level().gridColour = kGridColour;
        Level().gridSpacing = c.spacing;
        Draw(c.format);
        const int n = CountInBase(RECT{0, 0, w, h}, kGridColour);
        EXPECT_EQ(n > 0, c.drawn) << c.format << " " << c.spacing << " " << int(c.width);
    }
    // The grid shows the tilt: the map grid's lines come closer together toward the horizon.
    Level().gridWidth = 1;
    Level().gridSpacing = 2000;
    Draw(kGridAlongMap);
    auto crossings = [&](LONG y) { return CountInBase(RECT{0, y, w, y + 1}, kGridColour); };
    EXPECT_GT(crossings(130), crossings(300));
}

}  // namespace

#include "display/PlanView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "display/MapArrows.h"
#include "display/ScreenPoints.h"
#include "display/ZoomControl.h"
#include "display/tests/CityMap.h"
#include "display/tests/DemoMap.h"
#include "display/tests/PlanViewScene.h"
#include "places/MyPoiStore.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

using citymap::AtMetres;
using citymap::Box;
using citymap::Line;

// Everything but the background and the icon limit is set by each test on the level.
const std::string kProfile = OneLevelProfile("background #FFFFFF\n    poi-icons 30");

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCasing = RGB(10, 20, 30);
constexpr COLORREF kFill = RGB(250, 200, 0);

class PlanViewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_scene.LoadProfile(kProfile)) << m_scene.m_error; }

    LevelStyle& Level() { return m_scene.m_profile.GetTable(0)->levels[0]; }
    StyleTable& Table() { return *m_scene.m_profile.GetTable(0); }

    // Opens a map of the city's layers (empty but for what the test adds) and draws it.
    void Draw(citymap::City& city, int rotation = 0) {
        if (!m_scene.m_database.IsOpen()) {
            ASSERT_TRUE(m_scene.OpenMap(citymap::BuildCityMapModel(city)));
            m_scene.MakeRenderer(0);
        }
        ASSERT_TRUE(m_scene.Query(0, citymap::kCentreX, citymap::kCentreY, rotation));
        m_scene.m_renderer->DrawBaseMap();
    }
    POINT Screen(double east, double north) {
        auto [x, y] = AtMetres(east, north);
        const MapPoint p = m_scene.m_database.WorldToScreen(x, y);
        return POINT{p.x, p.y};
    }
    COLORREF At(POINT p, int dx = 0, int dy = 0) { return m_scene.BasePixel(p.x + dx, p.y + dy); }

    PlanViewScene m_scene;
};

TEST_F(PlanViewTest, RoadsHaveTheirCasingAtTheEdgeAndTheirFillInTheMiddle) {
    citymap::City city;
    city.lines[kLineArterial].push_back(Line({{-1000, 0}, {1000, 0}}, u"", kLineArterial));
    city.lines[kLineStreet].push_back(Line({{0, -500}, {0, 500}}, u"", kLineStreet));
    city.lines[kLineRailway].push_back(Line({{-1000, 300}, {1000, 300}}, u"", kLineRailway));
    Level().roads[kLineArterial] = RoadClassStyle{1, 7, 3, 0, kCasing, kFill};
    Level().roads[kLineStreet] = RoadClassStyle{1, 9, 5, 0, RGB(90, 90, 90), RGB(0, 200, 0)};
    Level().roads[kLineRailway] = RoadClassStyle{1, kStyleDashedPen, 0, 0, RGB(0, 0, 200), 0};
    Draw(city);
    const POINT middle = Screen(-500, 0);
    EXPECT_EQ(At(middle), kFill);
    EXPECT_EQ(At(middle, 0, -3), kCasing);
    EXPECT_EQ(At(middle, 0, 3), kCasing);
    EXPECT_EQ(At(middle, 0, -5), kWhite);
    // Every casing lies under every inner line: at the crossing the street's fill wins over the
    // arterial's casing, and the arterial's fill over the street's casing.
    const POINT crossing = Screen(0, 0);
    EXPECT_EQ(At(crossing, 0, -3), RGB(0, 200, 0));
    EXPECT_EQ(At(crossing, -3, 0), kFill);
    // The dashed railway: both its colour and the background along its line.
    const POINT rail = Screen(-1000, 300);
    int dashes = 0, gaps = 0;
    for (int x = rail.x + 10; x < rail.x + 100; ++x) {
        const COLORREF c = m_scene.BasePixel(x, rail.y);
        dashes += c == RGB(0, 0, 200);
        gaps += c == kWhite;
    }
    EXPECT_GT(dashes, 10);
    EXPECT_GT(gaps, 10);
}

TEST_F(PlanViewTest, AreasByStyleAndPattern) {
    citymap::City city;
    city.areas[kAreaPark].push_back(Box(-900, -300, -500, 300, u"", kAreaPark));
    city.areas[kAreaCemetery].push_back(Box(-300, -300, 100, 300, u"", kAreaCemetery));
    city.areas[kAreaMilitary].push_back(Box(300, -300, 700, 300, u"", kAreaMilitary));
    city.areas[kAreaForest].push_back(Box(800, -300, 1100, 300, u"", kAreaForest));
    Table().areaColours[kAreaPark] = RGB(0, 160, 0);
    Table().areaColours[kAreaCemetery] = RGB(1, 2, 3);
    Table().areaColours[kAreaMilitary] = RGB(200, 0, 0);
    Level().areas[kAreaPark] = AreaClassStyle{kAreaStyleSolid, 0, 0};
    Level().areas[kAreaCemetery] = AreaClassStyle{kAreaStylePattern, kPatternCrosses, 0};
    Level().areas[kAreaMilitary] = AreaClassStyle{kAreaStylePattern, 12, 0};   // no such pattern
    Level().areas[kAreaForest] = AreaClassStyle{kAreaStyleHidden, 0, 0};
    Draw(city);
    EXPECT_EQ(At(Screen(-700, 0)), RGB(0, 160, 0));
    // The pattern fills the inside with the picture's own colours; the outline is the table's.
    const POINT cemetery = Screen(-100, 0);
    EXPECT_NE(At(cemetery), kWhite);
    EXPECT_NE(At(cemetery), RGB(1, 2, 3));
    EXPECT_EQ(At(Screen(-300, 0)), RGB(1, 2, 3));
    EXPECT_EQ(At(Screen(500, 0)), kWhite);    // pattern 12: no brush, not drawn
    EXPECT_EQ(At(Screen(500, 300)), kWhite);  // nor outlined
    EXPECT_EQ(At(Screen(950, 0)), kWhite);    // hidden class
}

TEST_F(PlanViewTest, OneWayArrowsPointAlongOrAgainstThePoints) {
    citymap::City city;
    city.lines[kLineStreet].push_back(Line({{-1000, 400}, {1000, 400}}, u"", kLineStreet, 1));
    city.lines[kLineStreet].push_back(Line({{-1000, -400}, {1000, -400}}, u"", kLineStreet, 2));
    city.lines[kLineStreet].push_back(Line({{-1000, 0}, {1000, 0}}, u"", kLineStreet, 0));
    Level().roads[kLineStreet] = RoadClassStyle{1, 0, 1, 0, 0, RGB(128, 128, 128)};
    Level().oneWayLength = 8;
    Level().oneWayHalfWidth = 4;
    Level().oneWayFill = RGB(0, 0, 255);
    Level().oneWayOutline = RGB(0, 0, 128);
    Draw(city);
    // Along the points (west to east) the arrow's anchor is half-way between the first point and
    // the middle of the segment, its tip 8 pixels east of it.
    const POINT west = Screen(-1000, 400), east = Screen(1000, 400);
    const POINT m{(west.x + (west.x + east.x) / 2) / 2, west.y};
    EXPECT_EQ(At(m, 5, 0), RGB(0, 0, 255));
    EXPECT_NE(At(m, -5, 0), RGB(0, 0, 255));
    // Against the points: from the last point back towards the middle.
    const POINT last = Screen(1000, -400), first = Screen(-1000, -400);
    const POINT back{(last.x + (last.x + first.x) / 2) / 2, last.y};
    EXPECT_EQ(At(back, -5, 0), RGB(0, 0, 255));
    EXPECT_NE(At(back, 5, 0), RGB(0, 0, 255));
    for (int x = 0; x < PlanViewScene::kWidth; ++x) {
        ASSERT_NE(m_scene.BasePixel(x, Screen(0, 0).y - 3), RGB(0, 0, 255)) << x;   // two-way: none
    }
    // With length 0 there are none at all, and the label table is left empty.
    Level().oneWayLength = 0;
    Draw(city);
    EXPECT_NE(At(m, 6, 0), RGB(0, 0, 255));
    EXPECT_EQ(m_scene.m_renderer->m_labels->Count(), 0);
}

TEST_F(PlanViewTest, PoiIconsStopAtTheLimitAndOutsideTheStrips) {
    citymap::City city;
    city.AddPoi(-600, 0, kPoiFuel, u"");
    city.AddPoi(-300, 0, kPoiHospital, u"");
    city.AddPoi(0, 0, kPoiTypeCount + 2, u"");   // beyond the strips' cells
    city.AddPoi(300, 0, kPoiCarPark, u"");
    for (int t = 0; t < kStylePoiTypeCount; ++t) Level().poiStyles[t] = kPoiStyleMedium;
    Level().poiIconLimit = 30;
    Draw(city);
    ASSERT_EQ(m_scene.m_database.GetDisplayLists()->poiCount, 4);
    // A 12-pixel icon is copied whole, centred on the point: count the icon's pixels in the
    // square around each point.
    auto iconPixels = [&](double east) {
        const POINT p = Screen(east, 0);
        int count = 0;
        for (int dy = -8; dy < 8; ++dy) {
            for (int dx = -8; dx < 8; ++dx) count += At(p, dx, dy) != kWhite;
        }
        return count;
    };
    EXPECT_GT(iconPixels(-600), 100);
    EXPECT_GT(iconPixels(-300), 100);
    EXPECT_EQ(iconPixels(0), 0);
    EXPECT_GT(iconPixels(300), 100);
    EXPECT_LE(iconPixels(300), 144);

    Level().poiIconLimit = 1;
    Draw(city);
    int drawn = 0;
    for (double e : {-600.0, -300.0, 0.0, 300.0}) drawn += iconPixels(e) > 0;
    EXPECT_EQ(drawn, 1);
}

TEST_F(PlanViewTest, ExtentBorderBlanksOutsideTheMapUnlessRotated) {
    citymap::City city;
    city.areas[kAreaBuiltUp].push_back(Box(-5000, -5000, 5000, 5000, u"", kAreaBuiltUp));
    Table().areaColours[kAreaBuiltUp] = RGB(200, 200, 100);
    Level().areas[kAreaBuiltUp] = AreaClassStyle{kAreaStyleSolid, 0, 0};
    Level().background = RGB(250, 250, 250);
    Draw(city);
    // The writer's map rectangle is 5 km by 6 km: at 2.4 km across everything is inside.
    EXPECT_EQ(m_scene.BasePixel(120, 160), RGB(200, 200, 100));
    ASSERT_TRUE(m_scene.Query(0, citymap::kCentreX + 22800, citymap::kCentreY));
    m_scene.m_renderer->DrawBaseMap();
    // East of the map's edge (2.5 km from the centre) the background returns; the edge is
    // framed in black.
    const MapPoint edge = m_scene.m_database.WorldToScreen(AtMetres(2500, 0).first, AtMetres(2500, 0).second);
    ASSERT_GT(edge.x, 2);
    ASSERT_LT(edge.x, 238);
    EXPECT_EQ(m_scene.BasePixel(edge.x - 2, 160), RGB(200, 200, 100));
    EXPECT_EQ(m_scene.BasePixel(edge.x + 2, 160), RGB(250, 250, 250));
    EXPECT_EQ(m_scene.BasePixel(edge.x, 160), RGB(0, 0, 0));

    ASSERT_TRUE(m_scene.Query(0, citymap::kCentreX + 22800, citymap::kCentreY, 30));
    m_scene.m_renderer->DrawBaseMap();
    int background = 0;
    for (int x = 0; x < 240; ++x) background += m_scene.BasePixel(x, 160) == RGB(250, 250, 250);
    // Rotated: no blanking (the area reaches beyond the map's rectangle) and no frame.
    EXPECT_EQ(background, 0);
}

TEST_F(PlanViewTest, UserPlacesWithTheirIconsTheHomeWithItsOwn) {
    citymap::City city;
    MyPoiStore store;
    store.SetPath(u"\\NVRV7POI.dat");
    auto add = [&](double east, double north, BYTE category, BYTE home, const char16_t* name) {
        MyPoiEntry entry = {};
        std::tie(entry.x, entry.y) = AtMetres(east, north);
        entry.category = category;
        entry.home = home;
        WStrCopy(entry.name, 64, name);
        ASSERT_EQ(store.Append(&entry), 1);
    };
    add(-600, 0, kPoiFuel, 0, u"加油|alias");
    add(-200, 0, kPoiFuel, 1, u"家");
    add(200, 0, 60, 0, u"far category");   // beyond the strips
    add(9000, 0, kPoiFuel, 0, u"off screen");
    ASSERT_EQ(store.Load(), 4);
    Level().poiStyles[kPoiFuel] = kPoiStyleMedium;
    Level().poiStyles[60] = kPoiStyleMedium;
    Level().poiFont.points = 9;
    Level().poiFont.textColour = RGB(0, 0, 0);
    ASSERT_TRUE(m_scene.OpenMap(citymap::BuildCityMapModel(city)));
    m_scene.MakeRenderer(0);
    RendererSources sources = m_scene.m_renderer->Sources();
    sources.myPoi = &store;
    m_scene.m_renderer->SetSources(sources);
    Draw(city);
    auto changed = [&](double east, int from, int to) {
        const POINT p = Screen(east, 0);
        int count = 0;
        for (int dy = from; dy < to; ++dy) {
            for (int dx = -20; dx < 20; ++dx) count += At(p, dx, dy) != kWhite;
        }
        return count;
    };
    EXPECT_GT(changed(-600, -6, 6), 100);    // the fuel icon
    EXPECT_GT(changed(-600, -20, -6), 10);   // its name above it, up to the "|"
    // The home picture of size class 2: its red roof above the point, no name above that.
    const POINT home = Screen(-200, 0);
    int roof = 0;
    for (int dy = -15; dy < 0; ++dy) {
        for (int dx = -12; dx < 12; ++dx) roof += At(home, dx, dy) == RGB(214, 30, 30);
    }
    EXPECT_GT(roof, 20);
    EXPECT_EQ(changed(-200, -40, -20), 0);
    EXPECT_EQ(changed(200, -20, 20), 0);     // category 60: not drawn
    EXPECT_EQ(m_scene.m_renderer->m_labels->Count(), 2);   // the icon and its name placed
}

TEST_F(PlanViewTest, RoadNamesTakeTheirStyleFromTheOptionsNotFromTheRegistry) {
    citymap::City city;
    // One road in two line entries of the same name: it is named once in either style.
    city.lines[kLineStreet].push_back(Line({{-1000, 300}, {0, 300}}, u"中山路", kLineStreet));
    city.lines[kLineStreet].push_back(Line({{0, 300}, {1000, 300}}, u"中山路", kLineStreet));
    Level().roads[kLineStreet] = RoadClassStyle{1, 0, 3, 0, 0, RGB(0, 0, 200)};
    Level().roadFonts[kLineStreet] = FontStyle{0, 9, {}, RGB(0, 0, 0), kWhite};
    Level().roadLabelLimit = 10;
    RegistryKey registry;
    WriteRegDword(registry, kOptionKeyPath, u"DrawTextOut", 2);   // not read while drawing
    struct Case {
        DWORD style;
        int taken;   // label table entries: the named callout box; the flat text and its name
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{7, 0}}) {
        SCOPED_TRACE(c.style);
        Draw(city);
        RendererOptions options;
        options.roadNameStyle = c.style;
        m_scene.m_renderer->SetOptions(options);
        m_scene.m_renderer->DrawBaseMap();
        EXPECT_EQ(m_scene.m_renderer->m_labels->Count(), c.taken);
    }
    EXPECT_EQ(ReadRendererOptions(registry).roadNameStyle, 2u);
}

TEST_F(PlanViewTest, DamagedGeometryEndsOnlyItsLayer) {
    citymap::City city;
    for (double north : {-600.0, -200.0, 200.0, 600.0}) {
        city.lines[kLineStreet].push_back(Line({{-1000, north}, {1000, north}}, u"", kLineStreet));
    }
    city.areas[kAreaPark].push_back(Box(-900, -900, 900, 900, u"", kAreaPark));
    Level().roads[kLineStreet] = RoadClassStyle{1, 0, 3, 0, 0, RGB(0, 0, 200)};
    Level().areas[kAreaPark] = AreaClassStyle{kAreaStyleSolid, 0, 0};
    Table().areaColours[kAreaPark] = RGB(0, 160, 0);
    Draw(city);
    // Entry 1's points now lie outside the display lists, as a damaged record's would.
    DisplayLists* lists = const_cast<DisplayLists*>(m_scene.m_database.GetDisplayLists());
    ASSERT_EQ(lists->lineCount, 4);
    static MapPoint stray[2] = {{0, 0}, {10, 10}};
    lists->lines[1].points = stray;
    ASSERT_EQ(lists->areaCount, 1);
    lists->areas[0].points = stray;
    m_scene.m_renderer->DrawBaseMap();
    int drawn = 0;
    for (int i = 0; i < 4; ++i) {
        const MapPoint p = lists->lines[i].points == stray ? MapPoint{-1, -1} : lists->lines[i].points[0];
        if (p.x >= 0) drawn += m_scene.BasePixel(std::max(p.x, 1), p.y) == RGB(0, 0, 200);
    }
    // From the last entry down: 3 and 2 are drawn, the damaged 1 ends the layer before 0.
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(At(Screen(0, 800)), kWhite);   // the damaged area was left out, the roads went on
}

TEST_F(PlanViewTest, WithoutAMapOnlyTheBackgroundIsDrawn) {
    Level().background = RGB(1, 100, 200);
    m_scene.MakeRenderer(0);
    m_scene.m_view.SetLevel(0);
    m_scene.m_renderer->DrawBaseMap();
    m_scene.m_renderer->ComposeMap(0, 1);
    for (int y : {0, 160, 319}) EXPECT_EQ(m_scene.BasePixel(120, y), RGB(1, 100, 200));
}

// Draws the map at three zoom levels, by day and by night, as PNG in the test's working folder
// ("planview-<name>-<level>-<day|night>.png"), for a person to look at.
void DrawPictures(const mapwriter::MapModel& model, const std::string& name, int32_t centreX, int32_t centreY) {
    PlanViewScene scene;
    ASSERT_TRUE(scene.LoadStandardProfile()) << scene.m_error;
    ASSERT_TRUE(scene.OpenMap(model));
    for (int table : {kStyleTableMapDay, kStyleTableMapNight}) {
        scene.MakeRenderer(table);
        for (int level : {11, 13, 15}) {
            ASSERT_TRUE(scene.Query(level, centreX, centreY));
            scene.Draw();
            const std::string file = "planview-" + name + "-" + std::to_string(level) +
                                     (table == kStyleTableMapDay ? "-day" : "-night") + ".png";
            EXPECT_TRUE(platform::SaveScreenshot((std::filesystem::current_path() / file).string())) << file;
            // Streets cross every one of these views in their own colours.
            const LevelStyle* style = scene.m_view.CurrentLevelStyle();
            int onRoads = 0;
            for (int y = 0; y < 300; ++y) {
                for (int x = 0; x < 240; x += 3) {
                    const COLORREF c = scene.BasePixel(x, y);
                    onRoads += c == style->roads[kLineArterial].innerColour || c == style->roads[kLineStreet].innerColour;
                }
            }
            EXPECT_GT(onRoads, 100) << file;
        }
    }
}

TEST(PlanViewPictures, CityAtThreeLevelsByDayAndNight) {
    DrawPictures(citymap::BuildCityMapModel(citymap::BuildCity()), "city", citymap::kCentreX + 1500,
                 citymap::kCentreY - 1000);
}

// The demo map as the build makes it: Taipei, 30000 road links.
TEST(PlanViewPictures, DemoMapAtThreeLevelsByDayAndNight) {
    const mapwriter::MapModel& model = citymap::DemoMapModel();
    ASSERT_FALSE(model.sections.empty());
    DrawPictures(model, "demo", model.header.originX, model.header.originY);
}

}  // namespace

namespace {

// A crowded block: fuel stations, a hospital and a clinic a few metres apart, a named freeway
// and a one-way street through them, and the zoom buttons over the middle. Whatever is drawn,
// no name pixel lies under an icon, a one-way arrow or the zoom buttons.
TEST_F(PlanViewTest, InACrowdedBlockNothingCoversAName) {
    citymap::City city;
    city.lines[kLineFreeway].push_back(Line({{-1200, 150}, {1200, 150}}, u"國道1號", kLineFreeway));
    city.lines[kLineStreet].push_back(Line({{-60, -1500}, {-60, 1500}}, u"中正路", kLineStreet, 1));
    const struct {
        double east, north;
        int type;
        const char16_t* name;
    } pois[] = {{0, 0, kPoiFuel, u"台塑石油中正21站"}, {150, 90, kPoiFuel, u"台灣中油中正6站"},
                {-180, 240, kPoiHospital, u"中正醫院"},  {240, -120, kPoiClinic, u"仁愛診所"},
                {60, 300, kPoiFuel, u"全國加油站"},      {-120, -180, kPoiClinic, u"中正診所"},
                {-300, 60, kPoiHospital, u"仁愛醫院"},   {330, 200, kPoiFuel, u"福懋加油站"}};
    for (const auto& p : pois) city.AddPoi(p.east, p.north, p.type, p.name);
    constexpr COLORREF kPoiText = RGB(200, 0, 200);
    constexpr COLORREF kRoadText = RGB(0, 0, 210);
    constexpr COLORREF kArrowFill = RGB(0, 230, 230);
    Level().roads[kLineFreeway] = RoadClassStyle{1, 9, 5, 0, RGB(90, 90, 90), RGB(250, 200, 0)};
    Level().roads[kLineStreet] = RoadClassStyle{1, 7, 5, 0, RGB(90, 90, 90), RGB(240, 240, 240)};
    Level().roadFonts[kLineFreeway] = FontStyle{0, 9, {}, kRoadText, kWhite};
    Level().roadLabelLimit = 10;
    Level().oneWayLength = 8;
    Level().oneWayHalfWidth = 4;
    Level().oneWayFill = kArrowFill;
    Level().oneWayOutline = kArrowFill;
    for (int t = 0; t < kStylePoiTypeCount; ++t) Level().poiStyles[t] = 0x10 | kPoiStyleLarge;
    Level().poiFont = FontStyle{0, 9, {}, kPoiText, kWhite};
    Level().poiLabelLimit = 10;
    ASSERT_TRUE(m_scene.OpenMap(citymap::BuildCityMapModel(city)));
    m_scene.MakeRenderer(0);
    ZoomControl zoom;
    ASSERT_TRUE(m_scene.Query(0, citymap::kCentreX, citymap::kCentreY));   // the projection Screen uses
    const POINT middle = Screen(0, 0);
    zoom.m_zoomInRect = RECT{middle.x - 30, middle.y - 60, middle.x - 10, middle.y - 40};
    zoom.m_zoomOutRect = RECT{middle.x + 10, middle.y - 60, middle.x + 30, middle.y - 40};
    RendererSources sources = m_scene.m_renderer->Sources();
    sources.zoom = &zoom;
    m_scene.m_renderer->SetSources(sources);
    Draw(city);
    auto capture = [&]() {
        std::vector<COLORREF> pixels;
        for (LONG y = 0; y < PlanViewScene::kHeight; ++y) {
            for (LONG x = 0; x < PlanViewScene::kWidth; ++x) pixels.push_back(m_scene.BasePixel(x, y));
        }
        return pixels;
    };
    const std::vector<COLORREF> named = capture();
    // The same map without names: what differs is where the names are.
    Level().poiFont.points = 0;
    Level().roadFonts[kLineFreeway].points = 0;
    m_scene.m_renderer->DrawBaseMap();
    const std::vector<COLORREF> plain = capture();
    // Where icons stand: every drawn icon cell equals its picture in the strip.
    const BitmapDc strip(nullptr, m_scene.m_renderer->m_poiIcons[2].Get());
    std::vector<RECT> taken = {zoom.m_zoomInRect, zoom.m_zoomOutRect};
    int iconCount = 0;
    for (const auto& p : pois) {
        const POINT at = Screen(p.east, p.north);
        const RECT cell{at.x - 12, at.y - 12, at.x + 12, at.y + 12};
        int same = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) same += At(POINT{cell.left + x, cell.top + y}) == GetPixel(strip.Dc(), p.type * 24 + x, y);
        }
        if (same == 24 * 24) {
            taken.push_back(cell);
            ++iconCount;
        }
    }
    EXPECT_GE(iconCount, 3);
    int namePixels = 0, arrowPixels = 0, covered = 0;
    for (LONG y = 0; y < PlanViewScene::kHeight; ++y) {
        for (LONG x = 0; x < PlanViewScene::kWidth; ++x) {
            const size_t i = static_cast<size_t>(y * PlanViewScene::kWidth + x);
            arrowPixels += plain[i] == kArrowFill;
            if (named[i] == plain[i]) continue;
            ++namePixels;
            // A name pixel on an arrow, an icon or a zoom button.
            if (plain[i] == kArrowFill) ++covered;
            for (const RECT& r : taken) covered += PointInRect(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, x, y);
        }
    }
    EXPECT_GT(namePixels, 200);
    EXPECT_GT(arrowPixels, 20);
    EXPECT_EQ(covered, 0);
    // Nor does anything lie under the zoom buttons.
    const RECT buttons[2] = {zoom.m_zoomInRect, zoom.m_zoomOutRect};
    for (const RECT& r : buttons) {
        ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= PlanViewScene::kWidth && r.bottom <= PlanViewScene::kHeight);
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) {
                const COLORREF c = plain[static_cast<size_t>(y * PlanViewScene::kWidth + x)];
                EXPECT_NE(c, kArrowFill);
            }
        }
    }
}

}  // namespace

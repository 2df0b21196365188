/*
 * Draws parts of the map into bitmaps, reads pixels back and counts GDI objects to see that the
 * renderer shows and releases the right things. A PlanViewScene supplies the resources, style
 * profile, map database and renderer, and the tests reach straight into the renderer's members.
 * Tests that need map features open a map, make the renderer and then query a view, which fills
 * the display lists that drawing and flashing work from. The last test repeats the full path from
 * base map to composite to screen and watches the object count.
 */
#include "display/MapRenderer.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/tests/BuildKind.h"
#include "PlatformGdi.h"
#include "display/tests/BitmapProbe.h"
#include "display/tests/CityMap.h"
#include "display/tests/PlanViewScene.h"
#include "places/MyPoiStore.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

using citymap::Box;
using citymap::Line;

// The two colours are chosen to be recognised later: the panning test looks for the grey in
// uncovered strips, and the flashing test counts magenta pixels.
const std::string kProfile = OneLevelProfile("background #F0F0F0\n    highlight 3 #FF00FF");

SIZE SizeOf(const OwnedBitmap& bitmap) { return BitmapSize(bitmap.Get()); }

class MapRendererTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_scene.LoadProfile(kProfile)) << m_scene.m_error; }
    PlanViewScene m_scene;
};

TEST_F(MapRendererTest, CreateLoadsThePicturesAtTheirCellSizes) {
    m_scene.MakeRenderer(0);
    MapRenderer& r = *m_scene.m_renderer;
    struct Case {
        const OwnedBitmap* bitmap;
        LONG width, height;
    };
    // Many pictures are strips of equal cells, so the width is the cell width times the number of
    // cells: the large manoeuvre strip is 56 * 39 = 2184 pixels wide and one cell, 56, high.
    const Case cases[] = {
        {&r.m_poiIcons[0], 6 * kPoiTypeCount, 6}, {&r.m_poiIcons[1], 12 * 60, 12},   // then the lists' road and area icons
        {&r.m_poiIcons[2], 24 * kPoiTypeCount, 24}, {&r.m_iconShadow, 30, 17},
        {&r.m_home, 240, 40},                      {&r.m_flagFirst, 64, 32},
        {&r.m_flagStart, 64, 32},                  {&r.m_flagFurther, 64, 32},
        {&r.m_myBookIcon, 24, 24},                 {&r.m_previewMarker, 33, 16},
        {&r.m_scaleBar, 84, 10},                   {&r.m_panelIcons, 31, 15},
        {&r.m_soundOff, 24, 20},                   {&r.m_statusIcons, 143, 20},
        {&r.m_statusBar, 480, 23},                 {&r.m_statusMark, 7, 17},
        {&r.m_maneuverLarge, 56 * 39, 56},         {&r.m_maneuverSmall, 32 * 39, 32},
        {&r.m_maneuverMask, 32, 32},               {&r.m_crossingSigns, 6 * 27, 23},
        {&r.m_facilityRow, 268, 30},               {&r.m_facilityIcons, 72, 24},
        {&r.m_vehicle2d, 96, 32},                  {&r.m_vehicle3d, 126, 30},
        {&r.m_vehicleShadow, 42, 15},
    };
    // The pointer difference is the row's index in the table, printed on failure to tell which
    // picture was wrong.
    for (const Case& c : cases) {
        EXPECT_EQ(SizeOf(*c.bitmap).cx, c.width) << &c - cases;
        EXPECT_EQ(SizeOf(*c.bitmap).cy, c.height) << &c - cases;
    }
    for (const OwnedBitmap& pattern : r.m_patterns) EXPECT_EQ(SizeOf(pattern).cx, 12);
    // Masks: black where the picture is, white elsewhere, and the picture black outside it.
    EXPECT_EQ(PixelOf(r.m_flagFirst.Get(), 32 + 31, 0), RGB(255, 255, 255));
    // The left half, columns 0 to 31, is the picture and the right half its mask, so picture pixel
    // x has its mask at 32 + x. Column 31 of row 0 lies outside the flag; column 5 of row 20 lies
    // on it.
    EXPECT_EQ(PixelOf(r.m_flagFirst.Get(), 31, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(r.m_flagFirst.Get(), 32 + 5, 20), RGB(0, 0, 0));
}

TEST_F(MapRendererTest, PositionIconFollowsTheOption) {
    m_scene.MakeRenderer(0);
    MapRenderer& r = *m_scene.m_renderer;
    RegistryKey registry;
    // The option takes the whole route: written to the registry, read back into RendererOptions,
    // handed to the renderer, and only then used to load the pictures.
    WriteRegDword(registry, kOptionKeyPath, u"GPSPositionIcon", 2);
    r.SetOptions(ReadRendererOptions(registry));
    r.LoadPositionIcon(nullptr);
    HBITMAP expected = LoadBitmapW(nullptr, MAKEINTRESOURCEW(112));
    ASSERT_TRUE(r.m_vehicle2d);
    // Vehicle 2 is the green disc; vehicle 0 the red arrow.
    EXPECT_EQ(PixelOf(r.m_vehicle2d.Get(), 16, 28), PixelOf(expected, 16, 28));
    // Guards the comparison above, which two black pixels would also satisfy.
    EXPECT_NE(PixelOf(r.m_vehicle2d.Get(), 16, 28), RGB(0, 0, 0));
    EXPECT_TRUE(r.m_vehicle3d);
    // The renderer starts out with a shadow picture, as the size table above shows. This vehicle
    // has none, so loading it must also drop the old one.
    EXPECT_FALSE(r.m_vehicleShadow);
    DeleteObject(expected);
    // An option beyond the pictures is held to the last one.
    WriteRegDword(registry, kOptionKeyPath, u"GPSPositionIcon", 40);
    r.SetOptions(ReadRendererOptions(registry));
    r.LoadPositionIcon(nullptr);
    ASSERT_TRUE(r.m_vehicle2d);
    HBITMAP last = LoadBitmapW(nullptr, MAKEINTRESOURCEW(112));
    EXPECT_EQ(PixelOf(r.m_vehicle2d.Get(), 16, 28), PixelOf(last, 16, 28));
    EXPECT_TRUE(r.m_vehicle3d);
    DeleteObject(last);
}

TEST_F(MapRendererTest, BuffersFollowTheScreenAndEverythingIsReleased) {
    m_scene.MakeRenderer(0);
    MapRenderer& r = *m_scene.m_renderer;
    EXPECT_EQ(SizeOf(r.m_base).cx, 240);
    // The composite is two screens high, 2 * 320 = 640, while the canvas has the size of one
    // screen.
    EXPECT_EQ(SizeOf(r.m_composite).cy, 640);
    EXPECT_EQ(r.m_canvas.width, 240);
    EXPECT_EQ(r.m_offset3d, 18);
    ASSERT_TRUE(platform::SetScreenSize(320, 240));
    // The new screen size is set before this call, and the buffers are remade from it: 320 wide,
    // and 2 * 240 = 480 high.
    EXPECT_EQ(r.CreateBuffers(1), 1);   // landscape
    EXPECT_EQ(SizeOf(r.m_composite).cx, 320);
    EXPECT_EQ(SizeOf(r.m_base).cy, 480);
    EXPECT_EQ(r.m_canvas.height, 240);
    EXPECT_EQ(r.m_offset3d, 12);
    platform::SetScreenSize(240, 320);
    r.SetupPerspective(240, 320);
    EXPECT_EQ(r.m_clip3d.left, -60);
    EXPECT_EQ(r.m_clip3d.bottom, 360);
    m_scene.m_renderer.reset();
    // Changing the screen's size remade the screen's own bitmap, and the screen's device
    // context is kept once made; the renderer holds nothing.
    ReleaseDC(nullptr, GetDC(nullptr));
    // This baseline is taken with no renderer alive, after the screen's own objects have settled,
    // so that they are not mistaken for something the renderer kept.
    const size_t afterScreenChange = platform::GdiObjectCount();
    m_scene.MakeRenderer(0);
    // Shows that the renderer really holds many objects; otherwise the equal count after its
    // destruction would prove nothing.
    EXPECT_GT(platform::GdiObjectCount(), afterScreenChange + 30);
    m_scene.m_renderer.reset();
    EXPECT_EQ(platform::GdiObjectCount(), afterScreenChange);
}

TEST_F(MapRendererTest, PanningShowsTheCompositeMovedOverTheBackground) {
    m_scene.MakeRenderer(0);
    m_scene.m_view.SetLevel(0);
    MapRenderer& r = *m_scene.m_renderer;
    // A composite with one red pixel at (100, 100).
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ held = SelectObject(dc, r.m_composite.Get());
    const RECT all{0, 0, 240, 320};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(dc, 100, 100, RGB(255, 0, 0));
    // A bitmap can be selected into only one device context at a time, so the composite has to be
    // free before BlitPanned uses it.
    SelectObject(dc, held);
    HBITMAP target = CreateCompatibleBitmap(dc, 240, 320);
    held = SelectObject(dc, target);
    r.BlitPanned(dc, 0, 0);
    EXPECT_EQ(GetPixel(dc, 100, 100), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 239, 319), RGB(255, 255, 255));
    r.BlitPanned(dc, -10, 5);   // the stylus moved 10 right and 5 up
    // The picture moves against the arguments: with (-10, 5) the red pixel goes from (100, 100) to
    // (100 + 10, 100 - 5).
    EXPECT_EQ(GetPixel(dc, 110, 95), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 100), RGB(0xF0, 0xF0, 0xF0));    // uncovered columns
    // Moving up by 5 uncovers rows 315 to 319. They show the background and not the composite's
    // lower half, although that bitmap is higher than the screen.
    EXPECT_EQ(GetPixel(dc, 100, 317), RGB(0xF0, 0xF0, 0xF0));  // uncovered rows
    EXPECT_EQ(GetPixel(dc, 100, 310), RGB(255, 255, 255));

    // The measuring box: a see-through strip whose green is drawn toward white.
    r.DrawMeasureBox(dc, RECT{0, 0, 24, 32});
    const COLORREF strip = GetPixel(dc, 137, 35);
    EXPECT_EQ(GetGValue(strip), 255);
    EXPECT_EQ(GetPixel(dc, 10, 20), RGB(0, 0, 0));   // the frame
    EXPECT_EQ(r.m_canvas.attached, 1u);
    SelectObject(dc, held);
    DeleteObject(target);
    DeleteDC(dc);
}

// Leaves all messages to the default handling; the flashing test needs a real window but no
// behaviour of its own.
LRESULT CALLBACK PlainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(MapRendererTest, FlashingOutlinesPickedAreasAndRoadsOfOneName) {
    citymap::City city;
    city.areas[kAreaPark].push_back(Box(-500, -500, 0, 0, u"公園", kAreaPark));
    city.areas[kAreaLake].push_back(Box(100, 100, 500, 500, u"湖", kAreaLake));
    // Two streets share a name, 600 metres north and 800 metres south of the centre, and a third
    // with another name lies 800 metres north. Flashing by name must colour the first two rows and
    // leave the third alone.
    city.lines[kLineStreet].push_back(Line({{-1000, 600}, {1000, 600}}, u"中山路", kLineStreet));
    city.lines[kLineStreet].push_back(Line({{-1000, -800}, {1000, -800}}, u"中山路", kLineStreet));
    city.lines[kLineStreet].push_back(Line({{-1000, 800}, {1000, 800}}, u"民生路", kLineStreet));
    ASSERT_TRUE(m_scene.OpenMap(citymap::BuildCityMapModel(city)));
    LevelStyle& level = m_scene.m_profile.GetTable(0)->levels[0];
    // Only parks and streets receive a highlight. Lakes keep none, which is the case tried first
    // below.
    level.areas[kAreaPark].highlight = 1;
    level.roads[kLineStreet].highlight = 1;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = PlainWindow;
    windowClass.lpszClassName = u"FlashTest";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, u"FlashTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    m_scene.MakeRenderer(0);
    MapRenderer& r = *m_scene.m_renderer;
    // The current sources are copied and only the window is changed, so the scene's other sources
    // stay connected.
    RendererSources sources = r.Sources();
    sources.window = window;
    r.SetSources(sources);
    ASSERT_TRUE(m_scene.Query(0, citymap::kCentreX, citymap::kCentreY));
    const DisplayLists* lists = m_scene.m_database.GetDisplayLists();
    ASSERT_EQ(lists->areaCount, 2);
    HDC screen = GetDC(nullptr);
    HBITMAP frame = CreateCompatibleBitmap(screen, 240, 320);
    ReleaseDC(nullptr, screen);
    // Looks at every second column only, which is enough to tell nothing from something and to
    // notice a further change. The frame is not cleared between calls, so the counts accumulate.
    auto magentaOnFrame = [&] {
        int count = 0;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 240; x += 2) count += PixelOf(frame, x, y) == RGB(255, 0, 255);
        }
        return count;
    };
    // Finds an area by its class, so the test does not depend on the order in which the query
    // lists them.
    auto areaOf = [&](int cls) {
        for (int i = 0; i < lists->areaCount; ++i) {
            if (lists->areas[i].record.featureClass == cls) return i;
        }
        return -1;
    };
    r.FlashArea(areaOf(kAreaLake), frame);   // no highlight for lakes
    EXPECT_EQ(magentaOnFrame(), 0);
    // While this is nonzero a flash must draw nothing, even for an area that has a highlight.
    r.m_suspend = 1;
    r.FlashArea(areaOf(kAreaPark), frame);
    EXPECT_EQ(magentaOnFrame(), 0);
    r.m_suspend = 0;
    r.FlashArea(areaOf(kAreaPark), frame);
    const int park = magentaOnFrame();
    EXPECT_GT(park, 50);
    // The index equal to the count is one past the last entry. The park's pixels are still on the
    // frame, so an unchanged count means that nothing was drawn.
    r.FlashArea(lists->areaCount, frame);   // past the list: nothing more
    EXPECT_EQ(magentaOnFrame(), park);

    const FeatureDisplayEntry* zhongshan = nullptr;
    for (int i = 0; i < lists->lineCount; ++i) {
        if (std::u16string(lists->lines[i].name) == u"中山路") zhongshan = &lists->lines[i];
    }
    ASSERT_NE(zhongshan, nullptr);
    // The id belongs to just one of the two streets; the other has to be found through the shared
    // name.
    r.FlashRoadsByName(zhongshan->record.id, frame);
    // Turns metres north of the centre into world units and then into a screen point, so the rows
    // follow from the queried view and not from fixed pixels.
    auto rowIsMagenta = [&](double north) {
        const auto [x, y] = citymap::AtMetres(0, north);
        const MapPoint p = m_scene.m_database.WorldToScreen(x, y);
        return PixelOf(frame, p.x, p.y) == RGB(255, 0, 255);
    };
    EXPECT_TRUE(rowIsMagenta(600));
    EXPECT_TRUE(rowIsMagenta(-800));
    EXPECT_FALSE(rowIsMagenta(800));
    DeleteObject(frame);
    // The renderer lives on in the fixture, so it must forget the window before the window is
    // destroyed.
    sources.window = nullptr;
    r.SetSources(sources);
    DestroyWindow(window);
}

}  // namespace

// Every pass gives back all it makes: a thousand frames of a dense city, with its names in both
// styles, the user's places, panning and the measuring box, leave the platform's count of GDI objects as it
// was after the first.
TEST(MapRendererFramesTest, GdiObjectCountStaysFlatAcrossAThousandFrames) {
    PlanViewScene scene;
    ASSERT_TRUE(scene.LoadStandardProfile());
    ASSERT_TRUE(scene.OpenMap(citymap::BuildCityMapModel(citymap::BuildCity())));
    MyPoiStore store;
    store.SetPath(u"\\NVRV7POI.dat");
    // Six places run diagonally from (-300, 0) to (200, 250) metres, each with its own category,
    // and the first is marked as home.
    for (int i = 0; i < 6; ++i) {
        MyPoiEntry entry = {};
        std::tie(entry.x, entry.y) = citymap::AtMetres(-300 + 100 * i, 50 * i);
        entry.category = static_cast<BYTE>(i);
        entry.home = i == 0 ? 1 : 0;
        WStrCopy(entry.name, 64, u"我的地點");
        ASSERT_EQ(store.Append(&entry), 1);
    }
    ASSERT_EQ(store.Load(), 6);
    scene.MakeRenderer(kStyleTableMapDay);
    RendererSources sources = scene.m_renderer->Sources();
    sources.myPoi = &store;
    scene.m_renderer->SetSources(sources);
    constexpr int kDenseLevel = 13;
    ASSERT_TRUE(scene.Query(kDenseLevel, citymap::kCentreX, citymap::kCentreY));
    MapRenderer& r = *scene.m_renderer;
    // Obtained before the baseline count and released after the last comparison, so this context
    // cannot disturb the result.
    HDC screen = GetDC(nullptr);
    // Varies what a frame asks for: the pan runs through -3 to 3 across and -2 to 2 down, and the
    // box width through 30 to 79. The order of calls matters, as the base map goes into the
    // composite and the composite is what gets panned.
    auto frame = [&](int i) {
        RendererOptions options;
        options.roadNameStyle = static_cast<DWORD>(i % 2);   // names in boxes, then along the roads
        r.SetOptions(options);
        r.DrawBaseMap();
        r.ComposeMap(0, 1);
        r.BlitPanned(screen, i % 7 - 3, i % 5 - 2);
        r.DrawMeasureBox(screen, RECT{0, 0, 30 + i % 50, 40});
    };
    // Two frames, one in each name style, run before the count is taken, so objects kept from
    // first use are already part of the baseline.
    frame(0);
    frame(1);
    const size_t after = platform::GdiObjectCount();
    // If the names were missing, the flat count would say nothing about the code that draws them.
    ASSERT_GT(r.m_labels->Count(), 10);   // the names were drawn
    // The first two frames are included, so 998 more follow in an optimised build and 98
    // otherwise. One object lost per frame would raise the count by that many.
    const int frames = kOptimisedBuild ? 1000 : 100;
    for (int i = 2; i < frames; ++i) frame(i);
    EXPECT_EQ(platform::GdiObjectCount(), after);
    ReleaseDC(nullptr, screen);
}

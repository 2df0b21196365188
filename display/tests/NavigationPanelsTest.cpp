/*
 * Checks the panels of the navigation view by the pixels they leave. The fixture composes a map of
 * two roads, and Frame then copies that composite to a new bitmap, runs one drawing on it and
 * returns the pixels. A test compares two frames inside a rectangle with Differ, or compares a
 * frame with a cell of a symbol strip. The renderer reads the route manager and the fix through
 * pointers to the fixture's members, so a test changes these between frames and draws again, while
 * changed options must go through SetOptions.
 */
#include "display/NavigationPanels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformGdi.h"
#include "display/tests/RouteScene.h"
#include "guidance/GuidanceRecord.h"
#include "guidance/InstructionList.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RouteManager.h"
#include "wstr.h"

namespace {

using citymap::AtMetres;

// The expected values fit metres per minute rounded down and minutes rounded up. Speed 0 counts as
// 25 km/h: 25000 / 60 gives 416 metres a minute, and 2500 / 416 is just over 6, so the text is
// 00:07.
TEST(NavigationPanelsTest, TimeToGoAssumesSevenTenthsOfTheSpeedAndAtLeast25) {
    struct Case {
        int speed, metres;
        const char16_t* expected;
    };
    // The last two pairs sit on either side of a full minute. 70 % of 30 km/h is 21, raised to 25,
    // so 416 m is exactly one minute and 417 m starts a second. 70 % of 200 km/h is 140, or 2333
    // metres a minute, and 60 * 2333 = 139980.
    const Case cases[] = {{0, 2500, u"00:07"}, {100, 70000, u"01:01"}, {30, 416, u"00:01"}, {30, 417, u"00:02"},
                          {200, 139980, u"01:00"}, {200, 139981, u"01:01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " km/h, " + std::to_string(c.metres) + " m");
        WCHAR text[16];
        MapRenderer::FormatTimeToGo(c.speed, c.metres, text, 16);
        EXPECT_EQ(std::u16string(text), std::u16string(c.expected));
    }
}

// FacilityKind goes by the name: a toll station is 2, a service area 1, an interchange 0 and an
// empty name -1. The facility list test depends on this, since it looks for the toll icon in cell
// 2 of the icon strip.
TEST(NavigationPanelsTest, FacilityRowsAndCrossingSignsByKind) {
    EXPECT_EQ(FacilityKind(u"泰山收費站"), 2);
    EXPECT_EQ(FacilityKind(u"中壢服務區"), 1);
    EXPECT_EQ(FacilityKind(u"林口交流道"), 0);
    EXPECT_EQ(FacilityKind(u""), -1);
    struct Case {
        int32_t straight, right, left;
        int kind;
    };
    // -1 means no road that way. Two roads out of three have a sign of their own: right and left
    // 3, straight and right 4, straight and left 5. All three roads, or straight or right alone,
    // give 0.
    const Case cases[] = {{-1, 5, 6, 3}, {-1, 5, -1, 0}, {4, -1, 6, 5}, {4, 5, -1, 4}, {4, 5, 6, 0}, {4, -1, -1, 0}};
    for (const Case& c : cases) {
        CrossingInfo ci;
        ResetCrossingInfo(ci);
        ci.straightRoad = c.straight, ci.rightRoad = c.right, ci.leftRoad = c.left;
        EXPECT_EQ(CrossingSignKind(ci), c.kind) << c.straight << " " << c.right << " " << c.left;
    }
}

// Keeps the scene, its two roads and the records the panels are drawn from. Frames taken from the
// same composite differ just by what their drawings did, which is what lets the tests count
// changed pixels.
class PanelSceneTest : public ::testing::Test {
protected:
    // The order matters: the renderer must exist before its sources are set, and the map is
    // queried, drawn and composed last because Frame copies m_composite. A failed ASSERT leaves
    // SetUp at once, and gtest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(m_scene.LoadProfile(OneLevelProfile("background #FFFFFF"))) << m_scene.m_error;
        m_road = m_roads.AddRoad({{-900, 0}, {900, 0}}, kLineStreet, u"中山北路");
        m_side = m_roads.AddRoad({{0, -900}, {0, 0}}, kLineStreet, u"民生東路一段二巷");
        ASSERT_TRUE(m_roads.Open(m_scene));
        m_scene.MakeRenderer(0);
        ResetFixRecord(m_fix);
        // Read, changed and written back, so that sources already set on the renderer stay in
        // place. As the fields hold addresses, a test can alter m_fix later without setting the
        // sources again.
        RendererSources sources = m_scene.m_renderer->Sources();
        sources.routes = &m_routes;
        sources.fix = &m_fix;
        m_scene.m_renderer->SetSources(sources);
        ASSERT_TRUE(m_scene.Query(0, citymap::kCentreX, citymap::kCentreY));
        m_scene.m_renderer->DrawBaseMap();
        m_scene.m_renderer->ComposeMap(1, 1);
        ResetGuidanceRecord(m_guidance);
    }
    void TearDown() override { RouteScene::DropRoute(m_routes); }

    // The composite copied to a frame and the drawing done on it; the frame's pixels.
    template <typename Draw>
    std::vector<COLORREF> Frame(Draw draw) {
        const WindowDc screen(nullptr);
        const OwnedBitmap frame(CreateCompatibleBitmap(screen.Dc(), PlanViewScene::kWidth, PlanViewScene::kHeight));
        const BitmapDc dc(screen.Dc(), frame.Get());
        {
            // GDI lets a bitmap be selected into one DC at a time. The inner block gives
            // m_composite back before the drawing runs, which may need to select it itself.
            const BitmapDc composite(dc.Dc(), m_scene.m_renderer->m_composite.Get());
            BitBlt(dc.Dc(), 0, 0, PlanViewScene::kWidth, PlanViewScene::kHeight, composite.Dc(), 0, 0, SRCCOPY);
        }
        // Text then leaves the map between its strokes alone. With an opaque background its whole
        // box would count as changed pixels.
        SetBkMode(dc.Dc(), TRANSPARENT);
        draw(dc.Dc());
        std::vector<COLORREF> pixels;
        // Stored row by row, so pixel (x, y) is at y * kWidth + x. The tests index by this rule,
        // many of them with the width written as 240.
        for (LONG y = 0; y < PlanViewScene::kHeight; ++y) {
            for (LONG x = 0; x < PlanViewScene::kWidth; ++x) pixels.push_back(GetPixel(dc.Dc(), x, y));
        }
        return pixels;
    }
    // Counts the pixels of r that differ between two frames. The right and bottom edges are
    // excluded, so RECT{2, 90, 34, 122} covers 32 x 32 pixels. Nothing clips r, so its bottom must
    // not pass kHeight or the index leaves the vectors.
    static int Differ(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, RECT r) {
        int n = 0;
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) {
                const size_t i = static_cast<size_t>(y * PlanViewScene::kWidth + x);
                n += a[i] != b[i];
            }
        }
        return n;
    }
    MapRenderer& Renderer() { return *m_scene.m_renderer; }

    PlanViewScene m_scene;
    RouteScene m_roads;
    RouteManager m_routes;
    FixRecord m_fix;
    GuidanceRecord m_guidance;
    // Results of AddRoad, not link ids: the panels take links, so the tests pass these through
    // m_roads.Link first.
    int m_road = 0, m_side = 0;
};

TEST_F(PanelSceneTest, TurnPanelShowsTheSymbolTheDistanceAndTheNextRoad) {
    const auto empty = Frame([](HDC) {});
    m_guidance.nextLink = m_roads.Link(m_road);
    m_guidance.maneuverCode = kManeuverLeft;
    m_guidance.afterNextManeuverCode = kManeuverRight;
    m_guidance.distance = 350;
    const auto panel = Frame([&](HDC dc) { Renderer().DrawTurnPanel(dc, m_guidance); });
    // The large left-turn symbol at (2, 2) is its cell of the strip, the next one's small one
    // at (2, 90).
    const BitmapDc large(nullptr, Renderer().m_maneuverLarge.Get());
    const int cell = ManeuverSymbolIndex(kManeuverLeft);
    int same = 0, inked = 0;
    // The strip's top left pixel gives its transparent colour. Pixels of that colour are skipped
    // below, because the map shows through there and the frame can't match the strip.
    const COLORREF key = GetPixel(large.Dc(), 0, 0);
    for (int y = 0; y < 56; ++y) {
        for (int x = 0; x < 56; ++x) {
            const COLORREF c = GetPixel(large.Dc(), cell * 56 + x, y);
            if (c == key) continue;
            ++inked;
            same += panel[static_cast<size_t>((2 + y) * PlanViewScene::kWidth + 2 + x)] == c;
        }
    }
    // Guards the next check: with a blank cell both counts would be 0 and the comparison would
    // pass without having compared a pixel.
    EXPECT_GT(inked, 200);
    EXPECT_EQ(same, inked);
    EXPECT_GT(Differ(empty, panel, RECT{2, 90, 34, 122}), 50);
    EXPECT_GT(Differ(empty, panel, RECT{2, 50, 120, 88}), 60);                        // "350" and "m"
    EXPECT_GT(Differ(empty, panel, RECT{64, 1, PlanViewScene::kWidth - 40, 23}), 60);   // the road's name
    // Toward the destination: its flag symbol and the point's name.
    m_guidance.nextLink = -1;
    WStrCopy(m_guidance.pointName, kPointNameLength, u"Destination");
    const auto toEnd = Frame([&](HDC dc) { Renderer().DrawTurnPanel(dc, m_guidance); });
    // maneuverCode is still kManeuverLeft, so a next link of -1 outranks it when the symbol is
    // chosen.
    EXPECT_NE(Differ(panel, toEnd, RECT{2, 2, 58, 58}), 0);
    EXPECT_GT(Differ(empty, toEnd, RECT{64, 1, PlanViewScene::kWidth - 40, 23}), 60);
}

TEST_F(PanelSceneTest, BottomPanelShowsTheRoadAndWithoutADestinationDashes) {
    const auto empty = Frame([](HDC) {});
    const LONG ys = panel::StripTop(Renderer());
    EXPECT_EQ(ys, PlanViewScene::kHeight - 20);
    // Both boxes take the 19 pixel rows directly above the strip, and the strip's rectangle starts
    // one row below its top.
    const RECT boxA{25, ys - 19, 79, ys}, boxB{100, ys - 19, 145, ys}, strip{0, ys + 1, 240, PlanViewScene::kHeight};
    const auto dashes = Frame([&](HDC dc) { Renderer().DrawBottomPanel(dc, m_roads.Link(m_road), 0, 0); });
    EXPECT_GT(Differ(empty, dashes, boxA), 5);
    // The limit is low because dashes ink few pixels; the digits of a real value are held to more
    // than 20 below.
    EXPECT_GT(Differ(empty, dashes, boxB), 5);
    EXPECT_GT(Differ(empty, dashes, strip), 200);   // the tinted strip with the road's name
    // With a destination and no distance: no dashes.
    m_routes.SetMap(&m_scene.m_database);
    m_routes.SetFilePath(u"\\~rtrst.tmp");
    ASSERT_EQ(m_routes.AddDestination(AtMetres(400, 0).first, AtMetres(400, 0).second, 0, 0, u"終點"), 1);
    const auto nothing = Frame([&](HDC dc) { Renderer().DrawBottomPanel(dc, m_roads.Link(m_road), 0, 0); });
    // Compared with the bare map, not with the dashes: the inner 14 rows of the box (19 - 3 - 2)
    // must be untouched.
    EXPECT_EQ(Differ(empty, nothing, RECT{boxA.left, boxA.top + 3, boxA.right, boxA.bottom - 2}), 0);
    // With the remaining distance the boxes fill again.
    m_fix.x = AtMetres(0, 0).first, m_fix.y = AtMetres(0, 0).second, m_fix.remainingDistance = 2500;
    const auto remaining = Frame([&](HDC dc) { Renderer().DrawBottomPanel(dc, m_roads.Link(m_road), 0, 0); });
    EXPECT_GT(Differ(empty, remaining, boxA), 20);
    EXPECT_GT(Differ(empty, remaining, boxB), 20);
    m_routes.Clear();
}

TEST_F(PanelSceneTest, FreewayFacilitiesListAsManyRowsAsTheOptionSays) {
    const auto empty = Frame([](HDC) {});
    const WCHAR* names[] = {u"泰山收費站", u"", u"中壢服務區", u"林口交流道"};
    // The second entry is valid but has no name, which tests that the name decides too, not just
    // the valid flag.
    for (int i = 0; i < 4; ++i) {
        m_guidance.facilities[i].valid = 1;
        m_guidance.facilities[i].distance = 1000 * (i + 1);
        WStrCopy(m_guidance.facilities[i].name, kFacilityNameLength, names[i]);
    }
    // Rows are 30 pixels high and 134 wide, stand at the right edge and stack upward from b, so
    // the first facility is the lowest.
    const LONG b = PlanViewScene::kHeight - 40;
    const RECT first{240 - 134, b - 30, 240, b}, second{240 - 134, b - 60, 240, b - 30}, third{240 - 134, b - 90, 240, b - 60};
    RendererOptions options = Renderer().Options();
    options.facilityRows = 1;
    Renderer().SetOptions(options);
    const auto one = Frame([&](HDC dc) { Renderer().DrawFreewayFacilities(dc, m_guidance); });
    EXPECT_GT(Differ(empty, one, first), 500);
    EXPECT_EQ(Differ(empty, one, second), 0);
    // The toll icon stands at the row's left.
    const BitmapDc icons(nullptr, Renderer().m_facilityIcons.Get());
    const COLORREF key = GetPixel(icons.Dc(), 0, 0);
    int inked = 0, same = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Cell 2 is the kind of a toll station. The icon is drawn 2 pixels right of the row's
            // left edge and 4 below its top, hence the offsets in the index below.
            const COLORREF c = GetPixel(icons.Dc(), 2 * 24 + x, y);
            if (c == key) continue;
            ++inked;
            same += one[static_cast<size_t>((b - 30 + 4 + y) * 240 + 240 - 134 + 2 + x)] == c;
        }
    }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(same, inked);
    options.facilityRows = 3;
    Renderer().SetOptions(options);
    const auto three = Frame([&](HDC dc) { Renderer().DrawFreewayFacilities(dc, m_guidance); });
    EXPECT_GT(Differ(empty, three, second), 500);
    EXPECT_GT(Differ(empty, three, third), 500);   // the nameless entry gave no row
    // Three of the four entries have names and fill the three rows. Had the nameless one used up a
    // row, one of the two checks above would fail; this one shows that no fourth row appears.
    EXPECT_EQ(Differ(empty, three, RECT{240 - 134, b - 120, 240, b - 90}), 0);
}

TEST_F(PanelSceneTest, CrossingPanelNamesTheRoadsAndShortensSideNames) {
    const auto empty = Frame([](HDC) {});
    CrossingInfo ci;
    ResetCrossingInfo(ci);
    ci.currentRoad = m_roads.Link(m_road);
    ci.straightRoad = m_roads.Link(m_road);
    ci.leftRoad = m_roads.Link(m_side);
    // The roads are all set already, so junctionAhead alone holds the panel back.
    const auto none = Frame([&](HDC dc) { Renderer().DrawCrossingInfo(dc, ci); });
    EXPECT_EQ(Differ(empty, none, RECT{0, 0, 240, 100}), 0);   // no junction ahead
    ci.junctionAhead = 1;
    const auto panel = Frame([&](HDC dc) { Renderer().DrawCrossingInfo(dc, ci); });
    // Sign 5 (straight on and left) copied at (107, 52) on a portrait screen.
    const BitmapDc signs(nullptr, Renderer().m_crossingSigns.Get());
    int same = 0;
    for (int y = 0; y < 23; ++y) {
        // No transparent colour is skipped here, unlike with the turn symbols: the sign is copied
        // whole, so all 27 * 23 = 621 pixels must match.
        for (int x = 0; x < 27; ++x) same += panel[static_cast<size_t>((52 + y) * 240 + 107 + x)] == GetPixel(signs.Dc(), 5 * 27 + x, y);
    }
    EXPECT_EQ(same, 27 * 23);
    EXPECT_GT(Differ(empty, panel, RECT{3, 28, 243, 46}), 60);    // straight on
    EXPECT_GT(Differ(empty, panel, RECT{3, 53, 105, 72}), 40);    // "民生東路一段二..."
    EXPECT_EQ(Differ(empty, panel, RECT{137, 53, 240, 72}), 0);   // no road to the right
}

// The fix has status 'A' and three signal bars, so the off icon can come only from gpsAction being
// 0.
TEST_F(PanelSceneTest, GpsOffAlwaysShowsTheOffIcon) {
    m_fix.sample.status = 'A';
    m_fix.signalBars = 3;
    RendererOptions options = Renderer().Options();
    options.gpsAction = 0;
    Renderer().SetOptions(options);
    const auto off = Frame([&](HDC dc) { Renderer().DrawStatusIcons(dc); });
    // Drawing cell 6 over the finished icon must change nothing, which shows that cell 6 is there
    // already. The same with cell 4 must change the frame, or the first comparison would prove
    // little.
    const auto cell6 = Frame([&](HDC dc) {
        Renderer().DrawStatusIcons(dc);
        panel::DrawTransparent(dc, Renderer().m_statusIcons.Get(), 240 - 31, 3, 11, 20, 6 * 11, 0);
    });
    EXPECT_EQ(off, cell6);
    const auto cell4 = Frame([&](HDC dc) {
        Renderer().DrawStatusIcons(dc);
        panel::DrawTransparent(dc, Renderer().m_statusIcons.Get(), 240 - 31, 3, 11, 20, 4 * 11, 0);
    });
    EXPECT_NE(off, cell4);
}

TEST_F(PanelSceneTest, CompassScreenFreesItsTurnedRoseEveryFrame) {
    // Only object counts are checked, so it doesn't matter what the rose and mask bitmaps show.
    Renderer().m_compassRose.Reset(LoadBitmapW(nullptr, MAKEINTRESOURCEW(kBitmapFlagFirst)));
    Renderer().m_compassMask.Reset(LoadBitmapW(nullptr, MAKEINTRESOURCEW(kBitmapFlagFirst)));
    m_scene.m_view.SetRotation(90);
    // One drawing comes before the count, so that objects made once and then kept are part of the
    // baseline. After that, a single object lost per frame would raise the count by 1000.
    Renderer().DrawCompassScreen();
    const size_t before = platform::GdiObjectCount();
    for (int i = 0; i < 1000; ++i) Renderer().DrawCompassScreen();
    EXPECT_EQ(platform::GdiObjectCount(), before);
    Renderer().DrawRouteListScreen();
    const size_t list = platform::GdiObjectCount();
    for (int i = 0; i < 100; ++i) Renderer().DrawRouteListScreen();
    EXPECT_EQ(platform::GdiObjectCount(), list);
}

TEST_F(PanelSceneTest, StatusStripShowsTheScaleOnlyWhereTheLevelWantsIt) {
    const auto empty = Frame([](HDC) {});
    // A reference into the loaded profile, so setting the flag affects the next drawing without a
    // new renderer or query.
    LevelStyle& level = m_scene.m_profile.GetTable(0)->levels[0];
    level.statusScaleFlag = 1;
    const LONG ys = panel::StripTop(Renderer());
    const RECT scale{240 - 70, ys + 1, 240, PlanViewScene::kHeight};
    const auto with = Frame([&](HDC dc) { Renderer().DrawStatusBar(dc, 1, 0); });
    level.statusScaleFlag = 0;
    const auto without = Frame([&](HDC dc) { Renderer().DrawStatusBar(dc, 1, 0); });
    // Compared with the strip without a scale, not with the bare map, so that the strip's tint and
    // its other contents cancel out.
    EXPECT_GT(Differ(without, with, scale), 50);
    EXPECT_GT(Differ(empty, without, RECT{8, ys + 3, 200, ys + 20}), 50);   // 臺北市,大安區
    // The small compass's red half points right with the map turned by 90 degrees.
    level.statusScaleFlag = 1;
    m_scene.m_view.SetRotation(90);
    const auto turned = Frame([&](HDC dc) { Renderer().DrawStatusBar(dc, 1, 0); });
    // Centre of the compass, (228, ys + 10). One pixel 5 to the right must be red and the one 5 to
    // the left must not.
    const LONG cx = 240 - 20 + 8, cy = ys + 2 + 8;
    EXPECT_EQ(turned[static_cast<size_t>(cy * 240 + cx + 5)], RGB(200, 0, 0));
    EXPECT_NE(turned[static_cast<size_t>(cy * 240 + cx - 5)], RGB(200, 0, 0));
}

}  // namespace

namespace {

TEST_F(PanelSceneTest, WithoutARouteTheNoRoutePanelAndWithSoundOffItsIcon) {
    const auto empty = Frame([](HDC) {});
    RendererOptions options = Renderer().Options();
    options.playSound = 1;
    Renderer().SetOptions(options);
    const auto panels = Frame([&](HDC dc) { Renderer().DrawNavigationPanels(dc, nullptr, nullptr); });
    // The no-route symbol at (2, 2): its inked pixels are the strip's cell 31.
    const BitmapDc large(nullptr, Renderer().m_maneuverLarge.Get());
    const COLORREF key = GetPixel(large.Dc(), 0, 0);
    int inked = 0, same = 0;
    for (int y = 0; y < 56; ++y) {
        for (int x = 0; x < 56; ++x) {
            const COLORREF c = GetPixel(large.Dc(), kNoRouteSymbol * 56 + x, y);
            if (c == key) continue;
            ++inked;
            same += panels[static_cast<size_t>((2 + y) * 240 + 2 + x)] == c;
        }
    }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(same, inked);
    EXPECT_EQ(Differ(empty, panels, RECT{215, 1, 239, 21}) > 0, true);   // the status bar covers the top
    // Status icons without the sound icon form the baseline, so the difference below is the sound
    // icon alone.
    const auto statusOnly = Frame([&](HDC dc) { Renderer().DrawStatusIcons(dc); });
    options.playSound = 0;
    Renderer().SetOptions(options);
    const auto soundOff = Frame([&](HDC dc) {
        Renderer().DrawStatusIcons(dc);
        Renderer().DrawSoundOffIcon(dc);
    });
    EXPECT_GT(Differ(statusOnly, soundOff, RECT{215, 1, 239, 21}), 20);
    EXPECT_EQ(Differ(statusOnly, soundOff, RECT{0, 30, 240, 320}), 0);
}

TEST_F(PanelSceneTest, DestinationArrowPointsTowardTheDestination) {
    m_routes.SetMap(&m_scene.m_database);
    m_routes.SetFilePath(u"\\~rtrst.tmp");
    ASSERT_EQ(m_routes.AddDestination(AtMetres(800, 0).first, AtMetres(800, 0).second, 0, 0, u"終點"), 1);
    // Centre and destination share the same y and lie 1100 m apart, so the arrow must point due
    // east.
    m_routes.SetMapCentre(AtMetres(-300, 0).first, AtMetres(-300, 0).second);
    const auto arrow = Frame([&](HDC dc) { Renderer().DrawDestinationArrow(dc); });
    // Day: a grey disc at (225, 72) with a dark blue arrow pointing east, its tip right of the
    // centre.
    EXPECT_EQ(arrow[static_cast<size_t>((72 - 9) * 240 + 225)], RGB(200, 200, 200));
    int right = 0, left = 0;
    // Scans 11 pixels to each side of the disc's centre and 6 above and below. Column 225 itself
    // counts as left, which makes it slightly harder for the right side to win.
    for (int y = 66; y < 79; ++y) {
        for (int x = 214; x < 237; ++x) {
            if (arrow[static_cast<size_t>(y * 240 + x)] != RGB(0, 0, 100)) continue;
            (x > 225 ? right : left) += 1;
        }
    }
    EXPECT_GT(right, left);
    EXPECT_GT(right, 10);
    m_routes.Clear();
}

}  // namespace

namespace {

TEST_F(PanelSceneTest, RouteListRowsShowTheInstructionListsRows) {
    InstructionList list(m_routes);
    // The rows hold the addresses of these two items, so both must live until the last row is
    // drawn and checked.
    ManeuverItem right{0, kManeuverRight, 254, 0, 1};
    ManeuverItem fork{0, kManeuverForkLeft, 254, 0, 1};
    RouteInstruction road{};
    road.kind = kRoadRow;
    road.county = 0, road.town = 0;
    road.length = 850, road.cumulativeLength = 1200;
    road.maneuver = &right;
    WStrCopy(road.name, 32, u"中山北路");
    list.Append(road);
    road.maneuver = &fork;
    // The running total includes the row's own length: 1200 + 2300 = 3500.
    road.length = 2300, road.cumulativeLength = 3500;
    WStrCopy(road.name, 32, u"民權東路");
    list.Append(road);
    RouteInstruction stop{};
    stop.kind = kStopRow;
    WStrCopy(stop.name, 32, u"終點");
    list.Append(stop);
    ASSERT_EQ(list.Count(), 3);
    // The caller chooses the row height. 40 leaves room for the 32 pixel symbol below a margin of
    // 2, with the separator on the last pixel row.
    constexpr LONG kRow = 40;
    const auto rows = Frame([&](HDC dc) {
        for (int i = 0; i < list.Count(); ++i) {
            Renderer().DrawRouteListRow(dc, RECT{0, i * kRow, 240, (i + 1) * kRow}, *list.Row(i));
        }
    });
    const BitmapDc small(nullptr, Renderer().m_maneuverSmall.Get());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The row's symbol at (2, top + 2) is its manoeuvre's cell; the texts stand right of it.
        const int cell = ManeuverSymbolIndex(list.Row(i)->maneuver->maneuverCode);
        int same = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                same += rows[static_cast<size_t>((i * kRow + 2 + y) * 240 + 2 + x)] == GetPixel(small.Dc(), cell * 32 + x, y);
            }
        }
        EXPECT_EQ(same, 32 * 32);
        int text = 0;
        // Starts at x 36, right of the symbol that ends at 34, and stops 2 rows short of the
        // bottom so the separator isn't counted as text.
        for (LONG y = i * kRow + 4; y < (i + 1) * kRow - 2; ++y) {
            for (LONG x = 36; x < 200; ++x) text += rows[static_cast<size_t>(y * 240 + x)] != RGB(255, 255, 255);
        }
        EXPECT_GT(text, 150);
        EXPECT_EQ(rows[static_cast<size_t>(((i + 1) * kRow - 1) * 240 + 100)], RGB(180, 180, 180));
    }
    // The stop row is left empty but for its separator.
    int inStop = 0;
    // Covers y 80 to 118; the separator at 119 is left out.
    for (LONG y = 2 * kRow; y < 3 * kRow - 1; ++y) {
        for (LONG x = 0; x < 240; ++x) inStop += rows[static_cast<size_t>(y * 240 + x)] != RGB(255, 255, 255);
    }
    EXPECT_EQ(inStop, 0);
}

}  // namespace

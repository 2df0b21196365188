// The main window's command table, timers and menus over the running program, and the
// application object's operations behind them: the stylus point's commands, the quick-menu
// codes, the navigation view's taps and zoom buttons, the preview and the info balloon's text.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "PlatformFileDialogs.h"
#include "PlatformHost.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "gps/GpsManager.h"
#include "shell/MainFrame.h"
#include "shell/ResourceLibrary.h"
#include "shell/StartMenuWindow.h"
#include "shell/WaveVolume.h"
#include "settings/RegistryAccess.h"
#include "shell/tests/ProgramTestSupport.h"
#include "wstr.h"

namespace {

class CommandsTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
        ASSERT_TRUE(testsupport::StartProgramOnFakeClock(frame));
        main = frame.m_hWnd;
        // The start menu shown at start-up goes: the map itself is under test.
        if (MainFrame::StartMenu().m_hWnd != nullptr) {
            SendMessageW(MainFrame::StartMenu().m_hWnd, WM_CLOSE, 0, 0);
        }
        platform::PumpMessages();
    }
    void TearDown() override { testsupport::StopProgramOnFakeClock(frame); }
    NaviApp& App() { return *frame.App(); }
    void Command(int id, LPARAM lParam = 0) { SendMessageW(main, WM_COMMAND, static_cast<WPARAM>(id), lParam); }
    // A point on a road near the view centre, on the screen; the stylus is put there.
    POINT RoadPoint(int dx, int dy) {
        const MapHeader& header = App().m_map->Header();
        RoadSnap snap{};
        const int32_t x = header.originX + dx;
        const int32_t y = header.originY + dy;
        EXPECT_EQ(App().m_routes.SnapToRoad(x, y, x, y, &snap), 1);
        return App().MapToScreen(POINT{snap.footX, snap.footY});
    }
    void PutStylus(POINT at) { App().m_stylusDown = at; }
    // A point of a drawn road on the screen, inside the view and away from its edges.
    POINT DrawnRoadPoint() {
        const DisplayLists* lists = App().m_map->GetDisplayLists();
        for (int i = 0; lists != nullptr && i < lists->lineCount; ++i) {
            const FeatureDisplayEntry& e = lists->lines[i];
            if (!App().m_map->IsRoadClass(e.record.featureClass)) continue;
            for (int p = 0; p < e.record.pointCount; ++p) {
                if (e.points[p].x > 40 && e.points[p].x < 200 && e.points[p].y > 40 && e.points[p].y < 200) {
                    return POINT{e.points[p].x, e.points[p].y};
                }
            }
        }
        ADD_FAILURE() << "no drawn road in view";
        return POINT{120, 120};
    }
    // The next posted command to the main window, taken off the queue; 0 for none.
    std::pair<int, LPARAM> PostedCommand() {
        MSG message{};
        if (PeekMessageW(&message, main, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
            return {LOWORD(message.wParam), message.lParam};
        }
        return {0, 0};
    }
    DWORD InitDword(const WCHAR* name) { return ReadRegDword(registry, kInitKeyPath, name); }
    // The tap-and-hold menu's items as the main window prepares them.
    std::vector<UINT> GreyedTapAndHoldItems() {
        HMENU menu = LoadResMenu(220);
        EXPECT_NE(menu, nullptr);
        HMENU popup = GetSubMenu(menu, 0);
        SendMessageW(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        std::vector<UINT> greyed;
        for (UINT id : {42001u, 42012u, 42021u, 42027u, 42044u}) {
            if ((GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED) != 0) greyed.push_back(id);
        }
        DestroyMenu(menu);
        return greyed;
    }

    platform::ScopedDeviceRoot root;
    RegistryKey registry;
    MainFrame frame;
    HWND main = nullptr;
};

// Each command with the state before it and its effect.
TEST_F(CommandsTest, TheCommandTable) {
    struct Case {
        const char* name;
        int id;
        LPARAM lParam;
        std::function<void(CommandsTest&)> before;
        std::function<void(CommandsTest&)> check;
    };
    auto destination = [](CommandsTest& t) {
        t.PutStylus(t.RoadPoint(3000, 2000));
        t.Command(40007);
    };
    const Case cases[] = {
        {"navigation view after a connect", 1102, 1, nullptr,
         [](CommandsTest& t) {
             EXPECT_EQ(t.App().m_runMode, kRunNavigationView);
             EXPECT_EQ(t.InitDword(u"InitRunMode"), 1u);
             platform::PumpMessagesFor(300);
             EXPECT_TRUE(platform::MessageBoxCalls().empty()) << "no second GPS start";
         }},
        {"map view", 1103, 0, [](CommandsTest& t) { t.Command(1102, 1); },
         [](CommandsTest& t) { EXPECT_EQ(t.App().m_runMode, kRunMapView); }},
        {"night style", 42011, 0, nullptr,
         [](CommandsTest& t) {
             EXPECT_EQ(t.InitDword(u"MapViewStyle"), 1u);
             EXPECT_EQ(t.App().m_renderer.m_renderNight, 2);
         }},
        {"day style while stored only redraws", 42010, 0, nullptr,
         [](CommandsTest& t) { EXPECT_EQ(t.InitDword(u"MapViewStyle"), 0u); }},
        {"profile past the count", 41353, 0,
         [](CommandsTest& t) { WriteRegString(t.registry, kInitKeyPath, u"UserStyleProfile", u"standard.mb4"); },
         [](CommandsTest& t) {
             WCHAR profile[32] = {};
             ReadRegString(t.registry, kInitKeyPath, u"UserStyleProfile", profile, sizeof(profile));
             EXPECT_EQ(Utf16ToUtf8(profile), "standard.mb4");
         }},
        {"set as destination", 40007, 0, [](CommandsTest& t) { t.PutStylus(t.RoadPoint(3000, 2000)); },
         [](CommandsTest& t) {
             EXPECT_EQ(t.App().m_routes.DestinationCount(), 1);
             EXPECT_EQ(t.App().m_recent.At(0)->kind, 2);
         }},
        {"set as start", 40006, 0, [](CommandsTest& t) { t.PutStylus(t.RoadPoint(-2000, 1000)); },
         [](CommandsTest& t) { EXPECT_TRUE(t.App().m_routes.StartChosen()); }},
        {"recalculate", 42012, 0, destination, [](CommandsTest& t) { EXPECT_EQ(t.App().m_routes.HasRoute(), 1); }},
        {"clear the route", 1100, 0, destination,
         [](CommandsTest& t) {
             EXPECT_EQ(t.App().m_routes.DestinationCount(), 0);
             EXPECT_EQ(t.App().m_instructions->m_rebuild, 1);
         }},
        {"remove the route point under the stylus", 42001, 0,
         [destination](CommandsTest& t) {
             destination(t);
             // The route flag's foot is 7 pixels left of and 12 below where it is touched.
             t.App().m_stylusDown.x += 7;
             t.App().m_stylusDown.y -= 12;
         },
         [](CommandsTest& t) { EXPECT_EQ(t.App().m_routes.DestinationCount(), 0); }},
        {"simulation", 42021, 0,
         [destination](CommandsTest& t) {
             destination(t);
             t.Command(42012);
         },
         [](CommandsTest& t) {
             EXPECT_EQ(t.App().m_runMode, kRunNavigationView);
             EXPECT_EQ(t.App().SimulationRunning(), 1);
         }},
        {"a place without dialog", 42024, 0, [](CommandsTest& t) { t.PutStylus(POINT{60, 60}); },
         [](CommandsTest& t) {
             ASSERT_EQ(t.App().m_myPoi.Count(), 1);
             EXPECT_EQ(t.App().m_myPoi.At(0)->entry.approachAlert, 1);
             EXPECT_EQ(t.App().HasMarkAtStylus(), 1);
         }},
        {"delete the place under the stylus", 42027, 0,
         [](CommandsTest& t) {
             t.PutStylus(POINT{60, 60});
             t.Command(42024);
         },
         [](CommandsTest& t) { EXPECT_EQ(t.App().m_myPoi.Count(), 0); }},
        {"centre on the car", 1007, 0,
         [](CommandsTest& t) {
             t.App().m_routes.SetMapCentre(t.App().m_view->CentreX() + 5000, t.App().m_view->CentreY());
         },
         [](CommandsTest& t) { EXPECT_EQ(t.App().m_view->CentreX(), t.App().m_routes.MapCentreX()); }},
        {"the map-view switch's centring", 1105, 0,
         [](CommandsTest& t) {
             t.App().m_routes.SetMapCentre(t.App().m_view->CentreX(), t.App().m_view->CentreY() - 4000);
         },
         [](CommandsTest& t) { EXPECT_EQ(t.App().m_view->CentreY(), t.App().m_routes.MapCentreY()); }},
        {"start menu", 1011, 0, nullptr,
         [](CommandsTest&) { EXPECT_NE(MainFrame::StartMenu().m_hWnd, nullptr); }},
        {"confirm clearing the route", 1263, 0,
         [destination](CommandsTest& t) {
             destination(t);
             platform::ScriptMessageBoxAnswers({IDYES});
         },
         [](CommandsTest& t) {
             ASSERT_EQ(platform::MessageBoxCalls().size(), 1u);
             EXPECT_NE(platform::MessageBoxCalls()[0].text.find(u"目的地"), std::u16string::npos);
             platform::PumpMessages();
             EXPECT_EQ(t.App().m_routes.DestinationCount(), 0) << "1100 posted on Yes";
         }},
        {"next display from the image button", 1000, 0,
         [](CommandsTest& t) {
             t.Command(1102, 1);
             t.App().m_navViewMode = 0;
         },
         [](CommandsTest& t) {
             EXPECT_EQ(t.App().m_navViewMode, 0) << "after 200 ms";
             platform::PumpMessagesFor(250);
             EXPECT_EQ(t.App().m_navViewMode, 1) << "the route list is skipped without a route";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts in the map view without route points or places.
        Command(1103, 0);
        App().m_routes.ClearPoints();
        App().m_routes.ClearRoute();
        App().m_myPoi.RemoveAll();
        App().m_myPoi.Load();
        while (App().m_recent.Count() > 0) App().m_recent.RemoveAt(0);
        App().m_instructions->m_rebuild = 0;
        WriteRegDword(registry, kInitKeyPath, u"MapViewStyle", 0);
        App().SelectMapStyle();
        platform::ResetDialogSeams();
        if (c.before) c.before(*this);
        Command(c.id, c.lParam);
        c.check(*this);
        App().StopSimulation();
        platform::PumpMessages();
    }
}

TEST_F(CommandsTest, MyPoiExportAndImportFromTheMenu) {
    MyPoiEntry place{};
    place.x = App().m_map->Header().originX;
    place.y = App().m_map->Header().originY;
    WStrCopy(place.name, 64, u"匯出");
    ASSERT_EQ(App().m_myPoi.Append(&place), 1);
    App().m_myPoi.Load();
    platform::ResetFileDialogSeams();
    platform::ScriptFileDialogAnswers({{true, u"\\places.txt"}, {true, u"\\places.txt"}});
    Command(42020);
    ASSERT_EQ(App().m_myPoi.RemoveAll(), 1);
    App().m_myPoi.Clear();
    Command(42019);
    ASSERT_EQ(App().m_myPoi.Count(), 1);
    EXPECT_EQ(std::u16string(App().m_myPoi.At(0)->entry.name), u"匯出");
    EXPECT_EQ(platform::FileDialogCalls().size(), 2u);
}

TEST_F(CommandsTest, CloseAndAboutFromTheKeys) {
    bool shown = false;
    platform::SetModalStartHook([&shown](HWND about, platform::ModalKind) {
        shown = true;
        SendMessageW(about, WM_COMMAND, IDOK, 0);
    });
    Command(kCmdAbout);
    platform::SetModalStartHook({});
    EXPECT_TRUE(shown) << "the About box";
    EXPECT_TRUE(IsWindow(main));
    Command(42018);
    platform::PumpMessages();
    EXPECT_FALSE(IsWindow(main));
}

// Timers 2044 to 2051 act only in the navigation view and stay armed elsewhere; 2052 acts in
// every run mode.
TEST_F(CommandsTest, TimersActOnlyInTheNavigationView) {
    App().m_autoZoomAllowed = 0;
    SetTimer(main, kTimerAutoZoom, 10000, nullptr);
    platform::PumpMessagesFor(10500);
    EXPECT_EQ(App().m_autoZoomAllowed, 0) << "the map view: nothing";
    Command(1102, 1);
    App().m_autoZoomAllowed = 0;
    platform::PumpMessagesFor(10000);
    EXPECT_EQ(App().m_autoZoomAllowed, 1) << "still armed: its next tick in the navigation view acts";
    App().m_autoZoomAllowed = 0;
    platform::PumpMessagesFor(10500);
    EXPECT_EQ(App().m_autoZoomAllowed, 0) << "once";

    // The day/night rule at night: only the navigation view switches.
    WriteRegDword(registry, kOptionKeyPath, u"SwitchDNProfileBySun", 1);
    WriteRegDword(registry, kInitKeyPath, u"MapViewStyle", 0);
    platform::SetTimeZoneOffsetMinutes(0);
    SYSTEMTIME night{2026, 12, 6, 19, 22, 0, 0, 0};
    SetSystemTime(&night);
    Command(1103, 0);
    SendMessageW(main, WM_TIMER, kTimerDayNight, 0);
    EXPECT_EQ(InitDword(u"MapViewStyle"), 0u);
    Command(1102, 1);   // entering applies the rule
    EXPECT_EQ(InitDword(u"MapViewStyle"), 1u);

    // The GPS start check also in the map view: the receiver does not connect, the user is asked.
    Command(1103, 0);
    platform::ResetDialogSeams();
    platform::ScriptMessageBoxAnswers({IDNO});
    SendMessageW(main, WM_TIMER, kTimerGpsStart, 0);
    platform::PumpMessages();
    EXPECT_EQ(platform::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(App().m_runMode, kRunMapView);
}

TEST_F(CommandsTest, MenusAreGreyedByState) {
    using Items = std::vector<UINT>;
    PutStylus(POINT{30, 30});
    SearchResult under{};
    ASSERT_EQ(App().IdentifyAt(30, 30, &under), 0) << "nothing lies there";
    EXPECT_EQ(GreyedTapAndHoldItems(), (Items{42001, 42012, 42021, 42027, 42044}));
    PutStylus(DrawnRoadPoint());
    const POINT road = App().m_stylusDown;
    EXPECT_EQ(App().LearnableRoadAtStylus() != -1, true);
    Command(40007);
    App().m_stylusDown = POINT{road.x + 7, road.y - 12};
    Items greyed = GreyedTapAndHoldItems();
    EXPECT_EQ(greyed, (Items{42021, 42027, 42044})) << "the route point under the flag, no route yet";
    Command(42012);
    Command(42024);
    EXPECT_EQ(GreyedTapAndHoldItems(), (Items{42044}));

    // The view menu: the stored style's radio mark and the profiles listed afresh.
    WriteRegDword(registry, kInitKeyPath, u"MapViewStyle", 1);
    HMENU bar = LoadResMenu(221);
    HMENU view = GetSubMenu(bar, 1);
    HMENU profiles = GetSubMenu(view, 3);
    AppendMenuW(profiles, MF_STRING, 41340, u"stale");
    SendMessageW(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), MAKELPARAM(40145, 0));
    EXPECT_EQ(GetMenuState(view, 42011, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(view, 42010, MF_BYCOMMAND) & MF_CHECKED, 0u);
    ASSERT_EQ(GetMenuItemCount(profiles), frame.Profiles().Count());
    EXPECT_EQ(GetMenuItemID(profiles, 0), 41338u);
    EXPECT_EQ(GetMenuState(profiles, 41338, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    DestroyMenu(bar);
}

TEST_F(CommandsTest, NavigationViewTapsAndZoomButtons) {
    Command(1102, 1);
    ASSERT_EQ(App().m_runMode, kRunNavigationView);
    App().m_navViewMode = 0;
    App().LayoutZoomControl();
    App().m_navViewMode = 0;
    while (PostedCommand().first != 0) {
    }
    struct Case {
        POINT at;
        int display;
        bool withDestination;
        int command;
        LPARAM lParam;
    };
    const Case cases[] = {
        {{120, 40}, 0, false, kCmdQuickMenu, 1},      // the top strip: the quick sub-menu
        {{120, 84}, 1, true, kCmdConfirmClearRoute, 0},
        {{120, 85}, 0, false, kCmdQuickMenu, 0},      // the map area: the quick menu
        {{120, 290}, 0, false, 0, 0},                  // the bottom panel of a map display
        {{120, 290}, 2, false, kCmdQuickMenu, 0},      // the route list has none
        {{120, 40}, 3, true, kCmdConfirmClearRoute, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " display " << c.display);
        App().m_routes.ClearPoints();
        if (c.withDestination) {
            const MapHeader& header = App().m_map->Header();
            App().m_routes.AddDestination(header.originX + 3000, header.originY, 0, 0, u"甲");
        }
        App().m_navViewMode = static_cast<BYTE>(c.display);
        App().NavStylusUp(main, c.at.x, c.at.y);
        const auto posted = PostedCommand();
        EXPECT_EQ(posted.first, c.command);
        EXPECT_EQ(posted.second, c.lParam);
    }

    // A zoom button: the level steps and automatic zoom pauses for 10 s.
    App().m_navViewMode = 0;
    const RECT in = App().m_zoomInHit;
    const int level = App().m_view->Level();
    App().m_view->SetLevel(App().m_view->MinimumLevel());
    App().NavStylusUp(main, (in.left + in.right) / 2, (in.top + in.bottom) / 2);
    EXPECT_EQ(App().m_view->Level(), App().m_view->MinimumLevel() + 1);
    EXPECT_EQ(App().m_autoZoomAllowed, 0);
    EXPECT_EQ(PostedCommand().first, 0) << "a zoom press opens no menu";
    platform::PumpMessagesFor(9900);
    EXPECT_EQ(App().m_autoZoomAllowed, 0);
    platform::PumpMessagesFor(200);
    EXPECT_EQ(App().m_autoZoomAllowed, 1);
    (void)level;
}

TEST_F(CommandsTest, PreviewBorrowsTheViewAndGivesItBack) {
    ViewState& view = *App().m_view;
    const LONG x = view.CentreX();
    const LONG y = view.CentreY();
    const int level = view.Level();
    const int width = view.ScreenWidth();
    const int height = view.ScreenHeight();
    App().Redraw(2);   // saves the view
    App().EnterPreviewMode(160, 100, x + 10000, y - 10000);
    EXPECT_EQ(App().m_runMode, kRunPreview);
    EXPECT_EQ(view.ScreenWidth(), 160);
    EXPECT_EQ(view.CentreX(), x + 10000);
    EXPECT_EQ(App().m_zoomInHit.bottom, 100);
    App().RenderLayers(2);
    HDC dc = GetDC(main);
    App().BlitBackBuffer(dc, RECT{10, 10, 170, 110});
    ReleaseDC(main, dc);
    EXPECT_EQ(platform::ScreenPixel(10, 10 + kTaskBarHeight), RGB(0, 0, 0)) << "the outline";
    App().EnterPreviewMode(120, 80, x, y);   // a second preview keeps the saved view
    App().LeavePreviewMode(0);
    EXPECT_EQ(App().m_runMode, kRunMapView);
    EXPECT_EQ(view.ScreenWidth(), width);
    EXPECT_EQ(view.ScreenHeight(), height);
    EXPECT_EQ(view.CentreX(), x);
    EXPECT_EQ(view.CentreY(), y);
    EXPECT_EQ(view.Level(), level);
    App().LeavePreviewMode(0);   // not in preview: nothing
    EXPECT_EQ(App().m_runMode, kRunMapView);
}

TEST_F(CommandsTest, QuickCodes) {
    RouteManager& routes = App().m_routes;
    const MapHeader& header = App().m_map->Header();
    // 22: only a posted start menu leaves the layout to the follow-up.
    EXPECT_EQ(App().ExecuteQuickCommand(22), 1) << "no destination";
    routes.AddDestination(header.originX + 3000, header.originY, 0, 0, u"甲");
    platform::ScriptMessageBoxAnswers({IDNO, IDYES});
    EXPECT_EQ(App().ExecuteQuickCommand(22), 1) << "answered No";
    EXPECT_EQ(PostedCommand().first, 0);
    EXPECT_EQ(App().ExecuteQuickCommand(22), 0);
    EXPECT_EQ(PostedCommand().first, kCmdStartMenu);

    // 13: a home place that does not become a destination routes nowhere.
    MyPoiEntry home{};
    home.x = 1000000;
    home.y = 1000000;
    home.home = 1;
    WStrCopy(home.name, std::size(home.name), u"家");
    ASSERT_EQ(App().m_myPoi.Append(&home), 1);
    App().m_myPoi.Load();
    platform::ScriptMessageBoxAnswers({IDOK});   // the home is on no road: the user is told
    const size_t boxes = platform::MessageBoxCalls().size();
    EXPECT_EQ(App().ExecuteQuickCommand(13), 1);
    EXPECT_EQ(platform::MessageBoxCalls().size(), boxes + 1);
    EXPECT_EQ(routes.DestinationCount(), 1);
    EXPECT_EQ(routes.HasRoute(), 0) << "not routed to the destination before";

    // 11 twice stops what it started; 12 ends it and clears the route.
    routes.Compute();
    ASSERT_EQ(routes.HasRoute(), 1);
    EXPECT_EQ(App().ExecuteQuickCommand(11), 1);
    EXPECT_EQ(App().SimulationRunning(), 1);
    App().ExecuteQuickCommand(11);
    EXPECT_EQ(App().SimulationRunning(), 0);
    App().ExecuteQuickCommand(11);
    EXPECT_EQ(App().ExecuteQuickCommand(12), 2);
    EXPECT_EQ(App().SimulationRunning(), 0);
    EXPECT_EQ(routes.DestinationCount(), 0);
    EXPECT_EQ(App().m_fix.matchedRoad, -1);
    EXPECT_EQ(App().m_crossing.nodeId, -1);

    // 6 without a valid fix keeps nothing; 10 toggles the sound with a beep when it comes on.
    const int places = App().m_myPoi.Count();
    EXPECT_EQ(App().ExecuteQuickCommand(6), 2);
    EXPECT_EQ(App().m_myPoi.Count(), places);
    WriteRegDword(registry, kInitKeyPath, u"PlaySound", 1);
    App().ExecuteQuickCommand(10);
    EXPECT_EQ(InitDword(u"PlaySound"), 0u);
    App().ExecuteQuickCommand(10);
    EXPECT_EQ(InitDword(u"PlaySound"), 1u);
    EXPECT_EQ(App().ExecuteQuickCommand(99), 2);
}

TEST_F(CommandsTest, ProfileLevelsThatWouldDivideByZero) {
    ViewState& view = *App().m_view;
    const int level = view.Level();
    view.SetLevelRange(level, level);   // an empty range
    App().LayoutZoomControl();
    EXPECT_EQ(App().m_zoom.m_sliderRect.right - App().m_zoom.m_sliderRect.left, 0) << "no slider";
    EXPECT_GE(App().m_zoom.m_pixelsPerLevel, 1);
    InvalidateRect(main, nullptr, FALSE);
    UpdateWindow(main);
    view.SetLevelRange(0, 0);
    App().LayoutZoomControl();
    EXPECT_GE(App().m_zoom.m_pixelsPerLevel, 1);
}

// The balloon's text stays inside the room it is given, however long the names.
TEST_F(CommandsTest, ThePointDescriptionIsBounded) {
    const POINT road = DrawnRoadPoint();
    WCHAR whole[512] = {};
    ASSERT_EQ(App().DescribePointAt(road.x, road.y, whole, 512), 1);
    EXPECT_NE(WStrChr(whole, u'\r'), nullptr);
    for (int capacity : {24, 11, 3, 1}) {
        SCOPED_TRACE(capacity);
        std::vector<WCHAR> text(static_cast<size_t>(capacity) + 8, u'#');
        App().DescribePointAt(road.x, road.y, text.data(), capacity);
        EXPECT_LT(WStrLen(text.data()), static_cast<size_t>(capacity));
        EXPECT_EQ(text[static_cast<size_t>(capacity)], u'#') << "nothing written past the room";
    }
    // A tap shows the description; a press that pans does not.
    PostMessageW(main, WM_LBUTTONUP, 0, MAKELPARAM(road.x + 3, road.y + 3));
    App().OnStylusDown(main, road.x, road.y);
    App().OnStylusUp(main, road.x + 3, road.y + 3);
    EXPECT_TRUE(App().BalloonShown());
    EXPECT_EQ(WStrCmp(App().BalloonText(), whole), 0);
    platform::PumpMessages();
}

TEST_F(CommandsTest, TheTapAndHoldMenuOpensAtTheStylus) {
    platform::ScriptPopupMenuAnswers({0});
    App().ShowContextMenu(main, 50, 60);
    ASSERT_EQ(platform::PopupMenuCalls().size(), 1u);
    EXPECT_EQ(platform::PopupMenuCalls()[0].at.x, 50);
    EXPECT_EQ(platform::PopupMenuCalls()[0].at.y, 60 + kTaskBarHeight);
}

// A language change whose library does not load keeps the one in use.
TEST_F(CommandsTest, ALanguageChangeKeepsTheLibraryOnFailure) {
    HINSTANCE before = GetResourceInstance();
    ASSERT_NE(before, nullptr);
    const WCHAR* key = u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\Multilingual\\ChineseTW";
    WriteRegString(registry, key, u"DLLNAME_P", u"Missing.dll");
    EXPECT_EQ(SwitchResourceLibrary(), 0);
    EXPECT_EQ(GetResourceInstance(), before);
    WCHAR text[64] = {};
    EXPECT_GT(LoadResString(40247, text, 64), 0) << "still usable";
    WriteRegString(registry, key, u"DLLNAME_P", u"Q37TC_P.dll");
    const size_t loaded = platform::LoadedLibraryCount();
    EXPECT_EQ(SwitchResourceLibrary(), 1);
    EXPECT_EQ(platform::LoadedLibraryCount(), loaded) << "the old reference went";
}

}  // namespace

namespace {

// The voice-command key while another program is in front only brings the program forward.
TEST_F(CommandsTest, AHotKeyWhileAnotherProgramIsInFrontBringsTheProgramForward) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"OtherProgram";
    RegisterClassW(&windowClass);
    HWND other = CreateWindowExW(0, u"OtherProgram", u"", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(SetForegroundWindow(other));
    platform::SetOemInfo(u"hp iPAQ hw6500");
    SendMessageW(main, WM_HOTKEY, frame.VoiceKey(), MAKELPARAM(MOD_WIN, frame.VoiceKey()));
    EXPECT_EQ(GetForegroundWindow(), main);
    // In front, the key starts the voice command 100 ms later: its command lays the window out.
    App().m_runMode = kRunNavigationView;
    SendMessageW(main, WM_HOTKEY, frame.VoiceKey(), MAKELPARAM(MOD_WIN, frame.VoiceKey()));
    platform::PumpMessagesFor(150);
    EXPECT_FALSE(platform::TaskbarVisible()) << "full screen again after the voice command";
    DestroyWindow(other);
}

INT_PTR PlainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// A turn of the screen while a dialog is open closes the dialog before the library is swapped.
TEST_F(CommandsTest, AScreenShapeChangeWithADialogOpen) {
    alignas(4) WORD bytes[32] = {};
    auto* header = reinterpret_cast<DLGTEMPLATE*>(bytes);
    header->style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME;
    header->cx = 100;
    header->cy = 60;
    platform::SetModalStartHook([](HWND, platform::ModalKind kind) {
        if (kind == platform::ModalKind::Dialog) platform::SetScreenSize(320, 240);
    });
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), header, main, PlainDialogProc, 0);
    platform::SetModalStartHook({});
    EXPECT_EQ(result, IDOK) << "the dialog was closed by the turn";
    ASSERT_TRUE(IsWindow(main));
    EXPECT_EQ(GetScreenShape(), kScreenLandscape);
    EXPECT_NE(frame.Bar().m_bar, nullptr) << "the menu bar made again";
    EXPECT_EQ(App().m_view->ScreenWidth(), 320);
}

TEST_F(CommandsTest, ArrowKeysTurnTheNavigationView) {
    Command(1102, 1);
    App().m_view->SetRotation(5);
    SendMessageW(main, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(App().m_view->Rotation(), 355);
    SendMessageW(main, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(main, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(App().m_view->Rotation(), 15);
    SendMessageW(main, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(App().m_view->Rotation(), 15) << "up and down do not turn";
}

TEST_F(CommandsTest, TheNavigationDisplaysCycle) {
    Command(1102, 1);
    const MapHeader& header = App().m_map->Header();
    auto cycle = [this] {
        std::vector<int> seen;
        App().m_navViewMode = 0;
        for (int i = 0; i < 3; ++i) {
            App().CycleNavViewMode(1);
            seen.push_back(App().m_navViewMode);
        }
        return seen;
    };
    EXPECT_EQ(cycle(), (std::vector<int>{1, 0, 1})) << "no route: 2D and 3D only";
    App().m_routes.AddDestination(header.originX + 3000, header.originY + 2000, 0, 0, u"甲");
    ASSERT_EQ(App().m_routes.Compute(), 1);
    EXPECT_EQ(cycle(), (std::vector<int>{2, 1, 0})) << "2D, route list, 3D, 2D";
    App().m_navViewMode = 3;   // the compass returns to the stored display
    WriteRegDword(registry, kInitKeyPath, u"NavViewMode", 1);
    App().CycleNavViewMode(0);
    EXPECT_EQ(App().m_navViewMode, 1);
}

TEST_F(CommandsTest, DayAndNightBySunAtSix) {
    Command(1102, 1);
    WriteRegDword(registry, kOptionKeyPath, u"SwitchDNProfileBySun", 1);
    platform::SetTimeZoneOffsetMinutes(0);
    struct Case {
        WORD hour, minute;
        DWORD style;
    };
    for (const Case& c : {Case{17, 59, 0}, Case{18, 0, 1}, Case{5, 59, 1}, Case{6, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        SYSTEMTIME now{2026, 12, 6, 19, c.hour, c.minute, 0, 0};
        SetSystemTime(&now);
        App().ApplyDayNightBySun(0);
        EXPECT_EQ(InitDword(u"MapViewStyle"), c.style);
    }
}

}  // namespace

namespace {

// The menu's navigation view starts the GPS 100 ms later and shows the notice box meanwhile.
TEST_F(CommandsTest, TheNavigationViewFromTheMenuShowsTheGpsNoticeBeforeStarting) {
    Command(kCmdNavigationView, 0);
    EXPECT_FALSE(platform::TaskbarVisible()) << "full screen at once";
    EXPECT_NE(platform::ScreenPixel(70, 150), RGB(200, 0, 0));
    // The check's tick, as the timer gives it 100 ms later: the box is up until the start is handled.
    SendMessageW(main, WM_TIMER, kTimerGpsStart, 0);
    EXPECT_EQ(platform::ScreenPixel(70, 150), RGB(200, 0, 0)) << "the notice box's frame";
    platform::PumpMessages();
    EXPECT_NE(platform::ScreenPixel(70, 150), RGB(200, 0, 0)) << "gone once the start was handled";
    EXPECT_TRUE(platform::MessageBoxCalls().empty()) << "the navigation view asks nothing";
}

TEST_F(CommandsTest, RouteCalculationMessagesAndTheBusyFlag) {
    RouteManager& routes = App().m_routes;
    EXPECT_EQ(App().CalculateRoute(1), 0) << "no destination";
    const MapHeader& header = App().m_map->Header();
    ASSERT_EQ(routes.AddDestination(header.originX + 3000, header.originY, 0, 0, u"甲"), 1);
    App().m_busy = 1;
    EXPECT_EQ(App().CalculateRoute(1), 0) << "one at a time";
    EXPECT_EQ(routes.HasRoute(), 0);
    App().m_busy = 0;
    // A planner that cannot run (here: the map taken away from it) is reported with the
    // general text.
    routes.SetMap(nullptr);
    platform::ScriptMessageBoxAnswers({IDOK});
    EXPECT_EQ(App().CalculateRoute(1), 0);
    ASSERT_EQ(platform::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(platform::MessageBoxCalls()[0].text, u"無法規劃路徑。");
    EXPECT_EQ(platform::MessageBoxCalls()[0].caption, kProgramTitle);
    EXPECT_EQ(App().m_busy, 0);
    EXPECT_EQ(App().CalculateRoute(0), 0);
    EXPECT_EQ(platform::MessageBoxCalls().size(), 1u) << "without show errors: no message";
    routes.SetMap(App().m_map.get());
    EXPECT_EQ(App().CalculateRoute(1), 1);
    EXPECT_EQ(routes.HasRoute(), 1);
}

TEST_F(CommandsTest, PlacesAtTheStylus) {
    // Where nothing lies: the new-place name and the mark's category.
    PutStylus(POINT{30, 30});
    SearchResult under{};
    ASSERT_EQ(App().ObjectAtPoint(30, 30, &under), 0);
    Command(42024);
    ASSERT_EQ(App().m_myPoi.Count(), 1);
    EXPECT_EQ(Utf16ToUtf8(App().m_myPoi.At(0)->entry.name), "新地標");
    EXPECT_EQ(App().m_myPoi.At(0)->entry.category, 41);
    const MyPoiEntry& mark = App().m_myPoi.At(0)->entry;
    EXPECT_EQ(App().m_recent.At(App().m_recent.IndexOf(mark.x, mark.y))->kind, 3);

    // A valid fix kept as "MOB" with the name of what lies there, within the name's room.
    const POINT road = DrawnRoadPoint();
    const POINT at = App().ScreenToMap(road);
    GpsSample sample{};
    sample.longitude = at.x;
    sample.latitude = at.y;
    sample.status = 'A';
    App().m_gps->Publish(sample);
    EXPECT_EQ(App().ExecuteQuickCommand(6), 2);
    ASSERT_EQ(App().m_myPoi.Count(), 2);
    const MyPoiEntry& mob = App().m_myPoi.At(1)->entry;
    EXPECT_EQ(std::u16string(mob.name).rfind(u"MOB", 0), 0u);
    EXPECT_LE(WStrLen(mob.name), 3u + 1u + 27u);
    EXPECT_EQ(mob.category, 43);
    EXPECT_EQ(App().m_recent.At(App().m_recent.IndexOf(at.x, at.y))->kind, 0);

    // Centring on the car during a simulation takes the published position.
    App().m_routes.AddDestination(at.x + 3000, at.y, 0, 0, u"甲");
    ASSERT_EQ(App().m_routes.Compute(), 1);
    App().StartSimulation();
    App().m_view->SetCentre(at.x + 9000, at.y + 9000);
    Command(1007);
    EXPECT_EQ(App().m_view->CentreX(), at.x);
    EXPECT_EQ(App().m_view->CentreY(), at.y);
    App().StopSimulation();
}

TEST_F(CommandsTest, BacklightAndVolume) {
    platform::ClearPowerRequirementCalls();
    App().SetBacklightRequirement(1);   // nothing held: nothing to release
    EXPECT_TRUE(platform::PowerRequirementCalls().empty());
    App().SetBacklightRequirement(0);
    App().SetBacklightRequirement(0);
    ASSERT_EQ(platform::PowerRequirementCalls().size(), 1u) << "one requirement held";
    EXPECT_EQ(platform::PowerRequirementCalls()[0].device, u"BKL1:");
    EXPECT_EQ(platform::PowerRequirementCalls()[0].state, 0);
    EXPECT_TRUE(App().HoldsBacklight());
    Command(kCmdMapView, 0);   // leaving the navigation view lets it go
    App().SetBacklightRequirement(1);
    EXPECT_FALSE(App().HoldsBacklight());
    ASSERT_EQ(platform::PowerRequirementCalls().size(), 2u);
    EXPECT_TRUE(platform::PowerRequirementCalls()[1].release);

    SetWaveVolume(0x12341234u);
    App().SaveOrRestoreVolume(1);
    const int beeps = DefaultBeepCount();
    App().SetMaxVolume(1);
    EXPECT_EQ(GetWaveVolume(), 0xFFFFFFFFu);
    EXPECT_EQ(DefaultBeepCount(), beeps + 1);
    App().SaveOrRestoreVolume(0);
    EXPECT_EQ(GetWaveVolume(), 0x12341234u);
}

}  // namespace

namespace {

// A point shown with a name puts the name's first part in the balloon; a plain one is described.
TEST_F(CommandsTest, ShownPointsFillTheBalloon) {
    const POINT road = DrawnRoadPoint();
    const POINT at = App().ScreenToMap(road);
    SendMessageW(main, WM_SHOW_NAMED_POINT, reinterpret_cast<WPARAM>(&at),
                 reinterpret_cast<LPARAM>(u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三|別名"));
    EXPECT_TRUE(App().BalloonShown());
    EXPECT_EQ(WStrLen(App().BalloonText()), 31u) << "the name's first part, cut to the balloon's line";
    EXPECT_EQ(App().m_balloonState, kBalloonIdle) << "taken by the paint";
    App().Redraw(2);
    EXPECT_FALSE(App().BalloonShown()) << "a full redraw hides it";
    SendMessageW(main, WM_SHOW_POINT, static_cast<WPARAM>(at.x), static_cast<LPARAM>(at.y));
    EXPECT_TRUE(App().BalloonShown());
    WCHAR described[512] = {};
    App().DescribePointAt(road.x, road.y, described, 512);
    EXPECT_EQ(WStrCmp(App().BalloonText(), described), 0);
}

}  // namespace

namespace {

TEST_F(CommandsTest, OwnerDrawnImageButtonAndItineraryRows) {
    HDC screen = GetDC(main);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 60);
    HGDIOBJ held = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlID = 1000;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 38, 38};
    struct Case {
        BYTE display;
        COLORREF fill;
    };
    for (const Case& c : {Case{0, RGB(0, 64, 85)}, Case{1, RGB(0, 64, 85)}, Case{3, RGB(255, 255, 255)}}) {
        SCOPED_TRACE(c.display);
        App().m_navViewMode = c.display;
        App().DrawImageButton(&item);
        EXPECT_EQ(GetPixel(dc, 37, 37), c.fill);
    }
    // A row: white with a grey line along its bottom, only while a route exists.
    item.CtlID = 1002;
    item.rcItem = RECT{0, 10, 60, 48};
    const RECT all{0, 0, 60, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    App().DrawItineraryRow(&item);
    EXPECT_EQ(GetPixel(dc, 30, 20), RGB(0, 0, 0)) << "no route: left alone";
    const MapHeader& header = App().m_map->Header();
    InstructionList& list = *App().m_instructions;
    // A destination far enough for turns on the way.
    for (int far = 10000; far <= 80000 && list.Count() == 0; far += 10000) {
        App().m_routes.ClearPoints();
        if (App().m_routes.AddDestination(header.originX + far, header.originY + far / 2, 0, 0, u"甲") == 1 &&
            App().m_routes.Compute() == 1) {
            list.Build(-1);
        }
    }
    int road = 0;
    while (road < list.Count() && list.Row(road)->kind != kRoadRow) ++road;
    ASSERT_LT(road, list.Count());
    item.itemID = static_cast<UINT>(road) - static_cast<UINT>(std::max(list.Current(), 0));
    App().DrawItineraryRow(&item);
    EXPECT_EQ(GetPixel(dc, 59, 45), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 30, 47), RGB(180, 180, 180));
    int ink = 0;
    for (int y = 14; y < 44; ++y) {
        for (int x = 36; x < 60; ++x) ink += GetPixel(dc, x, y) == RGB(0, 0, 0);
    }
    EXPECT_GT(ink, 5) << "the row's texts";
    item.itemID = static_cast<UINT>(list.Count() + 3);   // past the rows: left alone
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    App().DrawItineraryRow(&item);
    EXPECT_EQ(GetPixel(dc, 59, 45), RGB(0, 0, 0));
    // The route computed again: the rows point into the manoeuvres it replaced, and none is
    // drawn until the list is built again.
    item.itemID = static_cast<UINT>(road) - static_cast<UINT>(std::max(list.Current(), 0));
    ASSERT_EQ(App().CalculateRoute(0), 1);
    App().DrawItineraryRow(&item);
    EXPECT_EQ(GetPixel(dc, 59, 45), RGB(0, 0, 0)) << "nothing drawn";
    App().RefreshItinerary();
    App().DrawItineraryRow(&item);
    EXPECT_EQ(GetPixel(dc, 59, 45), RGB(255, 255, 255));
    SelectObject(dc, held);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(main, screen);
}

}  // namespace

namespace {

// The program closed from inside a message box of a command: the command stops there.
TEST_F(CommandsTest, ACloseInsideACommandsMessageEndsTheCommand) {
    const MapHeader& header = App().m_map->Header();
    ASSERT_EQ(App().m_routes.AddDestination(header.originX + 3000, header.originY, 0, 0, u"甲"), 1);
    App().m_routes.SetMap(nullptr);   // the route cannot be planned: its message comes
    platform::SetModalStartHook([](HWND, platform::ModalKind kind) {
        if (kind == platform::ModalKind::MessageBox) platform::RequestClose();
    });
    Command(42012);
    platform::SetModalStartHook({});
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(frame.App(), nullptr);
}

}  // namespace

namespace {

// The route's start cannot be put on a road, and the program is closed from inside that message:
// the compute ends there without touching the application object that went with the window.
TEST_F(CommandsTest, ACloseInsideTheSnapFailureMessageEndsTheCompute) {
    const MapHeader& header = App().m_map->Header();
    ASSERT_EQ(App().m_routes.AddDestination(header.originX + 3000, header.originY, 0, 0, u"甲"), 1);
    // The start is the map centre, far from every road.
    const int32_t farX = header.originX + 40000000;
    const int32_t farY = header.originY + 40000000;
    RoadSnap snap{};
    ASSERT_EQ(App().m_map->SnapToRoad(farX, farY, farX, farY, &snap), 0);
    App().m_routes.ClearStartChosen();
    App().m_routes.SetLastGpsPosition(0, 0);
    App().m_routes.SetMapCentre(farX, farY);
    WCHAR expected[256] = {};
    LoadResString(RouteManager::kSnapFailedString, expected, 256);
    const size_t boxes = platform::MessageBoxCalls().size();
    platform::SetModalStartHook([](HWND, platform::ModalKind kind) {
        if (kind == platform::ModalKind::MessageBox) platform::RequestClose();
    });
    SendMessageW(main, WM_ROUTE_POINTS_CHANGED, 0, 0);
    platform::SetModalStartHook({});
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(frame.App(), nullptr);
    // The one message, as it always was.
    ASSERT_EQ(platform::MessageBoxCalls().size(), boxes + 1);
    const platform::MessageBoxCall& box = platform::MessageBoxCalls().back();
    EXPECT_EQ(box.text, std::u16string(expected));
    EXPECT_FALSE(box.hasCaption);
    EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONEXCLAMATION));
}

}  // namespace

namespace {

// The start or a destination set at the stylus point cannot be put on a road, and the program is
// closed from inside that message: the command ends there (the application object went with the
// window).
TEST_F(CommandsTest, ACloseInsideTheSnapFailureOfAStylusPointEndsTheCommand) {
    PutStylus(POINT{120, 160});
    App().m_routes.SetMap(nullptr);   // no point is on a road
    const size_t boxes = platform::MessageBoxCalls().size();
    platform::SetModalStartHook([](HWND, platform::ModalKind kind) {
        if (kind == platform::ModalKind::MessageBox) platform::RequestClose();
    });
    Command(40006);
    platform::SetModalStartHook({});
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(frame.App(), nullptr);
    EXPECT_EQ(platform::MessageBoxCalls().size(), boxes + 1);
}

}  // namespace

namespace {

// The program closed from inside a screen a command opens: the command ends with the screen,
// touching nothing of the application object (nor what it owned) after it.
void CloseInside(CommandsTest& test, int command, platform::ModalKind screen) {
    platform::SetModalStartHook([screen](HWND, platform::ModalKind kind) {
        if (kind == screen) platform::RequestClose();
    });
    test.Command(command);
    platform::SetModalStartHook({});
    EXPECT_FALSE(IsWindow(test.main));
    EXPECT_EQ(test.frame.App(), nullptr);
}

TEST_F(CommandsTest, ACloseInsideTheFindSheetEndsTheCommand) { CloseInside(*this, 1006, platform::ModalKind::PropertySheet); }

TEST_F(CommandsTest, ACloseInsideTheRoutePlanSheetEndsTheCommand) {
    CloseInside(*this, 42013, platform::ModalKind::PropertySheet);
}

TEST_F(CommandsTest, ACloseInsideTheGpsStatusSheetEndsTheCommand) {
    CloseInside(*this, kCmdGpsStatus, platform::ModalKind::PropertySheet);
}

}  // namespace

namespace {

// A command of the tap-and-hold menu closes the program (from inside the message of a start off
// every road): the hold that opened the menu ends there.
TEST_F(CommandsTest, ACloseInsideACommandOfTheTapAndHoldMenuEndsTheHold) {
    App().m_routes.SetMap(nullptr);
    platform::ScriptPopupMenuAnswers({40006});
    platform::SetModalStartHook([](HWND, platform::ModalKind kind) {
        if (kind == platform::ModalKind::GestureWait) platform::AdvanceClock(1500);
        if (kind == platform::ModalKind::MessageBox) platform::RequestClose();
    });
    platform::InjectStylusDown(120, 160);
    platform::PumpMessages();
    platform::SetModalStartHook({});
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(frame.App(), nullptr);
    ASSERT_EQ(platform::PopupMenuCalls().size(), 1u);
    EXPECT_EQ(platform::PopupMenuCalls()[0].result, 40006u);
}

}  // namespace

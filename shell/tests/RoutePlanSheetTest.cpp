// The route planning screens through the program: the Route Plan sheet's pages, the avoid-roads
// dialog and the route point picker, driven by taps, menus and scripted answers on the generated
// map; their effect on the route manager and on the saved route file.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "PlatformDialogs.h"
#include "PlatformDisplay.h"
#include "aygshell.h"
#include "commctrl.h"
#include "engine/MapDatabase.h"
#include "guidance/RouteManager.h"
#include "places/MyPoiStore.h"
#include "settings/RegistryAccess.h"
#include "shell/AvoidRoadsDialog.h"
#include "shell/CommandIds.h"
#include "shell/RouteListRows.h"
#include "shell/RoutePlanSheet.h"
#include "shell/RoutePointPicker.h"
#include "display/ViewState.h"
#include "shell/ResourceLibrary.h"
#include "shell/tests/ShellScreensSupport.h"
#include "wstr.h"

namespace {

using testsupport::ProgramScreens;

constexpr int kDestinations = 1027;
constexpr int kModeCombo = 1029;
constexpr int kStartCombo = 1032;

// Runs the modal windows that open in turn: each script gets the next one's window.
class ModalScripts {
public:
    explicit ModalScripts(std::deque<std::function<void(HWND)>> scripts) : m_scripts(std::move(scripts)) {
        platform::SetModalStartHook([this](HWND window, platform::ModalKind kind) {
            if (kind != platform::ModalKind::PropertySheet && kind != platform::ModalKind::Dialog) return;
            if (m_scripts.empty()) return;
            auto script = std::move(m_scripts.front());
            m_scripts.pop_front();
            platform::PumpMessages();
            script(window);
            if (!IsWindow(window)) return;
            if (kind == platform::ModalKind::PropertySheet) {
                PostMessageW(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
            } else {
                PostMessageW(window, WM_COMMAND, IDOK, 0);
            }
        });
    }
    ~ModalScripts() { platform::SetModalStartHook({}); }

private:
    std::deque<std::function<void(HWND)>> m_scripts;
};

void Tap(HWND window, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(window, id), &r);
    platform::InjectTap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    platform::PumpMessages();
}

void TapRow(HWND list, int row) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    platform::InjectTap(p.x, p.y);
    platform::PumpMessages();
}

void Deselect(HWND list) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
}

// A tap-and-hold on the list as the shell reports it; the popup's items as they stood.
platform::PopupMenuCall HoldOnList(HWND page, HWND list, UINT answer) {
    platform::ScriptPopupMenuAnswers({answer});
    const size_t before = platform::PopupMenuCalls().size();
    NMRGINFO info{};
    info.hdr.hwndFrom = list;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    info.hdr.code = GN_CONTEXTMENU;
    info.ptAction = POINT{60, 80};
    SendMessageW(page, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    platform::PumpMessages();
    const auto& calls = platform::PopupMenuCalls();
    return calls.size() > before ? calls.back() : platform::PopupMenuCall{};
}

bool Grayed(const platform::PopupMenuCall& call, UINT id) {
    for (const auto& item : call.items) {
        if (item.id == id) return item.grayed;
    }
    ADD_FAILURE() << "no item " << id;
    return false;
}

void Choose(HWND page, int combo, int item) {
    HWND control = GetDlgItem(page, combo);
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
    platform::PumpMessages();
}

void ShowPage(HWND sheet, int index) {
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    platform::PumpMessages();
}

std::u16string Names(RouteManager& routes) {
    std::u16string names;
    for (int i = 0; i < routes.DestinationCount(); ++i) names += routes.Destination(i).name + std::u16string(u",");
    return names;
}

// Into the build folder's screenshots, whatever folder the tests run in.
void Screenshot(const std::string& name) {
    platform::PumpMessages();
    const std::filesystem::path folder = TARVOMA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::SaveScreenshot((folder / ("routeplan-" + name + ".png")).string()));
}

class RoutePlanTest : public ::testing::Test {
protected:
    void Start(const testsupport::Shape& shape = testsupport::kPortrait) {
        program = std::make_unique<ProgramScreens>(shape);
        ASSERT_TRUE(program->Ready());
    }
    void TearDown() override {
        platform::ResetDialogSeams();
        program.reset();
    }
    NaviApp& App() { return program->App(); }
    RouteManager& Routes() { return App().m_routes; }
    // Destinations east and north of the map's origin, named as given.
    void AddDestinations(std::initializer_list<const WCHAR*> names) {
        const MapHeader& header = App().m_map->Header();
        int i = 0;
        for (const WCHAR* name : names) {
            ASSERT_EQ(Routes().AddDestination(header.originX + 2500 + 900 * i, header.originY + 1500 * (i % 3), name), 1);
            ++i;
        }
    }
    void SetStart() {
        const MapHeader& header = App().m_map->Header();
        ASSERT_EQ(Routes().SetStart(header.originX - 1500, header.originY - 800, u"起"), 1);
    }
    // The saved route file read back into a manager of its own.
    std::unique_ptr<RouteManager> Saved() {
        auto saved = std::make_unique<RouteManager>();
        saved->SetMap(App().m_map.get());
        EXPECT_EQ(saved->Load(Routes().FilePath()), 1);
        return saved;
    }
    HWND PointsPage() { return GetRoutePlanPages().points.m_hWnd; }
    void OpenRoutePlan(std::deque<std::function<void(HWND)>> scripts, int startPage = 0, LONG road = -1) {
        ModalScripts modal(std::move(scripts));
        App().OpenRoutePlan(startPage, road);
    }

    std::unique_ptr<ProgramScreens> program;
};

// The points page's commands, one after the other on one list of destinations.
TEST_F(RoutePlanTest, PointsPageCommands) {
    Start();
    AddDestinations({u"丙", u"乙", u"甲"});  // the newest is destination 0
    SetStart();
    Routes().ClearStartChosen();
    const int32_t id = 7;
    OpenRoutePlan({[&](HWND) {
        HWND page = PointsPage();
        HWND list = GetDlgItem(page, kDestinations);
        ASSERT_EQ(ListRowCount(list), 3);
        EXPECT_EQ(SelectedListRow(list), 0);
        // Nothing selected: remove, move and the menu's row commands do nothing.
        Deselect(list);
        Tap(page, 1037);
        Tap(page, 1022);
        EXPECT_EQ(Names(Routes()), u"甲,乙,丙,");
        const auto none = HoldOnList(page, list, 0);
        for (UINT item : {42003u, 42015u, 42004u, 40002u, 40003u}) EXPECT_TRUE(Grayed(none, item)) << item;

        // Moving row 2 up keeps the avoided roads; moving row 1 up changes the active one and clears them.
        Routes().AvoidRoad(u"路", 1, 1, &id, 1);
        TapRow(list, 2);
        Tap(page, 1022);
        EXPECT_EQ(Names(Routes()), u"甲,丙,乙,");
        EXPECT_EQ(SelectedListRow(list), 1);
        EXPECT_EQ(Routes().UsedSlotCount(), 1);
        Tap(page, 1022);
        EXPECT_EQ(Names(Routes()), u"丙,甲,乙,");
        EXPECT_EQ(Routes().UsedSlotCount(), 0);
        // The menu moves row 0 down and removes the selected row, not row 0.
        const auto selected = HoldOnList(page, list, 40003);
        EXPECT_FALSE(Grayed(selected, 42004));
        EXPECT_FALSE(Grayed(selected, 42003));
        EXPECT_TRUE(Grayed(selected, 42015));
        EXPECT_EQ(Names(Routes()), u"甲,丙,乙,");
        TapRow(list, 2);
        HoldOnList(page, list, 42004);
        EXPECT_EQ(Names(Routes()), u"甲,丙,");
        EXPECT_EQ(Saved()->DestinationCount(), 2);

        // Mode and start: stored and saved at once.
        Choose(page, kModeCombo, 1);
        EXPECT_EQ(Routes().Avoid().routeMode, 3);
        Choose(page, kStartCombo, 1);
        EXPECT_TRUE(Routes().StartChosen());
        auto saved = Saved();
        EXPECT_EQ(saved->Avoid().routeMode, 3);
        EXPECT_TRUE(saved->StartChosen());
        Choose(page, kModeCombo, 3);
        EXPECT_EQ(Saved()->Avoid().routeMode, 4);

        // Home without a home place does nothing.
        App().m_myPoi.RemoveAll();
        App().m_myPoi.Clear();
        Tap(page, 1026);
        EXPECT_EQ(Routes().DestinationCount(), 2);

        // Plan: the route is there, simulate can be pressed, the time is shown.
        Tap(page, 1030);
        EXPECT_EQ(Routes().HasRoute(), 1);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1031)));
        EXPECT_EQ(GetRoutePlanPages().points.m_planState, 2);
        Screenshot("points-P");
    }});
}

TEST_F(RoutePlanTest, ModeItemsAndShownPlanningTime) {
    struct Case {
        int item, mode;
    };
    for (const Case c : {Case{0, 0}, {1, 3}, {2, 1}, {3, 4}}) {
        EXPECT_EQ(RoutePointsPage::ModeOfItem(c.item), c.mode);
        EXPECT_EQ(RoutePointsPage::ItemOfMode(c.mode), c.item);
    }
    EXPECT_EQ(RoutePointsPage::ItemOfMode(2), 0);
    EXPECT_EQ(RoutePointsPage::ItemOfMode(5), 0);
    EXPECT_EQ(RoutePointsPage::ShownPlanningTime(4000), 3600u);
    EXPECT_EQ(RoutePointsPage::ShownPlanningTime(12000), 12000u);
}

// Home adds the home place, up to the ten destinations the manager keeps.
TEST_F(RoutePlanTest, HomeAddsTheHomePlaceUpToTenDestinations) {
    Start();
    const MapHeader& header = App().m_map->Header();
    MyPoiEntry home{};
    home.x = header.originX + 1200;
    home.y = header.originY + 600;
    home.home = 1;
    home.category = 43;
    WStrCopy(home.name, 64, u"我家");
    App().m_myPoi.Clear();
    ASSERT_EQ(App().m_myPoi.Append(&home), 1);
    App().m_myPoi.Load();
    AddDestinations({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"});
    OpenRoutePlan({[&](HWND) {
        HWND page = PointsPage();
        Tap(page, 1026);
        EXPECT_EQ(Routes().DestinationCount(), 9);
        EXPECT_EQ(std::u16string(Routes().Destination(0).name), u"我家");
        Tap(page, 1026);
        EXPECT_EQ(Routes().DestinationCount(), 10);
        Tap(page, 1026);
        EXPECT_EQ(Routes().DestinationCount(), 10);
        EXPECT_EQ(ListRowCount(GetDlgItem(page, kDestinations)), 10);
    }});
    EXPECT_EQ(Saved()->DestinationCount(), 10);
}

// The roads page lists the planned roads between the stops; the unchosen start at (0, 0) offers
// nothing to show or keep.
TEST_F(RoutePlanTest, RoadsPageRowsAndTheirMenu) {
    Start();
    AddDestinations({u"甲"});
    ASSERT_EQ(App().CalculateRoute(0), 1);
    OpenRoutePlan({[&](HWND sheet) {
        ShowPage(sheet, 1);
        RouteRoadsPage& page = GetRoutePlanPages().roads;
        ASSERT_NE(page.m_list, nullptr);
        const int rows = ListRowCount(page.m_list);
        ASSERT_GE(rows, 3);
        const auto* first = reinterpret_cast<const RouteInstruction*>(ListRowData(page.m_list, 0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->kind, kStopRow);
        TapRow(page.m_list, 0);
        const auto stop = HoldOnList(page.m_hWnd, page.m_list, 42006);
        EXPECT_TRUE(Grayed(stop, 42003));
        EXPECT_TRUE(Grayed(stop, 42006));
        EXPECT_EQ(App().m_myPoi.Count(), 0);
        TapRow(page.m_list, 1);
        const auto road = HoldOnList(page.m_hWnd, page.m_list, 42006);
        EXPECT_FALSE(Grayed(road, 42003));
        EXPECT_FALSE(Grayed(road, 42006));
        EXPECT_EQ(App().m_myPoi.Count(), 1);
        bool kept = false;
        for (int i = 0; i < App().m_recent.Count(); ++i) kept |= App().m_recent.At(i)->kind == 3;
        EXPECT_TRUE(kept);
        Screenshot("roads-P");
    }});
}

// Avoid slots: a road of the route takes the first free slot with the route's links of its name;
// removing an entry frees its own slot even when another slot has the same name.
TEST_F(RoutePlanTest, AvoidRoadsDialogSlots) {
    Start();
    AddDestinations({u"甲"});
    ASSERT_EQ(App().CalculateRoute(0), 1);
    PlacesContext context = App().MakePlacesContext();
    InstructionList roads(Routes());
    AvoidRoadsDialog dialog;
    const int32_t ids[2] = {11, 12};
    ModalScripts modal({[&](HWND window) {
        HWND list = GetDlgItem(window, 1006);
        HWND names = GetDlgItem(window, 1083);
        ASSERT_GT(ListRowCount(list), 0);
        TapRow(list, 0);
        Tap(window, 1033);
        ASSERT_EQ(Routes().UsedSlotCount(), 1);
        const AvoidSlot& slot = Routes().AvoidSlots()[0];
        ASSERT_TRUE(slot.HoldsIds());
        const ComputedRoute* route = Routes().GetRoute(0);
        for (int32_t i = 0; i < slot.linkCount; ++i) {
            bool onRoute = false;
            for (int32_t s = 0; s < route->stepCount; ++s) onRoute |= route->steps[s].linkId == slot.linkIds[i];
            EXPECT_TRUE(onRoute) << slot.linkIds[i];
        }
        EXPECT_EQ(SendMessageW(names, LB_GETCOUNT, 0, 0), 1);
        // A name the route does not have takes no slot.
        RouteInstruction nowhere{};
        WStrCopy(nowhere.name, 32, u"無此路");
        nowhere.roadClass = 0;
        EXPECT_EQ(dialog.AddAvoidedRoad(nowhere), -1);
        EXPECT_EQ(Routes().UsedSlotCount(), 1);
        // Two slots of one name in two counties: the second entry frees the second slot.
        Routes().ClearAvoidSlots();
        Routes().AvoidRoad(u"中山路", 1, 0, ids, 1);
        Routes().AvoidRoad(u"中山路", 2, 0, ids + 1, 1);
        SendMessageW(names, LB_RESETCONTENT, 0, 0);
        for (LPARAM s : {0, 1}) {
            SendMessageW(names, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"中山路"));
            SendMessageW(names, LB_SETITEMDATA, static_cast<WPARAM>(s), s);
        }
        SendMessageW(names, LB_SETCURSEL, 1, 0);
        Tap(window, 1035);
        EXPECT_TRUE(Routes().AvoidSlots()[0].HoldsIds());
        EXPECT_EQ(Routes().AvoidSlots()[0].county, 1);
        EXPECT_FALSE(Routes().AvoidSlots()[1].HoldsIds());
        EXPECT_EQ(SendMessageW(names, LB_GETCOUNT, 0, 0), 1);
        // Ten slots in use disable the add button; removing one enables it again.
        for (int i = 1; i < RouteManager::kAvoidSlots; ++i) Routes().AvoidRoad(u"路", 1, 0, ids, 1);
        EXPECT_EQ(Routes().UsedSlotCount(), 10);
        TapRow(list, 0);
        Tap(window, 1033);
        EXPECT_EQ(Routes().UsedSlotCount(), 10);
        Routes().FreeAvoidSlot(4);
        SendMessageW(names, LB_SETCURSEL, 0, 0);
        Tap(window, 1035);
        EXPECT_EQ(Routes().UsedSlotCount(), 8);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, 1033)));
    }});
    EXPECT_EQ(dialog.Show(program->Window(), context, roads), 2);
}

// Roads of classes 0 and 1 are avoided wherever the route takes them; others only in the row's
// county and town.
TEST_F(RoutePlanTest, AvoidedRoadsByClassAndArea) {
    Start();
    AddDestinations({u"甲"});
    ASSERT_EQ(App().CalculateRoute(0), 1);
    PlacesContext context = App().MakePlacesContext();
    InstructionList roads(Routes());
    AvoidRoadsDialog dialog;
    ModalScripts modal({[&](HWND) {
        const RouteInstruction* road = nullptr;
        for (int i = 0; i < roads.Count() && road == nullptr; ++i) {
            if (roads.Row(i)->kind == kRoadRow) road = roads.Row(i);
        }
        ASSERT_NE(road, nullptr);
        RouteInstruction elsewhere = *road;
        elsewhere.county = static_cast<int16_t>(road->county + 1);
        struct Case {
            uint8_t roadClass;
            bool taken;
        };
        for (const Case c : {Case{3, false}, {2, false}, {1, true}, {0, true}}) {
            SCOPED_TRACE(c.roadClass);
            Routes().ClearAvoidSlots();
            elsewhere.roadClass = c.roadClass;
            EXPECT_EQ(dialog.AddAvoidedRoad(elsewhere) >= 0, c.taken);
        }
        // In its own area any class is taken.
        Routes().ClearAvoidSlots();
        RouteInstruction own = *road;
        own.roadClass = 5;
        EXPECT_EQ(dialog.AddAvoidedRoad(own), 0);
        EXPECT_EQ(std::u16string(Routes().AvoidSlots()[0].name).substr(0, 2), std::u16string(road->name).substr(0, 2));
    }});
    dialog.Show(program->Window(), context, roads);
}

TEST_F(RoutePlanTest, PickerListsFromTheFirstIndexAndRemoves) {
    Start();
    AddDestinations({u"丁", u"丙", u"乙", u"甲"});
    RoutePointPickerDialog picker;
    {
        ModalScripts modal({[&](HWND window) {
            ASSERT_EQ(ListRowCount(picker.m_list), 2);
            TapRow(picker.m_list, 1);
            Tap(window, IDOK);
        }});
        EXPECT_EQ(picker.Show(program->Window(), Routes(), 2), 1);
        EXPECT_EQ(picker.m_picked, 3);
    }
    {
        ModalScripts modal({[&](HWND window) {
            Deselect(picker.m_list);
            Tap(window, IDOK);
        }});
        EXPECT_EQ(picker.Show(program->Window(), Routes(), 0), 1);
        EXPECT_EQ(picker.m_picked, 255);
    }
    {
        ModalScripts modal({[&](HWND window) {
            Tap(window, 1077);  // row 0 of those from 2: 丙
            EXPECT_EQ(Names(Routes()), u"甲,乙,丁,");
            Tap(window, 1077);
        }});
        EXPECT_EQ(picker.Show(program->Window(), Routes(), 2), 2);
        EXPECT_EQ(Routes().DestinationCount(), 2);
    }
}

// The main window's next-destination command: the picked one becomes destination 0 and is routed.
TEST_F(RoutePlanTest, NextDestinationCommandRoutesThePickedOne) {
    Start();
    AddDestinations({u"丙", u"乙", u"甲"});
    SetStart();
    {
        ModalScripts modal({[&](HWND window) {
            TapRow(GetDlgItem(window, 1006), 2);
            Tap(window, IDOK);
        }});
        SendMessageW(program->Window(), WM_COMMAND, kCmdNextDestination, 0);
    }
    EXPECT_EQ(Names(Routes()), u"丙,乙,甲,");
    EXPECT_EQ(Routes().HasRoute(), 1);
    // Cancel changes nothing.
    Routes().ClearRoute();
    {
        ModalScripts modal({[&](HWND window) { Tap(window, IDCANCEL); }});
        SendMessageW(program->Window(), WM_COMMAND, kCmdNextDestination, 0);
    }
    EXPECT_EQ(Names(Routes()), u"丙,乙,甲,");
    EXPECT_EQ(Routes().HasRoute(), 0);
}

// A whole trip through the screens: destinations set from the map's menu, one picked from My POI
// and one from the recent destinations; the sheet reorders and removes one, changes the mode,
// avoids a road and removes it again, and plans.
TEST_F(RoutePlanTest, PlanATripEndToEnd) {
    Start();
    HWND main = program->Window();
    const MapHeader& header = App().m_map->Header();
    const auto setPoint = [&](int32_t x, int32_t y, UINT command) {
        const MapPoint at = App().m_map->WorldToScreen(x, y);
        App().m_stylusDown = POINT{at.x, at.y};
        SendMessageW(main, WM_COMMAND, command, 0);
    };
    App().SetCenter(header.originX + 2000, header.originY + 1000);
    App().Redraw(2);
    setPoint(header.originX - 500, header.originY, 40006);
    setPoint(header.originX + 2500, header.originY + 800, 40007);
    setPoint(header.originX + 3500, header.originY + 1800, 40007);
    setPoint(header.originX + 4200, header.originY + 200, 40007);
    ASSERT_EQ(Routes().DestinationCount(), 3);
    // Newest first: the one added first is last.
    const std::u16string first(Routes().Destination(2).name);
    const std::u16string second(Routes().Destination(1).name);
    MyPoiEntry place{};
    place.x = header.originX + 1500;
    place.y = header.originY + 2500;
    place.category = 43;
    WStrCopy(place.name, 64, u"我的地點");
    App().m_myPoi.RemoveAll();
    App().m_myPoi.Clear();
    ASSERT_EQ(App().m_myPoi.Append(&place), 1);
    App().m_myPoi.Load();
    App().m_recent.Add(2, u"最近地點", header.originX + 800, header.originY + 3000);
    int32_t avoidedLinks = 0;
    std::deque<std::function<void(HWND)>> scripts;
    scripts.push_back([&](HWND sheet) {
        HWND page = PointsPage();
        HWND list = GetDlgItem(page, kDestinations);
        Tap(page, 1036);  // My POI, then the recent destinations, run the next two scripts
        Tap(page, 1020);
        ASSERT_EQ(Names(Routes()).substr(0, 10), u"最近地點,我的地點,");
        ASSERT_EQ(ListRowCount(list), 5);
        TapRow(list, 4);
        Tap(page, 1022);  // the first one moves up
        TapRow(list, 2);
        Tap(page, 1037);  // the one before it goes
        EXPECT_EQ(Names(Routes()), u"最近地點,我的地點," + first + u"," + second + u",");
        Choose(page, kModeCombo, 2);
        Choose(page, kStartCombo, 1);
        Tap(page, 1030);
        ASSERT_EQ(Routes().HasRoute(), 1);
        Tap(page, 1040);  // the avoid-roads dialog runs the last script
        ShowPage(sheet, 1);
        Screenshot("trip-roads-P");
    });
    scripts.push_back([&](HWND dialog) {
        HWND places = GetDlgItem(dialog, 1006);
        ASSERT_EQ(ListRowCount(places), 1);
        TapRow(places, 0);
        Tap(dialog, 1079);
    });
    scripts.push_back([&](HWND dialog) {
        HWND recent = GetDlgItem(dialog, 1006);
        ASSERT_GT(ListRowCount(recent), 0);
        // Newest first: the My POI place just made a destination, then the one added here.
        TapRow(recent, 1);
        Tap(dialog, 1079);
    });
    scripts.push_back([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, 1006);
        ASSERT_GT(ListRowCount(list), 0);
        TapRow(list, 0);
        Tap(dialog, 1033);
        EXPECT_EQ(Routes().UsedSlotCount(), 1);
        avoidedLinks = Routes().AvoidSlots()[0].linkCount;
        GetRoutePlanPages().points.m_planState = 0;
        Tap(dialog, 1030);  // plan again through the points page
        EXPECT_EQ(GetRoutePlanPages().points.m_planState, 2);
        EXPECT_EQ(Routes().HasRoute(), 1);
        SendMessageW(GetDlgItem(dialog, 1083), LB_SETCURSEL, 0, 0);
        Tap(dialog, 1035);
        EXPECT_EQ(Routes().UsedSlotCount(), 0);
        Tap(dialog, 1030);
    });
    OpenRoutePlan(std::move(scripts));
    EXPECT_GT(avoidedLinks, 0);
    ASSERT_EQ(Routes().HasRoute(), 1);
    EXPECT_GT(Routes().TotalLength(), 0);
    auto saved = Saved();
    EXPECT_EQ(Names(*saved), Names(Routes()));
    EXPECT_EQ(saved->DestinationCount(), 4);
    EXPECT_EQ(saved->Avoid().routeMode, 1);
    EXPECT_TRUE(saved->StartChosen());
    EXPECT_EQ(saved->HasRoute(), 1);
    EXPECT_EQ(saved->TotalLength(), Routes().TotalLength());
    EXPECT_EQ(saved->UsedSlotCount(), 0);
    EXPECT_EQ(std::u16string(saved->Destination(0).name), u"最近地點");
}

// From the map view the start and a destination can be shown on the map, which closes the sheet;
// simulate closes it asking for a simulation. Opened from elsewhere, showing is not offered.
TEST_F(RoutePlanTest, ShowOnMapAndSimulateCloseTheSheet) {
    Start();
    AddDestinations({u"乙", u"甲"});
    SetStart();
    OpenRoutePlan({[&](HWND) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(PointsPage(), 1000)));
        Tap(PointsPage(), 1000);
    }});
    EXPECT_EQ(App().m_view->CentreX(), Routes().Start().snap.footX);
    EXPECT_EQ(App().m_view->CentreY(), Routes().Start().snap.footY);
    OpenRoutePlan({[&](HWND) {
        HWND list = GetDlgItem(PointsPage(), kDestinations);
        TapRow(list, 1);
        HoldOnList(PointsPage(), list, 42003);
    }});
    EXPECT_EQ(App().m_view->CentreX(), Routes().Destination(1).snap.footX);
    EXPECT_EQ(App().m_runMode, kRunMapView);
    OpenRoutePlan({[&](HWND) {
        HWND page = PointsPage();
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1031)));
        Tap(page, 1030);
        Tap(page, 1031);
    }});
    EXPECT_EQ(App().SimulationRunning(), 1);
    App().StopSimulation();

    PlacesContext context = App().MakePlacesContext();
    context.FromMapView = 0;
    ModalScripts modal({[&](HWND) {
        HWND page = PointsPage();
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1000)));
        const auto menu = HoldOnList(page, GetDlgItem(page, kDestinations), 0);
        EXPECT_TRUE(Grayed(menu, 42003));
        EXPECT_FALSE(Grayed(menu, 42004));
    }});
    EXPECT_EQ(ShowRoutePlanSheet(GetResourceInstance(), program->Window(), &context, &App(), 0, -1), 1);
    EXPECT_EQ(context.changed, 0);
}

// The learned roads: the road asked for is chosen and shown on the small map; counts go up, an
// entry is forgotten, the whole table is cleared only on Yes; the switch unloads and loads it.
TEST_F(RoutePlanTest, LearnedRoadsPage) {
    Start();
    RegistryKey registry;
    WriteRegDword(registry, kOptionKeyPath, u"FuzzyLearningEnabled", 1);
    WCHAR directory[512] = {};
    ReadRootRegString(registry, u"InstallPath", directory, sizeof(directory));
    MapDatabase& map = *App().m_map;
    map.OpenLearningDb(directory);
    AddDestinations({u"甲"});
    ASSERT_EQ(App().CalculateRoute(0), 1);
    std::vector<int32_t> links;
    const ComputedRoute* route = Routes().GetRoute(0);
    for (int32_t s = 0; s < route->stepCount && links.size() < 3; ++s) {
        if (route->steps[s].linkId >= 0 && map.LearnLink(route->steps[s].linkId) != 0) links.push_back(route->steps[s].linkId);
    }
    ASSERT_EQ(links.size(), 3u);
    const int learned = map.LearnedCount();
    const auto countOf = [&](int32_t link) {
        for (int i = 0; i < map.LearnedCount(); ++i) {
            int32_t id = -1, count = 0;
            if (map.GetLearned(i, &id, &count) && id == link) return count;
        }
        return -1;
    };
    OpenRoutePlan({[&](HWND) {
        LearnedRoadsPage& page = GetRoutePlanPages().learned;
        platform::PumpMessagesFor(50);
        ASSERT_EQ(ListRowCount(page.m_list), learned);
        EXPECT_EQ(page.m_selectedLink, links[1]);
        EXPECT_EQ(page.m_previewShown, 1);
        EXPECT_EQ(App().m_runMode, kRunPreview);
        const int before = countOf(links[1]);
        HoldOnList(page.m_hWnd, page.m_list, 42042);
        EXPECT_GT(countOf(links[1]), before);
        Tap(page.m_hWnd, 1077);
        EXPECT_EQ(map.LearnedCount(), learned - 1);
        EXPECT_EQ(countOf(links[1]), -1);
        EXPECT_EQ(page.m_selectedLink, -1);
        // The switch off: stored, list disabled, the table unloaded.
        Tap(page.m_hWnd, 1207);
        EXPECT_EQ(ReadRegDword(registry, kOptionKeyPath, u"FuzzyLearningEnabled"), 0u);
        EXPECT_FALSE(IsWindowEnabled(page.m_list));
        EXPECT_EQ(map.LearnedCount(), 0);
        Tap(page.m_hWnd, 1207);
        EXPECT_EQ(ReadRegDword(registry, kOptionKeyPath, u"FuzzyLearningEnabled"), 1u);
        EXPECT_TRUE(IsWindowEnabled(page.m_list));
        // Clear all asks first.
        for (LPARAM link : links) map.LearnLink(static_cast<int32_t>(link));
        page.Fill();
        platform::ScriptMessageBoxAnswers({IDNO});
        Tap(page.m_hWnd, 1225);
        EXPECT_GT(map.LearnedCount(), 0);
        platform::ScriptMessageBoxAnswers({IDYES});
        Tap(page.m_hWnd, 1225);
        EXPECT_EQ(map.LearnedCount(), 0);
        EXPECT_EQ(ListRowCount(page.m_list), 0);
        WCHAR question[128] = {};
        LoadResString(40174, question, 128);
        EXPECT_EQ(platform::MessageBoxCalls().back().text, std::u16string(question));
    }}, 2, links[1]);
    EXPECT_EQ(App().m_runMode, kRunMapView);
}

// Pictures of every page and dialog on each screen shape, into the build folder.
TEST_F(RoutePlanTest, PicturesOfEveryScreenOnEveryShape) {
    for (const testsupport::Shape& shape : testsupport::kShapes) {
        SCOPED_TRACE(shape.name);
        Start(shape);
        const std::string suffix = std::string("-") + shape.name;
        AddDestinations({u"甲", u"乙", u"丙"});
        SetStart();
        ASSERT_EQ(App().CalculateRoute(0), 1);
        const MapHeader& header = App().m_map->Header();
        int32_t link = -1;
        {
            RegistryKey registry;
            WriteRegDword(registry, kOptionKeyPath, u"FuzzyLearningEnabled", 1);
            const ComputedRoute* route = Routes().GetRoute(0);
            for (int32_t s = 0; s < route->stepCount; ++s) {
                if (route->steps[s].linkId >= 0 && App().m_map->LearnLink(route->steps[s].linkId) != 0) {
                    if (link < 0) link = route->steps[s].linkId;
                }
            }
        }
        (void)header;
        std::deque<std::function<void(HWND)>> scripts;
        scripts.push_back([&](HWND sheet) {
            Tap(PointsPage(), 1030);
            Screenshot("points" + suffix);
            ShowPage(sheet, 1);
            Screenshot("roads" + suffix);
            ShowPage(sheet, 2);
            platform::PumpMessagesFor(50);
            Screenshot("learned" + suffix);
            ShowPage(sheet, 0);
            Tap(PointsPage(), 1040);
        });
        scripts.push_back([&](HWND dialog) {
            TapRow(GetDlgItem(dialog, 1006), 0);
            Tap(dialog, 1033);
            Screenshot("avoid" + suffix);
        });
        OpenRoutePlan(std::move(scripts), 0, link);
        RoutePointPickerDialog picker;
        ModalScripts modal({[&](HWND) { Screenshot("picker" + suffix); }});
        picker.Show(program->Window(), Routes(), 0);
        TearDown();
    }
}

}  // namespace

// The main window's command table (the menu bar's menus and buttons, the tap-and-hold menu, the
// navigation view's taps and image button, the start menu and the quick menus) and the menu
// preparation on WM_INITMENUPOPUP.

#include <iterator>

#include "display/ViewState.h"
#include "gps/GpsManager.h"
#include "shell/MainFrame.h"
#include "shell/ResourceLibrary.h"
#include "shell/ScreenEntries.h"
#include "shell/StartMenuWindow.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

// The popup handler compares this with LOWORD(lParam) to recognise the view menu.
constexpr int kViewMenu = 40145;          // the menu bar item of the view menu
// GetSubMenu counts items from zero by position, not by id, so an item inserted above the profile
// submenu shifts this number.
constexpr int kProfileSubmenuPosition = 3;
// The two style ids serve as the bounds of the radio group given to CheckMenuRadioItem, so they
// must stay in ascending order.
constexpr UINT kDayStyle = 42010;
constexpr UINT kNightStyle = 42011;
// Sixteen consecutive ids, 41338 to 41353, one for each profile item. The id minus kProfileFirst
// is the index into m_profiles, and the popup handler deletes the whole range before it fills the
// submenu again.
constexpr int kProfileFirst = 41338;
constexpr int kProfileLast = 41353;
// The tap-and-hold menu's items that depend on what lies under the stylus.
constexpr UINT kRemoveRoutePoint = 42001;
constexpr UINT kRecalculate = 42012;
constexpr UINT kSimulation = 42021;
constexpr UINT kDeletePlace = 42027;
constexpr UINT kLearnRoad = 42044;

// EnumWindows callback that forwards one WM_COMMAND to windows whose class is "Dialog" and whose
// title is "VoiceCmd", in any letter case. It gives TRUE even after a match, so the enumeration
// goes on to the remaining windows.
BOOL SendToVoiceCommandWindow(HWND window, LPARAM message) {
    WCHAR className[32] = {};
    WCHAR title[32] = {};
    GetClassNameW(window, className, 32);
    GetWindowTextW(window, title, 32);
    if (WStrICmp(className, u"Dialog") == 0 && WStrICmp(title, u"VoiceCmd") == 0) {
        const auto* command = reinterpret_cast<const std::pair<WPARAM, LPARAM>*>(message);
        SendMessageW(window, WM_COMMAND, command->first, command->second);
    }
    return TRUE;
}

void WaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
void NormalCursor() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }

}  // namespace

// The two closing commands come first because they must work while Running() is still null. After
// that the groups are asked in turn, the first one that gives true ends the chain, and what is
// left over goes to OnFrameCommand.
void MainFrame::OnCommand(int command, LPARAM lParam) {
    if (command == kCmdClose || command == kCmdExit) {
        // Posted, not sent, so that the window is closed from the message loop after this handler
        // has returned.
        PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return;
    }
    // The group handlers dereference m_app without a test of their own and rely on this one.
    if (Running() == nullptr) {
        return;
    }
    if (OnMenuCommand(command) || OnRouteCommand(command, lParam) || OnButtonCommand(command, lParam)) {
        return;
    }
    OnFrameCommand(command, lParam);
}

// The menus of the menu bar: screens and views.
bool MainFrame::OnMenuCommand(int command) {
    NaviApp& app = *m_app;
    RegistryKey registry;
    switch (command) {
        case 1004:
        case 42028:
            app.OpenMyBookList();
            return true;
        case 1005:
        case 42014:
            // Passes 0 for fullScreen before the screen opens and 1 after it returns. The other
            // cases that open a screen this way use the same pair, and a missing second call would
            // leave the frame in the layout for 0.
            ApplyWindowLayout(0);
            app.OpenMyPoi(0);
            ApplyWindowLayout(1);
            return true;
        case 1006:
        case 40005:
            ApplyWindowLayout(0);
            app.OpenFind(1, 255);
            ApplyWindowLayout(1);
            return true;
        case 1008:
        case 42013:
            app.OpenRoutePlan(0, -1);
            return true;
        case kCmdGpsStatus:
            ApplyWindowLayout(0);
            RunGpsStatusSheet(m_hWnd, app);
            ApplyWindowLayout(1);
            return true;
        case 1106:
            ApplyWindowLayout(0);
            app.OpenMyPoi(1);
            ApplyWindowLayout(1);
            return true;
        case 1107:
            ApplyWindowLayout(0);
            app.OpenRecent();
            ApplyWindowLayout(1);
            return true;
        case kCmdAbout:
        case 40001:
            RunAboutDialog(m_hWnd);
            return true;
        case kCmdMapSelection:
            SelectMap();
            return true;
        case kCmdOptions:
            RunOptions();
            return true;
        case 42005:
            ApplyWindowLayout(0);
            RunGpsSettingsDialog(m_hWnd, app);
            ApplyWindowLayout(1);
            return true;
        case kDayStyle:
        case kNightStyle: {
            const DWORD style = command == kDayStyle ? 0 : 1;
            // Choosing the style that is already stored skips the registry write and
            // SelectMapStyle; the Redraw below runs either way.
            if (ReadRegDword(registry, kInitKeyPath, u"MapViewStyle") != style) {
                WriteRegDword(registry, kInitKeyPath, u"MapViewStyle", style);
                app.SelectMapStyle();
            }
            app.Redraw(2);
            return true;
        }
        case 42017:
            RunLegendDialog(m_hWnd, app.m_view.get(), app.m_map.get());
            return true;
        case 42019:
            ImportPlaces(m_hWnd, app.m_routes, app.m_myPoi, app.m_map.get());
            return true;
        case 42020:
            ExportPlaces(m_hWnd, app.m_routes, app.m_myPoi, app.m_map.get());
            return true;
        case 42025:
            app.SetViewAndSave(0, 0, 0, 1);
            return true;
        case 42026: {
            WCHAR path[512] = {};
            ReadRegString(registry, kInitKeyPath, u"MainMapFile", path, sizeof(path));
            RunMapInformationDialog(m_hWnd, path, app.m_map.get());
            return true;
        }
        default:
            break;
    }
    // The profile items are created at run time, so they are matched as a range: 41340 gives index
    // 2, the third profile of the list.
    if (command >= kProfileFirst && command <= kProfileLast) {
        const int index = command - kProfileFirst;
        // An id beyond the current list does nothing but still counts as handled, so no later
        // group sees it.
        if (index < m_profiles.Count()) {
            WriteRegString(registry, kInitKeyPath, u"UserStyleProfile", m_profiles.Entry(index)->fileName);
            app.ChangeStyleProfile();
        }
        return true;
    }
    return false;
}

// The route and the places at the stylus point.
bool MainFrame::OnRouteCommand(int command, LPARAM lParam) {
    NaviApp& app = *m_app;
    switch (command) {
        case kCmdCentreOnGps:
        case kCmdCentreOnCar:
            app.CentreOnCar();
            return true;
        case kCmdClearRoute:
            app.m_routes.RemovePoint(0, 0);
            app.m_routes.RemovePoint(1, 0);
            app.MarkInstructionsForRebuild();
            app.Redraw(2);
            // Returns at once when no destination is left, so the picker opens here only for a
            // route that still has some.
            PickNextDestination();
            return true;
        case kCmdNextDestination:
            PickNextDestination();
            return true;
        case kCmdQuickMenu:
            ApplyWindowLayout(0);
            // The layout is set again only for a nonzero result, and not if the main window was
            // destroyed while the menu was up.
            if (app.RunQuickMenu(lParam != 0 ? 1 : 0) != 0 && !WindowGone()) {
                ApplyWindowLayout(1);
            }
            return true;
        case kCmdConfirmClearRoute:
            app.AskToClearRoute(kCmdClearRoute);
            return true;
        case 40006:
        case 40007:
            app.SetRouteEndAtStylus(command == 40007 ? 1 : 0);
            return true;
        case kRemoveRoutePoint:
            app.RemoveRoutePointAtStylus();
            return true;
        case 42006:
            ApplyWindowLayout(0);
            app.AddMarkAtStylus(0);
            ApplyWindowLayout(1);
            return true;
        case kRecalculate:
            // SendMessageW returns only when the handler has finished, and the application object
            // may be gone by then. Running() is therefore asked again, and the code goes through
            // m_app instead of the reference taken at the top.
            SendMessageW(m_hWnd, WM_ROUTE_POINTS_CHANGED, 2, 0);
            if (Running() != nullptr) {
                m_app->Redraw(1);
            }
            return true;
        case kSimulation:
            app.RestartSimulation();
            return true;
        case 42024:
            app.AddMarkAtStylus(1);
            return true;
        case kDeletePlace:
            app.DeleteMarkAtStylus();
            return true;
        case kLearnRoad: {
            // The popup handler makes the same lookup to decide whether this item is greyed, with
            // -1 meaning that there is no road to learn.
            const LONG road = app.LearnableRoadAtStylus();
            app.LearnRoad(road);
            app.OpenRoutePlan(2, road);
            return true;
        }
        default:
            return false;
    }
}

// The buttons: the navigation view's image button, the menu bar's GPS button, the start menu,
// the voice-command key and the voice-command window's commands.
bool MainFrame::OnButtonCommand(int command, LPARAM lParam) {
    switch (command) {
        case 1000:
        case 1001:
            // Both timers are stopped before one is set, so only the latest press counts: 1000
            // followed by 1001 within 200 ms leaves just kTimerWhereAmI running.
            KillTimer(m_hWnd, kTimerWhereAmI);
            KillTimer(m_hWnd, kTimerNextDisplay);
            SetTimer(m_hWnd, command == 1000 ? kTimerNextDisplay : kTimerWhereAmI, 200, nullptr);
            return true;
        case kMenuBarGpsButton:
            // Setting a timer id that is already running on the window replaces it, so a second
            // press within 100 ms restarts the wait and does not add another timer.
            SetTimer(m_hWnd, kTimerGpsStart, 100, nullptr);
            return true;
        case kCmdStartMenu:
            StartMenu().Show(m_hWnd);
            return true;
        case kCmdVoiceCommand:
            KillTimer(m_hWnd, kTimerVoiceKey);
            ApplyWindowLayout(0);
            ApplyWindowLayout(1);
            return true;
        case 2000:
        case 2003:
        case 2004: {
            // The pair may live on the stack because EnumWindows returns only after its last
            // callback, and the callback uses SendMessageW, which waits for the receiver.
            const std::pair<WPARAM, LPARAM> message{static_cast<WPARAM>(command), lParam};
            EnumWindows(SendToVoiceCommandWindow, reinterpret_cast<LPARAM>(&message));
            return true;
        }
        default:
            return false;
    }
}

// The run-mode switches.
void MainFrame::OnFrameCommand(int command, LPARAM lParam) {
    switch (command) {
        case kCmdNavigationView:
            // A nonzero lParam shows the wait cursor around the switch. With zero there is no
            // cursor change, and the GPS start timer is set once the view has been switched.
            if (lParam != 0) {
                WaitCursor();
                SetRunMode(kRunNavigationView, 0, 0);
                NormalCursor();
            } else {
                SetRunMode(kRunNavigationView, 0, 0);
                SetTimer(m_hWnd, kTimerGpsStart, 100, nullptr);
            }
            break;
        case kCmdMapView:
            if (lParam != 0) {
                WaitCursor();
                // Only this branch passes centreOnCar as 1; the branch for a zero lParam leaves
                // the position alone.
                SetRunMode(kRunMapView, 0, 1);
                NormalCursor();
            } else {
                SetRunMode(kRunMapView, 0, 0);
            }
            break;
        // This is the last group of the chain, so an id that nobody has claimed ends here without
        // effect.
        default:
            break;
    }
}

// Lets the user choose which destination comes next. Choosing entry 2 calls SwapDestinations(2,
// 0); choosing entry 0 needs no swap but still sends WM_ROUTE_POINTS_CHANGED, so the route is
// handled as changed in both cases.
void MainFrame::PickNextDestination() {
    NaviApp& app = *m_app;
    if (app.m_routes.DestinationCount() == 0) {
        return;
    }
    int chosen = 255;
    // The value 255 stands for no choice. Running() is tested after the picker because the program
    // can be closed while the picker is open, and app would then refer to a destroyed object.
    if (RunRoutePointPicker(m_hWnd, app.m_routes, &chosen) != 1 || chosen == 255 || Running() == nullptr) {
        return;
    }
    if (chosen != 0) {
        app.m_routes.SwapDestinations(chosen, 0);
    }
    // The handler runs to its end inside this call and may take the application with it, hence the
    // fresh test below.
    SendMessageW(m_hWnd, WM_ROUTE_POINTS_CHANGED, 0, 0);
    if (Running() != nullptr) {
        m_app->Redraw(1);
    }
}

// Runs the map dialog and, if a path was chosen, replaces the open map. An empty path means no
// choice, and then only the layout is set back.
void MainFrame::SelectMap() {
    ApplyWindowLayout(0);
    WCHAR path[512] = {};
    RunMapSelectionDialog(m_hWnd, path, static_cast<int>(std::size(path)));
    if (path[0] != 0 && Running() != nullptr) {
        NaviApp& app = *m_app;
        RegistryKey registry;
        WaitCursor();
        WriteRegString(registry, kInitKeyPath, u"UserStyleProfile", u"");
        // From here on no map is open until OpenMap succeeds, so a failure has no earlier map to
        // return to. MainMapFile is written only after success, which keeps the previous path
        // stored when the new map does not open.
        app.CloseMap();
        // A map that does not open ends the program, after its message.
        if (app.OpenMap(path) == 0) {
            if (!WindowGone()) {
                PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
            }
            return;
        }
        NormalCursor();
        WriteRegString(registry, kInitKeyPath, u"MainMapFile", path);
        // The stored InitRunMode picks the view for the new map, nonzero being the navigation
        // view, with useDefaultView set and centreOnCar clear.
        SetRunMode(ReadRegDword(registry, kInitKeyPath, u"InitRunMode") != 0 ? kRunNavigationView : kRunMapView, 1, 0);
    }
    if (!WindowGone()) {
        ApplyWindowLayout(1);
    }
}

// Remembers the settings that need extra work, runs the option sheet, then compares them with the
// registry and acts only on those that changed. The hot key is released before the sheet and
// registered again after it.
void MainFrame::RunOptions() {
    RegistryKey registry;
    ApplyWindowLayout(0);
    const bool hw69 = DeviceIs(u"hp iPAQ hw69");
    if (!hw69 && m_hotKeyRegistered) {
        // m_voiceKey is both the hot key's id and its key code. It has to be released before
        // ReadVoiceKey can change the member, or the id needed to unregister the old key would be
        // lost.
        UnregisterHotKey(m_hWnd, m_voiceKey);
        m_hotKeyRegistered = false;
    }
    const DWORD volumeControl = ReadRegDword(registry, kOptionKeyPath, u"EnableWaveVolumeCtrl");
    const DWORD language = ReadRegDword(registry, kOptionKeyPath, u"SystemLang");
    RunOptionsSheet(m_hWnd, m_app->m_map.get());
    // The sheet runs its own message loop, in which the main window can be destroyed, so m_app is
    // not touched again before this test.
    if (WindowGone() || Running() == nullptr) {
        return;
    }
    NaviApp& app = *m_app;
    // The menu bar takes its texts from the resource library, so it is rebuilt only when the
    // language changed and the new library was loaded.
    if (ReadRegDword(registry, kOptionKeyPath, u"SystemLang") != language && SwitchResourceLibrary()) {
        m_menuBar.Destroy();
        m_menuBar.Create(m_instance, m_hWnd, GetResourceInstance(), kMainMenuBar);
        if (WindowGone()) {
            return;
        }
    }
    const DWORD nowVolumeControl = ReadRegDword(registry, kOptionKeyPath, u"EnableWaveVolumeCtrl");
    // Going from 0 to 1 saves the current volume before the maximum is set; in the other order the
    // saved level would be the maximum itself. Going from 1 to 0 puts the saved level back.
    if (nowVolumeControl != volumeControl) {
        if (nowVolumeControl != 0) {
            app.SaveOrRestoreVolume(1);
            app.SetMaxVolume(0);
            m_volumeSaved = true;
        } else {
            app.SaveOrRestoreVolume(0);
            m_volumeSaved = false;
        }
    }
    ReadVoiceKey();
    if (!hw69) {
        // Uses the key just read by ReadVoiceKey. The flag records whether the registration
        // succeeded, so the next call does not try to release a key that was never obtained.
        m_hotKeyRegistered = RegisterHotKey(m_hWnd, m_voiceKey, MOD_WIN | MOD_KEYUP, m_voiceKey) != 0;
    }
    app.ReloadSettings();
    ApplyWindowLayout(1);
}

// Prepares two menus and tells them apart by lParam: the view menu has its id in the low word, and
// the tap-and-hold menu arrives with both words zero. Any other menu is left as it is.
void MainFrame::OnInitMenuPopup(HMENU menu, LPARAM lParam) {
    if (Running() == nullptr || menu == nullptr) {
        return;
    }
    NaviApp& app = *m_app;
    RegistryKey registry;
    if (LOWORD(lParam) == kViewMenu) {
        const DWORD style = ReadRegDword(registry, kInitKeyPath, u"MapViewStyle");
        // A stored value above 1 matches neither item, so the radio mark is then left alone.
        if (style <= 1) {
            CheckMenuRadioItem(menu, kDayStyle, kNightStyle, style == 0 ? kDayStyle : kNightStyle, MF_BYCOMMAND);
        }
        HMENU profiles = GetSubMenu(menu, kProfileSubmenuPosition);
        if (profiles == nullptr) {
            return;
        }
        // Removes the items added by the previous popup, or the list would grow each time the menu
        // opens. Deleting by id spares the submenu's other items, and an id that is not there is
        // simply not found.
        for (int id = kProfileFirst; id <= kProfileLast; ++id) {
            DeleteMenu(profiles, static_cast<UINT>(id), MF_BYCOMMAND);
        }
        // OnMenuCommand looks the chosen id up in this same list, so the items below must be added
        // in its order.
        m_profiles.Scan();
        WCHAR current[32] = {};
        ReadRegString(registry, kInitKeyPath, u"UserStyleProfile", current, sizeof(current));
        // With no profile stored, the check mark goes to standard.mb4 if the scan found it.
        if (current[0] == 0) {
            WStrCopy(current, std::size(current), u"standard.mb4");
        }
        // There are only 16 ids to give out, so with 20 profiles the last four are not listed.
        const int count = std::min(m_profiles.Count(), kProfileLast - kProfileFirst + 1);
        for (int i = 0; i < count; ++i) {
            const StyleProfileEntry* entry = m_profiles.Entry(i);
            const bool chosen = WStrICmp(entry->fileName, current) == 0;
            AppendMenuW(profiles, MF_STRING | (chosen ? MF_CHECKED : MF_UNCHECKED),
                        static_cast<UINT_PTR>(kProfileFirst + i), entry->title);
        }
        return;
    }
    if (LOWORD(lParam) != 0 || HIWORD(lParam) != 0) {
        return;
    }
    // Sets the state in both directions, so an item greyed for one tap becomes available again on
    // the next.
    auto grey = [menu](UINT id, bool greyed) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (greyed ? MF_GRAYED : MF_ENABLED));
    };
    grey(kRemoveRoutePoint, app.HasRoutePointAtStylus() == 0);
    grey(kDeletePlace, app.HasMarkAtStylus() == 0);
    grey(kRecalculate, app.m_routes.DestinationCount() == 0);
    grey(kSimulation, app.m_routes.HasRoute() == 0);
    grey(kLearnRoad, app.LearnableRoadAtStylus() == -1);
}

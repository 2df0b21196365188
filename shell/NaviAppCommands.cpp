// The application object's operations behind commands: the places dialogs and their context,
// the quick-menu codes, places and route points at the stylus, road learning, route
// calculation, centring on the car, the backlight and the wave volume.

#include <iterator>

#include "display/StyleProfile.h"
#include "display/TextFields.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "gps/GpsManager.h"
#include "shell/CommandIds.h"
#include "shell/NaviApp.h"
#include "shell/ResourceLibrary.h"
#include "shell/ScreenEntries.h"
#include "shell/WaveVolume.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

// Carries out what the user asks for on the route, place, map and GPS objects that the application
// object owns. Dialogs receive a PlacesContext pointing at those objects and answer through its
// flags, which decide between redrawing, recentring and starting a simulation. Quick-menu choices
// become number codes that ExecuteQuickCommand turns into direct calls or window messages. The
// stylus operations start from the last touched screen point and convert it to map coordinates.
// Methods that enter a modal loop keep the window handle in a local first, because the object may
// be gone when the loop returns.
constexpr UINT kStringClearRoute = 41383;
constexpr UINT kStringDestination = 40247;
constexpr UINT kStringStart = 40248;
constexpr UINT kStringNewPlace = 40249;
constexpr BYTE kMarkCategory = 41;
constexpr BYTE kPoiCategory = 43;
// Kept in pixels and turned into metres by the view when used, so the reach around the stylus
// looks the same on the screen while its length on the ground follows the zoom.
constexpr int kStylusPickPixels = 16;
// The foot of the route flag drawn at a route point, from the point the stylus touched.
constexpr int kFlagFootDx = -7;
constexpr int kFlagFootDy = 12;

// A close handled inside a dialog's or a message box's loop destroys the main window and this
// object with it: after each one, nothing of the object is touched unless its window still stands.
bool Closed(HWND mainWindow) { return IsWindow(mainWindow) == 0; }

// The part of a name before its first "|", at most `count` characters, appended to `text`.
void AppendFirstPart(WCHAR* text, size_t capacity, const WCHAR* name, size_t count) {
    WCHAR part[128] = {};
    GetFirstField(name, u'|', part, std::size(part) - 1);
    const size_t used = WStrLen(text);
    // With no room for at least one character and the terminator, the text stays as it is. The
    // subtraction below therefore leaves two or more characters of space.
    if (used + 1 >= capacity) {
        return;
    }
    WStrCopyN(text + used, capacity - used, part, count);
}

}  // namespace

// ---- Dialogs ---------------------------------------------------------------------------------

PlacesContext NaviApp::MakePlacesContext() {
    // The context holds pointers into this object, not copies, so it must not be used once the
    // object is destroyed. The map pointer is null while no map is loaded.
    PlacesContext context;
    context.routes = &m_routes;
    context.myPoi = &m_myPoi;
    context.recent = &m_recent;
    context.map = m_map.get();
    return context;
}

void NaviApp::OpenMyPoi(int listMode) {
    PlacesContext context = MakePlacesContext();
    // Set before the dialog runs, so the map is redrawn afterwards unless the dialog itself clears
    // the flag.
    context.changed = 1;
    HWND window = m_mainWindow;
    RunMyPoiDialog(window, context, listMode);
    if (Closed(window)) {
        return;
    }
    if (context.changed != 0) {
        Redraw(2);
    }
}

void NaviApp::OpenFind(int fromMapView, BYTE selector) {
    PlacesContext context = MakePlacesContext();
    // Without a view the centre and the style table keep the context's initial values.
    if (m_view) {
        context.centreX = m_view->CentreX();
        context.centreY = m_view->CentreY();
        context.styleTable = m_view->Table();
    }
    context.FromMapView = fromMapView;
    context.selector = selector;
    HWND window = m_mainWindow;
    RunFindSheet(window, m_instance, *this, context);
    if (Closed(window)) {
        return;
    }
    // The context is a local, so its flags can still be read after the sheet closes; the member
    // calls here are what need the window check above.
    LeavePreviewMode(context.sheetOpen);
    if (context.changed != 0) {
        Redraw(2);
    }
}

void NaviApp::OpenMyBookList() {
    PlacesContext context = MakePlacesContext();
    context.FromMapView = 1;
    HWND window = m_mainWindow;
    RunMyBookList(window, m_myBook, context);
    // Another MyBook was chosen: the map shows its places.
    if (!Closed(window) && context.changed != 0) {
        Redraw(2);
    }
}

void NaviApp::OpenRecent() {
    PlacesContext context = MakePlacesContext();
    HWND window = m_mainWindow;
    // The redraw is posted rather than called, so it runs from the message loop after this method
    // has returned.
    if (RunRecentDialog(window, context, 1) == 1 && !Closed(window)) {
        PostMessageW(window, WM_REDRAW_MAP, 1, 0);
    }
}

void NaviApp::OpenRoutePlan(int startPage, LONG roadId) {
    PlacesContext context = MakePlacesContext();
    if (m_view) {
        context.centreX = m_view->CentreX();
        context.centreY = m_view->CentreY();
    }
    context.FromMapView = m_runMode == kRunMapView ? 1 : 0;
    HWND window = m_mainWindow;
    RunRoutePlanSheet(window, m_instance, *this, context, startPage, roadId);
    if (Closed(window)) {
        return;
    }
    LeavePreviewMode(context.sheetOpen);
    // Done whatever the sheet reports, before one of three outcomes is chosen: a requested
    // simulation wins over a changed place, and a plain redraw is left for the rest.
    MarkInstructionsForRebuild();
    if (context.startSimulation == 1) {
        RestartSimulation();
    } else if (context.changed != 0) {
        ShowPoint(context.centreX, context.centreY);
    } else {
        Redraw(2);
    }
}

void NaviApp::OpenAvoidRoads() {
    PlacesContext context;
    context.routes = &m_routes;
    context.map = m_map.get();
    std::unique_ptr<InstructionList> roads(new (std::nothrow) InstructionList(m_routes));
    if (!roads) {
        return;
    }
    HWND window = m_mainWindow;
    // PollGpsFix returns at once while this is set, so no fix can start a re-route while the list
    // made from the current route is on show. It has to be cleared on the way out, or the car
    // would no longer be followed.
    m_busy = 1;
    const int result = RunAvoidRoadsDialog(window, context, *roads);
    roads.reset();
    if (Closed(window)) {
        return;
    }
    m_busy = 0;
    // Only a result of 1 leads to a new calculation; any other result just redraws the map. The
    // calculation can show a message of its own, which is why the window is checked a second time
    // after it.
    if (result == 1) {
        m_routes.ClearStartChosen();
        CalculateRoute(1);
        if (Closed(window)) {
            return;
        }
    }
    Redraw(2);
}

int NaviApp::RunQuickMenu(int toSubMenu) {
    // Stays set through the menus and the chosen command, and PollGpsFix ignores fixes for that
    // whole time. It is cleared at the end only if the window still stands.
    m_quickMenuOpen = 1;
    PlacesContext context;
    context.routes = &m_routes;
    context.myPoi = &m_myPoi;
    context.map = m_map.get();
    context.gps = m_gps.get();
    HWND window = m_mainWindow;
    int code = 0;
    // A nonzero toSubMenu skips the first menu and goes straight to the second. From the first
    // menu, code 4 leads to the same place, and the second menu's code then replaces it.
    if (!toSubMenu) {
        code = RunQuickMenuWindow(window, context, SimulationRunning());
    }
    if (!Closed(window) && (code == 4 || toSubMenu)) {
        code = RunQuickSubMenu(window, context);
    }
    if (Closed(window)) {
        return 0;
    }
    // Mode 3 is the one ShowCompassScreen sets. It is left before the command runs, so code 20 can
    // set it again without being undone here.
    if (m_navViewMode == 3) {
        CycleNavViewMode(1);
    }
    const int result = ExecuteQuickCommand(code);
    if (Closed(window)) {
        return 0;
    }
    // A result of 2 means that no further redraw is wanted. Codes without a case, such as 0, also
    // give 2, so a menu that yields no command leaves the picture alone.
    if (result != 2) {
        Redraw(0);
    }
    m_quickMenuOpen = 0;
    return result;
}

// The result matters to RunQuickMenu: 2 suppresses its closing redraw, 0 and 1 allow it. Sent
// messages are handled before this method returns, while posted ones wait until the menu code has
// unwound.
int NaviApp::ExecuteQuickCommand(int code) {
    MarkInstructionsForRebuild();
    switch (code) {
        case 3:
            SendMessageW(m_mainWindow, WM_COMMAND, kCmdMapView, 1);
            return 0;
        case 5:
            SendMessageW(m_mainWindow, WM_COMMAND, kCmdGpsStatus, 0);
            return 2;
        case 6:
            KeepPositionAsPlace();
            return 2;
        case 7:
            OpenAvoidRoads();
            return 1;
        case 8: {
            // Flips the stored setting: 0 becomes 1 and any other value becomes 0. It is written
            // before SelectMapStyle and the drawing that follows.
            const DWORD style = ReadRegDword(m_registry, kInitKeyPath, u"MapViewStyle") == 0 ? 1 : 0;
            WriteRegDword(m_registry, kInitKeyPath, u"MapViewStyle", style);
            SelectMapStyle();
            DrawNavView(2);
            return 1;
        }
        case 9:
            PostMessageW(m_mainWindow, WM_COMMAND, kCmdOptions, 0);
            return 0;
        case 10:
            // The beep comes only when sound is switched on, after the setting has been stored.
            if (ReadRegDword(m_registry, kInitKeyPath, u"PlaySound") != 0) {
                WriteRegDword(m_registry, kInitKeyPath, u"PlaySound", 0);
            } else {
                WriteRegDword(m_registry, kInitKeyPath, u"PlaySound", 1);
                DefaultBeep();
            }
            return 2;
        case 11:
            // One code both starts and stops. A running simulation is stopped even if the route is
            // gone, but starting one needs a route; with neither, only the view is drawn.
            if (SimulationRunning()) {
                if (m_routes.HasRoute()) {
                    m_routes.BuildManeuvers();
                }
                StopSimulation();
            } else if (m_routes.HasRoute()) {
                m_routes.BuildManeuvers();
                StartSimulation();
            }
            DrawNavView(2);
            return 1;
        case 12:
            // Drops the start and the first destination, then clears the guidance that belonged to
            // them. With destinations A and B, A goes and B remains, so the count is 1 and the
            // command for the next destination is posted.
            StopSimulation();
            m_routes.RemovePoint(0, 0);
            m_routes.RemovePoint(1, 0);
            ResetFixAndGuidance();
            ResetJunctionInfo();
            Redraw(2);
            if (m_routes.DestinationCount() > 0) {
                PostMessageW(m_mainWindow, WM_COMMAND, kCmdNextDestination, 0);
            }
            return 2;
        case 13: {
            DrawNavView(0);
            const MyPoiSlot* home = m_myPoi.FindHome();
            if (home == nullptr) {
                return 2;
            }
            // FindHome returns a pointer into the place store. The copy keeps the name and
            // position usable below whatever happens to that slot.
            const MyPoiEntry entry = home->entry;
            // Without the home destination the route would go to the one before it.
            if (m_routes.AddDestination(entry.x, entry.y, 0, 0, entry.name) != 1) {
                return 1;
            }
            m_recent.Add(3, entry.name, entry.x, entry.y);
            HWND window = m_mainWindow;
            CalculateRoute(1);
            if (!Closed(window)) {
                Redraw(2);
            }
            return 1;
        }
        case 14: OpenMyPoi(1); return 1;
        case 15: OpenRecent(); return 1;
        case 16: OpenFind(0, 255); return 1;
        case 17: OpenRoutePlan(0, -1); return 1;
        case 18:
            PostMessageW(m_mainWindow, WM_COMMAND, kCmdVoiceCommand, 0);
            return 0;
        case 19:
            PostMessageW(m_mainWindow, WM_COMMAND, kCmdMapSelection, 0);
            return 0;
        case 20:
            ShowCompassScreen();
            return 1;
        case 21:
            if (m_gps) {
                m_gps->Close();
            }
            PostMessageW(m_mainWindow, WM_COMMAND, kCmdExit, 0);
            return 0;
        case 22:
            // Only a posted start menu restores the layout itself.
            return AskToClearRoute(kCmdStartMenu) ? 0 : 1;
        default:
            return 2;
    }
}

// Returns 1 only when the user answered Yes and the command was posted. Nothing is removed here;
// that is left to the handler of commandOnYes. With no destination it returns 0 without asking.
int NaviApp::AskToClearRoute(int commandOnYes) {
    if (m_routes.DestinationCount() == 0) {
        return 0;
    }
    WCHAR format[128] = {};
    LoadResString(kStringClearRoute, format, static_cast<int>(std::size(format)));
    WCHAR name[RouteManager::kMaxNameChars + 1] = {};
    // Only the first destination is named in the question, cut to the route manager's longest name
    // so that it fits the buffer.
    WStrCopyN(name, std::size(name), m_routes.Destination(0).name, RouteManager::kMaxNameChars);
    WCHAR text[192] = {};
    WFormat(text, std::size(text), format, name);
    // Read before the box opens, so that neither the test of the answer nor the post touches the
    // object after the modal loop.
    HWND mainWindow = m_mainWindow;
    if (MessageBoxW(mainWindow, text, kProgramTitle, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        return 0;
    }
    PostMessageW(mainWindow, WM_COMMAND, static_cast<WPARAM>(commandOnYes), 0);
    return 1;
}

void NaviApp::KeepPositionAsPlace() {
    GpsSampleSlot slot{};
    if (!m_gps || !m_gps->CopySlot(&slot)) {
        return;
    }
    const GpsSample& sample = slot.sample;
    // Only a sample with status 'A' is kept; with any other status the method ends without storing
    // a place.
    if (sample.status != 'A') {
        return;
    }
    MyPoiEntry entry{};
    entry.x = sample.longitude;
    entry.y = sample.latitude;
    entry.category = kPoiCategory;
    WStrCopy(entry.name, std::size(entry.name), u"MOB");
    SearchResult found{};
    // The road matched to the car is tried first, and the object drawn at the position only if
    // there is none. Without a name from either, the place is called just "MOB".
    bool named = MatchedRoadRecord(&found);
    if (!named) {
        const POINT screen = MapToScreen(POINT{sample.longitude, sample.latitude});
        named = ObjectAtPoint(screen.x, screen.y, &found) != 0;
    }
    if (named && found.name[0] != 0) {
        WStrCat(entry.name, std::size(entry.name), u"-");
        // A found name "Main St|A1" gives "MOB-Main St". The limit of 27 characters keeps the
        // whole name within 31.
        AppendFirstPart(entry.name, std::size(entry.name), found.name, 27);
    }
    m_recent.Add(0, entry.name, entry.x, entry.y);
    m_myPoi.Clear();
    m_myPoi.Append(&entry);
    m_myPoi.Load();
}

// ---- Places at the stylus --------------------------------------------------------------------

POINT NaviApp::StylusMapPoint() { return ScreenToMap(m_stylusDown); }

// Names the new place after the object at the point, up to its first "|", or after a resource
// string if there is none. The category becomes 43 only for a named object of kind 0 and is 41
// otherwise.
void NaviApp::AddMark(LONG x, LONG y, int withoutDialog) {
    MyPoiEntry entry{};
    entry.x = x;
    entry.y = y;
    entry.category = kMarkCategory;
    SearchResult found{};
    const POINT screen = MapToScreen(POINT{x, y});
    if (ObjectAtPoint(screen.x, screen.y, &found) && found.name[0] != 0) {
        AppendFirstPart(entry.name, std::size(entry.name), found.name, 63);
        if (found.kind == 0) {
            entry.category = kPoiCategory;
        }
    }
    if (entry.name[0] == 0) {
        LoadResString(kStringNewPlace, entry.name, static_cast<int>(std::size(entry.name)));
    }
    // Shared by both ways of adding a place. It works on members through `this`, so after the
    // dialog it may run only once the window check has passed.
    auto keep = [this](const MyPoiEntry& kept) {
        m_recent.Add(3, kept.name, kept.x, kept.y);
        m_myPoi.Clear();
        m_myPoi.Append(&kept);
        m_myPoi.Load();
        Redraw(2);
    };
    if (withoutDialog) {
        // Set only when no dialog is shown; otherwise the entry reaches the dialog with the alert
        // still at zero.
        entry.approachAlert = 1;
        keep(entry);
        return;
    }
    HWND window = m_mainWindow;
    const int kept = RunPlaceEditDialog(window, m_map.get(), entry);
    if (Closed(window)) {
        return;
    }
    if (kept == 1) {
        keep(entry);
    }
    // A press and a release of Escape follow the dialog whether or not the place was kept. Both
    // halves are needed, or the key would count as held down; the silent flag suppresses the key
    // click.
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_SILENT, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
}

void NaviApp::AddMarkAtStylus(int withoutDialog) {
    if (m_runMode != kRunMapView) {
        return;
    }
    const POINT at = StylusMapPoint();
    AddMark(at.x, at.y, withoutDialog);
}

int NaviApp::HasMarkAtStylus() {
    if (!m_view) {
        return 0;
    }
    const POINT at = StylusMapPoint();
    return m_myPoi.FindNear(at.x, at.y, m_view->PixelsToMetres(kStylusPickPixels), MyPoiStore::kAnyCategory, 0) !=
                   nullptr
               ? 1
               : 0;
}

void NaviApp::DeleteMarkAtStylus() {
    if (!m_view) {
        return;
    }
    const POINT at = StylusMapPoint();
    const MyPoiSlot* near =
        m_myPoi.FindNear(at.x, at.y, m_view->PixelsToMetres(kStylusPickPixels), MyPoiStore::kAnyCategory, 0);
    if (near != nullptr) {
        // The found pointer leads into the store that Remove changes, so the slot is copied and
        // the copy is handed over. The places are loaded again only if something was removed.
        const MyPoiSlot slot = *near;
        if (m_myPoi.Remove(slot)) {
            m_myPoi.Load();
        }
    }
    Redraw(2);
}

// ---- Route points at the stylus --------------------------------------------------------------

int NaviApp::NearRoutePoint(int isDestination) {
    if (!m_view) {
        return -1;
    }
    // Moves the touched point to where the foot of a flag would be: a touch at (100, 200) looks
    // for a route point at (93, 212). The result is the index of the point found, and a negative
    // value means none.
    const POINT at = ScreenToMap(POINT{m_stylusDown.x + kFlagFootDx, m_stylusDown.y + kFlagFootDy});
    return m_routes.FindPointNear(isDestination, at.x, at.y, m_view->PixelsToMetres(kStylusPickPixels));
}

int NaviApp::HasRoutePointAtStylus() {
    if (m_routes.DestinationCount() > 0 && NearRoutePoint(1) >= 0) {
        return 1;
    }
    return m_routes.Start().IsSet() && NearRoutePoint(0) >= 0 ? 1 : 0;
}

void NaviApp::RemoveRoutePointAtStylus() {
    // Destinations go before the start, so where both lie within reach of the stylus only the
    // destination is removed.
    const int destination = m_routes.DestinationCount() > 0 ? NearRoutePoint(1) : -1;
    if (destination >= 0) {
        m_routes.RemovePoint(1, destination);
    } else if (m_routes.Start().IsSet() && NearRoutePoint(0) >= 0) {
        m_routes.RemovePoint(0, 0);
    }
    Redraw(2);
}

void NaviApp::SetRouteEndAtStylus(int asDestination) {
    if (m_runMode != kRunMapView) {
        return;
    }
    WCHAR name[RouteManager::kMaxNameChars + 1] = {};
    SearchResult found{};
    if (ObjectAtPoint(m_stylusDown.x, m_stylusDown.y, &found) && found.name[0] != 0) {
        AppendFirstPart(name, std::size(name), found.name, RouteManager::kMaxNameChars);
    }
    if (name[0] == 0) {
        LoadResString(asDestination ? kStringDestination : kStringStart, name, static_cast<int>(std::size(name)));
    }
    const POINT at = StylusMapPoint();
    // Recorded before the route manager is asked, so the place is among the recent ones even if
    // the point is then not accepted.
    m_recent.Add(2, name, at.x, at.y);
    // The message of a point off every road may see the program closed.
    HWND window = m_mainWindow;
    if (asDestination) {
        m_routes.AddDestination(at.x, at.y, 0, 0, name);
    } else {
        m_routes.SetStart(at.x, at.y, 0, 0, name);
    }
    if (Closed(window)) {
        return;
    }
    Redraw(1);
}

// ---- Road learning ---------------------------------------------------------------------------

LONG NaviApp::LearnableRoadAtStylus() {
    SearchResult found{};
    // A road can be learned only if a map is loaded, the object under the stylus is of kind 1 and
    // the map counts its class as a road. In all other cases the result is -1.
    if (!m_map || IdentifyAt(m_stylusDown.x, m_stylusDown.y, &found) == 0 || found.kind != 1 ||
        m_map->IsRoadClass(found.featureClass) == 0) {
        return -1;
    }
    return found.key;
}

// ---- Route simulation ------------------------------------------------------------------------

void NaviApp::RestartSimulation() {
    // PollGpsFix moves nothing outside the navigation view, so that view is entered first, with a
    // sent message that is handled before the next step.
    if (m_runMode == kRunMapView) {
        SendMessageW(m_mainWindow, WM_COMMAND, kCmdNavigationView, 1);
    }
    // Code 11 is a toggle, so a simulation still running would be stopped by it instead of started
    // anew.
    StopSimulation();
    ExecuteQuickCommand(11);
}

void NaviApp::CentreOnCar() {
    LONG x = m_routes.MapCentreX();
    LONG y = m_routes.MapCentreY();
    // During a simulation the sample's position replaces the route's map centre, but only if the
    // lock is obtained and neither coordinate is 0. If the position finally chosen has a 0 in it,
    // the map does not move.
    if (SimulationRunning() && m_gps && m_gps->LockRead() != 0) {
        const GpsSample& sample = m_gps->Slot().sample;
        if (sample.longitude != 0 && sample.latitude != 0) {
            x = sample.longitude;
            y = sample.latitude;
        }
        m_gps->Unlock();
    }
    if (x != 0 && y != 0) {
        ShowPoint(x, y);
    }
}

void NaviApp::ShowCompassScreen() {
    m_navViewMode = 3;
    LayoutChildWindows();
    DrawNavView(2);
    if (m_imageButton != nullptr) {
        InvalidateRect(m_imageButton, nullptr, FALSE);
    }
}

// ---- Device ----------------------------------------------------------------------------------

void NaviApp::SetBacklightRequirement(int release) {
    // Once a needed function was not found in the library, this flag is 0 and later calls end
    // here.
    if (!m_backlightAvailable) {
        return;
    }
    HMODULE coredll = LoadLibraryW(u"Coredll.dll");
    if (coredll == nullptr) {
        return;
    }
    using SetFunction = HANDLE (*)(LPCWSTR, CEDEVICE_POWER_STATE, ULONG, LPVOID, ULONG);
    using ReleaseFunction = DWORD (*)(HANDLE);
    if (!release) {
        // A handle already held is not requested again, so repeated calls keep a single
        // requirement and one release is enough to end it.
        if (m_powerRequirement == nullptr) {
            auto set = reinterpret_cast<SetFunction>(
                reinterpret_cast<void (*)()>(GetProcAddressW(coredll, u"SetPowerRequirement")));
            if (set == nullptr) {
                m_backlightAvailable = 0;
            } else {
                // Asks the power manager to keep the backlight device in D0, its full-power state,
                // until the handle is released. A null result leaves the member null, so the next
                // call tries again.
                m_powerRequirement = set(u"BKL1:", D0, POWER_NAME, nullptr, 0);
            }
        }
    } else if (m_powerRequirement != nullptr) {
        auto releaseRequirement = reinterpret_cast<ReleaseFunction>(
            reinterpret_cast<void (*)()>(GetProcAddressW(coredll, u"ReleasePowerRequirement")));
        if (releaseRequirement == nullptr) {
            m_backlightAvailable = 0;
        } else {
            releaseRequirement(m_powerRequirement);
        }
        m_powerRequirement = nullptr;
    }
    if (!m_backlightAvailable) {
        m_powerRequirement = nullptr;
    }
    FreeLibrary(coredll);
}

namespace {
// Shared by the whole process and 0 until the first save, so a restore without an earlier save
// sets the volume to 0.
DWORD g_savedWaveVolume = 0;
}

void NaviApp::SaveOrRestoreVolume(int save) {
    if (save) {
        g_savedWaveVolume = GetWaveVolume();
    } else {
        SetWaveVolume(g_savedWaveVolume);
    }
}

void NaviApp::SetMaxVolume(int beep) {
    // The left and right channels take 16 bits each, so all bits set means full volume on both.
    // The earlier volume is not stored here; a caller who wants it back must save it beforehand.
    SetWaveVolume(0xFFFFFFFFu);
    if (beep) {
        DefaultBeep();
    }
}

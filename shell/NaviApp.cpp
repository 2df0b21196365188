/*
 * Runs the map program's main window: it builds the parts, opens and closes a map with its style
 * profile, lays out the controls and turns stylus input into zooming, panning and balloons.
 * Drawing has two stages: a redraw renders into the renderer's composite and invalidates the
 * window, then Paint copies the composite through m_backBuffer to the screen. m_runMode chooses
 * between map view and navigation view, and m_navViewMode chooses the display within the latter.
 * The registry carries view positions, levels and options from one step to the next, so a new
 * value has to be written before the layout or style code that reads it back. The map and several
 * parts are allocated without exceptions and can be null, which is why so many methods test them
 * first.
 */
#include "shell/NaviApp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "commctrl.h"
#include "display/GdiObjects.h"
#include "display/TextFields.h"
#include "display/StyleProfile.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "gps/GpsManager.h"
#include "guidance/ManeuverClassifier.h"
#include "places/OwnedFile.h"
#include "shell/CommandIds.h"
#include "shell/ResourceLibrary.h"
#include "settings/RegistryAccess.h"
#include "settings/SettingsTable.h"
#include "wstr.h"

namespace {

constexpr int kPathChars = 512;
constexpr int kImageButtonId = 1000;
constexpr int kItineraryListId = 1002;
constexpr UINT kStringMapOpenFailed = 40169;
constexpr UINT kStringProfileLoadFailed = 40173;
// A move has to leave this square around the down point before the map pans; a release
// within the smaller one is a tap.
constexpr int kPanStart = 5;
// Compared with <= while kPanStart is compared with <, so a movement of 4 pixels on both axes is
// still a tap and 5 on either axis starts a pan.
constexpr int kTapSlop = 4;
// The navigation view: the strip at the top that opens the quick sub-menu (or asks to clear the
// route), and the bottom panel of the map displays that takes no tap.
constexpr int kNavTopStrip = 85;
constexpr int kNavBottomPanel = 40;
// A zoom by hand in the navigation view holds automatic zoom off this long.
constexpr UINT kAutoZoomPause = 10000;

// Asked from the system on each call, so buffers and layouts made after a screen rotation get the
// new size.
int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// The right and bottom edges are excluded: rectangles that share an edge do not both match a
// point, and an empty rectangle matches none. Controls that are not shown are switched off by
// emptying their rectangle.
bool PointIn(const RECT& rect, int x, int y) { return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom; }

void SetRectValues(RECT& rect, LONG left, LONG top, LONG right, LONG bottom) { rect = RECT{left, top, right, bottom}; }

// The knob's step along a track for a level range; at least 1 pixel, whatever the profile says.
LONG PixelsPerLevel(LONG trackLength, int levels) { return levels > 0 ? std::max<LONG>(1, trackLength / levels) : 1; }

// Why a map file did not open: logged on stderr, and as a line ("<file>: <reason>") for the
// message under the resource library's text, so the user learns which file to replace. Without
// a reason from the facade, the facade or the view state could not be made.
void DescribeMapOpenFailure(const WCHAR* path, const MapDatabase* map, WCHAR* line, size_t capacity) {
    // A missing map object, or one that gives no reason, is reported as lack of memory.
    const MapOpenFailure failure = map != nullptr && map->OpenFailure() != MapOpenFailure::kNone
                                       ? map->OpenFailure()
                                       : MapOpenFailure::kOutOfMemory;
    const char* reason = MapOpenFailureText(failure);
    std::fprintf(stderr, "tarvoma: map file %s did not open: %s\n", Utf16ToUtf8(path).c_str(), reason);
    // path is UTF-16 and goes through %s; reason is a char string and needs %S.
    WFormat(line, capacity, u"%s: %S", path, reason);
}

}  // namespace

// Gives 1 only for a name that cannot lead out of the directory it is appended to: "city.mb4"
// passes, while "..\city.mb4", "C:city.mb4", "..", an empty name and null give 0.
int IsBareFileName(const WCHAR* name) {
    if (name == nullptr || name[0] == 0) {
        return 0;
    }
    if (WStrChr(name, u'\\') != nullptr || WStrChr(name, u'/') != nullptr || WStrChr(name, u':') != nullptr) {
        return 0;
    }
    return WStrCmp(name, u".") != 0 && WStrCmp(name, u"..") != 0 ? 1 : 0;
}

NaviAppBase::~NaviAppBase() = default;

// ---- Life cycle ------------------------------------------------------------------------------

NaviApp::NaviApp(HINSTANCE instance, HWND mainWindow) {
    // Runs before CreateParts and the reads below, which take their settings from the same
    // registry.
    WriteFirstRunDefaults(m_registry);
    ResetFixAndGuidance();
    ResetJunctionInfo();
    // May stay null when memory is short; RefreshItinerary then shows an empty list.
    m_instructions.reset(new (std::nothrow) InstructionList(m_routes));
    if (m_instructions) {
        m_instructions->SetTextLoader(LoadResString);
    }
    // m_instance is assigned only further down, so the handle is passed as an argument.
    CreateParts(instance, mainWindow);
    ConnectVoice();
    m_autoZoomAllowed = 1;
    m_renderer.SetupPerspective(ScreenWidth(), ScreenHeight());
    m_instance = instance;
    // A stored value above 3 is not rejected here; DrawNavigationMap draws the flat map for it.
    m_navViewMode = static_cast<BYTE>(ReadRegDword(m_registry, kInitKeyPath, u"NavViewMode"));
    // The centre that SaveView stored for the navigation view. Coordinates are kept as DWORDs, and
    // the cast back restores the sign: -5 is stored as 4294967291 and read as -5. TryOpenMap later
    // replaces this centre with the origin of the map header.
    m_routes.SetMapCentre(static_cast<int32_t>(ReadRegDword(m_registry, kInitKeyPath, u"NavViewGisX")),
                          static_cast<int32_t>(ReadRegDword(m_registry, kInitKeyPath, u"NavViewGisY")));
    m_routes.SetSnapFailureNotice(ShowSnapFailure, this);
    ResetFixAndGuidance();
    ResetJunctionInfo();
}

// Makes the bitmap in which Paint assembles a frame, at startup and again after a screen shape
// change. The old bitmap must not be selected into a DC at that moment; the painters select it
// only through a local BitmapDc. The balloon gets the new handle because the one it was given
// before has just been deleted.
void NaviApp::CreateBackBuffer() {
    if (m_backBuffer != nullptr) {
        DeleteObject(m_backBuffer);
    }
    HDC dc = GetDC(m_mainWindow);
    // Made from the window's DC and not from a memory DC, since a new memory DC would yield a
    // monochrome bitmap.
    m_backBuffer = CreateCompatibleBitmap(dc, ScreenWidth(), ScreenHeight());
    ReleaseDC(m_mainWindow, dc);
    m_balloon.SetFrame(m_backBuffer);
}

// Stores the window handle first, because CreateBackBuffer and RendererParts read it from the
// member. No map is open yet, so the file paths set here are only used when TryOpenMap loads the
// lists.
void NaviApp::CreateParts(HINSTANCE instance, HWND mainWindow) {
    m_mainWindow = mainWindow;
    CreateBackBuffer();
    m_gps.reset(new (std::nothrow) GpsManager(mainWindow));
    m_view.reset(new (std::nothrow) ViewState());

    WCHAR path[kPathChars];
    InstallFilePath(path, kPathChars, u"~rtrst.tmp");
    m_routes.SetFilePath(path);
    m_routes.SetManeuverClassifier(AssignManeuverCodes, nullptr);
    m_recent.SetDefaultPath();
    m_myPoi.SetDefaultPath();

    m_zoom.LoadBitmaps(instance);
    RendererSetup setup;
    setup.instance = instance;
    setup.resources = GetResourceInstance();
    setup.screenShape = CurrentScreenShape();
    // The database pointer in these sources is still null; TryOpenMap passes a new set once the
    // map is open.
    setup.sources = RendererParts();
    setup.options = ReadRendererOptions(m_registry);
    m_renderer.Create(setup);

    // Created without WS_VISIBLE and with no size: LayoutChildWindows places it and shows it in
    // the navigation view.
    m_imageButton = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 0, 0, mainWindow,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kImageButtonId)), instance, nullptr);
    // With LVS_OWNERDATA the control stores no rows, only their number, which RefreshItinerary
    // sets; with LVS_OWNERDRAWFIXED the parent window draws them.
    m_itinerary.m_hWnd = CreateWindowExW(0, WC_LISTVIEWW, u"",
                                         WS_CHILD | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_AUTOARRANGE |
                                             LVS_OWNERDRAWFIXED | LVS_OWNERDATA | LVS_NOCOLUMNHEADER,
                                         0, 0, 0, 0, mainWindow,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(kItineraryListId)), instance,
                                         nullptr);
    m_balloon.Create(instance, mainWindow);
    if (m_itinerary.m_hWnd != nullptr) {
        SendMessageW(m_itinerary.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
        SendMessageW(m_itinerary.m_hWnd, CCM_SETVERSION, 524, 0);
        m_itinerary.InsertColumn(0, 100, u"");
    }
}

// Collects plain pointers to parts this object owns. They go stale when m_map is replaced or
// dropped, so the result has to be passed to SetSources again after each such change. The
// database, view and GPS entries can be null.
RendererSources NaviApp::RendererParts() {
    RendererSources sources;
    sources.window = m_mainWindow;
    sources.database = m_map.get();
    sources.view = m_view.get();
    sources.myPoi = &m_myPoi;
    sources.myBook = &m_myBook;
    sources.recent = &m_recent;
    sources.routes = &m_routes;
    sources.gps = m_gps.get();
    sources.zoom = &m_zoom;
    sources.fix = &m_fix;
    return sources;
}

// Takes the parts down so that users of a part let go of it before it is deleted. The route and
// the recent list are written by CloseMap and not here, so a caller that wants them kept has to
// close the map first.
NaviApp::~NaviApp() {
    // Needs m_view, so it comes before anything is released.
    SaveView(m_runMode);
    m_balloon.Destroy();
    if (m_backBuffer != nullptr) {
        DeleteObject(m_backBuffer);
        m_backBuffer = nullptr;
    }
    // The parts the renderer draws from go now.
    m_renderer.SetSources(RendererSources{});
    m_routes.SetMap(nullptr);
    if (m_map) {
        m_map->CloseLearningDb();
        m_map->Close();
        m_map.reset();
    }
    // Goes before m_profile, because its style table points into the profile.
    m_view.reset();
    if (m_gps) {
        m_gps->Close();
        m_gps.reset();
    }
    // The button is a child of the main window and is already gone if that window was destroyed
    // first.
    if (m_imageButton != nullptr && IsWindow(m_imageButton)) {
        DestroyWindow(m_imageButton);
    }
    m_profile.reset();
}

// ---- Map -------------------------------------------------------------------------------------

int NaviApp::OpenMapDatabase(const WCHAR* path) {
    // The object stays in m_map even when Open fails, so that TryOpenMap can still ask it for the
    // reason before CloseMap deletes it.
    m_map.reset(new (std::nothrow) MapDatabase());
    if (!m_map || m_view == nullptr) {
        return 0;
    }
    // The last two values are the anchor, here the middle of the screen: 120, 160 on a 240 by 320
    // screen. LayoutChildWindows moves it for the navigation displays.
    ScreenSetup screen{m_view->ScreenWidth(), m_view->ScreenHeight(), m_view->ScreenWidth() / 2,
                       m_view->ScreenHeight() / 2};
    if (m_map->Open(path, screen, 1) == 0) {
        return 0;
    }
    m_map->CurrentView() = ViewWindow{};
    m_viewport.AllocateFlags(*m_map);
    return 1;
}

// A free function that works on the window handle and the caller's copy of the detail, so it does
// not depend on a NaviApp that may be deleted while the message is up. Opened and Refused show
// nothing.
void ShowMapOpenFailure(HWND owner, OpenMapResult failure, const WCHAR* detail) {
    if (failure == OpenMapResult::Opened || failure == OpenMapResult::Refused) {
        return;
    }
    // A failed open returns before TryOpenMap reaches its own switch back to the arrow.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // Sized for the longest case: up to 127 characters of message, the line break, up to
    // kOpenFailureDetailChars - 1 characters of detail and the terminator.
    WCHAR text[128 + kOpenFailureDetailChars] = {};
    LoadResString(failure == OpenMapResult::MapFile ? kStringMapOpenFailed : kStringProfileLoadFailed, text, 128);
    if (detail != nullptr && detail[0] != 0) {
        WStrCat(text, std::size(text), u"\n");
        WStrCat(text, std::size(text), detail);
    }
    MessageBoxW(owner, text, kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
}

// Returns 1 for an opened map. A refused call returns 0 silently, while a map file or profile that
// did not load returns 0 after a message.
int NaviApp::OpenMap(const WCHAR* path) {
    const OpenMapResult failure = TryOpenMap(path);
    if (failure == OpenMapResult::Opened) {
        return 1;
    }
    // Nothing of this object is used after the message: it may be gone by then.
    WCHAR detail[kOpenFailureDetailChars] = {};
    WStrCopy(detail, std::size(detail), m_openFailureDetail);
    ShowMapOpenFailure(m_mainWindow, failure, detail);
    return 0;
}

// Opens the map in dependent steps: the database, the style profile named in its header, then the
// places, the route and the tracker that work on it. A failure in the first two is rolled back
// with CloseMap, so the object ends with a complete map or with none. With a map already open, or
// without a path, it is refused and nothing but the failure text changes.
OpenMapResult NaviApp::TryOpenMap(const WCHAR* path) {
    m_openFailureDetail[0] = 0;
    if (m_map || path == nullptr || path[0] == 0) {
        return OpenMapResult::Refused;
    }
    if (OpenMapDatabase(path) == 0) {
        // Has to come before CloseMap, which deletes the map object that holds the reason.
        DescribeMapOpenFailure(path, m_map.get(), m_openFailureDetail, std::size(m_openFailureDetail));
        CloseMap();
        return OpenMapResult::MapFile;
    }
    const MapHeader& header = m_map->Header();
    m_routes.SetMapCentre(header.originX, header.originY);
    // Texts of the header are fixed-size fields that need not be terminated.
    WCHAR profileName[32] = {};
    // Copies at most 31 characters; the zeroed last element ends the text.
    WStrCopyN(profileName, 32, header.styleProfileName, 31);
    if (LoadStyleProfile(profileName) == 0) {
        CloseMap();
        return OpenMapResult::StyleProfile;
    }
    WCHAR title[33] = {};
    WStrCopyN(title, 33, header.title, 32);
    SetWindowTextW(m_mainWindow, title);
    if (ReadRegDword(m_registry, kOptionKeyPath, u"FuzzyLearningEnabled") != 0) {
        WCHAR directory[kPathChars] = {};
        ReadRootRegString(m_registry, u"InstallPath", directory, sizeof(directory));
        m_map->OpenLearningDb(directory);
    }
    // From here on the renderer has a database to draw from; the set it got at creation had none.
    m_renderer.SetSources(RendererParts());
    m_view->ResetLevels();

    m_myPoi.Load();
    LoadMyBook();
    // A list file that exists but cannot be read is left alone; a missing one is made at close.
    m_recentLoaded = m_recent.Load() == 1 || GetFileAttributesW(m_recent.Path()) == INVALID_FILE_ATTRIBUTES;
    // The map is set before Load so that the stored route is read with its map in place.
    m_routes.SetMap(m_map.get());
    m_routes.SetReferencePoint(nullptr);
    m_routes.Load();
    m_tracker.SetMap(m_map.get());
    // Set only after Load. When an earlier step fails, CloseMap finds it false and does not write
    // an empty route over the stored one.
    m_routeLoaded = true;
    m_quietRedraw = 0;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return OpenMapResult::Opened;
}

void NaviApp::LoadMyBook() {
    // The registry helper takes the buffer size in bytes, hence sizeof and not the number of
    // characters.
    WCHAR path[MyBookFile::kPathChars] = {};
    ReadRegString(m_registry, kInitKeyPath, u"MyBookFileName", path, sizeof(path));
    m_myBook.SetPath(path);
    m_myBook.Load();
}

// Undoes TryOpenMap from whatever point it reached. The two loaded flags decide what is written
// back, and saving comes before clearing, since a cleared list would be saved empty. The routes
// and the tracker are cut off from the map before it is deleted.
void NaviApp::CloseMap() {
    if (m_recentLoaded) {
        m_recent.Save();
        m_recentLoaded = false;
    }
    m_myPoi.Clear();
    m_myBook.Clear();
    if (m_routeLoaded) {
        m_routes.Save();
        m_routeLoaded = false;
    }
    m_routes.Clear();
    m_routes.SetMap(nullptr);
    m_tracker.SetMap(nullptr);
    m_tracker.SetRoute(nullptr);
    if (m_map) {
        m_map->CloseLearningDb();
        m_map->Close();
        m_map.reset();
    }
    m_viewport.ClearFlags();
    // m_map is empty by now, so this replaces the renderer's database pointer with null.
    m_renderer.SetSources(RendererParts());
    SetWindowTextW(m_mainWindow, kProgramTitle);
}

// Loads one candidate into the existing m_profile, which LoadStyleProfile has to create
// beforehand. A result of 0 makes the caller go on to its next candidate.
int NaviApp::TryProfile(const WCHAR* fileName) {
    // Only a bare name inside the install directory: a name taken from a map file must not
    // reach files elsewhere on the device.
    if (IsBareFileName(fileName) == 0) {
        return 0;
    }
    WCHAR path[kPathChars];
    InstallFilePath(path, kPathChars, fileName);
    return m_profile->Load(path);
}

int NaviApp::LoadStyleProfile(const WCHAR* headerProfileName) {
    // The user's choice is tried first, then the name from the map header, then the standard
    // profile, stopping at the first that loads. ChangeStyleProfile has no header name and passes
    // null, which skips the second. When none loads, the profile is dropped altogether and 0 is
    // returned.
    if (!m_profile) {
        m_profile.reset(new (std::nothrow) StyleProfile());
        if (!m_profile) {
            return 0;
        }
    }
    WCHAR chosen[32] = {};
    ReadRegString(m_registry, kInitKeyPath, u"UserStyleProfile", chosen, sizeof(chosen));
    // An empty choice is turned down by IsBareFileName, so it simply leads to the next candidate.
    if (TryProfile(chosen) || (headerProfileName != nullptr && TryProfile(headerProfileName)) ||
        TryProfile(u"standard.mb4")) {
        return 1;
    }
    // The view state points into the profile's tables: let go of them before they go.
    if (m_view) {
        m_view->SetStyleTable(nullptr);
    }
    m_profile.reset();
    return 0;
}

// Reloads the profile after the user's choice changed; it does nothing while InitRunMode is
// nonzero. A failed load has already dropped the old profile, leaving no styles to draw with, so
// the program reports it and closes.
void NaviApp::ChangeStyleProfile() {
    if (ReadRegDword(m_registry, kInitKeyPath, u"InitRunMode") != 0) {
        return;
    }
    if (LoadStyleProfile(nullptr)) {
        // The view state has to be given its table again from the newly loaded profile before
        // anything is drawn.
        SelectMapStyle();
        Redraw(2);
        return;
    }
    // A close handled inside the message box deletes this object: only the handle is used after it.
    HWND mainWindow = m_mainWindow;
    MessageBoxW(mainWindow, u"Open profile error!", kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
    // Posted and not sent, so this method has returned before the close is handled.
    PostMessageW(mainWindow, WM_CLOSE, 0, 0);
}

// Applies the registry options to the running parts and ends with a full redraw. The zoom control
// is laid out again because its position is one of those options.
void NaviApp::ReloadSettings() {
    // With the option off the layer table keeps its old content, which SyncEngineViewport then
    // does not pass on.
    if (ReadRegDword(m_registry, kOptionKeyPath, u"POILayerPrefer") != 0) {
        ReadPoiLayerDefine(m_registry, m_poiLayers);
    }
    if (m_gps) {
        m_gps->SetSpeedThreshold(ReadRegDword(m_registry, kGpsKeyPath, u"Sensitivity"));
    }
    m_renderer.SetOptions(ReadRendererOptions(m_registry));
    m_renderer.LoadPositionIcon(m_instance);
    LayoutZoomControl();
    Redraw(2);
}

// ---- View ------------------------------------------------------------------------------------

void NaviApp::SetCenter(LONG x, LONG y) {
    // The view and the routes keep separate copies of the centre; going through here keeps them
    // equal. The routes are told even when there is no view.
    if (m_view) {
        m_view->SetCentre(x, y);
    }
    m_routes.SetMapCentre(x, y);
}

void NaviApp::SaveView(int mode) {
    // The preview and other modes store nothing, so the positions last saved for the map view and
    // the navigation view survive them. Each of those two has its own set of keys.
    if (!m_view || (mode != kRunMapView && mode != kRunNavigationView)) {
        return;
    }
    const bool nav = mode == kRunNavigationView;
    WriteRegDword(m_registry, kInitKeyPath, nav ? u"NavViewScale" : u"MapViewScale", static_cast<DWORD>(m_view->Level()));
    WriteRegDword(m_registry, kInitKeyPath, nav ? u"NavViewGisX" : u"MapViewGisX", static_cast<DWORD>(m_view->CentreX()));
    WriteRegDword(m_registry, kInitKeyPath, nav ? u"NavViewGisY" : u"MapViewGisY", static_cast<DWORD>(m_view->CentreY()));
}

void NaviApp::SetViewAndSave(int level, LONG x, LONG y, int notify) {
    if (!m_view) {
        return;
    }
    // Levels are reset first so that the requested level is the one that stays; a level of 0 keeps
    // what the reset left.
    m_view->ResetLevels();
    if (level != 0) {
        m_renderer.ViewChanged();
        m_view->SetLevel(level);
    }
    ReadPoiLayerDefine(m_registry, m_poiLayers);
    LayoutZoomControl();
    ShowInfoBalloon(0, 0, nullptr, 0);
    m_autoZoomAllowed = 1;
    // Either coordinate being 0 means that no position is known, so (0, 5000) counts too. The view
    // then goes to the map's origin, the route is cleared together with its file, and the origin
    // is stored as the centre of both views.
    if (x == 0 || y == 0) {
        if (!m_map) {
            return;
        }
        const MapHeader& header = m_map->Header();
        SetCenter(header.originX, header.originY);
        m_routes.DeleteFile();
        m_routes.Clear();
        WriteRegDword(m_registry, kInitKeyPath, u"NavViewGisX", static_cast<DWORD>(header.originX));
        WriteRegDword(m_registry, kInitKeyPath, u"NavViewGisY", static_cast<DWORD>(header.originY));
        WriteRegDword(m_registry, kInitKeyPath, u"MapViewGisX", static_cast<DWORD>(header.originX));
        WriteRegDword(m_registry, kInitKeyPath, u"MapViewGisY", static_cast<DWORD>(header.originY));
        if (notify) {
            POINT centre{header.originX, header.originY};
            WCHAR name[129] = {};
            WStrCopyN(name, 129, header.originName, 128);
            // Sent and not posted: both parameters point to local variables, which have to exist
            // until the message is handled.
            SendMessageW(m_mainWindow, WM_SHOW_NAMED_POINT, reinterpret_cast<WPARAM>(&centre),
                         reinterpret_cast<LPARAM>(name));
        }
        return;
    }
    SetCenter(x, y);
    if (notify) {
        SendMessageW(m_mainWindow, WM_SHOW_POINT, static_cast<WPARAM>(x), static_cast<LPARAM>(y));
    }
}

void NaviApp::MoveKnobToLevel() {
    if (!m_view) {
        return;
    }
    // Worked example: a slider from 37 to 203 is 166 pixels long, which for 10 levels gives 16
    // pixels a level, so level 3 puts the knob at 37 + 48 = 85. Only the coordinate along the
    // slider changes.
    LONG along = m_zoom.m_pixelsPerLevel * m_view->Level();
    if (m_zoom.m_horizontal) {
        m_zoom.m_knobX = m_zoom.m_sliderRect.left + along;
    } else {
        m_zoom.m_knobY = m_zoom.m_sliderRect.top + along;
    }
}

void NaviApp::ZoomTo(int delta, int notify) {
    // StepLevel gives 0 when no step was made; there is then nothing to redraw.
    if (!m_view || m_view->StepLevel(delta) == 0) {
        return;
    }
    m_renderer.ViewChanged();
    MoveKnobToLevel();
    m_zoom.m_dragLevel = ZoomControl::kNoDrag;
    if (notify) {
        // Posted, so the stylus handler that asked for the zoom finishes before the map is drawn.
        PostMessageW(m_mainWindow, WM_REDRAW_MAP, 1, 0);
    }
}

// Without a map the result is 0, 0, which looks like an ordinary point; callers that need to know
// test m_map first, as PanByDrag does.
POINT NaviApp::ScreenToMap(POINT screen) {
    if (!m_map) {
        return POINT{0, 0};
    }
    MapPoint p = m_map->ScreenToWorld(screen.x, screen.y);
    return POINT{p.x, p.y};
}

POINT NaviApp::MapToScreen(POINT map) {
    if (!m_map) {
        return POINT{0, 0};
    }
    MapPoint p = m_map->WorldToScreen(map.x, map.y);
    return POINT{p.x, p.y};
}

// Hands the view's position and level to the map engine. It has to run after a change of view and
// before drawing or converting coordinates, which work on the engine's state. m_viewQueries counts
// only the calls for which Sync reported a result other than 0.
void NaviApp::SyncEngineViewport() {
    if (!m_map || !m_view) {
        return;
    }
    const bool preferLayers = ReadRegDword(m_registry, kOptionKeyPath, u"POILayerPrefer") != 0;
    if (m_viewport.Sync(*m_map, *m_view, preferLayers ? m_poiLayers : nullptr)) {
        ++m_viewQueries;
    }
}

// ---- Redraw ----------------------------------------------------------------------------------

void NaviApp::Redraw(int level) {
    // Level 2 brings the engine up to date and draws everything, level 1 composes the frame
    // without that step, and level 0 only repaints the window from the existing frame. In a run
    // mode other than these two nothing is drawn.
    if (m_runMode == kRunMapView) {
        RedrawMapView(level);
    } else if (m_runMode == kRunNavigationView) {
        DrawNavView(level);
    }
    if (level == 2) {
        // The stored position follows each full redraw and does not wait for the program to end.
        SaveView(m_runMode);
    }
}

void NaviApp::RedrawMapView(int level) {
    HCURSOR held = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (level == 2) {
        ShowInfoBalloon(0, 0, nullptr, 0);
        // Drops a balloon queued for the old view, so the paint below does not raise it over the
        // new one.
        m_balloonState = kBalloonIdle;
        SyncEngineViewport();
        m_renderer.DrawBaseMap();
    }
    if (level == 1 || level == 2) {
        m_renderer.ComposeMap(0, 1);
    }
    // SetCursor returned null if no cursor was set before; the arrow stands in for it.
    SetCursor(held != nullptr ? held : LoadCursorW(nullptr, IDC_ARROW));
    // No background erase is needed, as Paint copies a whole frame; UpdateWindow then paints at
    // once instead of waiting for the message queue.
    InvalidateRect(m_mainWindow, nullptr, FALSE);
    UpdateWindow(m_mainWindow);
}

void NaviApp::DrawNavigationMap() {
    // Modes 1, 2 and 3 have their own displays; 0 and any other value fall through to the flat map
    // at the end.
    if (m_navViewMode == 1) {
        // The perspective map; the car's own road gets no name.
        m_renderer.DrawBaseMap3D(m_fix.matchedRoad);
        m_renderer.ComposeMap3D();
        return;
    }
    if (m_navViewMode == 2) {
        m_renderer.DrawRouteListScreen();
        RefreshItinerary();
        return;
    }
    if (m_navViewMode == 3) {
        m_renderer.DrawCompassScreen();
        return;
    }
    m_renderer.DrawBaseMap();
    m_renderer.ComposeMap(1, 1);
}

void NaviApp::RefreshItinerary() {
    HWND list = m_itinerary.m_hWnd;
    if (list == nullptr) {
        return;
    }
    if (!m_routes.HasRoute() || !m_instructions) {
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
        return;
    }
    InstructionList& instructions = *m_instructions;
    // A requested rebuild refills the list in any case. Otherwise the instructions are built again
    // and the rows replaced only if the current instruction has changed, which spares the list a
    // flicker on each redraw.
    if (instructions.m_rebuild != 0) {
        instructions.m_rebuild = 0;
        instructions.Build(m_fix.matchedRoad);
    } else {
        const int before = instructions.Current();
        instructions.Build(m_fix.matchedRoad);
        if (instructions.Current() == before) {
            return;
        }
    }
    const int current = instructions.Current();
    // The list starts at the current instruction: with 12 instructions and number 4 current it has
    // 8 rows. A negative current index means none is current, and all are listed.
    const int rows = current >= 0 ? instructions.Count() - current : instructions.Count();
    // Painting is held off while the rows are replaced, so the emptied list is not seen.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows > 0 ? rows : 0), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void NaviApp::DrawNavView(int level) {
    // A quiet redraw leaves the cursor alone, both here and when it would be restored below.
    HCURSOR held = m_quietRedraw ? nullptr : SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (level == 2) {
        SyncEngineViewport();
    }
    // Both levels draw the whole navigation display; level 2 differs only by the engine update
    // before it.
    if (level == 1 || level == 2) {
        DrawNavigationMap();
    }
    if (!m_quietRedraw) {
        SetCursor(held != nullptr ? held : LoadCursorW(nullptr, IDC_ARROW));
    }
    InvalidateRect(m_mainWindow, nullptr, FALSE);
    UpdateWindow(m_mainWindow);
}

void NaviApp::ShowPoint(LONG x, LONG y) {
    // Comes before the tests of m_runMode, since neither branch below deals with the preview.
    LeavePreviewMode(0);
    if (m_runMode == kRunMapView) {
        if (m_view) {
            m_view->SetCentre(x, y);
        }
        // Has to precede MapToScreen below, which converts with the engine's view and would
        // otherwise place the anchor by the old centre.
        SyncEngineViewport();
        m_renderer.DrawBaseMap();
        m_renderer.ComposeMap(0, 1);
        // The next paint describes the point in the balloon (a named point keeps its name).
        m_balloonAnchor = MapToScreen(POINT{x, y});
        if (m_balloonState != kBalloonShowText) {
            m_balloonState = kBalloonDescribeAnchor;
        }
        // Level 0 on purpose: level 2 would set the balloon state chosen just above back to idle
        // before the paint could act on it.
        Redraw(0);
    } else if (m_runMode == kRunNavigationView) {
        SetCenter(x, y);
        SyncEngineViewport();
        DrawNavigationMap();
        Redraw(0);
    }
}

void NaviApp::ShowPointNamed(const POINT* point, const WCHAR* name) {
    // A missing name is accepted in the navigation view, which shows no balloon for the point.
    if (point == nullptr || (m_runMode == kRunMapView && name == nullptr)) {
        return;
    }
    if (m_runMode == kRunMapView) {
        // Only the part before the first bar is kept: "Station|Main Street" gives "Station". The
        // state is set before ShowPoint, which then leaves it as it is.
        m_balloonText[0] = 0;
        GetFirstField(name, u'|', m_balloonText, kBalloonChars - 1);
        m_balloonState = kBalloonShowText;
    }
    ShowPoint(point->x, point->y);
}

void NaviApp::CycleNavViewMode(int redraw) {
    static constexpr BYTE kNext[3] = {2, 0, 1};   // 2D -> route list -> 3D -> 2D
    if (m_navViewMode <= 2) {
        m_navViewMode = kNext[m_navViewMode];
        // Stored at once, because LayoutZoomControl reads the mode back from the registry and
        // would otherwise return to the old display.
        WriteRegDword(m_registry, kInitKeyPath, u"NavViewMode", m_navViewMode);
    } else {
        // The compass (3) is not part of the cycle; leaving it goes back to the display last
        // stored.
        m_navViewMode = static_cast<BYTE>(ReadRegDword(m_registry, kInitKeyPath, u"NavViewMode"));
    }
    // Runs before the style is chosen, as it turns the route list into the 3D display when the
    // route has no steps.
    LayoutChildWindows();
    SelectMapStyle();
    if (redraw == 1) {
        DrawNavView(2);
        if (m_imageButton != nullptr) {
            InvalidateRect(m_imageButton, nullptr, FALSE);
        }
    }
}

void NaviApp::ApplyDayNightBySun(int redraw) {
    if (m_runMode != kRunNavigationView || m_quickMenuOpen || m_busy ||
        ReadRegDword(m_registry, kOptionKeyPath, u"SwitchDNProfileBySun") == 0) {
        return;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Goes by fixed hours and not by the real sunrise: 6:00 to 17:59 gives 0 for day, 18:00 to
    // 5:59 gives 1 for night.
    const DWORD wanted = now.wHour >= 6 && now.wHour <= 17 ? 0 : 1;
    if (wanted == ReadRegDword(m_registry, kInitKeyPath, u"MapViewStyle")) {
        return;
    }
    // SelectMapStyle reads this value, so it has to be written first.
    WriteRegDword(m_registry, kInitKeyPath, u"MapViewStyle", wanted);
    SelectMapStyle();
    if (redraw) {
        DrawNavView(2);
    }
}

// Places or hides the image button and the route list for the current display, then gives the
// screen size to the view and the size with its anchor to the map. It has to run after each change
// of run mode, display or screen shape, so that both work with the same dimensions.
void NaviApp::LayoutChildWindows() {
    if (!m_view) {
        return;
    }
    const int width = ScreenWidth();
    const int height = ScreenHeight();
    int areaHeight = height;
    ScreenSetup screen{width, height, width / 2, height / 2};
    if (m_runMode == kRunNavigationView) {
        if (m_imageButton != nullptr) {
            // On a 240 by 320 screen the button covers 201 to 239 across and 281 to 319 down, one
            // pixel short of the right and bottom edges.
            MoveWindow(m_imageButton, width - 39, height - 39, 38, 38, TRUE);
        }
        if (m_navViewMode == 2 && m_routes.Route().stepCount == 0) {
            m_navViewMode = 1;
            WriteRegDword(m_registry, kInitKeyPath, u"NavViewMode", 1);
        }
        bool listShown = false;
        switch (m_navViewMode) {
            // The anchor is moved down from the middle, leaving more of the screen above it: 280
            // of 320 pixels here and 240 for the flat map.
            case 1: screen.anchorY = 7 * height / 8; break;
            case 0: screen.anchorY = 3 * height / 4; break;
            case 2:
                listShown = true;
                if (m_itinerary.m_hWnd != nullptr) {
                    // Starting at -1 puts the top border off the screen; the height ends the list
                    // just above the image button.
                    MoveWindow(m_itinerary.m_hWnd, 0, -1, width, height - 39, TRUE);
                    m_itinerary.SetColumnWidth(0, width - 15);
                }
                break;
            default: break;
        }
        if (m_itinerary.m_hWnd != nullptr) {
            ShowWindow(m_itinerary.m_hWnd, listShown ? SW_SHOW : SW_HIDE);
        }
        if (m_imageButton != nullptr) {
            ShowWindow(m_imageButton, SW_SHOW);
        }
    } else {
        // The map view leaves the task bar its space, so its middle is that of the remaining area.
        areaHeight = height - kTaskBarHeight;
        screen = ScreenSetup{width, areaHeight, width / 2, areaHeight / 2};
        if (m_imageButton != nullptr) {
            ShowWindow(m_imageButton, SW_HIDE);
        }
        if (m_itinerary.m_hWnd != nullptr) {
            ShowWindow(m_itinerary.m_hWnd, SW_HIDE);
        }
    }
    m_view->SetScreenSize(width, areaHeight);
    if (m_map) {
        m_map->SetScreen(screen);
    }
}

void NaviApp::RebuildAfterShapeChange() {
    // Replaces what was made for the old screen size, in an order in which each step finds the new
    // size: buffers first, then the layout that passes it to the view and the map, and the redraw
    // last.
    CreateBackBuffer();
    m_renderer.CreateBuffers(CurrentScreenShape());
    m_renderer.FreeCompassBitmaps();
    m_renderer.LoadCompassBitmaps(GetResourceInstance());
    m_renderer.SetupPerspective(ScreenWidth(), ScreenHeight());
    LayoutChildWindows();
    LayoutZoomControl();
    m_autoZoomAllowed = 1;
    Redraw(2);
}

// ---- Painting and layout ---------------------------------------------------------------------

void NaviApp::Paint(HDC dc) {
    if (m_busy) {
        return;
    }
    // The preview is painted like the navigation view and does not reach the balloon handling
    // below.
    if (m_runMode == kRunNavigationView || m_runMode == kRunPreview) {
        PaintNavigationView(dc);
        return;
    }
    PaintMapView(dc);
    m_balloon.DrawPointer(m_mainWindow);
    // The state goes back to idle first: hiding the balloon repaints the window.
    switch (m_balloonState) {
        case kBalloonDescribeAnchor:
            // While OnStylusUp is opening a balloon, a paint caused by it must not open a second
            // one; the state stays set and is served by a later paint.
            if (!m_balloonBusy) {
                m_balloonState = kBalloonIdle;
                ShowInfoBalloonAt(m_balloonAnchor.x, m_balloonAnchor.y);
            }
            break;
        case kBalloonShowText: {
            m_balloonState = kBalloonIdle;
            // At most 31 characters of the name reach the balloon.
            WCHAR text[32] = {};
            WStrCopyN(text, std::size(text), m_balloonText, 31);
            ShowInfoBalloon(m_balloonAnchor.x, m_balloonAnchor.y, text, 0);
            break;
        }
        case kBalloonHide:
            m_balloonState = kBalloonIdle;
            ShowInfoBalloon(0, 0, nullptr, 0);
            break;
        default:
            break;
    }
}

void NaviApp::PaintMapView(HDC dc) {
    if (m_backBuffer == nullptr) {
        return;
    }
    // The frame is put together off screen and copied in one go, so the sliders and buttons do not
    // flicker over the map.
    const BitmapDc memory(dc, m_backBuffer);
    PaintMapFrame(memory.Dc());
    RECT client{};
    GetClientRect(m_mainWindow, &client);
    BitBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, memory.Dc(), 0, 0, SRCCOPY);
}

void NaviApp::PaintNavigationView(HDC dc) {
    // There is no style table until SetColourTable has run, and nothing is painted before that.
    if (!m_view || m_view->Table() == nullptr || m_backBuffer == nullptr) {
        return;
    }
    const BitmapDc memory(dc, m_backBuffer);
    if (m_renderer.m_composite) {
        const BitmapDc source(dc, m_renderer.m_composite.Get());
        BitBlt(memory.Dc(), 0, 0, m_view->ScreenWidth(), m_view->ScreenHeight(), source.Dc(), 0, 0, SRCCOPY);
    }
    // The panels and the zoom buttons belong to the map: the route list and the compass have
    // neither (a tap there opens the quick menu).
    if (m_navViewMode <= 1) {
        m_renderer.DrawNavigationPanels(memory.Dc(), &m_guidance, &m_crossing);
        // The two flags tell whether the level stands at the upper or the lower end of its range;
        // the highest level in use is MaximumLevel() - 1.
        m_zoom.DrawButtons(memory.Dc(), m_view->Level() >= m_view->MaximumLevel() - 1,
                           m_view->Level() == m_view->MinimumLevel());
    }
    RECT client{};
    GetClientRect(m_mainWindow, &client);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory.Dc(), 0, 0, SRCCOPY);
}

void NaviApp::PaintMapFrame(HDC target) {
    if (!m_view || m_view->Table() == nullptr || !m_renderer.m_composite) {
        return;
    }
    const LONG width = m_view->ScreenWidth();
    const LONG height = m_view->ScreenHeight();
    const BitmapDc source(target, m_renderer.m_composite.Get());
    const LevelStyle* current = m_view->CurrentLevelStyle();
    const LevelStyle* dragged =
        m_zoom.m_dragLevel != ZoomControl::kNoDrag ? m_view->Table()->Level(m_zoom.m_dragLevel) : nullptr;
    // Without a drag the frame is copied unchanged. A scale of 0 also ends up here, as the factor
    // below divides by it.
    if (dragged == nullptr || current == nullptr || dragged->scale == 0) {
        BitBlt(target, 0, 0, width, height, source.Dc(), 0, 0, SRCCOPY);
    } else {
        // The frame of the current level stretched to what the dragged level would show.
        const OwnedBrush background(CreateSolidBrush(current->background));
        RECT all{0, 0, width, height};
        // A frame that is shrunk leaves a margin around it, which would otherwise keep the
        // previous picture.
        FillRect(target, &all, background.Get());
        // Dragging from scale 10000 to 20000 gives 0.5: a frame 240 wide is drawn 120 wide from x
        // = 60. From 20000 to 10000 it is drawn 480 wide from x = -120, and what lies outside is
        // clipped.
        const double factor = static_cast<double>(current->scale) / static_cast<double>(dragged->scale);
        const LONG w = static_cast<LONG>(width * factor);
        const LONG h = static_cast<LONG>(height * factor);
        StretchBlt(target, (width - w) / 2, (height - h) / 2, w, h, source.Dc(), 0, 0, width, height, SRCCOPY);
    }
    if (m_zoom.m_sliderRect.right > m_zoom.m_sliderRect.left) {
        m_zoom.DrawSlider(target);
    }
    m_zoom.DrawButtons(target, m_view->Level() >= m_view->MaximumLevel() - 1, m_view->Level() == m_view->MinimumLevel());
    if (dragged != nullptr) {
        m_renderer.DrawStatusBar(target, 3, m_zoom.m_dragLevel);
    } else {
        m_renderer.DrawStatusBar(target, 1, 0);
    }
}

// Tables come in pairs, day before night: 0 and 1 for the map view, 2 and 3 for the flat
// navigation map, 4 and 5 for the 3D map. The 3D map at night therefore takes 4 + 1 = 5. The route
// list and the compass keep the table that was set before.
void NaviApp::SelectMapStyle() {
    const int style = static_cast<int>(ReadRegDword(m_registry, kInitKeyPath, u"MapViewStyle")) != 0 ? 1 : 0;
    if (ReadRegDword(m_registry, kInitKeyPath, u"InitRunMode") != 0) {
        if (m_navViewMode == 0) {
            SetColourTable(2 + style);
        } else if (m_navViewMode == 1) {
            SetColourTable(4 + style);
        }
        if (m_view) {
            // A rotation of 0, or a full turn such as 360, counts as not set and is replaced by
            // the heading of the fix.
            const int rotation = m_view->Rotation() % 360;
            m_view->SetRotation(rotation != 0 ? rotation : FixHeading());
        }
    } else {
        SetColourTable(style);
    }
}

void NaviApp::SetColourTable(int index) {
    if (!m_profile || !m_view) {
        return;
    }
    m_renderer.m_renderNight = (index % 2) != 0 ? 2 : 1;
    m_view->SetStyleTable(m_profile->GetTable(index));
    // The new table can have another range of levels, so the levels are reset before
    // LayoutZoomControl divides the slider by that range.
    m_view->ResetLevels();
    LayoutZoomControl();
    m_renderer.ViewChanged();
    m_routes.SetReferencePoint(m_view->CentrePoint());
}

void NaviApp::LayoutZoomControl() {
    // Sets the hit areas, buttons, slider and knob from the option ZoomCtrlOutPos, the screen
    // shape and the number of levels. It has to run again when any of these or the run mode
    // changes. An option or shape beyond the tables leaves the previous rectangles in place.
    if (!m_view) {
        return;
    }
    const DWORD position = ReadRegDword(m_registry, kOptionKeyPath, u"ZoomCtrlOutPos");
    const ScreenShape shape = CurrentScreenShape();
    const int levels = m_view->MaximumLevel() - m_view->MinimumLevel();
    ZoomControl& z = m_zoom;
    if (m_runMode == kRunNavigationView) {
        m_navViewMode = static_cast<BYTE>(ReadRegDword(m_registry, kInitKeyPath, u"NavViewMode"));
        struct Row {
            RECT outHit, outButton, inHit, inButton;
            BYTE horizontal;
        };
        // The first index is ZoomCtrlOutPos and the second the screen shape. Taps are tested
        // against the hit rectangles, while the button rectangles are only for drawing.
        static constexpr Row kRows[3][3] = {
            {{{0, 238, 60, 298}, {8, 258, 28, 278}, {180, 238, 240, 298}, {212, 258, 232, 278}, 1},
             {{0, 158, 60, 218}, {8, 178, 28, 198}, {260, 158, 320, 218}, {292, 178, 312, 198}, 1},
             {{0, 158, 60, 218}, {8, 178, 28, 198}, {180, 158, 240, 218}, {212, 178, 232, 198}, 1}},
            {{{150, 78, 240, 130}, {212, 88, 232, 78}, {150, 218, 240, 298}, {212, 258, 232, 278}, 0},
             {{260, 78, 320, 110}, {292, 88, 312, 78}, {260, 158, 320, 218}, {292, 178, 312, 198}, 0},
             {{150, 78, 240, 130}, {212, 88, 232, 78}, {150, 138, 240, 218}, {212, 178, 232, 198}, 0}},
            {{{0, 78, 90, 130}, {8, 88, 60, 78}, {0, 218, 90, 298}, {8, 258, 60, 278}, 0},
             {{0, 78, 60, 110}, {8, 88, 60, 78}, {0, 158, 60, 218}, {8, 178, 60, 198}, 0},
             {{0, 78, 90, 130}, {8, 88, 60, 78}, {0, 138, 90, 218}, {8, 178, 60, 198}, 0}},
        };
        if (position <= 2 && shape <= kScreenSquare) {
            const Row& row = kRows[position][shape];
            m_zoomOutHit = row.outHit;
            z.m_zoomOutRect = row.outButton;
            m_zoomInHit = row.inHit;
            z.m_zoomInRect = row.inButton;
            z.m_horizontal = row.horizontal;
            // The navigation view has no slider: the empty rectangle takes no stylus press, and
            // with 0 pixels a level KnobLevel gives 0.
            z.m_sliderRect = RECT{};
            z.m_barRect = RECT{};
            z.m_pixelsPerLevel = 0;
            z.m_knobX = 0;
            z.m_knobY = 0;
        }
    } else if (position == 0 && shape <= kScreenSquare) {
        static constexpr LONG kY[3] = {230, 150, 150};
        static constexpr LONG kEnd[3] = {203, 283, 203};
        const LONG y = kY[shape];
        const LONG e = kEnd[shape];
        // For shape 0 the slider runs from 37 to 203 across and 230 to 250 down, with zoom out at
        // 8 to 28 on its left and zoom in at 212 to 232 on its right.
        SetRectValues(z.m_sliderRect, 37, y, e, y + 20);
        SetRectValues(z.m_barRect, 37, y, e, y + 12);
        SetRectValues(m_zoomOutHit, 8, y - 4, 28, y + 16);
        z.m_zoomOutRect = m_zoomOutHit;
        SetRectValues(m_zoomInHit, e + 9, y - 4, e + 29, y + 16);
        z.m_zoomInRect = m_zoomInHit;
        z.m_horizontal = 1;
        z.m_pixelsPerLevel = PixelsPerLevel(z.m_sliderRect.right - z.m_sliderRect.left, levels);
        z.m_knobX = z.m_sliderRect.left + z.m_pixelsPerLevel * m_view->Level();
        z.m_knobY = 0;
    } else if ((position == 1 || position == 2) && shape <= kScreenSquare) {
        struct Column {
            LONG g, f, h, b;
        };
        // h is the left edge of the slider, f that of the drawn buttons and g that of the hit
        // areas; b is the slider's lower end. For position 1 and shape 0 the slider covers 216 to
        // 240 across and 30 to 220 down, and the hit area for zooming in begins right below it.
        static constexpr Column kColumns[2][3] = {
            {{200, 212, 216, 220}, {280, 292, 296, 140}, {200, 212, 216, 140}},
            {{0, 8, 0, 220}, {0, 8, 0, 140}, {0, 8, 0, 140}},
        };
        const Column& c = kColumns[position - 1][shape];
        SetRectValues(z.m_sliderRect, c.h, 30, c.h + 24, c.b);
        SetRectValues(z.m_barRect, c.f + 4, 30, c.f + 16, c.b);
        SetRectValues(m_zoomOutHit, c.g, 0, c.g + 40, 30);
        SetRectValues(z.m_zoomOutRect, c.f, 6, c.f + 20, 26);
        SetRectValues(m_zoomInHit, c.g, c.b, c.g + 40, c.b + 30);
        SetRectValues(z.m_zoomInRect, c.f, c.b + 6, c.f + 20, c.b + 26);
        z.m_horizontal = 0;
        z.m_pixelsPerLevel = PixelsPerLevel(z.m_sliderRect.bottom - z.m_sliderRect.top, levels);
        z.m_knobY = z.m_sliderRect.top + z.m_pixelsPerLevel * m_view->Level();
        z.m_knobX = 0;
    }
    if (levels <= 0 && m_runMode == kRunMapView) {
        // A profile whose level range is empty: nothing to slide over.
        z.m_sliderRect = RECT{};
        z.m_barRect = RECT{};
        z.m_knobX = 0;
        z.m_knobY = 0;
    }
    // A level being dragged belongs to the old geometry, so the drag preview ends here.
    z.m_dragLevel = ZoomControl::kNoDrag;
}

// ---- Stylus ----------------------------------------------------------------------------------

int NaviApp::KnobLevel(LONG position) const {
    const LONG origin = m_zoom.m_horizontal ? m_zoom.m_sliderRect.left : m_zoom.m_sliderRect.top;
    // Without a slider, or at its start, the level is 0. With the slider starting at 37 and 16
    // pixels a level, positions 38 to 53 give 1 and 54 gives 2, so a knob placed by
    // MoveKnobToLevel reads back as its own level.
    if (m_zoom.m_pixelsPerLevel <= 0 || position <= origin) {
        return 0;
    }
    // Rounded up: a knob just past a level's mark already stands on the next level.
    return static_cast<int>((position - origin + m_zoom.m_pixelsPerLevel - 1) / m_zoom.m_pixelsPerLevel);
}

void NaviApp::OnStylusDown(HWND window, int x, int y) {
    // With the capture set, moves and the release arrive even when the stylus leaves the window;
    // the release handler gives it back.
    SetCapture(window);
    m_stylusDown = POINT{x, y};
    m_stylusLast = m_stylusDown;
    ShowInfoBalloon(0, 0, nullptr, 0);
    if (!m_view) {
        return;
    }
    if (PointIn(m_zoom.m_sliderRect, x, y)) {
        m_stylusAction = kStylusDraggingKnob;
        const LONG origin = m_zoom.m_horizontal ? m_zoom.m_sliderRect.left : m_zoom.m_sliderRect.top;
        const LONG knobStart = origin + m_zoom.m_pixelsPerLevel * m_view->Level();
        const LONG along = m_zoom.m_horizontal ? x : y;
        // During a drag m_mapSubState holds the distance from the knob's start to the stylus, so
        // the knob does not jump when grabbed. With the knob at 85 and a press on it at 90 this is
        // 5, and a move to 100 puts the knob at 95. A press beside the knob gives 0.
        m_mapSubState = along >= knobStart && along < knobStart + ZoomControl::kKnobLength ? along - knobStart : 0;
        return;
    }
    if (PointIn(m_zoomInHit, x, y) || PointIn(m_zoomOutHit, x, y)) {
        // The zoom itself waits for the release, so sliding off the button cancels it.
        m_stylusAction = kStylusOnZoomButton;
        return;
    }
    if (OpenItemAtStylus()) {
        return;
    }
    if (m_mapSubState == 0 && TapAndHold()) {
        // The command chosen runs inside the menu: a close in its dialog or message takes this
        // object with the main window.
        HWND mainWindow = m_mainWindow;
        ShowContextMenu(window, x, y);
        if (IsWindow(mainWindow) == 0) {
            return;
        }
        m_mapSubState = 0;
        return;
    }
    // From here 1 means a press on the map that may still become a tap, and 2 means that a pan has
    // begun.
    m_mapSubState = 1;
}

void NaviApp::OnStylusMove(HWND window, int x, int y) {
    ShowInfoBalloon(0, 0, nullptr, 0);
    m_stylusLast = POINT{x, y};
    if (!m_view) {
        return;
    }
    if (m_stylusAction == kStylusDraggingKnob) {
        const bool horizontal = m_zoom.m_horizontal != 0;
        const LONG origin = horizontal ? m_zoom.m_sliderRect.left : m_zoom.m_sliderRect.top;
        const LONG end = (horizontal ? m_zoom.m_sliderRect.right : m_zoom.m_sliderRect.bottom) - ZoomControl::kKnobLength;
        LONG position = (horizontal ? x : y) - m_mapSubState;
        if (position < origin || position > end) {
            // The upper bound is raised to at least the lower one, because std::clamp needs them
            // in order and a slider shorter than the knob would reverse them. At an end of the
            // slider the grab distance is dropped, and the knob then follows the stylus itself.
            position = std::clamp(position, origin, std::max(origin, end));
            m_mapSubState = 0;
        }
        if (horizontal) {
            m_zoom.m_knobX = position;
        } else {
            m_zoom.m_knobY = position;
        }
        const int level = KnobLevel(position);
        // Only a level the table holds becomes the drag level, which PaintMapFrame uses for its
        // stretched preview.
        if (m_view->Table() != nullptr && level < m_view->Table()->LevelCount()) {
            m_zoom.m_dragLevel = static_cast<BYTE>(level);
        }
        InvalidateRect(m_mainWindow, nullptr, FALSE);
        UpdateWindow(m_mainWindow);
        return;
    }
    // A sub-state of 0 means that no press on the map is pending, for example after the context
    // menu.
    if (m_stylusAction != kStylusOnMap || m_mapSubState == 0) {
        return;
    }
    if (std::abs(x - m_stylusDown.x) < kPanStart && std::abs(y - m_stylusDown.y) < kPanStart) {
        return;
    }
    // Stays 2 until the release even if the stylus returns to where it started, so the release
    // ends a pan and is not taken for a tap.
    m_mapSubState = 2;
    m_panOffset = POINT{m_stylusDown.x - std::min<LONG>(x, m_view->ScreenWidth()),
                        m_stylusDown.y - std::min<LONG>(y, m_view->ScreenHeight())};
    if (m_panOffset.x != 0 && m_panOffset.y != 0) {
        HDC dc = GetDC(m_mainWindow);
        m_renderer.BlitPanned(dc, m_panOffset.x, m_panOffset.y);
        ReleaseDC(m_mainWindow, dc);
    }
}

void NaviApp::OnStylusUp(HWND window, int x, int y) {
    ReleaseCapture();
    if (!m_view) {
        return;
    }
    if (m_stylusAction == kStylusDraggingKnob) {
        m_stylusAction = kStylusOnMap;
        m_mapSubState = 0;
        // Cleared before the redraw, so the new frame is painted unstretched.
        m_zoom.m_dragLevel = ZoomControl::kNoDrag;
        const LONG position = m_zoom.m_horizontal ? m_zoom.m_knobX : m_zoom.m_knobY;
        int level = KnobLevel(position);
        const int count = m_view->Table() != nullptr ? m_view->Table()->LevelCount() : 0;
        // The last step of the slider can lie past the table: with 8 levels, 9 becomes 7. Without
        // a table the result is -1, which the next test turns down, and the knob goes back to the
        // current level.
        level = std::min(level, count - 1);
        if (level >= 0 && level != m_view->Level()) {
            m_renderer.ViewChanged();
            m_view->SetLevel(level);
            // Moves the knob from where the stylus left it to the exact mark of the new level.
            MoveKnobToLevel();
            RedrawMapView(2);
        } else {
            MoveKnobToLevel();
            InvalidateRect(m_mainWindow, nullptr, FALSE);
            UpdateWindow(m_mainWindow);
        }
        return;
    }
    if (m_stylusAction == kStylusOnZoomButton) {
        // The button under the release decides, not the one that was pressed.
        if (PointIn(m_zoomInHit, x, y)) {
            ZoomTo(1, 1);
        } else if (PointIn(m_zoomOutHit, x, y)) {
            ZoomTo(-1, 1);
        }
        m_stylusAction = kStylusOnMap;
        m_mapSubState = 0;
        return;
    }
    // Remembered here because the sub-state is reset before the tap test needs it.
    const bool panned = m_mapSubState == 2;
    if (panned) {
        PanByDrag(m_stylusDown.x, m_stylusDown.y, x, y);
        RedrawMapView(2);
    }
    m_mapSubState = 0;
    m_panOffset = POINT{0, 0};
    if (!panned && std::abs(x - m_stylusDown.x) <= kTapSlop && std::abs(y - m_stylusDown.y) <= kTapSlop) {
        m_balloonAnchor = m_stylusDown;
        m_balloonBusy = 1;
        ShowInfoBalloonAt(m_stylusDown.x, m_stylusDown.y);
        m_balloonBusy = 0;
    }
}

// Nothing is decided on the press; NavStylusUp goes by the place of the release alone.
void NaviApp::NavStylusDown(HWND window, int x, int y) { SetCapture(window); }

void NaviApp::NavStylusUp(HWND window, int x, int y) {
    ReleaseCapture();
    RECT client{};
    GetClientRect(m_mainWindow, &client);
    const bool mapDisplay = m_navViewMode == 0 || m_navViewMode == 1;
    if (mapDisplay) {
        // Tested before the strips, since they can overlap: one layout has its upper zoom area at
        // 78 to 130, while the top strip reaches down to 85.
        const int step = PointIn(m_zoomInHit, x, y) ? 1 : PointIn(m_zoomOutHit, x, y) ? -1 : 0;
        if (step != 0) {
            // Setting a timer under the same id restarts it, so the pause is counted from the
            // latest zoom.
            SetTimer(m_mainWindow, kTimerAutoZoom, kAutoZoomPause, nullptr);
            m_autoZoomAllowed = 0;
            ZoomTo(step, 1);
            return;
        }
    }
    if (m_navViewMode > 3) {
        return;
    }
    const RECT top{client.left, client.top, client.right, client.top + kNavTopStrip};
    // On a 320-pixel-high window this is 85 to 280 for the map displays, leaving the panel without
    // effect, and 85 to 320 for the route list and the compass.
    const RECT map{client.left, client.top + kNavTopStrip, client.right,
                   client.bottom - (mapDisplay ? kNavBottomPanel : 0)};
    if (PointIn(top, x, y)) {
        if (m_routes.DestinationCount() > 0) {
            PostMessageW(m_mainWindow, WM_COMMAND, kCmdConfirmClearRoute, 0);
        } else {
            PostMessageW(m_mainWindow, WM_COMMAND, kCmdQuickMenu, 1);
        }
    } else if (PointIn(map, x, y)) {
        // Commands are posted, so they run after this handler has returned.
        PostMessageW(m_mainWindow, WM_COMMAND, kCmdQuickMenu, 0);
    }
}

// Moves the centre by the map distance from the end of the drag back to its start, which brings
// the map point under the first position to the second. A drag from map x 1000 to 1300 moves the
// centre by -300. Drawing is left to the caller.
void NaviApp::PanByDrag(int fromX, int fromY, int toX, int toY) {
    if (!m_view || !m_map) {
        return;
    }
    POINT from = ScreenToMap(POINT{fromX, fromY});
    POINT to = ScreenToMap(POINT{toX, toY});
    m_view->MoveCentre(from.x - to.x, from.y - to.y);
}

// Moves the view by whole grid steps and returns 1 if it moved, so the caller knows whether a
// redraw is needed.
int NaviApp::PanSteps(int columns, int rows) {
    if (!m_view || !m_map) {
        return 0;
    }
    POINT centre = MapToScreen(POINT{m_view->CentreX(), m_view->CentreY()});
    POINT target = m_view->GridAnchor(centre.x, centre.y, columns, rows);
    if (target.x == centre.x && target.y == centre.y) {
        return 0;
    }
    // Treated like a drag by stylus: the map point at the centre is taken to the grid anchor.
    PanByDrag(centre.x, centre.y, target.x, target.y);
    return 1;
}

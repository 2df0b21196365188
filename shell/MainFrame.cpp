/*
 * Runs the main window from the check for a running program to the end of the message loop.
 * WinMain creates the frame, InitInstance creates the window, and HandleMessage passes each
 * message to a handler. The start-up message later builds the application object, opens a map and
 * shows the first view; until then Running() is tested before the map is touched. Message boxes
 * run their own message loop, so the window can be destroyed while a handler waits: code that goes
 * on after one asks WindowGone() before it uses the application object again.
 */
#include "shell/MainFrame.h"

#include "PlatformHost.h"
#include "aygshell.h"
#include "commctrl.h"
#include "display/DeviceHelpers.h"
#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "display/ViewState.h"
#include "gps/GpsManager.h"
#include "guidance/TtsSpeaker.h"
#include "shell/FindSheet.h"
#include "shell/GpsStatusSheet.h"
#include "shell/InstanceLink.h"
#include "shell/MapFileFinder.h"
#include "shell/ResourceLibrary.h"
#include "shell/SplashWindow.h"
#include "shell/StartMenuWindow.h"
#include "shell/GlobalSpeaker.h"
#include "shell/WaveVolume.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

constexpr UINT kStringGpsNotConnected = 41286;
constexpr UINT kStringGpsConnecting = 41284;
constexpr int kMenuBarGpsPicture = 132;

MainFrame* g_mainFrame = nullptr;
// Set on one device model only, and null elsewhere. OnDestroy uses it to remove the hook.
HHOOK g_keyboardHook = nullptr;

// The capacity counts characters, not bytes. The path is emptied first, so that a failed call
// leaves an empty string instead of stack contents.
void ModulePath(WCHAR* path, DWORD capacity) {
    path[0] = 0;
    GetModuleFileNameW(nullptr, path, capacity);
}

// Turns the release of F1 or F2 into the WM_HOTKEY message a registered hot key would give. The
// high word of lParam holds the key and the low word 8, which is MOD_WIN: F1 (0x70) gives
// 0x700008. OnHotKey tests for exactly that low word. The key is passed on to the next hook in
// either case.
LRESULT KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == WM_KEYUP && lParam != 0) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        if (event->vkCode == VK_F1 || event->vkCode == VK_F2) {
            HWND main = FindWindowW(kMainWindowClass, nullptr);
            if (main != nullptr) {
                SendMessageW(main, WM_HOTKEY, event->vkCode, static_cast<LPARAM>((event->vkCode << 16) | 8));
            }
        }
    }
    return CallNextHookEx(g_keyboardHook, code, wParam, lParam);
}

// Called by EnumWindows for each top-level window; returning TRUE keeps the enumeration going. A
// dialog counts as ours when the main window is its parent or its parent's parent, which takes in
// a dialog opened from another dialog.
BOOL CloseOwnedDialog(HWND window, LPARAM mainWindow) {
    WCHAR className[32] = {};
    GetClassNameW(window, className, 32);
    if (WStrICmp(className, u"Dialog") != 0) {
        return TRUE;
    }
    HWND parent = GetParent(window);
    HWND main = reinterpret_cast<HWND>(mainWindow);
    if (parent == main || (parent != nullptr && GetParent(parent) == main)) {
        // A property sheet answers to the pressed-button message, a plain dialog to IDOK. The
        // class name does not tell them apart, so both are given.
        PostMessageW(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

}  // namespace

bool DeviceIs(const WCHAR* model) {
    WCHAR oem[128] = {};
    SystemParametersInfoW(SPI_GETOEMINFO, sizeof(oem), oem, 0);
    return OemInfoNamesModel(oem, model);
}

// Built at the first call and kept until the program ends, so the window object outlives the frame
// that shows it.
SplashWindow& MainFrame::Splash() {
    static SplashWindow splash;
    return splash;
}

StartMenuWindow& MainFrame::StartMenu() {
    static StartMenuWindow startMenu;
    return startMenu;
}

MainFrame::MainFrame() { SuppressBtBrowser(); }

// WinMain keeps the frame on its stack, so this also runs when InitInstance returns 0, and what
// the constructor suppressed is restored on that path too.
MainFrame::~MainFrame() {
    if (g_mainFrame == this) {
        g_mainFrame = nullptr;
    }
    RestoreBtBrowser();
}

// Registering the program for NOTIFICATION_EVENT_NONE removes its earlier registrations, so the
// device no longer starts it at wake-up. SetRunMode registers it again for the navigation view.
void MainFrame::ClearWakeUpRegistration() {
    WCHAR path[MAX_PATH];
    ModulePath(path, MAX_PATH);
    CeRunAppAtEvent(path, NOTIFICATION_EVENT_NONE);
}

// Returns 0 when this start is to end, either because another one runs or because the window could
// not be created, and 1 when the message loop should follow.
int MainFrame::InitInstance(HINSTANCE instance, const WCHAR* commandLine, int showState) {
    m_instance = instance;
    HWND running = FindWindowW(kMainWindowClass, nullptr);
    if (running != nullptr) {
        if (commandLine != nullptr && WStrCmp(commandLine, kWakeUpCommandLine) == 0) {
            PostMessageW(running, WM_RESUMED_AFTER_WAKEUP, 0, 0);
        } else {
            // On Windows Mobile the low bit set in the handle brings the windows owned by this one
            // forward as well, so an open dialog is not left behind its main window.
            SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(running) | 1));
        }
        return 0;
    }
    // Comes after the check for a running program: a second start must not remove the registration
    // that the first one made for its navigation view.
    ClearWakeUpRegistration();

    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = GetWindowProc();
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(102));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kMainWindowClass;
    RegisterClassW(&windowClass);
    g_mainFrame = this;

    // This model gets its keys through the hook, the others through RegisterHotKey in OnCreate.
    if (DeviceIs(u"hp iPAQ hw69")) {
        g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, instance, 0);
    }
    // WM_CREATE is handled inside this call, so OnCreate has already run when it returns. When
    // OnCreate answers -1 the window is destroyed and the result here is null.
    HWND window = CreateWindowExW(0, kMainWindowClass, kProgramTitle, WS_VISIBLE, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, this);
    if (window == nullptr) {
        return 0;
    }
    ShowWindow(window, showState);
    Splash().Show(window);
    return 1;
}

int MainFrame::OnCreate(HWND window) {
    m_hWnd = window;
    ReloadResourceLibrary();
    if (GetResourceInstance() == nullptr) {
        MessageBoxW(GetActiveWindow(), u"Can not load the Recourse DLL", nullptr, MB_OK);
        PostMessageW(window, WM_CLOSE, 0, 0);
        return -1;
    }
    // The key must be known before it is registered below. OnDestroy unregisters with the same
    // member, so it may not change in between.
    ReadVoiceKey();
    if (!DeviceIs(u"hp iPAQ hw69")) {
        m_hotKeyRegistered = RegisterHotKey(window, m_voiceKey, MOD_WIN | MOD_KEYUP, m_voiceKey) != 0;
    }
    SetForegroundWindow(window);
    return 0;
}

// Keeps the low byte of the registry value and maps 0 to 3 onto the keys 0xC1 to 0xC4; a larger
// index falls back to the first. An index of 2 gives 0xC3, and 7 gives 0xC1.
void MainFrame::ReadVoiceKey() {
    RegistryKey registry;
    const DWORD index = ReadRegDword(registry, kOptionKeyPath, u"VioceCmdHBIndex") & 0xFF;
    m_voiceKey = static_cast<BYTE>(index <= 3 ? 0xC1 + index : 0xC1);
}

// The close is posted, so the splash goes when messages are next taken, for example by the loop of
// a message box that follows. Without a splash window nothing happens.
void MainFrame::CloseSplash() {
    if (Splash().m_hWnd != nullptr) {
        PostMessageW(Splash().m_hWnd, WM_CLOSE, 0, 0);
    }
}

// Ends a failed start: the collected registry writes are saved before the box, because the box
// waits for the user for an unknown time. A null title also makes the active window the owner
// instead of the main window. Pass closeStartMenu once the start menu has been shown. The main
// window is closed last, after the text was read.
void MainFrame::FailStartUp(const WCHAR* text, const WCHAR* title, UINT style, bool closeStartMenu) {
    if (WindowGone()) {
        return;
    }
    SaveStartUpWrites();
    CloseSplash();
    if (closeStartMenu && StartMenu().m_hWnd != nullptr) {
        PostMessageW(StartMenu().m_hWnd, WM_CLOSE, 0, 0);
    }
    MessageBoxW(title != nullptr ? m_hWnd : GetActiveWindow(), text, title, style);
    PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

// Tells the user about a failure itself, so the caller just tries another map or gives up. After
// false the caller has to ask WindowGone() first, since the box may have been up while the window
// was closed.
bool MainFrame::OpenStartUpMap(const WCHAR* path) {
    const OpenMapResult failure = m_app->TryOpenMap(path);
    if (failure == OpenMapResult::Opened) {
        return true;
    }
    // The splash stays above everything: it goes before the message comes. The detail is copied
    // first: a close handled inside the message box deletes the application object.
    SaveStartUpWrites();
    CloseSplash();
    WCHAR detail[kOpenFailureDetailChars] = {};
    WStrCopy(detail, std::size(detail), m_app->OpenFailureDetail());
    ShowMapOpenFailure(m_hWnd, failure, detail);
    return false;
}

// The pointer is set only while StartUp runs, so a call at another time does nothing.
void MainFrame::SaveStartUpWrites() {
    if (m_startUpSaves != nullptr) {
        m_startUpSaves->Finish();
    }
}

int MainFrame::StartUp() {
    // A start writes the first run's defaults, the profile and map it uses and the view it shows:
    // they reach the registry file in one save at the end. A crash before it leaves the file as
    // it was, and the next start does the same again.
    platform::RegistryWriteBatch saves;
    platform::RegistryWriteBatch* const outer = m_startUpSaves;
    m_startUpSaves = &saves;
    const int started = RunStartUp();
    // The batch is a local object, so the pointer must be put back before it goes out of scope.
    // Restoring the outer value instead of null lets a start nested in another one leave the first
    // one's batch in place.
    m_startUpSaves = outer;
    return started;
}

int MainFrame::RunStartUp() {
    m_profiles.Scan();
    if (m_profiles.Count() == 0) {
        FailStartUp(u"No any profile had been found!", kProgramTitle, MB_OK | MB_ICONEXCLAMATION, false);
        return 0;
    }
    // A start-up message that comes again finds the application object and reports success without
    // opening anything twice.
    if (m_app) {
        return 1;
    }
    CreateGlobalSpeaker();
    m_app.reset(new (std::nothrow) NaviApp(m_instance, m_hWnd));
    if (!m_app) {
        return 0;
    }
    RegistryKey registry;
    // With a single profile there is nothing to choose, so it replaces whatever name the registry
    // held.
    if (m_profiles.Count() == 1) {
        WriteRegString(registry, kInitKeyPath, u"UserStyleProfile", m_profiles.Entry(0)->fileName);
    }
    WCHAR mapPath[512] = {};
    ReadRegString(registry, kInitKeyPath, u"MainMapFile", mapPath, sizeof(mapPath));
    // The registry's map is tried first; the search runs when no name is kept or that map does not
    // open. The first file found is then the only other candidate.
    if (mapPath[0] == 0 || !OpenStartUpMap(mapPath)) {
        if (WindowGone()) {
            return 0;
        }
        std::unique_ptr<MapFileFinder> finder(new (std::nothrow) MapFileFinder());
        if (finder) {
            finder->AddSearchRoots();
            finder->SearchAll();
        }
        // A finder that could not be allocated counts as no file found.
        if (!finder || finder->FileCount() == 0) {
            FailStartUp(u"No map file had been found!", kProgramTitle, MB_OK | MB_ICONEXCLAMATION, false);
            return 0;
        }
        WCHAR found[512] = {};
        finder->FilePath(0, found, 512);
        // The map the registry named may be the one found: its failure was told already.
        const bool failedAlready = mapPath[0] != 0 && WStrICmp(found, mapPath) == 0;
        if (failedAlready || !OpenStartUpMap(found)) {
            if (!WindowGone()) {
                PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
            }
            return 0;
        }
        // Written after the map has opened, so a file that fails is not remembered, and the next
        // start opens this one without a search.
        WriteRegString(registry, kInitKeyPath, u"MainMapFile", found);
    }
    StartMenu().Show(m_hWnd);
    if (m_menuBar.Create(m_instance, m_hWnd, GetResourceInstance(), kMainMenuBar) == nullptr) {
        FailStartUp(u"no commandbar", nullptr, MB_OK, true);
        return 0;
    }
    m_started = true;
    // Sent, not posted, so the first view is set up before the volume, the timer and the greeting
    // below. A non-zero InitRunMode, which SetRunMode writes, selects the navigation view.
    SendMessageW(m_hWnd, WM_COMMAND,
                 ReadRegDword(registry, kInitKeyPath, u"InitRunMode") != 0 ? kCmdNavigationView : kCmdMapView, 0);
    if (ReadRegDword(registry, kOptionKeyPath, u"EnableWaveVolumeCtrl") != 0) {
        // The volume is saved before it is raised, otherwise the raised level would be the one
        // kept. The flag tells OnDestroy that there is something to restore.
        m_app->SaveOrRestoreVolume(1);
        m_app->SetMaxVolume(0);
        m_volumeSaved = true;
    }
    // 300000 milliseconds: the day or night look is checked every five minutes.
    SetTimer(m_hWnd, kTimerDayNight, 300000, nullptr);
    UpdateWindow(m_hWnd);
    SpeakGreeting();
    return 1;
}

// The full screen is given only when it is asked for and the navigation view is showing, so
// callers may pass 1 in either view. Otherwise the window starts below the task bar and is shorter
// by the bar's height. Nothing is repainted here (SWP_NOREDRAW): WM_RELAYOUT_REDRAW, for one,
// draws the map afterwards.
void MainFrame::ApplyWindowLayout(int fullScreen) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (fullScreen && m_app && m_app->m_runMode == kRunNavigationView) {
        SHFullScreen(m_hWnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
        if (m_menuBar.m_bar != nullptr) {
            ShowWindow(m_menuBar.m_bar, SW_HIDE);
        }
        SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOREDRAW);
        return;
    }
    SHFullScreen(m_hWnd, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
    if (m_menuBar.m_bar != nullptr) {
        ShowWindow(m_menuBar.m_bar, SW_SHOW);
    }
    SetWindowPos(m_hWnd, nullptr, 0, kTaskBarHeight, width, height - kTaskBarHeight, SWP_NOZORDER | SWP_NOREDRAW);
}

// Switches between the map and navigation views: saves the view being left, records the new mode,
// then fits the window and sets the scale and position. With useDefaultView these are passed as
// zeros, otherwise they are read from the values kept for the new mode. centreOnCar matters for
// the map view alone.
void MainFrame::SetRunMode(int mode, int useDefaultView, int centreOnCar) {
    if (Running() == nullptr) {
        return;
    }
    NaviApp& app = *m_app;
    RegistryKey registry;
    // Speech of the view being left ends with it; the start menu's map view, asked for again
    // right after start-up, is no change and leaves the greeting be.
    TtsSpeaker* speaker = GlobalSpeaker();
    if (speaker != nullptr && app.m_runMode != mode) speaker->Stop();
    // Must come before the mode changes, so that the view is saved under the mode it belongs to.
    app.SaveView(app.m_runMode);
    app.m_runMode = static_cast<BYTE>(mode);
    WriteRegDword(registry, kInitKeyPath, u"InitRunMode", static_cast<DWORD>(mode));
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    WCHAR path[MAX_PATH];
    ModulePath(path, MAX_PATH);
    if (mode == kRunNavigationView) {
        SHFullScreen(m_hWnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
        if (m_menuBar.m_bar != nullptr) {
            ShowWindow(m_menuBar.m_bar, SW_HIDE);
        }
        MoveWindow(m_hWnd, 0, 0, width, height, TRUE);
        app.LayoutChildWindows();
        app.SelectMapStyle();
        app.ApplyDayNightBySun(0);
        if (useDefaultView) {
            app.SetViewAndSave(0, 0, 0, 1);
        } else {
            app.SetViewAndSave(static_cast<int>(ReadRegDword(registry, kInitKeyPath, u"NavViewScale")),
                               static_cast<LONG>(ReadRegDword(registry, kInitKeyPath, u"NavViewGisX")),
                               static_cast<LONG>(ReadRegDword(registry, kInitKeyPath, u"NavViewGisY")), 1);
        }
        // Destinations without a calculated route, as after a restart, ask for one. The message is
        // posted, so the calculation begins after this switch has finished.
        if (app.m_routes.DestinationCount() > 0 && app.m_routes.Route().stepCount == 0) {
            PostMessageW(m_hWnd, WM_ROUTE_POINTS_CHANGED, 0, 0);
        }
        // While navigating, the device starts the program again when it wakes. That second start
        // finds this window in InitInstance, posts WM_RESUMED_AFTER_WAKEUP to it and ends.
        CeRunAppAtEvent(path, NOTIFICATION_EVENT_WAKEUP);
        app.SetBacklightRequirement(0);
        return;
    }
    SHFullScreen(m_hWnd, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
    if (m_menuBar.m_bar != nullptr) {
        ShowWindow(m_menuBar.m_bar, SW_SHOW);
    }
    MoveWindow(m_hWnd, 0, kTaskBarHeight, width, height - kTaskBarHeight, TRUE);
    app.SelectMapStyle();
    app.LayoutChildWindows();
    app.LayoutZoomControl();
    if (useDefaultView) {
        app.SetViewAndSave(0, 0, 0, 1);
    } else {
        app.SetViewAndSave(static_cast<int>(ReadRegDword(registry, kInitKeyPath, u"MapViewScale")),
                           static_cast<LONG>(ReadRegDword(registry, kInitKeyPath, u"MapViewGisX")),
                           static_cast<LONG>(ReadRegDword(registry, kInitKeyPath, u"MapViewGisY")), 1);
    }
    // The map view runs without GPS and simulation. The backlight requirement and the wake-up
    // registration made for navigation are taken back below.
    app.DisconnectGps();
    app.StopSimulation();
    app.SetBacklightRequirement(1);
    if (centreOnCar) {
        PostMessageW(m_hWnd, WM_COMMAND, kCmdCentreOnCar, 0);
    }
    CeRunAppAtEvent(path, NOTIFICATION_EVENT_NONE);
}

// The arrows turn the map in the navigation view and move it in the map view. Up and down do
// nothing while navigating.
void MainFrame::OnKey(WPARAM key) {
    if (Running() == nullptr) {
        return;
    }
    NaviApp& app = *m_app;
    if (app.m_runMode == kRunNavigationView && app.m_view) {
        if (key == VK_LEFT || key == VK_RIGHT) {
            // 360 is added before the remainder because % keeps the sign in C++. From 5, left
            // gives -5, then 355; from 355, right gives 365, then 725, then 5.
            const int turned = (app.m_view->Rotation() + (key == VK_LEFT ? -10 : 10) + 360) % 360;
            app.m_view->SetRotation(turned);
            app.Redraw(2);
        }
        return;
    }
    if (app.m_runMode != kRunMapView) {
        return;
    }
    int columns = 0;
    int rows = 0;
    // The window moves over the map in the arrow's direction: the map itself moves the other way.
    switch (key) {
        case VK_LEFT: columns = 1; break;
        case VK_RIGHT: columns = -1; break;
        case VK_UP: rows = 1; break;
        case VK_DOWN: rows = -1; break;
        default: return;
    }
    // When PanSteps reports false the redraw is spared.
    if (app.PanSteps(columns, rows)) {
        app.Redraw(2);
    }
}

// A press while another window is in front only brings the program forward; the voice command
// needs a press with the main window in front.
void MainFrame::OnHotKey(WPARAM id, LPARAM lParam) {
    if (GetForegroundWindow() != m_hWnd) {
        SetForegroundWindow(m_hWnd);
        return;
    }
    // The comparison is exact, so a message with any further modifier bit in its low word is
    // dropped. The one KeyboardHook builds passes.
    if (LOWORD(lParam) != MOD_WIN) {
        return;
    }
    if ((DeviceIs(u"hp iPAQ hw65") && id == m_voiceKey) || (DeviceIs(u"hp iPAQ hw69") && (id == VK_F1 || id == VK_F2))) {
        // The command is run by OnTimer 100 milliseconds later, outside this handler. Setting a
        // timer that is already running restarts it, so quick repeats give one command.
        SetTimer(m_hWnd, kTimerVoiceKey, 100, nullptr);
    }
}

// OnSize calls this only when Running() is not null, so the application object is used untested.
// The order counts: open dialogs are ended first, then the library is loaded again, and the menu
// bar is made from the new one.
void MainFrame::OnScreenShapeChange() {
    EnumWindows(CloseOwnedDialog, reinterpret_cast<LPARAM>(m_hWnd));
    ReloadResourceLibrary();
    m_app->RebuildAfterShapeChange();
    m_menuBar.Create(m_instance, m_hWnd, GetResourceInstance(), kMainMenuBar);
    if (WindowGone()) {
        return;   // closed while the menu bar's message was up
    }
    ApplyWindowLayout(1);
}

void MainFrame::OnPaint(HWND window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (Running() != nullptr) {
        m_app->Paint(dc);
    }
    // The box says that the GPS is being connected. A client area of 240 by 320 gives left 70, top
    // 150, right 170 and bottom 170, so it is always 100 wide and 20 high.
    if (m_gpsStartPending) {
        RECT client{};
        GetClientRect(window, &client);
        const LONG w = client.right - client.left;
        const LONG h = client.bottom - client.top;
        RECT box{w / 3 - 10, h / 2 - 10, w / 3 + 90, h / 2 + 10};
        {
            // The inner block destroys these in reverse order, the selections before the pen,
            // because a pen must not be deleted while a device context still has it selected.
            const OwnedPen pen(CreatePen(PS_SOLID, 1, RGB(200, 0, 0)));
            const SelectedObject penSelected(dc, pen.Get());
            const SelectedObject brushSelected(dc, GetStockObject(WHITE_BRUSH));
            Rectangle(dc, box.left, box.top, box.right, box.bottom);
        }
        WCHAR text[32] = {};
        LoadResString(kStringGpsConnecting, text, 32);
        DrawTextW(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(window, &paint);
}

// Buttons 1000 and 1001 and list rows 1002 are drawn by the application object. The menu bar's GPS
// button is drawn here and needs no running application.
void MainFrame::OnDrawItem(const DRAWITEMSTRUCT* item) {
    if (item == nullptr) {
        return;
    }
    if (Running() != nullptr && (item->CtlID == 1000 || item->CtlID == 1001)) {
        m_app->DrawImageButton(item);
        return;
    }
    if (Running() != nullptr && item->CtlID == 1002) {
        m_app->DrawItineraryRow(item);
        return;
    }
    if (item->CtlID != kMenuBarGpsButton) {
        return;
    }
    const OwnedBitmap picture(LoadExeBitmap(kMenuBarGpsPicture));
    if (picture) {
        const BitmapDc memory(item->hDC, picture.Get());
        BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left,
               item->rcItem.bottom - item->rcItem.top, memory.Dc(), 0, 0, SRCCOPY);
    }
    // A pressed button gets a black outline one pixel inside its edge, drawn over the picture.
    if ((item->itemState & ODS_SELECTED) != 0) {
        RECT frame = item->rcItem;
        InflateRect(&frame, -1, -1);
        DrawRectOutline(item->hDC, frame, 1, RGB(0, 0, 0));
    }
}

// Second half of a GPS start, after the timer has put up the connecting box. From the map view a
// connection leads to the navigation view; without one the user is asked whether to go there
// anyway. In the navigation view neither happens.
void MainFrame::OnGpsStart() {
    if (Running() == nullptr || !m_app->m_gps) {
        return;
    }
    const int connected = m_app->ConnectGps(0);
    if (connected && m_app->m_runMode == kRunMapView) {
        SendMessageW(m_hWnd, WM_COMMAND, kCmdNavigationView, 1);
    } else if (!connected && m_app->m_runMode == kRunMapView) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        WCHAR text[128] = {};
        LoadResString(kStringGpsNotConnected, text, 128);
        const int answer = MessageBoxW(m_hWnd, text, kProgramTitle, MB_YESNO | MB_ICONEXCLAMATION);
        if (WindowGone()) {
            return;   // closed while the question was up: the application object is gone
        }
        if (answer == IDYES) {
            SendMessageW(m_hWnd, WM_COMMAND, kCmdNavigationView, 1);
        }
    }
    // Cleared before the redraw, so the connecting box is gone from the next painting.
    m_gpsStartPending = false;
    m_app->Redraw(0);
}

void MainFrame::OnDestroy() {
    // Set before anything is torn down: handlers still waiting in a message box read it when they
    // return.
    m_windowGone = true;
    // Killing a timer that is not running merely fails, so no record of the running ones is
    // needed.
    for (UINT_PTR timer : {kTimerGpsRead, kTimerGpsWatch, kTimerTrackReplay, kTimerSimulation, kTimerAutoZoom,
                           kTimerDayNight, kTimerGpsStart, kTimerVoiceKey, kTimerWhereAmI, kTimerNextDisplay}) {
        KillTimer(m_hWnd, timer);
    }
    if (m_app) {
        m_app->DisconnectGps();
        RegistryKey registry;
        // The level is restored when it was saved at start-up and the option is still on now.
        if (m_volumeSaved && ReadRegDword(registry, kOptionKeyPath, u"EnableWaveVolumeCtrl") != 0) {
            m_app->SaveOrRestoreVolume(0);
            m_volumeSaved = false;
        }
        m_app->SetBacklightRequirement(1);
        m_app->CloseMap();
        // Comes after the GPS, volume, backlight and map calls, all of which need the object. The
        // resource library is freed further down, once the menu bar made from it is destroyed.
        m_app.reset();
    }
    DestroyFindPages();
    if (m_hotKeyRegistered) {
        UnregisterHotKey(m_hWnd, m_voiceKey);
        m_hotKeyRegistered = false;
    }
    DeleteGlobalSpeaker();
    m_menuBar.Destroy();
    FreeResourceLibrary();
    ClearWakeUpRegistration();
    if (g_keyboardHook != nullptr) {
        UnhookWindowsHookEx(g_keyboardHook);
        g_keyboardHook = nullptr;
    }
    PostQuitMessage(0);
}

void MainFrame::OnSize(LPARAM lParam) {
    // A width or height of zero is ignored; the window is created with both at zero. Other sizes
    // matter only when the screen's shape has changed.
    if (LOWORD(lParam) != 0 && HIWORD(lParam) != 0 && Running() != nullptr && ScreenShapeChanged()) {
        OnScreenShapeChange();
    }
}

void MainFrame::OnMeasureItem(MEASUREITEMSTRUCT* measure) {
    if (measure != nullptr && measure->CtlID == 1002) {
        measure->itemHeight = 38;
    }
}

void MainFrame::OnTimer(HWND window, UINT_PTR id) {
    // The GPS read, watchdog and replay timers belong to the GPS link.
    if (Running() != nullptr && m_app->OnGpsTimer(id)) {
        return;
    }
    NaviApp* app = Running();
    // The periodic timers act only in the navigation view and stay armed elsewhere; each is
    // killed and started again around its work, so a long step never queues a second tick.
    const bool navigating = app != nullptr && app->m_runMode == kRunNavigationView;
    switch (id) {
        case kTimerSimulation:
            if (navigating) {
                KillTimer(window, id);
                app->PollGpsFix(1);
                // The poll may have led to the window being closed or the simulation being
                // stopped, so all of this is asked again before the next tick is set, 500
                // milliseconds on.
                if (!WindowGone() && Running() != nullptr && app->SimulationRunning()) {
                    SetTimer(window, id, 500, nullptr);
                    HideTaskbarInFront(window);
                }
            }
            break;
        case kTimerAutoZoom:
            if (navigating) {
                KillTimer(window, id);
                app->m_autoZoomAllowed = 1;
            }
            break;
        case kTimerDayNight:
            if (navigating) {
                app->ApplyDayNightBySun(1);
            }
            break;
        case kTimerGpsStart:
            KillTimer(window, id);
            // The flag is set and the map redrawn before the connect is posted, so the box is
            // asked for ahead of OnGpsStart.
            m_gpsStartPending = true;
            if (app != nullptr) {
                app->Redraw(0);
            }
            PostMessageW(window, WM_GPS_START, 0, 0);
            break;
        case kTimerVoiceKey:
            KillTimer(window, id);
            SendMessageW(window, WM_COMMAND, kCmdVoiceCommand, 0);
            break;
        case kTimerWhereAmI:
            // This timer and the next one each stop both, so whichever fires first cancels the
            // other and one action follows, not two.
            KillTimer(window, kTimerWhereAmI);
            KillTimer(window, kTimerNextDisplay);
            if (app != nullptr) {
                app->SpeakWhereAmI();
            }
            break;
        case kTimerNextDisplay:
            KillTimer(window, kTimerWhereAmI);
            KillTimer(window, kTimerNextDisplay);
            if (app != nullptr) {
                app->CycleNavViewMode(1);
            }
            break;
        default:
            break;
    }
}

void MainFrame::HideTaskbarInFront(HWND window) {
    // Tested so that the task bar is not hidden while another program's window is in front.
    if (GetForegroundWindow() == window) {
        SHFullScreen(window, SHFS_HIDETASKBAR);
    }
}

void MainFrame::OnStylus(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
        // Kept up to date before the test for a running application, so a stylus put down or
        // lifted during start-up does not leave a wrong state behind.
        m_stylusDown = message == WM_LBUTTONDOWN;
    }
    if (Running() == nullptr) {
        return;
    }
    // The coordinates are signed: a drag past the left edge can give 0xFFFB, which the cast to
    // short turns into -5 instead of 65531.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    NaviApp& app = *m_app;
    switch (message) {
        case WM_LBUTTONDOWN:
            if (app.m_runMode == kRunMapView) {
                app.OnStylusDown(window, x, y);
            } else if (app.m_runMode == kRunNavigationView) {
                app.NavStylusDown(window, x, y);
            }
            break;
        case WM_LBUTTONUP:
            if (app.m_runMode == kRunMapView) {
                app.OnStylusUp(window, x, y);
            } else if (app.m_runMode == kRunNavigationView) {
                app.NavStylusUp(window, x, y);
            }
            break;
        default:   // WM_MOUSEMOVE: only a drag over the map view
            if (m_stylusDown && app.m_runMode == kRunMapView) {
                app.OnStylusMove(window, x, y);
            }
            break;
    }
}

void MainFrame::OnStartUpMessage(HWND window) {
    const int started = StartUp();
    // Some failures, such as a failed allocation, return 0 without closing the window themselves,
    // so the close is posted here for all of them.
    if (started == 0 && !WindowGone()) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    CloseSplash();
    if (!WindowGone()) {
        SetForegroundWindow(window);
    }
}

void MainFrame::OnProgramMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The start-up message is taken before the test for a running application, because it is what
    // creates one.
    if (message == WM_START_UP) {
        OnStartUpMessage(window);
        return;
    }
    if (message == WM_GPS_START) {
        OnGpsStart();
        return;
    }
    if (message == WM_RELAYOUT_REDRAW) {
        ApplyWindowLayout(1);
    }
    NaviApp* app = Running();
    if (app == nullptr) {
        return;
    }
    switch (message) {
        case WM_SHOW_NAMED_POINT: {
            // Both parameters carry addresses, so the sender has to keep the point and the name
            // alive until the message has been handled. The point joins the recent ones only when
            // both are given.
            const auto* point = reinterpret_cast<const POINT*>(wParam);
            const auto* name = reinterpret_cast<const WCHAR*>(lParam);
            if (point != nullptr && name != nullptr) {
                app->m_recent.Add(1, name, point->x, point->y);
            }
            app->ShowPointNamed(point, name);
            break;
        }
        case WM_SHOW_POINT:
            app->ShowPoint(static_cast<LONG>(wParam), static_cast<LONG>(lParam));
            break;
        case WM_RELAYOUT_REDRAW:
        case WM_REDRAW_MAP:
            // Both messages share this redraw; the layout for the first was done above. A wParam
            // of 1 asks for Redraw(2), any other value for Redraw(0).
            app->Redraw(wParam == 1 ? 2 : 0);
            break;
        case WM_ROUTE_POINTS_CHANGED:
            app->CalculateRoute(1);
            break;
        case WM_RESUMED_AFTER_WAKEUP:
            if (app->m_runMode == kRunNavigationView) {
                // An open GPS status sheet is told to close before the change to the map view is
                // posted. In the map view a wake-up changes nothing.
                if (HWND sheet = FindGpsStatusSheet()) PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                PostMessageW(window, WM_COMMAND, kCmdMapView, 1);
            }
            break;
        default:
            break;
    }
}

LRESULT MainFrame::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // The result is handed back as it is, because -1 from WM_CREATE makes the window
            // creation fail.
            return OnCreate(window);
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_SIZE:
            OnSize(lParam);
            return 0;
        case WM_ACTIVATE:
        case WM_ERASEBKGND:
        case WM_NOTIFY:
        case WM_HSCROLL:
            return 0;
        case WM_PAINT:
            OnPaint(window);
            return 0;
        case WM_SETTINGCHANGE:
            SHHandleWMSettingChange(window, wParam, lParam, nullptr);
            return 0;
        case WM_MEASUREITEM:
            OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            return 0;
        case WM_DRAWITEM:
            OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            OnKey(wParam);
            return 0;
        case WM_COMMAND:
            // The low word is the command; the notification code in the high word is dropped.
            OnCommand(LOWORD(wParam), lParam);
            return 0;
        case WM_TIMER:
            OnTimer(window, wParam);
            return 0;
        case WM_INITMENUPOPUP:
            OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), lParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
            OnStylus(window, message, lParam);
            return 0;
        case WM_HOTKEY:
            OnHotKey(wParam, lParam);
            return 0;
        case WM_BRING_TO_FRONT:
            SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(window) | 1));
            return 0;
        default:
            break;
    }
    // The program's own messages end in the default procedure, as every message not taken above.
    OnProgramMessage(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

int RunMessageLoop(HINSTANCE instance) {
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(101));
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop. A key taken by
    // the accelerator table has already become a command, so it is not dispatched as well. Without
    // a table everything is dispatched.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (accelerators == nullptr || TranslateAcceleratorW(message.hwnd, accelerators, &message) == 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // After WM_QUIT this is the value given to PostQuitMessage, which OnDestroy sets to 0.
    return static_cast<int>(message.wParam);
}

int WinMain(HINSTANCE instance, const WCHAR* commandLine, int showState) {
    // The frame stays on this stack for the whole message loop, as its window's messages are
    // handled by it.
    MainFrame frame;
    if (frame.InitInstance(instance, commandLine, showState) == 0) {
        return 0;
    }
    return RunMessageLoop(instance);
}

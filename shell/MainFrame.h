#pragma once
// The main window: the program's entry and message loop, the single-instance rule, start-up
// (style profiles, the application object, the map, the start menu, the menu bar), the switch
// between the map view and the navigation view, the hardware keys and the shutdown order.

#include <memory>

#include "shell/ControlWrappers.h"
#include "shell/NaviApp.h"
#include "shell/StyleProfileList.h"
#include "shell/WindowBase.h"

inline constexpr const WCHAR* kMainWindowClass = u"TarvomaQ37Class";
inline constexpr const WCHAR* kWakeUpCommandLine = u"AppRunAfterWakeup";

// Main-window timers.
inline constexpr UINT_PTR kTimerGpsRead = 2044;
inline constexpr UINT_PTR kTimerGpsWatch = 2045;
inline constexpr UINT_PTR kTimerTrackReplay = 2047;
inline constexpr UINT_PTR kTimerSimulation = 2049;
inline constexpr UINT_PTR kTimerAutoZoom = 2050;
inline constexpr UINT_PTR kTimerDayNight = 2051;
inline constexpr UINT_PTR kTimerGpsStart = 2052;
inline constexpr UINT_PTR kTimerVoiceKey = 2054;

// Commands.
inline constexpr int kCmdNavigationView = 1102;
inline constexpr int kCmdMapView = 1103;
inline constexpr int kCmdCentreOnCar = 1105;
inline constexpr int kCmdClose = 20000;
inline constexpr int kCmdAbout = 20001;

class SplashWindow;
class StartMenuWindow;

class MainFrame : public WindowBase {
public:
    MainFrame();
    ~MainFrame() override;

    int InitInstance(HINSTANCE instance, const WCHAR* commandLine, int showState);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int StartUp();
    void SetRunMode(int mode, int useDefaultView, int centreOnCar);
    void ApplyWindowLayout(int fullScreen);

    NaviApp* App() { return m_app.get(); }
    // The application object once start-up has succeeded; null before and after a failure, so
    // that the handlers leave a half-made object alone.
    NaviApp* Running() { return m_started ? m_app.get() : nullptr; }
    StyleProfileList& Profiles() { return m_profiles; }
    MenuBar& Bar() { return m_menuBar; }
    BYTE VoiceKey() const { return m_voiceKey; }

    // The splash and the start menu: objects of the program that outlive the main window.
    static SplashWindow& Splash();
    static StartMenuWindow& StartMenu();

private:
    // One handler per group of messages.
    int OnCreate(HWND window);
    void OnDestroy();
    void OnSize(LPARAM lParam);
    void OnMeasureItem(MEASUREITEMSTRUCT* measure);
    void OnTimer(HWND window, UINT_PTR id);
    void OnInitMenuPopup(LPARAM lParam);
    // WM_LBUTTONDOWN, WM_LBUTTONUP and WM_MOUSEMOVE, in client coordinates.
    void OnStylus(HWND window, UINT message, LPARAM lParam);
    // The program's own messages (WM_SHOW_NAMED_POINT to WM_GPS_START).
    void OnProgramMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnStartUpMessage(HWND window);
    void OnCommand(int command, LPARAM lParam);
    void OnKey(WPARAM key);
    void OnHotKey(WPARAM id, LPARAM lParam);
    void OnScreenShapeChange();
    void OnPaint(HWND window);
    void OnDrawItem(const DRAWITEMSTRUCT* item);
    void OnGpsStart();
    void ClearWakeUpRegistration();
    void CloseSplash();
    void FailStartUp(const WCHAR* text, const WCHAR* title, UINT style, bool closeStartMenu);
    // Opens a map of the start-up; a failure closes the splash and shows its message.
    bool OpenStartUpMap(const WCHAR* path);
    // The main window has been destroyed: a close request handled inside a message box's loop
    // does it, and whatever showed the box stops when the box returns.
    bool WindowGone() const { return m_windowGone; }

    MenuBar m_menuBar;
    std::unique_ptr<NaviApp> m_app;
    StyleProfileList m_profiles;
    BYTE m_voiceKey = 0xC1;
    HINSTANCE m_instance = nullptr;
    DWORD m_savedVolume = 0;
    bool m_volumeSaved = false;
    bool m_gpsStartPending = false;
    bool m_stylusDown = false;
    bool m_hotKeyRegistered = false;
    bool m_started = false;
    bool m_windowGone = false;
};

// The program entry: builds the main frame, runs the message loop, returns the quit code.
int WinMain(HINSTANCE instance, const WCHAR* commandLine, int showState);
// GetMessageW until WM_QUIT, with accelerator table 101; the quit code.
int RunMessageLoop(HINSTANCE instance);

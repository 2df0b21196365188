#pragma once
// The main window: the program's entry and message loop, the single-instance rule, start-up
// (style profiles, the application object, the map, the start menu, the menu bar), the switch
// between the map view and the navigation view, the hardware keys and the shutdown order.

#include <memory>

#include "shell/CommandIds.h"
#include "shell/ControlWrappers.h"
#include "shell/NaviApp.h"
#include "shell/StyleProfileList.h"
#include "shell/WindowBase.h"

inline constexpr const WCHAR* kMainWindowClass = u"TarvomaQ37Class";
inline constexpr const WCHAR* kWakeUpCommandLine = u"AppRunAfterWakeup";

class SplashWindow;
class StartMenuWindow;
namespace platform {
class RegistryWriteBatch;
}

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
    // The taskbar hidden again after a tick, while the main window is in front.
    void HideTaskbarInFront(HWND window);
    void OnInitMenuPopup(HMENU menu, LPARAM lParam);
    // WM_LBUTTONDOWN, WM_LBUTTONUP and WM_MOUSEMOVE, in client coordinates.
    void OnStylus(HWND window, UINT message, LPARAM lParam);
    // The program's own messages (WM_SHOW_NAMED_POINT to WM_GPS_START).
    void OnProgramMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnStartUpMessage(HWND window);
    void OnCommand(int command, LPARAM lParam);
    // The command table's groups; each takes its own ids and gives true for them.
    bool OnMenuCommand(int command);
    bool OnRouteCommand(int command, LPARAM lParam);
    bool OnButtonCommand(int command, LPARAM lParam);
    void OnFrameCommand(int command, LPARAM lParam);
    // The route-point picker over the destinations; the chosen one becomes destination 0.
    void PickNextDestination();
    void SelectMap();
    void RunOptions();
    // The voice-command key from Option "VioceCmdHBIndex".
    void ReadVoiceKey();
    void OnKey(WPARAM key);
    void OnHotKey(WPARAM id, LPARAM lParam);
    void OnScreenShapeChange();
    void OnPaint(HWND window);
    void OnDrawItem(const DRAWITEMSTRUCT* item);
    void OnGpsStart();
    void ClearWakeUpRegistration();
    void CloseSplash();
    void FailStartUp(const WCHAR* text, const WCHAR* title, UINT style, bool closeStartMenu);
    // StartUp's steps, with its registry writes held back.
    int RunStartUp();
    // Writes the start-up's held-back registry writes now and lets later ones reach the file at
    // once: before any message of the start-up, so that what was written is stored while the user
    // reads it (and may end the program there).
    void SaveStartUpWrites();
    // Opens a map of the start-up; a failure closes the splash and shows its message.
    bool OpenStartUpMap(const WCHAR* path);
    // The main window has been destroyed: a close request handled inside a message box's loop
    // does it, and whatever showed the box stops when the box returns.
    bool WindowGone() const { return m_windowGone; }

    MenuBar m_menuBar;
    platform::RegistryWriteBatch* m_startUpSaves = nullptr;   // while StartUp holds its writes back
    std::unique_ptr<NaviApp> m_app;
    StyleProfileList m_profiles;
    BYTE m_voiceKey = 0xC1;
    HINSTANCE m_instance = nullptr;
    bool m_volumeSaved = false;
    bool m_gpsStartPending = false;
    bool m_stylusDown = false;
    bool m_hotKeyRegistered = false;
    bool m_started = false;
    bool m_windowGone = false;
};

// 1 when the device's OEM text names the model.
bool DeviceIs(const WCHAR* model);

// The program entry: builds the main frame, runs the message loop, returns the quit code.
int WinMain(HINSTANCE instance, const WCHAR* commandLine, int showState);
// GetMessageW until WM_QUIT, with accelerator table 101; the quit code.
int RunMessageLoop(HINSTANCE instance);

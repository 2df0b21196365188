#pragma once
// The GPS settings dialog: the receiver's port and baud rate, the GPS mode (off, receiver with
// one of its port methods, replay of the recorded track), a scan of all ports, a receiver reset,
// and saving, opening and clearing track files. Every choice goes to the registry at once.

#include "settings/RegistryKey.h"
#include "shell/WindowBase.h"
#include "windows.h"

class GpsManager;

class GpsSettingsDialog : public WindowBase {
public:
    static constexpr UINT kTemplate = 179;
    static constexpr UINT kTrackButtonsBitmap = 230;   // frames of 54 x 44: clear, save, open
    static constexpr int kTrackButtonWidth = 54;
    static constexpr int kTrackButtonHeight = 44;
    static constexpr int kPortCombo = 1203;
    static constexpr int kBaudCombo = 1205;
    static constexpr int kGpsOff = 1118;
    static constexpr int kReceiverDefault = 1112;
    static constexpr int kReceiverFixedPort = 1114;
    static constexpr int kReceiverSeek = 1117;
    static constexpr int kReceiverMethod4 = 1120;
    static constexpr int kTrackReplay = 1119;
    static constexpr int kStatusText = 1111;
    static constexpr int kScanButton = 255;
    static constexpr int kResetButton = 257;
    static constexpr int kSaveTrack = 1211;
    static constexpr int kOpenTrack = 1212;
    static constexpr int kClearTrack = 1213;
    static constexpr UINT kStringTitle = 41271;
    static constexpr UINT kStringClearQuestion = 41274;
    static constexpr UINT kStringReplayCount = 41276;
    static constexpr const WCHAR* kClearCaption = u"ROV Idurav";

    explicit GpsSettingsDialog(GpsManager* manager) : m_gps(manager) {}
    ~GpsSettingsDialog() override;

    // Runs the dialog modally until Done.
    INT_PTR Show(HWND owner);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The scan button is enabled unless the port is COM7 at 57600 or more.
    void ApplyScanRule();
    // Radio buttons, enable states and the status text as "GPSAction" says.
    void UpdateGpsModeControls();

private:
    void OnInitDialog();
    void OnCommand(WORD id, WORD code);
    void PlaceControls();
    void DrawTrackButton(const DRAWITEMSTRUCT& item);
    void RunPortScan();
    void SaveTrack();
    void OpenTrack();
    void ClearTrack();
    DWORD Gps(const WCHAR* name);
    void SetGps(const WCHAR* name, DWORD value);
    void Check(int id, bool on);
    void Enable(int id, bool on);

    GpsManager* m_gps;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    HBITMAP m_trackButtons = nullptr;
    RegistryKey m_registry;
};

// A path's extension compared without regard to case: 1 for ".TR7", 2 for ".NVR", 0 otherwise.
int TrackFileKind(const WCHAR* path);

// RunGpsSettingsDialog (the screens' entries) shows the dialog over the application's GPS
// manager.

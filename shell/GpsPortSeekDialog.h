#pragma once
// The port-seek dialog: tries the first port and then COM1 to COM10 without it, each for at
// most 3 seconds on a worker thread of its own, and stops at the first port whose receiver
// decodes a sentence. It uses a receiver of its own, never the GPS manager's.

#include <atomic>
#include <memory>

#include "gps/GpsReceiver.h"
#include "shell/WindowBase.h"
#include "windows.h"

class GpsPortSeekDialog : public WindowBase {
public:
    static constexpr UINT kTemplate = 225;
    static constexpr UINT kBackgroundBitmap = 174;   // the program's own
    static constexpr UINT kAnimationBitmap = 170;    // the program's own, two frames
    static constexpr UINT_PTR kAnimationTimer = 20;
    static constexpr UINT kAnimationMs = 400;
    static constexpr DWORD kTryMs = 3000;
    static constexpr WORD kCmdStart = 11;
    static constexpr WORD kCmdNext = 10;
    static constexpr int kLastPort = 10;
    static constexpr RECT kPortLabel{40, 95, 110, 130};
    static constexpr const WCHAR* kEventName = u"GPS_SEEK_EVENT";

    GpsPortSeekDialog() = default;
    ~GpsPortSeekDialog() override;

    // Runs the dialog modally; afterwards PortFound() is the port found, 0 for none.
    INT_PTR Show(HWND owner, DWORD baud, BYTE firstPort);
    BYTE PortFound() const { return m_portFound; }
    // The port being tried (0 none), for the picture.
    BYTE PortTried() const { return m_portTried; }

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The seek receiver's sentence callback: sets the try's event when there is one.
    static void OnSentence(const char* text, DWORD length, void* dialog);

private:
    void OnInitDialog();
    void OnCommand(WORD id);
    void StartTry();
    void EndSeek(BYTE portFound);
    static DWORD TryThread(LPVOID dialog);
    void Paint();
    void StepAnimation();
    // Waits until no try thread uses the receiver any more.
    void WaitForTry();

    HBITMAP m_background = nullptr;
    HBITMAP m_animation = nullptr;
    std::atomic<HANDLE> m_event{nullptr};
    std::unique_ptr<GpsReceiver> m_receiver;
    BYTE m_frame = 0;
    DWORD m_baud = 4800;
    BYTE m_firstPort = 1;
    BYTE m_tryCounter = 0;
    // Written by the try thread before it posts its command; read after the dialog ended.
    std::atomic<BYTE> m_portFound{0};
    std::atomic<BYTE> m_portTried{0};
    // Set while a try thread runs: from StartTry until the thread's last touch of the object.
    std::atomic<bool> m_tryRunning{false};
    // Signalled whenever no try thread runs (manual reset).
    HANDLE m_tryEnded = nullptr;
};

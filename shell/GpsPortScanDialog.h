#pragma once
// The port-scan dialog: opens receivers on all ten ports at once, lists what each port does and
// after 20 seconds (or at Done) reports the first port whose receiver delivered fix data. The
// receivers are its own, never the GPS manager's.

#include <array>
#include <memory>

#include "gps/GpsReceiver.h"
#include "shell/ControlWrappers.h"
#include "shell/WindowBase.h"
#include "windows.h"

class GpsPortScanDialog : public WindowBase {
public:
    static constexpr UINT kTemplate = 252;
    static constexpr int kPortCount = 10;
    static constexpr int kList = 1006;
    static constexpr UINT_PTR kFinishTimer = 100;
    static constexpr UINT kFinishMs = 20000;
    static constexpr UINT kStringTitle = 41262;
    static constexpr UINT kStringOpenFailed = 41279;
    static constexpr UINT kStringNoData = 41280;
    static constexpr UINT kStringData = 41281;
    static constexpr UINT kStringBaud = 41282;
    static constexpr UINT kStringOpen = 41283;

    GpsPortScanDialog();
    ~GpsPortScanDialog() override;

    // Runs the dialog modally; afterwards Result() is the index 0..9 of the first port with
    // data, -1 for none.
    INT_PTR Show(HWND owner, DWORD baud);
    int Result() const { return m_result; }

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Ends the scan: lists each open port's outcome and closes the receivers. A second finish
    // finds them closed and changes nothing.
    void Finish();

private:
    void OnInitDialog();
    void SetItemText(int item, UINT stringId);
    void Paint();

    int m_result = -1;
    ListViewWrapper m_list;
    DWORD m_baud = 4800;
    std::array<std::unique_ptr<GpsReceiver>, kPortCount> m_receivers;
    bool m_waitCursor = false;
};

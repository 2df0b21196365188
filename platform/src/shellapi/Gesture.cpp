// Tap and hold: SHRecognizeGesture watches the stylus messages queued for the thread until the
// stylus comes up, moves away or has been held long enough.

#include <cstdlib>

#include "PlatformHost.h"
#include "shellapi/ShellState.h"
#include "wm/WmState.h"

namespace {

constexpr unsigned long long kHoldMilliseconds = 500;
constexpr int kLongHoldMilliseconds = 1000;   // SHRG_LONGDELAY
constexpr int kTolerancePixels = 5;
// On the fake clock, waits of a test hook that moves nothing along end the watch instead of
// spinning for ever.
constexpr int kMostIdleWaits = 100000;

// Takes the capture until the stylus comes up, so the button-up of a recognised hold goes
// nowhere (unless a popup menu takes the capture first).
LRESULT SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP || message == WM_CAPTURECHANGED) {
        if (message == WM_LBUTTONUP && GetCapture() == window) ReleaseCapture();
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void SwallowButtonUp() {
    WNDCLASSW info{};
    if (!GetClassInfoW(nullptr, u"GestureSink", &info)) {
        info.lpfnWndProc = SinkProc;
        info.lpszClassName = u"GestureSink";
        RegisterClassW(&info);
    }
    HWND sink = CreateWindowExW(WS_EX_TOOLWINDOW, u"GestureSink", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
    if (sink != nullptr) SetCapture(sink);
}

// What the watch looks at: the stylus moving or coming up. Everything else stays queued for
// the loop that called it.
bool IsStylusMoveOrUp(UINT message) { return message == WM_MOUSEMOVE || message == WM_LBUTTONUP; }

// The point of a stylus message in the client coordinates of `client`.
POINT ClientPoint(const MSG& message, HWND client) {
    POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    if (message.hwnd != client) MapWindowPoints(message.hwnd, client, &point, 1);
    return point;
}

}  // namespace

DWORD SHRecognizeGesture(PSHRGINFO info) {
    if (info == nullptr || !IsWindow(info->hwndClient)) return 0;
    HWND client = info->hwndClient;
    const unsigned long long hold = (info->dwFlags & SHRG_LONGDELAY) ? kLongHoldMilliseconds : kHoldMilliseconds;
    const unsigned long long start = platform::MonotonicMilliseconds();
    for (int idle = 0; idle < kMostIdleWaits; ++idle) {
        MSG message;
        // A tap: the button-up stays queued, with whatever came before it.
        if (PeekMessageW(&message, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) return 0;
        while (PeekMessageW(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)) {
            const POINT point = ClientPoint(message, client);
            if (std::abs(point.x - info->ptDown.x) > kTolerancePixels || std::abs(point.y - info->ptDown.y) > kTolerancePixels) {
                return 0;   // a drag: the move stays queued
            }
            PeekMessageW(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
        }
        if (platform::MonotonicMilliseconds() - start >= hold) {
            SwallowButtonUp();
            if (info->dwFlags & SHRG_NOTIFYPARENT) {
                NMRGINFO notice{};
                notice.hdr.hwndFrom = client;
                notice.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(client));
                notice.hdr.code = GN_CONTEXTMENU;
                notice.ptAction = info->ptDown;
                ClientToScreen(client, &notice.ptAction);
                if (HWND parent = GetParent(client)) {
                    SendMessageW(parent, WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
                }
            }
            return GN_CONTEXTMENU;
        }
        // Waits for the stylus or the clock: on the fake clock a test's hook moves them; on the
        // real one the wait sleeps until the stylus moves or comes up, or the hold is reached.
        // Other messages, timers and paints do not wake it: they wait for the caller's loop.
        platform::NotifyModalStart(client, platform::ModalKind::GestureWait);
        if (!platform::IsFakeClock()) {
            platform::wm::WaitForPostedMessage(IsStylusMoveOrUp, start + hold);
        }
    }
    return 0;
}

// The simulated taskbar, full-screen windows and dialogs, the input panel, setting changes,
// wake-up registrations and the system parameters.

#include "shellapi/ShellState.h"

#include "controls/Controls.h"
#include "winctl.h"
#include "wstr.h"

namespace {

// Stands in for the shell of a handheld device: a strip window plays the taskbar, and the input
// panel is described in figures but stays down. SHFullScreen shows or hides the strip, and the
// visibility flag it leaves behind decides the top of the work area that dialogs, panel
// information and SPI_GETWORKAREA report. The flag, the window handle, the texts and the recorded
// calls live in one ShellState behind one mutex. That mutex is not recursive, so code holding it
// must not call WorkAreaTop.
constexpr int kDoneButtonWidth = 30;
constexpr int kDoneButtonHeight = 20;

}  // namespace

namespace platform::shell {

namespace {

LRESULT TaskbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client{};
        GetClientRect(window, &client);
        // For WM_ERASEBKGND, wParam carries the device context to paint into. Returning 1 says the
        // background is done; falling through would let the default handling erase it as well.
        platform::controls::FillWithColor(reinterpret_cast<HDC>(wParam), client, GetSysColor(COLOR_ACTIVECAPTION));
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Shows or hides the taskbar window, making it on first use (and again after a reset of the
// window manager took it).
void ShowTaskbar(bool visible) {
    HWND taskbar = nullptr;
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        // The flag is set before any window exists, so WorkAreaTop gives the new answer even if
        // creating the window fails.
        s.taskbarVisible = visible;
        taskbar = s.taskbar;
    }
    // The window calls below run with the mutex released, because a window procedure they reach
    // may ask for the work area, which takes the same mutex.
    if (taskbar == nullptr || !IsWindow(taskbar)) {
        WNDCLASSW info{};
        // The class outlives its windows, so it is registered just once and a second taskbar
        // window reuses it.
        if (!GetClassInfoW(nullptr, u"HHTaskBar", &info)) {
            info.lpfnWndProc = TaskbarProc;
            info.lpszClassName = u"HHTaskBar";
            RegisterClassW(&info);
        }
        // The style lacks WS_VISIBLE, so a taskbar first made by a request to hide it does not
        // flash up.
        taskbar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"HHTaskBar", u"", WS_POPUP, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), SH_TASKBAR_HEIGHT, nullptr, nullptr, nullptr, nullptr);
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.taskbar = taskbar;
    }
    if (taskbar == nullptr) return;
    if (visible) {
        // Position and width are set again at each showing, so the strip follows the current
        // screen width. SWP_NOACTIVATE leaves the active window as it is.
        SetWindowPos(taskbar, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), SH_TASKBAR_HEIGHT,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
    } else {
        ShowWindow(taskbar, SW_HIDE);
    }
}

}  // namespace

ShellState& State() {
    // Allocated once and not deleted, so the state can still be used while other static objects
    // are being destroyed at exit.
    static ShellState* state = new ShellState;
    return *state;
}

int WorkAreaTop() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.taskbarVisible ? SH_TASKBAR_HEIGHT : 0;
}

}  // namespace platform::shell

using platform::shell::State;

namespace platform {

// Derived from the work area: a top of 0 means hidden. This holds as long as SH_TASKBAR_HEIGHT is
// not 0.
bool TaskbarVisible() { return shell::WorkAreaTop() != 0; }

void SetOemInfo(const std::u16string& text) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.oemInfo = text;
}

const std::vector<RunAtEventCall>& RunAtEventCalls() { return State().runAtEvent; }

void SetPowerSupplyFolder(const std::string& hostFolder) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.powerSupplyFolder = hostFolder;
}

void SetDocumentOpener(const std::string& program) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.opener = program;
}

const std::vector<std::vector<std::string>>& OpenerCalls() { return State().openerCalls; }

// Puts back the values ShellState starts with; a default changed in one place must be changed in
// the other. The taskbar handle is just forgotten, not destroyed, so the next ShowTaskbar makes a
// new window.
void ResetShellSeams() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.taskbarVisible = true;
    s.taskbar = nullptr;
    s.oemInfo = u"Tarvoma Linux";
    s.runAtEvent.clear();
    s.powerSupplyFolder = "/sys/class/power_supply";
    s.opener = "xdg-open";
    s.openerCalls.clear();
}

}  // namespace platform

// A null window is accepted, while a handle that names no window is refused. Hiding wins when both
// taskbar flags are given, and flags other than these two change nothing but still return TRUE.
BOOL SHFullScreen(HWND window, DWORD state) {
    if (window != nullptr && !IsWindow(window)) return FALSE;
    if (state & SHFS_HIDETASKBAR) platform::shell::ShowTaskbar(false);
    else if (state & SHFS_SHOWTASKBAR) platform::shell::ShowTaskbar(true);
    return TRUE;
}

BOOL SHInitDialog(PSHINITDLGINFO info) {
    if (info == nullptr || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) return FALSE;
    HWND dialog = info->hDlg;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const int top = platform::shell::WorkAreaTop();
    // Full screen is tested first, so it wins over SHIDIF_SIZEDLG when both are set. Both start
    // below the taskbar if it shows; with neither flag the dialog keeps its size.
    if (info->dwFlags & SHIDIF_SIZEDLGFULLSCREEN) {
        SetWindowPos(dialog, nullptr, 0, top, width, height - top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (info->dwFlags & SHIDIF_SIZEDLG) {
        // Room is left for a menu bar at the bottom.
        SetWindowPos(dialog, nullptr, 0, top, width, height - top - SH_MENUBAR_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // This step follows the resizing because the button is placed from the client width: 240
    // pixels puts its left edge at 240 - 30 - 2 = 208. Looking up the id first keeps a repeated
    // call from adding a second button.
    if ((info->dwFlags & SHIDIF_DONEBUTTON) && GetDlgItem(dialog, platform::kDoneButtonId) == nullptr) {
        RECT client{};
        GetClientRect(dialog, &client);
        HWND done = CreateWindowExW(0, u"BUTTON", u"ok", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                    client.right - kDoneButtonWidth - 2, 2, kDoneButtonWidth, kDoneButtonHeight, dialog,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(platform::kDoneButtonId)), nullptr, nullptr);
        // Above the template's controls, so it takes its taps.
        if (done != nullptr) SetWindowPos(done, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return TRUE;
}

namespace {

// Used by both SHSipInfo and SipGetInfo, so they report the same thing. On a screen 240 by 320
// with a menu bar 26 high, the panel would span 214 to 294, being 80 high. The visible desktop
// also reaches down to 294, since a lowered panel covers nothing.
void FillSipInfo(SIPINFO& info) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    info.fdwFlags = SIPF_DOCKED;   // down: SIPF_ON is never set
    info.rcVisibleDesktop = RECT{0, platform::shell::WorkAreaTop(), width, height - SH_MENUBAR_HEIGHT};
    // Where a panel would dock, above the menu bar.
    info.rcSipRect = RECT{0, height - SH_MENUBAR_HEIGHT - 80, width, height - SH_MENUBAR_HEIGHT};
    info.dwImDataSize = 0;
    info.pvImData = nullptr;
}

}  // namespace

BOOL SHSipInfo(UINT action, UINT, LPVOID info, UINT) {
    auto* sip = static_cast<SIPINFO*>(info);
    // A null structure is refused for every action, including the ones that would not write to it.
    if (sip == nullptr) return FALSE;
    if (action == SPI_GETSIPINFO) {
        FillSipInfo(*sip);
        return TRUE;
    }
    // There is no panel to raise: a request to show it is accepted and it stays down.
    return action == SPI_SETSIPINFO ? TRUE : FALSE;
}

BOOL SipGetInfo(SIPINFO* info) {
    if (info == nullptr) return FALSE;
    FillSipInfo(*info);
    return TRUE;
}

BOOL SipShowIM(DWORD) { return TRUE; }

BOOL SHHandleWMSettingChange(HWND window, WPARAM, LPARAM, PSHACTIVATEINFO info) {
    // The panel stays down, so the flag is cleared whatever the message said. The result tells
    // whether the window still exists.
    if (info != nullptr) info->fSipUp = 0;
    return IsWindow(window);
}

BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM, PSHACTIVATEINFO info, DWORD) {
    if (info != nullptr) {
        // The low word of wParam holds the activation state; the high word is masked off so that
        // it cannot affect the test.
        info->fActive = LOWORD(wParam) != WA_INACTIVE ? 1 : 0;
        info->fSipUp = 0;
        // The focus is noted on deactivation alone, so activation leaves the earlier handle in
        // place for the caller to use.
        if (!info->fActive) info->hwndLastFocus = GetFocus();
    }
    return IsWindow(window);
}

// Records the request for RunAtEventCalls and starts nothing. A null application is stored as an
// empty string, since building a string from null is not allowed.
BOOL CeRunAppAtEvent(LPCWSTR application, LONG event) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.runAtEvent.push_back(platform::RunAtEventCall{application != nullptr ? application : u"", event});
    return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT param, LPVOID info, UINT) {
    switch (action) {
    case SPI_GETOEMINFO:
    case SPI_GETPLATFORMTYPE: {
        auto* buffer = static_cast<WCHAR*>(info);
        // For these two texts param is a size in bytes, so 64 gives room for 32 characters. A
        // single byte gives 0 and is refused, as there is no room even for the terminator.
        const size_t capacity = param / sizeof(WCHAR);
        if (buffer == nullptr || capacity == 0) return FALSE;
        std::u16string text;
        if (action == SPI_GETOEMINFO) {
            // The text is copied under the lock and written to the caller's buffer after the lock
            // is released.
            auto& s = State();
            std::lock_guard<std::mutex> lock(s.mutex);
            text = s.oemInfo;
        } else {
            text = u"PocketPC";
        }
        WStrCopy(buffer, capacity, text.c_str());
        return TRUE;
    }
    case SPI_GETWORKAREA: {
        // Here param is not looked at. The bottom is the full screen height: the menu bar is not
        // taken off, unlike in FillSipInfo.
        auto* rect = static_cast<RECT*>(info);
        if (rect == nullptr) return FALSE;
        *rect = RECT{0, platform::shell::WorkAreaTop(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    default: return FALSE;
    }
}

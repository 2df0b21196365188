// System metrics of the configured screen, the system colours and the cursor.

#include <array>
#include <atomic>

#include "winuser.h"
#include "PlatformDisplay.h"

#include "screen/Screen.h"

namespace {

// The taskbar at the top of the device screen; full-screen windows cover it.
constexpr int kTaskbarHeight = 26;

std::atomic<int> g_cursor{32512};
std::atomic<int> g_cursorCount{0};

constexpr ULONG_PTR kSystemCursorBase = 0x70000;

}  // namespace

int GetSystemMetrics(int index) {
    const int width = platform::display::ScreenWidth();
    const int height = platform::display::ScreenHeight();
    switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return width;
    case SM_CYSCREEN: return height;
    case SM_CYFULLSCREEN: return height - kTaskbarHeight;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 13;
    case SM_CYCAPTION: case SM_CYMENU: return kTaskbarHeight;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    default: return 0;
    }
}

DWORD GetSysColor(int index) {
    // Colours of the device's default scheme.
    static constexpr std::array<COLORREF, 27> kColors = {
        RGB(192, 192, 192),   // COLOR_SCROLLBAR
        RGB(0, 128, 128),     // COLOR_BACKGROUND
        RGB(0, 0, 128),       // COLOR_ACTIVECAPTION
        RGB(128, 128, 128),   // COLOR_INACTIVECAPTION
        RGB(255, 255, 255),   // COLOR_MENU
        RGB(255, 255, 255),   // COLOR_WINDOW
        RGB(0, 0, 0),         // COLOR_WINDOWFRAME
        RGB(0, 0, 0),         // COLOR_MENUTEXT
        RGB(0, 0, 0),         // COLOR_WINDOWTEXT
        RGB(255, 255, 255),   // COLOR_CAPTIONTEXT
        RGB(192, 192, 192),   // COLOR_ACTIVEBORDER
        RGB(192, 192, 192),   // COLOR_INACTIVEBORDER
        RGB(128, 128, 128),   // COLOR_APPWORKSPACE
        RGB(0, 0, 128),       // COLOR_HIGHLIGHT
        RGB(255, 255, 255),   // COLOR_HIGHLIGHTTEXT
        RGB(192, 192, 192),   // COLOR_BTNFACE
        RGB(128, 128, 128),   // COLOR_BTNSHADOW
        RGB(128, 128, 128),   // COLOR_GRAYTEXT
        RGB(0, 0, 0),         // COLOR_BTNTEXT
        RGB(192, 192, 192),   // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),   // COLOR_BTNHIGHLIGHT
        RGB(0, 0, 0),         // COLOR_3DDKSHADOW
        RGB(224, 224, 224),   // COLOR_3DLIGHT
        RGB(0, 0, 0),         // COLOR_INFOTEXT
        RGB(255, 255, 225),   // COLOR_INFOBK
        RGB(255, 255, 255),   // COLOR_STATIC
        RGB(0, 0, 0),         // COLOR_STATICTEXT
    };
    // The device also accepts indexes tagged with its system-colour flag bit.
    index &= 0xFF;
    if (index < 0 || index >= static_cast<int>(kColors.size())) return 0;
    return kColors[static_cast<size_t>(index)];
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    if (instance || !IS_INTRESOURCE(name)) return nullptr;   // only the system's own cursors
    const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
    if (id != 32512 && id != 32514) return nullptr;
    return reinterpret_cast<HCURSOR>(kSystemCursorBase + id * 4);
}

HCURSOR SetCursor(HCURSOR cursor) {
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(cursor);
    const int id = value > kSystemCursorBase ? static_cast<int>((value - kSystemCursorBase) / 4) : 0;
    const int previous = g_cursor.exchange(id);
    return previous ? reinterpret_cast<HCURSOR>(kSystemCursorBase + static_cast<ULONG_PTR>(previous) * 4) : nullptr;
}

HCURSOR GetCursor() {
    const int id = g_cursor.load();
    return id ? reinterpret_cast<HCURSOR>(kSystemCursorBase + static_cast<ULONG_PTR>(id) * 4) : nullptr;
}

int ShowCursor(BOOL show) { return show ? ++g_cursorCount : --g_cursorCount; }

namespace platform {
int CurrentCursorId() { return g_cursor.load(); }
}  // namespace platform

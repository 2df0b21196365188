// The menu bar: a bar at the bottom of the screen holding the menu's popups as text buttons and
// a toolbar of picture buttons; what happens on it goes to the window that owns it.

#include <algorithm>

#include "controls/Controls.h"
#include "menu/Menus.h"
#include "shellapi/ShellBar.h"
#include "shellapi/ShellState.h"
#include "winres.h"

namespace platform::shell {

namespace {

// Builds a menu bar from two nested windows: a popup at the bottom of the screen and a toolbar
// child filling it. SHCreateMenuBar creates both, turns the menu's top-level items into text
// buttons and records the owner window. A tap goes from ToolbarProc to Activate, which runs the
// button's popup if it has one and sends WM_COMMAND to the bar; MenuBarProc passes that to the
// owner. Toolbar messages sent to the bar travel the other way, down to the toolbar. Both states
// hold the same menu handle, and the bar is the one that destroys it.
constexpr int kButtonWidth = 24;
constexpr int kSeparatorWidth = 6;
// Covers both sides together: the text is centred, so about 6 pixels fall on each.
constexpr int kMenuButtonPadding = 12;

struct BarButton {
    TBBUTTON button{};
    bool menuItem = false;   // a popup (or command) of the bar's menu
    std::u16string text;
    // In the toolbar's client coordinates; out of date after a change to the buttons until
    // LayoutButtons runs.
    RECT rect{};
};

// One bitmap holding count frames side by side, which serve the image indexes from first to first
// + count - 1.
struct ImageStrip {
    HBITMAP bitmap = nullptr;
    int first = 0;
    int count = 0;
    int width = 16;
    int height = 16;
};

struct ToolbarState {
    std::vector<BarButton> buttons;
    // The toolbar owns these bitmaps and deletes them in WM_DESTROY.
    std::vector<ImageStrip> images;
    // Sum of the strips' counts, and so the first index of the next strip added.
    int imageCount = 0;
    std::vector<std::u16string> toolTips;
    // Index of the button the stylus went down on, -1 for none.
    int pressed = -1;
    // Borrowed from the bar's state, to look up submenus; not destroyed by the toolbar.
    HMENU menu = nullptr;
};

struct BarState {
    HWND parent = nullptr;
    HWND toolbar = nullptr;
    HMENU menu = nullptr;
};

// Places the buttons from left to right without gaps. A text 30 pixels wide, a separator and a
// picture button take 0 to 42, 42 to 48 and 48 to 72. It must run after a change to the list, a
// button's state or the window size, since painting and hit testing use the stored rectangles.
void LayoutButtons(HWND toolbar, ToolbarState& state) {
    RECT client{};
    GetClientRect(toolbar, &client);
    HDC dc = GetDC(toolbar);
    // The same font PaintToolbar draws with, so the measured widths fit the text.
    HGDIOBJ previous = platform::controls::SelectControlFont(dc, nullptr);
    int x = 0;
    for (BarButton& b : state.buttons) {
        int width = kButtonWidth;
        if (b.menuItem) {
            width = platform::controls::TextWidth(dc, b.text.c_str(), static_cast<int>(b.text.size())) + kMenuButtonPadding;
        } else if (b.button.fsStyle & TBSTYLE_SEP) {
            width = kSeparatorWidth;
        }
        // An empty rectangle lets later buttons close up and cannot be hit by PtInRect.
        if (b.button.fsState & TBSTATE_HIDDEN) width = 0;
        b.rect = RECT{x, 0, x + width, client.bottom};
        x += width;
    }
    SelectObject(dc, previous);
    ReleaseDC(toolbar, dc);
}

// Finds the strip holding the index and centres its frame in the button. With strips of 4 and 3
// images, index 5 is frame 1 of the second, at source x 16 for 16-pixel cells. An index outside
// the strips draws nothing.
void DrawImage(HDC dc, const ToolbarState& state, int index, const RECT& rect, bool enabled) {
    for (const ImageStrip& strip : state.images) {
        if (index < strip.first || index >= strip.first + strip.count) continue;
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, strip.bitmap);
        const int x = (rect.left + rect.right - strip.width) / 2;
        const int y = (rect.top + rect.bottom - strip.height) / 2;
        // Frame k of a strip lies at x = k * cell width.
        BitBlt(dc, x, y, strip.width, strip.height, source, (index - strip.first) * strip.width, 0, enabled ? SRCCOPY : SRCAND);
        SelectObject(source, previous);
        DeleteDC(source);
        return;
    }
}

void PaintToolbar(HWND toolbar, ToolbarState& state, HDC dc) {
    RECT client{};
    GetClientRect(toolbar, &client);
    platform::controls::FillWithColor(dc, client, GetSysColor(COLOR_BTNFACE));
    platform::controls::FillWithColor(dc, RECT{0, 0, client.right, 1}, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ previous = platform::controls::SelectControlFont(dc, nullptr);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        const BarButton& b = state.buttons[i];
        if ((b.button.fsStyle & TBSTYLE_SEP) || (b.button.fsState & TBSTATE_HIDDEN)) continue;
        const bool enabled = (b.button.fsState & TBSTATE_ENABLED) != 0;
        // Held by the stylus, pressed by message or checked: the three look the same.
        const bool down = static_cast<int>(i) == state.pressed || (b.button.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED));
        if (down) platform::controls::FillWithColor(dc, b.rect, GetSysColor(COLOR_HIGHLIGHT));
        if (b.menuItem) {
            SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                                      : down ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNTEXT));
            RECT text = b.rect;
            DrawTextW(dc, b.text.c_str(), static_cast<int>(b.text.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            DrawImage(dc, state, b.button.iBitmap, b.rect, enabled);
        }
    }
    SelectObject(dc, previous);
}

int ButtonAt(const ToolbarState& state, POINT point) {
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        const BarButton& b = state.buttons[i];
        // Disabled buttons are found too; Activate is where their taps are dropped.
        if (!(b.button.fsStyle & TBSTYLE_SEP) && PtInRect(&b.rect, point)) return static_cast<int>(i);
    }
    return -1;
}

// Menu buttons are left out, so a toolbar message that names a command cannot change one, even if
// its menu item has the same number.
int IndexOfCommand(const ToolbarState& state, int command) {
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        if (!state.buttons[i].menuItem && state.buttons[i].button.idCommand == command) return static_cast<int>(i);
    }
    return -1;
}

// The command the owner gets for the tapped button: a popup of the menu runs first.
void Activate(HWND toolbar, ToolbarState& state, int index) {
    // A copy, because the popup runs a message loop in which the button list may change and leave
    // a reference dangling.
    const BarButton b = state.buttons[static_cast<size_t>(index)];
    if (!(b.button.fsState & TBSTATE_ENABLED)) return;
    HWND bar = GetParent(toolbar);
    auto* barState = platform::controls::StateOf<BarState>(bar);
    HWND owner = barState != nullptr ? barState->parent : bar;
    UINT command = static_cast<UINT>(b.button.idCommand);
    if (b.menuItem) {
        // dwData is the item's position in the menu. An item without a submenu is a plain command
        // and goes out under its own number.
        HMENU submenu = GetSubMenu(state.menu, static_cast<int>(b.button.dwData));
        if (submenu != nullptr) {
            RECT screen{};
            GetWindowRect(toolbar, &screen);
            // Anchored by its bottom edge to the top of the toolbar, so the popup opens upwards.
            // TPM_RETURNCMD makes the choice come back here instead of being posted to the owner.
            command = platform::menu::RunPopup(submenu, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD,
                                               screen.left + b.rect.left, screen.top, owner,
                                               MAKELPARAM(b.button.idCommand, 0));
            // The popup was closed without a choice, so the owner hears nothing.
            if (command == 0) return;
        }
    } else if (b.button.fsStyle & TBSTYLE_CHECK) {
        // Toggled before the command is sent, so an owner that asks for the state in its handler
        // sees the new one.
        state.buttons[static_cast<size_t>(index)].button.fsState ^= TBSTATE_CHECKED;
    }
    SendMessageW(bar, WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(toolbar));
}

LRESULT ToolbarMessage(HWND toolbar, ToolbarState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    // Meaningful for messages whose wParam is a command number. TB_GETBUTTON, TB_DELETEBUTTON and
    // TB_GETITEMRECT take a position there and ignore this index.
    const int index = IndexOfCommand(state, static_cast<int>(wParam));
    // Sets or clears one state bit of the command's button. The layout is redone for any bit,
    // though of these only the hidden one changes widths.
    auto setState = [&](BYTE bit, bool on) {
        if (index < 0) return FALSE;
        BYTE& flags = state.buttons[static_cast<size_t>(index)].button.fsState;
        flags = on ? (flags | bit) : (flags & ~bit);
        LayoutButtons(toolbar, state);
        InvalidateRect(toolbar, nullptr, TRUE);
        return TRUE;
    };
    switch (message) {
    case TB_ADDBUTTONSW: {
        const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
        if (buttons == nullptr) return FALSE;
        // Appended after the existing buttons, so on a bar with a menu they stand to the right of
        // its text buttons.
        for (WPARAM i = 0; i < wParam; ++i) state.buttons.push_back(BarButton{buttons[i], false, {}, {}});
        LayoutButtons(toolbar, state);
        InvalidateRect(toolbar, nullptr, TRUE);
        return TRUE;
    }
    case TB_SETTOOLTIPS: {
        const auto* texts = reinterpret_cast<const WCHAR* const*>(lParam);
        // The new list replaces the old one; a null array just empties it, and a null entry keeps
        // its place as an empty text.
        state.toolTips.clear();
        for (WPARAM i = 0; texts != nullptr && i < wParam; ++i) {
            state.toolTips.push_back(texts[i] != nullptr ? std::u16string(texts[i]) : std::u16string());
        }
        return TRUE;
    }
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(state.buttons.size());
    case TB_COMMANDTOINDEX: return index;
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        if (out == nullptr || wParam >= state.buttons.size()) return FALSE;
        *out = state.buttons[wParam].button;
        return TRUE;
    }
    case TB_DELETEBUTTON:
        if (wParam >= state.buttons.size()) return FALSE;
        // The buttons behind it move down by one position, so positions fetched earlier no longer
        // hold.
        state.buttons.erase(state.buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
        LayoutButtons(toolbar, state);
        InvalidateRect(toolbar, nullptr, TRUE);
        return TRUE;
    case TB_ENABLEBUTTON: return setState(TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON: return setState(TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON: return setState(TBSTATE_PRESSED, LOWORD(lParam) != 0);
    case TB_HIDEBUTTON: return setState(TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED: return index >= 0 && (state.buttons[static_cast<size_t>(index)].button.fsState & TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED: return index >= 0 && (state.buttons[static_cast<size_t>(index)].button.fsState & TBSTATE_CHECKED);
    case TB_GETSTATE: return index >= 0 ? state.buttons[static_cast<size_t>(index)].button.fsState : -1;
    case TB_SETSTATE:
        if (index < 0) return FALSE;
        // Replaces the whole state byte, unlike the messages above that change a single bit.
        state.buttons[static_cast<size_t>(index)].button.fsState = static_cast<BYTE>(LOWORD(lParam));
        LayoutButtons(toolbar, state);
        InvalidateRect(toolbar, nullptr, TRUE);
        return TRUE;
    case TB_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || wParam >= state.buttons.size()) return FALSE;
        *rect = state.buttons[wParam].rect;
        return TRUE;
    }
    default: return 0;
    }
}

// The range in which the toolbar's messages lie, just above WM_USER; MenuBarProc narrows it
// further for the bar's own messages.
bool IsToolbarMessage(UINT message) { return message > WM_USER && message <= WM_USER + 100; }

}  // namespace

LRESULT ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ToolbarState* state = platform::controls::TrackState<ToolbarState>(window, message);
    // Returning -1 from WM_CREATE makes the window creation fail, so no toolbar exists without its
    // state.
    if (state == nullptr) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    if (IsToolbarMessage(message)) return ToolbarMessage(window, *state, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: return 0;
    case WM_NCDESTROY: return 0;
    case WM_DESTROY:
        for (const ImageStrip& strip : state->images) DeleteObject(strip.bitmap);
        state->images.clear();
        return 0;
    // PaintToolbar fills the entire client area, so erasing first would just add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc != nullptr) {
            PaintToolbar(window, *state, dc);
            EndPaint(window, &paint);
        }
        return 0;
    }
    case WM_SIZE: LayoutButtons(window, *state); return 0;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_NOTIFY:
        // Controls placed on the toolbar (an owner-drawn button) report through the bar.
        return SendMessageW(GetParent(window), message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        state->pressed = ButtonAt(*state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // With the capture held, the button-up arrives here even when the stylus has left the
        // toolbar.
        SetCapture(window);
        platform::controls::Repaint(window);
        return 0;
    }
    case WM_LBUTTONUP: {
        // Saved and cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED at
        // once and that handler resets the field.
        const int pressed = state->pressed;
        state->pressed = -1;
        if (GetCapture() == window) ReleaseCapture();
        platform::controls::Repaint(window);
        // The tap counts only if the stylus comes up on the button it went down on; sliding off
        // cancels it.
        if (pressed >= 0 && pressed == ButtonAt(*state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            Activate(window, *state, pressed);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // The capture was taken by another window during a press, so the press is abandoned and
        // the highlight removed.
        if (state->pressed >= 0) {
            state->pressed = -1;
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT MenuBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BarState* state = platform::controls::TrackState<BarState>(window, message);
    if (state == nullptr) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    // Lets a caller use the bar's handle as if it were the toolbar. Messages from
    // SHCMBM_SETSUBMENU upwards are the bar's own and go on to the switch.
    if (IsToolbarMessage(message) && message < SHCMBM_SETSUBMENU) {
        return state->toolbar != nullptr ? SendMessageW(state->toolbar, message, wParam, lParam) : 0;
    }
    switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY:
        // Also destroys a menu the caller passed in with SHCMBF_HMENU: the bar owns it once
        // creation has succeeded.
        if (state->menu != nullptr) DestroyMenu(state->menu);
        state->menu = nullptr;
        return 0;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_NOTIFY:
        return state->parent != nullptr ? SendMessageW(state->parent, message, wParam, lParam) : 0;
    case SHCMBM_GETMENU: return reinterpret_cast<LRESULT>(state->menu);
    // Looks up a top-level item by the command number in lParam and returns its popup; 0 when no
    // item has that number.
    case SHCMBM_GETSUBMENU: {
        const int count = GetMenuItemCount(state->menu);
        std::vector<platform::menu::MenuItem> items;
        platform::menu::MenuItems(state->menu, items);
        for (int i = 0; i < count && i < static_cast<int>(items.size()); ++i) {
            if (items[static_cast<size_t>(i)].id == static_cast<UINT>(lParam)) return reinterpret_cast<LRESULT>(GetSubMenu(state->menu, i));
        }
        return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace platform::shell

BOOL SHCreateMenuBar(PSHMENUBARINFO info) {
    if (info == nullptr || !IsWindow(info->hwndParent)) return FALSE;
    // Cleared first, so the caller finds null here after a later failure.
    info->hwndMB = nullptr;
    HMENU menu = nullptr;
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        // With SHCMBF_HMENU the nToolBarId field carries a menu handle instead of a resource
        // number.
        menu = (info->dwFlags & SHCMBF_HMENU) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(info->nToolBarId))
                                               : LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId));
        if (menu == nullptr) return FALSE;
    }
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const DWORD visible = (info->dwFlags & SHCMBF_HIDDEN) ? 0 : WS_VISIBLE;
    HWND bar = CreateWindowExW(WS_EX_TOOLWINDOW, u"menu_worker", u"", WS_POPUP | visible, 0, height - SH_MENUBAR_HEIGHT, width,
                               SH_MENUBAR_HEIGHT, info->hwndParent, nullptr, info->hInstRes, nullptr);
    auto* state = bar != nullptr ? platform::controls::StateOf<platform::shell::BarState>(bar) : nullptr;
    if (state == nullptr) {
        if (bar != nullptr) DestroyWindow(bar);
        // Frees a menu loaded above. One passed in still belongs to the caller, since the bar's
        // state has not taken it yet.
        if (menu != nullptr && !(info->dwFlags & SHCMBF_HMENU)) DestroyMenu(menu);
        return FALSE;
    }
    // Set before the toolbar is created, so that messages the child sends up already find the
    // owner.
    state->parent = info->hwndParent;
    state->menu = menu;
    HWND toolbar = CreateWindowExW(0, u"ToolbarWindow32", u"", WS_CHILD | WS_VISIBLE, 0, 0, width, SH_MENUBAR_HEIGHT, bar,
                                   nullptr, info->hInstRes, nullptr);
    state->toolbar = toolbar;
    // The bar is kept and the call succeeds even without a toolbar; toolbar messages then return
    // 0.
    if (auto* toolbarState = toolbar != nullptr ? platform::controls::StateOf<platform::shell::ToolbarState>(toolbar) : nullptr) {
        toolbarState->menu = menu;
        std::vector<platform::menu::MenuItem> items;
        platform::menu::MenuItems(menu, items);
        // The loop position doubles as the button's index and the popup's position in the menu,
        // which Activate hands to GetSubMenu.
        for (size_t i = 0; i < items.size(); ++i) {
            platform::shell::BarButton b;
            b.menuItem = true;
            b.text = items[i].text;
            b.button.idCommand = static_cast<int>(items[i].id);
            b.button.fsState = (items[i].flags & (MF_GRAYED | MF_DISABLED)) ? 0 : TBSTATE_ENABLED;
            b.button.dwData = i;   // the position of its popup
            toolbarState->buttons.push_back(b);
        }
        // The buttons were added directly rather than by TB_ADDBUTTONSW, so nothing else has
        // placed them yet.
        platform::shell::LayoutButtons(toolbar, *toolbarState);
    }
    if (info->nBmpId != 0 && info->cBmpImages > 0) {
        CommandBar_AddBitmap(bar, info->hInstRes, info->nBmpId, info->cBmpImages, 16, 16);
    }
    info->hwndMB = bar;
    return TRUE;
}

// Accepts the menu bar or its toolbar and returns the image index of the strip's first frame, or
// -1 on failure. Two calls with 4 and 3 images return 0 and 4; buttons refer to their pictures by
// these numbers.
int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int id, int count, int width, int height) {
    HWND toolbar = bar;
    if (auto* barState = platform::controls::StateOf<platform::shell::BarState>(bar);
        barState != nullptr && GetWindowLongW(bar, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&platform::shell::MenuBarProc)) {
        toolbar = barState->toolbar;
    }
    // The window procedure tells whether the window really is a toolbar; without this check its
    // state would be read as the wrong type.
    if (toolbar == nullptr || GetWindowLongW(toolbar, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&platform::shell::ToolbarProc)) {
        return -1;
    }
    auto* state = platform::controls::StateOf<platform::shell::ToolbarState>(toolbar);
    HBITMAP bitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(id));
    if (state == nullptr || bitmap == nullptr || count <= 0) {
        // The bitmap has not reached the strip list, so WM_DESTROY would not free it.
        if (bitmap != nullptr) DeleteObject(bitmap);
        return -1;
    }
    const int first = state->imageCount;
    state->images.push_back(platform::shell::ImageStrip{bitmap, first, count, width, height});
    state->imageCount += count;
    InvalidateRect(toolbar, nullptr, TRUE);
    return first;
}

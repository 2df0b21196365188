// Popup menus: WM_INITMENUPOPUP to the owner, then a modal popup window (or a scripted answer);
// the choice goes to the owner as WM_COMMAND.

#include <algorithm>

#include "controls/Controls.h"
#include "dlg/DialogSeams.h"
#include "menu/Menus.h"
#include "wm/ModalLoop.h"

namespace platform::menu {

namespace {

// Shows a menu as a modal popup window and returns the command picked, or 0. RunPopup lets the
// owner update the menu, then either takes a scripted answer or creates the window, copies the
// items into its PopupState, lays them out and runs a modal loop. MenuPopupProc turns taps and
// keys into a highlighted row, and Choose ends the loop with a command. A submenu is a nested
// RunPopup, whose command passes outward through each popup. WM_COMMAND is sent only by
// TrackPopupMenuEx, after the outermost popup is gone.
constexpr int kCheckMargin = 16;
constexpr int kSeparatorHeight = 5;

// State of one popup window. The items are a copy made when the popup opens, and rows holds one
// rectangle for each item at the same index, so the two must be filled together.
struct PopupState {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    // Points to a local of RunPopup, which sets it to null before that local goes away.
    platform::wm::ModalState* modal = nullptr;
    std::vector<MenuItem> items;
    std::vector<RECT> rows;
    // The highlighted row, or -1 for none; it may rest on a row that cannot be chosen.
    int hot = -1;
    // True between a press inside the popup and its release.
    bool tracking = false;
};

// Where the popup goes: the point and the alignment flags, kept on the screen.
RECT PlaceOnScreen(int x, int y, int width, int height, UINT flags) {
    // The point names the edge or centre the flags choose: with right alignment, x 150 and width
    // 100 give a left edge of 50.
    if (flags & TPM_RIGHTALIGN) x -= width;
    else if (flags & TPM_CENTERALIGN) x -= width / 2;
    if (flags & TPM_BOTTOMALIGN) y -= height;
    else if (flags & TPM_VCENTERALIGN) y -= height / 2;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 240 wide, a popup of width 80 asked for at 200 moves to 160. The inner max keeps
    // the upper limit from going below 0, so a popup wider than the screen starts at 0.
    x = std::clamp(x, 0, std::max(0, screenWidth - width));
    y = std::clamp(y, 0, std::max(0, screenHeight - height));
    return RECT{x, y, x + width, y + height};
}

// Items that open a submenu count as selectable; Choose treats them separately.
bool Selectable(const MenuItem& item) { return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

int RowAt(const PopupState& state, POINT point) {
    for (size_t i = 0; i < state.rows.size(); ++i) {
        // PtInRect leaves out the bottom edge, so a point on the border of two rows belongs to the
        // lower one.
        if (PtInRect(&state.rows[i], point)) return static_cast<int>(i);
    }
    return -1;
}

void Paint(HWND window, PopupState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    // The whole client area is filled here, which is why WM_ERASEBKGND does nothing.
    platform::controls::FillWithColor(dc, client, GetSysColor(COLOR_MENU));
    HGDIOBJ previous = platform::controls::SelectControlFont(dc, nullptr);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < state.items.size(); ++i) {
        const MenuItem& item = state.items[i];
        // Relies on Layout having run for the current items.
        const RECT row = state.rows[i];
        if (item.flags & MF_SEPARATOR) {
            // A separator row from 0 to 5 gets a line one pixel high at y 2.
            const int y = (row.top + row.bottom) / 2;
            platform::controls::FillWithColor(dc, RECT{row.left + 2, y, row.right - 2, y + 1}, GetSysColor(COLOR_GRAYTEXT));
            continue;
        }
        // A disabled row under the finger is not highlighted and keeps its grey text.
        const bool hot = static_cast<int>(i) == state.hot && Selectable(item);
        if (hot) platform::controls::FillWithColor(dc, row, GetSysColor(COLOR_HIGHLIGHT));
        const COLORREF color = !Selectable(item) ? GetSysColor(COLOR_GRAYTEXT)
                                                 : hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
        if (item.flags & MF_CHECKED) {
            const int cy = (row.top + row.bottom) / 2;
            // The check mark is a square of 6 by 6 pixels that fits in the margin left of the
            // text.
            platform::controls::FillWithColor(dc, RECT{row.left + 5, cy - 3, row.left + 11, cy + 3}, color);
        }
        SetTextColor(dc, color);
        RECT text{row.left + kCheckMargin, row.top, row.right - 4, row.bottom};
        DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (item.submenu != nullptr) {
            const int cy = (row.top + row.bottom) / 2;
            // Draws the submenu arrow as four one-pixel columns 7, 5, 3 and 1 pixels high,
            // narrowing to the right.
            for (int k = 0; k < 4; ++k) {
                platform::controls::FillWithColor(dc, RECT{row.right - 8 + k, cy - 3 + k, row.right - 7 + k, cy + 4 - k}, color);
            }
        }
    }
    SelectObject(dc, previous);
}

// Lays the rows out and sizes the window for them.
SIZE Layout(HWND window, PopupState& state) {
    HDC dc = GetDC(window);
    // The same font as in Paint, so the measured widths fit the drawn text.
    HGDIOBJ previous = platform::controls::SelectControlFont(dc, nullptr);
    const int rowHeight = platform::controls::TextHeight(dc) + 6;
    int width = 40;
    for (const MenuItem& item : state.items) {
        // The check margin lies left of the text and 16 more pixels right of it, where the submenu
        // arrow goes: a text 50 wide asks for 82. All rows share the widest result, which is at
        // least 40.
        width = std::max(width, platform::controls::TextWidth(dc, item.text.c_str(), static_cast<int>(item.text.size())) +
                                    kCheckMargin + 16);
    }
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    state.rows.clear();
    int y = 0;
    for (const MenuItem& item : state.items) {
        const int height = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : rowHeight;
        // Rows follow each other without gaps: with a row height of 20, an item, a separator and
        // an item span 0 to 20, 20 to 25 and 25 to 45.
        state.rows.push_back(RECT{0, y, width, y + height});
        y += height;
    }
    // An empty menu still gets a height of 1.
    return SIZE{width, std::max(y, 1)};
}

void Choose(HWND window, PopupState& state, int row) {
    // A release outside the rows gives -1. That, a separator or a disabled item leaves the popup
    // open.
    if (row < 0 || !Selectable(state.items[static_cast<size_t>(row)])) return;
    const MenuItem& item = state.items[static_cast<size_t>(row)];
    if (item.submenu != nullptr) {
        // A submenu opens beside its row; what it returns ends this popup too.
        RECT screen{};
        GetWindowRect(window, &screen);
        // This call blocks in its own modal loop until the submenu closes. The row travels in the
        // low word of lParam, so the owner's WM_INITMENUPOPUP tells which item opened it.
        const UINT chosen = RunPopup(item.submenu, TPM_RETURNCMD, screen.right, screen.top + state.rows[static_cast<size_t>(row)].top,
                                     state.owner, MAKELPARAM(row, 0));
        // A command from the submenu ends this popup with the same value. After a dismissal with 0
        // this popup stays open and needs the capture back, since the submenu had taken it.
        if (chosen != 0 || !IsWindow(window)) platform::wm::EndModal(*state.modal, static_cast<INT_PTR>(chosen));
        else SetCapture(window);
        return;
    }
    // An item whose id is 0 gives the same result as a dismissal.
    platform::wm::EndModal(*state.modal, static_cast<INT_PTR>(item.id));
}

void RecordCall(HMENU menu, HWND owner, int x, int y, UINT flags, UINT result) {
    PopupMenuCall call;
    call.owner = owner;
    call.at = POINT{x, y};
    call.flags = flags;
    call.result = result;
    std::vector<MenuItem> items;
    // Reads the menu itself, not the window's copy, so the record shows its state at the time of
    // the call. If the handle is no longer a menu, the list stays empty.
    MenuItems(menu, items);
    for (const MenuItem& item : items) {
        call.items.push_back(PopupMenuItemState{item.id, item.text, (item.flags & MF_SEPARATOR) != 0, item.submenu != nullptr,
                                                (item.flags & MF_CHECKED) != 0, (item.flags & (MF_GRAYED | MF_DISABLED)) != 0});
    }
    platform::dlg::RecordPopupMenu(call);
}

// A scripted command counts when the menu (or a submenu) has it enabled.
bool ScriptedChoiceValid(HMENU menu, UINT command) {
    // Zero stands for no choice and is never a valid command.
    if (command == 0) return false;
    // By command, so the look-up also reaches items in submenus.
    const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP));
}

}  // namespace

LRESULT MenuPopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PopupState* state = platform::controls::TrackState<PopupState>(window, message);
    // Without state, WM_CREATE answers -1, which makes the window's creation fail; other messages
    // get default handling.
    if (state == nullptr) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc != nullptr) {
            Paint(window, *state, dc);
            EndPaint(window, &paint);
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT client{};
        GetClientRect(window, &client);
        // With the capture held, taps elsewhere arrive here too, with coordinates outside the
        // client area.
        if (!PtInRect(&client, point)) {
            // A tap outside dismisses the menu.
            if (state->modal) platform::wm::EndModal(*state->modal, 0);
            return 0;
        }
        state->tracking = true;
        // A press only highlights; the choice is made on release.
        state->hot = RowAt(*state, point);
        platform::controls::Repaint(window);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->tracking) {
            const int hot = RowAt(*state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // Repaints only when the finger crosses into another row.
            if (hot != state->hot) {
                state->hot = hot;
                platform::controls::Repaint(window);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        // A release without a press in this popup is ignored, such as the end of the tap that
        // opened it.
        if (!state->tracking) return 0;
        state->tracking = false;
        // The row under the release counts, not the one pressed, so the finger can slide to
        // another item.
        Choose(window, *state, RowAt(*state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        return 0;
    }
    case WM_KEYDOWN: {
        const int count = static_cast<int>(state->items.size());
        if (wParam == VK_ESCAPE) {
            if (state->modal) platform::wm::EndModal(*state->modal, 0);
        } else if ((wParam == VK_DOWN || wParam == VK_UP) && count > 0) {
            int hot = state->hot;
            // Steps over rows that cannot be chosen and wraps at both ends: of 4 rows, Down from 3
            // goes to 0 and Up from 0 goes to 3. The limit of count steps ends the search when no
            // row is selectable.
            for (int step = 0; step < count; ++step) {
                hot = wParam == VK_DOWN ? (hot + 1) % count : (hot + count - 1) % count;
                if (Selectable(state->items[static_cast<size_t>(hot)])) break;
            }
            state->hot = hot;
            platform::controls::Repaint(window);
        } else if (wParam == VK_RETURN) {
            Choose(window, *state, state->hot);
        }
        return 0;
    }
    // Here lParam is the window gaining the capture. Zero means a plain release and leaves the
    // menu open.
    case WM_CAPTURECHANGED:
        // Taken away by something other than a submenu of ours: the menu closes.
        if (state->modal && lParam != 0 && GetWindowLongW(reinterpret_cast<HWND>(lParam), GWL_WNDPROC) !=
                                               reinterpret_cast<LONG_PTR>(&MenuPopupProc)) {
            platform::wm::EndModal(*state->modal, 0);
        }
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

UINT RunPopup(HMENU menu, UINT flags, int x, int y, HWND owner, LPARAM initLParam) {
    if (!IsMenu(menu)) return 0;
    if (owner != nullptr && !(flags & TPM_NONOTIFY)) {
        // Sent before the items are read, so the owner can still check, grey or change them for
        // this showing.
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), initLParam);
    }
    UINT scripted = 0;
    // A scripted answer replaces the window altogether, but only after the owner has had its
    // message.
    if (platform::dlg::TakePopupAnswer(scripted)) {
        // An answer that a user could not pick, such as a greyed command, counts as no choice.
        const UINT result = ScriptedChoiceValid(menu, scripted) ? scripted : 0;
        RecordCall(menu, owner, x, y, flags, result);
        return result;
    }
    // Starts hidden at 1 by 1, because Layout needs the window's device context to measure the
    // text before the size is known.
    HWND popup = CreateWindowExW(WS_EX_TOPMOST, u"MenuPopup", u"", WS_POPUP | WS_BORDER, x, y, 1, 1, owner, nullptr,
                                 nullptr, nullptr);
    auto* state = popup != nullptr ? platform::controls::StateOf<PopupState>(popup) : nullptr;
    if (state == nullptr) {
        if (popup != nullptr) DestroyWindow(popup);
        return 0;
    }
    platform::wm::ModalState modal;
    state->menu = menu;
    state->owner = owner;
    state->modal = &modal;
    // Must come before Layout, which makes one row for each copied item.
    MenuItems(menu, state->items);
    const SIZE size = Layout(popup, *state);
    // Two pixels are added each way for the border, which lies outside the laid-out rows.
    const RECT place = PlaceOnScreen(x, y, size.cx + 2, size.cy + 2, flags);
    // Shown without activation, so the focus stays where it was; preTranslate below makes up for
    // that with the keys.
    SetWindowPos(popup, HWND_TOPMOST, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The capture lets the popup see taps outside it, which dismiss the menu.
    SetCapture(popup);
    platform::NotifyModalStart(popup, platform::ModalKind::PopupMenu);
    platform::wm::ModalOptions options;
    options.preTranslate = [popup](MSG& message) {
        // Keys go to the popup whichever window has the focus.
        if (message.message == WM_KEYDOWN) {
            SendMessageW(popup, WM_KEYDOWN, message.wParam, message.lParam);
            return true;
        }
        return false;
    };
    const INT_PTR result = platform::wm::RunModalLoop(modal, options, 0);
    // The window may already have been destroyed while the loop ran.
    if (IsWindow(popup)) {
        // Cleared first, because releasing the capture and destroying the window can send messages
        // to MenuPopupProc, which must not end a loop that is over.
        if (auto* s = platform::controls::StateOf<PopupState>(popup)) s->modal = nullptr;
        if (GetCapture() == popup) ReleaseCapture();
        DestroyWindow(popup);
    }
    const UINT chosen = static_cast<UINT>(result);
    // A submenu's call is recorded before its parent's, since the nested RunPopup returns first.
    RecordCall(menu, owner, x, y, flags, chosen);
    return chosen;
}

}  // namespace platform::menu

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
    if (!IsMenu(menu)) return FALSE;
    const UINT chosen = platform::menu::RunPopup(menu, flags, x, y, owner, MAKELPARAM(0, 0));
    // With TPM_RETURNCMD the caller gets the command itself and no WM_COMMAND is sent.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen != 0 && owner != nullptr && !(flags & TPM_NONOTIFY)) {
        SendMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    }
    // TRUE says that the menu was shown, even when it was dismissed without a choice.
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

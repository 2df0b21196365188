// COMBOBOX as a drop-down list: the chosen text in a field, and a list that drops below it when
// tapped. (Editable styles behave as the drop-down list.)

#include <algorithm>

#include "controls/Controls.h"

namespace platform::controls {

namespace {

// Shows the selected item in a one-row field and drops a temporary ComboLBox popup to choose
// another. Items and selection belong to the combo; Drop copies the texts into the popup, and
// ComboListClosed takes the chosen row or -1, destroys the popup and notifies the parent. Most
// item messages are translated to their list box counterparts and run on the same ItemList. `list`
// is non-null just while the popup exists, which CB_GETDROPPEDSTATE reports.
constexpr int kVisibleDropRows = 8;

struct ComboState {
    ItemList items;
    HFONT font = nullptr;
    HWND list = nullptr;    // the dropped list, while it shows
    // Set while ComboListClosed runs, so that a call made from within it returns at once.
    bool closing = false;
    bool focused = false;
};

// The list box message that a combo box message stands for, or 0.
UINT ListMessageFor(UINT message) {
    // Lets the combo share HandleItemMessage with its list box counterparts. CB_SETCURSEL is left
    // out because it must also repaint the field, which Select does.
    switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    default: return 0;
    }
}

void Paint(HWND window, ComboState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const bool enabled = IsWindowEnabled(window) != FALSE;
    HBRUSH background = ParentBrush(window, dc, WM_CTLCOLOREDIT);
    FillRect(dc, &client, background);
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    RECT field{client.left, client.top, client.right - arrow, client.bottom};
    if (state.focused) FillWithColor(dc, field, GetSysColor(COLOR_HIGHLIGHT));
    HGDIOBJ previousFont = SelectControlFont(dc, state.font);
    SetBkMode(dc, TRANSPARENT);
    // With nothing selected the index is -1 and the field stays blank.
    if (state.items.Valid(state.items.selection)) {
        const std::u16string& text = state.items.At(state.items.selection).text;
        // Disabled takes precedence over focused.
        SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                                  : state.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
        RECT area{field.left + 2, field.top, field.right - 2, field.bottom};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The drop button: a small downward triangle of stacked lines.
    RECT button{client.right - arrow, client.top, client.right, client.bottom};
    FillWithColor(dc, button, GetSysColor(COLOR_BTNFACE));
    FrameWithColor(dc, button, GetSysColor(COLOR_WINDOWFRAME));
    const int cx = (button.left + button.right) / 2;
    const int cy = (button.top + button.bottom) / 2 - 2;
    // Four rows 7, 5, 3 and 1 pixels wide, each one pixel shorter at both ends than the row above.
    for (int i = 0; i < 4; ++i) {
        FillWithColor(dc, RECT{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, GetSysColor(COLOR_BTNTEXT));
    }
    SelectObject(dc, previousFont);
}

void Drop(HWND window, ComboState& state) {
    if (state.list != nullptr || state.items.Count() == 0) return;
    // Sent before the rows are counted, so items the parent adds in its handler are included in
    // the height.
    NotifyParent(window, CBN_DROPDOWN);
    RECT screen{};
    GetWindowRect(window, &screen);
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectControlFont(dc, state.font);
    const int rowHeight = TextHeight(dc) + 2;
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    const int rows = std::min(state.items.Count(), kVisibleDropRows);
    // With 20 items and text 14 high, 8 rows of 16 plus 2 for the border make 130.
    int height = rows * rowHeight + 2;
    int top = screen.bottom;
    // Above the field when it would leave the screen below.
    if (top + height > GetSystemMetrics(SM_CYSCREEN)) top = std::max(0, static_cast<int>(screen.top) - height);
    DWORD style = WS_POPUP | WS_BORDER;
    if (state.items.Count() > rows) style |= WS_VSCROLL;
    HWND owner = GetParent(window);
    // The combo goes along as the creation parameter, because the popup's owner is the combo's
    // parent and would not lead back to it.
    HWND list = CreateWindowExW(WS_EX_TOPMOST, u"ComboLBox", u"", style, screen.left, top, screen.right - screen.left,
                                height, owner, nullptr, nullptr, window);
    if (list == nullptr) return;
    // Stored before the list is filled and shown, so that from here on ComboListClosed can find
    // and destroy it.
    state.list = list;
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), 0);
    for (int i = 0; i < state.items.Count(); ++i) {
        // Added in the combo's order to a list without a sort style, so a row number there is also
        // the item's index here.
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(state.items.At(i).text.c_str()));
    }
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(state.items.selection), 0);
    // Shown without activation, so the keyboard focus stays where it was.
    ShowWindow(list, SW_SHOWNA);
    // With the capture, taps outside the list reach it as well.
    SetCapture(list);
}

// The field is one row high; the template's height is the dropped list's room.
void FitHeight(HWND window, const ComboState& state) {
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectControlFont(dc, state.font);
    // Text 14 high gives a field of 20. This runs at creation and again after a font change, since
    // the height depends on the font.
    const int height = TextHeight(dc) + 6;
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    RECT rect{};
    GetClientRect(window, &rect);
    SetWindowPos(window, nullptr, 0, 0, rect.right, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Select(HWND window, ComboState& state, int index, bool notify) {
    const int previous = state.items.selection;
    // An index outside the items clears the selection.
    state.items.selection = state.items.Valid(index) ? index : -1;
    // Choosing the same item again neither repaints nor sends CBN_SELCHANGE.
    if (previous == state.items.selection) return;
    InvalidateRect(window, nullptr, TRUE);
    if (notify) NotifyParent(window, CBN_SELCHANGE);
}

}  // namespace

void ComboListClosed(HWND combo, int index) {
    auto* state = StateOf<ComboState>(combo);
    if (state == nullptr || state->list == nullptr || state->closing) return;
    state->closing = true;
    HWND list = state->list;
    // Cleared before the capture is released and the window destroyed, because both send messages
    // and the combo must already count as closed when they arrive.
    state->list = nullptr;
    if (GetCapture() == list) ReleaseCapture();
    DestroyWindow(list);
    // The selection changes before the notifications, so a parent that asks during CBN_SELENDOK
    // gets the new item. A new choice sends CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP, in that
    // order.
    if (index >= 0) Select(combo, *state, index, true);
    NotifyParent(combo, index >= 0 ? CBN_SELENDOK : CBN_SELENDCANCEL);
    NotifyParent(combo, CBN_CLOSEUP);
    state->closing = false;
}

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* state = TrackState<ComboState>(window, message);
    if (state == nullptr) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    LRESULT common = 0;
    if (HandleFontAndPaint(window, message, wParam, lParam, state->font, [&](HDC dc) { Paint(window, *state, dc); }, common)) {
        // Measured after the new font is stored, as FitHeight reads it from the state.
        if (message == WM_SETFONT) FitHeight(window, *state);
        return common;
    }
    if (const UINT listMessage = ListMessageFor(message)) {
        bool handled = false;
        const bool sorted = (StyleOf(window) & CBS_SORT) != 0;
        const LRESULT result = HandleItemMessage(state->items, sorted, listMessage, wParam, lParam, handled);
        // Only messages that change the items need a repaint; queries leave the field alone.
        if (listMessage == LB_ADDSTRING || listMessage == LB_INSERTSTRING || listMessage == LB_DELETESTRING ||
            listMessage == LB_RESETCONTENT) {
            InvalidateRect(window, nullptr, TRUE);
        }
        return result;
    }
    // Kept signed so that -1, meaning no item, survives the conversion.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case WM_CREATE:
        FitHeight(window, *state);
        return 0;
    case WM_DESTROY:
        // The popup is owned by the combo's parent, so destroying the combo would not take it
        // along.
        if (state->list != nullptr) ComboListClosed(window, -1);
        return 0;
    case WM_STYLECHANGED: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (buffer == nullptr || wParam == 0) return 0;
        buffer[0] = 0;
        if (!state->items.Valid(state->items.selection)) return 0;
        const std::u16string& text = state->items.At(state->items.selection).text;
        // The buffer size includes the final zero: with room for 5, at most 4 characters are
        // copied.
        const size_t count = std::min<size_t>(text.size(), wParam - 1);
        text.copy(buffer, count);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return state->items.Valid(state->items.selection)
                   ? static_cast<LRESULT>(state->items.At(state->items.selection).text.size())
                   : 0;
    case CB_SETCURSEL:
        // Selecting from code sends no CBN_SELCHANGE. An index of -1 clears the selection and
        // still returns CB_ERR.
        Select(window, *state, index, false);
        return state->items.Valid(index) ? index : CB_ERR;
    case CB_SELECTSTRING: {
        const int found = state->items.Find(index, reinterpret_cast<const WCHAR*>(lParam), false);
        // When nothing matches, the selection stays as it was.
        if (found >= 0) Select(window, *state, found, false);
        return found;
    }
    case CB_SHOWDROPDOWN:
        if (wParam) Drop(window, *state);
        else ComboListClosed(window, -1);
        return TRUE;
    case CB_GETDROPPEDSTATE: return state->list != nullptr ? TRUE : FALSE;
    case WM_LBUTTONDOWN:
        // Focus comes first, so the field is already marked as focused when the list drops.
        if (GetFocus() != window) SetFocus(window);
        if (state->list == nullptr) Drop(window, *state);
        return 0;
    case WM_KEYDOWN: {
        int target = state->items.selection;
        // From no selection (-1) both keys lead to item 0, and at either end the target stays put,
        // so Select does nothing. With no items the selection remains -1.
        if (wParam == VK_UP) target = std::max(0, target - 1);
        else if (wParam == VK_DOWN) target = std::min(state->items.Count() - 1, target + 1);
        else return 0;
        Select(window, *state, target, true);
        return 0;
    }
    case WM_SETFOCUS:
        state->focused = true;
        InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    // Without this the dialog manager would use the arrow keys to move between controls, and
    // WM_KEYDOWN would not see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace platform::controls

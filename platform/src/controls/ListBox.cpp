// LISTBOX: a scrolling list of texts with one selection; also the drop-down list of a combo box.

#include <algorithm>

#include "controls/Controls.h"

namespace platform::controls {

namespace {

// Sent with SB_THUMBPOSITION and SB_THUMBTRACK in WM_VSCROLL.
constexpr WORD kScrollLineUp = 0;
constexpr WORD kScrollLineDown = 1;
constexpr WORD kScrollPageUp = 2;
constexpr WORD kScrollPageDown = 3;
constexpr WORD kScrollThumbPosition = 4;
constexpr WORD kScrollThumbTrack = 5;
constexpr WORD kScrollTop = 6;
constexpr WORD kScrollBottom = 7;

// Fetched through TrackState by both window procedures for each message. A null combo means a list
// standing on its own, which reports to its parent with LBN codes; otherwise a choice or a cancel
// goes out through ComboListClosed.
struct ListBoxState {
    ItemList items;
    HFONT font = nullptr;
    int itemHeight = 0;   // 0: from the font
    // True from a press on the row area until the button comes up; mouse moves change the
    // selection only in between.
    bool tracking = false;
    HWND combo = nullptr; // the combo box a drop-down list belongs to
    bool downInside = false;
};

// A height set by message or by the parent wins; otherwise the font is measured on every call. The
// result is at least 1 because callers divide by it.
int ItemHeight(HWND window, ListBoxState& state) {
    if (state.itemHeight > 0) return state.itemHeight;
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectControlFont(dc, state.font);
    const int height = TextHeight(dc) + 2;
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return std::max(1, height);
}

bool HasScrollBar(HWND window) { return (StyleOf(window) & WS_VSCROLL) != 0; }

// Counts whole rows only, and at least one so that paging always moves. A client height of 100
// with rows of 18 gives 5, although Paint also draws the part of a sixth.
int VisibleRows(HWND window, ListBoxState& state) {
    RECT client{};
    GetClientRect(window, &client);
    return std::max(1, static_cast<int>(client.bottom) / ItemHeight(window, state));
}

// The top index that puts the last item on the last whole row: 12 items with 5 rows give 7. A list
// that fits entirely gives 0.
int LargestTop(HWND window, ListBoxState& state) {
    return std::max(0, state.items.Count() - VisibleRows(window, state));
}

// Callers may pass a top outside the range, such as -1 from a line up at the start, since it is
// clamped here. An unchanged top causes no repaint, so a caller that changed the items must
// invalidate the window itself.
void SetTop(HWND window, ListBoxState& state, int top) {
    top = std::clamp(top, 0, LargestTop(window, state));
    if (top == state.items.top) return;
    state.items.top = top;
    InvalidateRect(window, nullptr, TRUE);
}

// Scrolls by the least that shows the row. With top 0 and 5 rows, index 7 gives top 3, so rows 3
// to 7 show. An invalid index, as when the selection is cleared, leaves the scroll position alone.
void EnsureVisible(HWND window, ListBoxState& state, int index) {
    if (!state.items.Valid(index)) return;
    const int rows = VisibleRows(window, state);
    if (index < state.items.top) SetTop(window, state, index);
    else if (index >= state.items.top + rows) SetTop(window, state, index - rows + 1);
}

// The bar is painted inside the client area, so painting, hit tests and item rectangles must all
// take this width off the right side.
int ScrollBarWidth(HWND window) { return HasScrollBar(window) ? GetSystemMetrics(SM_CXVSCROLL) : 0; }

// The row under a client point, or -1.
int RowAt(HWND window, ListBoxState& state, int x, int y) {
    RECT client{};
    GetClientRect(window, &client);
    // Negative coordinates have to be refused before the division, which rounds toward zero: y =
    // -5 would otherwise count as the top row.
    if (x < 0 || y < 0 || x >= client.right - ScrollBarWidth(window) || y >= client.bottom) return -1;
    // With top 3 and rows of 18, y = 40 gives 3 + 2 = 5. The index can still lie past the last
    // item when the list is short, hence the check that follows.
    const int index = state.items.top + y / ItemHeight(window, state);
    return state.items.Valid(index) ? index : -1;
}

// An invalid index clears the selection to -1. Scrolling comes before the test for a change, so
// selecting the current row again still brings it back into view. The parent hears only of real
// changes, and the message handlers for LB_SETCURSEL and LB_SELECTSTRING pass notify as false.
void Select(HWND window, ListBoxState& state, int index, bool notify) {
    const int previous = state.items.selection;
    state.items.selection = state.items.Valid(index) ? index : -1;
    EnsureVisible(window, state, state.items.selection);
    if (previous == state.items.selection) return;
    InvalidateRect(window, nullptr, TRUE);
    if (notify && state.combo == nullptr && (StyleOf(window) & LBS_NOTIFY)) NotifyParent(window, LBN_SELCHANGE);
}

void Paint(HWND window, ListBoxState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH background = ParentBrush(window, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &client, background);
    HGDIOBJ previousFont = SelectControlFont(dc, state.font);
    SetBkMode(dc, TRANSPARENT);
    const int height = ItemHeight(window, state);
    const int right = client.right - ScrollBarWidth(window);
    // A drop-down list draws its texts itself even with the owner-draw style, as its parent is not
    // asked.
    const bool ownerDraw = (StyleOf(window) & LBS_OWNERDRAWFIXED) != 0 && state.combo == nullptr;
    // Runs on pixels rather than on VisibleRows, so a row cut off by the bottom edge is drawn too.
    for (int index = state.items.top, y = 0; index < state.items.Count() && y < client.bottom; ++index, y += height) {
        RECT row{0, y, right, y + height};
        const bool selected = index == state.items.selection;
        if (ownerDraw) {
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_LISTBOX;
            item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
            item.itemID = static_cast<UINT>(index);
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = selected ? ODS_SELECTED : 0;
            item.hwndItem = window;
            item.hDC = dc;
            item.rcItem = row;
            item.itemData = state.items.At(index).data;
            // SendMessageW returns only after the parent has handled the message, so the structure
            // can live on the stack. The parent draws straight into the DC in use here.
            SendMessageW(GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            continue;
        }
        if (selected) FillWithColor(dc, row, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
        RECT text{row.left + 2, row.top, row.right - 2, row.bottom};
        const std::u16string& label = state.items.At(index).text;
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (HasScrollBar(window)) {
        // A plain bar: its track, and a thumb showing which part of the list is in view.
        RECT track{right, 0, client.right, client.bottom};
        FillWithColor(dc, track, GetSysColor(COLOR_SCROLLBAR));
        FrameWithColor(dc, track, GetSysColor(COLOR_WINDOWFRAME));
        const int count = state.items.Count();
        const int rows = VisibleRows(window, state);
        // No thumb when everything fits. As rows is at least 1, this also keeps a count of zero
        // out of the divisions below.
        if (count > rows) {
            const int span = client.bottom;
            // The thumb covers the same share of the track as the visible rows do of the list.
            // With a height of 200, 20 items, 5 rows and top 10 it runs from 100 to 150; in a very
            // long list it is kept at least 4 pixels high.
            const int thumbTop = span * state.items.top / count;
            const int thumbBottom = span * std::min(count, state.items.top + rows) / count;
            FillWithColor(dc, RECT{right + 1, thumbTop, client.right - 1, std::max(thumbTop + 4, thumbBottom)},
                          GetSysColor(COLOR_BTNSHADOW));
        }
    }
    SelectObject(dc, previousFont);
}

// Turns a scroll code into a new top index and leaves the limits to SetTop. The position counts
// items, not pixels, and matters only for the two thumb codes.
void Scroll(HWND window, ListBoxState& state, WORD code, int position) {
    const int rows = VisibleRows(window, state);
    switch (code) {
    case kScrollLineUp: SetTop(window, state, state.items.top - 1); break;
    case kScrollLineDown: SetTop(window, state, state.items.top + 1); break;
    case kScrollPageUp: SetTop(window, state, state.items.top - rows); break;
    case kScrollPageDown: SetTop(window, state, state.items.top + rows); break;
    case kScrollThumbPosition:
    case kScrollThumbTrack: SetTop(window, state, position); break;
    case kScrollTop: SetTop(window, state, 0); break;
    case kScrollBottom: SetTop(window, state, LargestTop(window, state)); break;
    default: break;
    }
}

// Messages pass through three stages: the shared item handling, then font and paint, then the
// switch below. A message taken by an earlier stage never reaches a later one.
LRESULT ListBoxCore(HWND window, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    const bool sorted = (StyleOf(window) & LBS_SORT) != 0;
    const LRESULT itemResult = HandleItemMessage(state.items, sorted, message, wParam, lParam, handled);
    if (handled) {
        if (message == LB_ADDSTRING || message == LB_INSERTSTRING || message == LB_DELETESTRING ||
            message == LB_RESETCONTENT) {
            // Fewer items can leave the top too far down: with 5 rows and top 7, going from 12
            // items to 11 moves it to 6. SetTop does not repaint when the top stays, so the
            // invalidation after it is needed as well.
            SetTop(window, state, state.items.top);
            InvalidateRect(window, nullptr, TRUE);
        }
        return itemResult;
    }
    LRESULT common = 0;
    if (HandleFontAndPaint(window, message, wParam, lParam, state.font, [&](HDC dc) { Paint(window, state, dc); }, common)) {
        return common;
    }
    // Going through the signed type keeps a wParam of -1 as -1, the value that clears the
    // selection in LB_SETCURSEL.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case WM_CREATE:
        if (StyleOf(window) & LBS_OWNERDRAWFIXED) {
            MEASUREITEMSTRUCT measure{};
            measure.CtlType = ODT_LISTBOX;
            measure.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
            // The parent supplies the row height. If it leaves the field at zero, ItemHeight goes
            // on using the font.
            SendMessageW(GetParent(window), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
            state.itemHeight = static_cast<int>(measure.itemHeight);
        }
        return 0;
    case LB_SETCURSEL:
        Select(window, state, index, false);
        // Clearing with -1 also returns LB_ERR, although the selection has been changed as asked.
        return state.items.Valid(index) ? index : LB_ERR;
    case LB_GETSEL: return state.items.Valid(index) ? (index == state.items.selection ? 1 : 0) : LB_ERR;
    case LB_SELECTSTRING: {
        const int found = state.items.Find(index, reinterpret_cast<const WCHAR*>(lParam), false);
        if (found >= 0) Select(window, state, found, false);
        return found;
    }
    case LB_SETTOPINDEX:
        // A bad index leaves the list as it is.
        if (!state.items.Valid(index)) return LB_ERR;
        SetTop(window, state, index);
        return LB_OKAY;
    case LB_GETTOPINDEX: return state.items.top;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
        state.itemHeight = LOWORD(lParam);
        InvalidateRect(window, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETITEMHEIGHT: return ItemHeight(window, state);
    case LB_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || !state.items.Valid(index)) return LB_ERR;
        RECT client{};
        GetClientRect(window, &client);
        // Rows scrolled out above get negative coordinates: with top 3 and rows of 18, index 1
        // spans -36 to -18.
        const int height = ItemHeight(window, state);
        *rect = RECT{0, (index - state.items.top) * height, client.right - ScrollBarWidth(window),
                     (index - state.items.top + 1) * height};
        return 1;
    }
    case WM_VSCROLL: Scroll(window, state, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_LBUTTONDOWN: {
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        RECT client{};
        GetClientRect(window, &client);
        state.downInside = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
        // The drop-down list holds the capture, so presses elsewhere arrive here too; one outside
        // the client area closes it without a choice.
        if (state.combo != nullptr && !state.downInside) {
            ComboListClosed(state.combo, -1);
            return 0;
        }
        if (HasScrollBar(window) && x >= client.right - ScrollBarWidth(window)) {
            // The thumb cannot be dragged: a press in the upper half pages up, one in the lower
            // half pages down. Returning before tracking starts keeps the following moves from
            // selecting rows.
            Scroll(window, state, y < client.bottom / 2 ? kScrollPageUp : kScrollPageDown, 0);
            return 0;
        }
        if (state.combo == nullptr && GetFocus() != window) SetFocus(window);
        state.tracking = true;
        // With the capture, the release arrives even when it happens outside the window. Moves out
        // there hit no row and keep the last selection.
        SetCapture(window);
        const int row = RowAt(window, state, x, y);
        if (row >= 0) Select(window, state, row, state.combo == nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state.tracking) {
            const int row = RowAt(window, state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (row >= 0) Select(window, state, row, state.combo == nullptr);
        }
        return 0;
    case WM_LBUTTONUP: {
        const bool wasTracking = state.tracking;
        state.tracking = false;
        if (state.combo == nullptr) {
            if (GetCapture() == window) ReleaseCapture();
            return 0;
        }
        // The drop-down list keeps the capture until it closes.
        if (!wasTracking) return 0;
        const int row = RowAt(window, state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // A release off the rows leaves the list open with its selection as it was.
        if (row >= 0) ComboListClosed(state.combo, row);
        return 0;
    }
    case WM_KEYDOWN: {
        // From no selection (-1), Down gives 0 and Up is raised to 0. In an empty list the target
        // is always invalid, so Select keeps -1.
        int target = state.items.selection;
        switch (wParam) {
        case VK_UP: target = std::max(0, target - 1); break;
        case VK_DOWN: target = std::min(state.items.Count() - 1, target + 1); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = state.items.Count() - 1; break;
        case VK_PRIOR: target = std::max(0, target - VisibleRows(window, state)); break;
        case VK_NEXT: target = std::min(state.items.Count() - 1, target + VisibleRows(window, state)); break;
        case VK_RETURN:
            if (state.combo != nullptr) ComboListClosed(state.combo, state.items.selection);
            return 0;
        case VK_ESCAPE:
            if (state.combo != nullptr) ComboListClosed(state.combo, -1);
            return 0;
        default: return 0;
        }
        Select(window, state, target, state.combo == nullptr);
        return 0;
    }
    case WM_SETFOCUS:
        if (state.combo == nullptr && (StyleOf(window) & LBS_NOTIFY)) NotifyParent(window, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (state.combo == nullptr && (StyleOf(window) & LBS_NOTIFY)) NotifyParent(window, LBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

// Without state, returning -1 from WM_CREATE makes the window's creation fail; other messages get
// default handling.
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ListBoxState* state = TrackState<ListBoxState>(window, message);
    if (state == nullptr) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    return ListBoxCore(window, *state, message, wParam, lParam);
}

LRESULT ComboListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ListBoxState* state = TrackState<ListBoxState>(window, message);
    if (state == nullptr) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    // The owning combo box arrives as the creation parameter. Returning here skips the creation
    // step in ListBoxCore, so no WM_MEASUREITEM is sent for a drop-down list.
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        state->combo = static_cast<HWND>(create->lpCreateParams);
        return 0;
    }
    if (message == WM_CAPTURECHANGED && state->combo != nullptr) {
        // Something else took the stylus: the list closes without a choice.
        HWND combo = state->combo;
        // Only a list still on screen reports the close; a capture change while it is hidden is
        // ignored.
        if (IsWindowVisible(window)) ComboListClosed(combo, -1);
        return 0;
    }
    return ListBoxCore(window, *state, message, wParam, lParam);
}

}  // namespace platform::controls

// BUTTON: push buttons (default and owner-drawn), check boxes, radio buttons and group boxes.

#include "controls/Controls.h"

#include "wstr.h"

namespace platform::controls {

namespace {

// Holds what one BUTTON window remembers between messages, while its type stays in the window
// style and is read afresh, so BM_SETSTYLE can change a live button. A stylus or space press sets
// `pressed`; the release clears it and calls Click, which updates the check through BM_SETCHECK
// and then sends BN_CLICKED. Moving off the button or losing the capture clears `pressed`, so no
// click follows. Paint draws from these fields, and owner-drawn buttons are handed to the parent
// instead.
struct ButtonState {
    HFONT font = nullptr;
    UINT check = BST_UNCHECKED;
    bool pressed = false;    // the stylus is down on the button
    bool tracking = false;   // the stylus went down on it and has not come up
    bool focused = false;
    HANDLE image = nullptr;
};

DWORD TypeOf(HWND window) { return StyleOf(window) & BS_TYPEMASK; }

bool IsCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsRadio(HWND window) {
    const DWORD type = TypeOf(window);
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The other auto radio buttons of the group: siblings from the WS_GROUP at or before the button
// up to the next WS_GROUP.
void UncheckGroupSiblings(HWND button) {
    HWND parent = GetParent(button);
    if (parent == nullptr) return;
    // Collected first because the search goes backwards from the button and then forwards, and so
    // that the messages sent below cannot disturb the walk.
    std::vector<HWND> siblings;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        siblings.push_back(child);
    }
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != button) ++at;
    if (at == siblings.size()) return;
    // Goes back to the group's start: with WS_GROUP on sibling 2 and the button at 4, `first` ends
    // at 2. Without any WS_GROUP it ends at 0.
    size_t first = at;
    while (first > 0 && !(StyleOf(siblings[first]) & WS_GROUP)) --first;
    for (size_t i = first; i < siblings.size(); ++i) {
        // The first sibling is exempt, since it normally carries the WS_GROUP that opens this
        // group and would end the loop at once.
        if (i > first && (StyleOf(siblings[i]) & WS_GROUP)) break;
        if (siblings[i] == button) continue;
        WCHAR className[16] = {};
        GetClassNameW(siblings[i], className, 16);
        // The class is checked too, because the same style bits mean other things in other window
        // classes. A longer name cut to 15 characters still cannot match.
        if (WStrICmp(className, u"BUTTON") == 0 && (StyleOf(siblings[i]) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
            SendMessageW(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

void Click(HWND window) {
    auto* state = StateOf<ButtonState>(window);
    if (state == nullptr) return;
    switch (TypeOf(window)) {
    case BS_AUTOCHECKBOX:
        // An indeterminate box also becomes checked here, as only BST_CHECKED turns into
        // unchecked.
        SendMessageW(window, BM_SETCHECK, state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Cycles 0, 1, 2, 0: unchecked, checked, indeterminate and back.
        SendMessageW(window, BM_SETCHECK, (state->check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroupSiblings(window);
        break;
    // The types that are not automatic keep their check; the parent sets it when it gets the
    // click.
    default: break;
    }
    // Sent after the check has changed, so a parent that asks with BM_GETCHECK in its handler gets
    // the new value.
    NotifyParent(window, BN_CLICKED);
}

void DrawLabel(HDC dc, HWND window, RECT area, UINT format) {
    // Labels are cut to 255 characters.
    WCHAR text[256] = {};
    const int length = GetWindowTextW(window, text, 256);
    if (length > 0) ::DrawTextW(dc, text, length, &area, format);
}

void Paint(HWND window, ButtonState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const DWORD style = StyleOf(window);
    const DWORD type = style & BS_TYPEMASK;
    const bool enabled = IsWindowEnabled(window) != FALSE;
    // The parent does all the drawing, from the state and rectangle given here; none of the
    // drawing below runs.
    if (type == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (state.pressed ? ODS_SELECTED : 0) | (state.focused ? ODS_FOCUS : 0) |
                         (enabled ? 0 : ODS_DISABLED);
        item.hwndItem = window;
        item.hDC = dc;
        item.rcItem = client;
        SendMessageW(GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    HBRUSH background = ParentBrush(window, dc, WM_CTLCOLORBTN);
    // The old font is kept so that it can be selected back at the end; the device context must not
    // leave with the control's font in it.
    HGDIOBJ previousFont = SelectControlFont(dc, state.font);
    SetBkMode(dc, TRANSPARENT);
    const COLORREF text = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    if (type == BS_GROUPBOX) {
        // Only the frame and its title: the controls inside show through.
        const int height = TextHeight(dc);
        // The frame starts half a text line down so that the title sits across its top edge: with
        // text 14 high, the edge is at 7.
        FrameWithColor(dc, RECT{client.left, client.top + height / 2, client.right, client.bottom},
                       GetSysColor(COLOR_WINDOWFRAME));
        WCHAR title[256] = {};
        const int length = GetWindowTextW(window, title, 256);
        if (length > 0) {
            // Leaves one pixel on each side of the title and clears the frame behind it: a title
            // 50 wide gets a label from 6 to 58, with the text starting at 7.
            RECT label{client.left + 6, client.top, client.left + 8 + TextWidth(dc, title, length), client.top + height};
            FillRect(dc, &label, background);
            SetTextColor(dc, text);
            label.left += 1;
            ::DrawTextW(dc, title, length, &label, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        }
    } else if (IsCheckType(type)) {
        FillRect(dc, &client, background);
        const int box = 12;
        // Centres the box: in a control 20 high it starts at 4.
        const int top = (client.bottom - client.top - box) / 2;
        RECT mark{client.left, top, client.left + box, top + box};
        FillWithColor(dc, mark, GetSysColor(COLOR_WINDOW));
        FrameWithColor(dc, mark, GetSysColor(COLOR_WINDOWFRAME));
        if (state.check != BST_UNCHECKED) {
            // Leaves a 6 by 6 mark within the box of 12. The indeterminate state shows the same
            // mark in grey.
            RECT inner{mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3};
            FillWithColor(dc, inner, state.check == BST_CHECKED ? text : GetSysColor(COLOR_GRAYTEXT));
        }
        if (state.pressed) FrameWithColor(dc, RECT{mark.left + 1, mark.top + 1, mark.right - 1, mark.bottom - 1}, text);
        SetTextColor(dc, text);
        DrawLabel(dc, window, RECT{mark.right + 4, client.top, client.right, client.bottom},
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        const COLORREF face = state.pressed ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
        FillWithColor(dc, client, face);
        FrameWithColor(dc, client, GetSysColor(COLOR_WINDOWFRAME));
        // The default button has a second frame just inside the first, which makes its border look
        // thicker.
        if (type == BS_DEFPUSHBUTTON) {
            FrameWithColor(dc, RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1},
                           GetSysColor(COLOR_WINDOWFRAME));
        }
        SetTextColor(dc, state.pressed ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        DrawLabel(dc, window, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, previousFont);
}

bool Inside(HWND window, LPARAM lParam) {
    RECT client{};
    GetClientRect(window, &client);
    // The coordinates are read as signed, since with the capture held a stylus left of or above
    // the button gives negative ones.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&client, point) != FALSE;
}

void SetPressed(HWND window, ButtonState& state, bool pressed) {
    // Stylus moves arrive in numbers; without this check each of them would repaint the button.
    if (state.pressed == pressed) return;
    state.pressed = pressed;
    Repaint(window);
}

}  // namespace

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* state = TrackState<ButtonState>(window, message);
    // A -1 for WM_CREATE makes the creation fail when there is no state to work with.
    if (state == nullptr) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    LRESULT common = 0;
    // Font and paint messages are answered here, with their result in `common`; the switch below
    // sees just the rest.
    if (HandleFontAndPaint(window, message, wParam, lParam, state->font, [&](HDC dc) { Paint(window, *state, dc); }, common)) {
        return common;
    }
    switch (message) {
    case WM_CREATE:
        // A group box is only a frame: the stylus and the painting of what it holds pass through.
        if (TypeOf(window) == BS_GROUPBOX) {
            SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (TypeOf(window) == BS_GROUPBOX) return 0;
        state->tracking = true;
        SetCapture(window);
        SetPressed(window, *state, true);
        return 0;
    case WM_MOUSEMOVE:
        // While the stylus is held, sliding off releases the button's look and sliding back
        // presses it again. A stylus that went down elsewhere has no effect.
        if (state->tracking) SetPressed(window, *state, Inside(window, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!state->tracking) return 0;
        state->tracking = false;
        // Must be read before SetPressed clears the flag on the next line.
        const bool clicked = state->pressed && Inside(window, lParam);
        SetPressed(window, *state, false);
        // The capture is given up before Click, because the parent may open a dialog in its
        // handler and that dialog needs the stylus input.
        if (GetCapture() == window) ReleaseCapture();
        if (clicked) Click(window);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the press is dropped without a click.
        state->tracking = false;
        SetPressed(window, *state, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) SetPressed(window, *state, true);
        return 0;
    case WM_KEYUP:
        // A key released here but pressed while another window had the focus finds `pressed` false
        // and does not click.
        if (wParam == VK_SPACE && state->pressed) {
            SetPressed(window, *state, false);
            Click(window);
        }
        return 0;
    case WM_SETFOCUS:
        state->focused = true;
        InvalidateRect(window, nullptr, FALSE);
        if (StyleOf(window) & BS_NOTIFY) NotifyParent(window, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        InvalidateRect(window, nullptr, FALSE);
        if (StyleOf(window) & BS_NOTIFY) NotifyParent(window, BN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text first, so that the repaint shows the new label.
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    case WM_GETDLGCODE: {
        const DWORD type = TypeOf(window);
        // Tells the dialog manager which push button is the default now, so that it can move that
        // role as the focus moves.
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadio(window)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case BM_GETCHECK: return IsCheckType(TypeOf(window)) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK:
        // Other types ignore the message, and an unchanged value causes no repaint. No BN_CLICKED
        // is sent from here, so a parent can set checks in its click handler without setting off
        // another click.
        if (IsCheckType(TypeOf(window)) && state->check != static_cast<UINT>(wParam)) {
            // Values beyond BST_INDETERMINATE count as checked: 5 is stored as 1.
            state->check = static_cast<UINT>(wParam) <= BST_INDETERMINATE ? static_cast<UINT>(wParam) : BST_CHECKED;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case BM_GETSTATE:
        // The parts use separate bits, so a checked, pressed and focused box gives 1 + 4 + 8 = 13.
        return (IsCheckType(TypeOf(window)) ? state->check : 0) | (state->pressed ? BST_PUSHED : 0) |
               (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPressed(window, *state, wParam != 0); return 0;
    case BM_SETSTYLE: {
        // Replaces just the type bits; visibility, WS_GROUP and the other styles stay as they are.
        const DWORD style = (StyleOf(window) & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        SetWindowLongW(window, GWL_STYLE, static_cast<LONG_PTR>(style));
        if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    // Acts like a finished stylus click, including the check change, but never shows the button
    // pressed.
    case BM_CLICK: Click(window); return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(state->image);
    case BM_SETIMAGE: {
        HANDLE previous = state->image;
        // The replaced handle goes back to the caller and is not deleted here.
        state->image = reinterpret_cast<HANDLE>(lParam);
        InvalidateRect(window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace platform::controls

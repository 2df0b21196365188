// STATIC: text labels, bitmaps and icons.

#include "controls/Controls.h"

namespace platform::controls {

namespace {

// The image handles are only stored and drawn by this code, not deleted; replacing one hands the
// old handle back to the sender.
struct StaticState {
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
};

void Paint(HWND window, StaticState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const DWORD style = StyleOf(window);
    const DWORD type = style & SS_TYPEMASK;
    HBRUSH background = ParentBrush(window, dc, WM_CTLCOLORSTATIC);
    if (type == SS_BITMAP) {
        // With no bitmap set, not even the background is painted.
        if (state.bitmap == nullptr) return;
        BITMAP info{};
        if (!GetObjectW(state.bitmap, sizeof info, &info)) return;
        int x = 0;
        int y = 0;
        if (style & SS_CENTERIMAGE) {
            FillRect(dc, &client, background);
            // A bitmap 40 wide in a client area of 100 starts at 30; one 140 wide starts at -20
            // and loses the same amount on both sides. Without the style it is drawn from the top
            // left, and the area around it is not filled.
            x = (client.right - info.bmWidth) / 2;
            y = (client.bottom - info.bmHeight) / 2;
        }
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, state.bitmap);
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before the DC goes, as a bitmap can be selected into
        // only one DC at a time.
        SelectObject(source, previous);
        DeleteDC(source);
        return;
    }
    FillRect(dc, &client, background);
    if (type == SS_ICON) {
        if (state.icon != nullptr) DrawIcon(dc, 0, 0, state.icon);
        return;
    }
    // Holds 511 characters and the terminator; longer text is drawn cut off.
    WCHAR text[512] = {};
    const int length = GetWindowTextW(window, text, 512);
    if (length <= 0) return;
    UINT format = DT_NOPREFIX;
    if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFTNOWORDWRAP) format |= DT_LEFT | DT_SINGLELINE;
    else format |= DT_LEFT | DT_WORDBREAK;
    // DT_VCENTER works only together with DT_SINGLELINE, so centring vertically gives up word
    // wrap.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    HGDIOBJ previousFont = SelectControlFont(dc, state.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(window) ? GetSysColor(COLOR_STATICTEXT) : GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text, length, &client, format);
    SelectObject(dc, previousFont);
}

}  // namespace

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState* state = TrackState<StaticState>(window, message);
    if (state == nullptr) return message == WM_CREATE ? -1 : DefWindowProcW(window, message, wParam, lParam);
    LRESULT common = 0;
    if (HandleFontAndPaint(window, message, wParam, lParam, state->font, [&](HDC dc) { Paint(window, *state, dc); }, common)) {
        return common;
    }
    switch (message) {
    case WM_CREATE:
        // A label takes no stylus unless it notifies: taps reach what lies below.
        if (!(StyleOf(window) & SS_NOTIFY)) {
            SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
        }
        return 0;
    case WM_SETTEXT: {
        // The default handling stores the new text, which Paint later reads back with
        // GetWindowTextW.
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    // The text colour depends on the enabled state, so the label has to be drawn again.
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_LBUTTONUP:
        if (StyleOf(window) & SS_NOTIFY) NotifyParent(window, STN_CLICKED);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETIMAGE:
    case STM_SETICON: {
        // STM_SETICON carries the handle in wParam; STM_SETIMAGE carries the image kind there and
        // the handle in lParam. The old handle is returned, null if there was none, and an unknown
        // kind changes nothing. Icon and bitmap are kept apart, so setting one leaves the other.
        HANDLE previous = nullptr;
        if (message == STM_SETICON || wParam == IMAGE_ICON) {
            HICON icon = reinterpret_cast<HICON>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
            previous = state->icon;
            state->icon = icon;
        } else if (wParam == IMAGE_BITMAP) {
            previous = state->bitmap;
            state->bitmap = reinterpret_cast<HBITMAP>(lParam);
        } else {
            return 0;
        }
        InvalidateRect(window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
        // Any kind other than IMAGE_ICON is answered with the bitmap.
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(state->icon) : reinterpret_cast<LRESULT>(state->bitmap);
    case STM_GETICON: return reinterpret_cast<LRESULT>(state->icon);
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace platform::controls

/*
 * Shows a text balloon beside a point of a parent window, over a tinted copy of the picture set
 * with SetFrame. Create makes a window of size zero, SetText or SetTextUntilBar fills m_text, and
 * ShowAt measures it, draws the pointer on the parent and moves the balloon; the repaint then runs
 * EraseBackground and Paint. m_pointerRect remembers where the parent was drawn on, so
 * RestoreBackground can repair it from the frame. The frame bitmap is not freed here and must stay
 * valid while it is set. Taps on the balloon go on to the parent.
 */
#include "shell/PopupWnd.h"

#include <algorithm>

#include "display/DrawHelpers.h"
#include "display/TextFields.h"
#include "wstr.h"

namespace {

constexpr const WCHAR* kClassName = u"PopupWnd";
constexpr DWORD kBalloonStyle = 0x50800000;   // child, visible, bordered

// The next line of `text` from `at`: its start and length, and where the following one starts
// (after CR LF or LF CR); false at the end.
bool NextLine(const WCHAR* text, size_t& at, const WCHAR** line, size_t* length) {
    if (text[at] == 0) return false;
    const size_t start = at;
    // A CR or LF alone stays part of the line. In "ab", CR, LF, "cd" the first call gives length 2
    // and moves at from 0 to 4, the second gives length 2 and ends at 6, the third returns false.
    while (text[at] != 0 && !((text[at] == u'\r' && text[at + 1] == u'\n') || (text[at] == u'\n' && text[at + 1] == u'\r'))) {
        ++at;
    }
    *line = text + start;
    *length = at - start;
    if (text[at] != 0) at += 2;
    return true;
}

}  // namespace

PopupWnd::~PopupWnd() { m_canvas.DestroyCanvas(); }

HWND PopupWnd::Create(HINSTANCE instance, HWND parent) {
    if (m_window != nullptr) return nullptr;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = GetWindowProc();
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kClassName;
    // After a Destroy and a new Create this fails because the class is still registered; the
    // result is ignored, as the window can use the existing class.
    RegisterClassW(&windowClass);
    m_parent = parent;
    HWND window = CreateWindowExW(0, kClassName, kClassName, kBalloonStyle, 0, 0, 0, 0, parent, nullptr, instance, this);
    if (window == nullptr) return nullptr;
    m_window = window;
    m_pointerLeftImage.Reset(LoadBitmapW(instance, MAKEINTRESOURCEW(kBitmapPointerLeft)));
    m_pointerLeftMask.Reset(LoadBitmapW(instance, MAKEINTRESOURCEW(kBitmapPointerLeftMask)));
    m_pointerRightImage.Reset(LoadBitmapW(instance, MAKEINTRESOURCEW(kBitmapPointerRight)));
    m_pointerRightMask.Reset(LoadBitmapW(instance, MAKEINTRESOURCEW(kBitmapPointerRightMask)));
    return window;
}

void PopupWnd::Destroy() {
    if (m_window == nullptr) return;
    m_pointerLeftImage.Reset();
    m_pointerLeftMask.Reset();
    m_pointerRightImage.Reset();
    m_pointerRightMask.Reset();
    SendMessageW(m_window, WM_CLOSE, 0, 0);
    m_window = nullptr;
}

void PopupWnd::SetText(const WCHAR* text) {
    m_text[0] = 0;
    if (text == nullptr) return;
    size_t used = 0;
    size_t at = 0;
    const WCHAR* line = nullptr;
    size_t length = 0;
    while (NextLine(text, at, &line, &length)) {
        length = std::min<size_t>(length, kLineChars);
        if (length == 0) continue;
        const bool cut = length >= static_cast<size_t>(m_lineLimit);
        const size_t kept = cut ? static_cast<size_t>(m_lineLimit - 3) : length;
        // What the line adds to the buffer: a line of 40 characters counts as 32, is cut to 27
        // plus three dots and, after an earlier line, needs 2 + 27 + 3 = 32 units.
        const size_t needed = (used > 0 ? 2 : 0) + kept + (cut ? 3 : 0);
        if (used + needed >= kTextCapacity) break;   // the rest does not fit the buffer
        if (used > 0) {
            m_text[used++] = u'\r';
            m_text[used++] = u'\n';
        }
        std::copy(line, line + kept, m_text + used);
        used += kept;
        if (cut) {
            for (int i = 0; i < 3; ++i) m_text[used++] = u'.';
        }
        m_text[used] = 0;
    }
}

void PopupWnd::SetTextUntilBar(const WCHAR* text) {
    m_text[0] = 0;
    if (text == nullptr) return;
    GetFirstField(text, u'|', m_text, kTextCapacity - 1);
    m_text[kTextCapacity - 1] = 0;
}

// Uses the same font as Paint. Each non-empty line adds its height and one pixel, so two lines of
// 12 give 26; the width is that of the widest line. Both stay 0 without a window or text, which
// makes ShowAt stop.
void PopupWnd::Measure() {
    m_textWidth = 0;
    m_textHeight = 0;
    if (m_window == nullptr) return;
    HDC dc = GetDC(m_window);
    if (dc == nullptr) return;
    {
        const SelectedObject font(dc, m_font.Get());
        size_t at = 0;
        const WCHAR* line = nullptr;
        size_t length = 0;
        while (NextLine(m_text, at, &line, &length)) {
            if (length == 0) continue;
            SIZE extent{};
            GetTextExtentPoint32W(dc, line, static_cast<int>(length), &extent);
            m_textHeight += extent.cy + 1;
            m_textWidth = std::max<int>(m_textWidth, extent.cx);
        }
    }
    ReleaseDC(m_window, dc);
}

void PopupWnd::ShowAt(HWND parent, int x, int y) {
    // Comes first because it needs the old m_pointerRect; it also takes the old pointer away when
    // the new text is empty.
    RestoreBackground(parent);
    Measure();
    if (m_textWidth == 0 || m_textHeight == 0) return;
    m_anchorX = x;
    RECT parentWindow{};
    GetWindowRect(parent, &parentWindow);
    // The half is decided by the parent's window width: at 240 pixels, x = 120 already puts the
    // balloon on the left. For x = 150, y = 100 and a text of 60 x 26, the pointer is (141, 91,
    // 150, 100) and the balloon (86, 66, 144, 94).
    m_leftOfPoint = x >= (parentWindow.right - parentWindow.left) / 2;
    RECT balloon{};
    if (m_leftOfPoint) {
        m_pointerRect = RECT{x - 9, y - 9, x, y};
        balloon = RECT{x - m_textWidth - 4, y - m_textHeight - 8, x - 6, y - 6};
    } else {
        m_pointerRect = RECT{x, y - 9, x + 9, y};
        balloon = RECT{x + 6, y - m_textHeight - 8, x + m_textWidth + 4, y - 6};
    }
    RECT client{};
    GetClientRect(parent, &client);
    auto inside = [&](LONG px, LONG py) {
        return px >= client.left && px <= client.right && py >= client.top && py <= client.bottom;
    };
    if (!inside(balloon.left, balloon.top) || !inside(balloon.right, balloon.bottom)) {
        m_pointerRect = RECT{};
        LONG dx = 0;
        if (m_leftOfPoint) {
            dx = balloon.left < client.left ? client.left - balloon.left + 2 : 6;
        } else {
            dx = balloon.right > client.right ? -(balloon.right - client.right + 2) : -6;
        }
        // A balloon from -14 to 124 in a client area starting at 0 gets dx = 16 and lands on 2 to
        // 140; its bottom comes down from y - 6 to y.
        OffsetRect(&balloon, dx, 6);
        // Held inside the client area as well, so that a point in a corner still shows all of
        // its balloon.
        const LONG w = balloon.right - balloon.left;
        const LONG h = balloon.bottom - balloon.top;
        const LONG left = std::max(client.left, std::min(balloon.left, client.right - w));
        // The outer max wins when the balloon is larger than the client area: its left and top
        // edges stay visible and the far ones are cut.
        const LONG top = std::max(client.top, std::min(balloon.top, client.bottom - h));
        balloon = RECT{left, top, left + w, top + h};
    } else {
        DrawPointer(parent);
    }
    MoveTo(balloon.left, balloon.top, balloon.right - balloon.left, balloon.bottom - balloon.top);
}

void PopupWnd::MoveTo(int x, int y, int width, int height) {
    if (m_window == nullptr) return;
    MoveWindow(m_window, x, y, width, height, FALSE);
    InvalidateRect(m_window, nullptr, TRUE);
}

void PopupWnd::DrawPointer(HWND parent) {
    RECT parentRect{};
    GetWindowRect(parent, &parentRect);
    if (IsRectEmpty(&m_pointerRect) || IsRectEmpty(&parentRect)) return;
    HBITMAP mask = m_leftOfPoint ? m_pointerLeftMask.Get() : m_pointerRightMask.Get();
    HBITMAP image = m_leftOfPoint ? m_pointerLeftImage.Get() : m_pointerRightImage.Get();
    HDC dc = GetDC(parent);
    if (dc == nullptr) return;
    {
        const BitmapDc maskDc(dc, mask);
        const BitmapDc imageDc(dc, image);
        if (maskDc.Dc() != nullptr && imageDc.Dc() != nullptr) {
            // The mask goes first: where it is black the AND clears the map, where it is white the
            // map stays. The OR then adds the image, which must be black outside the pointer to
            // leave the map unchanged.
            BitBlt(dc, m_pointerRect.left, m_pointerRect.top, 9, 9, maskDc.Dc(), 0, 0, SRCAND);
            BitBlt(dc, m_pointerRect.left, m_pointerRect.top, 9, 9, imageDc.Dc(), 0, 0, SRCPAINT);
        }
    }
    ReleaseDC(parent, dc);
}

void PopupWnd::RestoreBackground(HWND parent) {
    if (IsRectEmpty(&m_pointerRect)) return;
    HDC dc = GetDC(parent);
    if (dc != nullptr) {
        {
            const BitmapDc frame(dc, m_frame);
            if (frame.Dc() != nullptr) {
                // The same coordinates serve source and target, so the frame has to line up with
                // the parent's client area.
                BitBlt(dc, m_pointerRect.left, m_pointerRect.top, m_pointerRect.right - m_pointerRect.left,
                       m_pointerRect.bottom - m_pointerRect.top, frame.Dc(), m_pointerRect.left, m_pointerRect.top,
                       SRCCOPY);
            }
        }
        ReleaseDC(parent, dc);
    }
    m_pointerRect = RECT{};
}

void PopupWnd::EraseBackground(HDC dc) {
    RECT client{};
    GetClientRect(m_window, &client);
    const LONG w = client.right - client.left;
    const LONG h = client.bottom - client.top;
    RECT balloon{}, parent{};
    GetWindowRect(m_window, &balloon);
    GetWindowRect(m_parent, &parent);
    if (m_frame != nullptr && w > 0 && h > 0) {
        const BitmapDc frame(dc, m_frame);
        if (frame.Dc() != nullptr &&
            m_canvas.CopyToCanvas(frame.Dc(), balloon.left - parent.left + 2, balloon.top - parent.top + 2, w, h)) {
            // Each channel becomes 144 + pixel / 4: a light grey that still shows the map.
            m_canvas.TintCanvas(0xBFBFBF, 4, 1, 1, 1);
            LONG usedW = 0, usedH = 0;
            // A bitmap can be selected into only one device context at a time, so the canvas gives
            // it up before tinted selects it; tinted goes out of scope before ReattachCanvas takes
            // it back.
            HBITMAP image = m_canvas.DetachCanvas(&usedW, &usedH);
            if (image != nullptr) {
                const BitmapDc tinted(dc, image);
                BitBlt(dc, 0, 0, usedW, usedH, tinted.Dc(), 0, 0, SRCCOPY);
            }
            m_canvas.ReattachCanvas();
        }
    }
    const OwnedPen white(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    const OwnedPen grey(CreatePen(PS_SOLID, 1, RGB(159, 159, 159)));
    {
        const SelectedObject selected(dc, white.Get());
        const POINT light[3] = {{0, h}, {0, 0}, {w, 0}};
        Polyline(dc, light, 3);
    }
    const SelectedObject selected(dc, grey.Get());
    const POINT shade[3] = {{0, h - 1}, {w - 1, h - 1}, {w - 1, 0}};
    Polyline(dc, shade, 3);
}

void PopupWnd::Paint() {
    PAINTSTRUCT paint{};
    // BeginPaint sends WM_ERASEBKGND when erasing is due, so the tinted background is there before
    // the text is drawn over it.
    HDC dc = BeginPaint(m_window, &paint);
    if (dc != nullptr && m_text[0] != 0) {
        RECT client{};
        GetClientRect(m_window, &client);
        client.left += 3;
        const SelectedObject font(dc, m_font.Get());
        const int mode = SetBkMode(dc, TRANSPARENT);
        DrawHaloText(dc, m_text, client, RGB(0, 0, 0), RGB(255, 255, 255), DT_LEFT | DT_TOP | DT_NOPREFIX);
        SetBkMode(dc, mode);
    }
    EndPaint(m_window, &paint);
}

void PopupWnd::ForwardTap(LPARAM lParam) {
    RECT balloon{}, parent{};
    GetWindowRect(m_window, &balloon);
    GetWindowRect(m_parent, &parent);
    // The casts through short keep negative coordinates negative. A tap at (10, 5) in a balloon 86
    // right and 40 down from the parent's corner is sent as (96, 45).
    const int x = static_cast<short>(LOWORD(lParam)) + (balloon.left - parent.left);
    const int y = static_cast<short>(HIWORD(lParam)) + (balloon.top - parent.top);
    const LPARAM at = MAKELPARAM(x, y);
    // The parent gets press and release together, because the balloon itself acts only on the
    // release.
    PostMessageW(m_parent, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(m_parent, WM_LBUTTONUP, MK_LBUTTON, at);
}

LRESULT PopupWnd::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        m_window = window;
        HDC dc = GetDC(window);
        m_font.Reset(CreatePointFont(dc, 9, 600));
        m_lineLimit = 30;
        m_canvas.CreateCanvas(dc, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        ReleaseDC(window, dc);
        return 0;
    }
    case WM_DESTROY:
        m_canvas.DestroyCanvas();
        m_font.Reset();
        return 0;
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_LBUTTONUP:
        ForwardTap(lParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

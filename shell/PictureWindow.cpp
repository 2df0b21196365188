/*
 * Puts a picture in a topmost, borderless-sized window at the middle of the screen and paints
 * pictures or picture-strip cells into a caller's device context. The window class has to be
 * registered before the window is created, since creation looks it up by name. PictureSize
 * supplies dimensions that can be passed on to creation, so a missing bitmap still yields a usable
 * size. Bitmaps stay the caller's throughout; nothing here deletes them.
 */
#include "shell/PictureWindow.h"

#include "aygshell.h"

void RegisterViewClass(WindowBase& window, HINSTANCE instance) {
    WNDCLASSW windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = window.GetWindowProc();
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kViewClassName;
    RegisterClassW(&windowClass);
}

SIZE PictureSize(HBITMAP picture, SIZE fallback) {
    BITMAP info{};
    // GetObjectW returns 0 for a handle it cannot describe, so a bad handle takes the fallback
    // just as a null one does.
    if (picture != nullptr && GetObjectW(picture, sizeof(info), &info) != 0) {
        return SIZE{info.bmWidth, info.bmHeight};
    }
    return fallback;
}

HWND CreateCentredPictureWindow(WindowBase& window, HINSTANCE instance, SIZE size) {
    // On a 240-pixel-wide screen a 200-pixel picture gets x = 20; a 300-pixel one gets -30 and
    // loses the same amount at both sides.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    return CreateWindowExW(WS_EX_TOPMOST, kViewClassName, u"Tarvoma!Q37", WS_VISIBLE, x, y, size.cx, size.cy, nullptr,
                           nullptr, instance, &window);
}

void BringOwnerToFront(HWND owner) {
    if (owner != nullptr) {
        // The lowest bit asks for the owned windows as well.
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(owner) | 1));
    }
}

void DrawPicture(HDC dc, HBITMAP picture, int x, int y, int width, int height, int sourceX, COLORREF fallbackColour,
                 const WCHAR* fallbackText) {
    if (picture != nullptr) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ held = SelectObject(memory, picture);
        BitBlt(dc, x, y, width, height, memory, sourceX, 0, SRCCOPY);
        // The picture must leave the memory DC before that is deleted, because a bitmap can be
        // selected into only one DC at a time and the next draw selects it again.
        SelectObject(memory, held);
        DeleteDC(memory);
        return;
    }
    RECT rect{x, y, x + width, y + height};
    HBRUSH brush = CreateSolidBrush(fallbackColour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    if (fallbackText != nullptr) {
        // The DC is the caller's, so its background mode and text colour are put back after the
        // text.
        const int mode = SetBkMode(dc, TRANSPARENT);
        const COLORREF colour = SetTextColor(dc, RGB(255, 255, 255));
        DrawTextW(dc, fallbackText, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(dc, colour);
        SetBkMode(dc, mode);
    }
}

void DrawStripButton(const DRAWITEMSTRUCT& item, HBITMAP strip, int cellX, int width, int height) {
    // A button a pixel larger than its cell, as dialog units round it, shows white at that edge.
    FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // With a null strip this fills the cell white without text, and the pressed frame below is
    // still drawn.
    DrawPicture(item.hDC, strip, item.rcItem.left, item.rcItem.top, width, height, cellX, RGB(255, 255, 255), nullptr);
    if ((item.itemState & ODS_SELECTED) == 0) return;
    const RECT& r = item.rcItem;
    // Right and bottom lie one past the last pixel, hence the 2: a 40 x 20 button at (0, 0) is
    // framed from (1, 1) to (38, 18). The fifth point repeats the first to close the frame.
    const POINT outline[] = {{r.left + 1, r.top + 1}, {r.left + 1, r.bottom - 2}, {r.right - 2, r.bottom - 2},
                             {r.right - 2, r.top + 1}, {r.left + 1, r.top + 1}};
    HGDIOBJ previous = SelectObject(item.hDC, GetStockObject(BLACK_PEN));
    Polyline(item.hDC, outline, 5);
    SelectObject(item.hDC, previous);
}

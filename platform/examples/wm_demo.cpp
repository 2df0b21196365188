// A window on the device screen: a title strip, a child panel that counts taps, and a dot where
// each tap on the map area lands. Shows the window manager and a display backend working
// together.
//
//   wm_demo                 headless: taps are injected and the screen is written to wm_demo.png
//   wm_demo --sdl [scale]   a desktop window; click to tap, Escape or closing the window ends it

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "windows.h"
#include "PlatformDisplay.h"

namespace {

constexpr int kPanelId = 100;
// MainProc raises the count and PanelProc reads it when it paints; both run from the same thread's
// message handling, so no lock is needed.
int g_taps = 0;

// BeginPaint also marks the window as up to date; without it WM_PAINT would keep coming.
LRESULT PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        HBRUSH brush = CreateSolidBrush(RGB(0, 64, 128));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        WCHAR text[32];
        swprintf(text, 32, u"\u9ede\u64ca %d", g_taps);   // "taps n"
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // For a child window the menu argument carries its id, which GetDlgItem later uses to find
        // the panel.
        CreateWindowExW(0, u"DemoPanel", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 240, 30, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPanelId)), nullptr, nullptr);
        return 0;
    case WM_SIZE:
        MoveWindow(GetDlgItem(window, kPanelId), 0, 0, LOWORD(lParam), 30, TRUE);
        return 0;
    case WM_LBUTTONDOWN: {
        ++g_taps;
        HDC dc = GetDC(window);
        HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        // The right and bottom edges are exclusive, so the dot is 7 pixels square: a tap at (60,
        // 100) fills 57 to 63 across and 97 to 103 down.
        RECT dot{x - 3, y - 3, x + 4, y + 4};
        FillRect(dc, &dot, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
        // Only requests a repaint; the new count appears when WM_PAINT is handled. FALSE skips the
        // erase, since PanelProc fills its whole client area.
        InvalidateRect(GetDlgItem(window, kPanelId), nullptr, FALSE);
        return 0;
    }
    case WM_KEYDOWN:
        // WM_CLOSE goes to DefWindowProcW, which destroys the window; WM_DESTROY then posts the
        // quit message that ends the loop in main.
        if (wParam == VK_ESCAPE) PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool sdl = argc > 1 && std::strcmp(argv[1], "--sdl") == 0;
    const int scale = (sdl && argc > 2) ? std::atoi(argv[2]) : 2;
    if (sdl && !platform::StartDisplay(platform::DisplayBackend::Sdl, 240, 320, scale)) {
        std::fprintf(stderr, "wm_demo: no desktop display\n");
        return 1;
    }
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"DemoMain";
    RegisterClassW(&wc);
    wc.style = 0;
    wc.lpfnWndProc = PanelProc;
    wc.lpszClassName = u"DemoPanel";
    // Both classes must be registered before the main window is created, because its WM_CREATE
    // handler already makes a DemoPanel.
    RegisterClassW(&wc);
    HWND main = CreateWindowExW(0, u"DemoMain", u"wm_demo", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    if (!main) return 1;
    if (!sdl) {
        // The first pump lets the initial painting finish, so it cannot wipe out the dots. The
        // second delivers the taps and repaints the panel before the screenshot.
        platform::PumpMessages();
        const POINT taps[] = {{60, 100}, {120, 160}, {180, 220}};
        for (const POINT& p : taps) platform::InjectTap(p.x, p.y);
        platform::PumpMessages();
        const bool saved = platform::SaveScreenshot("wm_demo.png");
        std::printf("%s wm_demo.png after %d taps\n", saved ? "wrote" : "could not write", g_taps);
        DestroyWindow(main);
        return saved ? 0 : 1;
    }
    MSG message;
    // GetMessageW returns 0 once it takes WM_QUIT from the queue.
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

/*
 * Shows a topmost, centred picture window and uses a one-shot timer to post WM_START_UP to the
 * owner. Show loads the picture and makes the window; WM_CREATE then places it and starts the
 * timer; WM_DESTROY frees the picture and clears m_hWnd, so a later Show can build both again.
 */
#include "shell/SplashWindow.h"

#include "shell/NaviApp.h"
#include "shell/PictureWindow.h"
#include "shell/ResourceLibrary.h"

namespace {
// Without its picture the splash covers the screen.
SIZE ScreenSize() { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
}  // namespace

SplashWindow::~SplashWindow() {
    // DestroyWindow sends WM_DESTROY before it returns, and the handler already frees the picture
    // and sets it to null; the check below catches a picture whose window could not be made.
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
        DestroyWindow(m_hWnd);
    }
    if (m_picture != nullptr) {
        DeleteObject(m_picture);
    }
}

SIZE SplashWindow::Size() const { return PictureSize(m_picture, ScreenSize()); }

void SplashWindow::Show(HWND owner) {
    m_owner = owner;
    if (m_hWnd != nullptr) {
        return;
    }
    if (m_picture == nullptr) {
        m_picture = LoadExeBitmap(kPictureId);
    }
    RegisterViewClass(*this, GetExeInstance());
    HWND made = CreateCentredPictureWindow(*this, GetExeInstance(), Size());
    if (made == nullptr) {
        m_hWnd = nullptr;
    }
}

LRESULT SplashWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const SIZE size = Size();
            // On a 240 x 320 screen a 200 x 100 picture lands at (20, 110).
            SetWindowPos(window, HWND_TOPMOST, (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                         (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2, size.cx, size.cy, SWP_SHOWWINDOW);
            SetTimer(window, kStartTimer, 10, nullptr);
            return 1;
        }
        case WM_ERASEBKGND: {
            const SIZE size = Size();
            DrawPicture(reinterpret_cast<HDC>(wParam), m_picture, 0, 0, size.cx, size.cy, 0, RGB(0, 64, 85),
                        kProgramTitle);
            return 1;
        }
        case WM_TIMER:
            if (wParam == kStartTimer) {
                // A window timer repeats until it is killed, so without this the start-up message
                // could be posted again and again.
                KillTimer(window, kStartTimer);
                PostMessageW(m_owner, WM_START_UP, reinterpret_cast<WPARAM>(window), 0);
            }
            return 0;
        case WM_DESTROY:
            if (m_picture != nullptr) {
                DeleteObject(m_picture);
                m_picture = nullptr;
            }
            KillTimer(window, kStartTimer);
            m_hWnd = nullptr;
            BringOwnerToFront(m_owner);
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

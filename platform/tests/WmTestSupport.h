/*
 * Gives each test a fresh window manager and a window class whose procedure logs a message, offers
 * it to the test's handler and otherwise passes it to the default procedure. The log and the
 * handler are static because a window procedure has no object to reach them through. SetUp puts
 * clock, screen and manager into a known state before it registers the class, and Top and Child
 * then create windows of that class. Tests act through the window calls, pump, and compare what
 * Messages() returns.
 */
#pragma once
// A window class that records what it receives, on a clean window manager with a fake clock and
// a headless 240x320 screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "windows.h"
#include "PlatformDisplay.h"
#include "PlatformHost.h"

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class WmTest : public ::testing::Test {
protected:
    // Expected wherever no window has drawn, so tests must not paint with it.
    static constexpr COLORREF kUnpainted = RGB(64, 64, 64);

    // Handles a message itself when it returns true (its result in `result`).
    using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;

    // Guards the log, since windows of this class can live on several threads. It does not cover
    // s_handler, which has to be set before other threads can reach it.
    static inline std::mutex s_logMutex;
    static inline std::vector<Received> s_log;
    static inline Handler s_handler;

    static LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        {
            // The lock ends with this block. The handler and the default procedure can send more
            // messages and enter this procedure again on the same thread, which would deadlock on
            // a std::mutex still held.
            std::lock_guard<std::mutex> lock(s_logMutex);
            s_log.push_back(Received{window, message, wParam, lParam});
        }
        LRESULT result = 0;
        if (s_handler && s_handler(window, message, wParam, lParam, result)) return result;
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void SetUp() override {
        // Time starts at 1000, so a timer of 500 is due at 1500.
        platform::UseFakeClock(true, 1000);
        platform::StartDisplay(platform::DisplayBackend::Headless, 240, 320);
        platform::ResetWindowManager();
        s_log.clear();
        s_handler = nullptr;
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = u"WmTest";
        // A second registration of a name returns 0, so this also checks that the reset dropped
        // the class of the previous test.
        ASSERT_NE(RegisterClassW(&wc), 0);
        // The screen starts in a colour no window paints, so every painted pixel shows.
        HDC screen = GetDC(nullptr);
        RECT all{0, 0, 240, 320};
        HBRUSH unpainted = CreateSolidBrush(kUnpainted);
        FillRect(screen, &all, unpainted);
        DeleteObject(unpainted);
        ReleaseDC(nullptr, screen);
    }

    void TearDown() override {
        // Cleared before the reset, because the handler may refer to locals of a test body that
        // has already returned.
        s_handler = nullptr;
        platform::ResetWindowManager();
        platform::UseFakeClock(false);
    }

    // Takes edges, not sizes: {0, 26, 240, 320} becomes a window 240 wide and 294 high.
    static HWND Top(RECT r, DWORD style = WS_POPUP | WS_VISIBLE, HWND owner = nullptr, LPCWSTR title = u"") {
        return CreateWindowExW(0, u"WmTest", title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner,
                               nullptr, nullptr, nullptr);
    }

    // For a child window the menu parameter carries the control id, which GetDlgItem looks up.
    static HWND Child(HWND parent, int id, RECT r, DWORD style = WS_CHILD | WS_VISIBLE) {
        return CreateWindowExW(0, u"WmTest", u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    // The messages of interest, in the order they arrived.
    static std::vector<UINT> Messages(HWND window, const std::vector<UINT>& kinds) {
        std::lock_guard<std::mutex> lock(s_logMutex);
        std::vector<UINT> out;
        for (const Received& r : s_log)
            if ((!window || r.window == window) &&
                (kinds.empty() || std::find(kinds.begin(), kinds.end(), r.message) != kinds.end()))
                out.push_back(r.message);
        return out;
    }

    static void ClearLog() {
        std::lock_guard<std::mutex> lock(s_logMutex);
        s_log.clear();
    }
};

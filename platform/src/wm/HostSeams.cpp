// The host's seams on the window manager: pumping a thread's messages, letting time pass, and
// a clean window manager between tests.

#include <algorithm>
#include <chrono>
#include <thread>

#include "winuser.h"
#include "PlatformDisplay.h"
#include "PlatformHost.h"

#include "wm/WmState.h"

namespace platform {

int PumpMessages() {
    int dispatched = 0;
    // Bounded, so a window that never validates its WM_PAINT cannot hang a test.
    for (int guard = 0; guard < 100000; ++guard) {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) break;
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        ++dispatched;
    }
    return dispatched;
}

int PumpMessagesFor(DWORD milliseconds, DWORD step) {
    int dispatched = PumpMessages();
    if (step == 0) step = 1;
    if (IsFakeClock()) {
        for (DWORD passed = 0; passed < milliseconds;) {
            const DWORD now = std::min(step, milliseconds - passed);
            AdvanceClock(now);
            passed += now;
            dispatched += PumpMessages();
        }
        return dispatched;
    }
    const unsigned long long end = MonotonicMilliseconds() + milliseconds;
    while (MonotonicMilliseconds() < end) {
        dispatched += PumpMessages();
        // Sleeps until something arrives or the next timer is due, at most one step.
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            const unsigned long long left = end - std::min(end, MonotonicMilliseconds());
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<unsigned long long>(left, step)));
        }
    }
    return dispatched + PumpMessages();
}

void ResetWindowManager() {
    auto& s = wm::State();
    std::vector<HWND> mine;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (HWND h : s.topLevel) {
            wm::Window* w = wm::Find(s, h);
            if (w && w->thread == std::this_thread::get_id()) mine.push_back(h);
        }
    }
    for (HWND h : mine) DestroyWindow(h);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        wm::ForgetWindowsOfThreadLocked(s, std::this_thread::get_id());
        s.classes.clear();
        s.timers.clear();
        s.hotKeys.clear();
        s.focus = s.active = s.capture = nullptr;
        s.closeRequested = false;
        wm::ThreadQueue& q = wm::QueueOfCurrentThread(s);
        q.posted.clear();
        q.quitPosted = false;
    }
    wm::ResetKeyboardState();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace platform

// Timers on the layer's clock. A timer is a due time and a period; the message loop turns a due
// timer into one WM_TIMER when its queue is otherwise idle and rearms it from the current time,
// so a thread that was busy for several periods gets one tick, not a burst.

#include <algorithm>

#include "winuser.h"
#include "PlatformHost.h"

#include "wm/WmState.h"

namespace platform::wm {

void DropTimersLocked(WmState& s, HWND window) {
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [window](const Timer& t) { return t.window == window; }),
                   s.timers.end());
}

bool TakeDueTimerLocked(WmState& s, std::thread::id thread, HWND filter, unsigned long long now, bool remove,
                        MSG& message) {
    Timer* due = nullptr;
    for (Timer& t : s.timers) {
        if (t.thread != thread || t.due > now) continue;
        if (filter && t.window != filter) continue;
        if (t.window && !Find(s, t.window)) continue;
        if (!due || t.due < due->due) due = &t;
    }
    if (!due) return false;
    message = MSG{};
    message.hwnd = due->window;
    message.message = WM_TIMER;
    message.wParam = due->id;
    message.lParam = reinterpret_cast<LPARAM>(due->procedure);
    if (remove) due->due = now + due->period;
    return true;
}

long long NextTimerDelayLocked(WmState& s, std::thread::id thread, unsigned long long now) {
    if (platform::IsFakeClock()) return -1;
    long long best = -1;
    for (const Timer& t : s.timers) {
        if (t.thread != thread) continue;
        const long long delay = t.due > now ? static_cast<long long>(t.due - now) : 0;
        if (best < 0 || delay < best) best = delay;
    }
    return best;
}

}  // namespace platform::wm

using namespace platform::wm;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
    const unsigned long long now = platform::MonotonicMilliseconds();
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::thread::id thread = std::this_thread::get_id();
    if (window) {
        Window* w = Find(s, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = w->thread;
    } else if (id == 0 || std::none_of(s.timers.begin(), s.timers.end(), [&](const Timer& t) {
                   return !t.window && t.id == id && t.thread == thread;
               })) {
        id = s.nextTimerId++;   // a timer without a window gets an id of its own
    }
    // A zero period would fire on every idle pass; the device rounds it up as well.
    const UINT period = std::max<UINT>(milliseconds, 1);
    for (Timer& t : s.timers) {
        if (t.window == window && t.id == id && (window || t.thread == thread)) {
            t.period = period;
            t.due = now + period;
            t.procedure = procedure;
            WakeAll(s);
            return window ? (id ? id : 1) : id;
        }
    }
    s.timers.push_back(Timer{window, id, period, now + period, procedure, thread});
    WakeAll(s);
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::thread::id thread = std::this_thread::get_id();
    auto it = std::find_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) {
        return t.window == window && t.id == id && (window || t.thread == thread);
    });
    if (it == s.timers.end()) return FALSE;
    s.timers.erase(it);
    return TRUE;
}

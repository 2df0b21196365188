// Message queues: one per thread. Sent messages from other threads are serviced first, then
// posted messages in the order they were posted, then WM_QUIT, then WM_PAINT, then WM_TIMER.

#include <algorithm>
#include <chrono>

#include "winuser.h"
#include "wintime.h"
#include "PlatformDisplay.h"
#include "PlatformHost.h"

#include "screen/Screen.h"
#include "wm/WmState.h"

namespace platform::wm {

namespace {

// Ends the thread's queue when the thread ends: senders still waiting get 0.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) return;
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        queue->alive = false;
        // Each entry points at a SentMessage on its sender's stack. It stays valid here because
        // SendMessageW cannot return before it sees `done`, and it needs this lock to see it.
        for (SentMessage* sent : queue->incoming) {
            sent->result = 0;
            sent->done = true;
            if (sent->sender) sent->sender->wake.notify_all();
        }
        queue->incoming.clear();
        ForgetWindowsOfThreadLocked(s, queue->thread);
        s.queues.erase(queue->thread);
    }
};

thread_local QueueHolder t_queue;

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, POINT cursor) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = time;
    m.pt = cursor;
    return m;
}

// One turn of a loop that looks at the thread's queue: what other threads sent is answered and
// the display pumped first; the clock is read before the lock is taken (its listeners take the
// lock). The turn holds the lock, with nothing sent waiting.
struct QueueTurn {
    unsigned generation = 0;
    unsigned long long now = 0;
    DWORD tick = 0;
    POINT cursor{};
    std::unique_lock<std::mutex> lock;
    ThreadQueue* queue = nullptr;
};

// Another thread can send between the servicing and the locking, so an incoming message seen under
// the lock starts the turn over; the old turn gives up its lock as it goes out of scope.
QueueTurn BeginQueueTurn(WmState& s) {
    for (;;) {
        ServiceIncomingSends();
        platform::display::PumpFromMessageLoop();
        QueueTurn turn;
        // Read before the clock, so that a clock change after this point shows up as a different
        // generation and not as a wrong sleep.
        turn.generation = s.clockGeneration.load();
        turn.now = MonotonicMilliseconds();
        turn.tick = GetTickCount();
        GetCursorPos(&turn.cursor);
        turn.lock = std::unique_lock<std::mutex>(s.mutex);
        turn.queue = &QueueOfCurrentThread(s);
        if (turn.queue->incoming.empty()) return turn;
    }
}

// Ends a turn asleep until the queue is woken or `delay` ms have passed (-1: no limit); a live
// desktop window shortens the sleep so that its events are read.
void SleepUntilWoken(QueueTurn& turn, long long delay) {
    const int limit = platform::display::MessageLoopWaitLimit();
    // With a limit of 10, a delay of -1 or 500 becomes 10 and a delay of 5 stays 5.
    if (limit >= 0 && (delay < 0 || delay > limit)) delay = limit;
    // Either wait gives up the lock while asleep and may end without cause. The callers then begin
    // a new turn and look again, so no condition is tested here.
    if (delay < 0) turn.queue->wake.wait(turn.lock);
    else turn.queue->wake.wait_for(turn.lock, std::chrono::milliseconds(delay));
}

// One look at the queue (and, with `wait`, until something arrives).
bool Retrieve(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove, bool wait) {
    auto& s = State();
    for (;;) {
        QueueTurn turn = BeginQueueTurn(s);
        std::unique_lock<std::mutex>& lock = turn.lock;
        ThreadQueue& q = *turn.queue;
        const unsigned long long now = turn.now;
        const DWORD tick = turn.tick;
        const POINT cursor = turn.cursor;
        // The request becomes ordinary WM_CLOSE messages. PostMessageW takes the same mutex, which
        // is not recursive, so the lock has to go first; the next turn finds the messages queued.
        // With no window to close, the request stays set and the look goes on.
        if (s.closeRequested) {
            const std::vector<HWND> closing = TakeCloseRequestLocked(s);
            if (!closing.empty()) {
                lock.unlock();
                for (HWND window : closing) PostMessageW(window, WM_CLOSE, 0, 0);
                continue;
            }
        }
        for (auto it = q.posted.begin(); it != q.posted.end();) {
            if (it->hwnd && !Find(s, it->hwnd)) {   // the window is gone: dropped
                it = q.posted.erase(it);
                continue;
            }
            if ((!filter || it->hwnd == filter) && InRange(it->message, filterMin, filterMax)) {
                *out = *it;
                if (remove) q.posted.erase(it);
                q.last = *out;
                lock.unlock();
                if (remove) NoteKeyMessageRetrieved(*out);
                return true;
            }
            ++it;
        }
        // The window filter is not applied to WM_QUIT, and a look that does not remove leaves the
        // flag set for the next one.
        if (q.quitPosted && InRange(WM_QUIT, filterMin, filterMax)) {
            *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, tick, cursor);
            if (remove) q.quitPosted = false;
            q.last = *out;
            return true;
        }
        if (InRange(WM_PAINT, filterMin, filterMax)) {
            // WM_PAINT is not stored: it is made up from the window's pending flags, so it comes
            // back at later looks until they are cleared, as BeginPaint does.
            if (HWND h = WindowNeedingPaintLocked(s, q.thread, filter)) {
                *out = MakeMessage(h, WM_PAINT, 0, 0, tick, cursor);
                q.last = *out;
                return true;
            }
        }
        if (InRange(WM_TIMER, filterMin, filterMax)) {
            MSG timer{};
            if (TakeDueTimerLocked(s, q.thread, filter, now, remove, timer)) {
                timer.time = tick;
                timer.pt = cursor;
                *out = timer;
                q.last = *out;
                return true;
            }
        }
        if (!wait) return false;
        // A timer delay counted from the old `now` could sleep too long.
        if (turn.generation != s.clockGeneration.load()) continue;   // the clock moved meanwhile
        SleepUntilWoken(turn, NextTimerDelayLocked(s, q.thread, now));
    }
}

}  // namespace

// Call with the mutex held: the first call on a thread adds to the shared map. The reference holds
// good until the thread ends, because `t_queue` owns the queue too.
ThreadQueue& QueueOfCurrentThread(WmState& s) {
    if (!t_queue.queue) {
        t_queue.queue = std::make_shared<ThreadQueue>();
        t_queue.queue->thread = std::this_thread::get_id();
        s.queues[t_queue.queue->thread] = t_queue.queue;
    }
    return *t_queue.queue;
}

// Null when the thread has no queue or its queue has ended. The pointer does not own the queue, so
// use it only under the lock.
ThreadQueue* QueueOf(WmState& s, std::thread::id thread) {
    auto it = s.queues.find(thread);
    return (it == s.queues.end() || !it->second->alive) ? nullptr : it->second.get();
}

void WakeAll(WmState& s) {
    for (auto& [id, q] : s.queues) q->wake.notify_all();
}

// Picks the windows for WM_CLOSE whichever thread they belong to, so one thread takes the request
// for all. Owned windows are left out. The flag is cleared only when a window was found: a request
// made before the first window exists waits for it.
std::vector<HWND> TakeCloseRequestLocked(WmState& s) {
    std::vector<HWND> unowned;
    for (HWND h : s.topLevel) {
        const Window* w = Find(s, h);
        if (w && !w->owner && !w->destroying) unowned.push_back(h);
    }
    if (!unowned.empty()) s.closeRequested = false;
    return unowned;
}

bool ServiceIncomingSends() {
    auto& s = State();
    bool serviced = false;
    std::unique_lock<std::mutex> lock(s.mutex);
    ThreadQueue& q = QueueOfCurrentThread(s);
    while (!q.incoming.empty()) {
        SentMessage* sent = q.incoming.front();
        // Taken off before the procedure runs: the procedure may come back here through a nested
        // message loop or a send of its own, and must not find the same message again.
        q.incoming.pop_front();
        ++q.sendDepth;
        lock.unlock();
        const LRESULT result = CallProcedureHere(sent->window, sent->message, sent->wParam, sent->lParam);
        lock.lock();
        --q.sendDepth;
        sent->result = result;
        // Once the lock is next released the sender may return and its SentMessage is gone, so
        // `sent` is not touched after this step.
        sent->done = true;
        if (sent->sender) sent->sender->wake.notify_all();
        serviced = true;
    }
    return serviced;
}

// Leaves the message in the queue. The queue is searched before the deadline is tested, so a
// wanted message counts even when `until` has passed. With `now` 1200 and `until` 1500 the sleep
// is at most 300 ms, and an early wake searches again.
bool WaitForPostedMessage(bool (*wanted)(UINT message), unsigned long long until) {
    auto& s = State();
    for (;;) {
        QueueTurn turn = BeginQueueTurn(s);
        for (const MSG& m : turn.queue->posted) {
            if (wanted(m.message) && (!m.hwnd || Find(s, m.hwnd))) return true;
        }
        if (turn.now >= until) return false;
        if (turn.generation != s.clockGeneration.load()) continue;   // the clock moved meanwhile
        SleepUntilWoken(turn, static_cast<long long>(until - turn.now));
    }
}

// Posts an input or internal message to the queue of the window's thread.
bool PostToWindowQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool atFront) {
    const DWORD tick = GetTickCount();
    POINT cursor{};
    GetCursorPos(&cursor);
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ThreadQueue* q = nullptr;
    if (window) {
        Window* w = Find(s, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        q = QueueOf(s, w->thread);
    } else {
        q = &QueueOfCurrentThread(s);
    }
    if (!q) return false;
    const MSG m = MakeMessage(window, message, wParam, lParam, tick, cursor);
    // The front is for characters made by TranslateMessage, which must come out before keys
    // already waiting.
    if (atFront) q->posted.push_front(m);
    else q->posted.push_back(m);
    q->wake.notify_all();
    return true;
}

}  // namespace platform::wm

using namespace platform::wm;

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostToWindowQueue(window, message, wParam, lParam, false) ? TRUE : FALSE;
}

// On the window's own thread this is a plain call of the procedure, past the queue. For another
// thread the message is linked into that thread's queue, and this thread blocks until it is
// answered or the other thread ends.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    Window* w = Find(s, window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (w->thread == std::this_thread::get_id()) {
        lock.unlock();
        return CallProcedureHere(window, message, wParam, lParam);
    }
    ThreadQueue* target = QueueOf(s, w->thread);
    if (!target) return 0;
    ThreadQueue& mine = QueueOfCurrentThread(s);
    SentMessage sent;
    sent.window = window;
    sent.message = message;
    sent.wParam = wParam;
    sent.lParam = lParam;
    sent.sender = &mine;
    target->incoming.push_back(&sent);
    target->wake.notify_all();
    // While waiting, this thread answers what others send to it, so two threads sending to each
    // other do not lock up.
    while (!sent.done) {
        if (!mine.incoming.empty()) {
            lock.unlock();
            ServiceIncomingSends();
            lock.lock();
            continue;
        }
        // Posts and other events use the same `wake`, so waking proves nothing about this send;
        // the loop tests `done` again.
        mine.wake.wait(lock);
    }
    return sent.result;
}

BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    if (!message) return -1;
    if (window && !IsWindow(window)) return -1;
    Retrieve(message, window, filterMin, filterMax, true, true);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!message) return FALSE;
    return Retrieve(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
    MSG message;
    Retrieve(&message, nullptr, 0, 0, false, true);
    return TRUE;
}

BOOL TranslateMessage(const MSG* message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    // Printable text arrives as WM_CHAR of its own (text input); a key gives a character only
    // for the control keys and Ctrl with a letter ("^A" is 1).
    const UINT key = static_cast<UINT>(message->wParam);
    WCHAR character = 0;
    if (key == VK_RETURN || key == VK_ESCAPE || key == VK_BACK || key == VK_TAB) {
        character = static_cast<WCHAR>(key);
    } else if (key >= 'A' && key <= 'Z' && (GetKeyState(VK_CONTROL) & 0x8000)) {
        // Ctrl+C: 67 - 65 + 1 = 3.
        character = static_cast<WCHAR>(key - 'A' + 1);
    }
    if (!character) return FALSE;
    const UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    return PostToWindowQueue(message->hwnd, charMessage, character, message->lParam, true) ? TRUE : FALSE;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (!message) return 0;
    // The lParam of such a timer is a callback. It runs in place of the window procedure, even
    // when the timer has no window.
    if (message->message == WM_TIMER && message->lParam) {
        auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    if (!message->hwnd) return 0;
    return CallProcedureHere(message->hwnd, message->message, message->wParam, message->lParam);
}

namespace platform {

// Only sets a flag and wakes the threads; the first one to look at its queue in Retrieve acts on
// it. Requests made before then merge into one.
void RequestClose() {
    auto& s = wm::State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.closeRequested = true;
    wm::WakeAll(s);
}

}  // namespace platform

void PostQuitMessage(int exitCode) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ThreadQueue& q = QueueOfCurrentThread(s);
    // A flag and not a queued message, so what is already posted is delivered first. A second call
    // only replaces the exit code.
    q.quitPosted = true;
    q.quitCode = exitCode;
    q.wake.notify_all();
}

DWORD GetMessagePos() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    const MSG& last = QueueOfCurrentThread(s).last;
    // x goes in the low word and y in the high one, each cut to 16 bits: (-5, 10) gives
    // 0x000AFFFB.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(last.pt.x), static_cast<WORD>(last.pt.y)));
}

LONG GetMessageTime() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<LONG>(QueueOfCurrentThread(s).last.time);
}

BOOL InSendMessage() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Counts sends from other threads being answered now. A send within one thread calls the
    // procedure directly and is not counted.
    return QueueOfCurrentThread(s).sendDepth > 0;
}

#pragma once
// The window manager's shared state: classes, windows, per-thread queues, timers. Everything
// here is guarded by WmState::mutex; window procedures, hooks and GDI are never called while it
// is held.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "winuser.h"

namespace platform::wm {

struct WindowClass {
    WNDCLASSW info{};
    std::u16string name;
    ATOM atom = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    std::u16string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;   // child windows
    HWND owner = nullptr;    // owned top-level windows
    RECT rect{};             // window rectangle: parent client coordinates for children, screen for top-level
    WNDPROC procedure = nullptr;
    LONG_PTR userData = 0;
    UINT_PTR id = 0;
    HINSTANCE instance = nullptr;
    std::vector<BYTE> extra;
    std::thread::id thread;
    DWORD threadId = 0;           // as GetCurrentThreadId gives it
    std::vector<HWND> children;   // z-order, topmost first
    bool created = false;         // WM_CREATE has returned
    bool destroying = false;
    bool redrawOff = false;       // WM_SETREDRAW FALSE: no WM_PAINT until turned on again
    // Pending update, client coordinates (a bounding rectangle).
    bool updatePending = false;
    bool erasePending = false;
    bool framePending = false;    // the one-pixel frame of a WS_BORDER window needs drawing
    RECT update{};
};

struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    struct ThreadQueue* sender = nullptr;
};

struct ThreadQueue {
    std::thread::id thread;
    std::deque<MSG> posted;
    std::deque<SentMessage*> incoming;   // sent from other threads, waiting to be serviced
    bool quitPosted = false;
    int quitCode = 0;
    bool alive = true;
    int sendDepth = 0;                   // > 0 while servicing a message sent from another thread
    std::condition_variable wake;
    MSG last{};                          // the last message retrieved (GetMessagePos, GetMessageTime)
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    unsigned long long due = 0;
    TIMERPROC procedure = nullptr;
    std::thread::id thread;
};

struct HotKey {
    HWND window = nullptr;
    int id = 0;
    UINT modifiers = 0;
    UINT key = 0;
};

struct WmState {
    std::mutex mutex;
    std::map<std::u16string, std::shared_ptr<WindowClass>> classes;   // folded name -> class
    ATOM nextAtom = 0xC000;
    std::map<HWND, std::shared_ptr<Window>> windows;
    std::vector<HWND> topLevel;   // z-order, topmost first
    ULONG_PTR nextHandle = 0x10000;
    std::map<std::thread::id, std::shared_ptr<ThreadQueue>> queues;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 0x7F00;
    std::vector<HotKey> hotKeys;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    int clockListener = -1;
    std::atomic<unsigned> clockGeneration{0};
    // A close asked for from outside (RequestClose), not yet handed to the windows.
    bool closeRequested = false;
};

WmState& State();

// ---- Under the lock --------------------------------------------------------------------------
Window* Find(WmState& s, HWND window);
// Drops, without messages, every window of a thread that has ended (or of a test being reset).
void ForgetWindowsOfThreadLocked(WmState& s, std::thread::id thread);
ThreadQueue& QueueOfCurrentThread(WmState& s);   // created on first use
ThreadQueue* QueueOf(WmState& s, std::thread::id thread);
void WakeAll(WmState& s);
// Takes a pending close request when there is a top-level window without an owner to close:
// those windows, else nothing (the request waits for the first window).
std::vector<HWND> TakeCloseRequestLocked(WmState& s);
// The window's rectangle and client rectangle in screen coordinates.
RECT ScreenRect(WmState& s, const Window& w);
RECT ClientScreenRect(WmState& s, const Window& w);
RECT ClientRectOf(const Window& w);   // (0, 0, width, height) of the client area
int BorderOf(const Window& w);
bool IsVisibleLocked(WmState& s, const Window& w);
bool IsEnabledLocked(WmState& s, const Window& w);
// The parts of `area` (screen coordinates) where `w` can be seen: inside its ancestors' client
// areas, not under higher top-level windows, siblings above it or its own children.
std::vector<RECT> VisibleParts(WmState& s, const Window& w, const RECT& area);
// Adds `area` (screen coordinates) to the update of every visible window it touches.
void InvalidateScreenAreaLocked(WmState& s, const RECT& area);
void InvalidateClientLocked(WmState& s, Window& w, const RECT* clientArea, bool erase);
// The deepest visible window under a screen point; `disabled` tells whether its top-level window is disabled.
HWND WindowAtLocked(WmState& s, POINT point, bool* disabled);
void Activate(HWND window);
// The top-level window that `w` belongs to.
Window* TopLevelOf(WmState& s, Window* w);

// Classes built into the layer (the controls, "Dialog"): their description by folded name, or
// nullptr. Looked up when no registered class has the name, so they need no registration and
// survive a reset of the window manager. Defined with the controls (controls/ClassTable.cpp).
const WNDCLASSW* FindBuiltInClass(const std::u16string& foldedName);

// ---- Without the lock ------------------------------------------------------------------------
// The window's procedure, on the window's own thread (a send when that is another thread).
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The window's procedure on this thread; 0 when the window is gone.
LRESULT CallProcedureHere(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Services messages sent to this thread from other threads; true when one was serviced.
bool ServiceIncomingSends();
// Sleeps until a message that `wanted` accepts is posted to this thread's queue, or until the
// monotonic clock reaches `until`; true when one is there.
// Nothing is taken from the queue and other messages do not end the wait; messages sent from
// other threads are answered meanwhile.
bool WaitForPostedMessage(bool (*wanted)(UINT message), unsigned long long until);
// Removes every timer of the window (on destruction).
void DropTimersLocked(WmState& s, HWND window);
// The next WM_TIMER due at `now` for this thread, if any; with `remove` the timer is rearmed.
bool TakeDueTimerLocked(WmState& s, std::thread::id thread, HWND filter, unsigned long long now, bool remove,
                        MSG& message);
// Milliseconds from `now` until the thread's next timer, or -1 when it has none or the clock is
// fake (a fake clock wakes the loops itself when it moves).
long long NextTimerDelayLocked(WmState& s, std::thread::id thread, unsigned long long now);
// Posts to the queue of the window's thread (NULL: this thread); `atFront` puts it next in line.
bool PostToWindowQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool atFront);
// The next window of this thread that needs WM_PAINT.
HWND WindowNeedingPaintLocked(WmState& s, std::thread::id thread, HWND filter);
void ResetKeyboardState();
// A key message left its queue: the key state GetKeyState reports follows it.
void NoteKeyMessageRetrieved(const MSG& message);

}  // namespace platform::wm

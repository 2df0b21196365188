// Message order, queues across threads, modal loops and timers on the fake clock.

#include <atomic>
#include <string>
#include <thread>

#include "WmTestSupport.h"
#include "wm/ModalLoop.h"

namespace {

// Values above WM_USER are private to a window class, so the default procedure attaches no meaning
// to them and a test can count them without side effects.
constexpr UINT kA = WM_USER + 1;
constexpr UINT kB = WM_USER + 2;
constexpr UINT kC = WM_USER + 3;

// A message not listed comes out as its decimal number, so a failed comparison still shows what
// arrived.
std::string Name(UINT m) {
    switch (m) {
    case kA: return "A";
    case kB: return "B";
    case kC: return "C";
    case WM_PAINT: return "paint";
    case WM_TIMER: return "timer";
    case WM_QUIT: return "quit";
    default: return std::to_string(m);
    }
}

}  // namespace

// The log in the base class grows when a window procedure runs, not when a message leaves the
// queue. A test that takes a message with GetMessageW must therefore dispatch it before Messages()
// can show it. Tests that need answers or nested loops install s_handler, which runs inside that
// procedure.
class WmMessagesTest : public WmTest {};

TEST_F(WmMessagesTest, OrderOfPostedPaintAndTimerMessages) {
    // Each case replays its steps without pumping, so posts, invalid areas and due timers pile up
    // together. The single pump afterwards then has to choose an order among them.
    enum class Op { PostFirst, PostSecond, Invalidate, Timer, Advance, DestroySecond, SendFirst };
    struct Step {
        Op op;
        UINT message;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string expected;   // messages reaching either window, in order
    };
    // The ranking is posted, then paint, then timer, whatever order they were caused in. In "timer
    // waits for paint" the timer is due first, the window is invalidated next and A is posted
    // last, yet the result is "A paint timer".
    const Case kCases[] = {
        {"posted in FIFO order", {{Op::PostFirst, kA}, {Op::PostFirst, kB}, {Op::PostFirst, kC}}, "A B C"},
        {"FIFO across windows of one thread", {{Op::PostFirst, kA}, {Op::PostSecond, kB}, {Op::PostFirst, kC}}, "A B C"},
        {"paint waits for posted", {{Op::Invalidate, 0}, {Op::PostFirst, kA}, {Op::PostFirst, kB}}, "A B paint"},
        {"timer waits for paint", {{Op::Timer, 0}, {Op::Advance, 0}, {Op::Invalidate, 0}, {Op::PostFirst, kA}},
         "A paint timer"},
        {"timer not due yet", {{Op::Timer, 0}, {Op::PostFirst, kA}}, "A"},
        {"to a destroyed window dropped",
         {{Op::PostSecond, kA}, {Op::PostFirst, kB}, {Op::DestroySecond, 0}, {Op::PostSecond, kC}}, "B"},
        {"sent runs at once, before what is queued", {{Op::PostFirst, kA}, {Op::SendFirst, kB}}, "B A"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HWND first = Top({0, 0, 100, 100});
        HWND second = Top({0, 0, 50, 50}, WS_POPUP);   // hidden: never paints
        // The visible first window has a paint outstanding from its creation. Pumping and clearing
        // the log here keeps that paint out of the case's result.
        platform::PumpMessages();
        ClearLog();
        for (const Step& step : c.steps) {
            switch (step.op) {
            case Op::PostFirst: EXPECT_TRUE(PostMessageW(first, step.message, 0, 0)); break;
            case Op::PostSecond: PostMessageW(second, step.message, 0, 0); break;   // refused once destroyed
            case Op::Invalidate: InvalidateRect(first, nullptr, FALSE); break;
            case Op::Timer: SetTimer(first, 5, 100, nullptr); break;
            case Op::Advance: platform::AdvanceClock(100); break;
            case Op::DestroySecond: DestroyWindow(second); break;
            // A send on the owner's thread runs the procedure before it returns, so B is logged
            // while A is still queued and the result is "B A".
            case Op::SendFirst: SendMessageW(first, step.message, 0, 0); break;
            }
        }
        platform::PumpMessages();
        std::string got;
        // A null window accepts entries of both windows, which keeps their relative order in one
        // string such as "A B C".
        for (UINT m : Messages(nullptr, {kA, kB, kC, WM_PAINT, WM_TIMER})) got += (got.empty() ? "" : " ") + Name(m);
        EXPECT_EQ(got, c.expected);
        // SetUp runs once per test, not once per case, so the windows have to go before the next
        // case. In the destroyed-window case the second one is already gone and the result is
        // ignored.
        DestroyWindow(first);
        DestroyWindow(second);
    }
}

TEST_F(WmMessagesTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    PostMessageW(w, kA, 0, 0);
    // Quit is not an entry in the queue: B is posted after it and still comes out before it.
    // GetMessageW reports it by returning FALSE, with the exit code 7 in wParam.
    PostQuitMessage(7);
    PostMessageW(w, kB, 0, 0);
    MSG m;
    EXPECT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, kA);
    EXPECT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, kB);
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    // Taking the quit also cleared it, so the thread could start another loop without ending at
    // once.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WmMessagesTest, CreateReturningMinusOneFailsButDestroyStillComes) {
    // Returning true makes RecordingProc hand back -1 as the answer to WM_CREATE, which refuses
    // the window.
    s_handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_CREATE) return false;
        result = -1;
        return true;
    };
    HWND failed = Top({0, 0, 10, 10});
    EXPECT_EQ(failed, nullptr);
    ASSERT_FALSE(s_log.empty());
    // The caller got no handle, so the one that existed during the attempt is read from the first
    // log entry.
    HWND attempted = s_log.front().window;
    // Both destruction messages still arrive, so a procedure can release in WM_NCDESTROY what it
    // had set up before it refused.
    EXPECT_EQ(Messages(attempted, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(attempted));
}

TEST_F(WmMessagesTest, CreateParamsReachWmCreateAndHandlesAreEvenAndNeverReused) {
    int object = 0;
    LPVOID seen = nullptr;
    s_handler = [&seen](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        // The pointer is only noted, and false lets the default procedure answer WM_CREATE so that
        // creation goes on.
        if (message == WM_CREATE) seen = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        return false;
    };
    std::vector<HWND> handles;
    for (int i = 0; i < 4; ++i) {
        HWND w = CreateWindowExW(0, u"WmTest", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, &object);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(seen, &object);
        // The low bit has to stay free because callers may set it as a flag, as WmWindowsTest does
        // when it passes a handle with 1 added to SetForegroundWindow.
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(w) & 1, 0u);
        // Each window is destroyed before the next is created, the moment at which a freed handle
        // could come back. A stale handle must not reach a newer window.
        for (HWND earlier : handles) EXPECT_NE(w, earlier);
        handles.push_back(w);
        DestroyWindow(w);
    }
    // A message to a destroyed window is dropped and a send returns 0.
    EXPECT_FALSE(PostMessageW(handles[0], kA, 0, 0));
    EXPECT_EQ(SendMessageW(handles[0], WM_GETTEXTLENGTH, 0, 0), 0);
}

namespace {

// A window owned by a worker thread that runs its own message loop (or modal loop).
struct WorkerWindow {
    std::thread thread;
    // Written by the worker and polled by Start. It keeps its value after the window is gone, so a
    // test can still send to the dead handle.
    std::atomic<HWND> window{nullptr};
    std::atomic<std::thread::id*> handlerThread{nullptr};
    // A plain field is enough: the worker writes it while handling kA, and the test reads it only
    // after SendMessageW has returned with that handler's answer.
    std::thread::id seenThread;

    static LRESULT Proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null for the messages sent during creation, because the user data is set only after
        // CreateWindowExW returns. That is why kA also checks self.
        auto* self = reinterpret_cast<WorkerWindow*>(GetWindowLongW(h, GWL_USERDATA));
        if (message == kA && self) {
            self->seenThread = std::this_thread::get_id();
            return static_cast<LRESULT>(wParam * 2);
        }
        // lParam carries the window to call back. With wParam 5 that window answers 105 and this
        // returns 106. It works only if the waiting caller still serves sends that come in;
        // otherwise both threads would wait for each other.
        if (message == kB) {
            // Sends back to the caller's window while the caller waits for this answer.
            return SendMessageW(reinterpret_cast<HWND>(lParam), kC, wParam, 0) + 1;
        }
        if (message == WM_CLOSE) {
            // The quit goes to the calling thread, here the worker, and ends whichever of the two
            // loops it runs.
            DestroyWindow(h);
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(h, message, wParam, lParam);
    }

    // Returns once the window can be used. The class WmWorker must be registered beforehand, since
    // the wait ends only on a non-null handle.
    void Start(bool modal) {
        thread = std::thread([this, modal] {
            // Created inside the thread function because a window belongs to the thread that
            // creates it, and that thread has to run its procedure.
            HWND h = CreateWindowExW(0, u"WmWorker", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
            SetWindowLongW(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
            // Published last: once Start sees the handle, the user data is already in place and kA
            // finds its WorkerWindow.
            window = h;
            if (modal) {
                // Nothing calls EndModal on this state, so the loop runs until the quit posted by
                // WM_CLOSE.
                platform::wm::ModalState state;
                platform::wm::RunModalLoop(state, {});
            } else {
                MSG m;
                while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
            }
        });
        while (!window.load()) std::this_thread::yield();
    }

    // The join must come before the struct is destroyed, because destroying a std::thread that is
    // still joinable terminates the program.
    void Stop() {
        PostMessageW(window, WM_CLOSE, 0, 0);
        thread.join();
    }
};

}  // namespace

TEST_F(WmMessagesTest, SendAcrossThreadsRunsOnTheOwnersThreadInGetMessageAndModalLoops) {
    WNDCLASSW wc{};
    // This procedure does not write to the log, so the log checked below holds only messages of
    // this thread's window.
    wc.lpfnWndProc = WorkerWindow::Proc;
    wc.lpszClassName = u"WmWorker";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND mine = Top({0, 0, 10, 10}, WS_POPUP);
    // Answers the worker's call back: 5 gives 105. It is installed before any worker starts and
    // stays unchanged while they run.
    s_handler = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != kC) return false;
        result = static_cast<LRESULT>(wParam + 100);
        return true;
    };
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal loop" : "GetMessageW loop");
        WorkerWindow worker;
        worker.Start(modal);
        EXPECT_EQ(SendMessageW(worker.window, kA, 21, 0), 42);
        EXPECT_EQ(worker.seenThread, worker.thread.get_id());
        // The worker's handler sends back to this thread's window while this thread waits.
        EXPECT_EQ(SendMessageW(worker.window, kB, 5, reinterpret_cast<LPARAM>(mine)), 106);
        // One kC per round; the log is cleared afterwards so that the modal round starts from zero
        // again.
        EXPECT_EQ(Messages(mine, {kC}).size(), 1u);
        ClearLog();
        worker.Stop();
        EXPECT_EQ(SendMessageW(worker.window, kA, 1, 0), 0);   // gone: 0
    }
}

TEST_F(WmMessagesTest, SentMessageIsServicedWhileTheOwnerWaitsInGetMessage) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    PostMessageW(w, kA, 0, 0);
    // The sender is blocked in SendMessageW until this thread has run the handler for B, and posts
    // C only after that. So C cannot arrive before B has been handled.
    std::thread sender([w] {
        SendMessageW(w, kB, 0, 0);
        PostMessageW(w, kC, 0, 0);
    });
    MSG m;
    // Waits for C only; the send from the other thread is answered meanwhile, A stays queued.
    ASSERT_TRUE(GetMessageW(&m, nullptr, kC, kC));
    // Joining before GetMessageW would hang, because the sender would wait for an answer from a
    // thread that is itself waiting.
    sender.join();
    // C has been taken but not dispatched and A is still queued, so the log shows B alone.
    // Dispatching adds C, and the pump then adds A.
    EXPECT_EQ(Messages(w, {kA, kB, kC}), std::vector<UINT>{kB});
    DispatchMessageW(&m);
    platform::PumpMessages();
    EXPECT_EQ(Messages(w, {kA, kB, kC}), (std::vector<UINT>{kB, kC, kA}));
}

TEST_F(WmMessagesTest, ModalLoopInsideModalLoopKeepsTimersAndPostsRunningAndReturnsInOrder) {
    constexpr UINT kStartOuter = WM_USER + 10, kStartInner = WM_USER + 11, kEndOuter = WM_USER + 12,
                   kEndInner = WM_USER + 13, kOther = WM_USER + 14;
    HWND main = Top({0, 0, 100, 100});
    HWND other = Top({0, 0, 10, 10}, WS_POPUP);
    // A state for each loop, so that ending one leaves the other running.
    platform::wm::ModalState outer, inner;
    std::vector<std::string> events;
    int ticks = 0;
    s_handler = [&](HWND h, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (h != main) return false;
        switch (message) {
        case kStartOuter:
            // Posted before the outer loop starts, so the outer loop itself dispatches it and the
            // inner loop runs on top of it on the same stack.
            PostMessageW(main, kStartInner, 0, 0);
            // The argument is evaluated first, so the event is recorded when the loop returns, not
            // when it starts. Main is disabled as the owner meanwhile, which holds back input but
            // not posted messages or timers.
            events.push_back("outer returned " + std::to_string(platform::wm::RunModalLoop(outer, {main, nullptr})));
            return true;
        case kStartInner:
            SetTimer(main, 9, 100, nullptr);
            // The fake clock does not move by itself, so this makes the first tick due; the
            // handler does the same for the second and third.
            platform::AdvanceClock(100);
            events.push_back("inner returned " + std::to_string(platform::wm::RunModalLoop(inner, {})));
            return true;
        case WM_TIMER:
            if (wParam != 9) return false;
            ++ticks;
            // A post to another window on each tick shows that the inner loop serves the whole
            // thread, not only main.
            PostMessageW(other, kOther, 0, 0);
            if (ticks < 3) {
                platform::AdvanceClock(100);
            } else {
                KillTimer(main, 9);
                PostMessageW(main, kEndOuter, 0, 0);   // the outer loop ends first ...
                PostMessageW(main, kEndInner, 0, 0);   // ... but returns only after the inner one
            }
            return true;
        case kEndOuter: platform::wm::EndModal(outer, 2); events.push_back("end outer"); return true;
        case kEndInner: platform::wm::EndModal(inner, 1); events.push_back("end inner"); return true;
        default: return false;
        }
    };
    PostMessageW(main, kStartOuter, 0, 0);
    // Both loops run inside the handler of kStartOuter, so this call returns only when they have
    // ended.
    platform::PumpMessages();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(Messages(other, {kOther}).size(), 3u);
    // Ending the outer state only marks it while the inner loop holds the stack. The inner loop
    // returns 1 first, and then the outer one finds its state ended and returns 2.
    EXPECT_EQ(events, (std::vector<std::string>{"end outer", "end inner", "inner returned 1", "outer returned 2"}));
    EXPECT_TRUE(IsWindowEnabled(main));   // the owner is enabled again
}

TEST_F(WmMessagesTest, TimersFollowTheFakeClock) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    // Clears the log after counting, so each call gives the ticks since the previous call.
    auto ticks = [&] {
        platform::PumpMessages();
        const size_t n = Messages(w, {WM_TIMER}).size();
        ClearLog();
        return n;
    };
    EXPECT_EQ(SetTimer(w, 2044, 500, nullptr), 2044u);
    // The clock starts at 1000 and the timer is due at 1500: 499 more is just short, and 1 more
    // reaches it.
    platform::AdvanceClock(499);
    EXPECT_EQ(ticks(), 0u);
    platform::AdvanceClock(1);
    EXPECT_EQ(ticks(), 1u);
    platform::AdvanceClock(5000);   // ten periods while busy: one tick
    EXPECT_EQ(ticks(), 1u);
    platform::AdvanceClock(400);
    SetTimer(w, 2044, 1000, nullptr);   // a running id restarts with the new period
    // The restart happens at 6900, so the timer is next due at 7900. Under the old period of 500
    // these 600 would have brought a tick; the next 400 reach 7900.
    platform::AdvanceClock(600);
    EXPECT_EQ(ticks(), 0u);
    platform::AdvanceClock(400);
    EXPECT_EQ(ticks(), 1u);
    EXPECT_TRUE(KillTimer(w, 2044));
    EXPECT_FALSE(KillTimer(w, 2044));
    platform::AdvanceClock(5000);
    EXPECT_EQ(ticks(), 0u);

    // A timer without a window gets its own id and calls its procedure.
    static UINT_PTR s_firedId = 0;
    // The lambda has to be free of captures to serve as a timer procedure, so the id goes out
    // through a static. The passed id 0 is replaced by the returned one, which KillTimer then
    // needs.
    const UINT_PTR id = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timerId, DWORD) { s_firedId = timerId; });
    ASSERT_NE(id, 0u);
    platform::AdvanceClock(50);
    platform::PumpMessages();
    EXPECT_EQ(s_firedId, id);
    KillTimer(nullptr, id);
}

TEST_F(WmMessagesTest, GetMessageWakesWhenTheClockIsAdvancedFromAnotherThread) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    SetTimer(w, 1, 200, nullptr);
    // This may run before or after the wait below begins. Either way the timer is due at 1200, but
    // in the second case advancing the clock has to wake the waiting thread.
    std::thread advancer([] { platform::AdvanceClock(200); });
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, WM_TIMER, WM_TIMER));
    advancer.join();
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.wParam, 1u);
}

TEST_F(WmMessagesTest, WindowsOfAThreadThatEndedAreGone) {
    HWND left = nullptr;
    std::thread worker([&left] { left = Top({0, 0, 10, 10}, WS_POPUP); });
    // The join both ends the owning thread, which takes its windows away, and makes the handle it
    // wrote readable here.
    worker.join();
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(IsWindow(left));
    EXPECT_EQ(SendMessageW(left, kA, 1, 0), 0);
    EXPECT_FALSE(PostMessageW(left, kA, 1, 0));
}

TEST_F(WmMessagesTest, PeekWithoutRemoveLeavesTheMessageAndQuitEndsAModalLoop) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    PostMessageW(w, kA, 3, 0);
    MSG m;
    // The second peek finds the same message through its filter and removes it; the third finds
    // nothing, so the first had not made a copy.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, kA);
    EXPECT_TRUE(PeekMessageW(&m, w, kA, kA, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));

    // A quit inside a modal loop ends it and stays for the loop outside.
    platform::wm::ModalState state;
    PostQuitMessage(4);
    // -1 with state.quit set tells a quit from a result given to EndModal. The GetMessageW below
    // still receives it with its code 4.
    EXPECT_EQ(platform::wm::RunModalLoop(state, {w, nullptr}), -1);
    EXPECT_TRUE(state.quit);
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 4u);
}

TEST_F(WmMessagesTest, PumpingForAWhileRunsPeriodicTimers) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    SetTimer(w, 2044, 500, nullptr);
    SetTimer(w, 2051, 300000, nullptr);
    // The clock goes from 1000 to 3000 in steps of 100, with ticks at 1500, 2000, 2500 and 3000. A
    // single leap of 2000 would merge them into one, and the timer of 300000 is never reached.
    platform::PumpMessagesFor(2000, 100);
    EXPECT_EQ(Messages(w, {WM_TIMER}).size(), 4u);
    EXPECT_EQ(GetTickCount(), 3000u);
}

TEST_F(WmMessagesTest, ACloseRequestReachesTheUnownedWindowsFromAnyThreadAndWaitsForTheFirst) {
    // Asked for before there is a window: kept until one exists.
    platform::RequestClose();
    platform::PumpMessages();
    HWND main = Top({0, 0, 100, 100});
    HWND owned = Top({0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, main);
    HWND other = Top({0, 0, 20, 20}, WS_POPUP);
    // Taken by the thread's wait for a message: every window without an owner gets WM_CLOSE
    // (the default procedure destroys it, and the owned window with its owner).
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, WM_CLOSE, WM_CLOSE));
    // Takes care of only one close; the pump below delivers the other. The owned window gets none
    // and goes down with main.
    DispatchMessageW(&m);
    platform::PumpMessages();
    EXPECT_EQ(Messages(main, {WM_CLOSE}).size(), 1u);
    EXPECT_EQ(Messages(other, {WM_CLOSE}).size(), 1u);
    EXPECT_TRUE(Messages(owned, {WM_CLOSE}).empty());
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_FALSE(IsWindow(other));

    // From another thread, while this one waits in a modal loop: the loop wakes and the close
    // is handled inside it.
    HWND box = Top({0, 0, 40, 40});
    platform::wm::ModalState state;
    s_handler = [&state](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        // The loop ends through the destruction that the default procedure carries out on
        // WM_CLOSE. Returning false lets that default handling continue.
        if (message == WM_DESTROY) platform::wm::EndModal(state, 5);
        return false;
    };
    // The request may come before or after the loop starts to wait. Both work, since it is kept
    // until it is taken.
    std::thread requester([] { platform::RequestClose(); });
    EXPECT_EQ(platform::wm::RunModalLoop(state, {}), 5);
    requester.join();
    // The handler refers to the local state, so it is dropped as soon as the loop is over.
    s_handler = nullptr;
    EXPECT_FALSE(IsWindow(box));
    // Taken once: a later window is left alone.
    HWND later = Top({0, 0, 10, 10});
    platform::PumpMessages();
    EXPECT_TRUE(IsWindow(later));
}

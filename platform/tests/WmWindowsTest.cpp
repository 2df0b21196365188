// Windows: geometry, relations, z-order, data slots, subclassing, text, destruction.

#include "WmTestSupport.h"

// Checks the window calls directly, mostly through return values and queries, and uses the message
// log where the effect is a notification. Windows are built as small trees of children and owned
// windows, and later expectations depend on the order in which they were created. Creating a
// visible top-level window also activates it, so focus, activation and z-order are already set
// before the first explicit call.
class WmWindowsTest : public WmTest {};

TEST_F(WmWindowsTest, RectanglesAndCoordinateMapping) {
    HWND top = Top({0, 26, 240, 320});
    HWND child = Child(top, 7, {10, 20, 60, 50}, WS_CHILD | WS_VISIBLE | WS_BORDER);
    RECT r;
    ASSERT_TRUE(GetClientRect(top, &r));
    EXPECT_EQ(r.right, 240);
    // 320 - 26 = 294: client coordinates start at 0,0, wherever the window stands.
    EXPECT_EQ(r.bottom, 294);
    ASSERT_TRUE(GetWindowRect(child, &r));
    EXPECT_EQ(r.left, 10);
    // The child's position counts from the parent's client area: 26 + 20 = 46.
    EXPECT_EQ(r.top, 46);
    EXPECT_EQ(r.right, 60);
    ASSERT_TRUE(GetClientRect(child, &r));   // inside the one-pixel border
    // 60 - 10 = 50, less one border pixel on each side, gives 48; in height 30 - 2 = 28.
    EXPECT_EQ(r.right, 48);
    EXPECT_EQ(r.bottom, 28);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 47);
    POINT q{5, 5};
    // The child's client origin lies at 10 + 1 and 20 + 1 inside the parent, so 5,5 becomes 16,26.
    // The return value packs the same shift, x in the low word and y in the high word.
    const int offset = MapWindowPoints(child, top, &q, 1);
    EXPECT_EQ(q.x, 16);
    EXPECT_EQ(q.y, 26);
    EXPECT_EQ(static_cast<SHORT>(LOWORD(offset)), 11);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(offset)), 21);
    // Moving the parent up by 26 takes the child along, from 46 to 20, without a call on the
    // child.
    MoveWindow(top, 0, 0, 240, 320, FALSE);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(WindowFromPoint(POINT{15, 30}), child);
    EXPECT_EQ(WindowFromPoint(POINT{100, 100}), top);
}

TEST_F(WmWindowsTest, RelationsFindAndEnumeration) {
    HWND main = Top({0, 0, 240, 320}, WS_POPUP | WS_VISIBLE, nullptr, u"Tarvoma!Q37");
    HWND first = Child(main, 1000, {0, 0, 10, 10});
    HWND second = Child(main, 1001, {0, 0, 10, 10});
    HWND grandChild = Child(first, 5, {0, 0, 5, 5});
    HWND owned = Top({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, second, u"Options");
    EXPECT_EQ(GetParent(first), main);
    EXPECT_EQ(GetParent(owned), main);   // the owner: the top-level window of the given parent
    EXPECT_EQ(GetWindow(owned, GW_OWNER), main);
    EXPECT_EQ(GetWindow(main, GW_CHILD), first);   // children in creation order
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetDlgItem(main, 1001), second);
    EXPECT_EQ(GetDlgCtrlID(second), 1001);
    EXPECT_TRUE(IsChild(main, grandChild));
    EXPECT_FALSE(IsChild(main, owned));
    EXPECT_EQ(FindWindowW(u"wmtest", nullptr), owned);   // class names ignore case; topmost first
    EXPECT_EQ(FindWindowW(u"WmTest", u"Tarvoma!Q37"), main);
    EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);
    WCHAR name[32];
    // The length leaves out the terminator.
    EXPECT_EQ(GetClassNameW(first, name, 32), 6);
    EXPECT_EQ(std::u16string(name), u"WmTest");
    int count = 0;
    EnumChildWindows(main, [](HWND, LPARAM p) { ++*reinterpret_cast<int*>(p); return TRUE; }, reinterpret_cast<LPARAM>(&count));
    // The walk goes below direct children: first, second and grandChild are counted, but the owned
    // window is not.
    EXPECT_EQ(count, 3);
    WNDCLASSW again{};
    again.lpfnWndProc = DefWindowProcW;
    again.lpszClassName = u"WMTEST";
    EXPECT_EQ(RegisterClassW(&again), 0);   // a second registration fails, the first stays
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
}

TEST_F(WmWindowsTest, ZOrderOwnedWindowsAndForeground) {
    HWND a = Top({0, 0, 100, 100});
    HWND b = Top({0, 0, 100, 100});
    HWND owned = Top({0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, a);
    EXPECT_EQ(GetForegroundWindow(), owned);
    // The handle is accepted with its low bit set, which handles leave free.
    EXPECT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(a) | 1)));
    EXPECT_EQ(GetForegroundWindow(), a);
    // The owner comes up with what it owns above it.
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), owned);
    EXPECT_EQ(WindowFromPoint(POINT{70, 70}), a);
    // Owned was above b until now; the topmost flag lifts b over it and holds it there when a
    // comes to the front again.
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(a);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), b);   // topmost stays above
    // Three notifications: activated on creation, deactivated when b appears, and activated again
    // by the first SetForegroundWindow. The second call finds a already active and adds none.
    EXPECT_EQ(Messages(a, {WM_ACTIVATE}).size(), 3u);
}

TEST_F(WmWindowsTest, UserDataAndSubclassingThroughTheProcedureSlot) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP);
    int object = 0;
    SetWindowLongW(w, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&object));
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongW(w, GWL_USERDATA)), &object);   // pointer-sized
    // A window procedure cannot capture, so the previous procedure and the counter are static. The
    // counter is reset separately because a static initializer runs only once per process.
    static WNDPROC s_previous = nullptr;
    static int s_filtered;
    s_filtered = 0;
    WNDPROC filter = [](HWND h, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CHAR && wParam == 'x') {
            ++s_filtered;
            return 0;
        }
        return CallWindowProcW(s_previous, h, message, wParam, lParam);
    };
    // The returned procedure has to be stored before the next message arrives, since the filter
    // passes on through it whatever it does not swallow.
    s_previous = reinterpret_cast<WNDPROC>(SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(filter)));
    EXPECT_EQ(s_previous, &WmTest::RecordingProc);
    SendMessageW(w, WM_CHAR, 'x', 0);
    SendMessageW(w, WM_CHAR, 'y', 0);
    EXPECT_EQ(s_filtered, 1);
    // 'x' stops in the filter and never reaches the recording procedure, so only 'y' is logged.
    EXPECT_EQ(Messages(w, {WM_CHAR}).size(), 1u);
    const LONG_PTR oldStyle = SetWindowLongW(w, GWL_STYLE, WS_POPUP | WS_BORDER);
    EXPECT_EQ(static_cast<DWORD>(oldStyle), static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(Messages(w, {WM_STYLECHANGED}).size(), 1u);
}

TEST_F(WmWindowsTest, TextAndDefaultClose) {
    HWND w = Top({0, 0, 10, 10}, WS_POPUP, nullptr, u"Find");
    HWND child = Child(w, 3, {0, 0, 5, 5});
    WCHAR text[4];
    // Four units hold three characters and the terminator, so "Find" is cut and 3 is returned.
    EXPECT_EQ(GetWindowTextW(w, text, 4), 3);
    EXPECT_TRUE(SetDlgItemTextW(w, 3, u"\u8def\u540d\u7a31\u67e5\u8a62"));
    EXPECT_EQ(GetWindowTextLengthW(child), 5);
    EXPECT_EQ(GetDlgItemTextW(w, 3, text, 4), 3u);   // cut to the buffer, terminated
    EXPECT_EQ(text[3], 0);
    // The first close destroys the window in the default procedure, so the second is left with a
    // handle that no longer exists.
    PostMessageW(w, WM_CLOSE, 0, 0);
    PostMessageW(w, WM_CLOSE, 0, 0);   // failure paths post it twice: the second is dropped
    platform::PumpMessages();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(child));
    // The parent hears WM_DESTROY before its child.
    std::vector<HWND> order;
    for (const Received& r : s_log)
        if (r.message == WM_DESTROY) order.push_back(r.window);
    EXPECT_EQ(order, (std::vector<HWND>{w, child}));
}

TEST_F(WmWindowsTest, DestroyingAnOwnerDestroysWhatItOwnsAndHandsActivationBack) {
    HWND main = Top({0, 0, 240, 320});
    HWND dialog = Top({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, main);
    HWND inner = Top({0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, dialog);
    EXPECT_EQ(GetActiveWindow(), inner);
    DestroyWindow(inner);
    EXPECT_EQ(GetActiveWindow(), dialog);
    HWND again = Top({0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, dialog);
    // Again is hidden but still owned by dialog, so destroying dialog below takes it down as well.
    ShowWindow(again, SW_HIDE);   // hiding hands the activation back as well
    EXPECT_EQ(GetActiveWindow(), dialog);
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(again));
    EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(WmWindowsTest, FocusCaptureAndEnable) {
    HWND w = Top({0, 0, 100, 100});
    HWND a = Child(w, 1, {0, 0, 10, 10});
    HWND b = Child(w, 2, {10, 0, 20, 10});
    EXPECT_EQ(GetFocus(), w);   // activation gives the window the focus
    SetFocus(a);
    // SetFocus returns the window that had the focus before, and a hears of both the gain and the
    // loss.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(Messages(a, {WM_SETFOCUS, WM_KILLFOCUS}), (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS}));
    SetCapture(a);
    EXPECT_EQ(GetCapture(), a);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // The result tells whether the window was disabled before the call: FALSE the first time, TRUE
    // the second.
    EXPECT_FALSE(EnableWindow(b, FALSE));
    EXPECT_TRUE(EnableWindow(b, FALSE));
    EXPECT_FALSE(IsWindowEnabled(b));
    EXPECT_EQ(GetFocus(), nullptr);   // a disabled window loses the focus
}

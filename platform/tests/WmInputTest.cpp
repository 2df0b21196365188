// Stylus, keys, text, hot keys, the low-level keyboard hook and accelerators.

#include "WmTestSupport.h"

// Tests inject input, pump it through the message queue and then check which windows logged which
// messages in s_log.
class WmInputTest : public WmTest {
protected:
    // Copies the matching entries of all windows, in log order, so the result stays valid after
    // ClearLog.
    std::vector<Received> Of(UINT message) {
        std::vector<Received> out;
        for (const Received& r : s_log)
            if (r.message == message) out.push_back(r);
        return out;
    }
};

TEST_F(WmInputTest, StylusGoesToTheWindowUnderItOrToTheCapture) {
    HWND main = Top({0, 26, 240, 320});
    HWND button = Child(main, 1000, {10, 10, 60, 40});
    platform::PumpMessages();
    ClearLog();
    platform::InjectStylusDown(20, 50);     // inside the button: (10, 14) in its client area
    platform::InjectStylusMove(100, 100);   // over the main window
    platform::InjectStylusUp(100, 100);
    platform::PumpMessages();
    auto downs = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].window, button);
    // The button's corner is at (0 + 10, 26 + 10) = (10, 36) on the screen, so (20, 50) becomes
    // (10, 14).
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 14);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(Of(WM_LBUTTONUP)[0].window, main);

    // With the capture, points outside still reach it, in its coordinates (negative ones too).
    SetCapture(button);
    ClearLog();
    platform::InjectStylusUp(0, 30);
    platform::PumpMessages();
    auto ups = Of(WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].window, button);
    // These are 0 - 10 and 30 - 36. GET_X_LPARAM keeps the sign, where LOWORD would give 65526 for
    // -10.
    EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), -10);
    EXPECT_EQ(GET_Y_LPARAM(ups[0].lParam), -6);
    ReleaseCapture();

    // A disabled top-level window (the owner of a modal dialog) gets nothing.
    EnableWindow(main, FALSE);
    ClearLog();
    platform::InjectTap(100, 100);
    platform::PumpMessages();
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
}

TEST_F(WmInputTest, KeysAndTextReachTheFocusWindow) {
    HWND main = Top({0, 0, 240, 320});
    HWND edit = Child(main, 5, {0, 0, 100, 20});
    SetFocus(edit);
    platform::PumpMessages();
    ClearLog();
    platform::InjectKeyPress(VK_LEFT);
    platform::InjectKeyPress(VK_RETURN);
    platform::InjectText(u"\u53f0\u5317A");
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    // TranslateMessage turns the Return key-down into a WM_CHAR of '\r', which comes out ahead of
    // the key-up. The left arrow has no character, and the injected text arrives as three WM_CHAR
    // without key messages.
    EXPECT_EQ(Messages(edit, {WM_KEYDOWN, WM_KEYUP, WM_CHAR}),
              (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_CHAR, WM_CHAR, WM_CHAR}));
    std::u16string typed;
    for (const Received& r : Of(WM_CHAR)) typed.push_back(static_cast<char16_t>(r.wParam));
    EXPECT_EQ(typed, u"\r\u53f0\u5317A");
    EXPECT_EQ(Of(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_TRUE(Messages(main, {WM_KEYDOWN}).empty());
}

TEST_F(WmInputTest, HotKeyTakesTheKeyWithDownAndUpModifiers) {
    HWND main = Top({0, 0, 240, 320});
    platform::PumpMessages();
    // MOD_KEYUP asks for a WM_HOTKEY on release as well as on press. The test presses no Windows
    // key itself, yet hot keys registered with MOD_WIN must fire.
    ASSERT_TRUE(RegisterHotKey(main, 0xC1, MOD_WIN | MOD_KEYUP, 0xC1));
    EXPECT_FALSE(RegisterHotKey(main, 7, MOD_WIN | MOD_KEYUP, 0xC1));   // the key is taken
    ASSERT_TRUE(RegisterHotKey(main, 0xC2, MOD_WIN, 0xC2));               // key-down only
    ClearLog();
    platform::InjectKeyPress(0xC1);
    platform::InjectKeyPress(0xC2);
    platform::PumpMessages();
    auto hot = Of(WM_HOTKEY);
    // Press and release of 0xC1, then the press of 0xC2. In lParam the low word holds the
    // modifiers, with MOD_KEYUP marking a release, and the high word the key.
    ASSERT_EQ(hot.size(), 3u);
    EXPECT_EQ(hot[0].wParam, 0xC1u);
    EXPECT_EQ(LOWORD(hot[0].lParam), MOD_WIN);
    EXPECT_EQ(HIWORD(hot[0].lParam), 0xC1);
    EXPECT_EQ(LOWORD(hot[1].lParam), MOD_WIN | MOD_KEYUP);
    EXPECT_EQ(hot[2].wParam, 0xC2u);
    EXPECT_TRUE(Of(WM_KEYDOWN).empty());
    EXPECT_TRUE(UnregisterHotKey(main, 0xC1));
    ClearLog();
    platform::InjectKeyPress(0xC1);
    platform::PumpMessages();
    EXPECT_TRUE(Of(WM_HOTKEY).empty());
    EXPECT_EQ(Of(WM_KEYDOWN).size(), 1u);
}

namespace {

// Globals, since a hook procedure has no parameter for its own data but passes its handle to
// CallNextHookEx.
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;
std::vector<std::pair<int, DWORD>> g_hookCalls;   // (hook number, key), key-up negated by flag

// Records the event, then returns 1 for F1 without calling CallNextHookEx, which keeps it from the
// older hook and from the windows.
LRESULT SwallowingF1(int code, WPARAM wParam, LPARAM lParam) {
    auto* event = reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam);
    // Virtual-key codes fit in 8 bits, so 0x100 can mark a key-up: Escape, 0x1B, is logged as
    // 0x11B when released.
    g_hookCalls.emplace_back(2, event->vkCode | (wParam == WM_KEYUP ? 0x100u : 0u));
    if (code == HC_ACTION && event->vkCode == VK_F1) return 1;
    return CallNextHookEx(g_second, code, wParam, lParam);
}

// Installed first, so it is reached through the CallNextHookEx in SwallowingF1 and sees what that
// one passes on.
LRESULT Watching(int code, WPARAM wParam, LPARAM lParam) {
    auto* event = reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam);
    g_hookCalls.emplace_back(1, event->vkCode | (wParam == WM_KEYUP ? 0x100u : 0u));
    return CallNextHookEx(g_first, code, wParam, lParam);
}

}  // namespace

TEST_F(WmInputTest, LowLevelHookSeesKeyEventsFirstAndCanSwallowThem) {
    HWND main = Top({0, 0, 240, 320});
    platform::PumpMessages();
    g_hookCalls.clear();
    g_first = SetWindowsHookExW(WH_KEYBOARD_LL, Watching, nullptr, 0);
    g_second = SetWindowsHookExW(WH_KEYBOARD_LL, SwallowingF1, nullptr, 0);   // newest runs first
    ASSERT_NE(g_first, nullptr);
    EXPECT_EQ(SetWindowsHookExW(2, Watching, nullptr, 0), nullptr);   // only the low-level keyboard hook
    ClearLog();
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_SILENT, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
    keybd_event(VK_F1, 0, 0, 0);
    platform::PumpMessages();
    // Escape goes through both hooks on press and release, newest first. F1 stops at the newest,
    // so it has no entry for hook 1 and no key message below.
    EXPECT_EQ(g_hookCalls, (std::vector<std::pair<int, DWORD>>{
                               {2, VK_ESCAPE}, {1, VK_ESCAPE}, {2, VK_ESCAPE | 0x100u}, {1, VK_ESCAPE | 0x100u}, {2, VK_F1}}));
    EXPECT_EQ(Messages(main, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_TRUE(UnhookWindowsHookEx(g_second));
    EXPECT_TRUE(UnhookWindowsHookEx(g_first));
    EXPECT_FALSE(UnhookWindowsHookEx(g_first));
}

TEST_F(WmInputTest, AcceleratorsTurnKeysIntoCommands) {
    Top({0, 0, 240, 320});
    platform::PumpMessages();
    ACCEL entries[] = {{0, 1, 20001},                       // "^A": the character Ctrl+A makes
                       {FVIRTKEY | FCONTROL, 'Q', 20000}};  // Ctrl+Q as a virtual key
    HACCEL table = CreateAcceleratorTableW(entries, 2);
    ASSERT_NE(table, nullptr);
    ClearLog();
    auto press = [](BYTE key) {
        platform::InjectKey(VK_CONTROL, true);
        platform::InjectKeyPress(key);
        platform::InjectKey(VK_CONTROL, false);
    };
    auto loop = [&] {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            // Ctrl+Q matches as a key-down, and continue keeps it from being translated and
            // dispatched as well. Ctrl+A takes two rounds: its key-down matches nothing,
            // TranslateMessage makes character 1 from it, and that WM_CHAR matches the first entry
            // in a later round.
            if (TranslateAcceleratorW(m.hwnd, table, &m)) continue;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    };
    press('A');
    loop();
    press('Q');
    loop();
    platform::InjectKeyPress('Q');   // without Ctrl: no command
    loop();
    std::vector<WORD> commands;
    for (const Received& r : Of(WM_COMMAND)) commands.push_back(LOWORD(r.wParam));
    EXPECT_EQ(commands, (std::vector<WORD>{20001, 20000}));
    // A high word of 1 marks a command that came from an accelerator; a menu would send 0.
    EXPECT_EQ(HIWORD(Of(WM_COMMAND)[0].wParam), 1);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
}

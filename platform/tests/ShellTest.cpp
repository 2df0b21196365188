// The Pocket PC shell calls: tap and hold on the fake clock, the menu bar and its toolbar,
// BMP files, the battery, the OEM text, wake-up registrations and starting the browser.

#include <filesystem>
#include <fstream>

#include "DialogTestSupport.h"
#include "PlatformTestRoot.h"

namespace {

// One step of a scripted hold: at `at` ms after the stylus went down, move it by (dx, dy) or
// lift it, after posting `before` to the window when it is not 0.
struct StylusStep {
    DWORD at;
    int dx;
    int dy;
    bool up;
    // Posted ahead of the move or lift, so it stands before the stylus message in the queue.
    UINT before = 0;
};

}  // namespace

// The recognizer runs inside the window's button-down handler, as in a real program, and blocks
// there. While it waits, the modal hook moves the fake clock and plays the scripted stylus steps,
// so a hold of half a second takes no real time.
TEST_F(DialogTest, GestureNeedsAHoldOfHalfASecondWithinFivePixels) {
    struct Case {
        const char* name;
        std::vector<StylusStep> steps;
        DWORD result;
    };
    // The cases sit on both sides of the limits: a lift at 490 ms is the last 10 ms step before
    // the hold counts, an offset of 5 pixels stays inside and 6 leaves. The last two put another
    // message in front of the button-up, which the recognizer must see all the same. A result of 0
    // means no gesture.
    const Case cases[] = {
        {"held", {}, GN_CONTEXTMENU},
        {"lifted early", {{300, 0, 0, true}}, 0},
        {"lifted just before the hold", {{490, 0, 0, true}}, 0},
        {"wobbles within five pixels", {{100, 3, -2, false}, {200, 5, 5, false}}, GN_CONTEXTMENU},
        {"drags away", {{200, 6, 0, false}}, 0},
        {"lifted behind another stylus message", {{200, 0, 0, true, WM_LBUTTONDBLCLK}}, 0},
        {"lifted behind a message of the window", {{200, 0, 0, true, WM_USER + 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window class is registered again after each reset, before the case gets its new
        // window.
        platform::ResetWindowManager();
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = u"WmTest";
        RegisterClassW(&wc);
        HWND window = Top(RECT{0, 0, 240, 320});
        constexpr int kX = 100;
        constexpr int kY = 150;
        // Neither 0 nor GN_CONTEXTMENU, so a handler that never ran cannot pass for a result.
        DWORD result = 0xFFFF;
        DWORD elapsed = 0;
        size_t next = 0;
        // Runs when the recognizer waits. Each run adds 10 ms and plays at most one step, the next
        // one that is due: in the wobble case the moves come in the 10th and 20th runs, at 100 and
        // 200 ms, and the 50th run reaches 500 ms.
        platform::SetModalStartHook([&](HWND client, platform::ModalKind kind) {
            ASSERT_EQ(kind, platform::ModalKind::GestureWait);
            EXPECT_EQ(client, window);
            platform::AdvanceClock(10);
            elapsed += 10;
            if (next < c.steps.size() && c.steps[next].at <= elapsed) {
                const StylusStep& s = c.steps[next++];
                if (s.before != 0) PostMessageW(window, s.before, 0, 0);
                if (s.up) platform::InjectStylusUp(kX + s.dx, kY + s.dy);
                else platform::InjectStylusMove(kX + s.dx, kY + s.dy);
            }
        });
        s_handler = [&](HWND w, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (w != window || message != WM_LBUTTONDOWN) return false;
            // SHRG_RETURNCMD makes the answer come back as the return value instead of as a
            // notification to the window. The point is taken from the message itself, in client
            // coordinates.
            SHRGINFO info{sizeof(SHRGINFO), w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, SHRG_RETURNCMD};
            result = SHRecognizeGesture(&info);
            return true;
        };
        platform::InjectStylusDown(kX, kY);
        platform::PumpMessages();
        EXPECT_EQ(result, c.result);
        EXPECT_GE(elapsed, c.result == GN_CONTEXTMENU ? 500u : 0u);
        // A hold swallows its button-up; otherwise the button-up (or the drag) is still there.
        s_handler = nullptr;
        // A held stylus is still down when the recognizer returns, so the lift is injected only
        // now, and the window must not get to see it.
        if (c.result == GN_CONTEXTMENU) platform::InjectStylusUp(kX, kY);
        platform::PumpMessages();
        // The expected count is 0 after a hold, 1 after a lift and 0 after a drag, where the
        // stylus never went up. steps.back() is reached only when the result is 0; the held case
        // has no steps, and back() on an empty vector is undefined.
        EXPECT_EQ(Messages(window, {WM_LBUTTONUP}).size(), c.result == GN_CONTEXTMENU ? 0u : (c.steps.back().up ? 1u : 0u));
        // After a drag the move must still reach the window, so that the program can follow it.
        if (c.result == 0 && !c.steps.back().up) { EXPECT_FALSE(Messages(window, {WM_MOUSEMOVE}).empty()); }
        // The next case counts messages in the same log.
        ClearLog();
    }
}

TEST_F(DialogTest, GestureWaitsForTheStylusAndLeavesOtherMessagesToTheLoop) {
    // On the real clock, with a message of the window queued and a timer due all the time: the
    // watch sleeps until the hold is reached instead of looking at the queue again and again.
    platform::UseFakeClock(false);
    HWND window = Top(RECT{0, 0, 240, 320});
    // Here the hook only counts how often the recognizer goes to wait; time passes by itself.
    int waits = 0;
    platform::SetModalStartHook([&](HWND, platform::ModalKind kind) {
        if (kind == platform::ModalKind::GestureWait) ++waits;
    });
    DWORD result = 0xFFFF;
    unsigned long long held = 0;
    s_handler = [&](HWND w, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (w != window || message != WM_LBUTTONDOWN) return false;
        // The posted message and the 1 ms timer keep something pending throughout the hold. The
        // recognizer may neither take the message away nor be kept awake by it.
        PostMessageW(w, WM_USER + 7, 0, 0);
        SetTimer(w, 5, 1, nullptr);
        SHRGINFO info{sizeof(SHRGINFO), w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, SHRG_RETURNCMD};
        const unsigned long long start = platform::MonotonicMilliseconds();
        result = SHRecognizeGesture(&info);
        held = platform::MonotonicMilliseconds() - start;
        // Stopped before returning to the message loop, where the timer would otherwise go on
        // firing.
        KillTimer(w, 5);
        return true;
    };
    platform::InjectStylusDown(100, 150);
    platform::PumpMessages();
    EXPECT_EQ(result, static_cast<DWORD>(GN_CONTEXTMENU));
    EXPECT_GE(held, 500u);
    // Fewer than 20 waits in at least 500 ms means more than 25 ms asleep per wait on average,
    // well above the timer's 1 ms.
    EXPECT_LT(waits, 20) << "the watch spun over the queued messages";
    EXPECT_EQ(Messages(window, {WM_USER + 7}).size(), 1u) << "the window's own message reached it afterwards";
}

TEST_F(DialogTest, MenuBarAtTheBottomWithToolbarAndMenusForwardingToItsParent) {
    HWND parent = Top(RECT{0, 0, 240, 320});
    SHMENUBARINFO info{};
    info.cbSize = sizeof info;
    info.hwndParent = parent;
    info.dwFlags = SHCMBF_HIDESIPBUTTON;
    info.nToolBarId = 999;
    EXPECT_FALSE(SHCreateMenuBar(&info));   // no such menu
    // The same structure is used again with a known menu, so the failed call must not have spoilt
    // it.
    info.nToolBarId = 600;
    ASSERT_TRUE(SHCreateMenuBar(&info));
    HWND bar = info.hwndMB;
    RECT r{};
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.top, 320 - SH_MENUBAR_HEIGHT);
    EXPECT_EQ(r.bottom, 320);
    EXPECT_EQ(r.right - r.left, 240);
    // The toolbar is the bar's first child. Toolbar messages below go to the bar, and the count
    // read from the toolbar itself shows that they were passed on.
    HWND toolbar = GetWindow(bar, GW_CHILD);
    WCHAR name[32] = {};
    GetClassNameW(toolbar, name, 32);
    EXPECT_EQ(std::u16string(name), u"ToolbarWindow32");

    EXPECT_EQ(CommandBar_AddBitmap(bar, nullptr, 142, 2, 1, 2), 0);
    // Added behind the two menus, these get the indexes 2 for the separator, 3 for command 40001
    // and 4 for 40002. The taps below rely on those positions.
    const TBBUTTON buttons[] = {
        {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0},
        {0, 40001, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
        {1, 40002, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
    };
    EXPECT_TRUE(SendMessageW(bar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons)));
    // The texts run parallel to the added buttons, so the separator needs its empty place.
    const WCHAR* tips[] = {nullptr, u"縮小", u"放大"};
    EXPECT_TRUE(SendMessageW(bar, TB_SETTOOLTIPS, 3, reinterpret_cast<LPARAM>(tips)));
    // Two menus, one separator and two buttons make 5.
    EXPECT_EQ(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), 5);   // the two menus, then the toolbar's
    // The submenu is asked for by its command id, 40146, and must be the same handle as position 1
    // of the bar's whole menu.
    EXPECT_EQ(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 40146), reinterpret_cast<LRESULT>(GetSubMenu(
                  reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETMENU, 0, 0)), 1)));

    auto tapButton = [&](int index) {
        RECT button{};
        // The rectangle comes in toolbar coordinates; mapping it to the null window gives screen
        // coordinates, where the tap goes to the middle of the button.
        SendMessageW(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
        MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&button), 2);
        platform::InjectTap((button.left + button.right) / 2, (button.top + button.bottom) / 2);
        platform::PumpMessages();
    };
    ClearLog();
    tapButton(4);
    // Disabled by command id through the bar, whereas the tap that follows finds the button by
    // index 3.
    SendMessageW(bar, TB_ENABLEBUTTON, 40001, FALSE);
    tapButton(3);   // disabled: nothing
    std::vector<WPARAM> commands;
    for (const Received& m : s_log)
        if (m.window == parent && m.message == WM_COMMAND) commands.push_back(LOWORD(m.wParam));
    // Only the tap on the enabled button may show up; the disabled one must leave no command.
    EXPECT_EQ(commands, (std::vector<WPARAM>{40002}));

    // A menu of the bar: WM_INITMENUPOPUP names the bar item, then the choice arrives.
    platform::ScriptPopupMenuAnswers({42011});
    ClearLog();
    // Index 0 is the first menu. Its popup takes the scripted answer 42011, so no choice has to be
    // made on the screen.
    tapButton(0);
    EXPECT_EQ(Messages(parent, {WM_INITMENUPOPUP, WM_COMMAND}), (std::vector<UINT>{WM_INITMENUPOPUP, WM_COMMAND}));
    for (const Received& m : s_log) {
        if (m.window != parent) continue;
        // For this bar the low word is the item's command id, 40145, where an ordinary Win32 menu
        // would give its position.
        if (m.message == WM_INITMENUPOPUP) { EXPECT_EQ(LOWORD(m.lParam), 40145); }
        if (m.message == WM_COMMAND) { EXPECT_EQ(LOWORD(m.wParam), 42011); }
    }

    // An owner-drawn button placed on the toolbar is drawn by the parent and reports to it.
    HWND gps = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 152, 2, 53, 20, toolbar,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(1003)), nullptr, nullptr);
    ASSERT_NE(gps, nullptr);
    ClearLog();
    // UpdateWindow paints at once, without the message loop, so the draw request is already logged
    // before the tap.
    UpdateWindow(gps);
    EXPECT_EQ(Messages(parent, {WM_DRAWITEM}).size(), 1u);
    TapControl(gps);
    bool clicked = false;
    // The button is a child of the toolbar, yet its command must arrive at the window that owns
    // the bar.
    for (const Received& m : s_log) clicked = clicked || (m.window == parent && m.message == WM_COMMAND && LOWORD(m.wParam) == 1003);
    EXPECT_TRUE(clicked);
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(bar));   // owned by the parent
}

TEST_F(DialogTest, FullScreenHidesAndShowsTheTaskbar) {
    HWND window = Top(RECT{0, 0, 240, 320});
    EXPECT_TRUE(platform::TaskbarVisible());
    EXPECT_TRUE(SHFullScreen(window, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON));
    EXPECT_FALSE(platform::TaskbarVisible());
    // Hiding keeps the window alive, so a program can still find it by class and ask whether it is
    // visible.
    HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
    ASSERT_NE(taskbar, nullptr);
    EXPECT_FALSE(IsWindowVisible(taskbar));
    RECT work{};
    // The work area follows the taskbar: it starts at 0 while the bar is hidden and below the bar
    // once it is shown again.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.top, 0);
    EXPECT_TRUE(SHFullScreen(window, SHFS_SHOWTASKBAR));
    EXPECT_TRUE(IsWindowVisible(taskbar));
    RECT bar{};
    GetWindowRect(taskbar, &bar);
    EXPECT_EQ(bar.bottom - bar.top, SH_TASKBAR_HEIGHT);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.top, SH_TASKBAR_HEIGHT);
    SIPINFO sip{};
    sip.cbSize = sizeof sip;
    EXPECT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
    EXPECT_FALSE(sip.fdwFlags & SIPF_ON);
    // Asking for the panel succeeds, but changes nothing. The flag is set in this local structure,
    // so SipGetInfo must really write the field for the last check to pass.
    sip.fdwFlags |= SIPF_ON;
    EXPECT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &sip, 0));
    EXPECT_TRUE(SipGetInfo(&sip));
    EXPECT_FALSE(sip.fdwFlags & SIPF_ON);   // there is no panel: it stays down
}

namespace {

// Writes the lowest byte first, as BMP fields are stored: 0x4D42 in 2 bytes becomes 0x42, 0x4D,
// the letters BM.
void PutLittle(std::vector<BYTE>& out, DWORD value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// A 3 x 2 BMP file of `bits` bits per pixel holding `pixels` (row by row from the top), stored
// bottom-up or top-down, with a palette of the pixels' colours for the paletted depths.
std::vector<BYTE> BmpFile(int bits, bool topDown, const std::vector<COLORREF>& pixels) {
    const int width = 3;
    const int height = 2;
    std::vector<COLORREF> palette;
    // One bit has room for two colours, taken from the first two pixels, so these must differ and
    // the others must repeat them. At 4 and 8 bits the six pixels themselves serve as the palette.
    if (bits <= 8) {
        palette = bits == 1 ? std::vector<COLORREF>{pixels[0], pixels[1]} : pixels;
    }
    // Rows are padded to whole 4-byte units: 3 pixels of 1 bit give (3 + 31) / 32 * 4 = 4 bytes,
    // and of 24 bits (72 + 31) / 32 * 4 = 12.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // The pixels start behind the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry: at 54 without a palette, 62 with two entries and 78 with six.
    const DWORD offset = 14 + 40 + static_cast<DWORD>(palette.size() * 4);
    std::vector<BYTE> out;
    PutLittle(out, 0x4D42, 2);
    PutLittle(out, offset + static_cast<DWORD>(stride * height), 4);
    PutLittle(out, 0, 4);
    PutLittle(out, offset, 4);
    PutLittle(out, 40, 4);
    PutLittle(out, width, 4);
    // A negative height marks rows stored from the top; -2 is written in two's complement as FE FF
    // FF FF.
    PutLittle(out, static_cast<DWORD>(topDown ? -height : height), 4);
    PutLittle(out, 1, 2);
    PutLittle(out, static_cast<DWORD>(bits), 2);
    // The six closing fields of the info header stay 0 except the fifth, the number of colours
    // used. Without it a reader would expect a full palette, 16 entries at 4 bits instead of the 6
    // written.
    for (int i = 0; i < 6; ++i) PutLittle(out, i == 4 ? static_cast<DWORD>(palette.size()) : 0, 4);
    for (COLORREF c : palette) {
        // Palette entries are stored as blue, green, red and a spare byte.
        out.push_back(GetBValue(c));
        out.push_back(GetGValue(c));
        out.push_back(GetRValue(c));
        out.push_back(0);
    }
    for (int row = 0; row < height; ++row) {
        // `row` is the place in the file and `y` the line of the picture: stored bottom-up, the
        // first row written is y = 1.
        const int y = topDown ? row : height - 1 - row;
        std::vector<BYTE> line(stride, 0);
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixels[static_cast<size_t>(y * width + x)];
            size_t index = 0;
            while (index < palette.size() && palette[index] != c) ++index;
            // Several pixels share a byte, the leftmost in the highest bits, so they are combined
            // into the zeroed line. Indexes 0, 1, 0 at one bit give 0x40; indexes 0, 1, 2 at four
            // bits give 0x01, 0x20.
            if (bits == 1) line[x / 8] |= static_cast<BYTE>(index << (7 - x % 8));
            else if (bits == 4) line[x / 2] |= static_cast<BYTE>(index << (x % 2 == 0 ? 4 : 0));
            else if (bits == 8) line[static_cast<size_t>(x)] = static_cast<BYTE>(index);
            else {
                // Pixels are 3 or 4 bytes apart; the fourth byte of a 32-bit pixel stays 0.
                const size_t at = static_cast<size_t>(x) * (bits / 8);
                line[at] = GetBValue(c);
                line[at + 1] = GetGValue(c);
                line[at + 2] = GetRValue(c);
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

}  // namespace

TEST_F(DialogTest, LoadDIBitmapReadsEveryDepthInBothRowOrders) {
    platform::ScopedDeviceRoot root;
    // All six colours differ, so a swapped row, column or colour channel shows up as a wrong
    // pixel.
    const std::vector<COLORREF> colors{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                       RGB(255, 255, 0), RGB(0, 0, 0), RGB(255, 255, 255)};
    // One bit holds two colours only: a checker of them.
    const std::vector<COLORREF> twoColors{RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0),
                                          RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)};
    for (int bits : {1, 4, 8, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << (topDown ? " top-down" : " bottom-up"));
            const std::vector<COLORREF>& pixels = bits == 1 ? twoColors : colors;
            const std::vector<BYTE> file = BmpFile(bits, topDown, pixels);
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before it is loaded.
            std::ofstream(root.HostPath("picture.bmp"), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
            HBITMAP bitmap = SHLoadDIBitmap(u"\\picture.bmp");
            ASSERT_NE(bitmap, nullptr);
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ previous = SelectObject(dc, bitmap);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y), pixels[static_cast<size_t>(y * 3 + x)]) << x << "," << y;
            // The bitmap has to leave the device context before it is deleted, since GDI does not
            // delete a selected one.
            SelectObject(dc, previous);
            DeleteDC(dc);
            DeleteObject(bitmap);
        }
    }
    // Starts with the right two letters but has no valid header behind them, so the signature
    // alone must not be enough.
    std::ofstream(root.HostPath("broken.bmp"), std::ios::binary) << "BM not a picture";
    EXPECT_EQ(SHLoadDIBitmap(u"\\broken.bmp"), nullptr);
    EXPECT_EQ(SHLoadDIBitmap(u"\\missing.bmp"), nullptr);
}

TEST_F(DialogTest, BatteryFromThePowerSupplyFolder) {
    platform::ScopedDeviceRoot root;
    // Creates the folders on the way and ends each value with a newline, as the files of Linux's
    // power supply folder do; the reader has to cope with it.
    auto write = [&](const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root.HostPath(path)).parent_path());
        std::ofstream(root.HostPath(path)) << text << "\n";
    };
    SYSTEM_POWER_STATUS_EX status{};
    // A missing folder is no error: the call succeeds and reports both values as unknown.
    platform::SetPowerSupplyFolder(root.HostPath("none"));
    ASSERT_TRUE(GetSystemPowerStatusEx(&status, TRUE));
    EXPECT_EQ(status.ACLineStatus, AC_LINE_UNKNOWN);
    EXPECT_EQ(status.BatteryLifePercent, BATTERY_PERCENTAGE_UNKNOWN);

    struct Case {
        const char* capacity;
        const char* state;
        BYTE flag;
    };
    write("ps/AC/type", "Mains");
    write("ps/AC/online", "1");
    write("ps/BAT0/type", "Battery");
    platform::SetPowerSupplyFolder(root.HostPath("ps"));
    // The level sets the flag: 90 is high, 20 low, 3 critical, and 50 sets none. Charging is added
    // from the battery's own state; the mains stay online in all four cases, yet the discharging
    // ones must not report it.
    for (const Case& c : {Case{"90", "Discharging", BATTERY_FLAG_HIGH}, Case{"20", "Charging", BATTERY_FLAG_LOW | BATTERY_FLAG_CHARGING},
                          Case{"3", "Discharging", BATTERY_FLAG_CRITICAL}, Case{"50", "Full", 0}}) {
        SCOPED_TRACE(c.capacity);
        write("ps/BAT0/capacity", c.capacity);
        write("ps/BAT0/status", c.state);
        ASSERT_TRUE(GetSystemPowerStatusEx(&status, TRUE));
        EXPECT_EQ(status.ACLineStatus, AC_LINE_ONLINE);
        EXPECT_EQ(status.BatteryFlag, c.flag);
        EXPECT_EQ(status.BatteryLifePercent, std::atoi(c.capacity));
    }
}

TEST_F(DialogTest, SystemTextsAndRecordedRegistrations) {
    WCHAR text[64] = {};
    platform::SetOemInfo(u"hp iPAQ hw6915");
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof text, text, 0));
    EXPECT_EQ(std::u16string(text), u"hp iPAQ hw6915");
    // The size is in bytes: 16 bytes hold 7 characters and the terminator.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, 8 * sizeof(WCHAR), text, 0));
    EXPECT_EQ(std::u16string(text), u"hp iPAQ");   // cut to the buffer
    EXPECT_TRUE(CeRunAppAtEvent(u"\\Program Files\\TarvomaQ37\\TarvomaQ37.exe", NOTIFICATION_EVENT_WAKEUP));
    // In Windows CE this event takes a registration back. The call must be recorded like the
    // first, which makes two.
    EXPECT_TRUE(CeRunAppAtEvent(u"\\Program Files\\TarvomaQ37\\TarvomaQ37.exe", NOTIFICATION_EVENT_NONE));
    ASSERT_EQ(platform::RunAtEventCalls().size(), 2u);
    EXPECT_EQ(platform::RunAtEventCalls()[0].event, NOTIFICATION_EVENT_WAKEUP);
}

TEST_F(DialogTest, BrowserIsStartedWithAnArgumentVector) {
    platform::ScopedDeviceRoot root;
    // A program that exits at once, so nothing opens on the screen; the test checks the recorded
    // arguments instead.
    platform::SetDocumentOpener("/bin/true");
    PROCESS_INFORMATION process{};
    // CreateProcessW takes a writable command line, hence a string object instead of a literal.
    std::u16string line = u"file://\\Program Files\\TarvomaQ37\\help\\Main.htm";
    EXPECT_TRUE(CreateProcessW(u"\\Windows\\iexplore.exe", line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                               nullptr, nullptr, &process));
    ASSERT_EQ(platform::OpenerCalls().size(), 1u);
    // The device path is placed below the host folder of the device root, backslashes become
    // slashes and the space becomes %20.
    EXPECT_EQ(platform::OpenerCalls()[0],
              (std::vector<std::string>{"/bin/true", "file://" + root.Path() + "/Program%20Files/TarvomaQ37/help/Main.htm"}));
    // A URL with shell characters is one argument, never a command.
    std::u16string odd = u"\"http://example.com/a;b&c $(x)\"";
    EXPECT_TRUE(CreateProcessW(u"\\Windows\\iexplore.exe", odd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                               &process));
    // Only the surrounding quotes are gone; the rest arrives unchanged.
    EXPECT_EQ(platform::OpenerCalls().back()[1], "http://example.com/a;b&c $(x)");
    // Never an option of the opener, never another program, never out of the device root.
    std::u16string option = u"--help";
    std::u16string escape = u"file://\\..\\etc\\passwd";
    EXPECT_FALSE(CreateProcessW(u"\\Windows\\iexplore.exe", option.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                nullptr, &process));
    EXPECT_FALSE(CreateProcessW(u"\\Windows\\iexplore.exe", escape.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                nullptr, &process));
    // The command line is the one accepted above, so it must be the program name that is refused.
    EXPECT_FALSE(CreateProcessW(u"\\Windows\\cmd.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                                &process));
    // Still the two calls from above: the three refused ones must not reach the opener.
    EXPECT_EQ(platform::OpenerCalls().size(), 2u);
}

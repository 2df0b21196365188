// The dialog manager: templates with every control kind, the modal loop, EndDialog's timing,
// the "Dialog" class, the keyboard, and full-screen dialogs with their Done button.

#include "DialogTestSupport.h"
#include "res/ResourceData.h"

namespace {

// One expected child of template 500. The class name is compared without regard to case, since the
// table holds both BUTTON and Button.
struct ExpectedControl {
    int id;
    const WCHAR* className;
    SHORT x, y, cx, cy;   // dialog units, as the template places it
};

constexpr ExpectedControl kControls[] = {
    {IDOK, u"BUTTON", 4, 4, 40, 14},       {IDCANCEL, u"BUTTON", 48, 4, 40, 14}, {1003, u"Button", 92, 4, 54, 30},
    {1010, u"BUTTON", 4, 22, 60, 10},      {1011, u"BUTTON", 4, 34, 60, 10},     {1012, u"BUTTON", 4, 46, 60, 10},
    {1013, u"BUTTON", 2, 20, 80, 40},      {1014, u"STATIC", 4, 64, 30, 10},     {1020, u"Static", 120, 64, 20, 20},
    {1030, u"EDIT", 36, 62, 80, 12},       {1031, u"EDIT", 4, 78, 100, 30},      {1032, u"EDIT", 108, 78, 40, 12},
    {1040, u"LISTBOX", 4, 112, 70, 40},    {1050, u"COMBOBOX", 80, 112, 70, 60},
};

// The base units turn dialog units into pixels. Taking them from the template itself keeps the
// expected positions in step with its font instead of fixing pixel numbers in the test.
SIZE TemplateBaseUnits(int id) {
    platform::res::DialogTemplateData data;
    EXPECT_TRUE(platform::res::ParseDialogTemplate(platform::res::FindModuleResource(nullptr, MAKEINTRESOURCEW(id), RT_DIALOG), data));
    return platform::res::DialogBaseUnits(data);
}

}  // namespace

TEST_F(DialogTest, TemplateWithEveryControlKindRunsModalAndReturnsTheEndDialogValue) {
    HWND owner = Top(RECT{0, 0, 240, 320});
    const SIZE base = TemplateBaseUnits(500);
    ASSERT_GT(base.cx, 0);
    // The checks run inside the hook, so without this flag a hook that was not called would let
    // them pass unseen.
    bool checked = false;
    // DialogBoxParamW does not return until the dialog has ended, so the dialog can be examined
    // from this hook alone, which must also end it.
    platform::SetModalStartHook([&](HWND dialog, platform::ModalKind kind) {
        EXPECT_EQ(kind, platform::ModalKind::Dialog);
        WCHAR name[32] = {};
        GetClassNameW(dialog, name, 32);
        EXPECT_EQ(std::u16string(name), u"Dialog");
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_FALSE(IsWindowEnabled(owner));   // the owner waits
        for (const ExpectedControl& c : kControls) {
            SCOPED_TRACE(c.id);
            HWND control = GetDlgItem(dialog, c.id);
            ASSERT_NE(control, nullptr);
            GetClassNameW(control, name, 32);
            EXPECT_EQ(WStrICmp(name, c.className), 0);
            const RECT expected = platform::res::DialogUnitsToPixels(c.x, c.y, c.cx, c.cy, base);
            RECT actual{};
            GetWindowRect(control, &actual);
            // GetWindowRect answers in screen coordinates, while the template places controls from
            // the client corner. Subtracting that corner on the screen makes the two comparable.
            POINT origin{0, 0};
            ClientToScreen(dialog, &origin);
            EXPECT_EQ(actual.left - origin.x, expected.left);
            EXPECT_EQ(actual.top - origin.y, expected.top);
            EXPECT_EQ(actual.right - actual.left, expected.right - expected.left);
            // A drop-down list's template height is the room of its list; the field is one row.
            if (c.id != 1050) { EXPECT_EQ(actual.bottom - actual.top, expected.bottom - expected.top); }
            EXPECT_NE(SendMessageW(control, WM_GETFONT, 0, 0), 0);   // the dialog font
        }
        // The bitmap named by the picture's ordinal title.
        EXPECT_NE(SendDlgItemMessageW(dialog, 1020, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        WCHAR text[16] = {};
        GetDlgItemTextW(dialog, IDOK, text, 16);
        EXPECT_EQ(std::u16string(text), u"確定");
        checked = true;
        EndDialog(dialog, 42);
    });
    // The last argument must reach the procedure as the lParam of WM_INITDIALOG, and the 42 given
    // to EndDialog in the hook comes back as the result.
    const INT_PTR result = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(500), owner, RecordingDialogProc, 0x1234);
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The loop below would pass on an empty log, so the message is first shown to have arrived.
    ASSERT_TRUE(Received_(WM_INITDIALOG));
    for (const Received& r : s_dialogLog)
        if (r.message == WM_INITDIALOG) { EXPECT_EQ(r.lParam, 0x1234); }
    EXPECT_EQ(FindWindowW(u"Dialog", nullptr), nullptr);   // gone before the call returns
}

TEST_F(DialogTest, FailuresReturnMinusOne) {
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(999), nullptr, RecordingDialogProc, 0), -1);
    // A control of an unknown class fails the whole dialog.
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(501), nullptr, RecordingDialogProc, 0), -1);
    // By the time the control of unknown class fails, the dialog around it may already exist;
    // nothing of it may be left behind.
    EXPECT_EQ(FindWindowW(u"Dialog", nullptr), nullptr);
}

TEST_F(DialogTest, EndDialogTakesEffectAfterTheCurrentMessage) {
    bool aliveAfterEnd = false;
    // Returning true makes result the procedure's answer; returning false leaves the recording
    // procedure to give its own.
    s_dialogHandler = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            EndDialog(dialog, 7);
            // Still there, and still answering, until this message returns.
            aliveAfterEnd = IsWindow(dialog) && SendDlgItemMessageW(dialog, 1010, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
            result = TRUE;
            return true;
        }
        return false;
    };
    // TapControl injects the tap and pumps the messages itself, so the hook needs no further step
    // to bring the IDOK command about.
    platform::SetModalStartHook([](HWND dialog, platform::ModalKind) { TapControl(GetDlgItem(dialog, IDOK)); });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(500), nullptr, RecordingDialogProc, 0), 7);
    EXPECT_TRUE(aliveAfterEnd);

    // Ended inside WM_INITDIALOG: never shown, no loop.
    bool hookRan = false;
    // Takes the place of the tapping hook and serves as a witness: if it runs, a modal loop was
    // started after all.
    platform::SetModalStartHook([&](HWND, platform::ModalKind) { hookRan = true; });
    s_dialogHandler = [](HWND dialog, UINT message, WPARAM, LPARAM, INT_PTR&) {
        if (message == WM_INITDIALOG) EndDialog(dialog, 3);
        return false;
    };
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(500), nullptr, RecordingDialogProc, 0), 3);
    EXPECT_FALSE(hookRan);
}

TEST_F(DialogTest, ModalLoopKeepsOtherWindowsTimersAndPostedMessagesRunning) {
    HWND owner = Top(RECT{0, 0, 240, 320});
    HWND dialogSeen = nullptr;
    std::vector<UINT> ownerGot;
    s_handler = [&](HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        // Returning false lets messages go on to their usual handling; the handler just listens
        // in.
        if (window != owner) return false;
        if (message == WM_APP + 1) ownerGot.push_back(message);
        if (message == WM_TIMER && wParam == 800) {
            ownerGot.push_back(message);
            // Stops the timer after its first tick, so that the log holds one WM_TIMER and the
            // dialog is ended once.
            KillTimer(owner, 800);
            EndDialog(dialogSeen, IDCANCEL);
        }
        return false;
    };
    platform::SetModalStartHook([&](HWND dialog, platform::ModalKind) {
        dialogSeen = dialog;
        PostMessageW(owner, WM_APP + 1, 0, 0);
        SetTimer(owner, 800, 100, nullptr);
        // The timer was set for 100 ms and the clock moves by 150, so it is already due when the
        // hook returns.
        platform::AdvanceClock(150);
    });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(500), owner, RecordingDialogProc, 0), IDCANCEL);
    // The order counts as well: the posted message is handled before the timer. Since the timer is
    // what ends the dialog, the call returns only if the modal loop serves the owner too.
    EXPECT_EQ(ownerGot, (std::vector<UINT>{WM_APP + 1, WM_TIMER}));
}

TEST_F(DialogTest, KeysAndCloseReachTheDefaultAndCancelButtons) {
    struct Case {
        BYTE key;   // 0: WM_CLOSE instead of a key
        int command;
    };
    for (const Case& c : {Case{VK_RETURN, IDOK}, Case{VK_ESCAPE, IDCANCEL}, Case{0, IDCANCEL}}) {
        SCOPED_TRACE(c.key);
        // The log is shared by the cases, so a command left from the one before could satisfy this
        // one.
        s_dialogLog.clear();
        HWND dialog = ControlsDialog();
        ASSERT_NE(dialog, nullptr);
        // With the focus in an edit field, neither button is the focused control, so Return has to
        // find the default button and Escape the cancel button.
        SetFocus(GetDlgItem(dialog, 1030));
        if (c.key != 0) {
            // The key message is built by hand and passed straight in; a true result means the
            // dialog manager has dealt with it and the caller must not dispatch it again.
            MSG message{GetFocus(), WM_KEYDOWN, c.key, 0, 0, {}};
            EXPECT_TRUE(IsDialogMessageW(dialog, &message));
        } else {
            SendMessageW(dialog, WM_CLOSE, 0, 0);
            EXPECT_TRUE(IsWindow(dialog));   // closing is the procedure's answer to IDCANCEL
        }
        const auto commands = Commands();
        ASSERT_FALSE(commands.empty());
        // Giving a field the focus can send commands of its own, so the last one is compared, not
        // the first.
        EXPECT_EQ(commands.back(), std::make_pair(c.command, static_cast<int>(BN_CLICKED)));
        DestroyWindow(dialog);
    }
}

TEST_F(DialogTest, FullScreenDialogSitsBelowTheTaskbarAndItsDoneButtonSendsIdOk) {
    s_dialogHandler = [](HWND dialog, UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
        if (message == WM_INITDIALOG) {
            // SHInitDialog is called while WM_INITDIALOG is handled, so size and button are in
            // place before the hook measures the dialog.
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
            EXPECT_TRUE(SHInitDialog(&info));
        }
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            EndDialog(dialog, IDOK);
            result = TRUE;
            return true;
        }
        return false;
    };
    RECT placed{};
    // Captures placed by reference and stays installed, so it runs for both dialogs below and
    // leaves the position of the latest one.
    platform::SetModalStartHook([&](HWND dialog, platform::ModalKind) {
        GetWindowRect(dialog, &placed);
        TapControl(GetDlgItem(dialog, platform::kDoneButtonId));
    });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(500), nullptr, RecordingDialogProc, 0), IDOK);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, SH_TASKBAR_HEIGHT);
    EXPECT_EQ(placed.right, 240);
    EXPECT_EQ(placed.bottom, 320);
    // The procedure saw IDOK, not the Done button's own id.
    EXPECT_EQ(Commands().back().first, IDOK);

    // With the taskbar hidden the dialog takes the whole screen.
    SHFullScreen(nullptr, SHFS_HIDETASKBAR);
    EXPECT_FALSE(platform::TaskbarVisible());
    // The same handler and hook serve again, and placed now holds the second dialog.
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(500), nullptr, RecordingDialogProc, 0), IDOK);
    EXPECT_EQ(placed.top, 0);
}

TEST_F(DialogTest, DialogBackgroundComesFromItsCtlColorAnswer) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    s_dialogHandler = [&](HWND, UINT message, WPARAM, LPARAM, INT_PTR& result) {
        if (message != WM_CTLCOLORDLG) return false;
        // For this message the answer is the brush itself, not a yes or no, so it has to travel
        // through result.
        result = reinterpret_cast<INT_PTR>(red);
        return true;
    };
    HWND dialog = ControlsDialog();
    ASSERT_NE(dialog, nullptr);
    UpdateWindow(dialog);
    // Below the last row of controls nothing covers the dialog's own background.
    RECT client{};
    GetClientRect(dialog, &client);
    // Three pixels above the bottom edge of the client area. The point is turned into screen
    // coordinates because ScreenPixel reads the screen.
    POINT point{4, client.bottom - 3};
    ClientToScreen(dialog, &point);
    EXPECT_EQ(platform::ScreenPixel(point.x, point.y), RGB(255, 0, 0));
    DestroyWindow(dialog);
    // The brush goes after the dialog, which asks for it whenever its background is painted.
    DeleteObject(red);
}

// The up-down control: range, position, acceleration and the buddy text, stepped by the
// stylus, with WM_VSCROLL to the parent for every step.

#include "CommonControlsTestSupport.h"

namespace {

// Tests build their windows with Make, drive the control with messages and stylus input, and read
// the outcome from the edit's text, UDM_GETPOS and the log.
class UpDownTest : public CommonControlsTest {
protected:
    HWND parent = nullptr;
    HWND edit = nullptr;
    HWND spin = nullptr;

    // Creates the edit directly before the up-down control, an order UDS_AUTOBUDDY relies on to
    // find its buddy.
    void Make(DWORD style) {
        parent = Top({0, 0, 240, 320});
        edit = Control(parent, u"EDIT", 1062, WS_BORDER, RECT{10, 10, 90, 34});
        ASSERT_NE(edit, nullptr);
        spin = Control(parent, UPDOWN_CLASSW, 1061, style, RECT{100, 10, 116, 34});
        ASSERT_NE(spin, nullptr);
    }

    // Returns the wParam of each WM_VSCROLL the parent has in the log, in log order: the scroll
    // code in the low word, the position in the high word.
    std::vector<WPARAM> Scrolls() {
        std::vector<WPARAM> out;
        for (const Received& r : s_log)
            if (r.window == parent && r.message == WM_VSCROLL) {
                EXPECT_EQ(reinterpret_cast<HWND>(r.lParam), spin);
                out.push_back(r.wParam);
            }
        return out;
    }

    std::u16string EditText() {
        WCHAR text[32] = {};
        GetWindowTextW(edit, text, 32);
        return text;
    }

    // Aims 3 pixels inside the top edge, in screen coordinates. Ask for it after the buddy is set,
    // since alignment can move the control.
    POINT UpArrow() {
        RECT r{};
        GetWindowRect(spin, &r);
        return POINT{(r.left + r.right) / 2, r.top + 3};
    }
    POINT DownArrow() {
        RECT r{};
        GetWindowRect(spin, &r);
        return POINT{(r.left + r.right) / 2, r.bottom - 3};
    }
};

TEST_F(UpDownTest, StepsStayInTheRangeAndReportEachPosition) {
    Make(UDS_SETBUDDYINT | UDS_ALIGNRIGHT);
    // The low word is the upper limit and the high word the lower, so this is 0 to 240.
    SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(240, 0));
    UDACCEL accel{0, 5};
    EXPECT_TRUE(SendMessageW(spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel)));
    EXPECT_EQ(SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0), 0);
    EXPECT_EQ(SendMessageW(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));
    // Aligned at the right edge of the buddy, which gives up the room.
    RECT spinRect{};
    RECT editRect{};
    GetWindowRect(spin, &spinRect);
    GetWindowRect(edit, &editRect);
    EXPECT_EQ(spinRect.left, editRect.right);
    EXPECT_EQ(spinRect.right, 90);

    SendMessageW(spin, UDM_SETPOS, 0, MAKELONG(110, 0));
    EXPECT_EQ(EditText(), u"110");
    EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 110);
    platform::PumpMessages();
    ClearLog();

    const POINT up = UpArrow();
    platform::InjectTap(up.x, up.y);
    platform::PumpMessages();
    EXPECT_EQ(EditText(), u"115");
    std::vector<WPARAM> scrolls = Scrolls();
    // One tap gives two messages: the step with its new position, 110 + 5 = 115, then the end of
    // scrolling.
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(LOWORD(scrolls[0]), SB_THUMBPOSITION);
    EXPECT_EQ(HIWORD(scrolls[0]), 115);
    EXPECT_EQ(LOWORD(scrolls[1]), SB_ENDSCROLL);

    // A number typed into the buddy is where the next step starts.
    SetWindowTextW(edit, u"238");
    // The step starts from 238, not from 115, and 238 + 5 = 243 is cut to 240.
    platform::InjectTap(up.x, up.y);
    platform::PumpMessages();
    EXPECT_EQ(EditText(), u"240");   // held at the top of the range
    EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 240);

    const POINT down = DownArrow();
    ClearLog();
    platform::InjectTap(down.x, down.y);
    platform::PumpMessages();
    EXPECT_EQ(EditText(), u"235");
    EXPECT_EQ(HIWORD(Scrolls()[0]), 235);

    // Text that is no number reports an error with the last good position.
    SetWindowTextW(edit, u"abc");
    const LRESULT got = SendMessageW(spin, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(got), 235);
    EXPECT_NE(HIWORD(got), 0);
}

TEST_F(UpDownTest, HoldingRepeatsFasterAfterTheAccelerationTimes) {
    Make(UDS_SETBUDDYINT);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(1000, 0));
    // Steps of 1 from the start of the press, steps of 10 once it has lasted 1 second.
    UDACCEL accel[2] = {{0, 1}, {1, 10}};
    SendMessageW(spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel));
    SendMessageW(spin, UDM_SETPOS, 0, 0);
    const POINT up = UpArrow();
    platform::InjectStylusDown(up.x, up.y);
    platform::PumpMessages();
    EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 1);
    platform::PumpMessagesFor(450);
    EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 1);   // not yet repeating
    platform::PumpMessagesFor(300);                                // 750 ms: repeats of 1
    const int beforeSecond = LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0));
    EXPECT_GT(beforeSecond, 1);
    EXPECT_LT(beforeSecond, 10);
    platform::PumpMessagesFor(500);                                // past 1 s: steps of 10
    const int after = LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0));
    // The press has now lasted 1250 ms. Single steps at the pace seen so far, under 10 in the
    // first 750 ms, wouldn't add 30, so the second entry must be in use.
    EXPECT_GE(after - beforeSecond, 30);
    platform::InjectStylusUp(up.x, up.y);
    platform::PumpMessages();
    platform::PumpMessagesFor(500);
    EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), after);
}

TEST_F(UpDownTest, WrapAndDeltaPosCancel) {
    Make(UDS_SETBUDDYINT | UDS_WRAP);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(3, 0));
    SendMessageW(spin, UDM_SETPOS, 0, 3);
    const POINT up = UpArrow();
    platform::InjectTap(up.x, up.y);
    platform::PumpMessages();
    EXPECT_EQ(EditText(), u"0");
    const auto asks = NoticesOf(UDN_DELTAPOS);
    // No step size was set, so the tap moves by 1, and 3 + 1 wraps to 0. The log isn't cleared in
    // this test, so a count of one also shows that UDM_SETPOS sends no such notice.
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].item, 3);      // the position before
    EXPECT_EQ(asks[0].subItem, 1);   // the step

    // A nonzero result for UDN_DELTAPOS forbids the step, so the next tap leaves the text at 0
    // instead of 1. Returning false marks other messages as not handled here.
    s_parentHandler = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != UDN_DELTAPOS) return false;
        result = 1;
        return true;
    };
    platform::InjectTap(up.x, up.y);
    platform::PumpMessages();
    EXPECT_EQ(EditText(), u"0");
    // Out-of-range positions are held to the range; the range reads back as it was set.
    EXPECT_EQ(SendMessageW(spin, UDM_SETPOS, 0, 50), 0);
    // Wrapping applies to steps; a position set directly is clamped, here from 50 to 3.
    EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 3);
    EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELONG(3, 0));
}

TEST_F(UpDownTest, AutoBuddyTakesTheWindowMadeJustBefore) {
    Make(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT);
    EXPECT_EQ(SendMessageW(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));
    SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(5000, 0));
    SendMessageW(spin, UDM_SETPOS, 0, 1234);
    EXPECT_EQ(EditText(), u"1,234");   // thousands separated unless UDS_NOTHOUSANDS
    SetWindowTextW(edit, u"2,000");
    // Reading back has to skip the separator, or the text would not come out as 2000.
    EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 2000);
}

}  // namespace

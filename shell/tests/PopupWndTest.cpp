// The balloon's text rules, its place beside the point at every corner of the map, and a tap on
// it reaching the map.

#include "shell/PopupWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformDisplay.h"
#include "resources/ProgramResources.h"

namespace {

// The first argument is the character and the second the count, turned round for the string
// constructor, which takes the count first.
std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

TEST(PopupWndTextTest, LinesAreCutAtTheLineLimit) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string expected;
    };
    // The cut rows show the arithmetic of the limit: 27 kept characters and three dots make 30,
    // while a line of 29 stays as it is. In the third row 27 + 5 + 3 = 35 characters still end as
    // 27 and the dots. The last two rows give the same result, since empty lines and a line break
    // at the end leave nothing behind.
    const Case cases[] = {
        {"29 characters whole", Repeat(u'a', 29), Repeat(u'a', 29)},
        {"30 characters cut", Repeat(u'a', 30), Repeat(u'a', 27) + u"..."},
        {"past the 32nd dropped first", Repeat(u'a', 27) + u"bbbbb" + u"ccc", Repeat(u'a', 27) + u"..."},
        {"empty line left out", u"one\r\n\r\ntwo", u"one\r\ntwo"},
        {"LF CR splits too", u"one\n\rtwo\r\n", u"one\r\ntwo"},
    };
    // The text rules hold before Create, so no window is made. One balloon serves every row, which
    // also shows that SetText replaces the earlier text instead of adding to it.
    PopupWnd balloon;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        balloon.SetText(c.text.c_str());
        EXPECT_EQ(std::u16string(balloon.Text()), c.expected);
    }
    // Null must clear the text left by the last row, and Text() must still return a readable,
    // terminated string.
    balloon.SetText(nullptr);
    EXPECT_EQ(balloon.Text()[0], 0);
    // The bar itself is dropped along with what follows it.
    balloon.SetTextUntilBar(u"台北車站|Taipei Main Station");
    EXPECT_EQ(std::u16string(balloon.Text()), u"台北車站");
}

TEST(PopupWndTextTest, TextNeverGrowsPastItsBuffer) {
    std::u16string many;
    // Each line of 40 is cut to 30, so at most 16 lines fit in 511 characters: 16 * 30 + 15 * 2
    // for the breaks between them = 510.
    for (int i = 0; i < 100; ++i) many += Repeat(u'x', 40) + u"\r\n";
    PopupWnd balloon;
    balloon.SetText(many.c_str());
    const std::u16string text = balloon.Text();
    EXPECT_LE(text.size(), 511u);
    EXPECT_EQ(text.substr(0, 30), Repeat(u'x', 27) + u"...");
    EXPECT_EQ(text.substr(text.size() - 3), u"...");   // whole lines only
    // With no bar in it the text is taken up to the limit. The 30 character line rule does not
    // apply on this path, so all 511 places are filled.
    balloon.SetTextUntilBar(Repeat(u'y', 900).c_str());
    EXPECT_EQ(std::u16string(balloon.Text()).size(), 511u);
}

// Each test gets a headless 240 by 320 screen, a map window covering it that records button
// messages, and a balloon created over that map but not yet given a text or place.
class PopupWndTest : public ::testing::Test {
protected:
    static LRESULT MapProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
            // The casts to short keep the sign of a coordinate: 0xFFFF is recorded as -1, not
            // 65535.
            clicks.push_back({message, static_cast<int>(static_cast<short>(LOWORD(lParam))),
                              static_cast<int>(static_cast<short>(HIWORD(lParam)))});
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    void SetUp() override {
        platform::StartDisplay(platform::DisplayBackend::Headless, 240, 320, 1);
        std::size_t size = 0;
        const unsigned char* image = resources::ProgramResourceImage(size);
        platform::SetProgramResources(image, size);
        // The list is static because a window procedure has no fixture object to reach, so it
        // outlives a test and must be emptied before the next one.
        clicks.clear();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = MapProc;
        windowClass.lpszClassName = u"BalloonMap";
        RegisterClassW(&windowClass);
        map = CreateWindowExW(0, u"BalloonMap", u"", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(balloon.Create(nullptr, map), nullptr);
        EXPECT_EQ(balloon.Create(nullptr, map), nullptr);   // one balloon only
    }
    void TearDown() override {
        // The balloon's window goes first, while the window manager and the display it belongs to
        // are still up.
        balloon.Destroy();
        platform::ResetWindowManager();
        platform::StopDisplay();
    }
    // GetWindowRect answers in screen coordinates. The map window stands at 0,0, so they can be
    // compared directly with points on the map.
    RECT BalloonRect() {
        RECT r{};
        GetWindowRect(balloon.Window(), &r);
        return r;
    }
    struct Click {
        UINT message;
        int x, y;
    };
    static inline std::vector<Click> clicks;
    HWND map = nullptr;
    PopupWnd balloon;
};

TEST_F(PopupWndTest, BalloonStandsBesideItsPointAndInsideTheMapAtEveryCorner) {
    balloon.SetText(u"台北車站\r\n中正區忠孝西路一段49號");
    struct Case {
        const char* name;
        int x, y;
        bool pointer;
    };
    // At y = 2 there is no room above the point for the balloon and its 6 pixel gap, so the top
    // corners expect an empty pointer rectangle.
    const Case cases[] = {{"middle left", 60, 160, true},  {"middle right", 200, 160, true},
                          {"top left", 2, 2, false},       {"top right", 238, 2, false},
                          {"bottom left", 2, 318, true},   {"bottom right", 238, 318, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        balloon.ShowAt(map, c.x, c.y);
        const RECT r = BalloonRect();
        EXPECT_GT(r.right - r.left, 20);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, 240);
        EXPECT_LE(r.bottom, 320);
        EXPECT_EQ(!IsRectEmpty(&balloon.PointerRect()), c.pointer);
        if (c.pointer) {
            // The pointer's tip is the point; the balloon ends 6 pixels above it, on its side.
            const RECT p = balloon.PointerRect();
            EXPECT_EQ(p.bottom, c.y);
            // 120 is half the map's width. A point at x = 200 has the balloon to its left and the
            // pointer's right edge at 200; one at x = 60 has both on the other side.
            EXPECT_EQ(c.x >= 120 ? p.right : p.left, c.x);
            EXPECT_EQ(r.bottom, c.y - 6);
            EXPECT_TRUE(c.x >= 120 ? r.right <= c.x : r.left >= c.x);
        }
    }
}

TEST_F(PopupWndTest, ATapOnTheBalloonIsATapOnTheMapBelow) {
    balloon.MoveTo(100, 50, 80, 30);
    // Only the release is sent, yet the map must see a press and then a release, both moved from
    // balloon to map coordinates: 100 + 5 = 105 and 50 + 5 = 55.
    SendMessageW(balloon.Window(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // Messages still waiting in the queue are delivered here, before the clicks are counted.
    platform::PumpMessages();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(clicks[1].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(clicks[1].x, 105);
    EXPECT_EQ(clicks[1].y, 55);
}

TEST_F(PopupWndTest, AnEmptyTextLeavesTheBalloonWhereItWas) {
    balloon.MoveTo(10, 10, 50, 20);
    balloon.SetText(u"");
    // With nothing to show, ShowAt must neither move nor resize the window, so the left edge and
    // width from MoveTo remain.
    balloon.ShowAt(map, 100, 100);
    const RECT r = BalloonRect();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right - r.left, 50);
}

}  // namespace

// The start menu's hit rules and taps, and the splash's start signal.

#include "shell/StartMenuWindow.h"

#include <gtest/gtest.h>

#include "PlatformDisplay.h"
#include "PlatformTestRoot.h"
#include "shell/NaviApp.h"
#include "shell/SplashWindow.h"

namespace {

// Regions 0 to 3 are the top-left, top-right, bottom-left and bottom-right quadrants, 4 is the
// centre and -1 is no region. Points are in the menu's own coordinates, not the screen's.
TEST(StartMenuHitTest, RegionsByTheQuadrantAndCentreRules) {
    struct Case {
        int x, y, region;
    };
    // Several points sit near an edge: (80, 50) is already the centre while (65, 50) is still top
    // left, and x 240 still counts as bottom right while x 241 is outside.
    const Case cases[] = {
        {10, 10, 0},   {100, 46, 0},  {100, 100, 4}, {80, 50, 4},   {170, 100, 1}, {200, 20, 1},
        {140, 68, 1},  {140, 90, 4},  {10, 200, 2},  {80, 200, 2},  {80, 140, -1}, {200, 200, 3},
        {150, 180, 3}, {150, 130, -1}, {65, 50, 0}, {115, 125, -1}, {170, 50, 1},  {240, 239, 3}, {241, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(StartMenuWindow::HitTest(c.x, c.y), c.region);
    }
    // A release counts by the pressed region's own rule.
    EXPECT_TRUE(StartMenuWindow::ReleaseCompletes(4, 100, 100));
    // HitTest gives region 1 for (170, 100), yet a press that began in the centre completes there,
    // so comparing two HitTest results would not do the same job.
    EXPECT_TRUE(StartMenuWindow::ReleaseCompletes(4, 170, 100)) << "inside the centre shape";
    EXPECT_FALSE(StartMenuWindow::ReleaseCompletes(1, 10, 10));
    EXPECT_TRUE(StartMenuWindow::ReleaseCompletes(3, 120, 200)) << "the bottom-right quadrant from x 120";
    EXPECT_FALSE(StartMenuWindow::ReleaseCompletes(-1, 10, 10));
}

// An owner window takes the place of the main window and records what the menu and the splash send
// it, in order, so the tests can check both the count and the position of each message.
class StartMenuTapTest : public ::testing::Test {
protected:
    // A window procedure is a plain function without a fixture pointer, so this and the list it
    // fills are static. SetUp must therefore clear the list, or one test's messages would count in
    // the next.
    static LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND || message == WM_GPS_START || message == WM_START_UP) {
            received.push_back({message, LOWORD(wParam)});
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    void SetUp() override {
        platform::StartDisplay(platform::DisplayBackend::Headless, 240, 320, 1);
        received.clear();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.lpszClassName = u"StartMenuOwner";
        RegisterClassW(&windowClass);
        owner = CreateWindowExW(0, u"StartMenuOwner", u"", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                                nullptr);
    }
    void TearDown() override {
        platform::ResetWindowManager();
        platform::StopDisplay();
    }
    // The menu is centred: window (0, 0) is screen (0, 40).
    static void Tap(int downX, int downY, int upX, int upY) {
        // The 240 high menu on a 320 high screen leaves (320 - 240) / 2 = 40 rows above it.
        platform::InjectStylusDown(downX, downY + 40);
        platform::InjectStylusUp(upX, upY + 40);
        platform::PumpMessages();
    }

    struct Received {
        UINT message;
        WORD command;
    };
    static inline std::vector<Received> received;
    platform::ScopedDeviceRoot root;
    HWND owner = nullptr;
    StartMenuWindow menu;
};

TEST_F(StartMenuTapTest, ShowingEntersTheMapViewAndATapActsOnRelease) {
    ASSERT_NE(menu.Show(owner), nullptr);
    platform::PumpMessages();
    // Show alone makes the menu post command 1103, so each later showing adds one entry ahead of
    // the tap's own.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].command, 1103);
    EXPECT_EQ(menu.Show(owner), menu.m_hWnd) << "shown once";

    Tap(170, 20, 10, 10);   // pressed top right, released top left
    EXPECT_NE(menu.m_hWnd, nullptr) << "the menu stays";
    Tap(80, 140, 80, 140);  // no region
    EXPECT_NE(menu.m_hWnd, nullptr);
    EXPECT_EQ(received.size(), 1u);

    Tap(100, 100, 100, 100);   // the centre: Find
    EXPECT_EQ(menu.m_hWnd, nullptr);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].command, 1006);

    menu.Show(owner);
    platform::PumpMessages();
    Tap(200, 20, 200, 20);   // GPS
    // Entry 2 is the 1103 of the second showing and entry 3 is the tap, which makes four.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[3].message, WM_GPS_START);
    menu.Show(owner);
    platform::PumpMessages();
    Tap(20, 200, 20, 200);   // My POI
    ASSERT_EQ(received.size(), 6u);
    EXPECT_EQ(received[5].command, 1005);
}

TEST_F(StartMenuTapTest, SplashAsksForStartUpOnce) {
    SplashWindow splash;
    splash.Show(owner);
    ASSERT_NE(splash.m_hWnd, nullptr);
    platform::PumpMessagesFor(100);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_START_UP);
    // A second wait shows that the start signal is not repeated while the splash stays up.
    platform::PumpMessagesFor(100);
    EXPECT_EQ(received.size(), 1u);
    SendMessageW(splash.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(splash.m_hWnd, nullptr);
}

}  // namespace

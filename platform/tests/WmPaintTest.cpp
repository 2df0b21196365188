// Painting: erase and paint order, synchronous updates, clipping of children and of windows above.

#include "WmTestSupport.h"

namespace {

// White is also what the class brush erases with, and black is what a WS_BORDER edge shows, so a
// probe for either must be placed where the two sources cannot be confused.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Fills in client coordinates and leaves the clipping to the DC, so it serves for a paint DC as
// well as for one from GetDC. The brush is never selected into the DC and can be deleted at once.
void FillClient(HWND w, HDC dc, COLORREF color) {
    RECT r;
    GetClientRect(w, &r);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

}  // namespace

// Checks read single pixels of the headless screen, so drawing has to be finished first, by
// pumping or by a synchronous update. The colour travels in each window's user data.
class WmPaintTest : public WmTest {
protected:
    // Windows paint their whole client area in the colour stored in their user data.
    void PaintInOwnColour() {
        // One handler serves all windows since it captures nothing, and a changed colour shows
        // only at that window's next paint. User data starts as 0, which is black, so it must be
        // set before the first paint. BeginPaint also validates the window; without it WM_PAINT
        // would keep coming.
        s_handler = [](HWND w, UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            FillClient(w, dc, static_cast<COLORREF>(GetWindowLongW(w, GWL_USERDATA)));
            EndPaint(w, &ps);
            return true;
        };
    }
};

TEST_F(WmPaintTest, EraseComesBeforePaintOnlyWhenAsked) {
    HWND w = Top({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    platform::PumpMessages();
    EXPECT_EQ(platform::ScreenPixel(50, 50), kWhite);   // the class brush COLOR_WINDOW + 1
    HWND erasedWith = nullptr;
    s_handler = [&erasedWith](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_ERASEBKGND) erasedWith = reinterpret_cast<HWND>(wParam);
        return false;
    };
    struct Case {
        BOOL erase;
        std::vector<UINT> expected;
    };
    // WM_PAINT is logged on entry, before the default procedure begins the paint and causes the
    // erase, so it stands first in the list.
    const Case kCases[] = {{TRUE, {WM_PAINT, WM_ERASEBKGND}}, {FALSE, {WM_PAINT}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.erase);
        ClearLog();
        erasedWith = nullptr;
        InvalidateRect(w, nullptr, c.erase);
        platform::PumpMessages();
        // WM_ERASEBKGND is sent from inside BeginPaint, with the paint DC in wParam.
        EXPECT_EQ(Messages(w, {WM_PAINT, WM_ERASEBKGND}), c.expected);
        EXPECT_EQ(erasedWith != nullptr, c.erase == TRUE);
    }
    // Nothing more once validated.
    ClearLog();
    platform::PumpMessages();
    EXPECT_TRUE(Messages(w, {WM_PAINT}).empty());
}

TEST_F(WmPaintTest, UpdateWindowPaintsAtOnceAndGetDcDrawingStays) {
    PaintInOwnColour();
    // Created hidden, so that the colour is in place before showing it makes a paint necessary.
    HWND w = Top({0, 0, 100, 100}, WS_POPUP);
    SetWindowLongW(w, GWL_USERDATA, kBlue);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);   // no message loop: the paint happened inside the call
    EXPECT_EQ(platform::ScreenPixel(10, 10), kBlue);
    HDC dc = GetDC(w);
    SetPixel(dc, 20, 20, kGreen);
    ReleaseDC(w, dc);
    // If the drawing through GetDC had made the window invalid, this pump would paint it blue
    // again and the green pixel would be lost.
    platform::PumpMessages();
    EXPECT_EQ(platform::ScreenPixel(20, 20), kGreen);
    EXPECT_TRUE(UpdateWindow(w));   // nothing pending: no paint
    // The one paint in the whole test is that of the first UpdateWindow.
    EXPECT_EQ(Messages(w, {WM_PAINT}).size(), 1u);
}

TEST_F(WmPaintTest, ParentsClipChildrenAndHigherWindowsClipLowerOnes) {
    PaintInOwnColour();
    HWND parent = Top({0, 0, 200, 200}, WS_POPUP);
    SetWindowLongW(parent, GWL_USERDATA, kRed);
    HWND child = Child(parent, 1, {10, 10, 50, 50});
    SetWindowLongW(child, GWL_USERDATA, kBlue);
    HWND bordered = Child(parent, 2, {100, 100, 150, 150}, WS_CHILD | WS_VISIBLE | WS_BORDER);
    SetWindowLongW(bordered, GWL_USERDATA, kGreen);
    ShowWindow(parent, SW_SHOW);
    platform::PumpMessages();
    struct Probe {
        int x, y;
        COLORREF expected;
    };
    // Right and bottom edges lie outside a rectangle: 49 still belongs to the child and 50 to the
    // parent. The bordered child covers 100 to 149, so 100 and 149 are border and 101 is its
    // client area.
    const Probe kAfterShow[] = {{5, 5, kRed}, {10, 10, kBlue}, {49, 49, kBlue}, {50, 50, kRed},
                                {100, 100, kBlack}, {101, 101, kGreen}, {149, 120, kBlack}};
    for (const Probe& p : kAfterShow) EXPECT_EQ(platform::ScreenPixel(p.x, p.y), p.expected) << p.x << "," << p.y;

    // The parent repaints alone: the child keeps what it drew.
    SetWindowLongW(child, GWL_USERDATA, kWhite);
    InvalidateRect(parent, nullptr, TRUE);
    platform::PumpMessages();
    EXPECT_EQ(platform::ScreenPixel(20, 20), kBlue);

    // A window above clips one below, even through its GetDC.
    HWND above = Top({0, 0, 30, 30}, WS_POPUP | WS_VISIBLE);
    SetWindowLongW(above, GWL_USERDATA, kGreen);
    platform::PumpMessages();
    HDC dc = GetDC(parent);
    // The fill covers the parent's client area, but the window above keeps its 30 by 30 corner: 5
    // stays green while 35 turns black.
    FillClient(parent, dc, kBlack);
    ReleaseDC(parent, dc);
    EXPECT_EQ(platform::ScreenPixel(5, 5), kGreen);
    EXPECT_EQ(platform::ScreenPixel(35, 5), kBlack);
    EXPECT_EQ(platform::ScreenPixel(215, 5), kUnpainted);   // outside the parent

    // Hiding the window above repaints what it covered.
    ShowWindow(above, SW_HIDE);
    platform::PumpMessages();
    EXPECT_EQ(platform::ScreenPixel(5, 5), kRed);
    // The child's user data has been white since the earlier step, so white here, where blue had
    // been drawn, shows that the child was really painted again.
    EXPECT_EQ(platform::ScreenPixel(15, 15), kWhite);   // the child's part of it
}

TEST_F(WmPaintTest, RedrawOffHoldsPaintsBack) {
    HWND w = Top({0, 0, 50, 50});
    platform::PumpMessages();
    ClearLog();
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    platform::PumpMessages();
    EXPECT_TRUE(Messages(w, {WM_PAINT}).empty());
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    // No new InvalidateRect is needed: one paint follows from switching redraw on again.
    platform::PumpMessages();
    EXPECT_EQ(Messages(w, {WM_PAINT}).size(), 1u);
}

TEST_F(WmPaintTest, TransparentChildNeitherClipsNorTakesTheStylus) {
    PaintInOwnColour();
    HWND parent = Top({0, 0, 200, 200}, WS_POPUP);
    SetWindowLongW(parent, GWL_USERDATA, kRed);
    // A normal sibling on top would cut the button out of the drawing and take its taps. With
    // WS_EX_TRANSPARENT the button draws at 30,30 although the frame lies above it.
    HWND frame = CreateWindowExW(WS_EX_TRANSPARENT, u"WmTest", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, nullptr,
                                 nullptr, nullptr);   // created first: above the button
    SetWindowLongW(frame, GWL_USERDATA, kGreen);
    HWND button = Child(parent, 1, {20, 20, 60, 60});
    SetWindowLongW(button, GWL_USERDATA, kBlue);
    ShowWindow(parent, SW_SHOW);
    platform::PumpMessages();
    EXPECT_EQ(platform::ScreenPixel(30, 30), kBlue);
    ClearLog();
    // The first point lies in both frame and button and goes to the button. The second lies in the
    // frame alone and falls through to the parent.
    platform::InjectTap(30, 30);
    platform::InjectTap(10, 10);
    platform::PumpMessages();
    EXPECT_EQ(Messages(button, {WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_EQ(Messages(parent, {WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_TRUE(Messages(frame, {WM_LBUTTONDOWN}).empty());
}

TEST_F(WmPaintTest, MovingAChildRepaintsWhatItUncoversOnlyWhenAskedTo) {
    PaintInOwnColour();
    HWND parent = Top({0, 0, 200, 200});
    SetWindowLongW(parent, GWL_USERDATA, kRed);
    HWND balloon = Child(parent, 1, {10, 10, 60, 40}, WS_CHILD | WS_VISIBLE | WS_BORDER);
    SetWindowLongW(balloon, GWL_USERDATA, kWhite);
    platform::PumpMessages();
    EXPECT_EQ(platform::ScreenPixel(30, 20), kWhite);
    struct Case {
        BOOL repaint;
        COLORREF uncovered;
    };
    for (const Case& c : {Case{FALSE, kWhite}, Case{TRUE, kRed}}) {
        SCOPED_TRACE(c.repaint);
        // Puts the balloon back to 10,10 to 60,40 and paints it, so that each case starts with
        // white at 30,20.
        MoveWindow(balloon, 10, 10, 50, 30, FALSE);
        InvalidateRect(balloon, nullptr, TRUE);
        platform::PumpMessages();
        ASSERT_EQ(platform::ScreenPixel(30, 20), kWhite);
        ClearLog();
        // Shrinking to nothing uncovers the whole balloon. With FALSE the parent is not
        // invalidated and the old white stays; with TRUE the parent paints red there.
        MoveWindow(balloon, 0, 0, 0, 0, c.repaint);
        const auto sizes = Messages(balloon, {WM_SIZE, WM_MOVE});
        EXPECT_EQ(sizes, (std::vector<UINT>{WM_MOVE, WM_SIZE}));
        platform::PumpMessages();
        EXPECT_EQ(platform::ScreenPixel(30, 20), c.uncovered);
        // Repaints the parent, so that white left behind by the FALSE case cannot carry over into
        // the next one.
        InvalidateRect(parent, nullptr, FALSE);
        platform::PumpMessages();
    }
}

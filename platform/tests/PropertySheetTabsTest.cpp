// The tab control the property sheets use: tabs inserted and removed, the selection kept on its
// tab, a tap asking the parent first, and the display area left beside the strip.

#include "CommonControlsTestSupport.h"

namespace {

class PropertySheetTabsTest : public CommonControlsTest {
protected:
    HWND parent = nullptr;
    HWND tab = nullptr;

    void Make(DWORD style) {
        parent = Top({0, 0, 240, 320});
        tab = Control(parent, WC_TABCONTROLW, 0x3020, style, RECT{0, 100, 240, 300});
        ASSERT_NE(tab, nullptr);
        const char16_t* titles[] = {u"Points", u"Roads", u"Learned"};
        for (int i = 0; i < 3; ++i) {
            TCITEMW item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = const_cast<LPWSTR>(titles[i]);
            item.lParam = 10 + i;
            ASSERT_EQ(SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item)), i);
        }
    }

    RECT TabRect(int index) {
        RECT r{};
        EXPECT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
        return r;
    }

    void TapTab(int index) {
        const RECT r = TabRect(index);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(tab, &p);
        platform::InjectTap(p.x, p.y);
        platform::PumpMessages();
    }
};

TEST_F(PropertySheetTabsTest, ATapAsksTheParentAndMovesTheSelection) {
    Make(TCS_BOTTOM);
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);   // the first tab inserted is chosen
    // At the bottom: the tabs lie along the control's lower edge.
    EXPECT_EQ(TabRect(0).bottom, 200);
    EXPECT_GT(TabRect(1).left, TabRect(0).left);

    TapTab(2);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
    std::vector<UINT> codes;
    for (const Notice& n : s_notices) codes.push_back(n.code);
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));

    // A parent that answers TCN_SELCHANGING with TRUE keeps the tab.
    s_parentHandler = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != TCN_SELCHANGING) return false;
        result = TRUE;
        return true;
    };
    s_notices.clear();
    TapTab(0);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(NoticesOf(TCN_SELCHANGE).empty());

    // The chosen tab is drawn in the window colour, the strip beside the tabs in the face colour.
    platform::PumpMessages();
    const RECT chosen = TabRect(2);
    POINT inside{chosen.left + 3, chosen.top + 3};
    ClientToScreen(tab, &inside);
    EXPECT_EQ(platform::ScreenPixel(inside.x, inside.y), GetSysColor(COLOR_WINDOW));
    POINT strip{236, chosen.top + 3};
    ClientToScreen(tab, &strip);
    EXPECT_EQ(platform::ScreenPixel(strip.x, strip.y), GetSysColor(COLOR_BTNFACE));
}

TEST_F(PropertySheetTabsTest, ItemsSelectionAndDisplayArea) {
    Make(0);
    TCITEMW get{};
    WCHAR text[16] = {};
    get.mask = TCIF_TEXT | TCIF_PARAM;
    get.pszText = text;
    get.cchTextMax = 16;
    EXPECT_TRUE(SendMessageW(tab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&get)));
    EXPECT_EQ(std::u16string(text), u"Roads");
    EXPECT_EQ(get.lParam, 11);
    EXPECT_FALSE(SendMessageW(tab, TCM_GETITEMW, 3, reinterpret_cast<LPARAM>(&get)));

    EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 2, 0), 0);   // the previous selection
    EXPECT_TRUE(NoticesOf(TCN_SELCHANGE).empty());           // a message changes it quietly
    EXPECT_TRUE(SendMessageW(tab, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);   // still "Learned"
    EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 5, 0), -1);

    // At the top the display area starts below the strip; with TCS_BOTTOM it ends above it.
    RECT area{0, 0, 240, 200};
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GT(area.top, 0);
    EXPECT_EQ(area.bottom, 200);
    SetWindowLongW(tab, GWL_STYLE, GetWindowLongW(tab, GWL_STYLE) | TCS_BOTTOM);
    RECT bottom{0, 0, 240, 200};
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&bottom));
    EXPECT_EQ(bottom.top, 0);
    EXPECT_EQ(bottom.bottom, 200 - area.top);
    SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&bottom));
    EXPECT_EQ(bottom.bottom, 200);

    EXPECT_TRUE(SendMessageW(tab, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), -1);
}

}  // namespace

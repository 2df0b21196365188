// The list view driven through its messages and the stylus: items and callbacks, selection
// notifications, activation, owner data, owner-drawn rows, sorting, check boxes, tap-and-hold,
// scrolling, redraw switching and the icon view.

#include <algorithm>

#include "CommonControlsTestSupport.h"
#include "wstr.h"

namespace {

// Holds one list view inside a 240 x 320 parent. Make has to run before the other helpers, which
// all work on `list`. Notifications collect in s_notices, and a test clears them before a step
// when its counts should cover that step alone.
class ListViewTest : public CommonControlsTest {
protected:
    HWND parent = nullptr;
    HWND list = nullptr;

    // The extended style goes out as both mask and value, so only the named bits change. An ASSERT
    // that fails in here leaves this helper, not the calling test.
    void Make(DWORD style, DWORD exStyle = 0, RECT r = {0, 0, 240, 200}) {
        parent = Top({0, 0, 240, 320});
        ASSERT_NE(parent, nullptr);
        list = Control(parent, WC_LISTVIEWW, 1006, style, r);
        ASSERT_NE(list, nullptr);
        if (exStyle) SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, exStyle, exStyle);
    }

    // The column index doubles as the sub-item number, which is what a click on the column's
    // header reports later.
    void AddColumn(int index, int width, const WCHAR* title) {
        LVCOLUMNW c{};
        c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        c.cx = width;
        c.pszText = const_cast<LPWSTR>(title);
        c.iSubItem = index;
        ASSERT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&c)), index);
    }

    // Returns the index the item really got, which differs from `index` when that lies past the
    // end. The text may be LPSTR_TEXTCALLBACKW and the image I_IMAGECALLBACK; the list then asks
    // its parent for them when it needs them.
    LRESULT AddItem(int index, const WCHAR* text, LPARAM param, int image = 0) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        item.iItem = index;
        item.pszText = const_cast<LPWSTR>(text);
        item.lParam = param;
        item.iImage = image;
        return SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }

    RECT ItemRect(int index, int part = LVIR_BOUNDS) {
        RECT r{};
        // LVM_GETITEMRECT reads the wanted part from `left` and then overwrites the whole
        // rectangle with the answer, in client coordinates of the list.
        r.left = part;
        EXPECT_TRUE(SendMessageW(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
        return r;
    }

    POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    // Uses client coordinates as screen coordinates, which holds only while the list sits at the
    // screen's top left corner. The item must also be scrolled into view, or the tap lands
    // elsewhere. Pumping delivers the tap, so its notifications have arrived on return.
    void TapItem(int index) {
        const POINT p = Middle(ItemRect(index));
        platform::InjectTap(p.x, p.y);
        platform::PumpMessages();
    }

    // The item index travels in wParam and the sub-item in the structure. The zeroed buffer gives
    // an empty string when nothing is copied. For a callback item this call itself causes an
    // LVN_GETDISPINFOW, which matters to tests that count them.
    std::u16string Text(int index, int subItem) {
        WCHAR buffer[64] = {};
        LVITEMW item{};
        item.iSubItem = subItem;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessageW(list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
};

TEST_F(ListViewTest, ItemsTextsAndCallbacksCarryTheirParam) {
    Make(LVS_REPORT | LVS_SINGLESEL);
    AddColumn(0, 150, u"Name");
    AddColumn(1, 60, u"Km");
    EXPECT_EQ(AddItem(0, u"Taipei", 100), 0);
    EXPECT_EQ(AddItem(99, LPSTR_TEXTCALLBACKW, 200), 1);   // past the end: appended
    // Inserting at 0 pushes the others down: Keelung is now 0, Taipei 1 and the callback item 2.
    // The checks below use these positions.
    EXPECT_EQ(AddItem(0, u"Keelung", 300), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);

    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<LPWSTR>(u"12");
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_EQ(Text(0, 0), u"Keelung");
    EXPECT_EQ(Text(1, 0), u"Taipei");
    EXPECT_EQ(Text(1, 1), u"12");
    EXPECT_EQ(Text(2, 1), u"");

    // The callback item asks the parent, and the request names the item and its lParam.
    s_notices.clear();
    EXPECT_EQ(Text(2, 0), u"Row 2");
    const auto asks = NoticesOf(LVN_GETDISPINFOW);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].item, 2);
    EXPECT_EQ(asks[0].lParam, 200);

    LVITEMW get{};
    get.mask = LVIF_PARAM;
    get.iItem = 2;
    EXPECT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_EQ(get.lParam, 200);
    // With three items, 3 is the first index out of range.
    get.iItem = 3;
    EXPECT_FALSE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));

    // A truncated copy keeps its terminator.
    WCHAR small[4] = {u'x', u'x', u'x', u'x'};
    LVITEMW cut{};
    cut.pszText = small;
    cut.cchTextMax = 4;
    // The result counts the characters copied without the terminator: a buffer of 4 takes 3 of the
    // 7 letters of Keelung.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cut)), 3);
    EXPECT_EQ(std::u16string(small), u"Kee");

    EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 0, 0));
    // Two items are left after the first delete, so index 5 fails and must not disturb them.
    EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, 5, 0));
    EXPECT_EQ(Text(0, 0), u"Taipei");
}

TEST_F(ListViewTest, TapSelectsNotifiesAndActivatesOnce) {
    // With one-click activation a single tap both selects and activates, so one tap has to yield
    // one change notice and one activation.
    Make(LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    AddColumn(0, 220, u"");
    for (int i = 0; i < 5; ++i) AddItem(i, u"place", 10 + i);
    platform::PumpMessages();
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), -1);

    TapItem(1);
    auto changes = NoticesOf(LVN_ITEMCHANGED);
    // Selection and focus arrive together in one notice, not one for each bit.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].item, 1);
    EXPECT_EQ(changes[0].newState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(changes[0].lParam, 11);
    auto activations = NoticesOf(LVN_ITEMACTIVATE);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].item, 1);
    EXPECT_EQ(activations[0].lParam, 11);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 1);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    // Starting from -1 includes item 0 in the search, so this finds the first selected item of the
    // whole list.
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);

    // The whole selected row is in the highlight colour; the next row is not.
    platform::PumpMessages();
    const RECT row = ItemRect(1);
    // The sample point lies 3 pixels from the right edge, well clear of the short label, so it
    // shows the row's background and not a letter.
    EXPECT_EQ(platform::ScreenPixel(row.right - 3, row.top + 1), GetSysColor(COLOR_HIGHLIGHT));
    const RECT next = ItemRect(2);
    EXPECT_EQ(platform::ScreenPixel(next.right - 3, next.top + 1), GetSysColor(COLOR_WINDOW));

    // Another tap moves the selection: the old item reports losing it, the new one gaining it.
    s_notices.clear();
    TapItem(3);
    changes = NoticesOf(LVN_ITEMCHANGED);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].item, 1);
    EXPECT_EQ(changes[0].newState & LVIS_SELECTED, 0u);
    EXPECT_EQ(changes[1].item, 3);
    EXPECT_EQ(changes[1].newState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 3);

    // Selecting through the message notifies at once and in a single-selection list clears the other.
    s_notices.clear();
    LVITEMW state{};
    // The mask says which bits to change and the state gives their new values. Both bits are set
    // here, so the item gains selection and focus.
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state)));
    // One notice is for item 3 losing the selection, the other for item 0 gaining it.
    EXPECT_EQ(NoticesOf(LVN_ITEMCHANGED).size(), 2u);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 3, LVIS_SELECTED), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 0);
    // The mask still names both bits, so a state of 0 clears them. With nothing selected the mark
    // returns to -1.
    state.state = 0;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), -1);
}

// The first tap may only select. The notices are not cleared between the taps, so the final count
// of 1 covers both of them.
TEST_F(ListViewTest, WithoutOneClickActivationASecondTapActivates) {
    Make(LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    AddColumn(0, 220, u"");
    AddItem(0, u"a", 1);
    AddItem(1, u"b", 2);
    TapItem(0);
    EXPECT_TRUE(NoticesOf(LVN_ITEMACTIVATE).empty());
    TapItem(0);
    EXPECT_EQ(NoticesOf(LVN_ITEMACTIVATE).size(), 1u);
}

TEST_F(ListViewTest, OwnerDataAsksOnlyForTheRowsItShows) {
    Make(LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA | LVS_NOCOLUMNHEADER, LVS_EX_FULLROWSELECT);
    AddColumn(0, 200, u"");
    // An owner-data list stores no items, so inserting one is refused; its rows exist only through
    // the count set next.
    EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, 0), -1);
    SendMessageW(list, LVM_SETITEMCOUNT, 5000, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 5000);
    platform::PumpMessages();

    const int page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(page, 3);
    // The range reaches one row past the full page, because a row cut off by the lower edge is
    // painted too. With a page of 10 and top 0, rows 0 to 10 may be asked for.
    auto shownRange = [&](int top) {
        for (const Notice& n : NoticesOf(LVN_GETDISPINFOW)) {
            EXPECT_GE(n.item, top);
            EXPECT_LE(n.item, top + page);
        }
    };
    EXPECT_FALSE(NoticesOf(LVN_GETDISPINFOW).empty());
    shownRange(0);
    const auto hints = NoticesOf(LVN_ODCACHEHINT);
    ASSERT_FALSE(hints.empty());
    // The latest cache hint has to begin at the first row shown, which is still row 0.
    EXPECT_EQ(hints.back().item, 0);

    // Page down through the scroll bar at the right edge, then jump far with ensure-visible.
    s_notices.clear();
    // At row 0 of 5000 the thumb is near the top, so a tap at y 150 hits the track below it and
    // moves down by one page.
    platform::InjectTap(235, 150);
    platform::PumpMessages();
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), page);
    // This check comes before Text, which sends a request of its own.
    shownRange(page);
    EXPECT_EQ(Text(page, 0), u"Row " + Number(page));

    s_notices.clear();
    // FALSE means a partly visible row is not enough: 4321 has to lie among the full rows, from
    // top to top + page - 1.
    EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 4321, FALSE));
    platform::PumpMessages();
    const int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    EXPECT_LE(top, 4321);
    EXPECT_GT(top + page, 4321);
    shownRange(top);

    // Scroll messages move the view by lines and pages.
    const int before = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    // Step by step the top row goes to before + 1, before + 1 - page, before + 2 - page, before +
    // 2 and back to before. Ending where it began keeps `top` valid and row 4321 on screen for the
    // tap that follows.
    SendMessageW(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), before + 1);
    SendMessageW(list, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), before + 1 - page);
    SendMessageW(list, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), before + 2);
    SendMessageW(list, WM_VSCROLL, SB_LINEUP, 0);
    SendMessageW(list, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), before);
    platform::PumpMessages();

    // Selection of a virtual row is kept by the list.
    s_notices.clear();
    TapItem(4321);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 4321);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 4321, LVIS_SELECTED), LVIS_SELECTED);
    shownRange(top);

    // Dragging the thumb to the bottom shows the last rows.
    SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
    platform::PumpMessages();
    // Row 0 is at the top again, so the press at y 20 grips the thumb. The drag ends on the last
    // pixel line of the 200 pixel list, and the view stops at 5000 - page, where the last page is
    // full.
    platform::InjectStylusDown(235, 20);
    platform::InjectStylusMove(235, 199);
    platform::InjectStylusUp(235, 199);
    platform::PumpMessages();
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 5000 - page);
}

TEST_F(ListViewTest, OwnerDrawnRowsAreMeasuredAgainAfterDeleteAll) {
    // The height the parent answers with when asked to measure a row. It is set before the list
    // exists so that it is in place whenever the list asks.
    s_rowHeight = 20;
    Make(LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, LVS_EX_FULLROWSELECT);
    AddColumn(0, 200, u"");
    for (int i = 0; i < 3; ++i) AddItem(i, u"", 50 + i);
    platform::PumpMessages();
    // In a fixed-height list one measurement serves all three rows.
    EXPECT_EQ(s_measures, 1);
    ASSERT_EQ(s_draws.size(), 3u);
    EXPECT_EQ(s_draws[1].itemID, 1u);
    EXPECT_EQ(s_draws[1].CtlType, static_cast<UINT>(ODT_LISTVIEW));
    EXPECT_EQ(s_draws[1].CtlID, 1006u);
    // The item data is the lParam given at insertion, here 50 + 1.
    EXPECT_EQ(s_draws[1].itemData, 51u);
    EXPECT_EQ(s_draws[1].rcItem.top, 20);
    EXPECT_EQ(s_draws[1].rcItem.bottom - s_draws[1].rcItem.top, 20);
    // The drawn row ends with its 200 pixel column, not at the edge of the 240 pixel list.
    EXPECT_EQ(s_draws[1].rcItem.right, 200);

    TapItem(2);
    // The tap has already repainted rows while it was pumped. Clearing now leaves exactly one full
    // paint, one draw for each row, after the invalidation.
    s_draws.clear();
    InvalidateRect(list, nullptr, TRUE);
    platform::PumpMessages();
    ASSERT_EQ(s_draws.size(), 3u);
    EXPECT_EQ(s_draws[2].itemState & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));
    EXPECT_EQ(s_draws[0].itemState & ODS_SELECTED, 0u);

    // The rows of the next filling are measured anew.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    // The height changes after the old rows are gone and before new ones arrive, so the list must
    // drop its stored height on delete-all to notice it. s_measures is never reset here, hence the
    // total of 2.
    s_rowHeight = 28;
    for (int i = 0; i < 2; ++i) AddItem(i, u"", i);
    s_draws.clear();
    platform::PumpMessages();
    EXPECT_EQ(s_measures, 2);
    ASSERT_EQ(s_draws.size(), 2u);
    EXPECT_EQ(s_draws[1].rcItem.top, 28);
}

TEST_F(ListViewTest, ColumnClickSortsThroughTheCallback) {
    Make(LVS_REPORT | LVS_SINGLESEL);
    AddColumn(0, 120, u"Name");
    AddColumn(1, 100, u"Dist");
    const int values[] = {30, 10, 20};
    for (int i = 0; i < 3; ++i) AddItem(i, i == 0 ? u"c" : i == 1 ? u"a" : u"b", values[i]);
    platform::PumpMessages();
    // Selects "c", which has the largest value and so ends up last, at index 2, after the sort.
    TapItem(0);   // the mark follows its item through the sort
    s_notices.clear();

    // The header is above the first row; the second column's header reports sub-item 1.
    const RECT first = ItemRect(0);
    ASSERT_GT(first.top, 4);
    // Column 0 spans x 0 to 119 and column 1 x 120 to 219, so 170 is the middle of the second
    // header. Half of the first row's top is a point inside the header.
    platform::InjectTap(170, first.top / 2);
    platform::PumpMessages();
    const auto clicks = NoticesOf(LVN_COLUMNCLICK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].subItem, 1);
    // A tap on the header must not change any item's selection.
    EXPECT_TRUE(NoticesOf(LVN_ITEMCHANGED).empty());

    // Static, because the comparison has to convert to a plain function pointer and therefore
    // cannot capture a local variable.
    static LPARAM lastSortParam = 0;
    auto compare = [](LPARAM a, LPARAM b, LPARAM sortParam) -> int {
        lastSortParam = sortParam;
        // The sort hands over the lParam values of two items, not their indexes. A negative result
        // puts a first: 10 - 30 = -20 places "a" before "c".
        return static_cast<int>(a - b);
    };
    // The 77 in wParam reaches each comparison unchanged as its third argument.
    EXPECT_TRUE(SendMessageW(list, LVM_SORTITEMS, 77, reinterpret_cast<LPARAM>(static_cast<PFNLVCOMPARE>(compare))));
    EXPECT_EQ(lastSortParam, 77);
    EXPECT_EQ(Text(0, 0), u"a");
    EXPECT_EQ(Text(1, 0), u"b");
    EXPECT_EQ(Text(2, 0), u"c");
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 2);
}

TEST_F(ListViewTest, CheckBoxesAreStateImagesToggledByTheStylus) {
    Make(LVS_REPORT | LVS_NOCOLUMNHEADER, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    AddColumn(0, 200, u"");
    AddItem(0, u"Gas stations", 0);
    AddItem(1, u"Parking", 1);
    // A check box is a state image number kept in bits 12 to 15 of the item state: 1 (0x1000) is
    // unchecked and 2 (0x2000) is checked. A new item starts unchecked.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));

    LVITEMW check{};
    check.state = INDEXTOSTATEIMAGEMASK(2);
    // The mask covers only the state image, so checking the box leaves selection and focus alone.
    check.stateMask = LVIS_STATEIMAGEMASK;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&check));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));

    platform::PumpMessages();
    s_notices.clear();
    const RECT row = ItemRect(1);
    // Eight pixels from the row's left edge is inside the box, while TapItem would hit the middle
    // of the row.
    platform::InjectTap(row.left + 8, (row.top + row.bottom) / 2);
    platform::PumpMessages();
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    const auto changes = NoticesOf(LVN_ITEMCHANGED);
    // Only the first notice is examined. It must be the toggle from 1 to 2, and others may follow
    // it.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0].item, 1);
    EXPECT_EQ(changes[0].oldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changes[0].newState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    // A tap on the text leaves the box alone.
    TapItem(0);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
}

TEST_F(ListViewTest, TapAndHoldReportsTheItemInsteadOfActivating) {
    // The list starts at y 40 on purpose, so that client and screen coordinates differ. That rules
    // out TapItem here, and each stylus position adds the 40 by hand.
    Make(LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, LVS_EX_ONECLICKACTIVATE, RECT{0, 40, 240, 240});
    AddColumn(0, 220, u"");
    for (int i = 0; i < 4; ++i) AddItem(i, u"x", i);
    platform::PumpMessages();
    const POINT p = Middle(ItemRect(2));
    platform::InjectStylusDown(p.x, p.y + 40);
    // After 400 ms nothing may be reported yet, and by 600 ms the hold must have been, so the
    // list's limit lies between the two.
    platform::PumpMessagesFor(400);
    EXPECT_TRUE(NoticesOf(kGnContextMenu).empty());
    platform::PumpMessagesFor(200);
    platform::InjectStylusUp(p.x, p.y + 40);
    platform::PumpMessages();
    const auto holds = NoticesOf(kGnContextMenu);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].item, 2);
    EXPECT_EQ(holds[0].at.x, p.x);
    EXPECT_EQ(holds[0].at.y, p.y + 40);   // screen coordinates
    // The list has one-click activation, yet lifting the stylus after a hold must not activate.
    // The item is still selected, as the mark shows.
    EXPECT_TRUE(NoticesOf(LVN_ITEMACTIVATE).empty());
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 2);

    // Moving away while down is no hold.
    s_notices.clear();
    platform::InjectStylusDown(p.x, p.y + 40);
    platform::InjectStylusMove(p.x + 20, p.y + 40);
    // 700 ms is longer than the 600 ms that sufficed above, so it is the 20 pixel move that
    // prevents the hold and not a lack of time.
    platform::PumpMessagesFor(700);
    platform::InjectStylusUp(p.x + 20, p.y + 40);
    platform::PumpMessages();
    EXPECT_TRUE(NoticesOf(kGnContextMenu).empty());
}

TEST_F(ListViewTest, RedrawOffHoldsPaintingUntilTurnedOn) {
    Make(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER);
    AddColumn(0, 200, u"");
    // Finishes the first paint of the empty list, so that nothing from before the switch is still
    // waiting.
    platform::PumpMessages();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < 3; ++i) AddItem(i, u"", i);
    s_draws.clear();
    platform::PumpMessages();
    EXPECT_TRUE(s_draws.empty());
    // Turning redraw on has to repaint by itself, as the test invalidates nothing. Each of the
    // three rows is drawn once, though the content changed several times.
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    platform::PumpMessages();
    EXPECT_EQ(s_draws.size(), 3u);
}

TEST_F(ListViewTest, IconViewLaysOutCellsWithTheNormalImages) {
    // Three 32 x 32 images: red, green, blue.
    HIMAGELIST images = ImageList_Create(32, 32, ILC_COLORDDB, 3, 0);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, 96, 32);
    HGDIOBJ old = SelectObject(memory, strip);
    const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        HBRUSH b = CreateSolidBrush(colors[i]);
        RECT r{i * 32, 0, i * 32 + 32, 32};
        FillRect(memory, &r, b);
        DeleteObject(b);
    }
    // The strip must be out of the DC before it is added, because the image list has to select it
    // itself to read its pixels.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The strip is 96 / 32 = 3 images wide, and the first of them gets index 0.
    ASSERT_EQ(ImageList_Add(images, strip, nullptr), 0);
    DeleteObject(strip);

    Make(LVS_ICON | LVS_SINGLESEL | LVS_AUTOARRANGE);
    // The result is the image list set before, so 0 means there was none.
    EXPECT_EQ(SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images)), 0);
    // Text and image both come from the parent when a cell is drawn. Five items with three images
    // make the image numbers repeat.
    for (int i = 0; i < 5; ++i) AddItem(i, LPSTR_TEXTCALLBACKW, i, I_IMAGECALLBACK);
    platform::PumpMessages();

    const RECT first = ItemRect(0);
    const RECT second = ItemRect(1);
    EXPECT_EQ(second.top, first.top);   // side by side
    EXPECT_GT(second.left, first.left);
    const RECT icon = ItemRect(1, LVIR_ICON);
    EXPECT_EQ(icon.right - icon.left, 32);
    EXPECT_EQ(platform::ScreenPixel(icon.left + 16, icon.top + 16), colors[1]);   // image 1 % 3
    const RECT last = ItemRect(4);
    // Five cells do not fit side by side in 240 pixels, so the last one has to start a lower line.
    EXPECT_GT(last.top, first.top);   // wrapped to the next line

    TapItem(4);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 4);
    // Switching to the report view through the style keeps the items.
    SetWindowLongW(list, GWL_STYLE, (GetWindowLongW(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_REPORT);
    const RECT row = ItemRect(1);
    EXPECT_EQ(row.left, 0);
    EXPECT_GT(row.top, ItemRect(0).top);

    DestroyWindow(parent);
    // The list never owned its image list.
    EXPECT_EQ(ImageList_GetImageCount(images), 3);
    EXPECT_TRUE(ImageList_Destroy(images));
}

TEST_F(ListViewTest, ArrowKeysMoveTheSelectionAndReturnActivates) {
    Make(LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, 0, RECT{0, 0, 240, 60});
    AddColumn(0, 200, u"");
    for (int i = 0; i < 10; ++i) AddItem(i, u"row", i);
    // Key presses go to the window with the focus.
    SetFocus(list);
    platform::InjectKeyPress(VK_DOWN);   // nothing focused yet: the first row
    platform::PumpMessages();
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 0);
    for (int i = 0; i < 6; ++i) platform::InjectKeyPress(VK_DOWN);
    platform::PumpMessages();
    // Six presses from row 0 end at row 6, with selection and focus moving together.
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 6);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 6);
    // The focused row was scrolled into the short list.
    const int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    // Row 6 does not fit into a list 60 pixels high that starts at row 0, so the top row must have
    // moved, though not beyond row 6.
    EXPECT_GT(top, 0);
    EXPECT_LE(top, 6);
    // Up leads from row 6 to row 5, and Return activates that row. The single activation also
    // shows that the arrow keys cause none.
    platform::InjectKeyPress(VK_UP);
    platform::InjectKeyPress(VK_RETURN);
    platform::PumpMessages();
    const auto activations = NoticesOf(LVN_ITEMACTIVATE);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].item, 5);
}

TEST_F(ListViewTest, SmallImagesDrawBeforeTheLabel) {
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLORDDB, 1, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP strip = CreateCompatibleBitmap(memory, 16, 16);
    HGDIOBJ old = SelectObject(memory, strip);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    RECT r{0, 0, 16, 16};
    FillRect(memory, &r, green);
    DeleteObject(green);
    SelectObject(memory, old);
    DeleteDC(memory);
    ImageList_Add(images, strip, nullptr);
    DeleteObject(strip);

    Make(LVS_REPORT | LVS_NOCOLUMNHEADER);
    // The report view takes its icons from the small image list, the icon view from the normal
    // one.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    AddColumn(0, 200, u"");
    AddItem(0, u"with icon", 0, 0);
    platform::PumpMessages();
    const RECT icon = ItemRect(0, LVIR_ICON);
    const RECT label = ItemRect(0, LVIR_LABEL);
    EXPECT_EQ(icon.right - icon.left, 16);
    EXPECT_GE(label.left, icon.right);
    EXPECT_EQ(platform::ScreenPixel(icon.left + 8, icon.top + 8), RGB(0, 200, 0));
    // The list goes first, so that it never refers to an image list that has already been
    // destroyed.
    DestroyWindow(list);
    ImageList_Destroy(images);
}

// A parent that destroys the list from a notification ends the list's handling there.
TEST_F(ListViewTest, AParentMayDestroyTheListFromANotification) {
    Make(LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, LVS_EX_ONECLICKACTIVATE);
    AddColumn(0, 200, u"");
    for (int i = 0; i < 3; ++i) AddItem(i, LPSTR_TEXTCALLBACKW, i);
    platform::PumpMessages();
    // Static, so that the handler below can read it without capturing anything.
    static UINT destroyOn = 0;
    // One tap leads to all three notices, so each round ends the list at a different stage of
    // handling the same tap.
    for (UINT code : {LVN_ITEMCHANGED, NM_CLICK, LVN_ITEMACTIVATE}) {
        SCOPED_TRACE(static_cast<int>(code));
        // The round before destroyed the list. It is rebuilt through Control, because Make would
        // also create a second parent.
        if (!IsWindow(list)) {
            list = Control(parent, WC_LISTVIEWW, 1006, LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, {0, 0, 240, 200});
            SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_ONECLICKACTIVATE, LVS_EX_ONECLICKACTIVATE);
            AddColumn(0, 200, u"");
            for (int i = 0; i < 3; ++i) AddItem(i, LPSTR_TEXTCALLBACKW, i);
            platform::PumpMessages();
        }
        destroyOn = code;
        s_parentHandler = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            // lParam points to an NMHDR only for WM_NOTIFY, so the message is tested before the
            // pointer is read.
            if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == destroyOn)
                DestroyWindow(reinterpret_cast<NMHDR*>(lParam)->hwndFrom);
            return false;
        };
        // The window disappears inside the list's own notification call, so once that returns the
        // list may no longer touch its state or send further notices.
        TapItem(1);
        EXPECT_FALSE(IsWindow(list));
        // Without this the handler would stay active, still armed with the old code, while the
        // next round builds its list, and it would outlast the test.
        s_parentHandler = nullptr;
    }
}

}  // namespace

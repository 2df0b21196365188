// The standard controls inside the template-made dialog: buttons, labels, edit fields, list
// boxes and drop-down lists, with the notifications their parent gets.

#include "DialogTestSupport.h"

namespace {

// Holds copies of the two fields the checks need, because the DRAWITEMSTRUCT behind lParam belongs
// to the sender and is read here only while WM_DRAWITEM is being handled.
struct Drawn {
    UINT itemState;
    UINT ctlId;
};

}  // namespace

// The handler appends one record per WM_DRAWITEM, and the test reads the last record after each
// pump. That works however many times the button is repainted for one press.
TEST_F(DialogTest, OwnerDrawButtonIsDrawnSelectedWhilePressedAndClicksOnRelease) {
    std::vector<Drawn> drawn;
    // Installed before ControlsDialog() runs, so draws sent while the dialog is being created pass
    // through it too.
    s_dialogHandler = [&](HWND, UINT message, WPARAM, LPARAM lParam, INT_PTR& result) {
        if (message != WM_DRAWITEM) return false;
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(item->CtlType, static_cast<UINT>(ODT_BUTTON));
        EXPECT_NE(item->hDC, nullptr);
        drawn.push_back(Drawn{item->itemState, item->CtlID});
        result = TRUE;
        return true;
    };
    HWND dialog = ControlsDialog();
    ASSERT_NE(dialog, nullptr);
    // Lets the first paints happen now, so that after the clear below drawn holds just what the
    // press causes.
    platform::PumpMessages();
    HWND button = GetDlgItem(dialog, 1003);
    RECT r{};
    GetWindowRect(button, &r);
    drawn.clear();
    s_dialogLog.clear();
    // GetWindowRect gives screen coordinates, which is what the injected stylus takes. Five pixels
    // in from the top left is inside the button.
    platform::InjectStylusDown(r.left + 5, r.top + 5);
    platform::PumpMessages();
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn.back().itemState & ODS_SELECTED);
    EXPECT_EQ(drawn.back().ctlId, 1003u);
    EXPECT_TRUE(Commands().empty());   // nothing until the stylus comes up
    platform::InjectStylusUp(r.left + 5, r.top + 5);
    platform::PumpMessages();
    // drawn is not cleared between press and release. Without a repaint on release, back() would
    // still be the pressed record and this check would fail.
    EXPECT_FALSE(drawn.back().itemState & ODS_SELECTED);
    // Compares the whole list, so a second click or a command from another control would fail the
    // test as well.
    EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{1003, BN_CLICKED}}));

    // Released outside: no click.
    s_dialogLog.clear();
    // The same press point as before, but the release is 20 pixels beyond the right and bottom
    // edges, so the only difference from the clicking case is where the stylus comes up.
    platform::InjectStylusDown(r.left + 5, r.top + 5);
    platform::InjectStylusUp(r.right + 20, r.bottom + 20);
    platform::PumpMessages();
    EXPECT_TRUE(Commands().empty());
}

// 1010 is a check box that toggles by itself; 1011 and 1012 are radio buttons of one group, where
// checking one clears the other. The test sends no check messages of its own for the taps.
TEST_F(DialogTest, CheckBoxesAndAutoRadioButtons) {
    HWND dialog = ControlsDialog();
    ASSERT_NE(dialog, nullptr);
    // Two taps are needed to see both directions: unchecked to checked, then back.
    TapControl(GetDlgItem(dialog, 1010));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1010), static_cast<UINT>(BST_CHECKED));
    TapControl(GetDlgItem(dialog, 1010));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1010), static_cast<UINT>(BST_UNCHECKED));

    TapControl(GetDlgItem(dialog, 1011));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1011), static_cast<UINT>(BST_CHECKED));
    TapControl(GetDlgItem(dialog, 1012));   // through the group box's frame
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1012), static_cast<UINT>(BST_CHECKED));
    // Nothing in the test unchecks 1011; the tap on 1012 has to do it, since both are in one
    // group.
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1011), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1010), static_cast<UINT>(BST_UNCHECKED));   // another group

    // The arguments are the first button of the range, the last, and the one to check. It picks
    // 1011 while 1012 is checked, so both states have to flip for the next two checks to pass.
    CheckRadioButton(dialog, 1011, 1012, 1011);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1011), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1012), static_cast<UINT>(BST_UNCHECKED));
    // A push button has no check state.
    CheckDlgButton(dialog, IDOK, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDOK), static_cast<UINT>(BST_UNCHECKED));
    const auto commands = Commands();
    // 1012 was tapped once and also changed by CheckRadioButton. A count of 1 shows that the
    // change made by the program sent no click. The cast makes the pair a pair of ints, the same
    // type as the logged entries.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), std::make_pair(1012, static_cast<int>(BN_CLICKED))), 1);
}

// The steps share one field and build on each other: the emptied text is typed into up to the
// limit, that text is copied and pasted over, and the backspace works on the pasted result. Moving
// a step changes the expected strings after it.
TEST_F(DialogTest, EditReportsEveryTextChangeAndKeepsItsLimitSelectionAndClipboard) {
    HWND dialog = ControlsDialog();
    ASSERT_NE(dialog, nullptr);
    HWND edit = GetDlgItem(dialog, 1030);
    // Counts EN_CHANGE from 1030 in the log as it stands when called, so the log has to be cleared
    // before the step being measured.
    auto changes = [] {
        const auto commands = Commands();
        return std::count(commands.begin(), commands.end(), std::make_pair(1030, static_cast<int>(EN_CHANGE)));
    };
    // WM_SETTEXT always reports a change: new, unchanged and empty text alike.
    s_dialogLog.clear();
    SetWindowTextW(edit, u"台北");
    SetWindowTextW(edit, u"台北");
    SetWindowTextW(edit, u"");
    EXPECT_EQ(changes(), 3);

    // Focus comes and goes with a notice each time.
    s_dialogLog.clear();
    // Focus goes to the field, away to 1032, and back: two EN_SETFOCUS and one EN_KILLFOCUS. The
    // last call also leaves the field focused, which the injected text further down relies on
    // because it names no target window.
    SetFocus(edit);
    SetFocus(GetDlgItem(dialog, 1032));
    SetFocus(edit);
    const auto focusCommands = Commands();
    EXPECT_EQ(std::count(focusCommands.begin(), focusCommands.end(), std::make_pair(1030, static_cast<int>(EN_SETFOCUS))), 2);
    EXPECT_EQ(std::count(focusCommands.begin(), focusCommands.end(), std::make_pair(1030, static_cast<int>(EN_KILLFOCUS))), 1);

    // Typed text stops at the limit.
    SendMessageW(edit, EM_LIMITTEXT, 5, 0);
    // The field was left empty by the last SetWindowTextW, so these five characters fill the limit
    // of 5 exactly and the X, as the sixth, is dropped.
    platform::InjectText(u"新竹市東區");
    platform::InjectText(u"X");
    platform::PumpMessages();
    WCHAR text[32] = {};
    GetWindowTextW(edit, text, 32);
    EXPECT_EQ(std::u16string(text), u"新竹市東區");

    // Selection, copy, and paste over a selection.
    SendMessageW(edit, EM_SETSEL, 0, 2);
    // Starting at 99, a value neither end can have here, shows that EM_GETSEL really wrote both
    // results.
    DWORD from = 99;
    DWORD to = 99;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 2u);
    // Puts the first two characters, 新竹, on the clipboard. They stay there for both pastes below.
    SendMessageW(edit, WM_COPY, 0, 0);
    // An end of -1 means the end of the text, so this selects characters 3 and 4, 東區. The paste
    // swaps them for 新竹: 3 kept + 2 pasted = 5, which still fits the limit.
    SendMessageW(edit, EM_SETSEL, 3, -1);
    SendMessageW(edit, WM_PASTE, 0, 0);
    GetWindowTextW(edit, text, 32);
    EXPECT_EQ(std::u16string(text), u"新竹市新竹");
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);   // -1 drops the selection
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // Equal ends mean an empty selection. Where the caret lands is left open, which is why VK_END
    // is pressed before the backspace.
    EXPECT_EQ(from, to);

    // Backspace removes one character before the caret.
    platform::InjectKeyPress(VK_END);
    platform::PumpMessages();
    // Sent straight to the field as a character. With the caret at the end it removes the last 竹,
    // leaving four characters.
    SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    GetWindowTextW(edit, text, 32);
    EXPECT_EQ(std::u16string(text), u"新竹市新");

    // A read-only multi-line field takes no typing; a number field only digits.
    HWND memo = GetDlgItem(dialog, 1031);
    // Read-only stops the user's input, not the program: WM_SETTEXT still fills the field.
    SetWindowTextW(memo, u"第一行\r\n第二行");
    EXPECT_EQ(SendMessageW(memo, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(memo, EM_LINEINDEX, 1, 0), 5);
    SendMessageW(memo, WM_CHAR, u'x', 0);
    // The clipboard still holds 新竹, so there is something to refuse. An unchanged length of 8
    // covers both the typed x and this paste.
    SendMessageW(memo, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextLengthW(memo), 8);
    HWND number = GetDlgItem(dialog, 1032);
    // The a and the minus sign are dropped and the digits 1, 2 and 3 stay in order, which reads
    // back as 123.
    for (WCHAR c : std::u16string(u"1a2-3")) SendMessageW(number, WM_CHAR, c, 0);
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(dialog, 1032, &ok, FALSE), 123u);
    EXPECT_TRUE(ok);
}

// Each part starts from the items left by the one before, so the indices below depend on the order
// of the inserts and deletes.
TEST_F(DialogTest, ListBoxItemsSelectionAndTaps) {
    HWND dialog = ControlsDialog();
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, 1040);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Adding returns the new item's index. An insert at -1 appends, an insert at 0 pushes the rest
    // down, and one at 9 is refused, so the list ends as 基隆, 台北, 台中, 高雄.
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"台北")), 0);
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"台中")), 1);
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"高雄")), 2);
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"基隆")), 0);
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 4);
    WCHAR text[16] = {};
    // Returns the length without the terminator. 高雄 was added at index 2 and moved to 3 when 基隆
    // went in at the front.
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text)), 2);
    EXPECT_EQ(std::u16string(text), u"高雄");

    // The selection follows its item when items before it go; it is lost with its item.
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    // Item 2, 台中, is selected. Deleting item 0 returns the 3 that remain and moves 台中, with its
    // selection, to index 1. Deleting index 1 then removes the selected item itself.
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    SendMessageW(list, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 7, 0), LB_ERR);

    // A bad top index is ignored.
    for (int i = 0; i < 20; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"項目"));
    EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 5, 0), LB_OKAY);
    EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 500, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 5);

    // A tap selects the row under it and tells the parent.
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    RECT row{};
    SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    // The item rectangle is in the list's client coordinates and the tap needs screen ones. A RECT
    // is laid out as two POINTs, hence the count of 2.
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&row), 2);
    s_dialogLog.clear();
    platform::InjectTap(row.left + 3, (row.top + row.bottom) / 2);
    platform::PumpMessages();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    const auto commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), std::make_pair(1040, static_cast<int>(LBN_SELCHANGE))), 1);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(DialogTest, ComboBoxFindStringIsACaseInsensitivePrefixSearchAfterTheStartThatWraps) {
    HWND dialog = ControlsDialog();
    ASSERT_NE(dialog, nullptr);
    HWND combo = GetDlgItem(dialog, 1050);
    // The expected indices below are the positions in this list, 0 to 4, so they hold only while
    // the box keeps its items in the order added.
    for (const WCHAR* item : {u"Taipei", u"Taichung", u"Tainan", u"Kaohsiung", u"taitung"}) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // start is the index the search begins after, and found is the index expected back, or CB_ERR
    // when no item matches.
    struct Case {
        int start;
        const WCHAR* text;
        LRESULT found;
    };
    // For example, start 1 looks at Tainan (2) first and finds it; start 4 has nothing after it
    // and goes on to Taipei (0); start 3 with the full name visits 4, 0, 1 and 2 before it comes
    // back to 3.
    const Case cases[] = {
        {-1, u"tai", 0},        // -1: the whole list from the top
        {0, u"tai", 1},         // starts after the given index
        {1, u"TAI", 2},         // letter case ignored
        {4, u"tai", 0},         // wraps round past the end
        {2, u"kaoh", 3},
        {3, u"Kaohsiung", 3},   // found only at the start itself, after wrapping
        {-1, u"Hsinchu", CB_ERR},
        {-1, u"台", CB_ERR},
        {99, u"tain", 2},       // a start outside the list searches it all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // The cast turns -1 into the largest WPARAM, which the box has to read back as a signed
        // -1.
        EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.found);
    }
    // The exact search still ignores letter case but needs the whole item to match, so Tai finds
    // nothing although it begins four of the items.
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"TAINAN")), 2);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Tai")), CB_ERR);
}

TEST_F(DialogTest, ComboBoxSelectionAndItsDropDownList) {
    HWND dialog = ControlsDialog();
    ASSERT_NE(dialog, nullptr);
    HWND combo = GetDlgItem(dialog, 1050);
    // The style may be set again after creation.
    SetWindowLongW(combo, GWL_STYLE, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    for (const WCHAR* item : {u"公里", u"英里", u"海里"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 1, 0), 2);
    WCHAR text[8] = {};
    SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string(text), u"英里");
    // An index past the end does more than fail: it also drops the selection of item 1, as the
    // next check shows. The tap below therefore starts with nothing selected.
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);

    // Tapping drops the list; tapping its third row chooses it.
    s_dialogLog.clear();
    TapControl(combo);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The dropped list is a window of its own, found here by its class name, and it answers the
    // ordinary LB_ messages.
    HWND list = FindWindowW(u"ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    RECT row{};
    // Rows count from 0, so 2 is the third, 海里.
    SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&row), 2);
    platform::InjectTap(row.left + 3, (row.top + row.bottom) / 2);
    platform::PumpMessages();
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    const auto commands = Commands();
    // Looks for the notification anywhere in the log, since dropping and closing the list may add
    // commands of their own.
    EXPECT_NE(std::find(commands.begin(), commands.end(), std::make_pair(1050, static_cast<int>(CBN_SELCHANGE))), commands.end());

    // A tap outside the dropped list closes it with no change.
    s_dialogLog.clear();
    TapControl(combo);
    // The point is in screen coordinates and has to stay clear of the dropped list, or the tap
    // would choose a row.
    platform::InjectTap(230, 5);
    platform::PumpMessages();
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    const auto after = Commands();
    EXPECT_EQ(std::find(after.begin(), after.end(), std::make_pair(1050, static_cast<int>(CBN_SELCHANGE))), after.end());
}

TEST_F(DialogTest, StaticShowsItsTextAndBitmap) {
    HWND dialog = ControlsDialog();
    ASSERT_NE(dialog, nullptr);
    // The screen pixels read further down exist only once the dialog is visible and its controls
    // have painted.
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    platform::PumpMessages();
    // The 3 x 2 test picture sits at the picture control's top left.
    HWND picture = GetDlgItem(dialog, 1020);
    // This returns the bitmap the control is showing, not one made for the caller, so the test
    // selects it out again and does not delete it.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(bitmap, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The file's 24-bit pixels (stored bottom row first), top row first.
    const COLORREF filePixels[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                       {RGB(255, 255, 255), RGB(0, 0, 0), RGB(128, 128, 128)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(memory, x, y), filePixels[y][x]) << x << ", " << y;
    // Read while the bitmap is still selected into the memory DC. It is compared below with the
    // screen pixel at the same corner.
    const COLORREF expected = GetPixel(memory, 0, 0);
    SelectObject(memory, previous);
    DeleteDC(memory);
    POINT corner{0, 0};
    ClientToScreen(picture, &corner);
    EXPECT_EQ(platform::ScreenPixel(corner.x, corner.y), expected);
    // A label paints its text over its background somewhere in its area.
    HWND label = GetDlgItem(dialog, 1014);
    RECT r{};
    GetWindowRect(label, &r);
    // The right and bottom edges of a RECT lie just outside it, hence the -1. The corner stands
    // for the background, so the label's text must not reach it.
    const COLORREF background = platform::ScreenPixel(r.right - 1, r.bottom - 1);
    bool inked = false;
    // Both loops test inked, so the scan stops at the first pixel that differs.
    for (int y = r.top; y < r.bottom && !inked; ++y)
        for (int x = r.left; x < r.right && !inked; ++x) inked = platform::ScreenPixel(x, y) != background;
    EXPECT_TRUE(inked);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, IconsDrawThroughTheirMask) {
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(150));
    ASSERT_NE(icon, nullptr);
    // Asks for an id that has no icon: the result must be null, not some default icon.
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(151)), nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = 16;
    info.bmiHeader.biPlanes = 1;
    // A 24-bit canvas stores each colour exactly, so the ground reads back as RGB(1, 2, 3). A
    // 16-bit one would round it and break the comparison.
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, canvas);
    // Nearly black but not black, so a transparent pixel wrongly painted black would still be
    // noticed.
    const COLORREF ground = RGB(1, 2, 3);
    RECT all{0, 0, 16, 16};
    HBRUSH brush = CreateSolidBrush(ground);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
    EXPECT_EQ(GetPixel(dc, 0, 15), ground);   // the transparent corner
    EXPECT_NE(GetPixel(dc, 7, 7), ground);    // the opaque middle
    // The canvas has to leave the DC before it is deleted, since GDI does not delete a bitmap that
    // is still selected.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(canvas);
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle is gone after the first call, so a second destroy must report failure.
    EXPECT_FALSE(DestroyIcon(icon));
}

// Menus from templates and calls, popup menus with scripted and tapped answers, and message
// boxes with scripted answers and in their own modal loop.

#include <algorithm>
#include <filesystem>
#include <string>

#include "DialogTestSupport.h"

TEST_F(DialogTest, MenuFromTemplateAndItsStates) {
    HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(600));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(601)), nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    HMENU view = GetSubMenu(bar, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetSubMenu(bar, 5), nullptr);
    EXPECT_EQ(GetMenuItemCount(view), 4);
    EXPECT_EQ(GetMenuItemID(view, 0), 42010u);
    EXPECT_TRUE(GetMenuState(view, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(bar, 42010, MF_BYCOMMAND) & MF_CHECKED);   // found through the submenu
    EXPECT_TRUE(GetMenuState(view, 42012, MF_BYCOMMAND) & MF_GRAYED);
    WCHAR text[16] = {};
    GetMenuStringW(view, 42011, text, 16, MF_BYCOMMAND);
    EXPECT_EQ(std::u16string(text), u"夜間");

    EXPECT_TRUE(CheckMenuRadioItem(view, 42010, 42012, 42011, MF_BYCOMMAND));
    EXPECT_FALSE(GetMenuState(view, 42010, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(view, 42011, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(view, 42012, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_FALSE(GetMenuState(view, 42012, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(view, 42011, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(view, 9, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));

    EXPECT_TRUE(DeleteMenu(view, 42012, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(view), 3);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(view));   // submenus go with their menu
}

TEST_F(DialogTest, PopupMenuWithScriptedAnswersSendsTheChoiceAfterInitMenuPopup) {
    HWND owner = Top(RECT{0, 0, 240, 320});
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING, 2001, u"設為起點"));
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING | MF_CHECKED, 2002, u"設為終點"));
    ASSERT_TRUE(AppendMenuW(popup, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING | MF_GRAYED, 2003, u"刪除"));
    // The owner changes the menu when it is told it opens; the popup shows that state.
    s_handler = [&](HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (window == owner && message == WM_INITMENUPOPUP) {
            EXPECT_EQ(reinterpret_cast<HMENU>(wParam), popup);
            EnableMenuItem(popup, 2003, MF_BYCOMMAND | MF_ENABLED);
        }
        return false;
    };
    platform::ScriptPopupMenuAnswers({2003, 0, 4242});
    ClearLog();
    EXPECT_TRUE(TrackPopupMenuEx(popup, TPM_LEFTALIGN, 50, 60, owner, nullptr));
    const std::vector<UINT> order = Messages(owner, {WM_INITMENUPOPUP, WM_COMMAND});
    EXPECT_EQ(order, (std::vector<UINT>{WM_INITMENUPOPUP, WM_COMMAND}));
    for (const Received& r : s_log)
        if (r.message == WM_COMMAND) { EXPECT_EQ(LOWORD(r.wParam), 2003); }
    ASSERT_EQ(platform::PopupMenuCalls().size(), 1u);
    const platform::PopupMenuCall& call = platform::PopupMenuCalls()[0];
    EXPECT_EQ(call.at.x, 50);
    ASSERT_EQ(call.items.size(), 4u);
    EXPECT_TRUE(call.items[1].checked);
    EXPECT_TRUE(call.items[2].separator);
    EXPECT_FALSE(call.items[3].grayed);

    // Dismissed, and a command the menu does not have: no WM_COMMAND.
    ClearLog();
    EXPECT_TRUE(TrackPopupMenuEx(popup, 0, 0, 0, owner, nullptr));
    EXPECT_TRUE(TrackPopupMenuEx(popup, 0, 0, 0, owner, nullptr));
    EXPECT_TRUE(Messages(owner, {WM_COMMAND}).empty());
    DestroyMenu(popup);
}

TEST_F(DialogTest, PopupMenuRunsModalUntilTappedOrDismissed) {
    HWND owner = Top(RECT{0, 0, 240, 320});
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 2001, u"第一");
    AppendMenuW(popup, MF_STRING | MF_GRAYED, 2002, u"第二");
    AppendMenuW(popup, MF_STRING, 2003, u"第三");
    // The rows are equal in height: tap the middle of the one asked for.
    auto tapRow = [](HWND window, int row) {
        RECT r{};
        GetWindowRect(window, &r);
        const int height = (r.bottom - r.top - 2) / 3;
        platform::InjectTap(r.left + 10, r.top + 1 + row * height + height / 2);
    };
    struct Case {
        int row;   // -1: a tap outside the menu
        UINT result;
    };
    for (const Case& c : {Case{2, 2003}, Case{1, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.row);
        platform::SetModalStartHook([&](HWND menuWindow, platform::ModalKind kind) {
            EXPECT_EQ(kind, platform::ModalKind::PopupMenu);
            if (c.row >= 0) tapRow(menuWindow, c.row);
            else platform::InjectTap(230, 310);
            // A tap on a grayed row leaves the menu open: Escape closes it.
            if (c.row == 1) platform::InjectKeyPress(VK_ESCAPE);
        });
        EXPECT_EQ(static_cast<UINT>(TrackPopupMenuEx(popup, TPM_RETURNCMD, 20, 20, owner, nullptr)), c.result);
        EXPECT_EQ(FindWindowW(u"MenuPopup", nullptr), nullptr);
    }
    DestroyMenu(popup);
}

TEST_F(DialogTest, MessageBoxScriptedAndModal) {
    HWND owner = Top(RECT{0, 0, 240, 320});
    platform::ScriptMessageBoxAnswers({IDYES});
    EXPECT_EQ(MessageBoxW(owner, u"無法連接 GPS 接收器，是否仍要進入導航畫面？", nullptr, MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(platform::MessageBoxCalls().size(), 1u);
    EXPECT_FALSE(platform::MessageBoxCalls()[0].hasCaption);
    EXPECT_EQ(platform::MessageBoxCalls()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

    // Without a script the box waits in its loop for a button.
    struct Case {
        UINT type;
        int press;   // a button id, or 0 for the Escape key
        int result;
    };
    for (const Case& c : {Case{MB_YESNO | MB_ICONWARNING, IDNO, IDNO}, Case{MB_OK | MB_ICONEXCLAMATION, 0, IDOK},
                          Case{MB_OK, IDOK, IDOK}}) {
        SCOPED_TRACE(c.type);
        platform::SetModalStartHook([&](HWND box, platform::ModalKind kind) {
            EXPECT_EQ(kind, platform::ModalKind::MessageBox);
            EXPECT_FALSE(IsWindowEnabled(owner));
            EXPECT_EQ(GetWindowTextLengthW(box), 0);   // no caption given: no title
            EXPECT_EQ(GetDlgItem(box, IDYES) != nullptr, (c.type & MB_TYPEMASK) == MB_YESNO);
            if (c.press != 0) TapControl(GetDlgItem(box, c.press));
            else platform::InjectKeyPress(VK_ESCAPE);
        });
        EXPECT_EQ(MessageBoxW(owner, u"路徑規劃失敗", nullptr, c.type), c.result);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    platform::SetModalStartHook([](HWND box, platform::ModalKind) {
        WCHAR title[16] = {};
        GetWindowTextW(box, title, 16);
        EXPECT_EQ(std::u16string(title), u"Tarvoma");
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(MessageBoxW(owner, u"完成", u"Tarvoma", MB_OK), IDOK);
}

// Each of the four message box icons is drawn with its own ground and its mark; a screenshot of
// each box is left in the test's build folder to look at.
TEST_F(DialogTest, MessageBoxIconsCarryTheirMarks) {
    HWND owner = Top(RECT{0, 0, 240, 320});
    struct Case {
        UINT icon;
        const char* name;
        COLORREF ground;
        COLORREF mark;
        POINT onMark;     // icon pixels, from the top left
        POINT onGround;
    };
    const Case cases[] = {
        {MB_ICONEXCLAMATION, "warning", RGB(224, 176, 0), RGB(0, 0, 0), {16, 15}, {16, 23}},
        {MB_ICONQUESTION, "question", RGB(0, 64, 192), RGB(255, 255, 255), {16, 26}, {16, 11}},
        {MB_ICONHAND, "error", RGB(192, 0, 0), RGB(255, 255, 255), {16, 16}, {16, 5}},
        {MB_ICONASTERISK, "information", RGB(0, 96, 192), RGB(255, 255, 255), {16, 8}, {16, 11}},
    };
    std::vector<std::vector<COLORREF>> drawn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<COLORREF> pixels;
        platform::SetModalStartHook([&](HWND box, platform::ModalKind) {
            platform::PumpMessages();
            RECT icon{};
            GetWindowRect(GetDlgItem(box, 0xFFFE), &icon);
            EXPECT_EQ(icon.right - icon.left, 32);
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) pixels.push_back(platform::ScreenPixel(icon.left + x, icon.top + y));
            }
            // Beside the test program, in the build folder.
            const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
            EXPECT_TRUE(platform::SaveScreenshot((folder / (std::string("messagebox-") + c.name + ".png")).string()));
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(MessageBoxW(owner, u"路徑規劃失敗", nullptr, MB_OK | c.icon), IDOK);
        ASSERT_EQ(pixels.size(), 32u * 32u);
        auto at = [&](POINT p) { return pixels[static_cast<size_t>(p.y * 32 + p.x)]; };
        EXPECT_EQ(at(c.onMark), c.mark);
        EXPECT_EQ(at(c.onGround), c.ground);
        EXPECT_GT(std::count(pixels.begin(), pixels.end(), c.mark), 40) << "a mark, not a dot";
        drawn.push_back(pixels);
    }
    // The warning is a triangle, not a disc: the top of the square stays the box's ground.
    EXPECT_NE(drawn[0][1 * 32 + 16], cases[0].ground);
    for (size_t a = 0; a < drawn.size(); ++a) {
        for (size_t b = a + 1; b < drawn.size(); ++b) EXPECT_NE(drawn[a], drawn[b]) << cases[a].name << " " << cases[b].name;
    }
}

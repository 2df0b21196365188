// The control wrappers over real controls of the platform: the numeric edit's filter, the
// combo box and list view holders, and the menu bar's buttons.

#include "shell/ControlWrappers.h"

#include <gtest/gtest.h>

#include <vector>

#include "PlatformDisplay.h"
#include "PlatformTestRoot.h"
#include "aygshell.h"
#include "commctrl.h"
#include "resources/ProgramResources.h"
#include "shell/ResourceLibrary.h"
#include "shell/tests/ProgramTestSupport.h"
#include "wstr.h"

namespace {

// Each test starts the platform headless, makes a parent window, puts a control under it and hands
// that control to a wrapper, then checks the outcome through window messages and text. The holders
// get their control by direct assignment to m_hWnd, while the edit subclasses take theirs through
// Attach and give it back through Detach. What reaches the parent is recorded in static fields,
// which outlive a single test and so need clearing before they are read.
class ControlWrappersTest : public ::testing::Test {
protected:
    // Static because a window procedure gets no fixture pointer, which is also why its records are
    // static. Recorded messages still go on to DefWindowProcW, so the window behaves normally.
    static LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CHAR) chars.push_back(static_cast<WCHAR>(wParam));
        if (message == CopyPasteEditSubclass::kPastedMessage) pastedFrom = reinterpret_cast<HWND>(lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    void SetUp() override {
        testsupport::StartHeadless();
        chars.clear();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ParentProc;
        windowClass.lpszClassName = u"WrapperParent";
        RegisterClassW(&windowClass);
        parent = CreateWindowExW(0, u"WrapperParent", u"", WS_VISIBLE, 0, 0, 240, 294, nullptr, nullptr, nullptr,
                                 nullptr);
    }
    void TearDown() override { testsupport::StopHeadless(); }

    static inline std::vector<WCHAR> chars;
    static inline HWND pastedFrom = nullptr;
    // As a fixture member it is built before SetUp and destroyed after TearDown, so it outlasts
    // the headless platform.
    platform::ScopedDeviceRoot root;
    HWND parent = nullptr;
};

TEST_F(ControlWrappersTest, NumericEditTakesDigitsAndSignsOnly) {
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
    NumericEditSubclass numeric;
    // Attaching to a null edit gives null and leaves the object usable: the next Attach on it
    // succeeds.
    EXPECT_EQ(numeric.Attach(parent, nullptr), nullptr);
    ASSERT_NE(numeric.Attach(parent, edit), nullptr);
    SetFocus(edit);
    // Of these five characters the filter drops 'a' and 'x'; the full stop passes along with the
    // digit and the minus.
    for (WCHAR c : std::u16string(u"a7-x.")) SendMessageW(edit, WM_CHAR, c, 1);
    platform::PumpMessages();
    WCHAR text[16] = {};
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(Utf16ToUtf8(text), "7-.");
    EXPECT_EQ(std::u16string(chars.begin(), chars.end()), u"7-.") << "accepted characters reach the parent too";
    // Code 8 is neither digit nor sign, yet the filter must let it through or the user could not
    // erase: "7-." becomes "7-".
    SendMessageW(edit, WM_CHAR, 8, 1);   // Backspace
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(Utf16ToUtf8(text), "7-");
    numeric.Detach();
    // The filter refuses letters, so a 'q' that lands shows that Detach took it out of the edit's
    // message path.
    SendMessageW(edit, WM_CHAR, u'q', 1);
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(Utf16ToUtf8(text), "7-q");
}

TEST_F(ControlWrappersTest, ComboAndListHolders) {
    ComboBoxWrapper combo;
    combo.m_hWnd = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, parent, nullptr,
                                   nullptr, nullptr);
    combo.AddString(u"一");
    combo.AddString(u"二");
    EXPECT_EQ(combo.GetCount(), 2);
    combo.DeleteString(0);
    EXPECT_EQ(combo.GetCount(), 1);

    ListViewWrapper list;
    list.m_hWnd = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 100, 200, 100, parent,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(list.m_hWnd, nullptr);
    list.InsertColumn(0, 100, u"名稱");
    EXPECT_EQ(list.GetSelectionMark(), -1);
    EXPECT_EQ(list.SetSmallImageList(GetExeInstance(), 109, 7, 16, 16), 1);
    EXPECT_NE(list.m_smallImages, nullptr);
}

// GetItemParam(-1) also gives 0: only the messages the list receives show that no item is read.
TEST_F(ControlWrappersTest, TheSelectedParamReadsNoItemWithoutASelection) {
    ListViewWrapper list;
    list.m_hWnd = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 100, 200, 100, parent,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(list.m_hWnd, nullptr);
    list.InsertColumn(0, 100, u"名稱");
    LVITEMW item{};
    // The list takes only the fields named in the mask; without LVIF_PARAM the 77 would not be
    // stored.
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.pszText = const_cast<WCHAR*>(u"甲");
    item.lParam = 77;
    ASSERT_EQ(SendMessageW(list.m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
    // The replacement procedure is a lambda without captures, so it can only reach statics. They
    // keep their values between runs, hence the reset below.
    static int itemReads;
    static WNDPROC previous;
    itemReads = 0;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongW(
        list.m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == LVM_GETITEMW) ++itemReads;
            return CallWindowProcW(previous, window, message, wParam, lParam);
        })));
    EXPECT_EQ(list.GetSelectedParam(), 0);
    EXPECT_EQ(itemReads, 0) << "no selection, no item asked for";
    // Only the selection mark is set, to item 0, not the item's selected state: GetSelectedParam
    // goes by the mark.
    SendMessageW(list.m_hWnd, LVM_SETSELECTIONMARK, 0, 0);
    EXPECT_EQ(list.GetSelectedParam(), 77);
    EXPECT_EQ(itemReads, 1);
}

// Tap and hold in the edit: a menu with Copy (greyed without a selection) and Paste; Paste puts
// the clipboard's text in and tells the owner.
TEST_F(ControlWrappersTest, CopyAndPasteMenuOfTheEdit) {
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 150, 24, parent, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    CopyPasteEditSubclass subclass;
    ASSERT_NE(subclass.Attach(parent, edit), nullptr);
    // SetUp does not clear this one, so a handle left by an earlier paste could satisfy the check
    // at the end.
    pastedFrom = nullptr;
    ASSERT_TRUE(OpenClipboard(parent));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, const_cast<WCHAR*>(u"臺北"));
    CloseClipboard();

    // The answer is scripted before the gesture because the menu opens while messages are pumped,
    // when the test cannot choose.
    platform::ScriptPopupMenuAnswers({CopyPasteEditSubclass::kPasteCommand});
    platform::PumpMessages();   // the windows painted
    // The edit spans x 10 to 160 and y 10 to 34 in its parent, so this point falls inside it.
    platform::InjectStylusDown(40, 20);
    platform::PumpMessages();   // held: the gesture waits out the hold
    platform::InjectStylusUp(40, 20);
    platform::PumpMessages();
    ASSERT_EQ(platform::PopupMenuCalls().size(), 1u);
    const auto& items = platform::PopupMenuCalls()[0].items;
    // Stops the test here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, CopyPasteEditSubclass::kCopyCommand);
    EXPECT_TRUE(items[0].grayed) << "nothing selected to copy";
    EXPECT_FALSE(items[1].grayed);
    WCHAR text[16] = {};
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(Utf16ToUtf8(text), "臺北");
    EXPECT_EQ(pastedFrom, edit) << "the owner hears of the paste";
    // The edit lives on until after this local object is gone, so it must be detached first.
    subclass.Detach();
}

TEST_F(ControlWrappersTest, MenuBarWithToolButtonsAndTheGpsButton) {
    ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
    // Needs the prepared root, and must come before Create, which is given the resource instance
    // for the bar.
    ReloadResourceLibrary();
    ASSERT_NE(GetResourceInstance(), nullptr);
    MenuBar bar;
    HWND made = bar.Create(GetExeInstance(), parent, GetResourceInstance(), kMainMenuBar);
    ASSERT_NE(made, nullptr);
    HWND toolbar = GetWindow(made, GW_CHILD);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_NE(bar.m_gpsButton, nullptr);
    EXPECT_EQ(GetDlgItem(toolbar, kMenuBarGpsButton), bar.m_gpsButton);
    // TB_COMMANDTOINDEX answers -1 for an unknown command, so zero or more means the button
    // exists.
    EXPECT_GE(SendMessageW(made, TB_COMMANDTOINDEX, kCmdStartMenu, 0), 0);
    EXPECT_GE(SendMessageW(made, TB_COMMANDTOINDEX, kCmdFind, 0), 0);
    bar.Destroy();
    EXPECT_FALSE(IsWindow(made));
    FreeResourceLibrary();
}

}  // namespace

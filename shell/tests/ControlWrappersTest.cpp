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

class ControlWrappersTest : public ::testing::Test {
protected:
    static LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CHAR) chars.push_back(static_cast<WCHAR>(wParam));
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
    platform::ScopedDeviceRoot root;
    HWND parent = nullptr;
};

TEST_F(ControlWrappersTest, NumericEditTakesDigitsAndSignsOnly) {
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
    NumericEditSubclass numeric;
    EXPECT_EQ(numeric.Attach(parent, nullptr), nullptr);
    ASSERT_NE(numeric.Attach(parent, edit), nullptr);
    SetFocus(edit);
    for (WCHAR c : std::u16string(u"a7-x.")) SendMessageW(edit, WM_CHAR, c, 1);
    platform::PumpMessages();
    WCHAR text[16] = {};
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(Utf16ToUtf8(text), "7-.");
    EXPECT_EQ(std::u16string(chars.begin(), chars.end()), u"7-.") << "accepted characters reach the parent too";
    SendMessageW(edit, WM_CHAR, 8, 1);   // Backspace
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(Utf16ToUtf8(text), "7-");
    numeric.Detach();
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
    EXPECT_EQ(list.GetSelectedParam(), 0) << "no selection, no item asked for";
    EXPECT_EQ(list.SetSmallImageList(GetExeInstance(), 109, 7, 16, 16), 1);
    EXPECT_NE(list.m_smallImages, nullptr);
}

TEST_F(ControlWrappersTest, MenuBarWithToolButtonsAndTheGpsButton) {
    ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
    ReloadResourceLibrary();
    ASSERT_NE(GetResourceInstance(), nullptr);
    MenuBar bar;
    HWND made = bar.Create(GetExeInstance(), parent, GetResourceInstance(), kMainMenuBar);
    ASSERT_NE(made, nullptr);
    HWND toolbar = GetWindow(made, GW_CHILD);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_NE(bar.m_gpsButton, nullptr);
    EXPECT_EQ(GetDlgItem(toolbar, kMenuBarGpsButton), bar.m_gpsButton);
    EXPECT_GE(SendMessageW(made, TB_COMMANDTOINDEX, kCmdStartMenu, 0), 0);
    EXPECT_GE(SendMessageW(made, TB_COMMANDTOINDEX, kCmdFind, 0), 0);
    bar.Destroy();
    EXPECT_FALSE(IsWindow(made));
    FreeResourceLibrary();
}

}  // namespace

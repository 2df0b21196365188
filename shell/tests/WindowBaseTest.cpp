// The window framework: windows, modal dialogs and property pages bound to their objects.

#include <gtest/gtest.h>

#include <vector>

#include "PlatformDialogs.h"
#include "PlatformDisplay.h"
#include "PlatformHost.h"
#include "prsht.h"
#include "shell/WindowBase.h"

namespace {

// Logs each message and its window before answering, so a test can tell which messages reached the
// object and in what order. The answers are distinctive (1234 for WM_APP, 77 from IDOK) and cannot
// be mistaken for default processing, which gives 0.
class Recorder : public WindowBase {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        windows.push_back(window);
        // Set to -1, this makes CreateWindowExW fail and return null.
        if (message == WM_CREATE) return createResult;
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            EndDialog(window, 77);
            return TRUE;
        }
        if (message == WM_APP) return 1234;
        (void)lParam;
        return message == WM_INITDIALOG ? TRUE : 0;
    }
    std::vector<UINT> seen;
    std::vector<HWND> windows;
    LRESULT createResult = 0;
};

// A plain dialog template: no controls, no font.
constexpr WORD kEmptyDialog[] = {LOWORD(WS_POPUP | WS_VISIBLE), HIWORD(WS_POPUP | WS_VISIBLE), 0, 0, 0, 0, 0, 100, 50,
                                 0, 0, 0};

// Each test starts with an empty window manager, cleared dialog hooks and a fake clock, and
// TearDown puts these back so that nothing carries over to the next test.
class WindowBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseFakeClock(true, 1000);
        platform::StartDisplay(platform::DisplayBackend::Headless, 240, 320);
        platform::ResetWindowManager();
        platform::ResetDialogSeams();
        WNDCLASSW wc{};
        // A temporary object is enough here: the procedure is a shared function that finds its
        // object through the window, so the class keeps no link to this Recorder.
        wc.lpfnWndProc = Recorder().GetWindowProc();
        wc.lpszClassName = u"FrameworkTest";
        ASSERT_NE(RegisterClassW(&wc), 0);
    }
    void TearDown() override {
        platform::ResetDialogSeams();
        platform::ResetWindowManager();
        platform::UseFakeClock(false);
    }
    // The object travels as the creation parameter, which is how the window procedure learns of
    // it; null gives a window with no object.
    static HWND Create(WindowBase* object) {
        return CreateWindowExW(0, u"FrameworkTest", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, object);
    }
};

}  // namespace

TEST_F(WindowBaseTest, WindowIsBoundOnCreateAndEveryMessageReachesItsObject) {
    Recorder object;
    EXPECT_EQ(object.GetWindowProc(), &WindowProcThunk);
    EXPECT_EQ(object.GetDialogProc(), &DialogProcThunk);
    EXPECT_EQ(object.GetPageProc(), &PageProcThunk);
    HWND window = Create(&object);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(object.m_hWnd, window);
    EXPECT_EQ(GetWindowLongW(window, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&object));
    ASSERT_FALSE(object.seen.empty());
    EXPECT_EQ(object.seen.front(), static_cast<UINT>(WM_CREATE));
    // Only the Recorder answers 1234, so this proves that the message went through the binding.
    EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 1234);
    DestroyWindow(window);
    EXPECT_EQ(object.m_hWnd, window);   // the binding is never cleared

    // WM_CREATE's answer is the object's: -1 fails the creation.
    Recorder refusing;
    refusing.createResult = -1;
    EXPECT_EQ(Create(&refusing), nullptr);
}

TEST_F(WindowBaseTest, WindowWithoutAnObjectGetsDefaultProcessing) {
    HWND window = Create(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowLongW(window, GWL_USERDATA), 0);
    EXPECT_TRUE(SetWindowTextW(window, u"預設"));
    WCHAR text[8] = {};
    GetWindowTextW(window, text, 8);
    EXPECT_EQ(std::u16string(text), u"預設");
    // The same message gives 1234 when a Recorder is bound; 0 shows that the default procedure
    // answered.
    EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 0);
}

TEST_F(WindowBaseTest, DialogReturnsItsEndDialogValueAndAnswersZeroBeforeInitDialog) {
    Recorder object;
    // The hook runs once the dialog is up and sends IDOK, on which the Recorder calls EndDialog
    // with 77. Without it the modal call would wait for input that never comes.
    platform::SetModalStartHook([](HWND dialog, platform::ModalKind) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); });
    const INT_PTR result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(kEmptyDialog), nullptr,
                                                   object.GetDialogProc(), reinterpret_cast<LPARAM>(&object));
    EXPECT_EQ(result, 77);
    ASSERT_FALSE(object.seen.empty());
    // The platform sent the dialog messages before WM_INITDIALOG; none reached the object.
    EXPECT_EQ(object.seen.front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_NE(object.m_hWnd, nullptr);

    // Unbound, the procedure answers 0 whatever the message.
    HWND plain = Create(nullptr);
    // The window was created without an object, so neither procedure has anything to pass these
    // messages to.
    for (UINT message : {static_cast<UINT>(WM_SETFONT), static_cast<UINT>(WM_APP), static_cast<UINT>(WM_COMMAND)}) {
        EXPECT_EQ(DialogProcThunk(plain, message, 0, 0), 0);
        EXPECT_EQ(PageProcThunk(plain, message, 0, 0), 0);
    }
}

// A property sheet hands WM_INITDIALOG a pointer to the PROPSHEETPAGEW, not the object itself, so
// the page procedure must take one more step, through the lParam of that structure, than the
// dialog procedure does.
TEST_F(WindowBaseTest, PropertyPageFindsItsObjectThroughItsPropSheetPage) {
    Recorder object;
    // Passed as wParam, which in WM_INITDIALOG names the control to get the focus. If the
    // procedure took its object from there, the decoy would be bound and would see the messages.
    Recorder decoy;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_USETITLE;
    page.pszTitle = u"一般";
    page.pfnDlgProc = object.GetPageProc();
    page.lParam = reinterpret_cast<LPARAM>(&object);
    // Created without an object, so the binding checked below can come only from the WM_INITDIALOG
    // call.
    HWND window = Create(nullptr);
    EXPECT_EQ(PageProcThunk(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(&decoy), reinterpret_cast<LPARAM>(&page)), TRUE);
    EXPECT_EQ(object.m_hWnd, window);
    EXPECT_EQ(decoy.m_hWnd, nullptr);
    // This call carries no pointer at all, so the answer shows that the binding made by
    // WM_INITDIALOG was kept with the window.
    EXPECT_EQ(PageProcThunk(window, WM_APP, 0, 0), 1234);
    EXPECT_EQ(object.seen, (std::vector<UINT>{WM_INITDIALOG, WM_APP}));
    EXPECT_TRUE(decoy.seen.empty());
    DestroyWindow(window);   // before its object goes
}

// Property sheets: pages made on first show, the activation and apply notifications, the sheet
// callback, the tab control at the bottom, buttons pressed by message, pages gone before the
// call returns, and other windows' messages handled inside the sheet's loop.

#include <cstring>
#include <vector>

#include "CommonControlsTestSupport.h"
#include "PlatformDialogs.h"
#include "aygshell.h"

namespace {

// An in-memory child template with one push button (id 100).
std::vector<WORD> PageTemplate(const char16_t* caption) {
    // The words follow the in-memory DLGTEMPLATE layout: style, extended style, item count, x, y,
    // width, height, menu, class, title, then the item. The dialog manager reads them by position,
    // so a word added or dropped shifts everything after it.
    std::vector<WORD> words;
    // The low word goes first, which is how a DWORD lies in little-endian memory.
    auto dword = [&](DWORD v) {
        words.push_back(static_cast<WORD>(v & 0xFFFF));
        words.push_back(static_cast<WORD>(v >> 16));
    };
    auto text = [&](const char16_t* s) {
        for (; *s; ++s) words.push_back(*s);
        words.push_back(0);
    };
    dword(WS_CHILD | DS_CONTROL);
    dword(0);
    words.push_back(1);   // one item
    words.push_back(0);
    words.push_back(0);
    words.push_back(100);
    words.push_back(100);
    words.push_back(0);   // menu
    words.push_back(0);   // class
    text(caption);
    // The item must begin on a DWORD boundary. Eleven words come before the caption, so "Map" with
    // its zero ends at 15 and needs one pad word, while "Find" ends at 16 and needs none.
    if (words.size() % 2) words.push_back(0);
    dword(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
    dword(0);
    words.push_back(4);
    words.push_back(4);
    words.push_back(40);
    words.push_back(14);
    words.push_back(100);
    // 0xFFFF says that the class is given as an ordinal in the next word and not as a string.
    words.push_back(0xFFFF);
    words.push_back(0x0080);   // BUTTON
    text(u"Go");
    words.push_back(0);        // no creation data
    return words;
}

// Events of all pages go into one list in order of arrival; EventsOf picks out those of a single
// page.
struct PageEvent {
    int page;
    UINT code;   // WM_INITDIALOG, WM_DESTROY, or a PSN_ code
};

// The recorded state is static because PageProc, SheetCallback and the captureless hooks get no
// pointer to the fixture. It outlives a test, so SetUp resets it before the next one.
class PropertySheetTest : public CommonControlsTest {
protected:
    static inline std::vector<PageEvent> s_events;
    // Indexed by the page's lParam. A slot stays null until that page gets WM_INITDIALOG, and it
    // keeps its handle after the page is destroyed, so tests can check both that a page was never
    // made and that it is gone.
    static inline std::vector<HWND> s_pageWindows;
    static inline int s_refuseLeave = -1;   // the page whose PSN_KILLACTIVE answers TRUE
    static inline int s_refuseApply = -1;   // the page whose PSN_APPLY answers PSNRET_INVALID
    static inline std::vector<LPARAM> s_callback;
    static inline HWND s_sheet = nullptr;
    static inline std::vector<UINT> s_mainOrder;
    static inline bool s_sheetAliveAtPost = false;

    // Each page's pResource points into these words and the header's ppsp into pages, so both
    // vectors must stay unchanged until PropertySheetW returns.
    std::vector<std::vector<WORD>> templates;
    std::vector<PROPSHEETPAGEW> pages;

    void SetUp() override {
        CommonControlsTest::SetUp();
        s_events.clear();
        s_pageWindows.assign(3, nullptr);
        s_refuseLeave = s_refuseApply = -1;
        s_callback.clear();
        s_sheet = nullptr;
        s_mainOrder.clear();
        platform::ResetDialogSeams();
    }
    void TearDown() override {
        platform::ResetDialogSeams();
        CommonControlsTest::TearDown();
    }

    // One procedure serves all three pages and tells them apart by the index in lParam of the page
    // record, which arrives with WM_INITDIALOG.
    static INT_PTR PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
            // Later messages do not bring the record, so the index is kept in the window's user
            // data.
            SetWindowLongW(page, GWL_USERDATA, record->lParam);
            s_pageWindows[static_cast<size_t>(record->lParam)] = page;
            s_events.push_back({static_cast<int>(record->lParam), WM_INITDIALOG});
            return TRUE;
        }
        const int index = static_cast<int>(GetWindowLongW(page, GWL_USERDATA));
        if (message == WM_DESTROY) s_events.push_back({index, WM_DESTROY});
        if (message != WM_NOTIFY) return FALSE;
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        // Recorded before the answer is chosen, so a refused notification is in the list too.
        s_events.push_back({index, code});
        if (code == PSN_KILLACTIVE && index == s_refuseLeave) {
            // The return value only says that the message was handled; the answer the sheet reads
            // is the one in DWL_MSGRESULT.
            SetWindowLongW(page, DWL_MSGRESULT, TRUE);
            return TRUE;
        }
        if (code == PSN_APPLY && index == s_refuseApply) {
            SetWindowLongW(page, DWL_MSGRESULT, PSNRET_INVALID);
            return TRUE;
        }
        return FALSE;
    }

    // PSCB_INITIALIZED brings the sheet's handle before the modal start hook runs, so the hooks
    // can already compare with s_sheet.
    static int SheetCallback(HWND sheet, UINT message, LPARAM) {
        s_callback.push_back(message);
        if (message == PSCB_GETVERSION) return 0x20C;
        if (message == PSCB_INITIALIZED) {
            s_sheet = sheet;
            // As the program does: full screen with a Done button, then the tabs to the bottom.
            SHINITDLGINFO init{SHIDIM_FLAGS, sheet, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
            SHInitDialog(&init);
            // This relies on the tab control being the sheet's first child, which
            // TabsSitAtTheBottomAndATapChangesPage checks against PSM_GETTABCONTROL.
            HWND tab = GetWindow(sheet, GW_CHILD);
            SetWindowLongW(tab, GWL_STYLE, GetWindowLongW(tab, GWL_STYLE) | TCS_BOTTOM);
        }
        return 0;
    }

    // Each call rebuilds templates and pages, so a header from an earlier call must not be used
    // any more.
    PROPSHEETHEADERW Header(HWND parent, UINT start) {
        templates.clear();
        pages.clear();
        const char16_t* titles[] = {u"Map", u"Voice", u"GPS"};
        for (int i = 0; i < 3; ++i) templates.push_back(PageTemplate(titles[i]));
        for (int i = 0; i < 3; ++i) {
            PROPSHEETPAGEW page{};
            page.dwSize = 40;
            page.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
            page.pResource = templates[static_cast<size_t>(i)].data();
            page.pszTitle = titles[i];
            page.pfnDlgProc = PageProc;
            page.lParam = i;
            pages.push_back(page);
        }
        PROPSHEETHEADERW header{};
        header.dwSize = 40;
        header.dwFlags = 0x2308;
        header.hwndParent = parent;
        header.pszCaption = u"Options";
        header.nPages = 3;
        header.nStartPage = start;
        // Taken only after the last push_back, since a growing vector may move its elements.
        header.ppsp = pages.data();
        header.pfnCallback = SheetCallback;
        return header;
    }

    static std::vector<UINT> EventsOf(int page) {
        std::vector<UINT> out;
        for (const PageEvent& e : s_events)
            if (e.page == page) out.push_back(e.code);
        return out;
    }
};

TEST_F(PropertySheetTest, PagesAreMadeOnFirstShowAndOnlyThoseApply) {
    HWND main = Top({0, 0, 240, 320});
    platform::SetModalStartHook([](HWND sheet, platform::ModalKind kind) {
        EXPECT_EQ(kind, platform::ModalKind::PropertySheet);
        EXPECT_EQ(sheet, s_sheet);
        // Only the start page exists; then the first tab is chosen and Done is posted.
        EXPECT_NE(s_pageWindows[1], nullptr);
        EXPECT_EQ(s_pageWindows[0], nullptr);
        EXPECT_EQ(s_pageWindows[2], nullptr);
        EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 0, 0));
        // Posted, not sent, so that the sheet's own loop handles it after the hook has returned.
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    PROPSHEETHEADERW header = Header(main, 1);
    EXPECT_EQ(PropertySheetW(&header), 1);

    EXPECT_EQ(s_callback, (std::vector<LPARAM>{PSCB_GETVERSION, PSCB_INITIALIZED}));
    // Page 1 is left once, for page 0, and gets no second PSN_KILLACTIVE at Done. It still gets
    // PSN_APPLY although it is hidden by then.
    EXPECT_EQ(EventsOf(1), (std::vector<UINT>{WM_INITDIALOG, PSN_SETACTIVE, PSN_KILLACTIVE, PSN_APPLY, WM_DESTROY}));
    EXPECT_EQ(EventsOf(0), (std::vector<UINT>{WM_INITDIALOG, PSN_SETACTIVE, PSN_KILLACTIVE, PSN_APPLY, WM_DESTROY}));
    // A page that was never shown has no window, so it gets neither an apply nor a destroy.
    EXPECT_TRUE(EventsOf(2).empty());
    EXPECT_FALSE(IsWindow(s_pageWindows[0]));
    EXPECT_FALSE(IsWindow(s_pageWindows[1]));
    EXPECT_FALSE(IsWindow(s_sheet));
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(PropertySheetTest, TabsSitAtTheBottomAndATapChangesPage) {
    HWND main = Top({0, 0, 240, 320});
    static HWND tabSeen = nullptr;
    static RECT tabRect{};
    static RECT pageRect{};
    static WCHAR className[32];
    static HWND firstChild = nullptr;
    static COLORREF stripPixel = 0;
    static RECT doneRect{};
    platform::SetModalStartHook([](HWND sheet, platform::ModalKind) {
        tabSeen = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        firstChild = GetWindow(sheet, GW_CHILD);
        GetClassNameW(sheet, className, 32);
        GetWindowRect(tabSeen, &tabRect);
        GetWindowRect(s_pageWindows[0], &pageRect);
        // Tap the third tab.
        RECT item{};
        // The rectangle is in the tab control's client coordinates, while a tap takes screen
        // coordinates, hence the conversion of its middle point below.
        SendMessageW(tabSeen, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
        POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(tabSeen, &p);
        platform::InjectTap(p.x, p.y);
        // The tap must be handled and the strip drawn before the pixel is read and Done is tapped.
        platform::PumpMessages();
        stripPixel = platform::ScreenPixel(tabRect.right - 3, tabRect.bottom - 3);
        // The one Done button is above the page, at its top right.
        HWND done = GetDlgItem(sheet, platform::kDoneButtonId);
        GetWindowRect(done, &doneRect);
        platform::InjectTap((doneRect.left + doneRect.right) / 2, (doneRect.top + doneRect.bottom) / 2);
    });
    PROPSHEETHEADERW header = Header(main, 0);
    EXPECT_EQ(PropertySheetW(&header), 1);
    EXPECT_EQ(std::u16string(className), u"Dialog");
    EXPECT_EQ(tabSeen, firstChild);   // the tab control is the first child
    EXPECT_EQ(tabRect.bottom, 320);
    EXPECT_GT(tabRect.top, 250);
    EXPECT_EQ(pageRect.bottom, tabRect.top);
    EXPECT_EQ(stripPixel, GetSysColor(COLOR_BTNFACE));   // the tab strip, right of the tabs
    // Two pixels are left free at the right edge of the 240 pixel wide screen.
    EXPECT_EQ(doneRect.right, 238);
    // The button does not sit in a row above the page: its top is level with the page's top or
    // lower.
    EXPECT_GE(doneRect.top, pageRect.top);
    EXPECT_EQ(EventsOf(2).front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(EventsOf(0), (std::vector<UINT>{WM_INITDIALOG, PSN_SETACTIVE, PSN_KILLACTIVE, PSN_APPLY, WM_DESTROY}));
}

TEST_F(PropertySheetTest, APageCanRefuseToBeLeftOrApplied) {
    HWND main = Top({0, 0, 240, 320});
    platform::SetModalStartHook([](HWND sheet, platform::ModalKind) {
        s_refuseLeave = 0;
        EXPECT_FALSE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));   // page 0 keeps the sheet
        // The refusal comes before the new page is made, so page 1 still has no window.
        EXPECT_EQ(s_pageWindows[1], nullptr);
        s_refuseLeave = -1;
        EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
        s_refuseApply = 0;
        // Sent, so that the refusal has taken effect when the next lines look at the pages. Page 1
        // is the current one here, and the refusal of the hidden page 0 brings that page back.
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);   // refused: page 0 is shown again
        EXPECT_TRUE(IsWindowVisible(s_pageWindows[0]));
        EXPECT_FALSE(IsWindowVisible(s_pageWindows[1]));
        s_refuseApply = -1;
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    PROPSHEETHEADERW header = Header(main, 0);
    EXPECT_EQ(PropertySheetW(&header), 0);
    const std::vector<UINT> first = EventsOf(0);
    // Cancel reaches the page as PSN_RESET, and the sheet returns 0 where Done returns 1.
    EXPECT_NE(std::find(first.begin(), first.end(), PSN_RESET), first.end());
    EXPECT_FALSE(IsWindow(s_pageWindows[1]));
}

// The main window's posted messages and commands are handled inside the loop of a sheet that
// a dialog opened, in the order they were posted.
TEST_F(PropertySheetTest, MainWindowMessagesRunInsideASheetOverADialog) {
    static HWND main = nullptr;
    main = Top({0, 0, 240, 320});
    s_parentHandler = [](HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (window != main) return false;
        if (message == WM_APP + 1 || message == WM_APP + 2 || (message == WM_COMMAND && LOWORD(wParam) == 40001)) {
            // The command is recorded by its id, so the expected order reads 40001 and not
            // WM_COMMAND.
            s_mainOrder.push_back(message == WM_COMMAND ? 40001u : message);
            // Tells whether the message ran inside the sheet's loop or only after the sheet had
            // closed.
            if (message == WM_APP + 1) s_sheetAliveAtPost = IsWindow(s_sheet) != FALSE;
            result = 0;
            return true;
        }
        return false;
    };
    static PROPSHEETHEADERW* header = nullptr;
    PROPSHEETHEADERW made = Header(nullptr, 0);
    header = &made;
    // The hook runs twice, nested: first for the dialog, where PropertySheetW blocks, and then for
    // the sheet, where the messages are posted. Only when the sheet has closed does the first run
    // go on to EndDialog.
    platform::SetModalStartHook([](HWND window, platform::ModalKind kind) {
        if (kind == platform::ModalKind::Dialog) {
            // The dialog opens the sheet over itself.
            header->hwndParent = window;
            EXPECT_EQ(PropertySheetW(header), 1);
            EndDialog(window, 7);
            return;
        }
        // From inside a page: a point to show, a command, then the sheet's Done and the close.
        PostMessageW(main, WM_APP + 1, 0, 0);
        PostMessageW(main, WM_COMMAND, 40001, 0);
        PostMessageW(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
        PostMessageW(main, WM_APP + 2, 0, 0);
    });
    std::vector<WORD> dialog = PageTemplate(u"Find");
    DWORD style = WS_POPUP | WS_VISIBLE;
    // The template starts with its style, so overwriting the first two words turns the child page
    // template into a visible popup for the dialog.
    std::memcpy(dialog.data(), &style, sizeof(style));
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()), main,
                                      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0),
              7);
    // WM_APP + 2 was posted after Done and may still be queued when the sheet and dialog have
    // ended.
    platform::PumpMessages();
    EXPECT_EQ(s_mainOrder, (std::vector<UINT>{WM_APP + 1, 40001u, WM_APP + 2}));
    EXPECT_TRUE(s_sheetAliveAtPost);
}

TEST_F(PropertySheetTest, DestroyingTheOwnerEndsTheSheet) {
    static HWND main = nullptr;
    main = Top({0, 0, 240, 320});
    s_parentHandler = [](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (window != main || message != WM_APP + 5) return false;
        // This runs from the sheet's loop because the hook only posts the message. The sheet must
        // then end by itself with 0, taking its page with it.
        DestroyWindow(main);
        result = 0;
        return true;
    };
    platform::SetModalStartHook([](HWND, platform::ModalKind) { PostMessageW(main, WM_APP + 5, 0, 0); });
    PROPSHEETHEADERW header = Header(main, 0);
    EXPECT_EQ(PropertySheetW(&header), 0);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(s_sheet));
    EXPECT_FALSE(IsWindow(s_pageWindows[0]));
}

// A header that cannot be used gives -1, distinct from the 0 of a cancelled sheet.
TEST_F(PropertySheetTest, BadHeadersFail) {
    EXPECT_EQ(PropertySheetW(nullptr), -1);
    PROPSHEETHEADERW header = Header(nullptr, 0);
    header.nPages = 0;
    EXPECT_EQ(PropertySheetW(&header), -1);
    // Built afresh to get the page count back, so that the missing flag is the one thing wrong.
    header = Header(nullptr, 0);
    header.dwFlags &= ~static_cast<DWORD>(PSH_PROPSHEETPAGE);
    EXPECT_EQ(PropertySheetW(&header), -1);
}

}  // namespace

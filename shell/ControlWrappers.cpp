/*
 * Turns calls on small holder objects into messages to the controls whose handles they keep,
 * builds the main window's menu bar, and replaces the window procedure of two kinds of edit
 * control. The combo and list holders need m_hWnd set by their user before a call. The edit
 * procedures filter or watch input and then pass it to the previous procedure, kept in one shared
 * variable per kind. Construct such a holder before attaching an edit of its kind, since the
 * constructor clears that variable.
 */
#include "shell/ControlWrappers.h"

#include "aygshell.h"
#include "commctrl.h"
#include "shell/ResourceLibrary.h"

// ---- ComboBoxWrapper -------------------------------------------------------------------------

LRESULT ComboBoxWrapper::AddString(const WCHAR* text) {
    return SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}
LRESULT ComboBoxWrapper::SetCurSel(int index) { return SendMessageW(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
LRESULT ComboBoxWrapper::DeleteString(int index) {
    return SendMessageW(m_hWnd, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}
LRESULT ComboBoxWrapper::GetCount() { return SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0); }

// ---- ListViewWrapper -------------------------------------------------------------------------

ListViewWrapper::~ListViewWrapper() {
    if (m_smallImages != nullptr) {
        ImageList_Destroy(m_smallImages);
    }
    // The handle can outlast the control, so IsWindow is asked before the items are deleted.
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
        SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0);
    }
}

// The width travels in the low word of the parameter. The mask keeps a negative value out of the
// high word: -1 is sent as 65535.
LRESULT ListViewWrapper::SetColumnWidth(int column, int width) {
    return SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), static_cast<LPARAM>(width & 0xFFFF));
}

LRESULT ListViewWrapper::InsertColumn(int index, int width, const WCHAR* title) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    // The message takes a non-const pointer, but inserting a column just reads the text.
    column.pszText = const_cast<LPWSTR>(title);
    column.cchTextMax = -1;
    // The column shows the sub-item of its own index, so the number given here is the one that
    // later arrives as iSubItem in display requests.
    column.iSubItem = index;
    return SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// Builds the list from one bitmap strip and hands it to the control. ImageList_Add cuts the strip
// by the image width: 60 images of 12 pixels need a strip 720 wide, and image 50 starts at pixel
// 600. When the bitmap can't be loaded, the list is still set but has no images.
HIMAGELIST ListViewWrapper::MakeImageList(HINSTANCE module, int bitmapId, int imageCount, int width, int height,
                                          int which) {
    HIMAGELIST list = ImageList_Create(width, height, ILC_COLORDDB, imageCount, 0);
    if (list == nullptr) {
        return nullptr;
    }
    HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(bitmapId));
    ImageList_Add(list, bitmap, nullptr);
    if (bitmap != nullptr) {
        // ImageList_Add copies the pixels, so the bitmap is no longer needed.
        DeleteObject(bitmap);
    }
    SendMessageW(m_hWnd, LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list));
    return list;
}

int ListViewWrapper::SetSmallImageList(HINSTANCE module, int bitmapId, int imageCount, int width, int height) {
    m_smallImages = MakeImageList(module, bitmapId, imageCount, width, height, LVSIL_SMALL);
    // The result is 1 even when no list could be made; m_smallImages is then null.
    return 1;
}

int ListViewWrapper::SetNormalImageList(HINSTANCE module, int bitmapId, int imageCount, int width, int height) {
    m_normalImages = MakeImageList(module, bitmapId, imageCount, width, height, LVSIL_NORMAL);
    return 1;
}

LRESULT ListViewWrapper::DeleteAllItems() { return SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0); }
int ListViewWrapper::GetSelectionMark() { return static_cast<int>(SendMessageW(m_hWnd, LVM_GETSELECTIONMARK, 0, 0)); }
int ListViewWrapper::GetSelectedCount() { return static_cast<int>(SendMessageW(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0)); }

// A failed request gives 0, the same as an item whose parameter is 0. Callers that store pointers
// can treat both as no item.
LPARAM ListViewWrapper::GetItemParam(int item) {
    LVITEMW request{};
    request.mask = LVIF_PARAM;
    request.iItem = item;
    request.iSubItem = 0;
    if (SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request)) == 0) {
        return 0;
    }
    return request.lParam;
}

// Goes by the selection mark, which is -1 when there is none. That gives 0, which AvoidRoadsDialog
// takes as no row.
LPARAM ListViewWrapper::GetSelectedParam() {
    int mark = GetSelectionMark();
    return mark < 0 ? 0 : GetItemParam(mark);
}

LRESULT ListViewWrapper::GetSelectedItemText(int subItem, WCHAR* buffer, int capacity) {
    LVITEMW request{};
    request.iSubItem = subItem;
    request.pszText = buffer;
    request.cchTextMax = capacity;
    // The item number goes in the first parameter, and the structure supplies the sub-item, buffer
    // and capacity.
    return SendMessageW(m_hWnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(GetSelectionMark()),
                        reinterpret_cast<LPARAM>(&request));
}

// ---- MenuBar ---------------------------------------------------------------------------------

MenuBar::~MenuBar() { Destroy(); }

void MenuBar::Destroy() {
    // The bar may already have been destroyed along with its parent, hence the IsWindow test.
    if (m_bar != nullptr && IsWindow(m_bar)) {
        DestroyWindow(m_bar);
    }
    m_bar = nullptr;
    // This button sits inside the bar and is destroyed with it, so clearing the handle is enough.
    m_gpsButton = nullptr;
}

HWND MenuBar::Create(HINSTANCE instance, HWND parent, HINSTANCE resources, UINT menuId) {
    // Any earlier bar goes first, so a second call leaves one bar and no stale button handle.
    Destroy();
    SHMENUBARINFO info{};
    // The size of SHMENUBARINFO with its nine 4-byte fields.
    info.cbSize = 36;
    info.hwndParent = parent;
    info.dwFlags = SHCMBF_HIDESIPBUTTON;
    info.nToolBarId = menuId;
    info.hInstRes = resources;
    // A missing resource module is reported on screen, and the call then goes on to try the bar
    // anyway.
    if (resources == nullptr) {
        MessageBoxW(GetActiveWindow(), u"hInstRes == 0 ", nullptr, 0);
    }
    if (!SHCreateMenuBar(&info)) {
        return nullptr;
    }
    m_bar = info.hwndMB;
    if (m_bar == nullptr) {
        return nullptr;
    }
    SendMessageW(m_bar, TB_SETTOOLTIPS, kCmdBarToolTipCount, reinterpret_cast<LPARAM>(GetCmdBarToolTips()));
    // The strip holds seven images of 16 by 16, so the image numbers in the table below must stay
    // within 0 to 6.
    CommandBar_AddBitmap(m_bar, instance, 109, 7, 16, 16);
    struct Button {
        int image;
        int command;
    };
    // The order here is the order on the bar. Image numbers are independent of position:
    // kCmdMyBook stands fourth but uses image 5. Command 0 marks a separator.
    static constexpr Button kButtons[9] = {
        {0, 0},         {1, kCmdFind},     {2, kCmdMyPoi}, {5, kCmdMyBook},       {3, kCmdRoutePlan},
        {6, kCmdStartMenu}, {0, 0},        {4, kCmdCentreOnGps}, {0, 0},
    };
    TBBUTTON buttons[9] = {};
    for (int i = 0; i < 9; ++i) {
        buttons[i].iBitmap = kButtons[i].image;
        buttons[i].idCommand = kButtons[i].command;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = kButtons[i].command == 0 ? TBSTYLE_SEP : TBSTYLE_BUTTON;
    }
    SendMessageW(m_bar, TB_ADDBUTTONSW, 9, reinterpret_cast<LPARAM>(buttons));
    // The owner-drawn button is placed inside the bar's child toolbar, so its position is relative
    // to that toolbar. Without a toolbar the bar is still returned and m_gpsButton stays null.
    HWND toolbar = GetWindow(m_bar, GW_CHILD);
    if (toolbar != nullptr) {
        m_gpsButton = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 152, 2, 53,
                                      20, toolbar, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMenuBarGpsButton)),
                                      instance, nullptr);
    }
    return m_bar;
}

// ---- Edit subclasses -------------------------------------------------------------------------

namespace {

// Every control of one kind is an edit control with the same previous procedure.
WNDPROC g_numericPrevious = nullptr;
WNDPROC g_copyPastePrevious = nullptr;

// Characters below 32 pass so that Backspace (8) and Enter (13) keep working. Of the rest, "7"
// passes and "," is swallowed before the edit or its parent sees it. Pasted text does not come
// through this test, which looks at WM_CHAR alone.
LRESULT NumericEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        WCHAR c = static_cast<WCHAR>(wParam & 0xFFFF);
        bool accepted = c < 32 || c == u'+' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
        if (!accepted) {
            return 0;
        }
        // Posted and not sent, so the parent handles the character after the edit has taken it in
        // and can read the new text.
        PostMessageW(GetParent(edit), WM_CHAR, wParam, lParam);
    }
    return CallWindowProcW(g_numericPrevious, edit, message, wParam, lParam);
}

LRESULT CopyPasteEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    // AttachSubclass stored the owner here; it need not be the edit's parent.
    HWND owner = reinterpret_cast<HWND>(GetWindowLongW(edit, GWL_USERDATA));
    switch (message) {
        case WM_CHAR:
            // Sent, so the owner sees the character before the edit does, the reverse of
            // NumericEditProc.
            SendMessageW(owner, WM_CHAR, wParam, lParam);
            break;
        // The popup menu names the edit as its owner window, which is why its commands arrive
        // here.
        case WM_COMMAND:
            if (LOWORD(wParam) == CopyPasteEditSubclass::kCopyCommand) {
                SendMessageW(edit, WM_COPY, 0, 0);
            } else if (LOWORD(wParam) == CopyPasteEditSubclass::kPasteCommand) {
                SendMessageW(edit, WM_PASTE, 0, 0);
                // WM_PASTE has been carried out by now, so the owner finds the pasted text in the
                // edit when it gets this message.
                PostMessageW(owner, CopyPasteEditSubclass::kPastedMessage, 0, reinterpret_cast<LPARAM>(edit));
            }
            break;
        case WM_LBUTTONDOWN: {
            SHRGINFO gesture{};
            // The size of SHRGINFO: three 4-byte fields and an 8-byte point.
            gesture.cbSize = 20;
            gesture.hwndClient = edit;
            // The words are read as signed, so a position left of or above the client area stays
            // negative.
            gesture.ptDown.x = static_cast<short>(LOWORD(lParam));
            gesture.ptDown.y = static_cast<short>(HIWORD(lParam));
            // Makes SHRecognizeGesture return the tap-and-hold as its result, which the test below
            // needs.
            gesture.dwFlags = SHRG_RETURNCMD;
            // The y position fills the high word, so a negative y makes the whole value negative
            // and shows no menu. The point (0, 0) is excluded too.
            if (SHRecognizeGesture(&gesture) == GN_CONTEXTMENU && static_cast<LONG>(lParam) > 0) {
                DWORD start = 0;
                DWORD end = 0;
                SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                HMENU menu = CreatePopupMenu();
                // A bare caret gives start equal to end, and Copy is then greyed. A selection from
                // 2 to 5 enables it.
                AppendMenuW(menu, start < end ? MF_STRING : MF_STRING | MF_GRAYED, CopyPasteEditSubclass::kCopyCommand,
                            u"Copy");
                AppendMenuW(menu, MF_STRING, CopyPasteEditSubclass::kPasteCommand, u"Paste");
                RECT frame{};
                GetWindowRect(edit, &frame);
                // The menu wants screen coordinates, so the window's origin is added: a tap at x
                // 10 in an edit whose left is 40 opens it at 50.
                TrackPopupMenuEx(menu, 0, gesture.ptDown.x + frame.left, gesture.ptDown.y + frame.top, edit, nullptr);
                DestroyMenu(menu);
                // The press is kept from the edit, which would otherwise move the caret and drop
                // the selection that Copy needs.
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return CallWindowProcW(g_copyPastePrevious, edit, message, wParam, lParam);
}

// Stores the owner before switching procedures, so the new one can find it from its first message.
// Don't attach an edit that is already attached: previous would become the new procedure itself,
// which would then call itself without end.
WNDPROC AttachSubclass(HWND owner, HWND edit, WNDPROC procedure, WNDPROC& previous) {
    SetWindowLongW(edit, GWL_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongW(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    return previous;
}

}  // namespace

NumericEditSubclass::NumericEditSubclass() { g_numericPrevious = nullptr; }

WNDPROC NumericEditSubclass::Attach(HWND owner, HWND edit) {
    // With no edit nothing is changed, and the null result tells the caller so.
    if (edit == nullptr) {
        return nullptr;
    }
    m_edit = edit;
    return AttachSubclass(owner, edit, NumericEditProc, g_numericPrevious);
}

void NumericEditSubclass::Detach() {
    // A null previous procedure means that nothing was attached since construction, so there is
    // nothing to restore.
    if (m_edit != nullptr && g_numericPrevious != nullptr) {
        SetWindowLongW(m_edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_numericPrevious));
    }
}

CopyPasteEditSubclass::CopyPasteEditSubclass() { g_copyPastePrevious = nullptr; }

// The owner given here receives the edit's characters and the message sent after a paste, so it
// has to outlive the attachment.
WNDPROC CopyPasteEditSubclass::Attach(HWND owner, HWND edit) {
    if (edit == nullptr) {
        return nullptr;
    }
    m_edit = edit;
    return AttachSubclass(owner, edit, CopyPasteEditProc, g_copyPastePrevious);
}

// Gives the edit its previous procedure back. The stored owner stays in the edit's user data,
// where the restored procedure is free to ignore it.
void CopyPasteEditSubclass::Detach() {
    if (m_edit != nullptr && g_copyPastePrevious != nullptr) {
        SetWindowLongW(m_edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_copyPastePrevious));
    }
}

/*
 * Runs the MyBook list as a modal dialog and, over it, a property sheet with the texts and picture
 * of one place. Each row carries a pointer to its MyBookEntry inside the caller's MyBookFile, and
 * sorting, drawing and commands work through that pointer, so the rows must go before the book is
 * cleared or loaded again. The sheet's two pages are static objects that read the place from
 * file-level pointers, set just before PropertySheetW and cleared after it. Results leave through
 * the dialog's return value, the shared PlacesContext and messages posted to the owner.
 */
#include "shell/MyBookSheet.h"

#include <iterator>
#include <memory>
#include <new>

#include "aygshell.h"
#include "commctrl.h"
#include "commdlg.h"
#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "guidance/RouteManager.h"
#include "places/MyBookFile.h"
#include "places/RecentDestinationList.h"
#include "settings/RegistryAccess.h"
#include "settings/RegistryKey.h"
#include "shell/LibraryDialog.h"
#include "shell/NaviApp.h"
#include "shell/PictureWindow.h"
#include "shell/ResourceLibrary.h"
#include "shell/ScreenEntries.h"
#include "winfile.h"
#include "wstr.h"

namespace {

constexpr int kSheetVersion = 524;
constexpr UINT kSheetFlags = 0x2308;
constexpr int kButtonWidth = 54;
constexpr int kButtonHeight = 43;
constexpr UINT kStringTitle = 40162;
constexpr UINT kStringNameTitle = 41325;
constexpr UINT kStringTextPage = 40256;
constexpr UINT kStringPicturePage = 40257;
constexpr int kPageTitleChars = 16;  // 15 and the end
constexpr int kStringChars = 64;
constexpr int kPathChars = 256;
// The resource library's templates, menu and button pictures.
constexpr UINT kListTemplate = 246;
constexpr UINT kTextPageTemplate = 247;
constexpr UINT kPicturePageTemplate = 251;
constexpr UINT kPlaceMenu = 224;
constexpr int kButtonPictures = 208;

// The list's columns: title string and width.
struct Column {
    UINT title;
    int width;
};
// The index here is the column number that ColumnText and CompareEntries receive, so a column
// moved in this table must move in ColumnText too.
constexpr Column kColumns[] = {{40031, 135}, {40033, 45}, {40030, 70}};

const WCHAR* ColumnText(const MyBookEntry& entry, int column) {
    switch (column) {
        case 1: return entry.shortField1;
        case 2: return entry.shortField2;
        default: return entry.name;
    }
}

// LVM_SORTITEMS hands over the lParam of two rows, which Fill set to entry pointers, and as third
// argument the column that OnNotify put in wParam. The order is ascending on every click; a null
// entry counts as equal.
int CALLBACK CompareEntries(LPARAM first, LPARAM second, LPARAM column) {
    const auto* a = reinterpret_cast<const MyBookEntry*>(first);
    const auto* b = reinterpret_cast<const MyBookEntry*>(second);
    if (a == nullptr || b == nullptr) return 0;
    return WStrCmp(ColumnText(*a, static_cast<int>(column)), ColumnText(*b, static_cast<int>(column)));
}

int ButtonCell(UINT control) {
    switch (control) {
        case kMyBookOpenFile: return 0;
        case kMyBookAddToMyPoi: return 1;
        case kMyBookDetails: return 2;
        case kMyBookShowOnMap: return 3;
        default: return -1;
    }
}

// `format` must hold exactly one %s, for the path. The buffer has 96 characters beyond the longest
// path, so the fixed words around it have to fit in those.
void ShowError(HWND owner, const WCHAR* format, const WCHAR* path) {
    WCHAR text[kPathChars + 96] = {};
    WFormat(text, std::size(text), format, path);
    MessageBoxW(owner, text, kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
}

// ---- The detail sheet ------------------------------------------------------------------------

// What the pages show while the sheet is up.
const MyBookEntry* g_entry = nullptr;
MyBookDetail* g_detail = nullptr;
PlacesContext* g_context = nullptr;
HWND g_sheetOwner = nullptr;

// Message handling common to both pages: it hands the derived class a ready device context with
// the client rectangle, and the command ids. TRUE tells the dialog manager that the message is
// done with, FALSE leaves it to the default handling.
class MyBookPage : public WindowBase {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_INITDIALOG:
                // The sheet is full screen with Done and an empty bar; its pages fill it.
                SipShowIM(SIPF_OFF);
                OnInit();
                return TRUE;
            case WM_PAINT: {
                PAINTSTRUCT paint{};
                HDC dc = BeginPaint(window, &paint);
                RECT client{};
                GetClientRect(window, &client);
                OnPaint(dc, client);
                EndPaint(window, &paint);
                return TRUE;
            }
            case WM_COMMAND:
                if (LOWORD(wParam) == IDOK) {
                    PressDone();
                } else {
                    OnCommand(LOWORD(wParam));
                }
                return TRUE;
            default:
                return FALSE;
        }
    }

protected:
    virtual void OnInit() {}
    virtual void OnPaint(HDC dc, const RECT& client) = 0;
    virtual void OnCommand(int id) { (void)id; }
    // The sheet is the page's parent. The press is posted, so the page's message handler has
    // returned before the sheet starts to close.
    void PressDone() { PostMessageW(GetParent(m_hWnd), PSM_PRESSBUTTON, PSBTN_OK, 0); }
};

class MyBookTextPage : public MyBookPage {
protected:
    void OnInit() override {
        if (g_entry == nullptr || g_detail == nullptr) return;
        WCHAR labels[5][kStringChars] = {};
        // The five labels have consecutive string ids, 41326 to 41330, and go to BuildMyBookText
        // in that order; a string inserted between them would shift the labels.
        for (UINT i = 0; i < 5; ++i) LoadResString(41326 + i, labels[i], kStringChars);
        const WCHAR* const labelTexts[5] = {labels[0], labels[1], labels[2], labels[3], labels[4]};
        WCHAR text[kMyBookTextChars] = {};
        BuildMyBookText(*g_entry, g_detail->texts, labelTexts, text, kMyBookTextChars);
        SetDlgItemTextW(m_hWnd, kMyBookText, text);
    }

    void OnPaint(HDC dc, const RECT& client) override {
        if (g_entry == nullptr) return;
        WCHAR title[kStringChars + 32] = {};
        if (g_entry->name[0] != 0) {
            WCHAR format[kStringChars] = {};
            LoadResString(kStringNameTitle, format, kStringChars);
            WFormat(title, std::size(title), format, g_entry->name);
        } else {
            LoadResString(kStringTitle, title, kStringChars);
        }
        WCHAR position[48] = {};
        WFormat(position, std::size(position), u"X: %d Y: %d", static_cast<int>(g_entry->x), static_cast<int>(g_entry->y));
        RECT box = client;
        DrawTitleBox(dc, box, title, position);
    }

    void OnCommand(int id) override {
        if (g_entry == nullptr || g_context == nullptr) return;
        if (id == kMyBookShowOnMap) {
            // From the list, the list shows the place once the sheet has gone.
            if (g_context->selector == 0) return;
            // The command is posted but the button press below is sent, so the sheet is already
            // told to close when the list comes to handle the command. Sent directly, the command
            // would end the list while its sheet was still up.
            PostMessageW(g_sheetOwner, WM_COMMAND, kMyBookShowOnMap, 0);
            SendMessageW(GetParent(m_hWnd), PSM_PRESSBUTTON, PSBTN_OK, 0);
        } else if (id == kMyBookPageAddToMyPoi && g_context->myPoi != nullptr) {
            AddMyBookPlaceToMyPoi(*g_entry, *g_context->myPoi, g_context->recent);
        }
    }
};

class MyBookPicturePage : public MyBookPage {
protected:
    // Paints back to front: grey ground, picture, then the name along the bottom. The ground fills
    // the whole client area, so a place without a picture still gets a complete page.
    void OnPaint(HDC dc, const RECT& client) override {
        const OwnedBrush grey(CreateSolidBrush(RGB(64, 64, 64)));
        FillRect(dc, &client, grey.Get());
        HBITMAP picture = g_detail != nullptr ? g_detail->picture.bitmap : nullptr;
        if (picture != nullptr) {
            BITMAP size{};
            GetObjectW(picture, sizeof size, &size);
            const BitmapDc source(dc, picture);
            // Half the spare room goes on each side: a picture 200 wide in a client area 240 wide
            // starts at x = 20. For a picture larger than the page the offset turns negative and
            // equal parts are cut off at both edges.
            BitBlt(dc, (client.right - size.bmWidth) / 2, (client.bottom - size.bmHeight) / 2, size.bmWidth,
                   size.bmHeight, source.Dc(), 0, 0, SRCCOPY);
        }
        if (g_entry == nullptr) return;
        const OwnedFont font(CreatePointFont(dc, 10, 800));
        const SelectedObject selected(dc, font.Get());
        const int mode = SetBkMode(dc, TRANSPARENT);
        // An 18 pixel strip along the bottom, ending 10 short of the right edge: in a client area
        // of 240 by 268 it runs from (0, 250) to (230, 268).
        const RECT band{client.left, client.bottom - 18, client.right - 10, client.bottom};
        DrawHaloText(dc, g_entry->name, band, RGB(255, 255, 255), RGB(0, 0, 0), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        SetBkMode(dc, mode);
    }
};

// The pages live as long as the program and are reused for every sheet; their address goes into
// the page record's lParam below. With one pair of pages and one set of pointers, only one sheet
// can be up at a time.
MyBookTextPage g_textPage;
MyBookPicturePage g_picturePage;

int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM) {
    if (message == PSCB_GETVERSION) return kSheetVersion;
    if (message != PSCB_INITIALIZED) return 0;
    // Sized above its menu bar, so that the tabs at the bottom stay in sight.
    InitFullScreenDialog(sheet, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLG, true);
    if (HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0))) {
        SetWindowLongW(tabs, GWL_STYLE, GetWindowLongW(tabs, GWL_STYLE) | TCS_BOTTOM);
    }
    return 0;
}

}  // namespace

// Builds both page records, opens the sheet and returns when it has closed. `entry`, `detail` and
// `context` are only pointed at, so they must outlive the call, and the result is 0 whatever the
// user did.
int ShowMyBookDetailSheet(HWND owner, const MyBookEntry& entry, MyBookDetail& detail, PlacesContext& context) {
    struct Page {
        WindowBase* page;
        UINT templateId;
        UINT title;
    };
    const Page pages[] = {{&g_textPage, kTextPageTemplate, kStringTextPage},
                          {&g_picturePage, kPicturePageTemplate, kStringPicturePage}};
    PROPSHEETPAGEW records[2]{};
    WCHAR titles[2][kPageTitleChars] = {};
    for (size_t i = 0; i < 2; ++i) {
        LoadResString(pages[i].title, titles[i], kPageTitleChars);
        PROPSHEETPAGEW& record = records[i];
        record.dwSize = sizeof record;
        record.dwFlags = PSP_USETITLE;
        record.hInstance = GetResourceInstance();
        record.pszTemplate = MAKEINTRESOURCEW(pages[i].templateId);
        record.pszTitle = titles[i];
        record.pfnDlgProc = pages[i].page->GetPageProc();
        record.lParam = reinterpret_cast<LPARAM>(pages[i].page);
    }
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = kSheetFlags;
    header.hwndParent = owner;
    header.hInstance = GetResourceInstance();
    header.pszCaption = u"MyBook";
    header.nPages = 2;
    header.nStartPage = 0;
    header.ppsp = records;
    header.pfnCallback = SheetCallback;

    g_entry = &entry;
    g_detail = &detail;
    g_context = &context;
    g_sheetOwner = owner;
    PropertySheetW(&header);
    g_entry = nullptr;
    g_detail = nullptr;
    g_context = nullptr;
    g_sheetOwner = nullptr;
    return 0;
}

// ---- The list --------------------------------------------------------------------------------

MyBookListDialog::~MyBookListDialog() {
    if (m_buttons != nullptr) DeleteObject(m_buttons);
}

INT_PTR MyBookListDialog::Show(HWND owner) { return RunLibraryDialog(*this, kListTemplate, owner); }

void MyBookListDialog::OnInit() {
    InitDoneDialog(m_hWnd);
    m_list.m_hWnd = GetDlgItem(m_hWnd, kMyBookPlaces);
    SendMessageW(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        WCHAR title[kStringChars] = {};
        LoadResString(kColumns[i].title, title, kStringChars);
        m_list.InsertColumn(i, kColumns[i].width, title);
    }
    m_buttons = LoadResBitmap(kButtonPictures);
    Fill();
}

void MyBookListDialog::Fill() {
    HWND list = m_list.m_hWnd;
    // Drawing is off while rows are added, so the list does not repaint for each one; it must be
    // turned on again below, and InvalidateRect then has the result painted once.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    m_list.DeleteAllItems();
    for (int i = 0; i < m_book.Count(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        // The text stays out of the row: the list asks for it through LVN_GETDISPINFO when it
        // needs it, and OnNotify answers from the entry in lParam.
        item.pszText = LPSTR_TEXTCALLBACKW;
        item.lParam = reinterpret_cast<LPARAM>(m_book.At(i));
        const auto at = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (int column = 1; column < static_cast<int>(std::size(kColumns)); ++column) {
            LVITEMW text{};
            text.iSubItem = column;
            text.pszText = LPSTR_TEXTCALLBACKW;
            SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&text));
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    if (m_book.Count() > 0) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        SendMessageW(list, LVM_SETSELECTIONMARK, 0, 0);
    }
    InvalidateRect(list, nullptr, TRUE);
}

const MyBookEntry* MyBookListDialog::SelectedEntry() {
    if (m_list.m_hWnd == nullptr) return nullptr;
    // Starting from -1 makes the search include row 0; the answer is -1 if nothing is selected.
    // The place comes from the row's lParam, not from its index, so it is right after sorting too.
    const auto item = static_cast<int>(SendMessageW(m_list.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return item >= 0 ? reinterpret_cast<const MyBookEntry*>(m_list.GetItemParam(item)) : nullptr;
}

bool MyBookListDialog::ChooseMyBookFile(WCHAR (&path)[256]) {
    // The open dialog takes the buffer's content as the file name to start with, so it must be an
    // empty string, not leftover characters.
    path[0] = 0;
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hWnd;
    // Pairs of description and pattern, each ended by a null; the literal's own closing null is
    // the second one in a row that ends the list.
    dialog.lpstrFilter = u"MyBook files (*.ti1)\0*.ti1\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = kPathChars;
    dialog.lpstrTitle = u"Open File";
    dialog.lpstrDefExt = u"ti1";
    dialog.Flags = OFN_FILEMUSTEXIST;
    return GetOpenFileNameW(&dialog) != FALSE;
}

void MyBookListDialog::OpenOtherBook() {
    WCHAR path[kPathChars];
    if (!ChooseMyBookFile(path)) return;
    WCHAR previous[MyBookFile::kPathChars] = {};
    // SetPath below replaces the book's path, so it is copied first for going back if the new file
    // fails.
    WStrCopy(previous, MyBookFile::kPathChars, m_book.Path());
    // The rows point into the places about to go.
    m_list.DeleteAllItems();
    m_book.Clear();
    m_book.SetPath(path);
    // The new file counts as a MyBook only if Load succeeds and a header is there. Until Fill runs
    // at the end the list is empty, also while the error box is up, so no row is drawn from places
    // that are gone.
    if (m_book.Load() == 0 || m_book.Header() == nullptr) {
        // A file that is not a MyBook leaves the one before in place, and in the registry.
        ShowError(m_hWnd, u"%s\r\nis not a MyBook file that can be read.", path);
        m_book.SetPath(previous);
        m_book.Load();
    } else {
        RegistryKey registry;
        WriteRegString(registry, kInitKeyPath, u"MyBookFileName", path);
        // The map is to show the new places.
        m_context.changed = 1;
    }
    Fill();
}

void MyBookListDialog::ShowDetails(const MyBookEntry& entry) {
    std::unique_ptr<MyBookDetail> detail(new (std::nothrow) MyBookDetail());
    if (!detail) return;
    if (m_book.ReadDetail(entry, *detail) == 0) {
        // A missing detail file only leaves the texts and the picture empty; a damaged one is said.
        WCHAR path[MyBookFile::kPathChars] = {};
        MyBookDetailPath(m_book.Path(), path, MyBookFile::kPathChars);
        if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
            ShowError(m_hWnd, u"The details of this place in %s are damaged: only what could be read is shown.", path);
        }
    }
    m_context.selector = 1;
    ShowMyBookDetailSheet(m_hWnd, entry, *detail, m_context);
    // Only after the sheet has closed, because the picture page draws from the detail's bitmap
    // until then. The MyBookDetail object itself goes with the unique_ptr.
    MyBookFile::FreeDetail(*detail);
}

void MyBookListDialog::ShowContextMenu(POINT at) {
    HMENU menu = LoadResMenu(kPlaceMenu);
    if (menu == nullptr) return;
    HMENU popup = GetSubMenu(menu, 0);
    if (popup != nullptr) {
        if (SelectedEntry() == nullptr) {
            for (UINT id : {kMyBookMenuShow, kMyBookMenuAddToMyPoi, kMyBookMenuSetStart, kMyBookMenuSetDestination}) {
                EnableMenuItem(popup, id, MF_BYCOMMAND | MF_GRAYED);
            }
        }
        // The chosen item comes back to this dialog as WM_COMMAND and is handled in OnCommand, so
        // nothing is read from the return value here.
        TrackPopupMenuEx(popup, TPM_LEFTALIGN, at.x, at.y, m_hWnd, nullptr);
    }
    DestroyMenu(menu);
}

void MyBookListDialog::EndPendingTap() {
    SendMessageW(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(m_hWnd, WM_LBUTTONUP, 0, 0);
}

// Works in three steps: ends a waiting tap for the commands listed first, handles the two that
// need no place, then takes the selected place for the rest, which do nothing without one.
void MyBookListDialog::OnCommand(int id) {
    switch (id) {
        case IDOK:
        case kMyBookMenuShow:
        case kMyBookMenuAddToMyPoi:
        case kMyBookMenuSetStart:
        case kMyBookMenuSetDestination:
            EndPendingTap();
            break;
        default:
            break;
    }
    if (id == IDOK) {
        EndDialog(m_hWnd, kMyBookClosed);
        return;
    }
    if (id == kMyBookOpenFile) {
        OpenOtherBook();
        return;
    }
    const MyBookEntry* entry = SelectedEntry();
    if (entry == nullptr) return;
    switch (id) {
        case kMyBookDetails:
            ShowDetails(*entry);
            break;
        case kMyBookAddToMyPoi:
        case kMyBookMenuAddToMyPoi:
            if (m_context.myPoi != nullptr) AddMyBookPlaceToMyPoi(*entry, *m_context.myPoi, m_context.recent);
            break;
        case kMyBookMenuSetDestination:
        case kMyBookMenuSetStart:
            if (m_context.recent != nullptr) m_context.recent->Add(2, entry->name, entry->x, entry->y);
            // Last: a close handled in the message of a point off every road ends the program.
            if (m_context.routes != nullptr) {
                if (id == kMyBookMenuSetStart) {
                    m_context.routes->SetStart(entry->x, entry->y, entry->name);
                } else {
                    m_context.routes->AddDestination(entry->x, entry->y, entry->name);
                }
            }
            break;
        case kMyBookShowOnMap:
        case kMyBookMenuShow:
            m_context.changed = 0;
            // EndDialog only marks the dialog for closing; the window lasts until this handler has
            // returned, so GetParent still works on the next line. The point is posted, not sent,
            // so the owner does not handle it in the middle of this command.
            EndDialog(m_hWnd, kMyBookShowPoint);
            PostMessageW(GetParent(m_hWnd), WM_SHOW_POINT, static_cast<WPARAM>(entry->x), static_cast<LPARAM>(entry->y));
            break;
        default:
            break;
    }
}

LRESULT MyBookListDialog::OnNotify(NMHDR* header) {
    if (header == nullptr || header->hwndFrom != m_list.m_hWnd) return 0;
    switch (header->code) {
        case LVN_GETDISPINFOW: {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
            const auto* entry = reinterpret_cast<const MyBookEntry*>(info->item.lParam);
            // The list may ask for things other than text, and the copy needs a real buffer: a
            // negative cchTextMax would turn into a huge size in the cast below.
            if (entry == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
                info->item.cchTextMax <= 0) {
                return 0;
            }
            WStrCopy(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), ColumnText(*entry, info->item.iSubItem));
            return 0;
        }
        case LVN_COLUMNCLICK:
            SendMessageW(m_list.m_hWnd, LVM_SORTITEMS, static_cast<WPARAM>(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem),
                         reinterpret_cast<LPARAM>(&CompareEntries));
            return 0;
        case GN_CONTEXTMENU:
            ShowContextMenu(reinterpret_cast<NMRGINFO*>(header)->ptAction);
            return 0;
        default:
            return 0;
    }
}

void MyBookListDialog::OnPaint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT box{};
    GetClientRect(m_hWnd, &box);
    WCHAR title[kStringChars] = {};
    LoadResString(kStringTitle, title, kStringChars);
    DrawTitleBox(dc, box, title, nullptr);
    EndPaint(m_hWnd, &paint);
}

void MyBookListDialog::DrawButton(const DRAWITEMSTRUCT& item) {
    // The strip holds its cells side by side, 54 wide: kMyBookDetails is cell 2 and starts at x =
    // 108. HandleMessage has already turned away controls whose cell is -1.
    DrawStripButton(item, m_buttons, ButtonCell(item.CtlID) * kButtonWidth, kButtonWidth, kButtonHeight);
}

LRESULT MyBookListDialog::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OnInit();
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            return TRUE;
        case WM_NOTIFY:
            return OnNotify(reinterpret_cast<NMHDR*>(lParam));
        case WM_PAINT:
            OnPaint();
            return TRUE;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item == nullptr || ButtonCell(item->CtlID) < 0) return FALSE;
            DrawButton(*item);
            return TRUE;
        }
        case WM_DESTROY:
            // The list window is going: with a null handle SelectedEntry finds nothing rather than
            // asking a destroyed window.
            m_list.m_hWnd = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

// The book and context are the caller's and are used by reference, so a MyBook opened inside the
// dialog is still the one in `book` after it closes.
int RunMyBookList(HWND owner, MyBookFile& book, PlacesContext& context) {
    MyBookListDialog dialog(book, context);
    return static_cast<int>(dialog.Show(owner));
}

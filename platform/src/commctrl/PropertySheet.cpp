// Property sheets: a modal "Dialog" window holding a tab control (its first child) and one child
// dialog per page. A page is made the first time it is shown; WM_INITDIALOG gives it its
// PROPSHEETPAGEW. Changing tabs asks the page being left (PSN_KILLACTIVE) and tells the page
// shown (PSN_SETACTIVE). Done (IDOK, PSM_PRESSBUTTON with PSBTN_OK) sends PSN_APPLY to the pages
// that were made, and every page is destroyed before PropertySheetW returns. The sheet runs the
// common modal loop, so every other window's messages and timers keep running meanwhile.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "PlatformDialogs.h"
#include "commctrl/CommonControls.h"
#include "res/ResourceData.h"
#include "winres.h"
#include "wm/ModalLoop.h"
#include "wstr.h"

namespace platform::commctrl {

namespace {

constexpr int kTabControlId = 0x3020;
// The sheet's own Done button, at the top right over the pages: made before any page, so it
// lies above them and below the tab control, which stays the sheet's first child. The shell's
// dialog initialisation finds it and adds no other.
constexpr int kDoneWidth = 32;
constexpr int kDoneHeight = 20;
constexpr int kTitleCapacity = 128;

struct Page {
    PROPSHEETPAGEW record{};        // what WM_INITDIALOG hands the page
    std::vector<BYTE> templateCopy;  // a resource template turned into a child's template
    HWND window = nullptr;
    bool failed = false;
};

struct Sheet {
    PROPSHEETHEADERW header{};
    std::vector<std::unique_ptr<Page>> pages;
    HWND window = nullptr;
    HWND tab = nullptr;
    HWND done = nullptr;
    int current = -1;
    bool closing = false;
    platform::wm::ModalState modal;
};

Sheet* SheetOf(HWND window) { return reinterpret_cast<Sheet*>(GetWindowLongW(window, DWL_USER)); }

INT_PTR Answer(HWND dialog, LRESULT value) {
    SetWindowLongW(dialog, DWL_MSGRESULT, value);
    return TRUE;
}

// WM_NOTIFY from the sheet to a page; the page's answer.
LRESULT NotifyPage(Sheet& sheet, const Page& page, UINT code, LPARAM lParam = 0) {
    if (!page.window || !IsWindow(page.window)) return 0;
    PSHNOTIFY note{};
    note.hdr.hwndFrom = sheet.window;
    note.hdr.idFrom = 0;
    note.hdr.code = code;
    note.lParam = lParam;
    return SendMessageW(page.window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

std::u16string PageTitle(const PROPSHEETPAGEW& record) {
    if (!(record.dwFlags & PSP_USETITLE) || !record.pszTitle) return {};
    if (!IS_INTRESOURCE(record.pszTitle)) return record.pszTitle;
    std::array<WCHAR, kTitleCapacity> text{};
    LoadStringW(record.hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(record.pszTitle)), text.data(),
                kTitleCapacity);
    return text.data();
}

// The page's template as a child window's: a loaded resource is copied with its style made
// WS_CHILD (a page never has a frame or caption of its own).
LPCDLGTEMPLATEW PageTemplate(Page& page) {
    const PROPSHEETPAGEW& record = page.record;
    if (record.dwFlags & PSP_DLGINDIRECT) return static_cast<LPCDLGTEMPLATEW>(record.pResource);
    HRSRC resource = FindResourceW(record.hInstance, record.pszTemplate, RT_DIALOG);
    if (!resource) return nullptr;
    const void* bytes = LockResource(LoadResource(record.hInstance, resource));
    if (!bytes) return nullptr;
    const std::span<const BYTE> data = platform::res::ResourceBytesFrom(bytes);
    if (data.size() < sizeof(DLGTEMPLATE)) return static_cast<LPCDLGTEMPLATEW>(bytes);
    page.templateCopy.assign(data.begin(), data.end());
    // An extended template starts with the version 1 and the signature 0xFFFF; its style
    // follows the help id and the extended style.
    WORD version = 0;
    WORD signature = 0;
    std::memcpy(&version, page.templateCopy.data(), sizeof(WORD));
    std::memcpy(&signature, page.templateCopy.data() + 2, sizeof(WORD));
    const size_t styleAt = (version == 1 && signature == 0xFFFF) ? 12 : 0;
    if (page.templateCopy.size() < styleAt + sizeof(DWORD)) return static_cast<LPCDLGTEMPLATEW>(bytes);
    DWORD style = 0;
    std::memcpy(&style, page.templateCopy.data() + styleAt, sizeof(DWORD));
    style = (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE | WS_BORDER | WS_DLGFRAME)) |
            WS_CHILD;
    std::memcpy(page.templateCopy.data() + styleAt, &style, sizeof(DWORD));
    return reinterpret_cast<LPCDLGTEMPLATEW>(page.templateCopy.data());
}

// The part of the sheet the pages take, and the tab strip along its top or bottom.
void Layout(Sheet& sheet) {
    RECT client{};
    GetClientRect(sheet.window, &client);
    RECT grown{0, 0, 0, 0};
    SendMessageW(sheet.tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&grown));
    const int strip = std::max<int>(0, grown.bottom - grown.top);
    const bool bottom = (GetWindowLongW(sheet.tab, GWL_STYLE) & TCS_BOTTOM) != 0;
    RECT pages = client;
    if (bottom) {
        pages.bottom = std::max(client.top, client.bottom - strip);
        MoveWindow(sheet.tab, 0, pages.bottom, client.right, client.bottom - pages.bottom, TRUE);
    } else {
        pages.top = std::min(client.bottom, static_cast<LONG>(strip));
        MoveWindow(sheet.tab, 0, 0, client.right, pages.top, TRUE);
    }
    for (auto& page : sheet.pages)
        if (page->window) MoveWindow(page->window, pages.left, pages.top, pages.right - pages.left, pages.bottom - pages.top, TRUE);
    if (sheet.done) MoveWindow(sheet.done, client.right - kDoneWidth - 2, pages.top + 2, kDoneWidth, kDoneHeight, TRUE);
}

bool CreatePage(Sheet& sheet, int index) {
    Page& page = *sheet.pages[static_cast<size_t>(index)];
    if (page.window) return true;
    if (page.failed) return false;
    if ((page.record.dwFlags & PSP_USECALLBACK) && page.record.pfnCallback &&
        page.record.pfnCallback(nullptr, PSPCB_CREATE, &page.record) == 0) {
        page.failed = true;
        return false;
    }
    LPCDLGTEMPLATEW pageTemplate = PageTemplate(page);
    HWND window = pageTemplate ? CreateDialogIndirectParamW(page.record.hInstance, pageTemplate, sheet.window,
                                                             page.record.pfnDlgProc, reinterpret_cast<LPARAM>(&page.record))
                               : nullptr;
    if (!window || !SheetOf(sheet.window)) {
        page.failed = true;
        return false;
    }
    page.window = window;
    if (!(page.record.dwFlags & PSP_USETITLE)) {
        std::array<WCHAR, kTitleCapacity> caption{};
        GetWindowTextW(window, caption.data(), kTitleCapacity);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(sheet.tab, TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    Layout(sheet);
    return true;
}

// Shows page `index` (making it on its first showing) and tells it it is active.
bool ShowPage(Sheet& sheet, int index) {
    if (index < 0 || index >= static_cast<int>(sheet.pages.size()) || !CreatePage(sheet, index)) return false;
    Page& page = *sheet.pages[static_cast<size_t>(index)];
    const int previous = sheet.current;
    sheet.current = index;
    SendMessageW(sheet.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (previous >= 0 && previous != index) {
        if (HWND old = sheet.pages[static_cast<size_t>(previous)]->window) ShowWindow(old, SW_HIDE);
    }
    NotifyPage(sheet, page, PSN_SETACTIVE);
    if (page.window && IsWindow(page.window)) ShowWindow(page.window, SW_SHOW);
    return true;
}

// False when the page being left keeps the sheet on it.
bool LeaveCurrent(Sheet& sheet) {
    if (sheet.current < 0) return true;
    return NotifyPage(sheet, *sheet.pages[static_cast<size_t>(sheet.current)], PSN_KILLACTIVE) == 0;
}

void Close(Sheet& sheet, INT_PTR result) {
    sheet.closing = true;
    platform::wm::EndModal(sheet.modal, result);
}

void PressOk(Sheet& sheet) {
    if (sheet.closing || !LeaveCurrent(sheet)) return;
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
        const Page& page = *sheet.pages[i];
        if (!page.window) continue;   // never shown: nothing to apply
        const LRESULT answer = NotifyPage(sheet, page, PSN_APPLY);
        if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) {
            if (answer == PSNRET_INVALID) ShowPage(sheet, static_cast<int>(i));
            return;
        }
    }
    Close(sheet, 1);
}

void PressCancel(Sheet& sheet) {
    if (sheet.closing) return;
    if (sheet.current >= 0 && NotifyPage(sheet, *sheet.pages[static_cast<size_t>(sheet.current)], PSN_QUERYCANCEL) != 0)
        return;
    for (const auto& page : sheet.pages)
        if (page->window) NotifyPage(sheet, *page, PSN_RESET);
    Close(sheet, 0);
}

INT_PTR SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongW(window, DWL_USER, lParam);
        return FALSE;
    }
    Sheet* sheet = SheetOf(window);
    if (!sheet) return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) PressOk(*sheet);
        else if (LOWORD(wParam) == IDCANCEL) PressCancel(*sheet);
        else return FALSE;
        return TRUE;
    case PSM_PRESSBUTTON:
        switch (wParam) {
        case PSBTN_OK:
        case PSBTN_FINISH:
        case PSBTN_APPLYNOW: PressOk(*sheet); break;
        case PSBTN_CANCEL: PressCancel(*sheet); break;
        default: break;
        }
        return Answer(window, TRUE);
    case PSM_GETTABCONTROL: return Answer(window, reinterpret_cast<LRESULT>(sheet->tab));
    case PSM_GETCURRENTPAGEHWND:
        return Answer(window, sheet->current >= 0
                                  ? reinterpret_cast<LRESULT>(sheet->pages[static_cast<size_t>(sheet->current)]->window)
                                  : 0);
    case PSM_SETCURSEL: {
        const int index = static_cast<int>(wParam);
        if (index == sheet->current) return Answer(window, TRUE);
        if (!LeaveCurrent(*sheet)) return Answer(window, FALSE);
        return Answer(window, ShowPage(*sheet, index) ? TRUE : FALSE);
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: return Answer(window, TRUE);
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->hwndFrom != sheet->tab) return FALSE;
        if (header->code == TCN_SELCHANGING) return Answer(window, LeaveCurrent(*sheet) ? FALSE : TRUE);
        if (header->code == TCN_SELCHANGE) {
            const int chosen = static_cast<int>(SendMessageW(sheet->tab, TCM_GETCURSEL, 0, 0));
            if (!ShowPage(*sheet, chosen)) SendMessageW(sheet->tab, TCM_SETCURSEL, static_cast<WPARAM>(sheet->current), 0);
        }
        return TRUE;
    }
    case WM_SIZE: Layout(*sheet); return TRUE;
    case WM_DESTROY:
        // Destroyed from outside (its owner went): the loop ends, as after a cancel.
        if (!sheet->closing) Close(*sheet, 0);
        return TRUE;
    default: return FALSE;
    }
}

// The sheet's own template: a frameless pop-up (its caption is its text) with no items of its own.
std::vector<WORD> SheetTemplate(const PROPSHEETHEADERW& header) {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    DLGTEMPLATE fixed{};
    fixed.style = WS_POPUP | DS_ABSALIGN;
    fixed.cx = 100;
    fixed.cy = 100;
    std::memcpy(words.data(), &fixed, sizeof(fixed));
    words.push_back(0);   // no menu
    words.push_back(0);   // the default class
    if (header.pszCaption && !IS_INTRESOURCE(header.pszCaption)) {
        for (const WCHAR* p = header.pszCaption; *p; ++p) words.push_back(*p);
    }
    words.push_back(0);
    words.push_back(0);   // room to round the (empty) item list to a double word
    return words;
}

INT_PTR Run(Sheet& sheet) {
    PROPSHEETHEADERW& header = sheet.header;
    if (!(header.dwFlags & PSH_USECALLBACK)) header.pfnCallback = nullptr;
    if (header.pfnCallback) header.pfnCallback(nullptr, PSCB_GETVERSION, 0);
    const std::vector<WORD> sheetTemplate = SheetTemplate(header);
    sheet.window = CreateDialogIndirectParamW(header.hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(sheetTemplate.data()),
                                              header.hwndParent, SheetProc, reinterpret_cast<LPARAM>(&sheet));
    if (!sheet.window) return -1;
    if (header.pszCaption && IS_INTRESOURCE(header.pszCaption)) {
        std::array<WCHAR, kTitleCapacity> caption{};
        LoadStringW(header.hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(header.pszCaption)), caption.data(),
                    kTitleCapacity);
        SetWindowTextW(sheet.window, caption.data());
    }
    // Full screen under the taskbar (as high as a caption) until the program's callback lays
    // the sheet out itself.
    const int top = GetSystemMetrics(SM_CYCAPTION);
    MoveWindow(sheet.window, 0, top, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - top, FALSE);
    sheet.tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, sheet.window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabControlId)), header.hInstance, nullptr);
    if (!sheet.tab) {
        DestroyWindow(sheet.window);
        return -1;
    }
    sheet.done = CreateWindowExW(0, u"BUTTON", u"ok", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, kDoneWidth, kDoneHeight,
                                 sheet.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(platform::kDoneButtonId)),
                                 header.hInstance, nullptr);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(sheet.window, WM_GETFONT, 0, 0));
    if (font) SendMessageW(sheet.tab, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
        const std::u16string title = PageTitle(sheet.pages[i]->record);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(title.c_str());
        SendMessageW(sheet.tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    Layout(sheet);

    int start = 0;
    if ((header.dwFlags & PSH_USEPSTARTPAGE) && header.pStartPage) {
        for (size_t i = 0; i < sheet.pages.size(); ++i)
            if (!IS_INTRESOURCE(header.pStartPage) && PageTitle(sheet.pages[i]->record) == header.pStartPage)
                start = static_cast<int>(i);
    } else if (header.nStartPage < sheet.pages.size()) {
        start = static_cast<int>(header.nStartPage);
    }
    const bool shown = ShowPage(sheet, start);
    if (shown && header.pfnCallback && IsWindow(sheet.window)) {
        header.pfnCallback(sheet.window, PSCB_INITIALIZED, 0);
        if (IsWindow(sheet.window)) Layout(sheet);   // the callback may have moved the tabs or resized the sheet
    }
    INT_PTR result = -1;
    if (shown && IsWindow(sheet.window)) {
        ShowWindow(sheet.window, SW_SHOW);
        if (!sheet.modal.ended) platform::NotifyModalStart(sheet.window, platform::ModalKind::PropertySheet);
        platform::wm::ModalOptions options;
        HWND owner = header.hwndParent;
        while (owner && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
        options.owner = owner;
        options.preTranslate = [&sheet](MSG& message) {
            if (!IsWindow(sheet.window)) return false;
            if (sheet.current >= 0) {
                HWND page = sheet.pages[static_cast<size_t>(sheet.current)]->window;
                if (page && IsDialogMessageW(page, &message)) return true;
            }
            return IsDialogMessageW(sheet.window, &message) != FALSE;
        };
        result = platform::wm::RunModalLoop(sheet.modal, options, 0);
    }
    // Every page goes before the call returns, then the sheet.
    for (auto& page : sheet.pages) {
        if (page->window && IsWindow(page->window)) DestroyWindow(page->window);
        page->window = nullptr;
        if ((page->record.dwFlags & PSP_USECALLBACK) && page->record.pfnCallback)
            page->record.pfnCallback(nullptr, PSPCB_RELEASE, &page->record);
    }
    if (IsWindow(sheet.window)) {
        SetWindowLongW(sheet.window, DWL_USER, 0);
        DestroyWindow(sheet.window);
    }
    return result;
}

}  // namespace

}  // namespace platform::commctrl

INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) {
    using platform::commctrl::Page;
    using platform::commctrl::Sheet;
    // Only pages given as records (PSH_PROPSHEETPAGE) are supported.
    if (!header || !(header->dwFlags & PSH_PROPSHEETPAGE) || header->nPages == 0 || !header->ppsp) return -1;
    auto sheet = std::unique_ptr<Sheet>(new (std::nothrow) Sheet());
    if (!sheet) return -1;
    sheet->header = *header;
    for (UINT i = 0; i < header->nPages; ++i) {
        auto page = std::unique_ptr<Page>(new (std::nothrow) Page());
        if (!page) return -1;
        page->record = header->ppsp[i];
        sheet->pages.push_back(std::move(page));
    }
    return platform::commctrl::Run(*sheet);
}

/*
 * Lets the user choose a map file from those a search finds and leaves its full path in
 * m_chosenPath. Opening the dialog creates a file finder and a probe database, then FillList
 * searches and adds one row per file. Selecting a row, including the first one, which FillList
 * selects itself, comes back through OnNotify to ShowHeader, which probes the file, lists its
 * header texts and enables the take button only if the probe succeeded. Rows carry pointers to the
 * finder's entries, so the finder has to live as long as the rows are used.
 */
#include "shell/SelectMapPathDialog.h"

#include <cstring>

#include "engine/MapDatabase.h"
#include "engine/MapRecords.h"
#include "shell/LibraryDialog.h"
#include "shell/MapFileFinder.h"
#include "shell/MapHeaderText.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

// A header text field of the probed header, by its place in the record.
struct HeaderField {
    // The offset counts bytes and chars counts WCHARs, which is why ShowHeader multiplies only the
    // second by the character size.
    size_t offset;
    size_t chars;
};
constexpr HeaderField kHeaderLines[] = {
    {offsetof(MapHeader, title), sizeof(MapHeader::title) / sizeof(WCHAR)},
    {offsetof(MapHeader, contents), sizeof(MapHeader::contents) / sizeof(WCHAR)},
    {offsetof(MapHeader, vendor), sizeof(MapHeader::vendor) / sizeof(WCHAR)},
    {offsetof(MapHeader, furtherLine), sizeof(MapHeader::furtherLine) / sizeof(WCHAR)},
    {offsetof(MapHeader, date), sizeof(MapHeader::date) / sizeof(WCHAR)},
};
// The longest header field (128 characters) and its terminator.
constexpr size_t kLineChars = 129;

}  // namespace

// Joins directory, backslash and file name; returns 1, or 0 with an empty path when they do not
// fit. With a capacity of 0 not even the terminator can be written, so path is left alone.
int JoinMapPath(const MapFileEntry& entry, WCHAR* path, size_t capacity) {
    if (capacity == 0) return 0;
    // The lengths are bounded by the arrays, so a name that fills its array without a terminator
    // is read no further.
    const size_t directory = WStrNLen(entry.directory, std::size(entry.directory));
    const size_t fileName = WStrNLen(entry.fileName, std::size(entry.fileName));
    // The terminator needs the last place: 5 + 1 + 4 characters are refused at a capacity of 10
    // and fit at 11.
    if (directory + 1 + fileName >= capacity) {
        path[0] = 0;
        return 0;
    }
    WStrCopyN(path, capacity, entry.directory, directory);
    WStrCat(path, capacity, u"\\");
    const size_t used = WStrLen(path);
    WStrCopyN(path + used, capacity - used, entry.fileName, fileName);
    return 1;
}

SelectMapPathDialog::SelectMapPathDialog() = default;
// Defined here because destroying the unique_ptr members needs the full MapFileFinder and
// MapDatabase types.
SelectMapPathDialog::~SelectMapPathDialog() = default;

INT_PTR SelectMapPathDialog::Show(HWND owner) {
    m_chosenPath[0] = 0;
    return RunLibraryDialog(*this, kMapSelectDialog, owner);
}

void SelectMapPathDialog::OnInitDialog() {
    InitDoneDialog(m_dialog);
    m_list.m_hWnd = GetDlgItem(m_dialog, kMapSelectList);
    SendMessageW(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    m_list.SetNormalImageList(GetExeInstance(), kBitmapMapFileIcon, 1, 32, 32);
    m_list.InsertColumn(0, 180, u"");
    m_list.InsertColumn(1, 45, u"");
    m_finder = std::make_unique<MapFileFinder>();
    m_probe = std::make_unique<MapDatabase>();
    m_finder->AddSearchRoots();
    // FillList uses the finder, its search roots and the probe, so all three have to be ready by
    // now.
    FillList();
    m_chosenPath[0] = 0;
}

void SelectMapPathDialog::FillList() {
    // Empties the header lines and disables the take button while the search runs.
    ShowHeader(nullptr);
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_finder->SearchAll();
    SendMessageW(m_list.m_hWnd, WM_SETREDRAW, FALSE, 0);
    m_list.DeleteAllItems();
    for (int i = 0; i < m_finder->FileCount(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = i;
        // Text and image are asked for when the list needs them and answered in OnNotify, the file
        // name coming from the entry in lParam.
        item.pszText = LPSTR_TEXTCALLBACKW;
        item.iImage = I_IMAGECALLBACK;
        item.lParam = reinterpret_cast<LPARAM>(m_finder->File(i));
        const int index = static_cast<int>(SendMessageW(m_list.m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMW second{};
        // The second column is a callback too; OnNotify answers it with an empty text.
        second.iSubItem = 1;
        second.pszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(m_list.m_hWnd, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&second));
    }
    SendMessageW(m_list.m_hWnd, WM_SETREDRAW, TRUE, 0);
    SetCursor(previous);
    if (m_finder->FileCount() > 0) {
        SetFocus(m_list.m_hWnd);
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        // Selecting item 0 shows its header, which decides whether it can be taken: a file
        // whose tag is not a map's stays disabled.
        SendMessageW(m_list.m_hWnd, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    } else {
        EnableWindow(GetDlgItem(m_dialog, kMapSelectTake), FALSE);
    }
}

void SelectMapPathDialog::ShowHeader(const MapFileEntry* entry) {
    HWND lines = GetDlgItem(m_dialog, kMapSelectHeaderLines);
    SendMessageW(lines, WM_SETREDRAW, FALSE, 0);
    SendMessageW(lines, LB_RESETCONTENT, 0, 0);
    BOOL takeable = FALSE;
    if (entry != nullptr) {
        // A path longer than the chosen path can hold is shown but cannot be taken.
        WCHAR path[kPathChars] = {};
        const int fits = JoinMapPath(*entry, path, kPathChars);
        if (!fits) {
            // Room for both full arrays, the backslash and the terminator, so this join cannot
            // fail.
            WCHAR longPath[std::size(MapFileEntry{}.directory) + std::size(MapFileEntry{}.fileName) + 2] = {};
            JoinMapPath(*entry, longPath, std::size(longPath));
            SendMessageW(lines, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longPath));
        } else {
            SendMessageW(lines, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path));
        }
        BYTE header[kMapHeaderSize] = {};
        if (m_probe->ProbeMapFile(fits ? path : u"", header)) {
            for (const HeaderField& field : kHeaderLines) {
                WCHAR text[kLineChars] = {};
                WCHAR stored[kLineChars] = {};
                // The header is a plain byte buffer; copying gives the text WCHAR alignment. A
                // field longer than kLineChars would overrun stored.
                std::memcpy(stored, header + field.offset, field.chars * sizeof(WCHAR));
                CopyHeaderField(stored, field.chars, text, kLineChars);
                SendMessageW(lines, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            }
            takeable = TRUE;
        }
    }
    EnableWindow(GetDlgItem(m_dialog, kMapSelectTake), takeable);
    SendMessageW(lines, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(lines, nullptr, TRUE);
}

void SelectMapPathDialog::OnNotify(const NMHDR* header) {
    if (header == nullptr || header->idFrom != kMapSelectList) return;
    if (header->code == LVN_GETDISPINFOW) {
        // The list view reads its answer out of this structure, so the const of the parameter has
        // to be cast away.
        auto* info = const_cast<NMLVDISPINFOW*>(reinterpret_cast<const NMLVDISPINFOW*>(header));
        const auto* entry = reinterpret_cast<const MapFileEntry*>(info->item.lParam);
        if ((info->item.mask & LVIF_TEXT) && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
            if (info->item.iSubItem == 0 && entry != nullptr) {
                WStrCopyN(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), entry->fileName,
                          WStrNLen(entry->fileName, std::size(entry->fileName)));
            } else {
                info->item.pszText[0] = 0;
            }
        }
        if (info->item.mask & LVIF_IMAGE) info->item.iImage = 0;
    } else if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        // Moving the selection also notifies for the row that loses it; only the row that is now
        // both selected and focused shows its header.
        if ((change->uNewState & (LVIS_SELECTED | LVIS_FOCUSED)) == (LVIS_SELECTED | LVIS_FOCUSED)) {
            ShowHeader(reinterpret_cast<const MapFileEntry*>(m_list.GetItemParam(change->iItem)));
        }
    }
}

void SelectMapPathDialog::TakeSelected() {
    const auto* entry = reinterpret_cast<const MapFileEntry*>(m_list.GetSelectedParam());
    if (entry == nullptr) return;
    WCHAR path[kPathChars] = {};
    // A path that does not fit leaves the dialog open with nothing chosen.
    if (!JoinMapPath(*entry, path, kPathChars)) return;
    WStrCopy(m_chosenPath, kPathChars, path);
    EndDialog(m_dialog, 1);
}

LRESULT SelectMapPathDialog::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            m_dialog = window;
            OnInitDialog();
            return TRUE;
        case WM_NOTIFY:
            OnNotify(reinterpret_cast<const NMHDR*>(lParam));
            return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kMapSelectTake:
                    TakeSelected();
                    return TRUE;
                case IDOK:
                    // Ends with 1 just as taking a map does, so only the empty path tells the two
                    // apart.
                    m_chosenPath[0] = 0;
                    EndDialog(window, 1);
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_PAINT:
            ValidateOnly(window);
            return TRUE;
        case WM_DESTROY:
            // The list view does not own its image lists; the wrapper frees only the small one.
            if (m_list.m_normalImages != nullptr) {
                // Detached before it is destroyed, so that the list is not left with a dead image
                // list.
                SendMessageW(m_list.m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
                ImageList_Destroy(m_list.m_normalImages);
                m_list.m_normalImages = nullptr;
            }
            m_list.m_hWnd = nullptr;
            m_finder.reset();
            m_probe.reset();
            return 0;
        default:
            return FALSE;
    }
}

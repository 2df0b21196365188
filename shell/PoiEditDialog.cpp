/*
 * Lets the user edit one place record in a modal dialog and lists the map's category names. Show
 * keeps pointers to the map and the record, OnInitDialog copies the record into the controls, and
 * only Keep, on IDOK, writes back, so cancelling leaves the record as it was. The combo box stores
 * names, not table numbers: SelectCategory goes from table to name and GetSelectedCategory asks
 * the map for the table again, so the map must stay valid while the dialog is up.
 */
#include "shell/PoiEditDialog.h"

#include <cstring>

#include "aygshell.h"
#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "places/MyPoiStore.h"
#include "shell/FindLists.h"
#include "shell/LibraryDialog.h"
#include "shell/PlaceListDialog.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

constexpr int kPoiTableKind = 0;
constexpr int kCategoryCombo = 1008;
constexpr int kLongitudeField = 1051;
constexpr int kLatitudeField = 1013;
constexpr int kNameField = 1052;
constexpr int kNoteField = 1055;
constexpr int kAlertCheck = 1076;
constexpr int kCancelButton = 1054;
constexpr UINT kStringTitle = 40071;
constexpr int kNameChars = 64;

// The field's text into a zero-padded record field of 64 units, at most `PoiEditDialog::kTextChars`.
void ReadField(HWND dialog, int id, WCHAR (&field)[kNameChars]) {
    WCHAR text[PoiEditDialog::kTextChars + 1] = {};
    GetWindowTextW(GetDlgItem(dialog, id), text, PoiEditDialog::kTextChars + 1);
    // Clearing the whole field first removes the tail of a longer old text: "Home" written over
    // "Homestead" leaves no "stead" behind.
    std::memset(field, 0, sizeof field);
    WStrCopyN(field, kNameChars, text, PoiEditDialog::kTextChars);
}

void ShowField(HWND dialog, int id, const WCHAR* text, size_t chars) {
    // One unit longer than the record field and zeroed, so the 63 units the callers ask for are
    // followed by a terminator even if the field has none.
    WCHAR shown[kNameChars + 1] = {};
    WStrCopyN(shown, kNameChars + 1, text, chars);
    SetWindowTextW(GetDlgItem(dialog, id), shown);
}

}  // namespace

// ---- The user's categories ----------------------------------------------------------------------

void ForEachUserCategory(MapDatabase* map, const std::function<void(int table, const WCHAR* name)>& take) {
    if (map == nullptr || !map->IsOpen()) return;
    // Only the map's own tables: a map of fewer tables ends the list early.
    const int last = map->SectionCount(kPoiTableKind) - 1 < PoiCategoryCombo::kLastTable
                         ? map->SectionCount(kPoiTableKind) - 1
                         : PoiCategoryCombo::kLastTable;
    // With 45 tables last is 44 and tables 40 to 44 are visited; with 40 or fewer last is below 40
    // and the loop does not run.
    for (int table = PoiCategoryCombo::kFirstTable; table <= last; ++table) {
        if (map->PoiTableEnabled(table) == 0) continue;
        const WCHAR* name = map->SectionName(kPoiTableKind, table);
        if (name == nullptr || name[0] == 0) continue;
        take(table, name);
    }
}

void PoiCategoryCombo::Init(HWND combo, MapDatabase* map) {
    m_hWnd = combo;
    m_map = map;
    const LONG style = GetWindowLongW(combo, GWL_STYLE);
    // CBS_SORT is removed because the names are to stay in the order they are added, which is
    // table order.
    SetWindowLongW(combo, GWL_STYLE,
                   (style & ~(CBS_SORT | CBS_SIMPLE | CBS_DROPDOWN)) | CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    ForEachUserCategory(map, [&](int, const WCHAR* name) { AddString(name); });
}

int PoiCategoryCombo::GetSelectedCategory() {
    if (m_map == nullptr || ComboSelection(m_hWnd) < 0) return -1;
    WCHAR name[kNameChars] = {};
    // Only the name reaches FindSection, so two tables of the same name cannot be told apart here.
    SelectedText(m_hWnd, name, kNameChars);
    return name[0] != 0 ? m_map->FindSection(kPoiTableKind, name) : -1;
}

void PoiCategoryCombo::SelectCategory(int category) {
    const WCHAR* name = m_map != nullptr ? m_map->SectionName(kPoiTableKind, category) : nullptr;
    const LRESULT item = name != nullptr && name[0] != 0
                             ? SendMessageW(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name))
                             : CB_ERR;
    // CB_FINDSTRINGEXACT ignores letter case; the name must be the table's exactly.
    WCHAR found[kNameChars] = {};
    // CB_GETLBTEXT is not told the buffer size, so the length is asked first; it excludes the
    // terminator, which makes 63 units the longest name that fits. For a longer one found stays
    // empty and nothing is selected.
    if (item != CB_ERR && SendMessageW(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0) < kNameChars) {
        SendMessageW(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(found));
    }
    SetCurSel(item != CB_ERR && WStrCmp(found, name) == 0 ? static_cast<int>(item) : -1);
}

// ---- The editor ---------------------------------------------------------------------------------

INT_PTR PoiEditDialog::Show(HWND owner, MapDatabase* map, MyPoiEntry& place) {
    m_map = map;
    m_place = &place;
    const INT_PTR result = RunLibraryDialog(*this, kPlaceEditTemplate, owner);
    // Any result but 1, a failure code included, reaches the caller as cancelled.
    return result == 1 ? 1 : 2;
}

void PoiEditDialog::OnInitDialog() {
    InitDoneDialog(m_hWnd);
    m_category.Init(GetDlgItem(m_hWnd, kCategoryCombo), m_map);
    m_category.SelectCategory(m_place->category);
    WCHAR degrees[32] = {};
    FormatMicroDegrees(m_place->x, degrees, 32);
    SetWindowTextW(GetDlgItem(m_hWnd, kLongitudeField), degrees);
    FormatMicroDegrees(m_place->y, degrees, 32);
    SetWindowTextW(GetDlgItem(m_hWnd, kLatitudeField), degrees);
    ShowField(m_hWnd, kNameField, m_place->name, kNameChars - 1);
    ShowField(m_hWnd, kNoteField, m_place->note, kNameChars - 1);
    // Only the value 1 ticks the box; Keep then stores 1 or 0, so any other value becomes 0 on
    // IDOK unless the user ticks it.
    SendDlgItemMessageW(m_hWnd, kAlertCheck, BM_SETCHECK, m_place->approachAlert == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
    HWND name = GetDlgItem(m_hWnd, kNameField);
    SetFocus(name);
    // The whole name is selected, so the first key typed replaces it.
    SendMessageW(name, EM_SETSEL, 0, -1);
}

void PoiEditDialog::Keep() {
    m_place->approachAlert = SendDlgItemMessageW(m_hWnd, kAlertCheck, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    ReadField(m_hWnd, kNameField, m_place->name);
    ReadField(m_hWnd, kNoteField, m_place->note);
    // A place whose category the list does not offer (none is selected) keeps its own.
    const int category = m_category.GetSelectedCategory();
    if (category >= 0) m_place->category = static_cast<BYTE>(category);
}

LRESULT PoiEditDialog::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            m_hWnd = window;
            OnInitDialog();
            return FALSE;   // the focus is on the name
        case WM_PAINT:
            PaintTitledDialog(window, kStringTitle);
            return TRUE;
        case WM_COMMAND:
            // The edit fields' focus notifications are not commands.
            switch (LOWORD(wParam)) {
                case IDOK:
                    Keep();
                    EndDialog(window, 1);
                    return TRUE;
                case IDCANCEL:
                case kCancelButton:
                    EndDialog(window, 2);
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_DESTROY:
            // The soft input panel is not part of the dialog and would stay on the screen after it
            // closes.
            SipShowIM(SIPF_OFF);
            return FALSE;
        default:
            return FALSE;
    }
}

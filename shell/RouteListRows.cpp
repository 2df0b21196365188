/*
 * Wraps the list view messages used by report lists whose rows carry a value of the caller's. The
 * caller appends rows with data, asks for the selected index and reads the data back through it; a
 * null list counts as empty when read.
 */
#include "shell/RouteListRows.h"

#include "commctrl.h"

int AppendListRow(HWND list, const WCHAR* text, LPARAM data, int columns) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // The row count as the index puts the new row at the end.
    item.iItem = ListRowCount(list);
    item.pszText = text != nullptr ? const_cast<WCHAR*>(text) : LPSTR_TEXTCALLBACKW;
    item.lParam = data;
    const int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // With 3 columns, columns 1 and 2 are set to ask for their texts; a failed insert returns -1
    // and skips the loop.
    for (int column = 1; row >= 0 && column < columns; ++column) {
        LVITEMW later{};
        later.iSubItem = column;
        later.pszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&later));
    }
    return row;
}

int SelectedListRow(HWND list) {
    if (list == nullptr) return -1;
    // The search starts before the first row, so it finds the topmost selected one.
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectListRow(HWND list, int row) {
    if (list == nullptr || row < 0 || row >= ListRowCount(list)) return;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, row);
}

// 0 means no such row but may also be a row's real data, so callers whose data can be 0 must check
// the index first.
LPARAM ListRowData(HWND list, int row) {
    if (list == nullptr || row < 0) return 0;
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return item.lParam;
}

int ListRowCount(HWND list) {
    return list != nullptr ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

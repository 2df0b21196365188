#pragma once
// Rows of the report list views of the route planning screens: inserted with their data, read
// back by selection, selected by index.

#include "windows.h"

// Appends a row whose first column is `text` (null: asked for by LVN_GETDISPINFOW, as are the
// texts of its further columns up to `columns`); its index.
int AppendListRow(HWND list, const WCHAR* text, LPARAM data, int columns = 1);
// The selected row, -1 none.
int SelectedListRow(HWND list);
// Selects and focuses row `row` (-1 leaves the selection alone).
void SelectListRow(HWND list, int row);
LPARAM ListRowData(HWND list, int row);
int ListRowCount(HWND list);

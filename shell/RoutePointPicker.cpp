/*
 * Shows the route's destinations, from a given index on, as an owner-drawn list in a full-screen
 * dialog and hands back the index of the one picked. RunRoutePointPicker starts it at index 0:
 * Show stores the route manager and resets the pick, WM_INITDIALOG builds the list, and OnCommand
 * ends the dialog. Each row carries the address of a destination held by the route manager, which
 * DrawRow reads back when painting, so the list has to be refilled after the destinations change.
 * The pick is a member that outlives the window and is read after Show returns.
 */
#include "shell/RoutePointPicker.h"

#include "aygshell.h"
#include "commctrl.h"
#include "display/GdiObjects.h"
#include "guidance/RouteManager.h"
#include "shell/LibraryDialog.h"
#include "shell/ResourceLibrary.h"
#include "shell/RouteListRows.h"
#include "shell/ScreenEntries.h"

namespace {

constexpr int kListId = 1006;
constexpr int kRemoveCommand = 1077;
constexpr int kRowHeight = 38;
constexpr UINT kFlagBitmap = 162;  // 36 x 34
constexpr int kFlagWidth = 36;
constexpr int kFlagHeight = 34;

}  // namespace

INT_PTR RoutePointPickerDialog::Show(HWND owner, RouteManager& routes, int firstIndex) {
    // Reset first, so that Cancel, or closing after the last removal, leaves 255 rather than an
    // earlier pick.
    m_picked = kNone;
    m_routes = &routes;
    m_firstIndex = firstIndex < 0 ? 0 : firstIndex;
    return RunLibraryDialog(*this, kTemplate, owner);
}

void RoutePointPickerDialog::OnInit() {
    InitFullScreenDialog(m_hWnd, SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN, false);
    m_flag = LoadExeBitmap(kFlagBitmap);
    m_list = CreateWindowExW(0, WC_LISTVIEWW, u"",
                             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                 LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                             2, 30, 218, 120, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 200;
    SendMessageW(m_list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    Fill();
}

void RoutePointPickerDialog::Fill() {
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = m_firstIndex; m_routes != nullptr && i < m_routes->DestinationCount(); ++i) {
        AppendListRow(m_list, m_routes->Destination(i).name, reinterpret_cast<LPARAM>(&m_routes->Destination(i)));
    }
    SelectListRow(m_list, 0);
}

void RoutePointPickerDialog::OnCommand(int id) {
    switch (id) {
    case IDOK: {
        const int row = SelectedListRow(m_list);
        // Rows count from m_firstIndex: with a first index of 2, row 1 is destination 3.
        m_picked = row < 0 ? kNone : static_cast<BYTE>(row + m_firstIndex);
        EndDialog(m_hWnd, 1);
        break;
    }
    case IDCANCEL:
        EndDialog(m_hWnd, 2);
        break;
    case kRemoveCommand: {
        const int row = SelectedListRow(m_list);
        if (row < 0 || m_routes == nullptr) return;
        m_routes->RemovePoint(1, row + m_firstIndex);
        // The rows still hold addresses taken before the removal, and later destinations have new
        // indices; refilling renews both and selects the first row.
        Fill();
        // With no destination left from m_firstIndex on there is nothing to pick, so the dialog
        // ends as Cancel does.
        if (m_routes->DestinationCount() <= m_firstIndex) EndDialog(m_hWnd, 2);
        break;
    }
    default:
        break;
    }
}

void RoutePointPickerDialog::DrawRow(const DRAWITEMSTRUCT& item) {
    const auto* point = reinterpret_cast<const RoutePoint*>(ListRowData(m_list, static_cast<int>(item.itemID)));
    const RECT& r = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const OwnedBrush fill(CreateSolidBrush(selected ? RGB(0, 0, 180) : RGB(255, 255, 255)));
    FillRect(item.hDC, &r, fill.Get());
    if (m_flag != nullptr) {
        HDC memory = CreateCompatibleDC(item.hDC);
        HGDIOBJ previous = SelectObject(memory, m_flag);
        // The 34-pixel flag starts one pixel down and so ends above the separator, which is drawn
        // on the row's last pixel line.
        BitBlt(item.hDC, r.left + 2, r.top + 1, kFlagWidth, kFlagHeight, memory, 0, 0, SRCCOPY);
        // The bitmap has to leave the memory DC before that DC is deleted; m_flag is kept for the
        // other rows.
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    if (point != nullptr) {
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        // Text starts at 40: 2 pixels of margin, 36 of flag and 2 of gap.
        RECT text{r.left + 40, r.top + 10, r.right, r.bottom};
        DrawTextW(item.hDC, point->name, -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    HGDIOBJ previous = SelectObject(item.hDC, GetStockObject(BLACK_PEN));
    MoveToEx(item.hDC, r.left, r.bottom - 1, nullptr);
    LineTo(item.hDC, r.right, r.bottom - 1);
    SelectObject(item.hDC, previous);
}

LRESULT RoutePointPickerDialog::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        m_hWnd = window;
        OnInit();
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return TRUE;
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // The list asks for its row height while CreateWindowExW is still running, before m_list
        // is set, so the control is known by its id here and not by its window.
        if (measure == nullptr || measure->CtlID != static_cast<UINT>(kListId)) return FALSE;
        measure->itemHeight = kRowHeight;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item == nullptr || item->hwndItem != m_list) return FALSE;
        DrawRow(*item);
        return TRUE;
    }
    case WM_CTLCOLORDLG:
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_PAINT:
        PaintWhite(window);
        return TRUE;
    case WM_DESTROY:
        if (m_flag != nullptr) DeleteObject(m_flag);
        m_flag = nullptr;
        m_list = nullptr;
        return 0;
    default:
        return 0;
    }
}

int RunRoutePointPicker(HWND owner, RouteManager& routes, int* chosen) {
    RoutePointPickerDialog dialog;
    const INT_PTR result = dialog.Show(owner, routes, 0);
    if (chosen != nullptr) *chosen = dialog.m_picked;
    return static_cast<int>(result);
}

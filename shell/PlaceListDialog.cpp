/*
 * Holds the common part of dialogs that show places in a list view. HandleMessage stores the
 * window handle at WM_INITDIALOG and passes messages on to the derived class's hooks.
 * InitPlaceList has to run before the other list methods, since they send to the m_list handle it
 * sets. Rows are then replaced by BeginFill, InsertRow calls and EndFill, in that order, and
 * OnDestroy releases the images.
 */
#include "shell/PlaceListDialog.h"

#include "commctrl.h"
#include "display/DrawHelpers.h"
#include "shell/LibraryDialog.h"
#include "shell/PictureWindow.h"
#include "shell/ResourceLibrary.h"

void DrawPlaceButton(const DRAWITEMSTRUCT& item, HBITMAP strip, int cell, bool framePressed) {
    DRAWITEMSTRUCT shown = item;
    if (!framePressed) shown.itemState &= ~UINT(ODS_SELECTED);
    DrawStripButton(shown, strip, cell * kPlaceButtonWidth, kPlaceButtonWidth, kPlaceButtonHeight);
}

void PaintTitledDialog(HWND dialog, UINT title) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(dialog, &paint);
    RECT client{};
    GetClientRect(dialog, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    WCHAR text[64] = {};
    LoadResString(title, text, 64);
    DrawTitleBox(dc, client, text, nullptr);
    EndPaint(dialog, &paint);
}

void PlaceListDialog::InitPlaceList(int listId) {
    InitDoneDialog(m_hWnd);
    m_buttons.Reset(LoadResBitmap(m_buttonStrip));
    m_list.m_hWnd = GetDlgItem(m_hWnd, listId);
    // The zero mask in wParam makes the call replace the whole set of extended styles, not just
    // add these three.
    SendMessageW(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE);
    m_list.InsertColumn(0, 180, u"");
    m_list.InsertColumn(1, 45, u"");
}

// LVM_GETNEXTITEM searched from -1 starts at the first row and gives -1 when none is selected. A
// row stored with data 0 therefore looks the same to the caller as no selection.
LPARAM PlaceListDialog::SelectedRowData() {
    const int item = static_cast<int>(SendMessageW(m_list.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return item >= 0 ? m_list.GetItemParam(item) : 0;
}

void PlaceListDialog::BeginFill() {
    SendMessageW(m_list.m_hWnd, WM_SETREDRAW, FALSE, 0);
    m_list.DeleteAllItems();
}

void PlaceListDialog::InsertRow(int row, const WCHAR* text, int icon, LPARAM data) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = row;
    item.pszText = const_cast<WCHAR*>(text);
    item.iImage = icon;
    item.lParam = data;
    SendMessageW(m_list.m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void PlaceListDialog::EndFill() {
    SendMessageW(m_list.m_hWnd, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on does not repaint what changed meanwhile, so the whole list is
    // invalidated.
    InvalidateRect(m_list.m_hWnd, nullptr, TRUE);
}

void PlaceListDialog::OnDestroy() {
    // The list view does not own its image lists; the wrapper frees only the small one.
    if (m_list.m_normalImages != nullptr) {
        // Detached first, so that the control never holds a handle to a destroyed image list.
        SendMessageW(m_list.m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
        ImageList_Destroy(m_list.m_normalImages);
        m_list.m_normalImages = nullptr;
    }
    m_buttons.Reset();
}

LRESULT PlaceListDialog::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // Set before OnInitDialog, because InitPlaceList looks up its controls through m_hWnd.
            m_hWnd = window;
            OnInitDialog();
            return TRUE;
        case WM_PAINT:
            PaintTitledDialog(window, m_title);
            return TRUE;
        case WM_DRAWITEM:
            DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY:
            return OnNotify(reinterpret_cast<NMHDR*>(lParam));
        case WM_DESTROY:
            OnDestroy();
            return FALSE;
        default:
            return FALSE;
    }
}

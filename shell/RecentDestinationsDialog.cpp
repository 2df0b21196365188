#include "shell/RecentDestinationsDialog.h"

#include "commctrl.h"
#include "display/DrawHelpers.h"
#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "guidance/RouteManager.h"
#include "places/MyPoiStore.h"
#include "places/RecentDestinationList.h"
#include "shell/LibraryDialog.h"
#include "shell/NaviApp.h"
#include "shell/PlaceButtons.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

constexpr int kIconBitmap = 160;
constexpr int kIconStripCells = RecentDestinationsDialog::kFirstKindIcon + RecentDestinationsDialog::kKindIcons;
constexpr UINT kButtonStrip = 205;
constexpr UINT kStringTitle = 40213;
constexpr int kList = 1006;
constexpr BYTE kChosenKind = 0;
constexpr BYTE kMyPoiKind = 3;
constexpr int kRouteNameChars = 31;
constexpr int kRowNameChars = 63;

}  // namespace

int RecentIconIndex(BYTE kind) {
    return kind < RecentDestinationsDialog::kKindIcons ? RecentDestinationsDialog::kFirstKindIcon + kind : I_IMAGENONE;
}

INT_PTR RecentDestinationsDialog::Show(HWND owner, PlacesContext& context, int mode) {
    m_context = &context;
    m_owner = owner;
    m_mode = mode;
    return RunLibraryDialog(*this, kRecentTemplate, owner);
}

void RecentDestinationsDialog::OnInitDialog() {
    InitDoneDialog(m_hWnd);
    m_buttons.Reset(LoadResBitmap(kButtonStrip));
    m_list.m_hWnd = GetDlgItem(m_hWnd, kList);
    SendMessageW(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE);
    m_list.SetNormalImageList(GetExeInstance(), kIconBitmap, kIconStripCells, 32, 32);
    m_list.InsertColumn(0, 180, u"");
    m_list.InsertColumn(1, 45, u"");
    Fill();
}

void RecentDestinationsDialog::OnDestroy() {
    // The list view does not own its image lists.
    if (m_list.m_normalImages != nullptr) {
        SendMessageW(m_list.m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
        ImageList_Destroy(m_list.m_normalImages);
        m_list.m_normalImages = nullptr;
    }
    m_buttons.Reset();
}

void RecentDestinationsDialog::Fill() {
    if (m_context->map == nullptr || !m_context->map->IsOpen() || m_context->recent == nullptr) return;
    SendMessageW(m_list.m_hWnd, WM_SETREDRAW, FALSE, 0);
    m_list.DeleteAllItems();
    const RecentDestinationList& recent = *m_context->recent;
    // Newest (last) first; a row's data is its record's index.
    for (int index = recent.Count() - 1, row = 0; index >= 0; --index) {
        const RecentDestination* record = recent.At(index);
        WCHAR name[kRowNameChars + 1] = {};
        WStrCopyN(name, kRowNameChars + 1, record->name, kRowNameChars);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = row++;
        item.pszText = name;
        item.iImage = RecentIconIndex(record->kind);
        item.lParam = index;
        SendMessageW(m_list.m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(m_list.m_hWnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_list.m_hWnd, nullptr, TRUE);
}

int RecentDestinationsDialog::SelectedRecord() {
    if (m_context->recent == nullptr) return -1;
    const int item = static_cast<int>(SendMessageW(m_list.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (item < 0) return -1;
    const int record = static_cast<int>(m_list.GetItemParam(item));
    return m_context->recent->At(record) != nullptr ? record : -1;
}

void RecentDestinationsDialog::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    WCHAR title[64] = {};
    LoadResString(kStringTitle, title, 64);
    DrawTitleBox(dc, client, title, nullptr);
    EndPaint(m_hWnd, &paint);
}

void RecentDestinationsDialog::SetRoutePoint(int record, int destination) {
    RouteManager* routes = m_context->routes;
    if (routes == nullptr) return;
    const RecentDestination& place = *m_context->recent->At(record);
    WCHAR name[kRouteNameChars + 1] = {};
    GetFirstField(place.name, u'|', name, kRouteNameChars);
    if (destination != 0) {
        routes->AddDestination(place.x, place.y, name);
    } else {
        routes->SetStart(place.x, place.y, name);
    }
    m_context->recent->SetKind(record, kChosenKind);
    if (m_mode == 1) PostMessageW(m_owner, WM_ROUTE_POINTS_CHANGED, destination != 0 ? 1 : 0, 0);
    PostMessageW(m_hWnd, WM_COMMAND, IDOK, 0);
}

void RecentDestinationsDialog::AddToMyPoi(int record) {
    MyPoiStore* store = m_context->myPoi;
    if (store == nullptr) return;
    const RecentDestination& place = *m_context->recent->At(record);
    MyPoiEntry entry{};
    entry.x = place.x;
    entry.y = place.y;
    WStrCopyN(entry.name, 64, place.name, RecentDestinationList::kMaxNameChars);
    entry.category = MyPoiStore::kDefaultCategory;
    store->Clear();
    store->Append(&entry);
    store->Load();
    m_context->recent->SetKind(record, kMyPoiKind);
    Fill();
}

void RecentDestinationsDialog::OnCommand(int id) {
    if (id == IDOK) {
        EndDialog(m_hWnd, 1);
        return;
    }
    const int record = SelectedRecord();
    if (record < 0) return;
    switch (id) {
        case kRecentStartButton:
            SetRoutePoint(record, 0);
            break;
        case kRecentDestinationButton:
            SetRoutePoint(record, 1);
            break;
        case kRecentRemoveButton:
            // The chosen row's record, even where another record has the same point.
            m_context->recent->RemoveAt(record);
            Fill();
            break;
        case kRecentToMyPoiButton:
            AddToMyPoi(record);
            break;
        default:
            break;
    }
}

LRESULT RecentDestinationsDialog::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            m_hWnd = window;
            OnInitDialog();
            return TRUE;
        case WM_PAINT:
            Paint();
            return TRUE;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            const int cell = item.CtlID == kRecentRemoveButton     ? 0
                             : item.CtlID == kRecentToMyPoiButton  ? 1
                             : item.CtlID == kRecentStartButton    ? 2
                             : item.CtlID == kRecentDestinationButton ? 3
                                                                    : -1;
            if (cell >= 0) DrawPlaceButton(item, m_buttons.Get(), cell, true);
            return TRUE;
        }
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            return TRUE;
        case WM_DESTROY:
            OnDestroy();
            return FALSE;
        default:
            return FALSE;
    }
}

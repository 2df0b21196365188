/*
 * Lists the stored recent destinations and acts on the selected one. Fill puts each record's index
 * into its row, and a button command goes from the selected row through that index back to the
 * record. Since removing a record or changing its kind makes rows out of date, those commands fill
 * the list again. Choosing a route point closes the dialog instead, through a posted IDOK that
 * OnCommand turns into result 1.
 */
#include "shell/RecentDestinationsDialog.h"

#include "commctrl.h"
#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "guidance/RouteManager.h"
#include "places/MyPoiStore.h"
#include "places/RecentDestinationList.h"
#include "shell/LibraryDialog.h"
#include "shell/NaviApp.h"
#include "shell/PlaceListDialog.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

constexpr int kIconBitmap = 160;
// 46 cells before the recent kinds plus 5 for them: the strip is cut into 51 cells of 32 x 32.
constexpr int kIconStripCells = RecentDestinationsDialog::kFirstKindIcon + RecentDestinationsDialog::kKindIcons;
constexpr UINT kButtonStrip = 205;
constexpr UINT kStringTitle = 40213;
constexpr int kList = 1006;
constexpr BYTE kChosenKind = 0;
constexpr BYTE kMyPoiKind = 3;
constexpr int kRouteNameChars = 31;
constexpr int kRowNameChars = 63;

}  // namespace

// Kind 3 gives cell 49; kind 5 and above have no cell and get I_IMAGENONE, which keeps the index
// inside the strip.
int RecentIconIndex(BYTE kind) {
    return kind < RecentDestinationsDialog::kKindIcons ? RecentDestinationsDialog::kFirstKindIcon + kind : I_IMAGENONE;
}

RecentDestinationsDialog::RecentDestinationsDialog() : PlaceListDialog(kStringTitle, kButtonStrip) {}

INT_PTR RecentDestinationsDialog::Show(HWND owner, PlacesContext& context, int mode) {
    // Only the address is kept, so the caller's context must outlive the dialog's run.
    m_context = &context;
    m_owner = owner;
    m_mode = mode;
    return RunLibraryDialog(*this, kRecentTemplate, owner);
}

void RecentDestinationsDialog::OnInitDialog() {
    InitPlaceList(kList);
    m_list.SetNormalImageList(GetExeInstance(), kIconBitmap, kIconStripCells, 32, 32);
    Fill();
}

void RecentDestinationsDialog::Fill() {
    // Left before BeginFill, so that the fill is not opened without its matching EndFill.
    if (m_context->map == nullptr || !m_context->map->IsOpen() || m_context->recent == nullptr) return;
    BeginFill();
    const RecentDestinationList& recent = *m_context->recent;
    // Newest (last) first; a row's data is its record's index.
    for (int index = recent.Count() - 1, row = 0; index >= 0; --index) {
        const RecentDestination* record = recent.At(index);
        WCHAR name[kRowNameChars + 1] = {};
        WStrCopyN(name, kRowNameChars + 1, record->name, kRowNameChars);
        // With three records, row 0 carries index 2 and row 2 carries index 0.
        InsertRow(row++, name, RecentIconIndex(record->kind), index);
    }
    EndFill();
}

int RecentDestinationsDialog::SelectedRecord() {
    // Index 0 is a real record, so an empty selection is settled by the count before the row's
    // data is read.
    if (m_context->recent == nullptr || SendMessageW(m_list.m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0) == 0) return -1;
    const int record = static_cast<int>(SelectedRowData());
    // The index is checked against the list once more; the command handlers rely on this and
    // dereference At(record) without a test.
    return m_context->recent->At(record) != nullptr ? record : -1;
}

void RecentDestinationsDialog::SetRoutePoint(int record, int destination) {
    RouteManager* routes = m_context->routes;
    if (routes == nullptr) return;
    const RecentDestination& place = *m_context->recent->At(record);
    WCHAR name[kRouteNameChars + 1] = {};
    // Only the part of the name before the first '|' goes to the route, cut to 31 characters.
    GetFirstField(place.name, u'|', name, kRouteNameChars);
    // Copied out of the record, because the list may be gone by the time the route call returns.
    const int32_t x = place.x;
    const int32_t y = place.y;
    m_context->recent->SetKind(record, kChosenKind);
    // Last: a close handled in the message of a point off every road takes the list with it.
    if (destination != 0) {
        routes->AddDestination(x, y, name);
    } else {
        routes->SetStart(x, y, name);
    }
    // Posted, so the owner handles it after this method is done. The parameter is 1 for a
    // destination and 0 for the start; in mode 0 the owner is told nothing.
    if (m_mode == 1) PostMessageW(m_owner, WM_ROUTE_POINTS_CHANGED, destination != 0 ? 1 : 0, 0);
    // Closes by way of OnCommand's IDOK branch, once the message now being handled is finished.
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
    // Kind 3 changes the record's icon to cell 49, which the Fill after it makes visible.
    m_context->recent->SetKind(record, kMyPoiKind);
    Fill();
}

void RecentDestinationsDialog::OnCommand(int id, int) {
    // Done is handled before the selection is looked at, since closing has to work with an empty
    // list too.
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
            // Filled anew rather than dropping one row, because the indexes stored in the other
            // rows may no longer fit.
            Fill();
            break;
        case kRecentToMyPoiButton:
            AddToMyPoi(record);
            break;
        default:
            break;
    }
}

void RecentDestinationsDialog::DrawButton(const DRAWITEMSTRUCT& item) {
    // The strip's cells are in the order remove, to My POI, start, destination; a control outside
    // these four is not drawn.
    const int cell = item.CtlID == kRecentRemoveButton        ? 0
                     : item.CtlID == kRecentToMyPoiButton     ? 1
                     : item.CtlID == kRecentStartButton       ? 2
                     : item.CtlID == kRecentDestinationButton ? 3
                                                              : -1;
    if (cell >= 0) DrawPlaceButton(item, m_buttons.Get(), cell, true);
}

/*
 * Runs the My POI list as a modal dialog over the places of a MyPoiStore. Show keeps the context,
 * owner and list mode, OnInitDialog fills the two combo boxes and the rows, and each row carries a
 * pointer to its slot in the store. Commands find their place through the list; edits go through a
 * copy into the store, which is then loaded again and the rows rebuilt. The list mode decides
 * whether a place may be shown on the map (0) and whether choosing a route point closes the list
 * (1 and 2).
 */
#include "shell/MyPoiDialog.h"

#include "aygshell.h"
#include "commctrl.h"
#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "guidance/RouteManager.h"
#include "places/MyPoiStore.h"
#include "places/RecentDestinationList.h"
#include "settings/RegistryAccess.h"
#include "shell/FindLists.h"
#include "shell/LibraryDialog.h"
#include "shell/NaviApp.h"
#include "shell/PlaceListDialog.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

constexpr int kLargeIconBitmap = 160;
constexpr int kSmallIconBitmap = 161;
constexpr UINT kButtonStrip = 202;
constexpr UINT kStringAllCategories = 40021;
constexpr UINT kStringIconView = 40058;
constexpr UINT kStringListView = 40059;
constexpr UINT kStringTitle = 40077;
constexpr UINT kStringRemoveAll = 40174;
constexpr const WCHAR* kViewTypeValue = u"MyPOIViewType";
constexpr BYTE kRouteKind = 2;
constexpr int kRouteNameChars = 31;
constexpr int kRowNameChars = 63;
// Cells of the button strip.
constexpr int kCellRemove = 0;
constexpr int kCellMenuHint = 1;
constexpr int kCellStart = 2;
constexpr int kCellDestination = 3;
constexpr int kCellShow = 4;
constexpr int kCellShowDimmed = 5;

// The categories are converted to int before the subtraction, so 35 against 38 gives -3 and sorts
// first; an unsigned difference could not be negative.
int CALLBACK CompareByCategory(LPARAM first, LPARAM second, LPARAM) {
    const auto* a = reinterpret_cast<const MyPoiSlot*>(first);
    const auto* b = reinterpret_cast<const MyPoiSlot*>(second);
    if (a == nullptr || b == nullptr) return 0;
    return int(a->entry.category) - int(b->entry.category);
}

// Compares the whole stored name, including the fields after the first '|' that the row does not
// show.
int CALLBACK CompareByName(LPARAM first, LPARAM second, LPARAM) {
    const auto* a = reinterpret_cast<const MyPoiSlot*>(first);
    const auto* b = reinterpret_cast<const MyPoiSlot*>(second);
    if (a == nullptr || b == nullptr) return 0;
    return WStrCmp(a->entry.name, b->entry.name);
}

}  // namespace

// Home places get icon 0 whatever their category. Otherwise the icon is the category minus 35:
// category 35 gives 0, while 34 gives -1 and, like one past the last icon, ends as I_IMAGENONE, a
// row without a picture.
int MyPoiIconIndex(BYTE category, BYTE home) {
    if (home == 1) return 0;
    const int icon = int(category) - 35;
    return icon >= 0 && icon < MyPoiDialog::kIconCount ? icon : I_IMAGENONE;
}

MyPoiDialog::MyPoiDialog() : PlaceListDialog(kStringTitle, kButtonStrip) {}

INT_PTR MyPoiDialog::Show(HWND owner, PlacesContext& context, int listMode) {
    // The other methods use the map and the store unchecked, so the dialog does not open without
    // them; 2 is also what Done returns, and the caller sees a plain close.
    if (context.myPoi == nullptr || context.map == nullptr) return 2;
    m_context = &context;
    m_owner = owner;
    m_listMode = listMode;
    return RunLibraryDialog(*this, kMyPoiTemplate, owner);
}

void MyPoiDialog::OnInitDialog() {
    InitPlaceList(kPlaceList);
    m_list.SetNormalImageList(GetExeInstance(), kLargeIconBitmap, kIconCount, 32, 32);
    m_list.SetSmallImageList(GetExeInstance(), kSmallIconBitmap, kIconCount, 16, 16);

    m_filter.m_hWnd = GetDlgItem(m_hWnd, kPlaceCategoryFilter);
    m_filter.m_map = m_context->map;
    SendMessageW(m_filter.m_hWnd, CB_RESETCONTENT, 0, 0);
    // With the map closed the filter stays empty, and Fill then lists the places of all
    // categories.
    if (m_context->map->IsOpen()) {
        AddResString(m_filter, kStringAllCategories);
        ForEachUserCategory(m_context->map, [&](int, const WCHAR* name) { m_filter.AddString(name); });
        m_filter.SetCurSel(0);
    }

    ComboBoxWrapper view;
    view.m_hWnd = GetDlgItem(m_hWnd, kPlaceViewCombo);
    AddResString(view, kStringIconView);
    AddResString(view, kStringListView);
    RegistryKey registry;
    // The stored number is the row in the view box, 0 for icons and 1 for the list, so the two
    // strings must be added in this order.
    const DWORD viewType = ReadRegDword(registry, kInitKeyPath, kViewTypeValue) & 0xFF;
    view.SetCurSel(static_cast<int>(viewType));
    ApplyViewType(viewType);
    Fill();
}

void MyPoiDialog::ApplyViewType(DWORD viewType) {
    const LONG style = GetWindowLongW(m_list.m_hWnd, GWL_STYLE);
    // Only the type bits are replaced. Anything but 1 shows icons, so an unexpected number in the
    // registry still gives a usable view.
    SetWindowLongW(m_list.m_hWnd, GWL_STYLE, (style & ~LVS_TYPEMASK) | (viewType == 1 ? LVS_REPORT : LVS_ICON));
    InvalidateRect(m_list.m_hWnd, nullptr, TRUE);
}

void MyPoiDialog::Fill() {
    BeginFill();
    int category = -1;   // all
    // Row 0 is the entry for all categories, so only a row above it narrows the list.
    if (ComboSelection(m_filter.m_hWnd) > 0) category = m_filter.GetSelectedCategory();
    const MyPoiStore& store = *m_context->myPoi;
    // `i` counts slots and `row` counts rows shown: if only slots 0 and 2 pass the filter, they
    // become rows 0 and 1.
    for (int i = 0, row = 0; i < store.Count(); ++i) {
        const MyPoiSlot* place = store.At(i);
        if (category >= 0 && place->entry.category != category) continue;
        WCHAR name[kRowNameChars + 1] = {};
        GetFirstField(place->entry.name, u'|', name, kRowNameChars);
        InsertRow(row++, name, MyPoiIconIndex(place->entry.category, place->entry.home), reinterpret_cast<LPARAM>(place));
    }
    EndFill();
}

// Clearing the store ends the slots that the rows and any MyPoiSlot reference point to, so Fill
// must follow at once, and a caller may not use its `place` afterwards.
void MyPoiDialog::Reload() {
    m_context->myPoi->Clear();
    m_context->myPoi->Load();
    Fill();
}

const MyPoiSlot* MyPoiDialog::SelectedPlace() { return reinterpret_cast<const MyPoiSlot*>(SelectedRowData()); }

void MyPoiDialog::DrawButton(const DRAWITEMSTRUCT& item) {
    const bool showOnly = m_listMode == 0;
    switch (item.CtlID) {
        case kPlaceRemoveButton: DrawPlaceButton(item, m_buttons.Get(), kCellRemove, true); break;
        case kPlaceMenuHintButton: DrawPlaceButton(item, m_buttons.Get(), kCellMenuHint, true); break;
        case kPlaceStartButton: DrawPlaceButton(item, m_buttons.Get(), kCellStart, true); break;
        case kPlaceDestinationButton: DrawPlaceButton(item, m_buttons.Get(), kCellDestination, true); break;
        case kPlaceShowButton:
            DrawPlaceButton(item, m_buttons.Get(), showOnly ? kCellShow : kCellShowDimmed, showOnly);
            break;
        default: break;
    }
}

void MyPoiDialog::ShowMenu(POINT at) {
    HMENU menu = LoadResMenu(kMyPoiMenu);
    if (menu == nullptr) return;
    HMENU popup = GetSubMenu(menu, 0);
    if (SelectedPlace() == nullptr) {
        for (UINT id : {kCmdPlaceShow, kCmdPlaceEdit, kCmdPlaceRemove, kCmdPlaceDestination, kCmdPlaceStart}) {
            EnableMenuItem(popup, id, MF_BYCOMMAND | MF_GRAYED);
        }
    }
    if (m_listMode != 0) EnableMenuItem(popup, kCmdPlaceShow, MF_BYCOMMAND | MF_GRAYED);
    TrackPopupMenuEx(popup, TPM_LEFTALIGN, at.x, at.y, m_hWnd, nullptr);
    DestroyMenu(menu);
}

LRESULT MyPoiDialog::OnNotify(NMHDR* header) {
    if (header == nullptr || header->hwndFrom != m_list.m_hWnd) return 0;
    switch (header->code) {
        case LVN_COLUMNCLICK: {
            const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
            SendMessageW(m_list.m_hWnd, LVM_SORTITEMS, 0,
                         reinterpret_cast<LPARAM>(column == 0 ? CompareByCategory : CompareByName));
            return 0;
        }
        case GN_CONTEXTMENU:
            ShowMenu(reinterpret_cast<NMRGINFO*>(header)->ptAction);
            return 0;
        default:
            return 0;
    }
}

void MyPoiDialog::SetRoutePoint(const MyPoiSlot& place, int destination) {
    RouteManager* routes = m_context->routes;
    if (routes == nullptr) return;
    // The route and the recent list get the first field only, cut at 31 characters.
    WCHAR name[kRouteNameChars + 1] = {};
    GetFirstField(place.entry.name, u'|', name, kRouteNameChars);
    const int32_t x = place.entry.x;
    const int32_t y = place.entry.y;
    if (m_context->recent != nullptr) m_context->recent->Add(kRouteKind, name, x, y);
    // Last: a close handled in the message of a point off every road takes the lists with it.
    if (destination != 0) {
        routes->AddDestination(x, y, name);
    } else {
        routes->SetStart(x, y, name);
    }
    // wParam tells the owner which end changed: 1 for a destination, 0 for the start.
    if (m_listMode == 1) PostMessageW(m_owner, WM_ROUTE_POINTS_CHANGED, destination != 0 ? 1 : 0, 0);
    // Posted, so the list closes the same way as with Done, but only after the current command has
    // been handled.
    if (m_listMode == 1 || m_listMode == 2) PostMessageW(m_hWnd, WM_COMMAND, IDOK, 0);
}

void MyPoiDialog::ShowOnMap() {
    const int mark = m_list.GetSelectionMark();
    const auto* place = mark >= 0 ? reinterpret_cast<const MyPoiSlot*>(m_list.GetItemParam(mark)) : nullptr;
    if (place == nullptr) return;
    // The point is copied out before the dialog ends and then posted, so the owner does not handle
    // it in the middle of this command.
    const int32_t x = place->entry.x;
    const int32_t y = place->entry.y;
    m_context->changed = 0;
    EndDialog(m_hWnd, 1);
    PostMessageW(m_owner, WM_SHOW_POINT, static_cast<WPARAM>(x), static_cast<LPARAM>(y));
}

void MyPoiDialog::Edit(const MyPoiSlot& place) {
    // The editor works on a copy, so cancelling leaves the store's slot unchanged; only a result
    // of 1 writes it back.
    MyPoiSlot edited = place;
    PoiEditDialog editor;
    if (editor.Show(m_hWnd, m_context->map, edited.entry) == 1) {
        m_context->myPoi->Update(edited);
        // The file is the truth: the list shows what it now holds.
        Reload();
    }
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_SILENT, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
}

void MyPoiDialog::MakeHome(const MyPoiSlot& place) {
    // The flag is set on a copy and goes to the store through Update; MyPoiIconIndex gives a place
    // with this flag icon 0.
    MyPoiSlot home = place;
    home.entry.home = 1;
    m_context->myPoi->Update(home);
    Reload();
}

void MyPoiDialog::RemoveAll() {
    WCHAR question[128] = {};
    LoadResString(kStringRemoveAll, question, 128);
    if (MessageBoxW(m_hWnd, question, kProgramTitle, MB_YESNO | MB_ICONWARNING) != IDYES) return;
    m_context->myPoi->RemoveAll();
    Reload();
}

void MyPoiDialog::OnCommand(int id, int code) {
    if (id == IDOK) {
        EndDialog(m_hWnd, 2);
        return;
    }
    if (id == kPlaceCategoryFilter || id == kPlaceViewCombo) {
        // A combo box also reports opening, closing and focus changes; only a new choice may
        // rebuild the rows.
        if (code != CBN_SELCHANGE) return;
        if (id == kPlaceViewCombo) {
            const DWORD viewType = static_cast<DWORD>(ComboSelection(GetDlgItem(m_hWnd, kPlaceViewCombo))) & 0xFF;
            RegistryKey registry;
            WriteRegDword(registry, kInitKeyPath, kViewTypeValue, viewType);
            ApplyViewType(viewType);
        }
        Fill();
        return;
    }
    // A stylus down and up first, so that a gesture the list still waits on ends here.
    SendMessageW(m_hWnd, WM_LBUTTONDOWN, 0, 0);
    SendMessageW(m_hWnd, WM_LBUTTONUP, 0, 0);
    // Needs no selected place, so it comes before the test for one.
    if (id == kCmdPlaceRemoveAll) {
        RemoveAll();
        return;
    }
    const MyPoiSlot* place = SelectedPlace();
    if (place == nullptr) return;
    switch (id) {
        case kPlaceStartButton:
        case kCmdPlaceStart:
            SetRoutePoint(*place, 0);
            break;
        case kPlaceDestinationButton:
        case kCmdPlaceDestination:
            SetRoutePoint(*place, 1);
            break;
        case kPlaceRemoveButton:
        case kCmdPlaceRemove:
            if (m_context->myPoi->Remove(*place) != 0) m_context->myPoi->Load();
            Fill();
            break;
        case kPlaceShowButton:
        case kCmdPlaceShow:
            // Tested here as well as in ShowMenu and DrawButton, so outside mode 0 the command
            // does nothing however it arrives.
            if (m_listMode == 0) ShowOnMap();
            break;
        case kCmdPlaceEdit:
            Edit(*place);
            break;
        case kCmdPlaceMakeHome:
            MakeHome(*place);
            break;
        default:
            break;
    }
}

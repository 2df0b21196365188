/*
 * Lets the user turn roads of the computed route into avoid slots and plan again. Rows of the
 * instruction list become list-view items that carry a raw row pointer, and the control asks for
 * their icon and text through OnNotify while it draws. Adding a row collects the matching route
 * links into a slot, and the list box keeps each slot's index as item data so that removal can
 * find it. The context and road pointers are set just while Show runs, and most methods test them
 * for null.
 */
#include "shell/AvoidRoadsDialog.h"

#include "commctrl.h"
#include "display/DrawHelpers.h"
#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "guidance/InstructionList.h"
#include "guidance/RouteManager.h"
#include "shell/LibraryDialog.h"
#include "shell/ResourceLibrary.h"
#include "shell/RouteListRows.h"
#include "shell/ScreenEntries.h"
#include "wstr.h"

namespace {

constexpr int kRoadList = 1006;
constexpr int kAvoidedList = 1083;
constexpr int kAddButton = 1033;
constexpr int kRemoveButton = 1035;
constexpr int kPlanAgain = 1030;
constexpr UINT kRoadIcons = 154;
constexpr int kRoadIconFirst = 49;
constexpr UINT kStringTitle = 40251;
constexpr int kNameChars = 32;  // 31 and the end

// The part of a road name before the first "|", at most 31 characters.
void NamePart(const WCHAR* name, WCHAR (&part)[kNameChars]) {
    // The last element lies beyond the 31 characters offered to GetFirstField, so the terminator
    // is set here first. For "Oak St|N" the part is "Oak St".
    part[kNameChars - 1] = 0;
    GetFirstField(name, u'|', part, kNameChars - 1);
}

}  // namespace

INT_PTR AvoidRoadsDialog::Show(HWND owner, PlacesContext& context, InstructionList& roads) {
    m_owner = owner;
    m_context = &context;
    m_roads = &roads;
    const INT_PTR result = RunLibraryDialog(*this, kTemplate, owner);
    // The dialog borrows both objects from the caller, so the pointers are dropped once the dialog
    // loop has returned. The result is the value passed to EndDialog: 1 from the plan-again button
    // without a points page, 2 from OK.
    m_context = nullptr;
    m_roads = nullptr;
    return result;
}

void AvoidRoadsDialog::OnInit() {
    InitDoneDialog(m_hWnd);
    m_list.m_hWnd = GetDlgItem(m_hWnd, kRoadList);
    m_avoided = GetDlgItem(m_hWnd, kAvoidedList);
    // The first value is the mask and the second the new bits. Being equal, they switch these
    // styles on and leave the others as they were.
    SendMessageW(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0x68, 0x68);
    m_list.SetSmallImageList(GetExeInstance(), kRoadIcons, 60, 12, 12);
    WCHAR title[32] = {};
    // Column 0 holds just the road icon. The two titled columns are filled by OnNotify under
    // sub-items 1 and 2.
    m_list.InsertColumn(0, 15, u"");
    LoadResString(40031, title, 32);
    m_list.InsertColumn(1, 105, title);
    LoadResString(40032, title, 32);
    m_list.InsertColumn(2, 95, title);
    Rebuild();
    FillAvoidedNames();
    EnableAdd();
}

// The items point into the rows of m_roads, so a new BuildRoadList must be followed by a refill
// before the list is used again.
void AvoidRoadsDialog::Rebuild() {
    if (m_roads == nullptr) return;
    m_roads->SetTextLoader(LoadResString);
    m_roads->BuildRoadList(-1, 1);
    FillRoadList();
}

void AvoidRoadsDialog::FillRoadList() {
    m_list.DeleteAllItems();
    if (m_roads == nullptr) return;
    for (int i = 0; i < m_roads->Count(); ++i) {
        const RouteInstruction* row = m_roads->Row(i);
        if (row == nullptr || row->kind != kRoadRow) continue;
        WCHAR name[kNameChars] = {};
        NamePart(row->name, name);
        bool listed = false;
        // A road is shown once per county: a row is skipped when an earlier road row has the same
        // county and name part. With "Oak St|N" and "Oak St|S" in county 3 and "Oak St|N" in
        // county 4, the first and third are shown.
        for (int j = 0; j < i && !listed; ++j) {
            const RouteInstruction* earlier = m_roads->Row(j);
            if (earlier == nullptr || earlier->kind != kRoadRow || earlier->county != row->county) continue;
            WCHAR earlierName[kNameChars] = {};
            NamePart(earlier->name, earlierName);
            listed = WStrCmp(name, earlierName) == 0;
        }
        if (listed) continue;
        const int added = AppendListRow(m_list.m_hWnd, nullptr, reinterpret_cast<LPARAM>(row), 3);
        LVITEMW icon{};
        icon.mask = LVIF_IMAGE;
        icon.iItem = added;
        // The callback value makes the control ask for the image with LVN_GETDISPINFOW, where it
        // is worked out from the row's road class.
        icon.iImage = I_IMAGECALLBACK;
        SendMessageW(m_list.m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&icon));
    }
}

void AvoidRoadsDialog::FillAvoidedNames() {
    SendMessageW(m_avoided, LB_RESETCONTENT, 0, 0);
    if (m_context == nullptr || m_context->routes == nullptr) return;
    auto& slots = m_context->routes->AvoidSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].HoldsIds()) continue;
        const auto entry = SendMessageW(m_avoided, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(slots[i].name));
        // Slots without ids are skipped, so an entry's position can differ from its slot. With
        // slots 0 and 2 in use, the two entries carry 0 and 2.
        SendMessageW(m_avoided, LB_SETITEMDATA, static_cast<WPARAM>(entry), static_cast<LPARAM>(i));
    }
}

// Has to run after each change in slot use, as it does after filling, adding and removing.
// AddAvoidedRoad tests the limit again for itself.
void AvoidRoadsDialog::EnableAdd() {
    RouteManager* routes = m_context != nullptr ? m_context->routes : nullptr;
    EnableWindow(GetDlgItem(m_hWnd, kAddButton), routes != nullptr && routes->UsedSlotCount() < RouteManager::kAvoidSlots);
}

int AvoidRoadsDialog::AddAvoidedRoad(const RouteInstruction& row) {
    RouteManager* routes = m_context != nullptr ? m_context->routes : nullptr;
    MapDatabase* map = m_context != nullptr ? m_context->map : nullptr;
    if (routes == nullptr || map == nullptr || !map->IsOpen()) return -1;
    if (routes->UsedSlotCount() >= RouteManager::kAvoidSlots) return -1;
    const ComputedRoute* route = routes->GetRoute(0);
    if (route == nullptr) return -1;
    WCHAR name[kNameChars] = {};
    NamePart(row.name, name);
    // The length is that of the cut name, so the comparison below ignores what follows it in the
    // map's road name, such as "|" and a second field.
    const size_t nameLength = WStrLen(name);
    int32_t ids[kMaxLinks] = {};
    int32_t count = 0;
    // Walks the steps in route order and stops at kMaxLinks, which is the size of ids. Matches
    // after the hundredth are left out.
    for (int32_t i = 0; i < route->stepCount && count < kMaxLinks; ++i) {
        const int32_t link = route->steps[i].linkId;
        SearchResult road{};
        // Steps without a link, or whose link the map can't describe, are passed over without
        // ending the search.
        if (link < 0 || map->LineInfo(link, &road) == 0) continue;
        // Freeways and expressways are avoided all along; other roads only in the row's town.
        const bool area = row.roadClass < 2 || (road.county == static_cast<uint16_t>(row.county) &&
                                                road.town == static_cast<uint16_t>(row.town));
        // County and town are compared as 16-bit values, so a row value of -1 counts as 65535. A
        // row of class 1 skips that test, while one of class 3 needs both to agree.
        if (area && WStrNCmp(road.name, name, nameLength) == 0) ids[count++] = link;
    }
    // Without a matching link no slot is taken, and the list box stays as it is.
    if (count == 0) return -1;
    const int slot = routes->AvoidRoad(name, row.county, row.town, ids, count);
    if (slot >= 0) {
        // The text comes from the slot and not from the local name, the same source
        // FillAvoidedNames uses.
        const auto entry = SendMessageW(m_avoided, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(routes->AvoidSlots()[size_t(slot)].name));
        SendMessageW(m_avoided, LB_SETITEMDATA, static_cast<WPARAM>(entry), slot);
    }
    EnableAdd();
    return slot;
}

void AvoidRoadsDialog::RemoveAvoidedRoad(int entry) {
    RouteManager* routes = m_context != nullptr ? m_context->routes : nullptr;
    // LB_GETCURSEL gives -1 when nothing is selected, and such an entry ends here.
    if (routes == nullptr || entry < 0) return;
    // The slot index must be read before the entry is deleted, because its item data goes with it.
    const LRESULT slot = SendMessageW(m_avoided, LB_GETITEMDATA, static_cast<WPARAM>(entry), 0);
    if (slot == LB_ERR) return;
    // The entry names its own slot: two slots of one name (a road through two counties) stay apart.
    routes->FreeAvoidSlot(static_cast<int>(slot));
    SendMessageW(m_avoided, LB_DELETESTRING, static_cast<WPARAM>(entry), 0);
    // The following entry has moved up to this index and becomes the selection, so repeated
    // presses remove one road after another. After deleting the last entry the index names none.
    SendMessageW(m_avoided, LB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    EnableAdd();
}

void AvoidRoadsDialog::OnCommand(int id) {
    switch (id) {
    case kAddButton: {
        const auto* row = reinterpret_cast<const RouteInstruction*>(m_list.GetSelectedParam());
        if (row != nullptr) AddAvoidedRoad(*row);
        break;
    }
    case kRemoveButton:
        RemoveAvoidedRoad(static_cast<int>(SendMessageW(m_avoided, LB_GETCURSEL, 0, 0)));
        break;
    case kPlanAgain:
        if (m_context != nullptr && m_context->myPoi != nullptr) {
            SendMessageW(m_owner, WM_COMMAND, kPlanAgain, 0);
            // SendMessageW returns after the owner has handled the command, and by then this
            // dialog may have been destroyed. The list is rebuilt just when the window still
            // exists.
            if (!IsWindow(m_hWnd)) return;
            Rebuild();
        } else {
            EndDialog(m_hWnd, 1);
        }
        break;
    case IDOK:
        EndDialog(m_hWnd, 2);
        break;
    default:
        break;
    }
}

LRESULT AvoidRoadsDialog::OnNotify(NMHDR* header) {
    if (header->hwndFrom != m_list.m_hWnd || header->code != LVN_GETDISPINFOW) return 0;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    const auto* row = reinterpret_cast<const RouteInstruction*>(info->item.lParam);
    if (row == nullptr) return 0;
    // One request can ask for image and text together, so the image is set before the return for
    // requests without text. Class 1 gives image 50, and columns other than the first get -1 for
    // no image.
    if ((info->item.mask & LVIF_IMAGE) != 0) info->item.iImage = info->item.iSubItem == 0 ? row->roadClass + kRoadIconFirst : -1;
    if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return 0;
    const size_t capacity = static_cast<size_t>(info->item.cchTextMax);
    // The empty text is the answer for column 0 and for a place that can't be looked up because
    // the map is closed or the county is negative.
    info->item.pszText[0] = 0;
    if (info->item.iSubItem == 1) {
        WStrCopyN(info->item.pszText, capacity, row->name, 127);
    } else if (info->item.iSubItem == 2) {
        MapDatabase* map = m_context != nullptr ? m_context->map : nullptr;
        if (map == nullptr || !map->IsOpen() || row->county < 0) return 0;
        const WCHAR* county = map->CountyName(row->county);
        const WCHAR* town = row->town >= 0 ? map->TownName(row->county, row->town) : nullptr;
        JoinNames(county != nullptr ? county : u"", town != nullptr ? town : u"", info->item.pszText, capacity);
    }
    return 0;
}

LRESULT AvoidRoadsDialog::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // OnInit finds its controls through m_hWnd, so the handle is stored first.
        m_hWnd = window;
        OnInit();
        return TRUE;
    case WM_COMMAND:
        // The low word is the control's id. The notification code in the high word is not looked
        // at.
        OnCommand(LOWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        return lParam != 0 ? OnNotify(reinterpret_cast<NMHDR*>(lParam)) : 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        WCHAR title[64] = {};
        LoadResString(kStringTitle, title, 64);
        RECT box{};
        GetClientRect(window, &box);
        DrawTitleBox(dc, box, title, nullptr);
        EndPaint(window, &paint);
        return TRUE;
    }
    case WM_DESTROY:
        // With the handle cleared, the ListViewWrapper destructor sends nothing to a control that
        // is gone by then.
        m_list.m_hWnd = nullptr;
        m_avoided = nullptr;
        return 0;
    default:
        return 0;
    }
}

int RunAvoidRoadsDialog(HWND owner, PlacesContext& context, InstructionList& roads) {
    // The object lives on this stack frame, which relies on Show returning after the dialog has
    // closed.
    AvoidRoadsDialog dialog;
    return static_cast<int>(dialog.Show(owner, context, roads));
}

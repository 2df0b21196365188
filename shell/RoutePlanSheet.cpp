/*
 * Runs the three-page route planning sheet: route points, the roads of the route, and learned
 * roads. ShowRoutePlanSheet lends the shared page objects a places context, an instruction list
 * and a map preview, runs the sheet, then takes these pointers back. The pages work on the route
 * manager and the map database reached through the context, and refill their lists after each
 * change. What should happen after the sheet, such as centring the map or starting a simulation,
 * is left as flags in the context before the sheet closes.
 */
#include "shell/RoutePlanSheet.h"

#include <cstdio>
#include <iterator>
#include <new>

#include "aygshell.h"
#include "commctrl.h"
#include "display/DrawHelpers.h"
#include "display/MapRenderer.h"
#include "display/GdiObjects.h"
#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RouteManager.h"
#include "places/MyPoiStore.h"
#include "settings/DistanceText.h"
#include "settings/RegistryAccess.h"
#include "shell/FindSheet.h"
#include "shell/MapPreview.h"
#include "shell/NaviApp.h"
#include "shell/PictureWindow.h"
#include "shell/ResourceLibrary.h"
#include "shell/RouteListRows.h"
#include "shell/ScreenEntries.h"
#include "wstr.h"

namespace {

constexpr int kPageCount = 3;
constexpr int kTitleChars = 32;

// Points page controls.
constexpr int kShowStart = 1000;
constexpr int kRecentButton = 1020;
constexpr int kMoveUp = 1022;
constexpr int kMoveDown = 1024;
constexpr int kHomeButton = 1026;
constexpr int kDestinationList = 1027;
constexpr int kModeCombo = 1029;
constexpr int kPlanButton = 1030;
constexpr int kSimulateButton = 1031;
constexpr int kStartCombo = 1032;
constexpr int kMyPoiButton = 1036;
constexpr int kRemoveButton = 1037;
constexpr int kAvoidButton = 1040;
constexpr int kHiddenButton = 1099;
// Menu 222 commands.
constexpr UINT kCmdMoveUp = 40002;
constexpr UINT kCmdMoveDown = 40003;
constexpr UINT kCmdShowOnMap = 42003;
constexpr UINT kCmdRemove = 42004;
constexpr UINT kCmdRoadToMyPoi = 42006;
constexpr UINT kCmdUnused = 42015;
constexpr UINT kCmdForget = 42040;
constexpr UINT kCmdClearAll = 42041;
constexpr UINT kCmdRaise = 42042;
constexpr UINT kCmdLower = 42043;
// Learned-roads page controls.
constexpr int kRoadList = 1006;
constexpr int kForgetButton = 1077;
constexpr int kLearningCheck = 1207;
constexpr int kClearAllButton = 1225;

constexpr UINT kStringCurrentPosition = 40074;
constexpr UINT kStringLength = 40200;
constexpr UINT kStringNoDestinationYet = 40060;
constexpr UINT kStringDestinationIs = 40246;
constexpr UINT kStringClearLearned = 40174;
constexpr UINT kModeStrings[4] = {40203, 40206, 40207, 40208};
// Parallel to kModeStrings: combo item i shows string i and stands for mode kModes[i], so item 1
// is mode 3 and item 2 is mode 1. Both tables must be changed together.
constexpr int kModes[4] = {0, 3, 1, 4};

constexpr UINT kPointIcons = 119;  // two 32 x 32 icons: the start and the destinations
constexpr UINT kStripPlaces = 200;
constexpr UINT kStripOrder = 207;
constexpr int kStripButtonWidth = 57;
constexpr int kStripButtonHeight = 34;
constexpr int kDestinationCell = 30;
constexpr int kNoSymbolCell = 38;
constexpr int kSymbolSize = 32;

// Outlives each run of the sheet, so state such as the selected learned road and the road list
// carries over to the next run; pointers lent for one run have to be cleared.
RoutePlanPages g_pages;
// The window that Plan sends its request to; set only while a sheet runs.
HWND g_owner = nullptr;

// The handle is nulled through the reference, so a second call for the same member does nothing.
void FreeBitmap(HBITMAP& bitmap) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    bitmap = nullptr;
}

void CountyTownText(MapDatabase* map, int county, int town, WCHAR* text, size_t capacity) {
    // Written first, so every early return leaves a valid empty text.
    text[0] = 0;
    if (map == nullptr || !map->IsOpen() || county < 0) return;
    const WCHAR* countyName = map->CountyName(county);
    // A negative town leaves the county name alone in the text.
    const WCHAR* townName = town >= 0 ? map->TownName(county, town) : nullptr;
    JoinNames(countyName != nullptr ? countyName : u"", townName != nullptr ? townName : u"", text, capacity);
}

void LengthText(RegistryKey& registry, int32_t metres, WCHAR* text, size_t capacity) {
    WCHAR label[32] = {};
    WCHAR distance[32] = {};
    LoadResString(kStringLength, label, 32);
    FormatDistance(registry, metres, distance, 32, true);
    WFormat(text, capacity, u"%s %s", label, distance);
}

// The submenu belongs to the loaded menu. The caller gets both and must destroy `menu`, even when
// the submenu itself is missing.
HMENU LoadSubmenu(HMENU& menu, int index) {
    menu = LoadResMenu(kRoutePlanMenu);
    return menu != nullptr ? GetSubMenu(menu, index) : nullptr;
}

// Posted, not sent: the press and release at the window's top-left corner are handled only after
// the present command has returned.
void PostStylusTap(HWND window) {
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessageW(window, WM_LBUTTONUP, 0, 0);
}

}  // namespace

RoutePlanPages& GetRoutePlanPages() { return g_pages; }

// ---- Points page --------------------------------------------------------------------------------

int RoutePointsPage::ModeOfItem(int item) { return item >= 0 && item < 4 ? kModes[item] : 0; }

// Inverse of ModeOfItem: mode 4 gives item 3. A mode outside the table shows as item 0.
int RoutePointsPage::ItemOfMode(int mode) {
    for (int item = 0; item < 4; ++item) {
        if (kModes[item] == mode) return item;
    }
    return 0;
}

void RoutePointsPage::OnInit() {
    InitFullScreen();
    ShowWindow(Item(kHiddenButton), SW_HIDE);
    for (int id : {kMyPoiButton, kHomeButton, kRecentButton}) {
        HWND button = Item(id);
        if (button == nullptr) continue;
        RECT r{};
        GetWindowRect(button, &r);
        // Moves the button up by 50 pixels and gives it the size of one picture cell, which
        // OnDrawItem relies on.
        MoveWindow(button, r.left, r.top - 50, kStripButtonWidth, kStripButtonHeight, TRUE);
    }
    m_strips[0] = LoadResBitmap(kStripPlaces);
    m_strips[1] = LoadResBitmap(kStripOrder);
    m_icons = LoadExeBitmap(kPointIcons);
    RouteManager* routes = Routes();
    HWND mode = Item(kModeCombo);
    for (UINT id : kModeStrings) {
        WCHAR text[32] = {};
        LoadResString(id, text, 32);
        SendMessageW(mode, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Comes after the strings are added, since only an existing item can be selected.
    SendMessageW(mode, CB_SETCURSEL, static_cast<WPARAM>(routes != nullptr ? ItemOfMode(routes->Avoid().routeMode) : 0), 0);
    m_startCombo.m_hWnd = Item(kStartCombo);
    FillStartCombo();
    m_destinations = Item(kDestinationList);
    RECT list{};
    GetClientRect(m_destinations, &list);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = list.right - 15;
    SendMessageW(m_destinations, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    FillDestinations(0);
    // The two text areas depend on the shape; they have to be set before Refresh, which
    // invalidates them, and are used again by OnPaint.
    switch (GetScreenShape()) {
    case kScreenSquare:
        m_lengthRect = RECT{5, 130, 100, 155};
        m_statusRect = RECT{100, 130, 240, 155};
        break;
    case kScreenLandscape:
        m_lengthRect = RECT{5, 150, 120, 165};
        m_statusRect = RECT{100, 150, 240, 165};
        break;
    default:
        m_lengthRect = RECT{10, 200, 120, 220};
        m_statusRect = RECT{125, 200, 240, 220};
        break;
    }
    // The page object is reused, so the time of a plan from an earlier run is dropped here.
    m_planState = 0;
    m_planMilliseconds = 0;
    Refresh();
}

// Item 0 is the current position and item 1, present only when the start has a name, is that
// start. The handler of kStartCombo depends on this order.
void RoutePointsPage::FillStartCombo() {
    RouteManager* routes = Routes();
    SendMessageW(m_startCombo.m_hWnd, CB_RESETCONTENT, 0, 0);
    WCHAR text[32] = {};
    LoadResString(kStringCurrentPosition, text, 32);
    m_startCombo.AddString(text);
    const bool named = routes != nullptr && routes->Start().name[0] != 0;
    if (named) m_startCombo.AddString(routes->Start().name);
    m_startCombo.SetCurSel(routes != nullptr && routes->StartChosen() ? 1 : 0);
    // Showing the start needs both a named start and a sheet opened from the map view; OnCommand
    // tests the same two conditions.
    EnableWindow(Item(kShowStart), named && FromMapView() != 0);
}

void RoutePointsPage::FillDestinations(int select) {
    RouteManager* routes = Routes();
    SendMessageW(m_destinations, LVM_DELETEALLITEMS, 0, 0);
    const int count = routes != nullptr ? routes->DestinationCount() : 0;
    for (int i = 0; i < count; ++i) {
        // Row i stands for destination i, and the methods here use the row index directly as the
        // destination index. The data is the address of the manager's own entry.
        AppendListRow(m_destinations, routes->Destination(i).name, reinterpret_cast<LPARAM>(&routes->Destination(i)));
    }
    // An index beyond the rows, as with an empty list, is ignored by SelectListRow.
    SelectListRow(m_destinations, select);
}

void RoutePointsPage::Refresh() {
    RouteManager* routes = Routes();
    EnableWindow(Item(kSimulateButton), routes != nullptr && routes->HasRoute());
    // Only the two text areas are repainted, not the whole page.
    InvalidateRect(m_hWnd, &m_lengthRect, TRUE);
    InvalidateRect(m_hWnd, &m_statusRect, TRUE);
}

void RoutePointsPage::OnActivate() { Refresh(); }

int RoutePointsPage::SelectedRow() const { return SelectedListRow(m_destinations); }

// The recent and My POI dialogs can change the start as well as the destinations, so both controls
// are filled again.
void RoutePointsPage::AfterPlaceDialog() {
    FillStartCombo();
    FillDestinations(0);
}

void RoutePointsPage::MoveDestination(int step) {
    RouteManager* routes = Routes();
    const int s = SelectedRow();
    // With fewer than two destinations there is nothing to swap, and a move needs a selected row.
    if (routes == nullptr || routes->DestinationCount() < 2 || s < 0) return;
    const int other = s + step;
    // The first row cannot move up nor the last one down.
    if (other < 0 || other >= routes->DestinationCount()) return;
    // Destination 0 is the one routed: a move that changes it forgets the avoided roads.
    if (s == 0 || other == 0) routes->ClearAvoidSlots();
    routes->SwapDestinations(s, other);
    // Any change of order drops the planned route; Refresh then finds HasRoute false and disables
    // the simulation button.
    routes->ClearRoute();
    routes->Save();
    // The selection follows the moved destination, so repeated moves carry the same one along.
    FillDestinations(other);
    Refresh();
}

void RoutePointsPage::RemoveSelected() {
    RouteManager* routes = Routes();
    const int s = SelectedRow();
    if (routes == nullptr || s < 0 || s >= routes->DestinationCount()) return;
    routes->RemovePoint(1, s);
    FillDestinations(0);
    Refresh();
}

void RoutePointsPage::ShowSelectedOnMap() {
    RouteManager* routes = Routes();
    const int s = SelectedRow();
    if (routes == nullptr || m_context == nullptr || s < 0 || FromMapView() == 0) return;
    const RoutePoint& point = routes->Destination(s);
    // The map is centred on the foot of the point's snap. The flags are set before the close,
    // because ShowRoutePlanSheet passes sheetOpen on to LeavePreviewMode once the sheet has ended.
    m_context->centreX = point.snap.footX;
    m_context->centreY = point.snap.footY;
    m_context->changed = 1;
    m_context->sheetOpen = 0;
    CloseSheet();
}

void RoutePointsPage::PostTap() { PostStylusTap(m_hWnd); }

void RoutePointsPage::Plan() {
    m_planState = 1;
    InvalidateRect(m_hWnd, &m_statusRect, TRUE);
    // Paints "(Routing...)" at once: the SendMessageW below blocks this window's painting until
    // planning is over.
    UpdateWindow(m_hWnd);
    const DWORD started = GetTickCount();
    // Kept apart from the member, so that the check after planning uses the handle this call began
    // with.
    HWND page = m_hWnd;
    // Sent, not posted, so that the owner has finished with the request when the time is taken.
    // The value 2 sets it apart from the 0 and 1 posted for a start or destination.
    SendMessageW(g_owner, WM_ROUTE_POINTS_CHANGED, 2, 0);
    // The sheet may have been closed while the owner handled the message; nothing of the page may
    // be touched then.
    if (!IsWindow(page)) return;
    SetForegroundWindow(m_hWnd);
    m_planState = 2;
    // The unsigned difference stays right even when the tick count wraps to 0 in between.
    m_planMilliseconds = ShownPlanningTime(GetTickCount() - started);
    Refresh();
    PostTap();
}

void RoutePointsPage::OnCommand(int id, int code, HWND control) {
    (void)control;
    RouteManager* routes = Routes();
    // Every command below uses the manager and the context without testing them again.
    if (routes == nullptr || m_context == nullptr) return;
    switch (id) {
    case kShowStart:
        if (routes->Start().name[0] == 0 || FromMapView() == 0) return;
        m_context->centreX = routes->Start().snap.footX;
        m_context->centreY = routes->Start().snap.footY;
        m_context->changed = 1;
        m_context->sheetOpen = 0;
        CloseSheet();
        break;
    case kRecentButton:
        // Mode 0 keeps the dialog from posting WM_ROUTE_POINTS_CHANGED, so the page updates its
        // own controls afterwards.
        RunRecentDialog(m_hWnd, *m_context, 0);
        AfterPlaceDialog();
        break;
    case kMyPoiButton:
        RunMyPoiDialog(m_hWnd, *m_context, 2);
        AfterPlaceDialog();
        break;
    case kHomeButton: {
        const MyPoiSlot* home = m_context->myPoi != nullptr ? m_context->myPoi->FindHome() : nullptr;
        if (home == nullptr) return;
        // AddDestination runs under the wait cursor; the former cursor is put back as soon as it
        // returns.
        HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        WCHAR name[RouteManager::kMaxNameChars + 1] = {};
        // The buffer holds kMaxNameChars and the terminating zero; a longer name is cut.
        WStrCopyN(name, RouteManager::kMaxNameChars + 1, home->entry.name, RouteManager::kMaxNameChars);
        routes->AddDestination(home->entry.x, home->entry.y, name);
        SetCursor(previous);
        FillDestinations(0);
        Refresh();
        break;
    }
    case kMoveUp:
    case kCmdMoveUp:
        MoveDestination(-1);
        // The button and the menu item share the move, but only the menu item is followed by the
        // posted tap.
        if (id == static_cast<int>(kCmdMoveUp)) PostTap();
        break;
    case kMoveDown:
    case kCmdMoveDown:
        MoveDestination(1);
        if (id == static_cast<int>(kCmdMoveDown)) PostTap();
        break;
    case kRemoveButton:
    case kCmdRemove:
        RemoveSelected();
        if (id == static_cast<int>(kCmdRemove)) PostTap();
        break;
    case kCmdShowOnMap:
        ShowSelectedOnMap();
        break;
    case kModeCombo:
        // A combo box also sends codes for focus and for opening its list; only a changed
        // selection may write the setting.
        if (code != CBN_SELCHANGE) return;
        // If the combo reports no selection, -1, ModeOfItem turns it into mode 0.
        routes->Avoid().routeMode = ModeOfItem(static_cast<int>(SendMessageW(Item(kModeCombo), CB_GETCURSEL, 0, 0)));
        routes->Save();
        break;
    case kStartCombo: {
        if (code != CBN_SELCHANGE) return;
        const int item = static_cast<int>(SendMessageW(m_startCombo.m_hWnd, CB_GETCURSEL, 0, 0));
        // Item 1 is the named start and item 0 the current position, as FillStartCombo added them.
        routes->SetStartChosen(item == 1 ? 1 : 0);
        routes->Save();
        break;
    }
    case kAvoidButton: {
        // The application's list is used when there is one. Otherwise a temporary list is made for
        // the dialog and freed at the end of this case; if that allocation fails, no dialog opens.
        InstructionList* roads = m_avoidRoads;
        std::unique_ptr<InstructionList> own;
        if (roads == nullptr) {
            own.reset(new (std::nothrow) InstructionList(*routes));
            roads = own.get();
        }
        if (roads != nullptr) RunAvoidRoadsDialog(m_hWnd, *m_context, *roads);
        break;
    }
    case kPlanButton:
        Plan();
        break;
    case kSimulateButton:
        // Tested here too, although Refresh disables the button without a route.
        if (!routes->HasRoute()) return;
        // The sheet only leaves the request in the context and closes.
        m_context->startSimulation = 1;
        CloseSheet();
        break;
    default:
        break;
    }
}

LRESULT RoutePointsPage::OnNotify(NMHDR* header) {
    if (header->idFrom != static_cast<UINT_PTR>(kDestinationList) || header->code != GN_CONTEXTMENU) return 0;
    auto* gesture = reinterpret_cast<NMRGINFO*>(header);
    HMENU menu = nullptr;
    HMENU popup = LoadSubmenu(menu, 0);
    if (popup == nullptr) {
        // The menu may have loaded without the wanted submenu and is still ours to destroy.
        if (menu != nullptr) DestroyMenu(menu);
        return 0;
    }
    // Without a selected row, the items that act on a destination are greyed.
    if (SelectedRow() < 0) {
        for (UINT id : {kCmdShowOnMap, kCmdUnused, kCmdRemove, kCmdMoveUp, kCmdMoveDown}) {
            EnableMenuItem(popup, id, MF_BYCOMMAND | MF_GRAYED);
        }
    }
    if (FromMapView() == 0) EnableMenuItem(popup, kCmdShowOnMap, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(popup, kCmdUnused, MF_BYCOMMAND | MF_GRAYED);
    // The call waits for the choice, which arrives as WM_COMMAND at this page and so in OnCommand.
    TrackPopupMenuEx(popup, TPM_LEFTALIGN, gesture->ptAction.x, gesture->ptAction.y, m_hWnd, nullptr);
    // Destroys the popup along with the menu it belongs to.
    DestroyMenu(menu);
    return 0;
}

void RoutePointsPage::OnPaint(HDC dc) {
    const bool square = GetScreenShape() == kScreenSquare;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    if (!square) {
        HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_PEN));
        for (int y : {38, 172}) {
            MoveToEx(dc, 0, y, nullptr);
            LineTo(dc, client.right, y);
        }
        SelectObject(dc, previous);
    }
    if (m_icons != nullptr) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, m_icons);
        if (square) {
            // The square layout has less height, so the 32 x 32 icons are shrunk to 16 x 16.
            StretchBlt(dc, 5, 3, 16, 16, memory, 0, 0, kSymbolSize, kSymbolSize, SRCCOPY);
            StretchBlt(dc, 5, 35, 16, 16, memory, kSymbolSize, 0, kSymbolSize, kSymbolSize, SRCCOPY);
        } else {
            BitBlt(dc, 5, 3, kSymbolSize, kSymbolSize, memory, 0, 0, SRCCOPY);
            // The destinations' icon is the second cell of the bitmap, starting at x = 32.
            BitBlt(dc, 5, 45, kSymbolSize, kSymbolSize, memory, kSymbolSize, 0, SRCCOPY);
        }
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    RouteManager* routes = Routes();
    SetBkMode(dc, TRANSPARENT);
    WCHAR text[64] = {};
    LengthText(m_registry, routes != nullptr ? routes->TotalLength() : 0, text, 64);
    DrawTextW(dc, text, -1, &m_lengthRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (m_planState == 1) {
        // State 1 is seen only while Plan waits for the owner; state 2 shows the time it measured,
        // and a time of 0 shows nothing.
        DrawTextW(dc, u"(Routing...)", -1, &m_statusRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    } else if (m_planState == 2 && m_planMilliseconds != 0) {
        WCHAR seconds[32] = {};
        // 3075 ms gives "3.075" and 5 ms gives "0.005"; %03d keeps the leading zeros of the
        // thousandths.
        WFormat(seconds, 32, u"%d.%03d", static_cast<int>(m_planMilliseconds / 1000), static_cast<int>(m_planMilliseconds % 1000));
        WFormat(text, 64, u"(%s Sec.)", seconds);
        DrawTextW(dc, text, -1, &m_statusRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
}

LRESULT RoutePointsPage::OnDrawItem(const DRAWITEMSTRUCT& item) {
    struct Face {
        int id;
        int strip;
        int offset;
    };
    // In the places strip the buttons are one 57-pixel cell apart, at 0, 57 and 114.
    static constexpr Face kFaces[] = {{kMyPoiButton, 0, 0},  {kHomeButton, 0, 57}, {kRecentButton, 0, 114},
                                      {kMoveUp, 1, 0},       {kMoveDown, 1, 33},   {kRemoveButton, 1, 66}};
    for (const Face& face : kFaces) {
        if (static_cast<int>(item.CtlID) != face.id) continue;
        DrawStripButton(item, m_strips[face.strip], face.offset, kStripButtonWidth, kStripButtonHeight);
        return TRUE;
    }
    // FALSE reports that the item is not one of this page's picture buttons.
    return FALSE;
}

// The page object outlives its window, so the bitmaps are freed and the control handles forgotten;
// OnInit sets them again.
void RoutePointsPage::OnDestroy() {
    for (HBITMAP& strip : m_strips) FreeBitmap(strip);
    FreeBitmap(m_icons);
    m_destinations = nullptr;
    m_startCombo.m_hWnd = nullptr;
}

// ---- Roads page ---------------------------------------------------------------------------------

void RouteRoadsPage::OnInit() {
    InitFullScreen();
    m_symbols = LoadExeBitmap(kBitmapManeuverSmall);
    m_mask = LoadExeBitmap(kBitmapManeuverMask);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // The list starts below the header that OnPaint draws and takes the rest of the page. As an
    // owner-drawn list of fixed row height it asks for that height while it is being created, when
    // m_list is not yet set.
    m_list = CreateWindowExW(0, WC_LISTVIEWW, u"",
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
                                 LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                             0, kHeaderHeight, client.right, client.bottom - kHeaderHeight, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRoadList)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = client.right - 15;
    SendMessageW(m_list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    Rebuild();
}

void RouteRoadsPage::Rebuild() {
    RouteManager* routes = ContextRoutes(m_context);
    if (routes == nullptr || m_list == nullptr) return;
    // The list is built on one particular manager, so it is kept between activations but made anew
    // when the context brings another one.
    if (!m_roads || m_roadsOwner != routes) {
        m_roads.reset(new (std::nothrow) InstructionList(*routes));
        m_roadsOwner = routes;
    }
    if (!m_roads) return;
    m_roads->SetTextLoader(LoadResString);
    // Has to be followed by the refill below: the rows hold addresses of the list's instructions,
    // which a new build may replace.
    m_roads->BuildRoadList(-1, 1);
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    // Rows have no text of their own; OnDrawItem draws them from the instruction in the row data.
    for (int i = 0; i < m_roads->Count(); ++i) AppendListRow(m_list, nullptr, reinterpret_cast<LPARAM>(m_roads->Row(i)));
    SelectListRow(m_list, m_roads->Current());
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Built again on each visit, because the points page may have changed the route meanwhile.
void RouteRoadsPage::OnActivate() { Rebuild(); }

const RouteInstruction* RouteRoadsPage::CommandRow() const {
    // Without a selection the index is -1, for which ListRowData gives 0 and so a null row.
    const auto* row = reinterpret_cast<const RouteInstruction*>(ListRowData(m_list, SelectedListRow(m_list)));
    // A stop the car's position stands for is at (0, 0) before the first fix: nothing to act on.
    if (row == nullptr || (row->x == 0 && row->y == 0)) return nullptr;
    return row;
}

void RouteRoadsPage::OnCommand(int id, int code, HWND control) {
    (void)code, (void)control;
    const RouteInstruction* row = CommandRow();
    if (row == nullptr || m_context == nullptr) return;
    // Checks the map view again, just as OnNotify does when it greys the menu item.
    if (id == static_cast<int>(kCmdShowOnMap) && FromMapView() == 1) {
        m_context->centreX = row->x;
        m_context->centreY = row->y;
        m_context->changed = 1;
        m_context->sheetOpen = 0;
        CloseSheet();
    } else if (id == static_cast<int>(kCmdRoadToMyPoi)) {
        // Zeroed, then given only the position and the name, which is cut to 31 characters.
        SearchResult place{};
        place.x = row->x;
        place.y = row->y;
        WStrCopyN(place.name, std::size(place.name), row->name, 31);
        AddResultToMyPoi(m_context, &place);
        m_context->changed = 0;
    }
}

LRESULT RouteRoadsPage::OnNotify(NMHDR* header) {
    if (header->hwndFrom != m_list || header->code != GN_CONTEXTMENU) return 0;
    auto* gesture = reinterpret_cast<NMRGINFO*>(header);
    HMENU menu = nullptr;
    HMENU popup = LoadSubmenu(menu, 1);
    if (popup != nullptr) {
        // The same test that OnCommand makes, so an item is enabled only when its command would
        // act.
        const bool actionable = CommandRow() != nullptr;
        if (FromMapView() != 1 || !actionable) EnableMenuItem(popup, kCmdShowOnMap, MF_BYCOMMAND | MF_GRAYED);
        if (!actionable) EnableMenuItem(popup, kCmdRoadToMyPoi, MF_BYCOMMAND | MF_GRAYED);
        TrackPopupMenuEx(popup, TPM_LEFTALIGN, gesture->ptAction.x, gesture->ptAction.y, m_hWnd, nullptr);
    }
    if (menu != nullptr) DestroyMenu(menu);
    return 0;
}

// Draws in two steps: AND with the mask blackens the symbol's shape and keeps the background
// elsewhere, then OR adds the colours. The order matters, and one mask cell serves every symbol.
void RouteRoadsPage::DrawSymbol(HDC dc, int cell, int x, int y) {
    if (m_symbols == nullptr || m_mask == nullptr) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, m_mask);
    BitBlt(dc, x, y, kSymbolSize, kSymbolSize, memory, 0, 0, SRCAND);
    SelectObject(memory, m_symbols);
    // Cell 30, the destination, starts at x = 30 x 32 = 960.
    BitBlt(dc, x, y, kSymbolSize, kSymbolSize, memory, cell * kSymbolSize, 0, SRCPAINT);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void RouteRoadsPage::OnPaint(HDC dc) {
    RECT header{};
    GetClientRect(m_hWnd, &header);
    header.bottom = kHeaderHeight;
    const OwnedBrush grey(CreateSolidBrush(RGB(220, 220, 220)));
    FillRect(dc, &header, grey.Get());
    DrawSymbol(dc, kDestinationCell, 2, 2);
    RouteManager* routes = ContextRoutes(m_context);
    // Without a manager the header is only the grey bar and the symbol.
    if (routes == nullptr) return;
    WCHAR text[80] = {};
    const WCHAR* name = routes->Destination(0).name;
    if (name[0] == 0) {
        LoadResString(kStringNoDestinationYet, text, 80);
    } else {
        WCHAR label[32] = {};
        LoadResString(kStringDestinationIs, label, 32);
        WFormat(text, 80, u"%s%s", label, name);
    }
    SetBkMode(dc, TRANSPARENT);
    const OwnedFont bold(CreatePointFont(dc, 12, 600));
    {
        // The selection ends with this block, so the length below is drawn in the DC's former
        // font; `bold` is declared outside and thus deleted only after it is deselected.
        const SelectedObject font(dc, bold.Get());
        RECT line{kSymbolSize + 6, 1, header.right, 20};
        DrawTextW(dc, text, -1, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (routes->HasRoute()) {
        LengthText(m_registry, routes->TotalLength(), text, 80);
        RECT line{kSymbolSize + 6, 21, header.right, kHeaderHeight};
        DrawTextW(dc, text, -1, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
}

LRESULT RouteRoadsPage::OnMeasureItem(MEASUREITEMSTRUCT* item) {
    // Compared by control number, because this message arrives during the list's creation, before
    // m_list holds its handle.
    if (item == nullptr || item->CtlID != static_cast<UINT>(kRoadList)) return FALSE;
    item->itemHeight = kRowHeight;
    return TRUE;
}

LRESULT RouteRoadsPage::OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.hwndItem != m_list) return FALSE;
    const auto* row = reinterpret_cast<const RouteInstruction*>(item.itemData);
    // If the item data is empty, the row's stored data is read from the list itself.
    if (row == nullptr) row = reinterpret_cast<const RouteInstruction*>(ListRowData(m_list, static_cast<int>(item.itemID)));
    // Nothing to draw, but still reported as handled.
    if (row == nullptr) return TRUE;
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const COLORREF back = selected ? RGB(0, 0, 120) : RGB(255, 255, 255);
    const OwnedBrush fill(CreateSolidBrush(back));
    FillRect(dc, &r, fill.Get());
    const bool stop = row->kind == kStopRow;
    int cell = kDestinationCell;
    if (!stop) {
        const int symbol = row->maneuver != nullptr ? ManeuverSymbolIndex(row->maneuver->maneuverCode) : -1;
        // A road without a maneuver, or with a code that has no symbol, gets cell 38.
        cell = symbol >= 0 ? symbol : kNoSymbolCell;
    }
    // Centres the 32-pixel symbol in the height of the row.
    DrawSymbol(dc, cell, r.left + 2, r.top + (kRowHeight - kSymbolSize) / 2);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const OwnedFont font(stop ? CreatePointFont(dc, 12, 600) : CreatePointFont(dc, 11, selected ? 600 : 700));
    // Declared after the font, so it is destroyed first and the font is out of the DC when it is
    // deleted. The pen below follows the same order.
    const SelectedObject chosen(dc, font.Get());
    // A row has two lines: the name above, and for roads the lengths below.
    RECT first{r.left + kSymbolSize + 6, r.top + 1, r.right - 2, r.top + kRowHeight / 2};
    RECT second{first.left, first.bottom, first.right, r.bottom - 1};
    WCHAR text[96] = {};
    if (stop) {
        DrawTextW(dc, row->name, -1, &first, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    } else {
        WCHAR area[32] = {};
        CountyTownText(Map(), row->county, row->town, area, 32);
        WFormat(text, 96, u"%s %s", row->name, area);
        DrawTextW(dc, text, -1, &first, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        WCHAR length[24] = {};
        WCHAR total[24] = {};
        FormatDistance(m_registry, row->length, length, 24, false);
        FormatDistance(m_registry, row->cumulativeLength, total, 24, false);
        // The road's own length comes first, then the length up to and including the running
        // total, as in "length/total".
        WFormat(text, 96, u"%s/%s", length, total);
        DrawTextW(dc, text, -1, &second, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
    const OwnedPen line(CreatePen(PS_SOLID, 1, RGB(180, 180, 180)));
    const SelectedObject pen(dc, line.Get());
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right, r.bottom - 1);
    return TRUE;
}

void RouteRoadsPage::OnDestroy() {
    FreeBitmap(m_symbols);
    FreeBitmap(m_mask);
    m_list = nullptr;
}

// ---- Learned-roads page -------------------------------------------------------------------------

void LearnedRoadsPage::OnInit() {
    InitFullScreen();
    m_list = Item(kRoadList);
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    RECT list{};
    GetClientRect(m_list, &list);
    // For a list 240 wide, half is (240 - 40) / 2 = 100 and the columns take 100 + 25 + 100 = 225,
    // always about 15 less than the list.
    const int half = (list.right - 40) / 2;
    const struct {
        UINT title;
        int width;
    } columns[3] = {{41321, half}, {41322, 25}, {41323, half}};
    for (int i = 0; i < 3; ++i) {
        WCHAR title[32] = {};
        LoadResString(columns[i].title, title, 32);
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH | LVCF_TEXT;
        column.cx = columns[i].width;
        column.pszText = title;
        SendMessageW(m_list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    RegistryKey registry;
    const bool enabled = ReadRegDword(registry, kOptionKeyPath, u"FuzzyLearningEnabled") != 0;
    SendMessageW(Item(kLearningCheck), BM_SETCHECK, enabled ? BST_CHECKED : BST_UNCHECKED, 0);
    // The list and the clear button follow the check box, which itself stays usable so that
    // learning can be turned on again.
    EnableByLearning(enabled);
    Fill();
}

void LearnedRoadsPage::EnableByLearning(bool enabled) {
    EnableWindow(m_list, enabled);
    EnableWindow(Item(kClearAllButton), enabled);
}

void LearnedRoadsPage::Fill() {
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    // Hidden until a row is activated again, as the preview may show a road that is no longer
    // listed.
    m_previewShown = 0;
    MapDatabase* map = Map();
    const int count = map != nullptr ? map->LearnedCount() : 0;
    int selected = -1;
    for (int i = 0; i < count; ++i) {
        int32_t link = -1;
        int32_t uses = 0;
        if (map->GetLearned(i, &link, &uses) == 0) continue;
        // The data is the entry's index, not the row number: skipped entries make the two differ.
        // If entry 1 cannot be read, entry 2 stands in row 1.
        const int row = AppendListRow(m_list, nullptr, i, 3);
        // The selection is remembered by link, which still identifies the road when its index has
        // changed; -1 stands for none.
        if (link == m_selectedLink && m_selectedLink != -1) selected = row;
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
    if (selected < 0) return;
    SelectListRow(m_list, selected);
    // Scrolled into view first, so that the rectangle read next lies inside the list and the tap
    // lands on the row.
    SendMessageW(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), FALSE);
    RECT r{};
    // LVM_GETITEMRECT reads the wanted part of the item from `left` before it overwrites the
    // rectangle.
    r.left = LVIR_BOUNDS;
    SendMessageW(m_list, LVM_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // A tap on the row's middle is put in the queue, so the list treats the road as if the user
    // had touched it.
    PostMessageW(m_list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(m_list, WM_LBUTTONUP, 0, at);
}

int LearnedRoadsPage::SelectedEntry() const {
    const int row = SelectedListRow(m_list);
    // A missing selection is answered here with -1, since the data of entry 0 is 0 as well.
    return row < 0 ? -1 : static_cast<int>(ListRowData(m_list, row));
}

void LearnedRoadsPage::ShowRow(int row) {
    MapDatabase* map = Map();
    if (map == nullptr || row < 0) return;
    int32_t link = -1;
    int32_t uses = 0;
    if (map->GetLearned(static_cast<int>(ListRowData(m_list, row)), &link, &uses) == 0) return;
    // Remembered even if no preview can be shown, so that the next Fill finds this road again.
    m_selectedLink = link;
    SearchResult road{};
    if (map->LineInfo(link, &road) == 0 || m_preview == nullptr) return;
    RECT rect{};
    switch (GetScreenShape()) {
    case kScreenLandscape: rect = RECT{241, 31, 316, 186}; break;
    case kScreenSquare: rect = RECT{170, 52, 239, 187}; break;
    default: rect = RECT{3, 190, 236, 267}; break;
    }
    m_preview->Attach(m_hWnd, &road, &rect);
    // Set only after Attach: OnPaint and OnStylus use the preview only while this is nonzero.
    m_previewShown = 1;
}

void LearnedRoadsPage::OnCommand(int id, int code, HWND control) {
    (void)code, (void)control;
    MapDatabase* map = ContextMap(m_context);
    if (map == nullptr) return;
    switch (id) {
    case kLearningCheck: {
        const bool checked = SendMessageW(Item(kLearningCheck), BM_GETCHECK, 0, 0) == BST_CHECKED;
        RegistryKey registry;
        WriteRegDword(registry, kOptionKeyPath, u"FuzzyLearningEnabled", checked ? 1 : 0);
        EnableByLearning(checked);
        if (checked) {
            WCHAR directory[512] = {};
            // The size is in bytes, as the registry helpers take it, hence sizeof and not the 512
            // characters.
            ReadRootRegString(registry, u"InstallPath", directory, sizeof(directory));
            map->OpenLearningDb(directory);
        } else {
            map->CloseLearningDb();
        }
        // Opening or closing the database changes which entries there are, so the list is built
        // again in both cases.
        Fill();
        break;
    }
    case kForgetButton:
    case kCmdForget: {
        const int entry = SelectedEntry();
        if (entry < 0) return;
        map->ForgetLearned(entry);
        // The forgotten road must not be looked for by the Fill that follows.
        m_selectedLink = -1;
        Fill();
        break;
    }
    case kClearAllButton:
    case kCmdClearAll: {
        WCHAR text[128] = {};
        LoadResString(kStringClearLearned, text, 128);
        HWND page = m_hWnd;
        // The message box runs its own message loop, in which the page may be closed; the saved
        // handle tells whether it still exists.
        if (MessageBoxW(page, text, kProgramTitle, MB_YESNO | MB_ICONEXCLAMATION) != IDYES || !IsWindow(page)) return;
        m_selectedLink = -1;
        map->ClearLearningDb();
        Fill();
        break;
    }
    case kCmdRaise:
    case kCmdLower: {
        const int row = SelectedListRow(m_list);
        const int entry = SelectedEntry();
        if (entry < 0) return;
        if (id == static_cast<int>(kCmdRaise)) {
            map->RaiseLearned(entry);
        } else {
            map->LowerLearned(entry);
        }
        // Only the use count may have changed, so the row is redrawn and its text asked for again,
        // without a refill that would drop the selection and the preview.
        SendMessageW(m_list, LVM_REDRAWITEMS, static_cast<WPARAM>(row), row);
        InvalidateRect(m_list, nullptr, FALSE);
        break;
    }
    default:
        break;
    }
}

LRESULT LearnedRoadsPage::OnNotify(NMHDR* header) {
    if (header->hwndFrom != m_list) return 0;
    MapDatabase* map = Map();
    switch (header->code) {
    case LVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
        // Requests without a text part or without a buffer are left alone.
        if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return 0;
        // An entry or road that cannot be read then shows an empty cell.
        info->item.pszText[0] = 0;
        int32_t link = -1;
        int32_t uses = 0;
        if (map == nullptr || map->GetLearned(static_cast<int>(info->item.lParam), &link, &uses) == 0) return 0;
        const size_t capacity = static_cast<size_t>(info->item.cchTextMax);
        // The count is answered first, as it needs no look-up of the road.
        if (info->item.iSubItem == 1) {
            WFormat(info->item.pszText, capacity, u"%d", static_cast<int>(uses));
            return 0;
        }
        SearchResult road{};
        if (map->LineInfo(link, &road) == 0) return 0;
        if (info->item.iSubItem == 0) {
            WCHAR name[64] = {};
            // Only the part of the name before the first '|' is shown.
            GetFirstField(road.name, u'|', name, 63);
            WStrCopy(info->item.pszText, capacity, name);
        } else {
            CountyTownText(map, road.county, road.town, info->item.pszText, capacity);
        }
        return 0;
    }
    case LVN_ITEMACTIVATE:
        ShowRow(SelectedListRow(m_list));
        // Makes the page repaint, and OnPaint then draws the preview that ShowRow has attached.
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case GN_CONTEXTMENU: {
        if (SelectedListRow(m_list) < 0) return 0;
        auto* gesture = reinterpret_cast<NMRGINFO*>(header);
        HMENU menu = nullptr;
        if (HMENU popup = LoadSubmenu(menu, 2)) {
            TrackPopupMenuEx(popup, TPM_LEFTALIGN, gesture->ptAction.x, gesture->ptAction.y, m_hWnd, nullptr);
        }
        if (menu != nullptr) DestroyMenu(menu);
        return 0;
    }
    default:
        return 0;
    }
}

void LearnedRoadsPage::OnPaint(HDC dc) {
    (void)dc;
    // The preview is given the window and not this DC.
    if (m_previewShown != 0 && m_preview != nullptr) m_preview->Paint(m_hWnd);
}

void LearnedRoadsPage::OnStylus(UINT message, int x, int y) {
    if (m_previewShown == 0 || m_preview == nullptr) return;
    if (message == WM_LBUTTONDOWN) {
        // Moves and releases are passed on only after a press that came while a preview was shown.
        m_dragging = 1;
        m_preview->OnStylusDown(m_hWnd, x, y, 1);
    } else if (message == WM_MOUSEMOVE && m_dragging != 0) {
        m_preview->OnStylusMove(m_hWnd, x, y);
    } else if (message == WM_LBUTTONUP && m_dragging != 0) {
        m_dragging = 0;
        m_preview->OnStylusUp(m_hWnd, x, y);
    }
}

void LearnedRoadsPage::OnDestroy() {
    m_list = nullptr;
    // The preview belongs to the sheet's run, and the page object is used again, so no drag or
    // shown state may survive the window.
    m_previewShown = 0;
    m_dragging = 0;
}

// ---- The sheet ----------------------------------------------------------------------------------

INT_PTR ShowRoutePlanSheet(HINSTANCE resources, HWND owner, PlacesContext* context, NaviApp* app, int startPage,
                           LONG road) {
    if (context == nullptr) return -1;
    RoutePlanPages& pages = g_pages;
    // Lives only as long as this call, which is why the learned page's pointer to it is cleared at
    // the end.
    MapPreview preview;
    preview.m_app = app;
    context->sheetOpen = 1;
    FindPage* all[kPageCount] = {&pages.points, &pages.roads, &pages.learned};
    for (FindPage* page : all) page->m_context = context;
    pages.points.m_avoidRoads = app != nullptr ? app->m_instructions.get() : nullptr;
    pages.learned.m_preview = &preview;
    // With -1 the road selected in an earlier run stays the remembered one.
    if (road != -1) pages.learned.m_selectedLink = road;

    const struct {
        FindPage* page;
        UINT templateId;
        UINT title;
    } entries[kPageCount] = {{&pages.points, kRoutePointsTemplate, 40034},
                             {&pages.roads, kRouteRoadsTemplate, 40035},
                             {&pages.learned, kLearnedRoadsTemplate, 40036}};
    PROPSHEETPAGEW records[kPageCount]{};
    // The page records refer to these buffers, so they have to exist for as long as the sheet
    // runs.
    WCHAR titles[kPageCount][kTitleChars]{};
    for (int i = 0; i < kPageCount; ++i) {
        FillSheetPage(records[i], titles[i], kTitleChars, resources, entries[i].templateId, entries[i].title, *entries[i].page);
    }
    const UINT first = static_cast<UINT>(startPage >= 0 && startPage < kPageCount ? startPage : 0);
    // Saved and put back rather than cleared, so that a sheet run from within another leaves the
    // outer one its owner.
    HWND previousOwner = g_owner;
    g_owner = owner;
    // Read before the sheet runs, because the application object may no longer exist afterwards.
    HWND mainWindow = app != nullptr ? app->m_mainWindow : nullptr;
    const INT_PTR result = RunFullScreenSheet(resources, owner, u"Route Plan", records, kPageCount, first);
    g_owner = previousOwner;

    // A close handled inside the sheet destroys the main window and the application with its
    // places context: only the pages' own pointers are reset then.
    if (app != nullptr && IsWindow(mainWindow) != 0) app->LeavePreviewMode(context->sheetOpen);
    // The context, list and preview are the caller's or local to this call; a page must not find
    // them after the return.
    for (FindPage* page : all) page->m_context = nullptr;
    pages.points.m_avoidRoads = nullptr;
    pages.learned.m_preview = nullptr;
    return result;
}

int RunRoutePlanSheet(HWND owner, HINSTANCE instance, NaviApp& app, PlacesContext& context, int startPage, LONG road) {
    (void)instance;
    // Only a result of 1 counts as success; the -1 for a missing context and every other value
    // become 0.
    return ShowRoutePlanSheet(GetResourceInstance(), owner, &context, &app, startPage, road) == 1 ? 1 : 0;
}

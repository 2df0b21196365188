/*
 * Runs the search pages of the Find sheet, from dialog messages to a chosen place. HandleMessage
 * passes messages to handlers; typed text, a combo change or a button then builds a SearchRequest,
 * runs it on the open map and puts the results into a page buffer, which the list shows by
 * pointer. A chosen row is shown on the map or set as the route's destination, depending on
 * FromMapView. Buffers and last texts belong to the page, not its window, so OnInit can show them
 * again in a new window. A search must refill the list along with its buffer.
 */
#include "shell/FindPages.h"

#include "aygshell.h"
#include "commctrl.h"
#include "engine/MapDatabase.h"
#include "guidance/RouteManager.h"
#include "places/MyPoiStore.h"
#include "places/RecentDestinationList.h"
#include "shell/MapPreview.h"
#include "shell/NaviApp.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

constexpr int kListId = 1006;
constexpr BYTE kRouteKind = 2;
constexpr BYTE kPlaceKind = 3;

}  // namespace

void AddResultToMyPoi(PlacesContext* context, const SearchResult* result) {
    MyPoiStore* store = ContextMyPoi(context);
    if (result == nullptr || store == nullptr) return;
    MyPoiEntry entry{};
    entry.x = result->x;
    entry.y = result->y;
    entry.category = MyPoiStore::kDefaultCategory;
    // The last of the 64 characters stays zero, so a longer name is cut to 63; the recent list
    // then gets the same cut name.
    WStrCopyN(entry.name, 64, result->name, 63);
    store->Clear();
    store->Append(&entry);
    store->Load();
    ContextSetChanged(context);
    if (RecentDestinationList* recent = ContextRecent(context)) recent->Add(kPlaceKind, entry.name, entry.x, entry.y);
}

void SetResultAsRoutePoint(PlacesContext* context, int destination, SearchResult* result) {
    RouteManager* routes = ContextRoutes(context);
    if (result == nullptr || routes == nullptr) return;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // Cuts the row's own name at the first bar, so "A Road|B" becomes "A Road" for both the recent
    // list and the route. The row stays cut afterwards, which is why it is not const.
    for (WCHAR& c : result->name) {
        if (c == u'|') c = 0;
        if (c == 0) break;
    }
    if (RecentDestinationList* recent = ContextRecent(context)) recent->Add(kRouteKind, result->name, result->x, result->y);
    if (destination != 0) {
        routes->AddDestination(result->x, result->y, result->name);
    } else {
        routes->SetStart(result->x, result->y, result->name);
    }
    ContextSetChanged(context);
    SetCursor(previous);
}

// ---- FindPage -----------------------------------------------------------------------------

LRESULT FindPage::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        m_hWnd = window;
        OnInit();
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header != nullptr && header->code == PSN_SETACTIVE) {
            OnActivate();
            return 0;
        }
        return header != nullptr ? OnNotify(header) : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        OnPaint(dc);
        EndPaint(window, &paint);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // The casts keep the sign: a captured stroke left of the window can send 0xFFFF, which has
        // to be read as -1, not 65535.
        OnStylus(message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return TRUE;
    case WM_MEASUREITEM:
        return OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM:
        return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_DESTROY:
        // Runs while m_context is still set, so a page's cleanup can use it.
        OnDestroy();
        m_context = nullptr;
        return 0;
    default:
        return 0;
    }
}

// A closed map counts as none, so callers need to test for null alone.
MapDatabase* FindPage::Map() const {
    MapDatabase* map = ContextMap(m_context);
    return map != nullptr && map->IsOpen() ? map : nullptr;
}

// Posted, so the handler that asked for it can return before the sheet starts to close.
void FindPage::CloseSheet() { PostMessageW(GetParent(m_hWnd), PSM_PRESSBUTTON, PSBTN_OK, 0); }

void FindPage::ShowNamedPointAndClose(int32_t x, int32_t y, const WCHAR* name) {
    // The main window reads the point and name after this returns: they live in the page,
    // which outlives the sheet.
    m_handedPoint = POINT{x, y};
    // A null name is handed over as empty text. A second call before the message is handled would
    // replace the point and name it refers to.
    WStrCopy(m_handedName, 128, name != nullptr ? name : u"");
    ContextPointHandedOver(m_context);
    PostMessageW(FindSheetOwner(), WM_SHOW_NAMED_POINT, reinterpret_cast<WPARAM>(&m_handedPoint), reinterpret_cast<LPARAM>(m_handedName));
    CloseSheet();
}

void FindPage::InitFullScreen() {
    // The sheet sizes its pages; a page only puts the input panel down.
    SipShowIM(SIPF_OFF);
}

// Draws along the bottom edge of a visible control, and nothing when it is missing or hidden.
// GetWindowRect gives screen coordinates, which are mapped to the page before drawing. The pen is
// a stock object, so it is deselected but not deleted.
void FindPage::LineUnder(HDC dc, int controlId) {
    HWND control = Item(controlId);
    if (control == nullptr || !IsWindowVisible(control)) return;
    RECT r{};
    GetWindowRect(control, &r);
    POINT corners[2] = {{r.left, r.bottom}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, m_hWnd, corners, 2);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, corners[0].x, corners[0].y, nullptr);
    LineTo(dc, corners[1].x, corners[1].y);
    SelectObject(dc, previous);
}

void FindPage::SetShowButtonForRoute() {
    if (FromMapView() != 0) return;
    WCHAR text[32] = {};
    LoadResString(kStringSetDestination, text, 32);
    SetWindowTextW(Item(kShowButton), text);
}

void FindPage::TapControl(int id) {
    if (HWND control = Item(id)) SetFocus(control);
}

// ---- ResultPage ---------------------------------------------------------------------------

void ResultPage::BeginWait() { m_previousCursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
void ResultPage::EndWait() { SetCursor(m_previousCursor); }

void ResultPage::AttachTextField() {
    HWND field = Item(m_textField);
    if (field == nullptr) return;
    SendMessageW(field, EM_LIMITTEXT, kTextChars - 1, 0);
    // Putting text into an edit control can make it send EN_CHANGE to the page before this call
    // returns, so a page that searches on changes can start a search here. The limit set above
    // applies to typing and does not shorten this text.
    SetWindowTextW(field, m_lastText);
    if (m_edit.m_edit != field) m_edit.Attach(m_hWnd, field);
}

void ResultPage::ReadText(int id, WCHAR* text) {
    text[0] = 0;
    GetWindowTextW(Item(id), text, kTextChars);
}

void ResultPage::OnDestroy() { m_edit.Detach(); }

// Leaves text alone for other columns; OnNotify has already made it empty, so the icon column
// shows no text.
void ResultPage::RowText(ResultListView& list, SearchResult& row, int column, WCHAR* text, size_t capacity) {
    if (column == 1) RowNameText(row, text, capacity);
    if (column == 2) RowAreaText(list.m_map, row, text, capacity);
}

// Opened from the map view, the row goes to the main window as a named point, and with no row the
// focus returns to the text field. Otherwise the row becomes a route destination; the owner is
// told with SendMessageW, so it has dealt with the change before the closing is posted.
void ResultPage::ChooseRow(SearchResult* row) {
    if (FromMapView() != 0) {
        if (row == nullptr) {
            TapControl(m_textField);
            return;
        }
        WCHAR name[128] = {};
        RowNameText(*row, name, 128);
        ShowNamedPointAndClose(row->x, row->y, name);
        return;
    }
    if (row == nullptr) return;
    SetResultAsRoutePoint(m_context, 1, row);
    SendMessageW(FindSheetOwner(), WM_ROUTE_POINTS_CHANGED, 0, 0);
    CloseSheet();
}

void ResultPage::Choose() { ChooseRow(m_shown->SelectedRow()); }

void ResultPage::OnCommand(int id, int code, HWND control) {
    (void)code, (void)control;
    switch (id) {
    case kShowButton:
    case kCmdChooseResult:
        Choose();
        break;
    case kCmdSetDestination:
        SetResultAsRoutePoint(m_context, 1, CommandRow());
        break;
    case kCmdSetStart:
        SetResultAsRoutePoint(m_context, 0, CommandRow());
        break;
    case kCmdAddToMyPoi:
        AddResultToMyPoi(m_context, CommandRow());
        break;
    case kCmdCopyName:
        // The name is copied out before it is set, as setting it can start a new search that
        // refills the buffer holding the row. The field takes kTextChars - 1 characters, so the
        // copy is cut there.
        if (SearchResult* row = CommandRow()) {
            WCHAR name[128] = {};
            RowNameText(*row, name, 128);
            name[kTextChars - 1] = 0;
            SetWindowTextW(Item(m_textField), name);
        }
        break;
    default:
        break;
    }
}

LRESULT ResultPage::OnNotify(NMHDR* header) {
    ResultListView* list = nullptr;
    if (header->hwndFrom == m_shown->m_hWnd) list = m_shown;
    if (list == nullptr) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
        auto* row = reinterpret_cast<SearchResult*>(info->item.lParam);
        if (row == nullptr) return 0;
        // Column 0 carries the icon; -1 keeps the others without one.
        if ((info->item.mask & LVIF_IMAGE) != 0) info->item.iImage = info->item.iSubItem == 0 ? ResultIconIndex(row->kind, row->featureClass) : -1;
        if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
            info->item.pszText[0] = 0;
            RowText(*list, *row, info->item.iSubItem, info->item.pszText, static_cast<size_t>(info->item.cchTextMax));
        }
        return 0;
    }
    case LVN_COLUMNCLICK:
        list->Sort(list->m_hWnd, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return 0;
    case LVN_ITEMACTIVATE:
        OnActivateRow(*list);
        return 0;
    case GN_CONTEXTMENU: {
        const int submenu = ContextSubmenu(*list);
        if (FromMapView() == 0 || submenu < 0) return 0;
        auto* gesture = reinterpret_cast<NMRGINFO*>(header);
        HMENU menu = LoadMenuW(GetResourceInstance(), MAKEINTRESOURCEW(kResultMenu));
        if (menu == nullptr) return 0;
        HMENU popup = GetSubMenu(menu, submenu);
        if (submenu == 0 && list->SelectedRow() == nullptr) {
            for (UINT id : {kCmdChooseResult, kCmdAddToMyPoi, kCmdSetDestination, kCmdSetStart}) EnableMenuItem(popup, id, MF_BYCOMMAND | MF_GRAYED);
        }
        // Without TPM_RETURNCMD the choice reaches the page as WM_COMMAND, where OnCommand handles
        // it. Destroying the menu frees its submenu too.
        TrackPopupMenuEx(popup, TPM_LEFTALIGN, gesture->ptAction.x, gesture->ptAction.y, m_hWnd, nullptr);
        DestroyMenu(menu);
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Preview pages ------------------------------------------------------------------------

void PreviewResultPage::ShowPreview() {
    // Cleared first, so leaving early for want of a row also marks the old preview as off.
    m_previewActive = 0;
    SearchResult* row = m_list.SelectedRow();
    if (row == nullptr || m_preview == nullptr) return;
    SipShowIM(SIPF_OFF);
    m_preview->Attach(m_hWnd, row, nullptr);
    m_previewActive = 1;
}

void PreviewResultPage::OnActivateRow(ResultListView& list) {
    (void)list;
    ShowPreview();
}

void PreviewResultPage::OnActivate() {
    if (m_previewActive != 0) ShowPreview();
}

void PreviewResultPage::OnPaint(HDC dc) {
    LineUnder(dc, m_textField);
    if (m_previewActive != 0 && m_preview != nullptr) m_preview->Paint(m_hWnd);
}

// A stroke belongs to the preview if it began on it: the press sets m_stylusHeld after the hit
// test, and until the release the moves go to the preview even outside its area.
void PreviewResultPage::OnStylus(UINT message, int x, int y) {
    if (m_preview == nullptr || m_previewActive == 0) return;
    if (message == WM_LBUTTONDOWN) {
        if (m_preview->HitTest(x, y) == 0) return;
        m_stylusHeld = 1;
        m_preview->OnStylusDown(m_hWnd, x, y, 1);
    } else if (message == WM_MOUSEMOVE && m_stylusHeld != 0) {
        m_preview->OnStylusMove(m_hWnd, x, y);
    } else if (message == WM_LBUTTONUP && m_stylusHeld != 0) {
        m_stylusHeld = 0;
        m_preview->OnStylusUp(m_hWnd, x, y);
    }
}

void PreviewResultPage::OnCommand(int id, int code, HWND control) {
    // These commands act on the preview's point, so they are taken here just while a preview is
    // active; the rest goes to ResultPage.
    if (m_previewActive != 0 && m_preview != nullptr &&
        (id == kCmdPreviewFavourite || id == kCmdPreviewStart || id == kCmdPreviewDestination)) {
        if (id == kCmdPreviewFavourite) {
            m_preview->AddFavouriteAtPoint(m_hWnd);
            return;
        }
        m_preview->SetRouteEndAtPoint(m_hWnd, id == kCmdPreviewDestination ? 1 : 0);
        if (FromMapView() == 0) SendMessageW(FindSheetOwner(), WM_ROUTE_POINTS_CHANGED, 0, 0);
        m_preview->Redraw();
        return;
    }
    ResultPage::OnCommand(id, code, control);
}

// ---- Road name and house number -----------------------------------------------------------

void RoadNumberPage::OnInit() {
    InitFullScreen();
    m_city.Fill(Item(1001), Map());
    m_kind.Fill(Item(1005));
    m_list.Attach(Item(kListId), Map());
    SetShowButtonForRoute();
    m_houseNumber = 0;
    // The combos and the list are set up first, because restoring the text can raise EN_CHANGE and
    // run SearchTyped, which reads them.
    AttachTextField();
    m_list.Fill(m_buffer, 1);
    PreviewGone();
    TapControl(m_textField);
}

void RoadNumberPage::SearchTyped() {
    WCHAR number[kTextChars] = {};
    ReadText(1008, number);
    // Stored before the empty check, since RowText formats names with it whether or not a search
    // follows. Empty road text leaves the earlier results in the list.
    m_houseNumber = ParseHouseNumber(number);
    ReadText(m_textField, m_lastText);
    if (m_lastText[0] == 0) return;
    BeginWait();
    Search(m_lastText, m_houseNumber);
    EndWait();
}

void RoadNumberPage::OnCommand(int id, int code, HWND control) {
    if ((id == m_textField || id == 1008) && code == EN_CHANGE) {
        SearchTyped();
        return;
    }
    if ((id == 1001 || id == 1005) && code == CBN_SELCHANGE) {
        SearchTyped();
        return;
    }
    PreviewResultPage::OnCommand(id, code, control);
}

// My POI matches are added first and do not need a map; engine results follow when the search
// returns non-zero. The list then sorts by name, so the order of adding does not decide the order
// shown. It is filled again even with no match, to drop items that point at cleared rows.
void FillNamePrefixResults(SearchResultBuffer& buffer, ResultListView& list, MapDatabase* map, SearchRequest& request) {
    buffer.Clear();
    buffer.MatchMyPoiPrefix(request.texts[0]);
    if (map != nullptr && map->IsOpen() && map->Search(request) != 0) {
        if (const SearchResults* results = map->GetSearchResults()) buffer.AppendEngineResults(*results);
    }
    list.Fill(buffer, 1);
}

void RoadNumberPage::Search(const WCHAR* text, int16_t houseNumber) {
    SearchRequest request = RoadNumberRequest(m_city.SelectedCounty(), ComboSelection(m_kind.m_hWnd), text, houseNumber);
    FillNamePrefixResults(m_buffer, m_list, Map(), request);
    PreviewGone();
    // The preview is painted onto the page's own window, so the whole page is repainted to remove
    // it.
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void RoadNumberPage::RowText(ResultListView& list, SearchResult& row, int column, WCHAR* text, size_t capacity) {
    if (column == 1) {
        // Ends the stored name at the first bar, so FormatRoadRowName gets the part before it;
        // asking again for the same row changes nothing more.
        for (WCHAR& c : row.name) {
            if (c == u'|') c = 0;
            if (c == 0) break;
        }
        FormatRoadRowName(row, m_houseNumber, text, capacity);
        return;
    }
    ResultPage::RowText(list, row, column, text, capacity);
}

void RoadNumberPage::OnPaint(HDC dc) {
    LineUnder(dc, 1008);
    PreviewResultPage::OnPaint(dc);
}

// ---- Major city door numbers --------------------------------------------------------------

void MajorCityPage::OnInit() {
    InitFullScreen();
    m_cityCombo = Item(1001);
    SendMessageW(m_cityCombo, CB_RESETCONTENT, 0, 0);
    // The item's position, 0 to 2, goes to MajorCityRequest as the city, so the order here carries
    // meaning.
    for (const WCHAR* city : {u"台北市", u"台中市", u"高雄市"}) {
        SendMessageW(m_cityCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(city));
    }
    SendMessageW(m_cityCombo, CB_SETCURSEL, 0, 0);
    m_list.Attach(Item(kListId), Map(), 1);
    SetShowButtonForRoute();
    // Must be set before AttachTextField, whose SetWindowTextW sends the change this flag
    // swallows. The results kept in m_buffer are then shown without a new search, in buffer order.
    m_ignoreChange = 1;
    AttachTextField();
    m_list.Fill(m_buffer, -1);
    PreviewGone();
    TapControl(m_textField);
}

void MajorCityPage::SearchTyped() {
    ReadText(m_textField, m_lastText);
    if (m_lastText[0] == 0) return;
    BeginWait();
    Search(m_lastText);
    EndWait();
}

void MajorCityPage::OnCommand(int id, int code, HWND control) {
    if (id == m_textField && code == EN_CHANGE) {
        // The first change puts the last text back.
        if (m_ignoreChange != 0) {
            m_ignoreChange = 0;
            return;
        }
        SearchTyped();
        return;
    }
    if (id == 1001 && code == CBN_SELCHANGE) {
        SearchTyped();
        return;
    }
    PreviewResultPage::OnCommand(id, code, control);
}

void MajorCityPage::Search(const WCHAR* text) {
    m_buffer.Clear();
    if (MapDatabase* map = Map()) {
        SearchRequest request = MajorCityRequest(ComboSelection(m_cityCombo), text);
        if (map->Search(request) != 0) {
            if (const SearchResults* results = map->GetSearchResults()) m_buffer.AppendEngineResults(*results);
        }
    }
    m_list.Fill(m_buffer, -1);
    PreviewGone();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void MajorCityPage::RowText(ResultListView& list, SearchResult& row, int column, WCHAR* text, size_t capacity) {
    (void)list;
    if (column == 1) RowNameText(row, text, capacity);
}

// ---- Keywords -----------------------------------------------------------------------------

void KeywordPage::OnInit() {
    InitFullScreen();
    m_city.Fill(Item(1001), Map());
    m_kind.Fill(Item(1005));
    m_list.Attach(Item(kListId), Map());
    SetShowButtonForRoute();
    AttachTextField();
    m_list.Fill(m_buffer, 1);
    PreviewGone();
    TapControl(m_textField);
}

void KeywordPage::OnCommand(int id, int code, HWND control) {
    // Keywords are searched on this command and not while typing; with nothing typed the focus
    // goes back to the field.
    if (id == 1011) {
        ReadText(m_textField, m_lastText);
        if (m_lastText[0] == 0) {
            TapControl(m_textField);
            return;
        }
        BeginWait();
        Search(m_lastText);
        EndWait();
        return;
    }
    PreviewResultPage::OnCommand(id, code, control);
}

void KeywordPage::Search(const WCHAR* text) {
    m_buffer.Clear();
    // Built before the map is looked at, because the My POI entries are matched with it too. When
    // it holds no keyword the map search is skipped.
    SearchRequest request = KeywordRequest(m_city.SelectedCounty(), ComboSelection(m_kind.m_hWnd), text);
    m_buffer.MatchMyPoiKeywords(request);
    if (MapDatabase* map = Map()) {
        if (request.keywordCount > 0 && map->Search(request) != 0) {
            if (const SearchResults* results = map->GetSearchResults()) m_buffer.AppendEngineResults(*results);
        }
    }
    m_list.Fill(m_buffer, 1);
    // The first row after sorting by name is selected, so Choose has a row without a tap on the
    // list.
    if (m_buffer.Count() > 0) m_list.SelectRow(0);
    PreviewGone();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- Crossing roads -----------------------------------------------------------------------

void IntersectionPage::OnInit() {
    InitFullScreen();
    m_list.Attach(Item(kListId), Map());
    m_crossingList.Attach(Item(1012), Map());
    HWND crossings = Item(1012);
    SetWindowLongW(crossings, GWL_STYLE, GetWindowLongW(crossings, GWL_STYLE) | LVS_NOCOLUMNHEADER);
    SetShowButtonForRoute();
    AttachTextField();
    m_list.Fill(m_buffer, 1);
    m_crossingList.Fill(m_crossings, 1);
    TapControl(m_textField);
}

void IntersectionPage::OnCommand(int id, int code, HWND control) {
    if (id == m_textField && code == EN_CHANGE) {
        ReadText(m_textField, m_lastText);
        if (m_lastText[0] == 0) return;
        BeginWait();
        SearchRoads(m_lastText);
        EndWait();
        return;
    }
    if (id == kCmdCopyRoadName) {
        // The field's EN_CHANGE starts a road search that clears the buffer holding this row, so
        // the name is copied out first.
        if (SearchResult* road = m_list.SelectedRow()) {
            WCHAR name[128] = {};
            RowNameText(*road, name, 128);
            name[kTextChars - 1] = 0;
            SetWindowTextW(Item(m_textField), name);
        }
        return;
    }
    ResultPage::OnCommand(id, code, control);
}

LRESULT IntersectionPage::OnNotify(NMHDR* header) {
    if (header->hwndFrom == m_crossingList.m_hWnd) {
        // The crossing list answers as the road list does, for its own rows.
        std::swap(m_list.m_hWnd, m_crossingList.m_hWnd);
        std::swap(m_list.m_map, m_crossingList.m_map);
        struct Restore {
            IntersectionPage* page;
            ~Restore() {
                std::swap(page->m_list.m_hWnd, page->m_crossingList.m_hWnd);
                std::swap(page->m_list.m_map, page->m_crossingList.m_map);
            }
        } restore{this};
        // Activating a crossing does nothing, as OnActivateRow would search for its crossings as
        // if it were a road.
        if (header->code == LVN_ITEMACTIVATE) return 0;
        if (header->code == GN_CONTEXTMENU && m_list.SelectedRow() == nullptr) return 0;
        return ResultPage::OnNotify(header);
    }
    if (header->code == GN_CONTEXTMENU && m_list.SelectedRow() == nullptr) return 0;
    return ResultPage::OnNotify(header);
}

void IntersectionPage::RowText(ResultListView& list, SearchResult& row, int column, WCHAR* text, size_t capacity) {
    // The handle tells the lists apart, since during a swap m_list carries the crossing window.
    // Road names end at the first "&", so "A&B" shows as "A"; crossing names keep theirs.
    if (column == 1 && list.m_hWnd == Item(kListId)) {
        for (WCHAR& c : row.name) {
            if (c == u'&') c = 0;
            if (c == 0) break;
        }
    }
    ResultPage::RowText(list, row, column, text, capacity);
}

void IntersectionPage::OnActivateRow(ResultListView& list) {
    SearchResult* road = list.SelectedRow();
    if (road == nullptr) return;
    BeginWait();
    // The road lies in m_buffer while SearchCrossings clears m_crossings, so the reference stays
    // valid.
    SearchCrossings(*road);
    EndWait();
}

void IntersectionPage::SearchRoads(const WCHAR* text) {
    m_buffer.Clear();
    if (MapDatabase* map = Map()) {
        SearchRequest request = RoadRequest(text);
        if (map->Search(request) != 0) {
            if (const SearchResults* results = map->GetSearchResults()) m_buffer.AppendEngineResults(*results);
        }
    }
    m_list.Fill(m_buffer, 1);
}

void IntersectionPage::SearchCrossings(const SearchResult& road) {
    m_crossings.Clear();
    if (MapDatabase* map = Map()) {
        SearchRequest request = CrossingRequest(road);
        if (map->Search(request) != 0) {
            if (const SearchResults* results = map->GetSearchResults()) m_crossings.AppendEngineResults(*results);
        }
    }
    m_crossingList.Fill(m_crossings, 1);
}

// From the map view both a road and a crossing are needed: "A" and "B" give the label "A-B" at the
// crossing's point. For a route the crossing alone is enough, and ChooseRow takes its route
// branch.
void IntersectionPage::Choose() {
    SearchResult* road = m_list.SelectedRow();
    SearchResult* crossing = m_crossingList.SelectedRow();
    if (FromMapView() != 0) {
        if (road == nullptr || crossing == nullptr) {
            TapControl(m_textField);
            return;
        }
        WCHAR roadName[128] = {};
        WCHAR crossingName[128] = {};
        RowNameText(*road, roadName, 128);
        RowNameText(*crossing, crossingName, 128);
        WFormat(m_label, 128, u"%s-%s", roadName, crossingName);
        ShowNamedPointAndClose(crossing->x, crossing->y, m_label);
        return;
    }
    if (crossing == nullptr) return;
    ChooseRow(crossing);
}

void IntersectionPage::OnPaint(HDC dc) { LineUnder(dc, m_textField); }

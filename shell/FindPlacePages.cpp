// The Find pages that find places without a typed name: city and district, coordinates,
// nearby, category and category around the centre.

#include <cmath>

#include "commctrl.h"
#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "shell/FindPages.h"
#include "shell/NaviApp.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

// Fills the page controls from the map and turns a choice or typed numbers into a point or a list
// of results. City and coordinates keep no results: they work out one point, post it to the main
// window and close the sheet. The other three clear the page's buffer, add the user's own places
// or the engine's findings, and only then fill the list from that buffer. Each OnInit must fill
// the combos and lists before the first search or town fill, because those read the current
// selections back from the controls. The nearby and around searches start from the centre held in
// the sheet's context.
constexpr int kListId = 1006;
// The coordinate fields: decimal longitude and latitude, then degrees, minutes and seconds of
// longitude and of latitude.
constexpr int kFieldIds[8] = {1051, 1013, 1016, 1019, 1023, 1018, 1021, 1025};
// Matched by index with kFieldIds. The longest decimal text, such as -179.123456, has 11
// characters, and 12 with the end still fit the 16-character buffers the fields are read into.
constexpr int kFieldLimits[8] = {12, 12, 5, 2, 4, 4, 2, 4};
constexpr int kHiddenCoordinateControls[5] = {1053, 1028, 1121, 1122, 1123};
constexpr double kMicro = 1000000.0;

// Shared by the nearby and around pages. Two texts of at most 15 characters and 6 characters of
// labels make 36, so the 48-character line cannot overflow.
void DrawCentre(const PlacesContext* context, HDC dc) {
    const POINT centre = ContextCentre(context);
    WCHAR x[16] = {};
    WCHAR y[16] = {};
    WCHAR text[48] = {};
    FormatMicroDegrees(centre.x, x, 16);
    FormatMicroDegrees(centre.y, y, 16);
    WFormat(text, 48, u"X:%s Y: %s", x, y);
    RECT r{10, 5, 240, 25};
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, -1, &r, DT_LEFT | DT_SINGLELINE);
}

// A decimal degree text as millionths; 0 when it is no number or lies beyond `limit` degrees,
// so no typed value overflows the 32-bit field.
int ParseDegrees(const WCHAR* text, double limit, double* microDegrees) {
    double value = 0.0;
    // The test is written as "not within" so that a NaN, which fails every comparison, is refused
    // too. On refusal the output is left untouched.
    if (ParseWideDecimal(&value, text) == 0 || !(std::fabs(value) <= limit)) return 0;
    *microDegrees = value * kMicro;
    return 1;
}

void FormatRowDistance(int32_t metres, WCHAR* text, size_t capacity) {
    if (metres < 1000) {
        WFormat(text, capacity, u"%d m", metres);
    } else {
        WCHAR km[16] = {};
        FormatDoubleWide(metres / 1000.0, "%.1f", km, 16);
        WFormat(text, capacity, u"%s km", km);
    }
}

}  // namespace

// ---- City and district --------------------------------------------------------------------

void CityDistrictPage::OnInit() {
    InitFullScreen();
    HWND counties = Item(1063);
    SendMessageW(counties, LB_RESETCONTENT, 0, 0);
    if (MapDatabase* map = Map()) {
        // The header names the county rows that have city data; a county not named there is left
        // out of the list.
        const auto& present = map->Header().cityDataCounties;
        for (int row = 0; row < map->CountyCount(); ++row) {
            bool listed = false;
            for (int32_t entry : present) listed = listed || entry == row;
            if (!listed) continue;
            // Skipped counties make list positions differ from county rows: if row 0 is left out,
            // row 1 may stand at position 0. That is why the other methods look the county up
            // again by its text.
            if (const WCHAR* name = map->CountyName(row)) SendMessageW(counties, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
    }
    // Selecting from code sends no LBN_SELCHANGE, so the towns have to be filled by hand
    // afterwards. With an empty list nothing gets selected and the town list stays empty.
    SendMessageW(counties, LB_SETCURSEL, 0, 0);
    FillTowns();
    EnableWindow(Item(kShowButton), FromMapView() != 0 ? TRUE : FALSE);
}

namespace {

// Reads the selected line; 0 with an empty text when nothing is selected or the line does not fit.
int ListBoxText(HWND list, WCHAR* text, int capacity) {
    text[0] = 0;
    const auto item = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (item < 0) return 0;
    const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
    // LB_GETTEXT takes no capacity, so the length is checked first. It does not count the end,
    // hence a buffer of 64 takes at most 63 characters.
    if (length < 0 || length >= capacity) return 0;
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    return 1;
}

}  // namespace

// Rebuilds the town list for the selected county. The old towns are cleared before any early
// return, so towns of another county never remain beside the new selection.
void CityDistrictPage::FillTowns() {
    HWND towns = Item(1064);
    SendMessageW(towns, LB_RESETCONTENT, 0, 0);
    MapDatabase* map = Map();
    WCHAR county[64] = {};
    if (map == nullptr || !ListBoxText(Item(1063), county, 64)) return;
    const int row = map->FindCounty(county);
    // A county that was not found has a negative row; testing it in the condition keeps it from
    // reaching TownCount.
    for (int t = 0; row >= 0 && t < map->TownCount(row); ++t) {
        if (const WCHAR* name = map->TownName(row, t)) SendMessageW(towns, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendMessageW(towns, LB_SETCURSEL, 0, 0);
}

// A new county refills the towns. The show button turns both selected names back into a row and a
// column and gives up silently when either is not found.
void CityDistrictPage::OnCommand(int id, int code, HWND control) {
    (void)control;
    if (id == 1063 && code == LBN_SELCHANGE) {
        FillTowns();
        return;
    }
    if (id != kShowButton || FromMapView() == 0) return;
    MapDatabase* map = Map();
    WCHAR county[64] = {};
    WCHAR town[64] = {};
    if (map == nullptr || !ListBoxText(Item(1063), county, 64) || !ListBoxText(Item(1064), town, 64)) return;
    const int row = map->FindCounty(county);
    const int column = row >= 0 ? map->FindTown(row, town) : -1;
    if (row < 0 || column < 0) return;
    const MapPoint position = map->TownPosition(row, column);
    // A town with 0 in either coordinate counts as having no position: no point is posted and the
    // sheet just closes.
    if (position.x != 0 && position.y != 0) {
        // The name must be copied into the page, as the local array is gone by the time the posted
        // message is handled.
        ShowNamedPointAndClose(position.x, position.y, town);
    } else {
        ContextPointHandedOver(m_context);
        CloseSheet();
    }
}

// ---- Coordinates --------------------------------------------------------------------------

void CoordinatesPage::OnInit() {
    InitFullScreen();
    EnableWindow(Item(kShowButton), FromMapView() != 0 ? TRUE : FALSE);
    for (int id : kHiddenCoordinateControls) {
        if (HWND control = Item(id)) ShowWindow(control, SW_HIDE);
    }
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i] = Item(kFieldIds[i]);
        if (m_fields[i] == nullptr) continue;
        // The page outlives its window, so each showing brings new control handles. Comparing them
        // attaches the subclass once per control and not again if the same one is met.
        if (m_numeric[i].m_edit != m_fields[i]) m_numeric[i].Attach(m_hWnd, m_fields[i]);
        SendMessageW(m_fields[i], EM_LIMITTEXT, static_cast<WPARAM>(kFieldLimits[i]), 0);
    }
    const POINT centre = ContextCentre(m_context);
    // SetWindowTextW on an edit field sends EN_CHANGE before it returns. While this flag is set
    // OnCommand ignores those, so filling one notation does not start a conversion back.
    m_updating = 1;
    WCHAR text[16] = {};
    FormatMicroDegrees(centre.x, text, 16);
    SetWindowTextW(m_fields[0], text);
    FormatMicroDegrees(centre.y, text, 16);
    SetWindowTextW(m_fields[1], text);
    m_updating = 0;
    ShowDms(centre.x, centre.y);
    SetFocus(m_fields[0]);
}

// Splits both values into degrees, minutes and seconds and shows them without a sign; the sign
// lives on in m_east and m_north. For example -19500000 shows 19, 30 and 0.0 with "West".
void CoordinatesPage::ShowDms(double x, double y) {
    CoordinateDms dms;
    dms.xMicroDegrees = x;
    dms.yMicroDegrees = y;
    dms.FromMicroDegrees();
    const double parts[6] = {dms.xDegrees, dms.xMinutes, dms.xSeconds, dms.yDegrees, dms.yMinutes, dms.ySeconds};
    m_updating = 1;
    for (int i = 0; i < 6; ++i) {
        WCHAR text[16] = {};
        // Indexes 2 and 5 are the seconds, shown with one decimal; degrees and minutes are cut to
        // whole numbers.
        if (i % 3 == 2) {
            FormatDoubleWide(std::fabs(parts[i]), "%2.1f", text, 15);
        } else {
            WFormat(text, 16, u"%d", static_cast<int>(std::fabs(parts[i])));
        }
        // The first two entries of m_fields are the decimal fields, so part 0 goes to field 2 and
        // part 5 to field 7.
        SetWindowTextW(m_fields[static_cast<size_t>(i) + 2], text);
    }
    m_updating = 0;
    // A coordinate of 0 counts as east and north.
    m_east = x >= 0 ? 1 : 0;
    m_north = y >= 0 ? 1 : 0;
    // This area covers all the labels OnPaint draws, so a changed hemisphere appears at once.
    RECT labels{5, 66, 190, 110};
    InvalidateRect(m_hWnd, &labels, TRUE);
}

// The way back from ShowDms: the six fields give the size of each coordinate and the kept
// hemisphere gives its sign. With 19, 30 and 0 and m_east at 0 the longitude becomes -19500000.
void CoordinatesPage::ShowDecimal() {
    double parts[6] = {};
    for (int i = 0; i < 6; ++i) {
        WCHAR text[16] = {};
        GetWindowTextW(m_fields[static_cast<size_t>(i) + 2], text, 16);
        if (i % 3 == 2) {
            ParseWideDecimal(&parts[i], text);
        } else {
            parts[i] = static_cast<double>(WStrToLong(text));
        }
    }
    CoordinateDms dms;
    dms.xDegrees = parts[0];
    dms.xMinutes = parts[1];
    dms.xSeconds = parts[2];
    dms.yDegrees = parts[3];
    dms.yMinutes = parts[4];
    dms.ySeconds = parts[5];
    dms.ToMicroDegrees();
    // The hemisphere is set only in ShowDms, from the centre or the last valid decimal text. To
    // move from east to west the user has to change the decimal field.
    double x = m_east != 0 ? dms.xMicroDegrees : -dms.xMicroDegrees;
    double y = m_north != 0 ? dms.yMicroDegrees : -dms.yMicroDegrees;
    // Out of range values leave the decimal fields as they are.
    if (!(std::fabs(x) <= 180.0 * kMicro) || !(std::fabs(y) <= 90.0 * kMicro)) return;
    m_updating = 1;
    WCHAR text[16] = {};
    // The range check has passed, so the value is at most 180000000 in size and fits a LONG; the
    // cast drops any fraction.
    FormatMicroDegrees(static_cast<LONG>(x), text, 16);
    SetWindowTextW(m_fields[0], text);
    FormatMicroDegrees(static_cast<LONG>(y), text, 16);
    SetWindowTextW(m_fields[1], text);
    m_updating = 0;
    RECT labels{5, 66, 190, 110};
    InvalidateRect(m_hWnd, &labels, TRUE);
}

// The latitude is read only if the longitude was good, so x may be written even when the result is
// 0. Use the values only after a result of 1.
int CoordinatesPage::ReadDecimal(double* x, double* y) {
    WCHAR longitude[16] = {};
    WCHAR latitude[16] = {};
    GetWindowTextW(m_fields[0], longitude, 16);
    GetWindowTextW(m_fields[1], latitude, 16);
    return ParseDegrees(longitude, 180.0, x) != 0 && ParseDegrees(latitude, 90.0, y) != 0 ? 1 : 0;
}

// The field being typed in decides the direction: a decimal field rewrites the six parts, any
// other field rewrites the decimals. A decimal such as 181 changes nothing until it is back in
// range.
void CoordinatesPage::OnFieldTyped() {
    if (m_focus == m_fields[0] || m_focus == m_fields[1]) {
        double x = 0.0;
        double y = 0.0;
        if (ReadDecimal(&x, &y) != 0) ShowDms(x, y);
        return;
    }
    ShowDecimal();
}

void CoordinatesPage::OnCommand(int id, int code, HWND control) {
    if (code == EN_SETFOCUS) {
        m_focus = control;
        // Selects the whole text, so the next key typed replaces it.
        SendMessageW(control, EM_SETSEL, 0, -1);
        return;
    }
    if (code == EN_KILLFOCUS) {
        // Forgets the field only if it is still the current one, so a late notice cannot wipe out
        // a newer focus.
        if (m_focus == control) m_focus = nullptr;
        return;
    }
    if (code == EN_CHANGE) {
        // Only typing in the focused field converts; texts set by the page itself are stopped by
        // m_updating.
        if (m_updating == 0 && control != nullptr && control == m_focus) OnFieldTyped();
        return;
    }
    if (id != kShowButton || FromMapView() == 0) return;
    double x = 0.0;
    double y = 0.0;
    if (ReadDecimal(&x, &y) == 0) return;
    ContextPointHandedOver(m_context);
    // Both coordinates travel in the message itself, as signed 32-bit values in millionths, so
    // nothing in this page has to outlive the call. ReadDecimal has limited them, so the narrowing
    // cannot overflow.
    PostMessageW(FindSheetOwner(), WM_SHOW_POINT, static_cast<WPARAM>(static_cast<int32_t>(x)),
                 static_cast<LPARAM>(static_cast<int32_t>(y)));
    CloseSheet();
}

void CoordinatesPage::OnPaint(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    const struct {
        RECT r;
        const WCHAR* text;
    } labels[] = {
        {{5, 70, 40, 90}, m_east != 0 ? u"East " : u"West "},
        {{5, 90, 40, 110}, m_north != 0 ? u"North" : u"South"},
        {{80, 66, 90, 84}, u"°"}, {{130, 66, 140, 84}, u"'"}, {{180, 66, 190, 84}, u"\""},
        {{80, 86, 90, 104}, u"°"}, {{130, 86, 140, 104}, u"'"}, {{180, 86, 190, 104}, u"\""},
    };
    for (const auto& label : labels) {
        // DrawTextW wants a rectangle it may write to, and the table is constant, hence the copy.
        RECT r = label.r;
        DrawTextW(dc, label.text, -1, &r, DT_LEFT | DT_SINGLELINE);
    }
}

// ---- Nearby -------------------------------------------------------------------------------

void NearbyPage::OnInit() {
    InitFullScreen();
    m_category.Fill(Item(1083), Map(), 1);
    m_nearbyList.Attach(Item(kListId), Map());
    // The base class works through m_shown. Without this its actions would look for the selected
    // row in m_list, which this page never fills.
    m_shown = &m_nearbyList;
    SetShowButtonForRoute();
    m_radius.Fill(Item(1057));
    // The selection must match the radius searched below, because selecting from code sends no
    // CBN_SELCHANGE.
    m_radius.SetCurSel(1);
    const POINT centre = ContextCentre(m_context);
    Search(kNearbyRadii[1], centre.x, centre.y);
}

// A change of category or radius repeats the search with both current choices. With no radius
// selected the index is negative and the old results stay. Other commands go to the base class.
void NearbyPage::OnCommand(int id, int code, HWND control) {
    if ((id == 1083 || id == 1057) && code == CBN_SELCHANGE) {
        const int radius = ComboSelection(m_radius.m_hWnd);
        if (radius >= 0 && radius < static_cast<int>(kNearbyRadii.size())) {
            const POINT centre = ContextCentre(m_context);
            Search(kNearbyRadii[static_cast<size_t>(radius)], centre.x, centre.y);
        }
        return;
    }
    ResultPage::OnCommand(id, code, control);
}

// Adds the user's places around the point first, then the engine's findings. Without a map, or
// when the engine search fails, the user's places are still listed.
void NearbyPage::Search(int32_t radius, int32_t x, int32_t y) {
    BeginWait();
    m_buffer.Clear();
    const int table = m_category.SelectedTable();
    const int selection = ComboSelection(m_category.m_hWnd);
    m_buffer.MatchMyPoiNearby(x, y, radius, table);
    if (MapDatabase* map = Map()) {
        SearchRequest request = NearbyRequest(selection, table, x, y, radius);
        if (map->Search(request) != 0) {
            if (const SearchResults* results = map->GetSearchResults()) m_buffer.AppendEngineResults(*results);
        }
    }
    m_nearbyList.Fill(m_buffer, 2);
    // Selecting the first row gives the show button a result to act on straight away.
    if (m_buffer.Count() > 0) m_nearbyList.SelectRow(0);
    EndWait();
}

// Writes nothing for column 0 or an unknown column, so the text stays as the caller passed it. The
// distance is a plain number of metres here.
void NearbyPage::RowText(ResultListView& list, SearchResult& row, int column, WCHAR* text, size_t capacity) {
    if (column == 1) RowNameText(row, text, capacity);
    if (column == 2) WFormat(text, capacity, u"%d", row.distance);
    if (column == 3) RowAreaText(list.m_map, row, text, capacity);
}

void NearbyPage::OnPaint(HDC dc) { DrawCentre(m_context, dc); }

// ---- Category -----------------------------------------------------------------------------

void CategoryPage::OnInit() {
    InitFullScreen();
    m_city.Fill(Item(1001), Map());
    // The districts depend on the county chosen in the city combo, so that one has to be filled
    // first.
    m_district.Fill(Item(1002), Map(), m_city.SelectedCounty());
    m_category.Fill(Item(1008), Map(), 0);
    m_list.Attach(Item(kListId), Map());
    SetShowButtonForRoute();
    Search();
}

void CategoryPage::OnCommand(int id, int code, HWND control) {
    if (code == CBN_SELCHANGE && (id == 1001 || id == 1002 || id == 1008)) {
        // Must come before the search, otherwise the request would join the new county with a town
        // chosen for the old one.
        if (id == 1001) m_district.Fill(Item(1002), Map(), m_city.SelectedCounty());
        Search();
        return;
    }
    ResultPage::OnCommand(id, code, control);
}

// The engine is asked only when a category is selected, as a negative table has no place in a
// request; the user's own places are matched in either case.
void CategoryPage::Search() {
    BeginWait();
    m_buffer.Clear();
    const int table = m_category.SelectedTable();
    m_buffer.MatchMyPoiCategory(table);
    if (MapDatabase* map = Map(); map != nullptr && table >= 0) {
        const int county = m_city.SelectedCounty();
        SearchRequest request = CategoryRequest(county, m_district.SelectedTown(), table);
        if (map->Search(request) != 0) {
            if (const SearchResults* results = map->GetSearchResults()) m_buffer.AppendEngineResults(*results);
        }
    }
    m_list.Fill(m_buffer, 1);
    EndWait();
}

// ---- Category around the centre -----------------------------------------------------------

namespace {

constexpr int kResultList = 1010;
constexpr int kSearchButton = 1011;
constexpr int kBackButton = 1003;
constexpr int kCloseButton = 309;
// Room for the 24-pixel icon with 2 pixels above and below it; the dividing line takes the lowest
// pixel.
constexpr int kRowHeight = 28;

}  // namespace

// Prepares both lists, which share the same place in the page, and begins with the categories. If
// a start category is set and something is found, the results are shown at once.
void CategoryAroundPage::OnInit() {
    InitFullScreen();
    // OnDestroy frees the bitmap and clears the handle, so it is loaded again at the next showing.
    if (m_icons == nullptr) m_icons = LoadExeBitmap(155);
    m_categories.m_hWnd = Item(kListId);
    UseImageLists(m_categories, 1);
    SendMessageW(m_categories.m_hWnd, LVM_DELETEALLITEMS, 0, 0);
    // Deletes column 0 until the call fails, which happens when no column is left.
    while (SendMessageW(m_categories.m_hWnd, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    m_categories.InsertColumn(0, 180, u"");
    m_categories.InsertColumn(1, 45, u"");
    if (MapDatabase* map = Map()) {
        // Only the map's own tables: the loop ends at its table count.
        for (int table = 0, item = 0; table < map->SectionCount(0); ++table) {
            if (map->PoiTableEnabled(table) == 0) continue;
            const WCHAR* name = map->SectionName(0, table);
            LVITEMW entry{};
            entry.mask = LVIF_TEXT | LVIF_IMAGE;
            // Rows are counted apart from tables so that disabled ones leave no gap. With tables 0
            // and 2 enabled, table 2 becomes row 1 but keeps image 2.
            entry.iItem = item++;
            entry.pszText = const_cast<WCHAR*>(name != nullptr ? name : u"");
            entry.iImage = table;
            SendMessageW(m_categories.m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry));
        }
    }
    // The list is created only if the window has none yet, so a repeated init does not stack a
    // second one on it.
    if (Item(kResultList) == nullptr) {
        RECT r{};
        GetWindowRect(m_categories.m_hWnd, &r);
        // GetWindowRect gives screen coordinates, while a child window is placed in those of its
        // parent.
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"",
                                    WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED |
                                        LVS_NOCOLUMNHEADER | LVS_AUTOARRANGE,
                                    r.left, r.top, r.right - r.left, r.bottom - r.top, m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kResultList)), nullptr, nullptr);
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
        m_list.m_hWnd = list;
        m_list.m_map = Map();
        m_list.m_distanceColumn = 2;
        m_list.InsertColumn(0, r.right - r.left - 15, u"");
    }
    // Set outside the block above as well, so an existing list also gets the current map.
    m_list.m_map = Map();
    SetShowButtonForRoute();
    ShowView(0);
    if (m_startCategory != 255 && SearchCategoryAround(m_startCategory) != 0) {
        m_list.Fill(m_buffer, 2);
        ShowView(1);
    }
}

// Swaps the category controls for the result controls or back; it leaves buffer and list contents
// alone. The close button appears only with results and when the sheet came from the quick menu.
// The whole page is erased because the centre line belongs to the category view alone.
void CategoryAroundPage::ShowView(int resultView) {
    m_resultView = static_cast<BYTE>(resultView != 0 ? 1 : 0);
    const int show = m_resultView != 0 ? SW_SHOW : SW_HIDE;
    const int hide = m_resultView != 0 ? SW_HIDE : SW_SHOW;
    ShowWindow(m_categories.m_hWnd, hide);
    ShowWindow(Item(kSearchButton), hide);
    ShowWindow(Item(kBackButton), show);
    ShowWindow(Item(kShowButton), show);
    ShowWindow(m_list.m_hWnd, show);
    ShowWindow(Item(kCloseButton), m_resultView != 0 && FromMapView() == 0 ? SW_SHOW : SW_HIDE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Categories below kFirstUserCategory are tables of the map and go to the engine; higher ones are
// matched against the user's own places. 255 means no category. The caller fills the list and
// switches the view.
int CategoryAroundPage::SearchCategoryAround(int category) {
    MapDatabase* map = Map();
    if (map == nullptr || category == 255) return 0;
    m_buffer.Clear();
    const POINT centre = ContextCentre(m_context);
    if (category < kFirstUserCategory) {
        // The table must exist in this map and also fit m_mask, which is indexed with it just
        // below.
        if (category >= map->SectionCount(0) || category >= kMaxSectionsPerKind) return 0;
        BeginWait();
        m_mask.fill(0);
        m_mask[static_cast<size_t>(category)] = 1;
        const SearchResults* found = nullptr;
        // Searches ever wider until enough places are found. Each search replaces the findings of
        // the one before, and they are added only after the loop, so a place inside several radii
        // is not listed twice. If no radius gives enough, the last findings are used, however few.
        for (int32_t radius : kRadiusWidening) {
            SearchRequest request = CategoryAroundRequest(m_mask.data(), centre.x, centre.y, radius);
            const int ok = map->Search(request);
            found = map->GetSearchResults();
            if (ok != 0 && found != nullptr && found->poiCount >= kEnoughAroundResults) break;
        }
        if (found != nullptr) m_buffer.AppendEngineResults(*found);
        EndWait();
        ContextSetChanged(m_context);
    } else {
        for (int32_t radius : kRadiusWidening) {
            m_buffer.MatchMyPoiNearby(centre.x, centre.y, radius, category);
            // The loop goes on only while the buffer is empty, so a wider pass cannot repeat
            // places.
            if (m_buffer.Count() > 0) break;
        }
    }
    return m_buffer.Count() > 0 ? 1 : 0;
}

void CategoryAroundPage::OnCommand(int id, int code, HWND control) {
    (void)code, (void)control;
    switch (id) {
    case kSearchButton: {
        WCHAR name[64] = {};
        m_categories.GetSelectedItemText(0, name, 64);
        MapDatabase* map = Map();
        // The row number cannot serve as the table, since disabled tables are missing from the
        // list; the name is looked up instead. An empty name gives -1 and ends in the message
        // below.
        const int table = map != nullptr && name[0] != 0 ? map->FindSection(0, name) : -1;
        if (table >= 0 && SearchCategoryAround(table) != 0) {
            m_list.Fill(m_buffer, 2);
            ShowView(1);
        } else {
            WCHAR text[128] = {};
            LoadResString(kStringNothingAround, text, 128);
            MessageBoxW(m_hWnd, text, kProgramTitle, MB_OK);
        }
        break;
    }
    case kBackButton:
        m_buffer.Clear();
        m_list.DeleteAllItems();
        ShowView(0);
        break;
    case kCloseButton:
        CloseSheet();
        break;
    case kShowButton:
        // The button has a row to act on only while the results are shown.
        if (m_resultView != 0) Choose();
        break;
    default:
        break;
    }
}

void CategoryAroundPage::Choose() {
    SearchResult* row = m_list.SelectedRow();
    if (row == nullptr) return;
    ChooseRow(row);
}

// Only the result list's requests for text reach the base class. All other notices, such as taps
// on the category list, end here.
LRESULT CategoryAroundPage::OnNotify(NMHDR* header) {
    if (header->hwndFrom == m_list.m_hWnd && header->code == LVN_GETDISPINFOW) return ResultPage::OnNotify(header);
    return 0;
}

// Draws one result: icon, name, distance and a grey line below. The item data points at the result
// itself, so the rows shown depend on that result staying in place.
void CategoryAroundPage::DrawRow(const DRAWITEMSTRUCT& item) {
    const auto* row = reinterpret_cast<const SearchResult*>(item.itemData);
    if (row == nullptr) return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    HBRUSH background = CreateSolidBrush(selected ? RGB(0, 0, 120) : RGB(255, 255, 255));
    FillRect(dc, &r, background);
    DeleteObject(background);
    LOGFONTW description{};
    // A negative height asks for the size of the characters themselves, not of the whole line.
    description.lfHeight = -13;
    description.lfWeight = selected ? 600 : 700;
    WStrCopy(description.lfFaceName, LF_FACESIZE, u"Tahoma");
    HFONT font = CreateFontIndirectW(&description);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    WCHAR name[32] = {};
    RowNameText(*row, name, 32);
    // The name starts to the right of the icon and stops 5 pixels before the distance. In a row
    // 225 wide it runs from 36 to 170 and the distance starts at 175.
    RECT nameRect{r.left + 36, r.top + 4, r.right - 55, r.bottom};
    DrawTextW(dc, name, -1, &nameRect, DT_LEFT | DT_SINGLELINE);
    WCHAR distance[32] = {};
    FormatRowDistance(row->distance, distance, 32);
    RECT distanceRect{r.right - 50, r.top + 4, r.right, r.bottom};
    DrawTextW(dc, distance, -1, &distanceRect, DT_LEFT | DT_SINGLELINE);
    // The old font has to be back in place before the new one is deleted; the bitmap and pen below
    // follow the same order.
    SelectObject(dc, previousFont);
    DeleteObject(font);
    if (m_icons != nullptr) {
        HDC icons = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(icons, m_icons);
        // The icons stand side by side, 24 pixels each, in order of feature class: class 3 is
        // copied from x = 72.
        BitBlt(dc, r.left + 2, r.top + 2, 24, 24, icons, 24 * row->featureClass, 0, SRCCOPY);
        SelectObject(icons, previous);
        DeleteDC(icons);
    }
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(180, 180, 180));
    HGDIOBJ previousPen = SelectObject(dc, grey);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right, r.bottom - 1);
    SelectObject(dc, previousPen);
    DeleteObject(grey);
}

void CategoryAroundPage::OnPaint(HDC dc) {
    if (m_resultView == 0) DrawCentre(m_context, dc);
}

CategoryAroundPage::~CategoryAroundPage() {
    // The wrapper lets go of the small list only.
    if (m_categories.m_normalImages != nullptr) ImageList_Destroy(m_categories.m_normalImages);
}

void CategoryAroundPage::OnDestroy() {
    if (m_icons != nullptr) DeleteObject(m_icons);
    m_icons = nullptr;
    ResultPage::OnDestroy();
}

LRESULT CategoryAroundPage::OnMeasureItem(MEASUREITEMSTRUCT* item) {
    // Goes by the control id because a list view asks for its row height while it is being
    // created, before m_list has its handle.
    if (item == nullptr || item->CtlID != static_cast<UINT>(kResultList)) return FALSE;
    item->itemHeight = kRowHeight;
    return TRUE;
}

LRESULT CategoryAroundPage::OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.CtlID != static_cast<UINT>(kResultList)) return FALSE;
    DrawRow(item);
    return TRUE;
}

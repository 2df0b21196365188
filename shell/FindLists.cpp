/*
 * Fills the Find pages' combo boxes and result lists and turns the user's pick back into values
 * for a search. A combo's Fill stores its window, and the map where one is needed; the Selected
 * methods read them later, so Fill has to come first. The lists work by callback: Attach sets up
 * the columns, then Fill adds one item per buffer row, holding a pointer to it. Sorting reads the
 * same pointers through CompareItems, so the rows must stay in place while their items exist.
 */
#include "shell/FindLists.h"

#include "commctrl.h"
#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

constexpr int kIconCount = 60;
constexpr int kCityComboCounties = 50;
constexpr size_t kRowTextChars = 128;

struct SortContext {
    ResultListView* list;
    int column;
};

// LVM_SORTITEMS passes the data of the two items, here row pointers, rather than their positions.
// An item without a row counts as equal to any other. A non-zero m_distanceColumn marks the nearby
// list, where columns 2 and 3 differ from the plain list.
int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM parameter) {
    const auto* sort = reinterpret_cast<const SortContext*>(parameter);
    const auto* a = reinterpret_cast<const SearchResult*>(first);
    const auto* b = reinterpret_cast<const SearchResult*>(second);
    if (a == nullptr || b == nullptr) return 0;
    return sort->list->m_distanceColumn != 0 ? CompareNearbyResults(a, b, sort->column, sort->list->m_map)
                                             : CompareResults(a, b, sort->column, sort->list->m_map);
}

}  // namespace

void AddResString(ComboBoxWrapper& combo, UINT id) {
    WCHAR text[64] = {};
    LoadResString(id, text, 64);
    combo.AddString(text);
}

void SelectedText(HWND combo, WCHAR* text, int capacity) {
    text[0] = 0;
    const int item = ComboSelection(combo);
    if (item < 0) return;
    const auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
    // The reported length leaves out the terminator, so with a capacity of 64 a text of 63
    // characters is copied and one of 64 is left empty. CB_GETLBTEXT takes no size, so the length
    // has to be checked before it.
    if (length < 0 || length >= capacity) return;
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
}

void UseImageLists(ListViewWrapper& list, int withLarge) {
    // The lists outlive the page's windows: made once, handed to each new window.
    if (list.m_smallImages == nullptr) {
        list.SetSmallImageList(GetExeInstance(), 154, kIconCount, 12, 12);
    } else {
        SendMessageW(list.m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(list.m_smallImages));
    }
    if (withLarge == 0) return;
    if (list.m_normalImages == nullptr) {
        list.SetNormalImageList(GetExeInstance(), 155, kIconCount, 24, 24);
    } else {
        SendMessageW(list.m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(list.m_normalImages));
    }
}

int ComboSelection(HWND combo) {
    return combo != nullptr ? static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)) : -1;
}

void CityCombo::Fill(HWND combo, MapDatabase* map) {
    m_hWnd = combo;
    m_map = map;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    AddResString(*this, kStringAllCities);
    if (map != nullptr && map->IsOpen()) {
        // Negative slots are skipped, so a county's position in the combo can differ from its slot
        // i.
        const auto& present = map->Header().cityDataCounties;
        for (int i = 0; i < kCityComboCounties; ++i) {
            if (present[i] < 0) continue;
            if (const WCHAR* name = map->CountyName(present[i])) AddString(name);
        }
    }
    SetCurSel(0);
}

int CityCombo::SelectedCounty() {
    // Item 0 is the entry for all cities and -1 means no selection; both give -1, no county. Other
    // items are looked up by name, because skipped slots leave no fixed link between position and
    // county number.
    if (ComboSelection(m_hWnd) <= 0 || m_map == nullptr) return -1;
    WCHAR text[64] = {};
    SelectedText(m_hWnd, text, 64);
    return m_map->FindCounty(text);
}

void DistrictCombo::Fill(HWND combo, MapDatabase* map, int county) {
    m_hWnd = combo;
    m_map = map;
    // Remembered because SelectedTown looks the town's name up within this county.
    m_county = county;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    EnableWindow(combo, county >= 0 ? TRUE : FALSE);
    if (county < 0) return;
    AddResString(*this, kStringAllCities);
    if (map != nullptr) {
        for (int t = 0; t < map->TownCount(county); ++t) {
            if (const WCHAR* name = map->TownName(county, t)) AddString(name);
        }
    }
    SetCurSel(0);
}

int DistrictCombo::SelectedTown() {
    if (m_county < 0 || ComboSelection(m_hWnd) <= 0 || m_map == nullptr) return -1;
    WCHAR text[64] = {};
    SelectedText(m_hWnd, text, 64);
    return m_map->FindTown(m_county, text);
}

void CategoryCombo::Fill(HWND combo, MapDatabase* map, int withKinds) {
    m_hWnd = combo;
    m_map = map;
    m_withKinds = withKinds;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // The two kind entries take positions 0 and 1, which moves the first table to position 2;
    // SelectedTable relies on this.
    if (withKinds != 0) {
        AddResString(*this, kStringAllKinds);
        AddResString(*this, kStringRoads);
    }
    if (map != nullptr && map->IsOpen()) {
        for (int t = 0; t < map->SectionCount(0); ++t) {
            if (map->PoiTableEnabled(t) == 0) continue;
            if (const WCHAR* name = map->SectionName(0, t)) AddString(name);
        }
    }
    SetCurSel(0);
}

int CategoryCombo::SelectedTable() {
    const int item = ComboSelection(m_hWnd);
    if (item < 0 || (m_withKinds != 0 && item < 2) || m_map == nullptr) return -1;
    WCHAR text[64] = {};
    SelectedText(m_hWnd, text, 64);
    const int table = m_map->FindSection(0, text);
    return table >= 0 ? table : -1;
}

// Without the kind entries each item is a table, so 2 is passed: the position where tables begin
// when the kinds are listed.
ResultLimits CategoryCombo::SelectedLimits() { return CategoryKindLimits(m_withKinds != 0 ? ComboSelection(m_hWnd) : 2); }

void ResultKindCombo::Fill(HWND combo) {
    m_hWnd = combo;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    AddResString(*this, kStringAllKinds);
    AddResString(*this, kStringPois);
    AddResString(*this, kStringRoads);
    SetCurSel(0);
}

void KeywordKindCombo::Fill(HWND combo) {
    m_hWnd = combo;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    AddResString(*this, kStringPois);
    AddResString(*this, kStringRoads);
    SetCurSel(0);
}

void RadiusCombo::Fill(HWND combo) {
    m_hWnd = combo;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int32_t radius : kNearbyRadii) {
        WCHAR text[16] = {};
        WFormat(text, 16, u"%d m", radius);
        AddString(text);
    }
}

void ResultListView::Attach(HWND list, MapDatabase* map, int nameOnly) {
    m_hWnd = list;
    m_map = map;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_TRACKSELECT | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    UseImageLists(*this, 0);
    // Column 0 is deleted until the call fails, as the remaining columns move left each time; a
    // window attached again thus starts with none.
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    WCHAR title[32] = {};
    InsertColumn(0, 15, u"");
    LoadResString(kStringColumnName, title, 32);
    InsertColumn(1, nameOnly != 0 ? 210 : 115, title);
    if (nameOnly == 0) {
        LoadResString(kStringColumnArea, title, 32);
        InsertColumn(2, 88, title);
    }
    m_columns = nameOnly != 0 ? 2 : 3;
}

// The name-only layout gives an icon and a name of width 210; the name is then narrowed to 115 to
// make room for distance at 2 and area at 3. Setting m_distanceColumn also switches CompareItems
// to the nearby order.
void NearbyResultListView::Attach(HWND list, MapDatabase* map) {
    ResultListView::Attach(list, map, 1);
    m_distanceColumn = 2;
    SetColumnWidth(1, 115);
    WCHAR title[32] = {};
    LoadResString(kStringColumnDistance, title, 32);
    InsertColumn(2, 50, title);
    LoadResString(kStringColumnArea, title, 32);
    InsertColumn(3, 88, title);
    m_columns = 4;
}

// The control stores the row pointer and asks for text and icon through LVN_GETDISPINFOW when it
// needs them. The other columns need their own callback text, set at the index the insert
// returned.
void ResultListView::InsertResult(int index, SearchResult* row) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = index;
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.iImage = I_IMAGECALLBACK;
    item.lParam = reinterpret_cast<LPARAM>(row);
    const auto at = SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int column = 1; column < m_columns; ++column) {
        LVITEMW text{};
        text.iSubItem = column;
        text.pszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(m_hWnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&text));
    }
}

void ResultListView::Sort(HWND list, int column) {
    // The context can live on the stack because SendMessageW returns after the sort has finished.
    SortContext sort{this, column};
    SendMessageW(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&sort), reinterpret_cast<LPARAM>(&CompareItems));
}

void ResultListView::Fill(SearchResultBuffer& buffer, int sortColumn) {
    // Drawing is off while the items are replaced, to avoid repainting for each row. Turning it on
    // again does not redraw the list by itself, hence the InvalidateRect.
    SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
    DeleteAllItems();
    for (int i = 0; i < buffer.Count(); ++i) InsertResult(i, buffer.Row(i));
    if (sortColumn >= 0) Sort(m_hWnd, sortColumn);
    SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

SearchResult* ResultListView::SelectedRow() {
    if (m_hWnd == nullptr) return nullptr;
    const auto item = static_cast<int>(SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return item >= 0 ? reinterpret_cast<SearchResult*>(GetItemParam(item)) : nullptr;
}

void ResultListView::SelectRow(int item) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
    SendMessageW(m_hWnd, LVM_SETSELECTIONMARK, 0, item);
}

void RowAreaText(MapDatabase* map, const SearchResult& row, WCHAR* output, size_t capacity) {
    output[0] = 0;
    if (map == nullptr || !map->IsOpen()) return;
    const WCHAR* county = map->CountyName(row.county);
    const WCHAR* town = map->TownName(row.county, row.town);
    JoinNames(county, town, output, capacity < kRowTextChars ? capacity : kRowTextChars);
}

void RowNameText(const SearchResult& row, WCHAR* output, size_t capacity) {
    // Measures first and leaves row.name as it is: "A Road|B" has length 6 here and gives "A
    // Road".
    size_t length = 0;
    while (length < kRowTextChars - 1 && row.name[length] != 0 && row.name[length] != u'|') ++length;
    WStrCopyN(output, capacity, row.name, length);
}

namespace {

// Orders by the shown names, county first and then town, with empty text for a missing name.
// Without an open map there are no names, so the county numbers decide: 3 against 5 gives -2, and
// 3 comes first.
int CompareAreas(const SearchResult* a, const SearchResult* b, MapDatabase* map) {
    if (map == nullptr || !map->IsOpen()) return static_cast<int>(a->county) - static_cast<int>(b->county);
    WCHAR first[kRowTextChars * 2] = {};
    WCHAR second[kRowTextChars * 2] = {};
    const WCHAR* countyA = map->CountyName(a->county);
    const WCHAR* townA = map->TownName(a->county, a->town);
    const WCHAR* countyB = map->CountyName(b->county);
    const WCHAR* townB = map->TownName(b->county, b->town);
    WFormat(first, kRowTextChars * 2, u"%s %s", countyA ? countyA : u"", townA ? townA : u"");
    WFormat(second, kRowTextChars * 2, u"%s %s", countyB ? countyB : u"", townB ? townB : u"");
    return WStrCmp(first, second);
}

}  // namespace

int CompareResults(const SearchResult* a, const SearchResult* b, int column, MapDatabase* map) {
    switch (column) {
    case 0: return ResultIconIndex(a->kind, a->featureClass) - ResultIconIndex(b->kind, b->featureClass);
    case 1: return WStrCmp(a->name, b->name);
    case 2: return CompareAreas(a, b, map);
    default: return 0;
    }
}

// Column 3 is the area here and has to be caught before CompareResults, where 2 is the area and 3
// compares as equal. Distances of 300 and 500 give -1, so the nearer row comes first.
int CompareNearbyResults(const SearchResult* a, const SearchResult* b, int column, MapDatabase* map) {
    switch (column) {
    case 2: return a->distance < b->distance ? -1 : a->distance > b->distance ? 1 : 0;
    case 3: return CompareAreas(a, b, map);
    default: return CompareResults(a, b, column, map);
    }
}

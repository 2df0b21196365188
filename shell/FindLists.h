#pragma once
// The combo boxes and result lists the Find pages share. The combos fill themselves from the
// open map and read their selection back as the request's county, town, table or result
// limits; the lists show rows of a page's result buffer (each item's data points at its row)
// and sort them by a column.

#include "places/FindRequests.h"
#include "places/SearchResultBuffer.h"
#include "shell/ControlWrappers.h"
#include "windows.h"

class MapDatabase;

// Strings of the Find screens.
inline constexpr UINT kStringAllCities = 40021;
inline constexpr UINT kStringAllKinds = 40022;
inline constexpr UINT kStringPois = 40023;
inline constexpr UINT kStringRoads = 40024;
inline constexpr UINT kStringColumnName = 40031;
inline constexpr UINT kStringColumnArea = 40032;
inline constexpr UINT kStringSetDestination = 40062;
inline constexpr UINT kStringColumnDistance = 40202;
inline constexpr UINT kStringNothingAround = 40250;

// The result icons (12 by 12, and with `withLarge` 24 by 24) for the list's window.
void UseImageLists(ListViewWrapper& list, int withLarge);

// The selected item's index, -1 without one.
int ComboSelection(HWND combo);
// The selected item's text (empty without one, or when it does not fit `capacity` with its end).
void SelectedText(HWND combo, WCHAR* text, int capacity);
// Adds string `id` of the resource library (at most 63 characters).
void AddResString(ComboBoxWrapper& combo, UINT id);

class CityCombo : public ComboBoxWrapper {
public:
    void Fill(HWND combo, MapDatabase* map);
    int SelectedCounty();
    MapDatabase* m_map = nullptr;
};

class DistrictCombo : public ComboBoxWrapper {
public:
    // Row -1 empties and disables the combo.
    void Fill(HWND combo, MapDatabase* map, int county);
    int SelectedTown();
    MapDatabase* m_map = nullptr;
    int m_county = -1;
};

class CategoryCombo : public ComboBoxWrapper {
public:
    // withKinds: all kinds and roads come before the tables.
    void Fill(HWND combo, MapDatabase* map, int withKinds);
    // The POI table chosen, -1 for a kind or none.
    int SelectedTable();
    ResultLimits SelectedLimits();
    MapDatabase* m_map = nullptr;
    int m_withKinds = 0;
};

class ResultKindCombo : public ComboBoxWrapper {
public:
    void Fill(HWND combo);
};

class KeywordKindCombo : public ComboBoxWrapper {
public:
    void Fill(HWND combo);
};

class RadiusCombo : public ComboBoxWrapper {
public:
    void Fill(HWND combo);
};

// Columns: icon, name, county and town (or only icon and name).
class ResultListView : public ListViewWrapper {
public:
    void Attach(HWND list, MapDatabase* map, int nameOnly = 0);
    void InsertResult(int index, SearchResult* row);
    void Sort(HWND list, int column);
    // All items again from the buffer, sorted by `sortColumn` (-1 keeps buffer order).
    void Fill(SearchResultBuffer& buffer, int sortColumn);
    // The selected row, or null.
    SearchResult* SelectedRow();
    void SelectRow(int item);
    MapDatabase* m_map = nullptr;
    int m_distanceColumn = 0;  // the nearby list's distance column
    int m_columns = 0;
};

class NearbyResultListView : public ResultListView {
public:
    void Attach(HWND list, MapDatabase* map);
};

// Sort callbacks; the sort parameter points at the list and names the column in its low byte.
int CompareResults(const SearchResult* first, const SearchResult* second, int column, MapDatabase* map);
int CompareNearbyResults(const SearchResult* first, const SearchResult* second, int column, MapDatabase* map);

// The county and town names of a row joined, at most 127 characters.
void RowAreaText(MapDatabase* map, const SearchResult& row, WCHAR* output, size_t capacity);
// The row's name up to its first "|" (at most 127 characters).
void RowNameText(const SearchResult& row, WCHAR* output, size_t capacity);

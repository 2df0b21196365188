#pragma once
// The pages of the Find sheet. Each is a property page bound to its object; the objects are
// made when the sheet is first shown and live until the main window goes, so their typed texts,
// results and lists are there again at the next showing. A page's context is valid only while
// its sheet is shown.

#include <array>

#include "display/CoordinateDms.h"
#include "places/SearchResultBuffer.h"
#include "shell/ControlWrappers.h"
#include "shell/FindLists.h"
#include "shell/WindowBase.h"
#include "places/PlacesContext.h"
#include "windows.h"

class MapDatabase;
class MapPreview;
class MyPoiStore;
class RecentDestinationList;
class RouteManager;

// What the pages read from and write to the sheet's context.
MapDatabase* ContextMap(const PlacesContext* context);
RouteManager* ContextRoutes(const PlacesContext* context);
MyPoiStore* ContextMyPoi(const PlacesContext* context);
RecentDestinationList* ContextRecent(const PlacesContext* context);
POINT ContextCentre(const PlacesContext* context);
// 1 when the sheet was opened from the main menu (a chosen result is shown), 0 from the quick
// menu (it becomes the destination).
int ContextFromMapView(const PlacesContext* context);
// A page that handed a point to the main window: the sheet's flag and the changed flag cleared.
void ContextPointHandedOver(PlacesContext* context);
void ContextSetChanged(PlacesContext* context);
// The window the sheet shown belongs to (the main window), null while none is shown.
HWND FindSheetOwner();

// Command ids of the result menus (menu 223) and the preview's menu.
inline constexpr UINT kCmdAddToMyPoi = 42008;
inline constexpr UINT kCmdSetDestination = 42007;
inline constexpr UINT kCmdSetStart = 42016;
inline constexpr UINT kCmdChooseResult = 42009;
inline constexpr UINT kCmdCopyName = 42031;
inline constexpr UINT kCmdCopyRoadName = 42033;
inline constexpr UINT kCmdPreviewFavourite = 42006;
inline constexpr UINT kCmdPreviewStart = 42035;
inline constexpr UINT kCmdPreviewDestination = 42036;
inline constexpr UINT kResultMenu = 223;
inline constexpr int kShowButton = 1000;
inline constexpr int kTextChars = 50;  // 49 and the end

// Stores the result as a My POI place (category 43) and a recent destination of kind 3.
void AddResultToMyPoi(PlacesContext* context, const SearchResult* result);
// The result's name is cut at "|" in the row itself; it becomes a recent destination of kind 2
// and then the destination or the start.
void SetResultAsRoutePoint(PlacesContext* context, int destination, SearchResult* result);

// The road-name page's search as the user types: the user's places whose names begin with the
// request's text, then the engine's findings, listed by name.
void FillNamePrefixResults(SearchResultBuffer& buffer, ResultListView& list, MapDatabase* map, SearchRequest& request);

class FindPage : public WindowBase {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual void OnInit() {}
    virtual void OnActivate() {}
    virtual void OnCommand(int id, int code, HWND control) { (void)id, (void)code, (void)control; }
    virtual LRESULT OnNotify(NMHDR* header) { (void)header; return 0; }
    virtual void OnPaint(HDC dc) { (void)dc; }
    virtual void OnStylus(UINT message, int x, int y) { (void)message, (void)x, (void)y; }
    virtual void OnDestroy() {}
    virtual LRESULT OnMeasureItem(MEASUREITEMSTRUCT* item) { (void)item; return FALSE; }
    virtual LRESULT OnDrawItem(const DRAWITEMSTRUCT& item) { (void)item; return FALSE; }

    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
    MapDatabase* Map() const;
    int FromMapView() const { return ContextFromMapView(m_context); }
    // Posts the press of Done to the sheet, so whatever was posted before is handled first.
    void CloseSheet();
    // Posts 1254 with the point and name kept in this page, then closes the sheet.
    void ShowNamedPointAndClose(int32_t x, int32_t y, const WCHAR* name);
    // Full-screen page with the input panel down.
    void InitFullScreen();
    void LineUnder(HDC dc, int controlId);
    void TapControl(int id);
    // From the quick menu the show button sets the destination and says so.
    void SetShowButtonForRoute();

    PlacesContext* m_context = nullptr;
    POINT m_handedPoint{};
    WCHAR m_handedName[128] = {};
};

// A page with a result list filled from its buffer, a text field and a chosen-result action.
class ResultPage : public FindPage {
public:
    LRESULT OnNotify(NMHDR* header) override;
    void OnCommand(int id, int code, HWND control) override;
    void OnDestroy() override;

    // The text a list asks for; pages answer their own columns.
    virtual void RowText(ResultListView& list, SearchResult& row, int column, WCHAR* text, size_t capacity);
    // The row a menu command acts on.
    virtual SearchResult* CommandRow() { return m_shown->SelectedRow(); }
    virtual void Choose();
    virtual void OnActivateRow(ResultListView& list) { (void)list; }
    // The submenu of menu 223 for a tap-and-hold on this list; -1 none.
    virtual int ContextSubmenu(ResultListView& list) { (void)list; return 0; }
    // The field a copied name goes to (-1 none).
    int m_textField = 1007;

    void ChooseRow(SearchResult* row);
    void AttachTextField();
    void ReadText(int id, WCHAR* text);
    // With the wait cursor.
    void BeginWait();
    void EndWait();

    SearchResultBuffer m_buffer;
    ResultListView m_list;
    // The list the page shows its buffer in (the nearby page has a list of its own kind).
    ResultListView* m_shown = &m_list;
    WCHAR m_lastText[kTextChars] = {};
    CopyPasteEditSubclass m_edit;
    HCURSOR m_previousCursor = nullptr;
};

// The pages that show a chosen row on the small map.
class PreviewResultPage : public ResultPage {
public:
    void OnActivate() override;
    void OnPaint(HDC dc) override;
    void OnStylus(UINT message, int x, int y) override;
    void OnCommand(int id, int code, HWND control) override;
    void OnActivateRow(ResultListView& list) override;
    void ShowPreview();
    // After every list fill.
    void PreviewGone() { m_previewActive = 0; }

    MapPreview* m_preview = nullptr;
    BYTE m_previewActive = 0;
    BYTE m_stylusHeld = 0;
};

class RoadNumberPage : public PreviewResultPage {
public:
    void OnInit() override;
    void OnCommand(int id, int code, HWND control) override;
    void OnPaint(HDC dc) override;
    int ContextSubmenu(ResultListView&) override { return 1; }
    void RowText(ResultListView& list, SearchResult& row, int column, WCHAR* text, size_t capacity) override;
    void Search(const WCHAR* text, int16_t houseNumber);
    void SearchTyped();

    CityCombo m_city;
    ResultKindCombo m_kind;
    int16_t m_houseNumber = 0;
};

class MajorCityPage : public PreviewResultPage {
public:
    void OnInit() override;
    void OnCommand(int id, int code, HWND control) override;
    void RowText(ResultListView& list, SearchResult& row, int column, WCHAR* text, size_t capacity) override;
    void Search(const WCHAR* text);
    void SearchTyped();

    HWND m_cityCombo = nullptr;
    BYTE m_ignoreChange = 0;
};

class KeywordPage : public PreviewResultPage {
public:
    void OnInit() override;
    void OnCommand(int id, int code, HWND control) override;
    void Search(const WCHAR* text);

    CityCombo m_city;
    KeywordKindCombo m_kind;
};

class IntersectionPage : public ResultPage {
public:
    void OnInit() override;
    void OnCommand(int id, int code, HWND control) override;
    LRESULT OnNotify(NMHDR* header) override;
    void OnPaint(HDC dc) override;
    void RowText(ResultListView& list, SearchResult& row, int column, WCHAR* text, size_t capacity) override;
    SearchResult* CommandRow() override { return m_crossingList.SelectedRow(); }
    void OnActivateRow(ResultListView& list) override;
    int ContextSubmenu(ResultListView& list) override { return &list == &m_list ? 2 : 1; }
    void Choose() override;
    void SearchRoads(const WCHAR* text);
    void SearchCrossings(const SearchResult& road);

    SearchResultBuffer m_crossings;
    ResultListView m_crossingList;
    WCHAR m_label[128] = {};
};

class CityDistrictPage : public FindPage {
public:
    void OnInit() override;
    void OnCommand(int id, int code, HWND control) override;
    void FillTowns();
};

class CoordinatesPage : public FindPage {
public:
    void OnInit() override;
    void OnCommand(int id, int code, HWND control) override;
    void OnPaint(HDC dc) override;
    void ShowDms(double x, double y);
    void ShowDecimal();
    // Both decimal fields in millionths of a degree, 1 when both are numbers in range.
    int ReadDecimal(double* x, double* y);
    // After a character was typed into a field.
    void OnFieldTyped();

    std::array<NumericEditSubclass, 8> m_numeric;
    std::array<HWND, 8> m_fields{};
    HWND m_focus = nullptr;
    BYTE m_east = 1;
    BYTE m_north = 1;
    BYTE m_updating = 0;
};

class NearbyPage : public ResultPage {
public:
    void OnInit() override;
    void OnCommand(int id, int code, HWND control) override;
    void OnPaint(HDC dc) override;
    void RowText(ResultListView& list, SearchResult& row, int column, WCHAR* text, size_t capacity) override;
    void OnActivateRow(ResultListView&) override {}
    void Search(int32_t radius, int32_t x, int32_t y);

    CategoryCombo m_category;
    RadiusCombo m_radius;
    NearbyResultListView m_nearbyList;
};

class CategoryPage : public ResultPage {
public:
    void OnInit() override;
    void OnCommand(int id, int code, HWND control) override;
    void Search();

    CityCombo m_city;
    DistrictCombo m_district;
    CategoryCombo m_category;
};

class CategoryAroundPage : public ResultPage {
public:
    ~CategoryAroundPage() override;
    void OnInit() override;
    void OnCommand(int id, int code, HWND control) override;
    LRESULT OnNotify(NMHDR* header) override;
    void OnPaint(HDC dc) override;
    void OnDestroy() override;
    int ContextSubmenu(ResultListView&) override { return -1; }
    void Choose() override;
    // 1 when it found something.
    int SearchCategoryAround(int category);
    void ShowView(int resultView);
    void DrawRow(const DRAWITEMSTRUCT& item);
    LRESULT OnMeasureItem(MEASUREITEMSTRUCT* item) override;
    LRESULT OnDrawItem(const DRAWITEMSTRUCT& item) override;

    ListViewWrapper m_categories;
    HBITMAP m_icons = nullptr;
    BYTE m_startCategory = 255;
    BYTE m_resultView = 0;
    std::array<int32_t, kMaxSectionsPerKind> m_mask{};
};

// The nine pages, made once.
struct FindPages {
    RoadNumberPage roadNumber;
    MajorCityPage majorCity;
    IntersectionPage intersection;
    CategoryAroundPage categoryAround;
    CategoryPage category;
    NearbyPage nearby;
    CityDistrictPage cityDistrict;
    CoordinatesPage coordinates;
    KeywordPage keyword;
};

#pragma once
// The My POI list: the user's places, filtered by category, as icons or as a list; from it a
// place is shown on the map, made the route's start or a destination, edited, made the home
// place or deleted, and all places can be deleted together. Opened from the main menu (list
// mode 0), from the route command and the quick menu (mode 1: choosing a route point closes it
// and starts guidance) and from the Route Plan sheet (mode 2: choosing a route point closes it).

#include "places/PlacesContext.h"
#include "shell/PlaceListDialog.h"
#include "shell/PoiEditDialog.h"
#include "windows.h"

struct MyPoiSlot;

inline constexpr int kMyPoiTemplate = 194;
inline constexpr UINT kMyPoiMenu = 187;

// Commands of the list's buttons and menu.
inline constexpr int kCmdPlaceShow = 42003;
inline constexpr int kCmdPlaceRemove = 42004;
inline constexpr int kCmdPlaceDestination = 42007;
inline constexpr int kCmdPlaceEdit = 42015;
inline constexpr int kCmdPlaceStart = 42016;
inline constexpr int kCmdPlaceMakeHome = 42022;
inline constexpr int kCmdPlaceRemoveAll = 42023;
inline constexpr int kPlaceShowButton = 1000;
inline constexpr int kPlaceStartButton = 1056;
inline constexpr int kPlaceRemoveButton = 1077;
inline constexpr int kPlaceDestinationButton = 1079;
inline constexpr int kPlaceMenuHintButton = 1080;
inline constexpr int kPlaceCategoryFilter = 1008;
inline constexpr int kPlaceViewCombo = 1014;
inline constexpr int kPlaceList = 1006;

// The list's icon of a place: 0 for the home place, else its category less 35; none
// (I_IMAGENONE) for a category the icon strips do not hold.
int MyPoiIconIndex(BYTE category, BYTE home);

class MyPoiDialog : public PlaceListDialog {
public:
    static constexpr int kIconCount = 46;

    MyPoiDialog();
    // The dialog's result; 2 at once, without showing anything, without a store or a map.
    INT_PTR Show(HWND owner, PlacesContext& context, int listMode);

private:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    void DrawButton(const DRAWITEMSTRUCT& item) override;
    LRESULT OnNotify(NMHDR* header) override;
    void Fill();
    void ApplyViewType(DWORD viewType);
    void ShowMenu(POINT at);
    // The selected row's place, or none.
    const MyPoiSlot* SelectedPlace();
    void SetRoutePoint(const MyPoiSlot& place, int destination);
    void ShowOnMap();
    void Edit(const MyPoiSlot& place);
    void MakeHome(const MyPoiSlot& place);
    void RemoveAll();
    void Reload();

    PoiCategoryCombo m_filter;
    PlacesContext* m_context = nullptr;
    HWND m_owner = nullptr;
    int m_listMode = 0;
};

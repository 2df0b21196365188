#pragma once
// The recent destinations list: the places of the recent destinations, newest first, each with
// the icon of its kind; one is made the route's start or a destination, added to My POI or
// removed. Opened from the main menu (mode 1: a chosen route point starts guidance) and from the
// Route Plan sheet (mode 0).

#include "places/PlacesContext.h"
#include "shell/PlaceListDialog.h"
#include "windows.h"

inline constexpr int kRecentTemplate = 214;
inline constexpr int kRecentRemoveButton = 1077;
inline constexpr int kRecentToMyPoiButton = 1078;
inline constexpr int kRecentStartButton = 1056;
inline constexpr int kRecentDestinationButton = 1079;

// The list's icon of a kind: the recent kinds' cells of the program's icon strip 160, which
// follow the My POI list's 46; none (I_IMAGENONE) for a kind the strip does not hold.
int RecentIconIndex(BYTE kind);

class RecentDestinationsDialog : public PlaceListDialog {
public:
    static constexpr int kFirstKindIcon = 46;
    static constexpr int kKindIcons = 5;

    RecentDestinationsDialog();
    // 1 when closed with Done or after a route point was chosen; -1 without the template.
    INT_PTR Show(HWND owner, PlacesContext& context, int mode = 1);

private:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    void DrawButton(const DRAWITEMSTRUCT& item) override;
    void Fill();
    // The record index of the selected row, -1 without one.
    int SelectedRecord();
    void SetRoutePoint(int record, int destination);
    void AddToMyPoi(int record);

    PlacesContext* m_context = nullptr;
    HWND m_owner = nullptr;
    int m_mode = 1;
};

#pragma once
// The Route Plan sheet: the points page (start, destinations in order, route mode, planning and
// its time), the roads page (the planned roads with their manoeuvre symbols) and the learned-roads
// page (the roads the planner prefers, with a small map of the chosen one). The page objects live
// for the whole program; they are bound to windows only while the sheet is shown.

#include <memory>

#include "guidance/InstructionList.h"
#include "places/PlacesContext.h"
#include "settings/RegistryKey.h"
#include "shell/ControlWrappers.h"
#include "shell/FindPages.h"
#include "windows.h"

class MapPreview;
class NaviApp;

// Templates, tab titles and the popup menu of the sheet.
inline constexpr UINT kRoutePointsTemplate = 219;
inline constexpr UINT kRouteRoadsTemplate = 216;
inline constexpr UINT kLearnedRoadsTemplate = 255;
inline constexpr UINT kRoutePlanMenu = 222;

class RoutePointsPage : public FindPage {
public:
    // The route mode of each item of the mode combo; any other stored mode shows item 0.
    static int ModeOfItem(int item);
    static int ItemOfMode(int mode);
    // The planning time as shown: below ten seconds a tenth is taken off.
    static DWORD ShownPlanningTime(DWORD elapsed) { return elapsed < 10000 ? elapsed - elapsed / 10 : elapsed; }

    void OnInit() override;
    void OnActivate() override;
    void OnCommand(int id, int code, HWND control) override;
    LRESULT OnNotify(NMHDR* header) override;
    void OnPaint(HDC dc) override;
    void OnDestroy() override;
    LRESULT OnDrawItem(const DRAWITEMSTRUCT& item) override;

    // The row selected in the destination list, -1 none.
    int SelectedRow() const;
    void FillDestinations(int select);
    void FillStartCombo();
    void Refresh();

    InstructionList* m_avoidRoads = nullptr;  // the application's list, lent to the avoid dialog
    HWND m_destinations = nullptr;            // 1027
    ComboBoxWrapper m_startCombo;             // 1032
    DWORD m_planMilliseconds = 0;
    BYTE m_planState = 0;  // 0 idle, 1 planning, 2 done
    RECT m_lengthRect{};
    RECT m_statusRect{};
    HBITMAP m_strips[2] = {};  // library strips 200 and 207
    HBITMAP m_icons = nullptr; // program bitmap 119
    RegistryKey m_registry;

private:
    RouteManager* Routes() const { return ContextRoutes(m_context); }
    void AfterPlaceDialog();
    void MoveDestination(int step);
    void RemoveSelected();
    void ShowSelectedOnMap();
    void Plan();
    void PostTap();
};

class RouteRoadsPage : public FindPage {
public:
    static constexpr int kRowHeight = 38;
    static constexpr int kHeaderHeight = 38;

    void OnInit() override;
    void OnActivate() override;
    void OnCommand(int id, int code, HWND control) override;
    LRESULT OnNotify(NMHDR* header) override;
    void OnPaint(HDC dc) override;
    void OnDestroy() override;
    LRESULT OnMeasureItem(MEASUREITEMSTRUCT* item) override;
    LRESULT OnDrawItem(const DRAWITEMSTRUCT& item) override;

    void Rebuild();
    // The row the menu acts on; null for none or for a stop without a position.
    const RouteInstruction* CommandRow() const;

    std::unique_ptr<InstructionList> m_roads;
    RouteManager* m_roadsOwner = nullptr;
    HWND m_list = nullptr;  // 1006
    HBITMAP m_symbols = nullptr;  // program bitmap 166
    HBITMAP m_mask = nullptr;     // program bitmap 167
    RegistryKey m_registry;

private:
    void DrawSymbol(HDC dc, int cell, int x, int y);
};

class LearnedRoadsPage : public FindPage {
public:
    void OnInit() override;
    void OnCommand(int id, int code, HWND control) override;
    LRESULT OnNotify(NMHDR* header) override;
    void OnPaint(HDC dc) override;
    void OnStylus(UINT message, int x, int y) override;
    void OnDestroy() override;

    void Fill();
    void ShowRow(int row);

    MapPreview* m_preview = nullptr;
    int32_t m_selectedLink = -1;
    BYTE m_previewShown = 0;
    BYTE m_dragging = 0;
    HWND m_list = nullptr;  // 1006

private:
    int SelectedEntry() const;
    void EnableByLearning(bool enabled);
};

struct RoutePlanPages {
    RoutePointsPage points;
    RouteRoadsPage roads;
    LearnedRoadsPage learned;
};

// 1 when closed with Done, 0 cancelled, -1 when it could not be shown. A road id other than -1
// is the learned road to show first.
INT_PTR ShowRoutePlanSheet(HINSTANCE resources, HWND owner, PlacesContext* context, NaviApp* app, int startPage,
                           LONG road);
// The page objects (tests read them).
RoutePlanPages& GetRoutePlanPages();

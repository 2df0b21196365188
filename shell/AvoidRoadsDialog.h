#pragma once
// The roads of the computed route, of which the user marks up to ten to avoid (each becomes an
// avoid slot of the route manager holding the route's links of that road), removes marks and
// plans again.

#include "places/PlacesContext.h"
#include "shell/ControlWrappers.h"
#include "shell/WindowBase.h"
#include "windows.h"

class InstructionList;
struct RouteInstruction;

class AvoidRoadsDialog : public WindowBase {
public:
    static constexpr int kTemplate = 242;
    static constexpr int kMaxLinks = 100;

    INT_PTR Show(HWND owner, PlacesContext& context, InstructionList& roads);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    void FillRoadList();
    // The road row's links along the route into the first free slot; the slot, or -1 for none.
    int AddAvoidedRoad(const RouteInstruction& row);
    // Frees the slot that list-box entry `entry` stands for.
    void RemoveAvoidedRoad(int entry);

    HWND m_owner = nullptr;  // the points page, which plans on command 1030
    PlacesContext* m_context = nullptr;
    InstructionList* m_roads = nullptr;
    ListViewWrapper m_list;  // 1006
    HWND m_avoided = nullptr;  // list box 1083

private:
    void OnInit();
    void OnCommand(int id);
    LRESULT OnNotify(NMHDR* header);
    void FillAvoidedNames();
    void EnableAdd();
    void Rebuild();
};

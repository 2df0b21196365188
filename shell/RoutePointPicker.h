#pragma once
// After an arrival, the destinations still ahead, for the driver to pick the next one (or to
// remove one).

#include "shell/WindowBase.h"
#include "windows.h"

class RouteManager;

class RoutePointPickerDialog : public WindowBase {
public:
    static constexpr int kTemplate = 204;
    static constexpr BYTE kNone = 255;

    // 1 after OK (the picked index, or 255 with no row selected), 2 after Cancel or when the last
    // destination was removed.
    INT_PTR Show(HWND owner, RouteManager& routes, int firstIndex);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    BYTE m_picked = kNone;
    RouteManager* m_routes = nullptr;
    int m_firstIndex = 0;
    HWND m_list = nullptr;  // 1006

private:
    void OnInit();
    void Fill();
    void OnCommand(int id);
    void DrawRow(const DRAWITEMSTRUCT& item);
    HBITMAP m_flag = nullptr;  // program bitmap 162
};

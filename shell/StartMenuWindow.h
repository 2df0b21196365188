#pragma once
// The start menu: a square picture with four quadrant buttons and a centre button (browse the
// map, navigate with the GPS, My POI, help, Find), shown at the end of start-up and from the
// menu bar.

#include <array>

#include "shell/WindowBase.h"

class StartMenuWindow : public WindowBase {
public:
    static constexpr int kMenuPicture = 315;
    static constexpr int kPressedQuadrants = 316;   // four 120-pixel images side by side
    static constexpr int kPressedCentre = 317;
    static constexpr int kRegionCentre = 4;

    StartMenuWindow() = default;
    ~StartMenuWindow() override;
    HWND Show(HWND owner);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The region a press at (x, y) belongs to, -1 for none.
    static int HitTest(int x, int y);
    // Whether a release at (x, y) completes a press of `region`.
    static bool ReleaseCompletes(int region, int x, int y);

    HWND m_owner = nullptr;
    HBITMAP m_menu = nullptr;
    HBITMAP m_pressedQuadrants = nullptr;
    HBITMAP m_pressedCentre = nullptr;
    int m_pressed = -1;

private:
    void FinishTap(int x, int y);
    void FreePictures();
};

#pragma once
// What the lists of places (My POI, recent destinations) share: a full-screen dialog with a title
// box, a list view of places and picture buttons, each button owner-drawn from one cell of a
// strip of 54 x 43 pixel cells of the resource library; a pressed button gets a one-pixel black
// frame one pixel inside its edge.

#include "display/GdiObjects.h"
#include "shell/ControlWrappers.h"
#include "shell/WindowBase.h"
#include "windows.h"

inline constexpr int kPlaceButtonWidth = 54;
inline constexpr int kPlaceButtonHeight = 43;

// Draws the button from cell `cell` (its left edge at cell x 54); `framePressed`: pressed, it
// gets the frame.
void DrawPlaceButton(const DRAWITEMSTRUCT& item, HBITMAP strip, int cell, bool framePressed);

// Paints the dialog white with the title box of string `title` at its top.
void PaintTitledDialog(HWND dialog, UINT title);

class PlaceListDialog : public WindowBase {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    PlaceListDialog(UINT title, UINT buttonStrip) : m_title(title), m_buttonStrip(buttonStrip) {}

    virtual void OnInitDialog() = 0;
    virtual void OnCommand(int id, int code) = 0;
    virtual void DrawButton(const DRAWITEMSTRUCT& item) = 0;
    virtual LRESULT OnNotify(NMHDR* header) { (void)header; return 0; }

    // Full screen with Done, the button strip loaded, list `listId` with full-row selection,
    // track selection and one-click activation and two untitled columns of 180 and 45 pixels.
    void InitPlaceList(int listId);
    // The data of the selected row, 0 without one.
    LPARAM SelectedRowData();
    // Empties the list with its redrawing held off; EndFill shows what was inserted.
    void BeginFill();
    void InsertRow(int row, const WCHAR* text, int icon, LPARAM data);
    void EndFill();

    ListViewWrapper m_list;
    OwnedBitmap m_buttons;

private:
    void OnDestroy();

    UINT m_title;
    UINT m_buttonStrip;
};

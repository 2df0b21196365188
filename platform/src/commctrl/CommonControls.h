#pragma once
// The window procedures of the common controls (built-in classes of the layer) and what they
// share: notifying the parent through WM_NOTIFY and a simple arrowed scroll bar.

#include "commctrl.h"

namespace platform::commctrl {

LRESULT ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Fills hwndFrom, idFrom and code and sends WM_NOTIFY to the control's parent; the answer.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header);

// Tap-and-hold: a hold of at least this long within kHoldSlop pixels of the down point.
inline constexpr DWORD kHoldMilliseconds = 500;
inline constexpr int kHoldSlop = 5;

// A vertical scroll bar at the right edge of a control: arrows at both ends and a thumb whose
// length shows the part of `total` lines that `page` lines show.
struct ScrollBar {
    RECT bounds{};   // the whole bar (client coordinates)
    int total = 0;
    int page = 1;
    int position = 0;   // the first line shown, 0 .. total - page

    int Arrow() const;
    RECT UpArrow() const;
    RECT DownArrow() const;
    RECT Thumb() const;
    int TrackLength() const;
    int MaxPosition() const { return total > page ? total - page : 0; }
    void Draw(HDC dc) const;

    enum class Part { None, UpArrow, DownArrow, PageUp, PageDown, Thumb };
    Part HitTest(POINT point) const;
    // The position for the thumb dragged `dy` pixels from where it was at `startPosition`.
    int DragPosition(int startPosition, int dy) const;
};

}  // namespace platform::commctrl

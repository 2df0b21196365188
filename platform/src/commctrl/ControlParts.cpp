// What the common controls share: WM_NOTIFY to the parent and the scroll bar they draw.

#include <algorithm>

#include "commctrl/CommonControls.h"
#include "controls/Controls.h"

namespace platform::commctrl {

// Passes a control's notifications to its parent, and does the geometry, hit testing and drawing
// of a vertical scroll bar. The bar stores nothing derived: arrow, track and thumb rectangles are
// worked out again from bounds, total, page and position at each call, so drawing, hit testing and
// dragging agree as long as the caller fills those fields alike. SendNotify fills the header
// inside the caller's record, and the parent may write its answer into that record before the call
// returns; without a parent the result is 0.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header) {
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header->code = code;
    HWND parent = GetParent(control);
    if (!parent) return 0;
    return SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

int ScrollBar::Arrow() const {
    const int width = bounds.right - bounds.left;
    // In a bar too short for two square arrows each takes half the height: 10 wide and 12 high
    // gives 6.
    return std::min(width, (bounds.bottom - bounds.top) / 2);
}

RECT ScrollBar::UpArrow() const { return RECT{bounds.left, bounds.top, bounds.right, bounds.top + Arrow()}; }

RECT ScrollBar::DownArrow() const { return RECT{bounds.left, bounds.bottom - Arrow(), bounds.right, bounds.bottom}; }

int ScrollBar::TrackLength() const { return std::max(0, bounds.bottom - bounds.top - 2 * Arrow()); }

RECT ScrollBar::Thumb() const {
    const int track = TrackLength();
    const int top = bounds.top + Arrow();
    if (total <= page || total <= 0) return RECT{bounds.left, top, bounds.right, top + track};
    // A track of 100, a page of 10 and a total of 50 give a thumb of 20; at position 20 of 40 it
    // stands 40 into the travel of 80.
    const int length = std::max(8, static_cast<int>(static_cast<long long>(track) * page / total));
    const int travel = std::max(0, track - length);
    const int offset = MaxPosition() > 0 ? static_cast<int>(static_cast<long long>(travel) * position / MaxPosition()) : 0;
    return RECT{bounds.left, top + offset, bounds.right, top + offset + std::min(length, track)};
}

ScrollBar::Part ScrollBar::HitTest(POINT point) const {
    if (!PtInRect(&bounds, point)) return Part::None;
    const RECT up = UpArrow();
    const RECT down = DownArrow();
    const RECT thumb = Thumb();
    if (PtInRect(&up, point)) return Part::UpArrow;
    if (PtInRect(&down, point)) return Part::DownArrow;
    if (point.y < thumb.top) return Part::PageUp;
    if (point.y >= thumb.bottom) return Part::PageDown;
    return Part::Thumb;
}

int ScrollBar::DragPosition(int startPosition, int dy) const {
    const RECT thumb = Thumb();
    const int travel = TrackLength() - (thumb.bottom - thumb.top);
    if (travel <= 0) return startPosition;
    // The inverse of the offset in Thumb: with a travel of 80 and a maximum position of 40, a drag
    // of 20 pixels moves 10 lines.
    const long long moved = static_cast<long long>(dy) * MaxPosition() / travel;
    return static_cast<int>(std::clamp<long long>(startPosition + moved, 0, MaxPosition()));
}

namespace {

// A small filled triangle pointing up or down in the middle of `box`.
void DrawArrow(HDC dc, const RECT& box, bool up) {
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    for (int row = 0; row < 3; ++row) {
        const int y = up ? cy - 1 + row : cy + 1 - row;
        platform::controls::FillWithColor(dc, RECT{cx - row, y, cx + row + 1, y + 1}, ink);
    }
}

}  // namespace

void ScrollBar::Draw(HDC dc) const {
    using platform::controls::FillWithColor;
    using platform::controls::FrameWithColor;
    FillWithColor(dc, bounds, GetSysColor(COLOR_3DLIGHT));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF edge = GetSysColor(COLOR_BTNSHADOW);
    for (const RECT& box : {UpArrow(), DownArrow(), Thumb()}) {
        FillWithColor(dc, box, face);
        FrameWithColor(dc, box, edge);
    }
    DrawArrow(dc, UpArrow(), true);
    DrawArrow(dc, DownArrow(), false);
}

}  // namespace platform::commctrl

/*
 * Computes triangle corners from an anchor, an angle and two lengths, then fills them through
 * FillTriangle. Angles grow counter-clockwise while screen y grows downwards, which is why sines
 * are subtracted from y. Segment arrows get their angle from SegmentArrowAngle; heading arrows are
 * given theirs.
 */
#include "display/MapArrows.h"

#include <cmath>

#include "display/GdiObjects.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToTurns = 0.15915494309189535;   // 1 / (2 pi)

// Truncates towards zero, so opposite offsets stay symmetric: 4.9 gives 4 and -4.9 gives -4.
LONG Trunc(double value) { return static_cast<LONG>(value); }

void FillTriangle(HDC dc, const POINT (&corners)[3], COLORREF outline, COLORREF fill) {
    // Declared before the selections, so brush and pen are deselected before they are deleted.
    const OwnedBrush brush(CreateSolidBrush(fill));
    const OwnedPen pen(CreatePen(PS_SOLID, 1, outline));
    const SelectedObject brushSelected(dc, brush.Get());
    const SelectedObject penSelected(dc, pen.Get());
    Polygon(dc, corners, 3);
}

}  // namespace

int SegmentArrowAngle(LONG x1, LONG y1, LONG x2, LONG y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Also keeps a zero length out of the division below.
    if (!(len > 3.0)) return -1;
    // The angle from screen-down, in whole degrees 0..180.
    const int e = static_cast<int>(std::acos(dy / len) * 360 * kRadiansToTurns);
    // Turns e into an angle from screen-right by quadrant. (0,0) to (30,40) has e = 36 and gives
    // 306; to (-30,40) it gives 234. (0,40) to (30,0) has e = 143 and gives 53.
    int a = 0;
    if (e > 89) {
        a = (x1 < x2 && y1 >= y2) ? e - 90 : 270 - e;
    } else {
        a = (x1 < x2 || y1 >= y2) ? e + 270 : 270 - e;
    }
    if (a < 0) a += 360;
    return a % 360;
}

void DrawSegmentArrow(HDC dc, LONG x1, LONG y1, LONG x2, LONG y2, int tailWidth, COLORREF outline, COLORREF fill,
                      int length, int halfWidth) {
    const int angle = SegmentArrowAngle(x1, y1, x2, y2);
    if (angle < 0) return;
    const double a = angle * kDegreesToRadians;
    const double side = (angle - 90) * kDegreesToRadians;
    const LONG mx = (x1 + x2) / 2;
    const LONG my = (y1 + y2) / 2;
    // At angle 0, length 10 and half width 4, the tip is (mx + 10, my) and the base corners are
    // (mx, my + 4) and (mx, my - 4).
    const POINT corners[3] = {
        {mx + Trunc(length * std::cos(a)), my - Trunc(length * std::sin(a))},
        {mx + Trunc(halfWidth * std::cos(side)), my - Trunc(halfWidth * std::sin(side))},
        {mx - Trunc(halfWidth * std::cos(side)), my + Trunc(halfWidth * std::sin(side))},
    };
    FillTriangle(dc, corners, outline, fill);
    if (tailWidth != 0) {
        const OwnedPen pen(CreatePen(PS_SOLID, tailWidth, outline));
        const SelectedObject selected(dc, pen.Get());
        MoveToEx(dc, mx, my, nullptr);
        LineTo(dc, mx - Trunc(length * std::cos(a)), my + Trunc(length * std::sin(a)));
    }
}

void DrawHeadingArrow(HDC dc, LONG x, LONG y, int angle, COLORREF outline, COLORREF fill, int length, int halfWidth) {
    // The quarter turn makes angle 0 point up: the tip is at (x, y - length) and the base runs
    // along x.
    const double forward = (angle + 90) * kDegreesToRadians;
    const double side = angle * kDegreesToRadians;
    const POINT corners[3] = {
        {x + Trunc(length * std::cos(forward)), y - Trunc(length * std::sin(forward))},
        {x + Trunc(halfWidth * std::cos(side)), y - Trunc(halfWidth * std::sin(side))},
        {x - Trunc(halfWidth * std::cos(side)), y + Trunc(halfWidth * std::sin(side))},
    };
    FillTriangle(dc, corners, outline, fill);
}

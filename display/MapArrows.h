#pragma once
// The two arrow shapes of the map display: a triangle with its base on the anchor and its tip
// `length` pixels ahead, filled and outlined with a 1-pixel pen.

#include "wingdi.h"
#include "wintypes.h"

// An arrow along the segment, anchored at its midpoint; nothing for a segment of 3 pixels or
// less. A tail of `tailWidth` (0: none) runs back from the anchor.
void DrawSegmentArrow(HDC dc, LONG x1, LONG y1, LONG x2, LONG y2, int tailWidth, COLORREF outline, COLORREF fill,
                      int length, int halfWidth);
// An arrow at (x, y) pointing `angle` whole degrees counter-clockwise from screen-up.
void DrawHeadingArrow(HDC dc, LONG x, LONG y, int angle, COLORREF outline, COLORREF fill, int length, int halfWidth);

// The direction of a segment in whole degrees counter-clockwise from screen-right (0..359),
// as DrawSegmentArrow points it; -1 for a segment of 3 pixels or less.
int SegmentArrowAngle(LONG x1, LONG y1, LONG x2, LONG y2);

#pragma once
// Point and rectangle tests on pixels or map coordinates.

#include "wintypes.h"

// The straight distance, truncated.
LONG PointDistance(LONG x1, LONG y1, LONG x2, LONG y2);
bool PointsEqual(LONG x1, LONG y1, LONG x2, LONG y2);
// Every edge belongs to the rectangle.
bool PointInRect(const RECT& rect, LONG x, LONG y);
RECT RectAroundPoint(LONG x, LONG y, LONG radius);

/*
 * Stateless measurements and comparisons on integer points and rectangles.
 */
#include "display/ScreenPoints.h"

#include <cmath>

LONG PointDistance(LONG x1, LONG y1, LONG x2, LONG y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    // The cap at the largest 32-bit value keeps the cast in range; the cast drops the fraction, so
    // offsets 2 and 3 give 3.
    return static_cast<LONG>(std::fmin(std::sqrt(dx * dx + dy * dy), 2147483647.0));
}

bool PointsEqual(LONG x1, LONG y1, LONG x2, LONG y2) { return x1 == x2 && y1 == y2; }

bool PointInRect(const RECT& rect, LONG x, LONG y) {
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

RECT RectAroundPoint(LONG x, LONG y, LONG radius) { return RECT{x - radius, y - radius, x + radius, y + radius}; }

#pragma once
// Rectangle lists: a visible region is the union of non-overlapping rectangles.

#include <vector>

#include "wintypes.h"

namespace platform::wm {

bool IsEmpty(const RECT& r);
bool Intersect(const RECT& a, const RECT& b, RECT& out);
RECT Union(const RECT& a, const RECT& b);   // the bounding rectangle
RECT Offset(RECT r, int dx, int dy);
// Removes `cut` from every part; the parts stay disjoint.
void SubtractFrom(std::vector<RECT>& parts, const RECT& cut);
void IntersectWith(std::vector<RECT>& parts, const RECT& area);

}  // namespace platform::wm

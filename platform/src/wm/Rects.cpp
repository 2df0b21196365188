// Rectangle arithmetic. Rectangles are half-open: right and bottom are outside.

#include "winuser.h"

#include <algorithm>

#include "wm/RectList.h"

// Implements the Win32 rectangle calls and, below them, the helpers in platform::wm that do the
// shared arithmetic on single rectangles and on lists of disjoint ones. The public calls check
// their pointers and then pass intersection and union to those helpers. No state is kept, so a
// result depends on the arguments alone.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

// A null pointer counts as empty, and so does an inverted rectangle, not just one of zero width or
// height.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

// The result is built in a local first, so dst may be the same rectangle as a or b. An empty
// overlap stores zeros and returns FALSE.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    RECT r;
    if (!platform::wm::Intersect(*a, *b, r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    *dst = platform::wm::Union(*a, *b);
    return !IsRectEmpty(dst);
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    // Only a cut that removes a whole side leaves a rectangle; otherwise `a` stays as it is.
    RECT r = *a;
    RECT cut;
    // Subtracting {6,0,12,10} from {0,0,10,10} gives the cut {6,0,10,10}; it spans the full height
    // and touches the right side, so r becomes {0,0,6,10}. A cut equal to r moves left onto right,
    // which the empty test below turns into zeros.
    if (platform::wm::Intersect(*a, *b, cut)) {
        if (cut.top == r.top && cut.bottom == r.bottom) {
            if (cut.left == r.left) r.left = cut.right;
            else if (cut.right == r.right) r.right = cut.left;
        } else if (cut.left == r.left && cut.right == r.right) {
            if (cut.top == r.top) r.top = cut.bottom;
            else if (cut.bottom == r.bottom) r.bottom = cut.top;
        }
    }
    *dst = r;
    if (IsRectEmpty(dst)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    return TRUE;
}

namespace platform::wm {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// On false, out is left untouched, so callers may read it only after true. Rectangles that merely
// share an edge do not intersect.
bool Intersect(const RECT& a, const RECT& b, RECT& out) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (IsEmpty(r)) return false;
    out = r;
    return true;
}

// An empty operand is ignored, or its coordinates would stretch the bounding box.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

// With p {0,0,10,10} and cut {2,3,6,7} the bands are {0,0,10,3}, {0,7,10,10}, {0,3,2,7} and
// {6,3,10,7}: 84 units, which is 100 less the 16 removed.
void SubtractFrom(std::vector<RECT>& parts, const RECT& cut) {
    if (IsEmpty(cut)) return;
    std::vector<RECT> kept;
    kept.reserve(parts.size() + 4);
    for (const RECT& p : parts) {
        RECT c;
        if (!Intersect(p, cut, c)) {
            kept.push_back(p);
            continue;
        }
        // Up to four bands around the cut: above, below, then left and right of it.
        if (p.top < c.top) kept.push_back(RECT{p.left, p.top, p.right, c.top});
        if (c.bottom < p.bottom) kept.push_back(RECT{p.left, c.bottom, p.right, p.bottom});
        if (p.left < c.left) kept.push_back(RECT{p.left, c.top, c.left, c.bottom});
        if (c.right < p.right) kept.push_back(RECT{c.right, c.top, p.right, c.bottom});
    }
    parts.swap(kept);
}

void IntersectWith(std::vector<RECT>& parts, const RECT& area) {
    std::vector<RECT> kept;
    kept.reserve(parts.size());
    for (const RECT& p : parts) {
        RECT c;
        if (Intersect(p, area, c)) kept.push_back(c);
    }
    parts.swap(kept);
}

}  // namespace platform::wm

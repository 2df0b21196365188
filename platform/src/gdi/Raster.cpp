#include "gdi/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::gdi {
namespace {

using Int64 = std::int64_t;

// Dashes of a one-pixel dashed pen: 18 pixels drawn, 6 left.
constexpr int kDashOn = 18;
constexpr int kDashPeriod = 24;
// Tolerance for boundary pixels of round shapes, so exact-distance pixels count as inside.
constexpr double kEdge = 1e-9;

Int64 FloorDiv(Int64 a, Int64 b) {
    Int64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
Int64 CeilDiv(Int64 a, Int64 b) { return -FloorDiv(-a, b); }

// Range of steps i in [0, n) whose minor offset m_i = floor((2 i minor + major) / (2 major))
// lies in [mlo, mhi] (m_i never decreases).
bool MinorRange(Int64 major, Int64 minor, Int64 mlo, Int64 mhi, Int64& ilo, Int64& ihi) {
    if (mlo > mhi) return false;
    if (minor == 0) return mlo <= 0 && 0 <= mhi;
    ilo = std::max(ilo, CeilDiv(2 * major * mlo - major, 2 * minor));
    ihi = std::min(ihi, CeilDiv(2 * major * (mhi + 1) - major, 2 * minor) - 1);
    return ilo <= ihi;
}

// Steps i in [ilo, ihi] with start + s * i inside [lo, hi].
void AxisRange(Int64 start, int s, Int64 lo, Int64 hi, Int64& ilo, Int64& ihi) {
    if (s > 0) {
        ilo = std::max(ilo, lo - start);
        ihi = std::min(ihi, hi - start);
    } else if (s < 0) {
        ilo = std::max(ilo, start - hi);
        ihi = std::min(ihi, start - lo);
    } else if (start < lo || start > hi) {
        ihi = ilo - 1;
    }
}

// Interval [lo, hi] of the row y (reals) in which |x - cx| <= half.
struct Interval {
    double lo = 1.0;
    double hi = 0.0;
    bool Empty() const { return lo > hi; }
    void Hull(const Interval& other) {
        if (other.Empty()) return;
        if (Empty()) {
            *this = other;
            return;
        }
        lo = std::min(lo, other.lo);
        hi = std::max(hi, other.hi);
    }
};

Interval DiscRow(double cx, double cy, double r, double y) {
    const double dy = y - cy;
    const double rest = r * r - dy * dy;
    if (rest < -kEdge) return {};
    const double half = std::sqrt(std::max(0.0, rest));
    return {cx - half, cx + half};
}

// The band along a segment within distance r of it, between the perpendiculars at its ends. The
// terms that do not depend on the row are worked out once per segment.
struct Band {
    double ax, ay, dx, dy, reach, lengthSquared;
    bool empty;
    Band(double ax_, double ay_, double bx, double by, double r)
        : ax(ax_), ay(ay_), dx(bx - ax_), dy(by - ay_) {
        const double length = std::sqrt(dx * dx + dy * dy);
        empty = length == 0.0;
        reach = r * length;
        lengthSquared = length * length;
    }

    // The part of row y inside the band.
    Interval Row(double y) const {
        if (empty) return {};
        Interval range{-1e300, 1e300};
        auto limit = [&](double coefficient, double constant, double low, double high) {
            // low <= coefficient * x + constant <= high
            if (coefficient == 0.0) {
                if (constant < low - kEdge || constant > high + kEdge) range = {};
                return;
            }
            double a = (low - constant) / coefficient, b = (high - constant) / coefficient;
            if (a > b) std::swap(a, b);
            range.lo = std::max(range.lo, a);
            range.hi = std::min(range.hi, b);
        };
        // Perpendicular distance: |dx (y - ay) - dy (x - ax)| <= r L.
        limit(-dy, dx * (y - ay) + dy * ax, -reach, reach);
        if (range.Empty()) return {};
        // Projection onto the segment within [0, L^2].
        limit(dx, dy * (y - ay) - dx * ax, 0.0, lengthSquared);
        return range;
    }
};

void PaintInterval(const SpanTarget& target, int y, const Interval& interval, const Ink& ink) {
    if (interval.Empty()) return;
    const double lo = std::ceil(interval.lo - kEdge), hi = std::floor(interval.hi + kEdge);
    if (lo > hi) return;
    const double limit = 1 << 29;
    target.Span(y, int(std::max(lo, -limit)), int(std::min(hi, limit)) + 1, ink);
}

// Left end of row y of the ellipse inscribed in [l, r) x [t, b), and its right end (exclusive);
// false when the row misses it.
bool EllipseRow(int l, int t, int r, int b, int y, int& x0, int& x1) {
    if (r <= l || b <= t || y < t || y >= b) return false;
    const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
    const double a = (r - l) / 2.0, c = (b - t) / 2.0;
    const double dy = (y - cy) / c;
    const double rest = 1.0 - dy * dy;
    if (rest < 0.0) return false;
    const double half = a * std::sqrt(rest);
    x0 = int(std::ceil(cx - half - kEdge));
    x1 = int(std::floor(cx + half + kEdge)) + 1;
    return x0 < x1;
}

}  // namespace

void RasterThinLine(const SpanTarget& target, POINT a, POINT b, const Ink& ink, const Ink* gapInk, bool dashed,
                    int& phase) {
    const Int64 dx = Int64(b.x) - a.x, dy = Int64(b.y) - a.y;
    const Int64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const Int64 steps = std::max(adx, ady);
    const int startPhase = phase;
    phase = int((phase + steps) % kDashPeriod);
    if (steps == 0) return;
    const RECT& box = target.Bounds();
    if (IsEmptyRect(box)) return;
    const bool xMajor = adx >= ady;
    const Int64 major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const Int64 majorStart = xMajor ? a.x : a.y, minorStart = xMajor ? a.y : a.x;
    const int majorStep = xMajor ? sx : sy, minorStep = xMajor ? sy : sx;
    const Int64 majorLo = xMajor ? box.left : box.top, majorHi = (xMajor ? box.right : box.bottom) - 1;
    const Int64 minorLo = xMajor ? box.top : box.left, minorHi = (xMajor ? box.bottom : box.right) - 1;
    // Only the steps inside the clip box are walked, so a line far larger than the screen costs
    // no more than its visible part.
    Int64 ilo = 0, ihi = steps - 1;
    AxisRange(majorStart, majorStep, majorLo, majorHi, ilo, ihi);
    if (ilo > ihi) return;
    const Int64 mlo = minorStep > 0 ? minorLo - minorStart : minorStart - minorHi;
    const Int64 mhi = minorStep > 0 ? minorHi - minorStart : minorStart - minorLo;
    if (!MinorRange(major, minor, mlo, mhi, ilo, ihi)) return;
    for (Int64 i = ilo; i <= ihi; ++i) {
        const Int64 m = FloorDiv(2 * i * minor + major, 2 * major);
        const Int64 pMajor = majorStart + majorStep * i, pMinor = minorStart + minorStep * m;
        const int x = int(xMajor ? pMajor : pMinor), y = int(xMajor ? pMinor : pMajor);
        if (!dashed || (startPhase + i) % kDashPeriod < kDashOn)
            target.Pixel(x, y, ink);
        else if (gapInk)
            target.Pixel(x, y, *gapInk);
    }
}

void RasterWideLine(const SpanTarget& target, POINT a, POINT b, int width, const Ink& ink) {
    const RECT& box = target.Bounds();
    if (IsEmptyRect(box)) return;
    const double r = width / 2.0;
    // Even widths centre the line between pixel rows and columns.
    const double shift = (width % 2 == 0) ? -0.5 : 0.0;
    const double ax = a.x + shift, ay = a.y + shift, bx = b.x + shift, by = b.y + shift;
    const double top = std::max(std::ceil(std::min(ay, by) - r - kEdge), double(box.top));
    const double bottom = std::min(std::floor(std::max(ay, by) + r + kEdge), double(box.bottom - 1));
    const Band band(ax, ay, bx, by, r);
    for (double y = top; y <= bottom; y += 1.0) {
        Interval row = DiscRow(ax, ay, r, y);
        row.Hull(DiscRow(bx, by, r, y));
        row.Hull(band.Row(y));
        if (row.Empty()) continue;
        row.lo = std::max(row.lo, double(box.left) - 1.0);
        row.hi = std::min(row.hi, double(box.right));
        PaintInterval(target, int(y), row, ink);
    }
}

void StrokePolyline(const SpanTarget& target, const POINT* points, int count, bool closed) {
    const DeviceContext& dc = target.Dc();
    const Pen* pen = dc.state.pen;
    if (!pen || pen->style == PS_NULL || count < 1) return;
    const Ink ink = dc.PenInk(pen->color);
    if (ink.kind == Ink::Kind::None) return;
    const int segments = closed ? count : count - 1;
    if (pen->width > 1) {
        if (count == 1) RasterWideLine(target, points[0], points[0], pen->width, ink);
        for (int i = 0; i < segments; ++i)
            RasterWideLine(target, points[i], points[(i + 1) % count], pen->width, ink);
        return;
    }
    const bool dashed = pen->style == PS_DASH;
    const Ink gap = dc.PenInk(dc.state.bkColor);
    const Ink* gapInk = dashed && dc.state.bkMode == OPAQUE ? &gap : nullptr;
    int phase = 0;
    for (int i = 0; i < segments; ++i)
        RasterThinLine(target, points[i], points[(i + 1) % count], ink, gapInk, dashed, phase);
}

void FillPolygon(const SpanTarget& target, const POINT* points, int count, const Ink& ink) {
    if (count < 3 || ink.kind == Ink::Kind::None) return;
    const RECT& box = target.Bounds();
    if (IsEmptyRect(box)) return;
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, int(points[i].y));
        bottom = std::max(bottom, int(points[i].y));
    }
    top = std::max(top, int(box.top));
    bottom = std::min(bottom, int(box.bottom));
    std::vector<Int64> crossings;
    crossings.reserve(size_t(count));
    for (int y = top; y < bottom; ++y) {
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            POINT p = points[i], q = points[(i + 1) % count];
            if (p.y == q.y) continue;
            if (p.y > q.y) std::swap(p, q);
            if (y < p.y || y >= q.y) continue;
            // First pixel at or right of the edge on this row: ceil of the exact crossing.
            crossings.push_back(Int64(p.x) + CeilDiv(Int64(y - p.y) * (Int64(q.x) - p.x), Int64(q.y) - p.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const Int64 x0 = std::max<Int64>(crossings[k], box.left);
            const Int64 x1 = std::min<Int64>(crossings[k + 1], box.right);
            if (x0 < x1) target.Span(y, int(x0), int(x1), ink);
        }
    }
}

RowShape MakeRoundedShape(int l, int t, int r, int b, int cw, int ch, int rowFrom, int rowTo) {
    RowShape shape;
    if (r <= l || b <= t) return shape;
    cw = std::clamp(cw, 0, r - l);
    ch = std::clamp(ch, 0, b - t);
    const int first = std::max(t, rowFrom), last = std::min(b, rowTo);
    if (first >= last) return shape;
    shape.top = first;
    shape.left.resize(size_t(last - first));
    shape.right.resize(size_t(last - first));
    const int band = ch / 2;
    for (int y = first; y < last; ++y) {
        int x0 = l, x1 = r;
        int ignored = 0;
        if (cw > 0 && ch > 0 && y < t + band) {
            if (!EllipseRow(l, t, l + cw, t + ch, y, x0, ignored)) x0 = r;
            if (!EllipseRow(r - cw, t, r, t + ch, y, ignored, x1)) x1 = l;
        } else if (cw > 0 && ch > 0 && y >= b - band) {
            if (!EllipseRow(l, b - ch, l + cw, b, y, x0, ignored)) x0 = r;
            if (!EllipseRow(r - cw, b - ch, r, b, y, ignored, x1)) x1 = l;
        }
        shape.left[size_t(y - first)] = x0;
        shape.right[size_t(y - first)] = std::max(x0, x1);
    }
    return shape;
}

void DrawShape(const SpanTarget& target, int l, int t, int r, int b, int cw, int ch) {
    const DeviceContext& dc = target.Dc();
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    const Pen* pen = dc.state.pen;
    const Ink brushInk = dc.BrushInk(dc.state.brush);
    const bool noPen = !pen || pen->style == PS_NULL;
    const RECT& box = target.Bounds();
    if (IsEmptyRect(box)) return;
    // One row more on each side than can be painted, so the rows next to the clip still know
    // their neighbours.
    const int rowFrom = box.top - 1, rowTo = box.bottom + 1;
    if (noPen) {
        // Without an outline the shape is one pixel smaller to the right and bottom.
        const RowShape shape = MakeRoundedShape(l, t, r - 1, b - 1, cw, ch, rowFrom, rowTo);
        for (int y = shape.top; y < shape.Bottom(); ++y)
            target.Span(y, shape.left[size_t(y - shape.top)], shape.right[size_t(y - shape.top)], brushInk);
        return;
    }
    const Ink penInk = dc.PenInk(pen->color);
    const int grow = (pen->width - 1) / 2, shrink = pen->width / 2;
    const RowShape outer =
        MakeRoundedShape(l - grow, t - grow, r + grow, b + grow, cw + 2 * grow, ch + 2 * grow, rowFrom, rowTo);
    const RowShape inner = MakeRoundedShape(l + shrink, t + shrink, r - shrink, b - shrink, cw - 2 * shrink,
                                            ch - 2 * shrink, rowFrom, rowTo);
    for (int y = outer.top; y < outer.Bottom(); ++y) {
        const int x0 = outer.left[size_t(y - outer.top)], x1 = outer.right[size_t(y - outer.top)];
        // Interior of the inner shape: pixels whose four neighbours are all in it.
        int j0 = 0, j1 = 0;
        const int i = y - inner.top;
        if (i > 0 && i + 1 < int(inner.left.size())) {
            const size_t k = size_t(i);
            j0 = std::max({inner.left[k] + 1, inner.left[k - 1], inner.left[k + 1]});
            j1 = std::min({inner.right[k] - 1, inner.right[k - 1], inner.right[k + 1]});
        }
        if (j0 < j1) {
            target.Span(y, x0, j0, penInk);
            target.Span(y, j0, j1, brushInk);
            target.Span(y, j1, x1, penInk);
        } else {
            target.Span(y, x0, x1, penInk);
        }
    }
}

}  // namespace platform::gdi

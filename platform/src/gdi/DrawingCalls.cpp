// Pixels, lines and filled shapes.

#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/Raster.h"

using namespace platform::gdi;

namespace {

// Logical points of a call in target coordinates; reused so drawing allocates nothing per call.
const std::vector<POINT>& ToTarget(const DeviceContext& dc, const POINT* points, int count) {
    // One buffer per thread, overwritten by the next call on that thread, so the returned
    // reference must be used up before converting other points. Callers check count first: a
    // negative one would turn into a huge size here.
    thread_local std::vector<POINT> converted;
    converted.resize(size_t(count));
    for (int i = 0; i < count; ++i) converted[size_t(i)] = dc.ToTarget(points[i].x, points[i].y);
    return converted;
}

// SetPixel and GetPixel reach into the bitmap's rows directly instead of painting through a
// SpanTarget, so this test is the only clipping they get.
bool InsideClip(DeviceContext& dc, int x, int y) {
    for (const RECT& r : dc.ClipRects())
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

}  // namespace

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = PaintableDC(handle);
    if (!dc) return CLR_INVALID;
    const POINT p = dc->ToTarget(x, y);
    if (!InsideClip(*dc, p.x, p.y)) return CLR_INVALID;
    Bitmap* bitmap = dc->Target();
    // The pixel is written as it is, without the DC's mixing mode.
    const std::uint32_t value = bitmap->format->fromColor(color);
    bitmap->format->put(bitmap->Row(p.y), p.x, value);
    // Converting the stored value back tells the caller which colour the format really kept, which
    // can differ from the one asked for when the bitmap has few colours.
    return bitmap->format->toColor(value);
}

COLORREF GetPixel(HDC handle, int x, int y) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = PaintableDC(handle);
    if (!dc) return CLR_INVALID;
    const POINT p = dc->ToTarget(x, y);
    if (!InsideClip(*dc, p.x, p.y)) return CLR_INVALID;
    return dc->Target()->ColorAt(p.x, p.y);
}

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    GdiLock lock(GdiMutex());
    // LookupDC is enough because nothing is painted; the position can be set even on a DC without
    // a bitmap.
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->current;
    dc->current = {x, y};
    // A new figure starts its dash pattern from the beginning. LineTo does not reset the phase, so
    // dashes run on across the corners of connected lines.
    dc->dashPhase = 0;
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = PaintableDC(handle);
    if (!dc) return FALSE;
    // The start has to be read before `current` is overwritten below. The position is kept in
    // logical coordinates, so an origin changed between two calls moves the start of this line as
    // well.
    const POINT from = dc->ToTarget(dc->current.x, dc->current.y);
    const POINT to = dc->ToTarget(x, y);
    dc->current = {x, y};
    const Pen* pen = dc->state.pen;
    // A missing or null pen still counts as success, and the current position has already moved.
    if (!pen || pen->style == PS_NULL) return TRUE;
    const Ink ink = dc->PenInk(pen->color);
    const SpanTarget target(*dc);
    // Wide lines are drawn with the pen's ink alone; dash style and background mode matter only
    // for pens of width 1 or less.
    if (pen->width > 1) {
        RasterWideLine(target, from, to, pen->width, ink);
        return TRUE;
    }
    const bool dashed = pen->style == PS_DASH;
    const Ink gap = dc->PenInk(dc->state.bkColor);
    // The gaps between dashes are painted in the background colour only in OPAQUE mode. Otherwise
    // a null gap ink leaves those pixels as they are.
    RasterThinLine(target, from, to, ink, dashed && dc->state.bkMode == OPAQUE ? &gap : nullptr, dashed, dc->dashPhase);
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = PaintableDC(handle);
    if (!dc || !points || count < 2) return FALSE;
    const auto& converted = ToTarget(*dc, points, count);
    StrokePolyline(SpanTarget(*dc), converted.data(), count, false);
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = PaintableDC(handle);
    if (!dc || !points || count < 2) return FALSE;
    const auto& converted = ToTarget(*dc, points, count);
    const SpanTarget target(*dc);
    // The interior goes first so that the outline, drawn afterwards over the edge pixels, stays
    // visible. Both steps share one SpanTarget and so the same clip.
    FillPolygon(target, converted.data(), count, dc->BrushInk(dc->state.brush));
    StrokePolyline(target, converted.data(), count, true);
    return TRUE;
}

namespace {

// Common body of the three box calls, which differ only in corner size: none, the caller's, or the
// whole box. Sizes need no conversion because logical to target is a pure shift.
BOOL BoxShape(HDC handle, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight, bool ellipse) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = PaintableDC(handle);
    if (!dc) return FALSE;
    const POINT a = dc->ToTarget(left, top), b = dc->ToTarget(right, bottom);
    // An ellipse is a rounded box whose corners take up its full width and height: a box from (10,
    // 20) to (50, 40) gets corners of 40 by 20. The difference is made positive because the
    // corners may come in reverse order.
    if (ellipse) {
        cornerWidth = b.x - a.x < 0 ? a.x - b.x : b.x - a.x;
        cornerHeight = b.y - a.y < 0 ? a.y - b.y : b.y - a.y;
    }
    DrawShape(SpanTarget(*dc), a.x, a.y, b.x, b.y, cornerWidth, cornerHeight);
    return TRUE;
}

}  // namespace

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return BoxShape(dc, left, top, right, bottom, 0, 0, false);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
    return BoxShape(dc, left, top, right, bottom, width, height, false);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return BoxShape(dc, left, top, right, bottom, 0, 0, true);
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = PaintableDC(handle);
    Brush* brush = LookupBrush(brushHandle);
    if (!dc || !rect || !brush) return 0;
    const POINT a = dc->ToTarget(rect->left, rect->top), b = dc->ToTarget(rect->right, rect->bottom);
    // A fill copies the brush whatever the DC's mixing mode.
    const Ink ink = dc->BrushInk(brush, R2_COPYPEN);
    const SpanTarget target(*dc);
    const RECT& box = target.Bounds();
    // Limiting the rows to the clip box keeps the loop short for huge rectangles: from -1000000 to
    // 1000000 over a 480-row clip it runs 480 times. Span limits the columns itself. A rectangle
    // with top below bottom paints nothing, yet the call returns 1.
    const int top = a.y > box.top ? a.y : box.top, bottom = b.y < box.bottom ? b.y : box.bottom;
    for (int y = top; y < bottom; ++y) target.Span(y, a.x, b.x, ink);
    return 1;
}

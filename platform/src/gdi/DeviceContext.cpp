/*
 * Keeps the drawing state of a device context and turns it into clipped pixel spans. Selecting,
 * saving and restoring move counted references to pens, brushes, fonts and bitmaps, and a selected
 * non-stock bitmap also points back to its DC. For painting, PenInk and BrushInk reduce a colour
 * and mix mode to an Ink, which SpanTarget lays over the clip rectangles one row at a time. Those
 * rectangles are cached in target coordinates and depend on the bitmap, the surface clip and the
 * user clip.
 */
#include "gdi/DeviceContext.h"

namespace platform::gdi {

DeviceContext::~DeviceContext() {
    if (!surface && state.bitmap && state.bitmap->selectedInto == this) state.bitmap->selectedInto = nullptr;
    for (const DcState& s : saved) Unreference(s);
    Unreference(state);
}

// Expects a fresh DC, because the old pointers are overwritten without being released. A null
// target falls back to the stock bitmap.
void DeviceContext::InitDefaults(Bitmap* target) {
    state.pen = StockPen(BLACK_PEN);
    state.brush = StockBrush(WHITE_BRUSH);
    state.font = StockFont(SYSTEM_FONT);
    state.bitmap = target ? target : StockBitmap();
    Reference(state);
}

void DeviceContext::Reference(const DcState& s) {
    AddReference(s.pen);
    AddReference(s.brush);
    AddReference(s.font);
    AddReference(s.bitmap);
}

void DeviceContext::Unreference(const DcState& s) {
    ReleaseReference(s.pen);
    ReleaseReference(s.brush);
    ReleaseReference(s.font);
    ReleaseReference(s.bitmap);
}

HGDIOBJ DeviceContext::Select(GdiObject* object) {
    GdiObject* previous = nullptr;
    switch (object->Kind()) {
        case ObjectKind::Pen:
            previous = state.pen;
            state.pen = static_cast<Pen*>(object);
            break;
        case ObjectKind::Brush:
            previous = state.brush;
            state.brush = static_cast<Brush*>(object);
            break;
        case ObjectKind::Font:
            previous = state.font;
            state.font = static_cast<Font*>(object);
            break;
        case ObjectKind::Bitmap: {
            auto* bitmap = static_cast<Bitmap*>(object);
            // A bitmap lives in one DC at a time; the window manager's screen is never selected.
            if (surface) return nullptr;
            // A refusal returns before any field or count has changed. Stock bitmaps record no
            // owner, so several DCs can hold one at once.
            if (bitmap->selectedInto && bitmap->selectedInto != this && !bitmap->stock) return nullptr;
            previous = state.bitmap;
            if (state.bitmap && state.bitmap->selectedInto == this) state.bitmap->selectedInto = nullptr;
            state.bitmap = bitmap;
            if (!bitmap->stock) bitmap->selectedInto = this;
            // Clip rectangles are cut to the bitmap's bounds, so a bitmap of another size makes
            // the cached ones wrong.
            ClipChanged();
            break;
        }
        default:
            return nullptr;
    }
    // Adding comes first in case the object is already selected, when releasing first could drop
    // its last reference. The old handle is likewise read before the release.
    AddReference(object);
    HGDIOBJ previousHandle = previous ? previous->handle : nullptr;
    ReleaseReference(previous);
    return previousHandle;
}

int DeviceContext::Save() {
    saved.push_back(state);
    // The pushed copy owns references of its own, so an object stays counted while only a saved
    // level uses it.
    Reference(state);
    return int(saved.size());
}

bool DeviceContext::Restore(int level) {
    const int depth = int(saved.size());
    // Negative levels count back from the newest: at depth 3, -1 becomes 3 and -3 becomes 1, while
    // -4 becomes 0 and is refused.
    if (level < 0) level = depth + 1 + level;
    if (level < 1 || level > depth) return false;
    while (int(saved.size()) >= level) {
        DcState restored = std::move(saved.back());
        saved.pop_back();
        if (state.bitmap && state.bitmap->selectedInto == this) state.bitmap->selectedInto = nullptr;
        Unreference(state);
        // The saved entry's references pass to state with the move, so none are added here.
        state = std::move(restored);
        if (state.bitmap && !state.bitmap->stock && !surface) state.bitmap->selectedInto = this;
    }
    ClipChanged();
    return true;
}

const std::vector<RECT>& DeviceContext::ClipRects() {
    if (!m_clipDirty) return m_clipRects;
    m_clipDirty = false;
    m_clipRects.clear();
    if (!state.bitmap) return m_clipRects;
    const RECT bounds{0, 0, state.bitmap->width, state.bitmap->height};
    std::vector<RECT> base;
    if (surface) {
        for (const RECT& r : surfaceClip) {
            RECT inside;
            if (IntersectRects(r, bounds, inside)) base.push_back(inside);
        }
    } else {
        base.push_back(bounds);
    }
    if (!state.hasClip) {
        m_clipRects = std::move(base);
        return m_clipRects;
    }
    // User rectangles are relative to the DC's origin: with an origin of (100, 20), {10, 10, 50,
    // 50} becomes {110, 30, 150, 70}. When hasClip is set and the list is empty, no rectangle
    // results and nothing is painted.
    for (const RECT& user : state.clip) {
        const RECT moved{user.left + surfaceOrigin.x, user.top + surfaceOrigin.y,
                         user.right + surfaceOrigin.x, user.bottom + surfaceOrigin.y};
        for (const RECT& b : base) {
            RECT inside;
            if (IntersectRects(moved, b, inside)) m_clipRects.push_back(inside);
        }
    }
    return m_clipRects;
}

RECT DeviceContext::ClipBounds() {
    const auto& rects = ClipRects();
    RECT box{0, 0, 0, 0};
    bool first = true;
    for (const RECT& r : rects) {
        if (first) {
            box = r;
            first = false;
            continue;
        }
        if (r.left < box.left) box.left = r.left;
        if (r.top < box.top) box.top = r.top;
        if (r.right > box.right) box.right = r.right;
        if (r.bottom > box.bottom) box.bottom = r.bottom;
    }
    return box;
}

Ink DeviceContext::PenInk(COLORREF color, int rop2) const {
    Ink ink;
    // Real mix modes start at 1 (R2_BLACK), which leaves 0 free to mean the DC's own mode.
    if (rop2 == 0) rop2 = state.rop2;
    if (!Format() || rop2 == R2_NOP) return ink;
    ink.kind = Ink::Kind::Solid;
    ink.masks = Rop2Masks(rop2, Format()->fromColor(color));
    return ink;
}

Ink DeviceContext::BrushInk(const Brush* brush, int rop2) const {
    Ink ink;
    if (rop2 == 0) rop2 = state.rop2;
    if (!brush || brush->style == BS_NULL || !Format()) return ink;
    if (brush->style == BS_PATTERN && !brush->pattern.empty()) {
        ink.kind = Ink::Kind::Pattern;
        // The ink only borrows the brush, which must outlive it.
        ink.brush = brush;
        ink.rop2 = rop2;
        return ink;
    }
    return PenInk(brush->color, rop2);
}

void DeviceContext::PaintSpan(int y, int x0, int x1, const Ink& ink) { SpanTarget(*this).Span(y, x0, x1, ink); }

// The range a to b must already be clipped, since no bounds are checked here.
void DeviceContext::PaintPatternSpan(int y, int a, int b, const Ink& ink) {
    // Pattern brushes are tiled from the DC's origin plus the brush origin. The pairs of one
    // pattern row are worked out once per span.
    const PixelFormat* format = Format();
    BYTE* row = state.bitmap->Row(y);
    const Brush& brush = *ink.brush;
    const int ox = surfaceOrigin.x + state.brushOrg.x;
    const int oy = surfaceOrigin.y + state.brushOrg.y;
    int py = (y - oy) % brush.patternHeight;
    if (py < 0) py += brush.patternHeight;
    thread_local std::vector<MixMasks> rowMasks;
    rowMasks.resize(size_t(brush.patternWidth));
    for (int px = 0; px < brush.patternWidth; ++px)
        rowMasks[size_t(px)] =
            Rop2Masks(ink.rop2, format->fromColor(brush.PatternColor(px, py, state.textColor, state.bkColor)));
    // With width 8, origin 5 and a = 3, the remainder -2 becomes 6, and the loop goes on through
    // 7, 0, 1.
    int px = (a - ox) % brush.patternWidth;
    if (px < 0) px += brush.patternWidth;
    for (int x = a; x < b; ++x) {
        format->put(row, x, ApplyMix(format->get(row, x), rowMasks[size_t(px)]));
        if (++px == brush.patternWidth) px = 0;
    }
}

SpanTarget::SpanTarget(DeviceContext& dc) : m_dc(dc) {
    m_bitmap = dc.Target();
    m_format = dc.Format();
    const std::vector<RECT>& rects = dc.ClipRects();
    if (!m_bitmap || !m_format || rects.empty()) return;   // empty bounds: nothing is painted
    // These pointers reach into the DC's cached vector, so a SpanTarget must not be used once the
    // clip has been rebuilt.
    m_clip = rects.data();
    m_clipEnd = rects.data() + rects.size();
    m_single = rects.size() == 1;
    m_bounds = dc.ClipBounds();
}

// Spans are half-open: 5 to 20 against a rectangle from 10 to 15 paints pixels 10 to 14. An ink
// that is not Solid goes to PaintPatternSpan, which dereferences its brush, so an ink without one
// must be filtered out beforehand.
void SpanTarget::SpanInRects(int y, int x0, int x1, const Ink& ink) const {
    for (const RECT* r = m_clip; r != m_clipEnd; ++r) {
        if (y < r->top || y >= r->bottom) continue;
        const int a = x0 > r->left ? x0 : r->left;
        const int b = x1 < r->right ? x1 : r->right;
        if (a >= b) continue;
        if (ink.kind == Ink::Kind::Solid) {
            m_format->span(m_bitmap->Row(y), a, b, ink.masks.andMask, ink.masks.xorMask);
        } else {
            m_dc.PaintPatternSpan(y, a, b, ink);
        }
    }
}

}  // namespace platform::gdi

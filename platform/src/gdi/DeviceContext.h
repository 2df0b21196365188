#pragma once
// A device context: a painter over one bitmap with a small state (pen, brush, font, colours,
// origins, clip) that SaveDC and RestoreDC push and pop. Coordinates handed to the painting
// operations are target coordinates (pixels of the bitmap); the DC turns logical coordinates
// into them with its origins.

#include <vector>

#include "gdi/GdiObjects.h"

namespace platform::gdi {

struct DcState {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT brushOrg{0, 0};
    bool hasClip = false;
    std::vector<RECT> clip;   // device coordinates (relative to the DC's origin), disjoint
};

// What a span paints with: nothing, one value through an (and, xor) pair, or a pattern brush.
struct Ink {
    enum class Kind { None, Solid, Pattern } kind = Kind::None;
    MixMasks masks{0xFFFFFFFFu, 0};
    const Brush* brush = nullptr;
    int rop2 = R2_COPYPEN;
};

class DeviceContext : public GdiObject {
public:
    DeviceContext() : GdiObject(ObjectKind::DeviceContext) {}
    ~DeviceContext() override;

    // The black pen, white brush and system font on `target` (a surface DC's screen) or, for a
    // memory DC, on the stock 1x1 bitmap.
    void InitDefaults(Bitmap* target = nullptr);
    // Replaces the object of the kind in the current state; returns the previous one's handle,
    // NULL when the object cannot be selected here.
    HGDIOBJ Select(GdiObject* object);
    int Save();
    bool Restore(int level);

    Bitmap* Target() const { return state.bitmap; }
    const PixelFormat* Format() const { return state.bitmap ? state.bitmap->format : nullptr; }
    // Offset from logical to target coordinates.
    POINT Offset() const {
        return {state.viewportOrg.x - state.windowOrg.x + surfaceOrigin.x,
                state.viewportOrg.y - state.windowOrg.y + surfaceOrigin.y};
    }
    // Far-off coordinates are held to +-2^29 so that no later sum or product of two overflows
    // 64 bits.
    POINT ToTarget(int x, int y) const {
        const POINT o = Offset();
        auto hold = [](long long v) {
            constexpr long long kLimit = 1LL << 29;
            return LONG(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
        };
        return {hold(static_cast<long long>(x) + o.x), hold(static_cast<long long>(y) + o.y)};
    }
    RECT ToTarget(const RECT& r) const {
        const POINT a = ToTarget(r.left, r.top), b = ToTarget(r.right, r.bottom);
        return {a.x, a.y, b.x, b.y};
    }
    // The disjoint rectangles (target coordinates) that painting may touch.
    const std::vector<RECT>& ClipRects();
    RECT ClipBounds();
    void ClipChanged() { m_clipDirty = true; }

    // Painting in target coordinates, clipped (a drawing of many spans paints them through a
    // SpanTarget).
    void PaintSpan(int y, int x0, int x1, const Ink& ink);
    // Pixels [a, b) of row y, inside the clip, with a pattern brush.
    void PaintPatternSpan(int y, int a, int b, const Ink& ink);
    // Inks with the DC's mixing mode, or with `rop2` when given (fills that ignore the mode).
    Ink PenInk(COLORREF color, int rop2 = 0) const;
    Ink BrushInk(const Brush* brush, int rop2 = 0) const;

    DcState state;
    std::vector<DcState> saved;
    POINT current{0, 0};   // logical current position (MoveToEx / LineTo)
    int dashPhase = 0;     // position within the dash pattern, carried from segment to segment

    // Surface DCs (the window manager's painting on its screen bitmap).
    bool surface = false;
    POINT surfaceOrigin{0, 0};
    std::vector<RECT> surfaceClip;   // target coordinates, disjoint

private:
    void Reference(const DcState& s);
    void Unreference(const DcState& s);

    bool m_clipDirty = true;
    std::vector<RECT> m_clipRects;
};

// The target bitmap and clip of one drawing, looked up once for all its spans. It lives no longer
// than the drawing call: the DC's clip and bitmap stay as they are meanwhile.
class SpanTarget {
public:
    explicit SpanTarget(DeviceContext& dc);

    // Pixels [x0, x1) of row y (target coordinates), clipped.
    void Span(int y, int x0, int x1, const Ink& ink) const {
        if (ink.kind == Ink::Kind::None || y < m_bounds.top || y >= m_bounds.bottom) return;
        if (x0 < m_bounds.left) x0 = m_bounds.left;
        if (x1 > m_bounds.right) x1 = m_bounds.right;
        if (x0 >= x1) return;
        if (m_single && ink.kind == Ink::Kind::Solid) {
            m_format->span(m_bitmap->Row(y), x0, x1, ink.masks.andMask, ink.masks.xorMask);
            return;
        }
        SpanInRects(y, x0, x1, ink);
    }
    void Pixel(int x, int y, const Ink& ink) const { Span(y, x, x + 1, ink); }
    // The box around the clip; empty when nothing can be painted.
    const RECT& Bounds() const { return m_bounds; }
    DeviceContext& Dc() const { return m_dc; }

private:
    void SpanInRects(int y, int x0, int x1, const Ink& ink) const;

    DeviceContext& m_dc;
    Bitmap* m_bitmap = nullptr;
    const PixelFormat* m_format = nullptr;
    const RECT* m_clip = nullptr;
    const RECT* m_clipEnd = nullptr;
    bool m_single = false;   // one clip rectangle: it is the bounds
    RECT m_bounds{0, 0, 0, 0};
};

// The device context behind a handle when it has a bitmap to paint on; null otherwise. The
// caller holds GdiLock.
inline DeviceContext* PaintableDC(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc && dc->Target() ? dc : nullptr;
}

}  // namespace platform::gdi

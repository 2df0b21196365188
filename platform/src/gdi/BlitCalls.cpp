// Block transfers: PatBlt, BitBlt, StretchBlt and the colour-keyed TransparentImage.

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/DeviceContext.h"

using namespace platform::gdi;

namespace {

// Bits 16 to 23 hold the truth table, so SRCCOPY, 0x00CC0020, gives 0xCC. Bit i of it is the
// result for the inputs read as i = 4P + 2S + D.
BYTE Rop3Code(DWORD rop) { return BYTE((rop >> 16) & 0xFF); }
// Shifting by two lines up each entry having S = 1 with its twin having S = 0; a difference in the
// pairs kept by 0x33 means the source matters. 0xCC gives 0x33, while 0xF0 (PATCOPY) gives 0.
bool UsesSource(BYTE code) { return (((code >> 2) ^ code) & 0x33) != 0; }
// The same test for the pattern, whose twin entries lie four bits apart: 0xF0 gives 0x0F, 0xCC
// gives 0.
bool UsesPattern(BYTE code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

struct Source {
    const Bitmap* bitmap = nullptr;
    COLORREF bkColor = RGB(255, 255, 255);   // colour that becomes 1 in a monochrome destination
};

// Converts one source pixel value into the destination's format.
std::uint32_t ConvertPixel(std::uint32_t value, const PixelFormat& from, const PixelFormat& to,
                           const Source& source, const DcState& destination) {
    if (from.bitsPerPixel == to.bitsPerPixel || (from.bitsPerPixel > 1 && to.bitsPerPixel > 1)) return value;
    // A monochrome source takes its colours from the destination DC: 1 becomes the background
    // colour, 0 the text colour. The opposite direction yields 1 only for the source's background
    // colour.
    if (from.bitsPerPixel == 1) return to.fromColor(value ? destination.bkColor : destination.textColor);
    return from.toColor(value) == source.bkColor ? 1u : 0u;
}

// Source coordinate for each destination offset of a stretch: the source pixel under the
// centre of the destination pixel. Negative sizes mirror.
void MapAxis(int destinationSize, int sourceStart, int sourceSize, std::vector<int>& map) {
    const int n = destinationSize < 0 ? -destinationSize : destinationSize;
    const long long s = sourceSize < 0 ? -sourceSize : sourceSize;
    const bool mirror = (destinationSize < 0) != (sourceSize < 0);
    map.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Doubling keeps the half-pixel centre in integers, and k stays within 0 to s - 1.
        // Enlarging 2 pixels to 4 gives 0, 0, 1, 1; shrinking 4 to 2 gives 1, 3.
        const long long k = (2LL * i + 1) * s / (2LL * n);
        map[size_t(i)] = mirror ? sourceStart + int(s - 1 - k) : sourceStart + int(k);
    }
}

// The caller sets rop, keyed and key; Prepare fills in the rest. Without a source bitmap both maps
// stay empty, so they may be indexed only when a source is used.
struct Transfer {
    RECT destination;   // target coordinates of the destination, normalised
    Source source;
    std::vector<int> columns;   // source x for each destination column of the rectangle
    std::vector<int> rows;      // source y for each destination row
    BYTE rop = 0xCC;
    bool keyed = false;
    COLORREF key = 0;
};

// Source positions come from the maps alone, so plain, stretched and mirrored transfers share one
// loop. The caller must hold the GDI lock.
void Run(DeviceContext& dc, const Transfer& t) {
    Bitmap* target = dc.Target();
    const PixelFormat& to = *target->format;
    const bool useSource = t.source.bitmap && (UsesSource(t.rop) || t.keyed);
    const bool usePattern = UsesPattern(t.rop);
    const Brush* brush = dc.state.brush;
    const bool patterned = usePattern && brush && brush->style == BS_PATTERN && !brush->pattern.empty();
    const std::uint32_t solidPattern =
        usePattern && brush && brush->style != BS_NULL ? to.fromColor(brush->color) : 0;
    const PixelFormat* from = useSource ? t.source.bitmap->format : nullptr;
    // Copying bytes is right only when no pixel needs a key test, mixing or conversion.
    const bool plainCopy = useSource && !t.keyed && t.rop == 0xCC && from->bitsPerPixel == to.bitsPerPixel &&
                           to.bitsPerPixel >= 24;
    const int bytesPerPixel = to.bitsPerPixel / 8;
    thread_local std::vector<std::uint32_t> sourceRow;

    // Rows run away from the source when copying inside one bitmap, so none is read after it
    // was written.
    const bool sameBitmap = useSource && t.source.bitmap == target;
    const int height = t.destination.bottom - t.destination.top;
    // Moving rows 0 to 9 down to 1 to 10 has to start at row 10: from the top, row 1 would be
    // overwritten before it was read as the source of row 2.
    const bool upward = sameBitmap && height > 0 && t.rows[0] < t.destination.top;
    for (const RECT& clip : dc.ClipRects()) {
        RECT area;
        if (!IntersectRects(clip, t.destination, area)) continue;
        for (int step = 0; step < area.bottom - area.top; ++step) {
            const int y = upward ? area.bottom - 1 - step : area.top + step;
            const int sy = useSource ? t.rows[size_t(y - t.destination.top)] : 0;
            if (useSource && (sy < 0 || sy >= t.source.bitmap->height)) continue;
            BYTE* row = target->Row(y);
            const BYTE* sourceBytes = useSource ? t.source.bitmap->Row(sy) : nullptr;
            int x0 = area.left, x1 = area.right;
            // A map only rises or only falls, so trimming its two ends leaves a run that lies
            // wholly inside the source.
            if (useSource) {
                // Columns whose source lies outside the source bitmap are left alone.
                while (x0 < x1) {
                    const int sx = t.columns[size_t(x0 - t.destination.left)];
                    if (sx >= 0 && sx < t.source.bitmap->width) break;
                    ++x0;
                }
                while (x1 > x0) {
                    const int sx = t.columns[size_t(x1 - 1 - t.destination.left)];
                    if (sx >= 0 && sx < t.source.bitmap->width) break;
                    --x1;
                }
                if (x0 >= x1) continue;
            }
            if (plainCopy) {
                const int sx0 = t.columns[size_t(x0 - t.destination.left)];
                const int sx1 = t.columns[size_t(x1 - 1 - t.destination.left)];
                // Steps within one map differ by at most one, so equal end-to-end distances mean
                // that each step is exactly 1, with no scaling or mirroring. The two runs can
                // overlap in one row, hence memmove.
                if (sx1 - sx0 == x1 - 1 - x0) {
                    const size_t n = size_t(x1 - x0) * size_t(bytesPerPixel);
                    std::memmove(row + size_t(x0) * bytesPerPixel, sourceBytes + size_t(sx0) * bytesPerPixel, n);
                    continue;
                }
            }
            if (useSource) {
                // Read the whole source run first: source and destination may be one row.
                sourceRow.resize(size_t(x1 - x0));
                for (int x = x0; x < x1; ++x) {
                    const int sx = t.columns[size_t(x - t.destination.left)];
                    const bool inside = sx >= 0 && sx < t.source.bitmap->width;
                    sourceRow[size_t(x - x0)] = inside ? from->get(sourceBytes, sx) : 0xFFFFFFFFu;
                }
            }
            for (int x = x0; x < x1; ++x) {
                std::uint32_t s = 0;
                if (useSource) {
                    const std::uint32_t raw = sourceRow[size_t(x - x0)];
                    if (raw == 0xFFFFFFFFu) continue;
                    // The key is compared as a source colour, before conversion, and a match
                    // leaves the destination pixel as it was. The mask drops the top byte of the
                    // COLORREF, which is not a colour channel.
                    if (t.keyed && from->toColor(raw) == (t.key & 0xFFFFFF)) continue;
                    s = ConvertPixel(raw, *from, to, t.source, dc.state);
                }
                std::uint32_t p = solidPattern;
                if (patterned) {
                    // The tile is anchored to the surface and brush origins, not to the rectangle,
                    // so neighbouring transfers continue one pattern. C++ remainders keep the
                    // sign: with width 8, an offset of -3 gives -3, then 5.
                    const int ox = dc.surfaceOrigin.x + dc.state.brushOrg.x;
                    const int oy = dc.surfaceOrigin.y + dc.state.brushOrg.y;
                    int px = (x - ox) % brush->patternWidth, py = (y - oy) % brush->patternHeight;
                    if (px < 0) px += brush->patternWidth;
                    if (py < 0) py += brush->patternHeight;
                    p = to.fromColor(brush->PatternColor(px, py, dc.state.textColor, dc.state.bkColor));
                }
                // With p and s known, the operation depends on the destination alone, which a pair
                // of masks can express.
                const MixMasks masks = Rop3Masks(t.rop, p, s);
                to.put(row, x, ApplyMix(to.get(row, x), masks));
            }
        }
    }
}

// Sets up a transfer from logical rectangles. Source null: the operation takes no source.
bool Prepare(DeviceContext& dc, int x, int y, int w, int h, DeviceContext* sourceDC, const Bitmap* sourceBitmap,
             int sx, int sy, int sw, int sh, Transfer& t) {
    if (w == 0 || h == 0) return false;
    const POINT a = dc.ToTarget(x, y);
    // Only the corner is mapped; the sizes are used as they are. A corner at 100 with w = -20
    // covers 80 to 100, and the sign of w lives on as mirroring in the maps.
    t.destination = {std::min(a.x, a.x + w), std::min(a.y, a.y + h), std::max(a.x, a.x + w), std::max(a.y, a.y + h)};
    if (sourceBitmap) {
        if (sw == 0 || sh == 0) return false;
        const POINT s = sourceDC ? sourceDC->ToTarget(sx, sy) : POINT{sx, sy};
        t.source.bitmap = sourceBitmap;
        t.source.bkColor = sourceDC ? sourceDC->state.bkColor : RGB(255, 255, 255);
        // A negative destination size runs from x + w to x; map from its left edge.
        MapAxis(w, s.x + (sw < 0 ? sw : 0), sw, t.columns);
        MapAxis(h, s.y + (sh < 0 ? sh : 0), sh, t.rows);
    }
    return true;
}

BOOL StretchCommon(HDC destination, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
                   DWORD rop) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = PaintableDC(destination);
    if (!dc) return FALSE;
    Transfer t;
    t.rop = Rop3Code(rop);
    DeviceContext* sourceDC = nullptr;
    // The source handle is looked up only if the operation reads it, so BitBlt with PATCOPY
    // accepts a null source.
    if (UsesSource(t.rop)) {
        sourceDC = PaintableDC(source);
        if (!sourceDC) return FALSE;
    }
    // False means an empty rectangle, which counts as success with nothing drawn.
    if (!Prepare(*dc, x, y, w, h, sourceDC, sourceDC ? sourceDC->Target() : nullptr, sx, sy, sw, sh, t)) return TRUE;
    Run(*dc, t);
    return TRUE;
}

}  // namespace

BOOL PatBlt(HDC destination, int x, int y, int width, int height, DWORD rop) {
    if (UsesSource(Rop3Code(rop))) return FALSE;
    return StretchCommon(destination, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    return StretchCommon(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    return StretchCommon(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                         rop);
}

BOOL TransparentImage(HDC destination, LONG x, LONG y, LONG width, LONG height, HANDLE source, LONG sourceX,
                      LONG sourceY, LONG sourceWidth, LONG sourceHeight, COLORREF transparentColor) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = PaintableDC(destination);
    if (!dc) return FALSE;
    // The source is a device context or a bitmap.
    DeviceContext* sourceDC = PaintableDC(static_cast<HDC>(source));
    // A bare bitmap has no origin or background colour, so Prepare then takes the source
    // coordinates as bitmap pixels and white as the background.
    const Bitmap* sourceBitmap = sourceDC ? sourceDC->Target() : LookupBitmap(source);
    if (!sourceBitmap) return FALSE;
    // Negative sizes fail here instead of mirroring as in StretchBlt. After this check Prepare has
    // no reason left to return false.
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
    Transfer t;
    t.rop = 0xCC;
    t.keyed = true;
    t.key = transparentColor;
    if (!Prepare(*dc, x, y, width, height, sourceDC, sourceBitmap, sourceX, sourceY, sourceWidth, sourceHeight, t))
        return FALSE;
    Run(*dc, t);
    return TRUE;
}

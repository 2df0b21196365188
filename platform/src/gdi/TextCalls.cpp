// Fonts and text: CreateFontIndirectW, DrawTextW, ExtTextOutW, extents and metrics.

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/DeviceContext.h"
#include "gdi/GlyphCache.h"

using namespace platform::gdi;

namespace {

// A DC without a font gets the default key, so measuring, drawing and metrics still agree with
// each other.
FontKey KeyOf(const DeviceContext& dc) {
    return dc.state.font ? KeyForLogFont(dc.state.font->logFont) : FontKey{};
}

// A negative count means the text ends at its terminating zero; otherwise the count is taken as it
// is and no terminator is looked for.
int TextLength(LPCWSTR text, int count) {
    if (!text) return 0;
    if (count >= 0) return count;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

// Width of the text; `partial`, when given, receives the extent after each code unit.
int Measure(const FontKey& key, const WCHAR* text, int count, int* partial) {
    GlyphCache& cache = GlyphCache::Instance();
    int width = 0;
    for (int i = 0; i < count;) {
        int units = 1;
        const char32_t c = DecodeUtf16(text, count, i, units);
        width += cache.Get(key, c).advance;
        // Both halves of a surrogate pair receive the extent after the whole character, so a limit
        // that admits the first half admits the second too and callers do not cut a pair in two.
        for (int k = 0; k < units; ++k)
            if (partial) partial[i + k] = width;
        i += units;
    }
    return width;
}

// Blends one colour into a pixel with coverage `alpha` (0..255), rounding to nearest.
BYTE Mix(BYTE destination, BYTE color, unsigned alpha) {
    // Adding 127 before dividing does the rounding: destination 10, color 20, alpha 200 gives (550
    // + 4000 + 127) / 255 = 18, where plain truncation would give 17. Alpha 0 and 255 return
    // destination and color exactly.
    return BYTE((destination * (255 - alpha) + color * alpha + 127) / 255);
}

// Draws the glyphs with the pen position starting at target x and the text cell's top at `top`,
// inside the DC's clip and, when given, inside `limit` (target coordinates).
void PaintText(DeviceContext& dc, const FontKey& key, int x, int top, const WCHAR* text, int count,
               const int* advances, const RECT* limit, COLORREF color) {
    // Used without a null check, so callers must have made sure that the DC has a target bitmap.
    Bitmap* target = dc.Target();
    const PixelFormat& format = *target->format;
    GlyphCache& cache = GlyphCache::Instance();
    const int baseline = top + cache.Metrics(key).ascent;
    const std::uint32_t solid = format.fromColor(color);
    const BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    // Being thread_local, the vector keeps its capacity between calls, so repeated text output
    // seldom allocates; it must be cleared first because it still holds the previous call's
    // rectangles.
    thread_local std::vector<RECT> clips;
    clips.clear();
    for (const RECT& c : dc.ClipRects()) {
        RECT inside = c;
        if (limit && !IntersectRects(c, *limit, inside)) continue;
        clips.push_back(inside);
    }
    int penX = x;
    for (int i = 0; i < count;) {
        int units = 1;
        const char32_t c = DecodeUtf16(text, count, i, units);
        const Glyph& glyph = cache.Get(key, c);
        // Rows count downwards while glyph.top counts up from the baseline: top 10 and ascent 12
        // put the baseline at 22, and a glyph.top of 9 starts the glyph at row 13.
        const int gx = penX + glyph.left, gy = baseline - glyph.top;
        // Partly covered pixels are blended with what is already there, so the clip rectangles
        // must not overlap: a pixel visited twice would take on too much of the text colour.
        for (const RECT& clip : clips) {
            const int y0 = std::max(gy, int(clip.top)), y1 = std::min(gy + glyph.height, int(clip.bottom));
            const int x0 = std::max(gx, int(clip.left)), x1 = std::min(gx + glyph.width, int(clip.right));
            for (int y = y0; y < y1; ++y) {
                BYTE* row = target->Row(y);
                // Coverage is one byte per pixel in rows of glyph.width without padding, indexed
                // from the glyph's own corner, so a glyph cut off at the left starts reading at x0
                // - gx.
                const BYTE* coverage = glyph.coverage.data() + size_t(y - gy) * size_t(glyph.width);
                if (format.bitsPerPixel == 24) {
                    // The common case, bytes blue, green, red: blend in place.
                    BYTE* p = row + size_t(x0) * 3;
                    for (int px = x0; px < x1; ++px, p += 3) {
                        const unsigned alpha = coverage[px - gx];
                        if (alpha == 0) continue;
                        p[0] = Mix(p[0], b, alpha);
                        p[1] = Mix(p[1], g, alpha);
                        p[2] = Mix(p[2], r, alpha);
                    }
                    continue;
                }
                for (int px = x0; px < x1; ++px) {
                    const unsigned alpha = coverage[px - gx];
                    if (alpha == 0) continue;
                    // Full coverage needs no blend. One-bit targets cannot show a blend, so there
                    // coverage of 128 or more sets the pixel and less leaves it untouched.
                    if (alpha == 255 || format.bitsPerPixel == 1) {
                        if (alpha >= 128) format.put(row, px, solid);
                        continue;
                    }
                    // Mix works on single channels, so the native value is converted to a COLORREF
                    // and back around the blend.
                    const COLORREF under = format.toColor(format.get(row, px));
                    const COLORREF mixed = RGB(Mix(GetRValue(under), r, alpha), Mix(GetGValue(under), g, alpha),
                                               Mix(GetBValue(under), b, alpha));
                    format.put(row, px, format.fromColor(mixed));
                }
            }
        }
        // Caller-supplied advances count per code unit, not per character, so both entries of a
        // surrogate pair are added: 12 and 0 move the pen by 12.
        if (advances) {
            for (int k = 0; k < units; ++k) penX += advances[i + k];
        } else {
            penX += glyph.advance;
        }
        i += units;
    }
}

void FillBackground(DeviceContext& dc, const RECT& area, const RECT* limit) {
    RECT box = area;
    if (limit && !IntersectRects(area, *limit, box)) return;
    // R2_COPYPEN replaces the destination, so the background colour is not combined with the
    // pixels under it.
    const Ink ink = dc.PenInk(dc.state.bkColor, R2_COPYPEN);
    const SpanTarget target(dc);
    for (int y = box.top; y < box.bottom; ++y) target.Span(y, box.left, box.right, ink);
}

// One line of DrawTextW: a range of the prepared text.
struct Line {
    int start = 0;
    int count = 0;
    int width = 0;
};

// From 0x2E80 on lie the East Asian scripts, which are written without spaces, so a line may end
// after any such character.
bool BreaksAfter(WCHAR c) { return c == u' ' || c >= 0x2E80; }

// Splits the text into lines at CR LF, CR or LF (unless single-line) and, with word breaking,
// where the next word would pass `maxWidth`.
std::vector<Line> SplitLines(const FontKey& key, const std::u16string& text, UINT format, int maxWidth) {
    std::vector<Line> lines;
    const int n = int(text.size());
    // extents[k] is the width of the first k code units, with a leading 0, so the width of any
    // range is one subtraction: advances 5, 6, 7 give 0, 5, 11, 18, and units 1 to 2 measure 18 -
    // 5 = 13. The text is measured only once however often it is split. Empty text still yields
    // one empty line.
    std::vector<int> extents(size_t(n) + 1, 0);
    if (n > 0) Measure(key, text.data(), n, extents.data() + 1);
    auto widthOf = [&](int start, int end) { return extents[size_t(end)] - extents[size_t(start)]; };
    int start = 0;
    while (true) {
        int end = n;
        if (!(format & DT_SINGLELINE)) {
            end = start;
            while (end < n && text[size_t(end)] != u'\r' && text[size_t(end)] != u'\n') ++end;
        }
        // Word breaking inside [start, end).
        int lineStart = start;
        // Each pass emits one wrapped line, and lineStart moves forward every time, so the loop
        // ends. With 10-pixel characters and maxWidth 40, "ab cd" (50 wide) finds its last fitting
        // break after the space, cut = 3, emits "ab" with width 20 and leaves "cd" for the push
        // after the loop.
        while ((format & DT_WORDBREAK) && widthOf(lineStart, end) > maxWidth) {
            int cut = -1;
            for (int k = lineStart; k < end; ++k) {
                if (widthOf(lineStart, k + 1) > maxWidth) break;
                if (BreaksAfter(text[size_t(k)])) cut = k + 1;
            }
            if (cut <= lineStart) break;   // one word wider than the rectangle stays whole
            // Spaces at the break are left out of the line's count and width, so centred and
            // right-aligned lines are placed by their visible text; the next line still starts
            // after them.
            int shown = cut;
            while (shown > lineStart && text[size_t(shown - 1)] == u' ') --shown;
            lines.push_back({lineStart, shown - lineStart, widthOf(lineStart, shown)});
            lineStart = cut;
        }
        lines.push_back({lineStart, end - lineStart, widthOf(lineStart, end)});
        // A break is CR LF, CR or LF; one at the very end adds no empty line.
        int next = end + 1;
        // Without this step CR LF would count as two breaks and add an empty line between the two
        // halves.
        if (end < n && text[size_t(end)] == u'\r' && next < n && text[size_t(next)] == u'\n') ++next;
        if (next >= n) break;
        start = next;
    }
    return lines;
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    GdiLock lock(GdiMutex());
    if (!logFont) return nullptr;
    auto font = std::make_unique<Font>();
    font->logFont = *logFont;
    // The face name may fill the whole array without a terminator; ending the copy here keeps
    // later readers inside it.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(InsertObject(std::move(font)));
}

int DrawTextW(HDC handle, LPCWSTR text, int count, LPRECT rect, UINT format) {
    // Taken before the handle lookup and held until return, because the DC pointer is used
    // throughout the call.
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !rect || !text) return 0;
    const int length = TextLength(text, count);
    // Prefix characters: "&x" shows x, "&&" shows "&".
    std::u16string prepared;
    prepared.reserve(size_t(length));
    for (int i = 0; i < length; ++i) {
        const WCHAR c = text[i];
        if (c == u'&' && !(format & DT_NOPREFIX)) {
            if (i + 1 < length && text[i + 1] == u'&') {
                prepared.push_back(u'&');
                ++i;
            }
            // Only the ampersand is dropped; the next pass copies the character after it, so
            // "&File" becomes "File" and a lone "&" at the end disappears.
            continue;
        }
        // SplitLines does not break single-line text, so a CR or LF left in would be measured and
        // drawn as a character.
        if ((format & DT_SINGLELINE) && (c == u'\r' || c == u'\n')) continue;
        prepared.push_back(c);
    }
    const FontKey key = KeyOf(*dc);
    const int lineHeight = GlyphCache::Instance().Metrics(key).Height();
    const std::vector<Line> lines = SplitLines(key, prepared, format, int(rect->right - rect->left));
    const int total = lineHeight * int(lines.size());
    // Measuring only changes the right and bottom edges and returns before the target check, so it
    // works on a DC without a bitmap.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    if (!dc->Target()) return 0;
    int top = rect->top;
    // Vertical placement applies only to single-line text. A rectangle from 10 to 40 with line
    // height 16 centres at 10 + (30 - 16) / 2 = 17; text taller than the rectangle starts above
    // it.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    const RECT limit = dc->ToTarget(*rect);
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : &limit;
    int y = top;
    for (const Line& line : lines) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        // Layout runs in the DC's coordinates and only the corner is converted; width and height
        // are added afterwards as pixels, which relies on ToTarget shifting without scaling.
        const POINT at = dc->ToTarget(x, y);
        // The background has to come before the glyphs, since PaintText blends their edges with
        // the pixels it finds.
        if (dc->state.bkMode == OPAQUE)
            FillBackground(*dc, RECT{at.x, at.y, at.x + line.width, at.y + lineHeight}, clip);
        PaintText(*dc, key, at.x, at.y, prepared.data() + line.start, line.count, nullptr, clip, dc->state.textColor);
        y += lineHeight;
    }
    // The distance from the rectangle's top to the bottom of the text: an offset of 7 and one line
    // of 16 return 23.
    return (top - rect->top) + total;
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* advances) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !dc->Target()) return FALSE;
    RECT limit{};
    if (rect) limit = dc->ToTarget(*rect);
    // An opaque rectangle is filled with the background colour; without one nothing is filled.
    if ((options & ETO_OPAQUE) && rect) FillBackground(*dc, limit, nullptr);
    // Missing text is a success, not an error, and is checked after the fill, so the call can
    // serve just to paint a rectangle.
    if (!text || count == 0) return TRUE;
    const FontKey key = KeyOf(*dc);
    int width = 0;
    if (advances) {
        for (UINT i = 0; i < count; ++i) width += advances[i];
    } else {
        width = Measure(key, text, int(count), nullptr);
    }
    const POINT at = dc->ToTarget(x, y);
    const RECT* clip = (options & ETO_CLIPPED) && rect ? &limit : nullptr;
    // With ETO_OPAQUE the rectangle is the background, so the text cell is not filled as well.
    if (dc->state.bkMode == OPAQUE && !(options & ETO_OPAQUE))
        FillBackground(*dc, RECT{at.x, at.y, at.x + width, at.y + GlyphCache::Instance().Metrics(key).Height()}, clip);
    PaintText(*dc, key, at.x, at.y, text, int(count), advances, clip, dc->state.textColor);
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int count, LPSIZE size) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    // Null text is accepted with a count of 0 and gives width 0 with the full line height.
    if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
    const FontKey key = KeyOf(*dc);
    size->cx = Measure(key, text, count, nullptr);
    size->cy = GlyphCache::Instance().Metrics(key).Height();
    return TRUE;
}

BOOL GetTextExtentExPointW(HDC handle, LPCWSTR text, int count, int maxExtent, int* fitCount, int* partialExtents,
                           LPSIZE size) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc || count < 0 || (!text && count > 0)) return FALSE;
    const FontKey key = KeyOf(*dc);
    // Here extents[i] already includes unit i, without the leading 0 that SplitLines uses.
    std::vector<int> extents(size_t(count) + 1, 0);
    const int width = Measure(key, text, count, extents.data());
    if (partialExtents)
        std::copy(extents.begin(), extents.begin() + count, partialExtents);
    // Counts the leading units whose extent does not pass maxExtent, an exact fit included:
    // extents 7, 14, 20 with maxExtent 15 give 2.
    if (fitCount) {
        int fit = 0;
        while (fit < count && extents[size_t(fit)] <= maxExtent) ++fit;
        *fitCount = fit;
    }
    if (size) {
        // The size covers the whole text, not just the part that fits.
        size->cx = width;
        size->cy = GlyphCache::Instance().Metrics(key).Height();
    }
    return TRUE;
}

BOOL GetTextMetricsW(HDC handle, LPTEXTMETRICW metrics) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !metrics) return FALSE;
    const FontKey key = KeyOf(*dc);
    const FontMetrics m = GlyphCache::Instance().Metrics(key);
    // Members not set below, such as tmExternalLeading and tmOverhang, read as zero.
    std::memset(metrics, 0, sizeof(*metrics));
    metrics->tmHeight = m.Height();
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = std::max(0, m.Height() - key.pixelSize);
    metrics->tmAveCharWidth = GlyphCache::Instance().Get(key, U'x').advance;
    // An estimate from the pixel size and the advance of "W", not a maximum over the font's
    // glyphs.
    metrics->tmMaxCharWidth = std::max(key.pixelSize, GlyphCache::Instance().Get(key, U'W').advance);
    metrics->tmWeight = dc->state.font ? dc->state.font->logFont.lfWeight : FW_NORMAL;
    // A weight of 0 in a LOGFONTW means "don't care", so a real weight is reported instead.
    if (metrics->tmWeight == 0) metrics->tmWeight = FW_NORMAL;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = u' ';
    metrics->tmLastChar = 0xFFFF;
    metrics->tmDefaultChar = u'?';
    metrics->tmBreakChar = u' ';
    metrics->tmPitchAndFamily = VARIABLE_PITCH;
    metrics->tmCharSet = dc->state.font ? dc->state.font->logFont.lfCharSet : DEFAULT_CHARSET;
    return TRUE;
}

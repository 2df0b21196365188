/*
 * Turns a LOGFONTW into a compact key, and a key plus a code point into a coverage image that is
 * rendered on first request and then kept. The two faces are loaded on first need; when no face
 * can be had, or the key asks for the test font, box-shaped glyphs with computed metrics stand in.
 * The cache and the faces have no lock of their own, so callers hold GdiLock while they use them.
 */
#include "gdi/GlyphCache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "PlatformGdi.h"
#include "gdi/GdiObjects.h"

namespace platform::gdi {
namespace {

std::atomic<bool> g_testFontEverywhere{false};

// The cache is emptied when it grows past this many glyphs (a few megabytes at label sizes).
constexpr size_t kMaxGlyphs = 20000;
constexpr int kDefaultPixelSize = 12;
constexpr int kMaxPixelSize = 512;
// Internal leading added above the typographic ascender, in thousandths of an em. Ideographs fill
// almost the whole em; the leading keeps them off the frame of a box that is as high as the
// text, as the device's fonts did (its Tahoma is about 1.2 em high).
constexpr int kLeadingPerMille = 120;

// Compares without regard to ASCII case, folding A-Z only. Names that agree over all LF_FACESIZE
// units count as equal even without a terminator.
bool SameFaceName(const WCHAR* face, const char16_t* name) {
    for (int i = 0; i < LF_FACESIZE; ++i) {
        WCHAR a = face[i], b = name[i];
        if (a >= u'A' && a <= u'Z') a = WCHAR(a + 32);
        if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
        if (a != b) return false;
        if (a == 0) return true;
    }
    return true;
}

// Wide (ideographic, kana, hangul, full-width) characters get a full em in the test font.
bool IsWide(char32_t c) { return c >= 0x1100; }

}  // namespace

// One loaded FreeType face. The struct has no destructor, so GlyphCache releases `face` itself;
// currentSize is the pixel size last set on it, 0 before the first.
struct GlyphCache::Face {
    FT_Face face = nullptr;
    bool synthesizeBold = false;
    int currentSize = 0;
    int typoAscender = 880;   // font units; Noto Sans CJK's values when the table is missing
    int typoDescender = -120;
    int unitsPerEm = 1000;
};

char32_t DecodeUtf16(const WCHAR* text, int count, int index, int& units) {
    units = 1;
    const char32_t c = text[index];
    if (c >= 0xD800 && c <= 0xDBFF && index + 1 < count) {
        const char32_t low = text[index + 1];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            units = 2;
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    if (c >= 0xD800 && c <= 0xDFFF) return 0xFFFD;
    return c;
}

FontKey KeyForLogFont(const LOGFONTW& font) {
    FontKey key;
    key.bold = font.lfWeight >= FW_SEMIBOLD;
    key.testFont = g_testFontEverywhere.load() || SameFaceName(font.lfFaceName, kTestFontFace);
    // A negative height is the em, a positive one the cell (ascent + descent). The CJK face's
    // cell is its typographic height (one em) plus the leading; the test font's cell is its em.
    int pixels = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    // Divides by 1.12, rounded to nearest: a cell height of 16 gives (16000 + 560) / 1120 = 14
    // pixels of em.
    if (font.lfHeight > 0 && !key.testFont) pixels = (pixels * 1000 + (1000 + kLeadingPerMille) / 2) / (1000 + kLeadingPerMille);
    // Height 0 asks for the default size. The clamp also bounds the size bits that Packed() puts
    // into the cache key.
    key.pixelSize = std::clamp(pixels == 0 ? kDefaultPixelSize : pixels, 1, kMaxPixelSize);
    return key;
}

GlyphCache& GlyphCache::Instance() {
    static GlyphCache cache;
    return cache;
}

GlyphCache::GlyphCache() = default;

GlyphCache::~GlyphCache() {
    // Faces go before the library: FT_Done_FreeType frees the faces it still owns, which would
    // leave these pointers dangling.
    for (Face* f : {m_regular.get(), m_bold.get()})
        if (f && f->face) FT_Done_Face(f->face);
    if (m_library) {
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
        // fontconfig keeps its configuration until told to let go; leak checkers would see it.
        FcFini();
    }
}

// Loads both weights on the first call and then picks one. The flag is set before the attempt, so
// a failed load is not retried and callers keep getting null, which sends them to the test glyphs.
GlyphCache::Face* GlyphCache::FaceFor(bool bold) {
    if (!m_facesLoaded) {
        m_facesLoaded = true;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return nullptr;
        m_library = library;
        FcInit();
        std::string regularFile;
        int regularIndex = -1;
        // Regular must come first: the bold pass compares its file and index with those of the
        // regular face to decide whether boldness has to be synthesized.
        for (int weight : {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD}) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Noto Sans CJK TC"));
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-tw"));
            FcPatternAddInteger(pattern, FC_WEIGHT, weight);
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            FcPatternDestroy(pattern);
            if (!match) continue;
            FcChar8* file = nullptr;
            int index = 0;
            // `file` points into `match`, so it is used and copied before the pattern is
            // destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                auto face = std::make_unique<Face>();
                if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face->face) == 0) {
                    face->unitsPerEm = face->face->units_per_EM;
                    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face->face, FT_SFNT_OS2))) {
                        face->typoAscender = os2->sTypoAscender;
                        face->typoDescender = os2->sTypoDescender;
                    }
                    const bool isBold = weight == FC_WEIGHT_BOLD;
                    if (isBold) {
                        // Same file and face as the regular one: no bold face is installed.
                        face->synthesizeBold = regularFile == reinterpret_cast<const char*>(file) && regularIndex == index;
                        m_bold = std::move(face);
                    } else {
                        regularFile = reinterpret_cast<const char*>(file);
                        regularIndex = index;
                        m_regular = std::move(face);
                    }
                }
            }
            FcPatternDestroy(match);
        }
    }
    // Without a bold face, bold text falls back to the regular one, unemboldened.
    Face* face = bold && m_bold ? m_bold.get() : m_regular.get();
    return face && face->face ? face : nullptr;
}

FontMetrics GlyphCache::Metrics(const FontKey& key) {
    FontMetrics metrics;
    Face* face = key.testFont ? nullptr : FaceFor(key.bold);
    if (!face) {
        // Both parts add up to the pixel size: 12 gives 9 + 3.
        metrics.ascent = key.pixelSize - key.pixelSize / 4;
        metrics.descent = key.pixelSize / 4;
        return metrics;
    }
    const double scale = double(key.pixelSize) / face->unitsPerEm;
    metrics.ascent = int(std::ceil((face->typoAscender + face->unitsPerEm * kLeadingPerMille / 1000) * scale));
    // Rounded up so the cell is not shorter than the scaled metrics: a descent of 120 units in an
    // em of 1000 is 1.44 at 12 pixels and becomes 2.
    metrics.descent = int(std::ceil(-face->typoDescender * scale));
    return metrics;
}

// The returned reference survives later insertions but not a clear, which any later miss may
// trigger; finish with one glyph before asking for the next. A glyph that failed to render is kept
// too, blank, and is not tried again.
const Glyph& GlyphCache::Get(const FontKey& key, char32_t codePoint) {
    // 21 bits hold every Unicode code point (up to 0x10FFFF), so key and character cannot overlap.
    const std::uint64_t id = (key.Packed() << 21) | (codePoint & 0x1FFFFF);
    auto it = m_glyphs.find(id);
    if (it != m_glyphs.end()) return it->second;
    if (m_glyphs.size() >= kMaxGlyphs) m_glyphs.clear();
    Glyph& glyph = m_glyphs[id];
    Render(key, codePoint, glyph);
    return glyph;
}

// Draws a solid box standing on the baseline, one pixel narrower than the advance so that
// neighbours stay apart. At size 12 a narrow character advances 6 and gets a box 5 wide and 8
// high; a wide one advances 12. Blanks and control characters advance without pixels.
void GlyphCache::RenderTestGlyph(const FontKey& key, char32_t codePoint, Glyph& glyph) {
    const int h = key.pixelSize;
    const int ascent = h - h / 4;
    glyph.advance = IsWide(codePoint) ? h : (h + 1) / 2;
    if (codePoint <= 0x20 || codePoint == 0x7F || codePoint == 0x3000) return;
    glyph.left = 0;
    glyph.top = ascent - 1;
    glyph.width = std::max(0, glyph.advance - 1);
    glyph.height = std::max(0, ascent - 1);
    glyph.coverage.assign(size_t(glyph.width) * size_t(glyph.height), 255);
}

void GlyphCache::Render(const FontKey& key, char32_t codePoint, Glyph& glyph) {
    Face* face = key.testFont ? nullptr : FaceFor(key.bold);
    if (!face) {
        RenderTestGlyph(key, codePoint, glyph);
        return;
    }
    FT_Face ft = face->face;
    // One face serves all sizes, so the size must be set again whenever the previous glyph used
    // another.
    if (face->currentSize != key.pixelSize) {
        FT_Set_Pixel_Sizes(ft, 0, FT_UInt(key.pixelSize));
        face->currentSize = key.pixelSize;
    }
    // Line breaks keep the zero advance and empty image of a new Glyph.
    if (codePoint == '\r' || codePoint == '\n') return;
    // An unmapped character gives index 0, the font's own missing-glyph shape.
    const FT_UInt index = FT_Get_Char_Index(ft, FT_ULong(codePoint));
    if (FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return;
    FT_GlyphSlot slot = ft->glyph;
    if (face->synthesizeBold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The em in 1/64 pixel, divided by 24: at 12 pixels 768 / 24 = 32, half a pixel.
        // Emboldening the outline leaves the slot's advance as it was, so that is widened
        // separately.
        const FT_Pos strength = FT_MulFix(ft->units_per_EM, ft->size->metrics.y_scale) / 24;
        FT_Outline_Embolden(&slot->outline, strength);
        slot->advance.x += strength;
    }
    // Rounds 1/64 pixels to whole ones: 420 (6.56) becomes 7. Set before rendering, so text keeps
    // its spacing even if that fails.
    glyph.advance = int((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
    // The slot's bitmap is overwritten by the next load, so it is copied. Source rows are `pitch`
    // bytes apart, which may exceed the width; the copy is packed.
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[size_t(y) * size_t(glyph.width) + size_t(x)] =
                bitmap.buffer[ptrdiff_t(y) * bitmap.pitch + x];
}

}  // namespace platform::gdi

namespace platform {

// Affects keys made from now on. The test flag is part of the key, so glyphs of both kinds can
// share the cache without clearing it.
void UseTestFontEverywhere(bool enabled) { gdi::g_testFontEverywhere = enabled; }
bool IsTestFontEverywhere() { return gdi::g_testFontEverywhere.load(); }

size_t GdiObjectCount() { return gdi::LiveObjectCount(); }

size_t GlyphCacheSize() {
    gdi::GdiLock lock(gdi::GdiMutex());
    return gdi::GlyphCache::Instance().Size();
}

// Drops the images but keeps the faces loaded; references obtained from Get end here.
void ClearGlyphCache() {
    gdi::GdiLock lock(gdi::GdiMutex());
    gdi::GlyphCache::Instance().Clear();
}

}  // namespace platform

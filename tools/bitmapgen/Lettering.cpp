/*
 * Turns UTF-8 text into anti-aliased pixels in an Image. The constructor asks fontconfig for a
 * font file and opens it with FreeType; a failure on the way leaves the face null. Walk then does
 * nothing, so Measure yields an empty box and Draw leaves the image alone. Measure and Draw share
 * Walk, which keeps the measured and the drawn ink in the same places, and DrawCentred relies on
 * that.
 */
#include "tools/bitmapgen/Lettering.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>

namespace bitmapgen {

namespace {

// Decodes one code point and advances `at`; malformed bytes give U+FFFD.
char32_t NextCodePoint(const std::string& text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    // The lead byte's payload shrinks as the sequence grows: 5, 4 or 3 bits for 1, 2 or 3 further
    // bytes. E6 B8 85 gives 0x6, then 0x1B8, then 0x6E05.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The offending byte is not consumed, so decoding resumes at it and a valid character
        // after a cut sequence survives.
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (byte(at++) & 0x3F);
    }
    return c;
}

}  // namespace

struct Lettering::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        // The face goes first because FT_Done_FreeType also frees the faces of its library.
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

Lettering::Lettering(bool bold) : m_face(std::make_unique<Face>()) {
    // A configuration of our own, so that the process's fontconfig state stays untouched.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Noto Sans CJK TC"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-tw"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    int index = 0;
    if (match != nullptr) {
        FcChar8* path = nullptr;
        // The string belongs to the match, so it is copied before that pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternDestroy(match);
    }
    FcConfigDestroy(config);
    if (file.empty() || FT_Init_FreeType(&m_face->library) != 0) return;
    if (FT_New_Face(m_face->library, file.c_str(), index, &m_face->face) != 0) m_face->face = nullptr;
}

Lettering::~Lettering() = default;

bool Lettering::Ready() const { return m_face->face != nullptr; }

// Calls glyph(bitmap, left, top) for each rendered glyph, left and top relative to the pen
// origin on the baseline.
template <typename Glyph>
void Lettering::Walk(const std::string& utf8, int pixelSize, Glyph glyph) {
    FT_Face face = m_face->face;
    if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return;
    long pen = 0;   // 26.6 fixed point
    FT_UInt previous = 0;
    for (size_t at = 0; at < utf8.size();) {
        // A character the font lacks has index 0, which draws the missing-glyph shape and switches
        // kerning off for the next pair.
        const FT_UInt index = FT_Get_Char_Index(face, NextCodePoint(utf8, at));
        if (previous != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern{};
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern) == 0) pen += kern.x;
        }
        previous = index;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        // The pen stays in 1/64 pixel and is rounded per glyph, so errors do not add up: 100 gives
        // (100 + 32) >> 6 = 2. bitmap_top counts upwards, hence the minus sign.
        glyph(slot->bitmap, static_cast<int>((pen + 32) >> 6) + slot->bitmap_left, -slot->bitmap_top);
        pen += slot->advance.x;
    }
}

InkBox Lettering::Measure(const std::string& utf8, int pixelSize) {
    InkBox box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    Walk(utf8, pixelSize, [&](const FT_Bitmap& bitmap, int left, int top) {
        // Glyphs without pixels, such as spaces, leave the box untouched; a text with no ink at
        // all ends as the empty box.
        if (bitmap.width == 0 || bitmap.rows == 0) return;
        box.left = std::min(box.left, left);
        box.top = std::min(box.top, top);
        box.right = std::max(box.right, left + static_cast<int>(bitmap.width));
        box.bottom = std::max(box.bottom, top + static_cast<int>(bitmap.rows));
    });
    return box.left == INT_MAX ? InkBox{} : box;
}

void Lettering::Draw(Image& image, const std::string& utf8, int x, int baseline, int pixelSize, Colour colour) {
    Walk(utf8, pixelSize, [&](const FT_Bitmap& bitmap, int left, int top) {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const unsigned char* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                if (line[col] != 0) {
                    image.Blend(x + left + static_cast<int>(col), baseline + top + static_cast<int>(row), colour,
                                line[col] / 255.0);
                }
            }
        }
    });
}

void Lettering::DrawCentred(Image& image, const std::string& utf8, double cx, double cy, int pixelSize,
                            Colour colour) {
    const InkBox box = Measure(utf8, pixelSize);
    // Subtracting the box's own offset centres the ink, not the pen. With cx 27 and ink from 1 to
    // 11, x is 22 - 1 = 21 and the ink covers 22 to 32.
    const int x = static_cast<int>(std::lround(cx - box.Width() / 2.0)) - box.left;
    const int baseline = static_cast<int>(std::lround(cy - box.Height() / 2.0)) - box.top;
    Draw(image, utf8, x, baseline, pixelSize, colour);
}

}  // namespace bitmapgen

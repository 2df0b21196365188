#pragma once
// Glyph images and font metrics: FreeType rendering of Noto Sans CJK TC (found through
// fontconfig, Taiwan glyph forms), or the fixed-metrics test font. Rendered glyphs are kept, so
// a label drawn twice is rendered once.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "wingdi.h"

namespace platform::gdi {

// What selects a set of glyphs: pixel size (em), weight class and the test font.
struct FontKey {
    int pixelSize = 12;
    bool bold = false;
    bool testFont = false;
    std::uint64_t Packed() const {
        return (std::uint64_t(pixelSize) << 2) | (bold ? 2u : 0u) | (testFont ? 1u : 0u);
    }
};
FontKey KeyForLogFont(const LOGFONTW& font);

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int Height() const { return ascent + descent; }
};

// One rendered glyph: `coverage` holds width x height alpha values (0..255), its top-left pixel
// lies `left` pixels right of the pen position and `top` pixels above the baseline.
struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<BYTE> coverage;
};

class GlyphCache {
public:
    static GlyphCache& Instance();
    ~GlyphCache();

    const Glyph& Get(const FontKey& key, char32_t codePoint);
    FontMetrics Metrics(const FontKey& key);
    size_t Size() const { return m_glyphs.size(); }
    void Clear() { m_glyphs.clear(); }

private:
    struct Face;
    GlyphCache();
    Face* FaceFor(bool bold);
    void Render(const FontKey& key, char32_t codePoint, Glyph& glyph);
    static void RenderTestGlyph(const FontKey& key, char32_t codePoint, Glyph& glyph);

    void* m_library = nullptr;   // FT_Library
    std::unique_ptr<Face> m_regular;
    std::unique_ptr<Face> m_bold;
    bool m_facesLoaded = false;
    std::unordered_map<std::uint64_t, Glyph> m_glyphs;
};

// Decodes UTF-16 (unpaired surrogates become U+FFFD); `units` tells how many code units the code
// point took.
char32_t DecodeUtf16(const WCHAR* text, int count, int index, int& units);

}  // namespace platform::gdi

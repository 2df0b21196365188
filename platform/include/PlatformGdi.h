#pragma once
// Host-side switches and counters of the drawing layer, for tests and tools.

#include <cstddef>

namespace platform {

// The face name of the fixed-metrics test font. Its glyphs are solid boxes: for a font of pixel
// height h (lfHeight -h or h; 0 gives 12) the cell is h high with ascent h - h / 4, characters
// below U+1100 advance (h + 1) / 2 and wider ones h, and each visible glyph fills the columns
// [0, advance - 1) of rows [1, ascent) of its cell. Space and control characters draw nothing.
inline constexpr const char16_t* kTestFontFace = u"TestFixed";

// While set, every font behaves as the test font, whatever its face name.
void UseTestFontEverywhere(bool enabled);
bool IsTestFontEverywhere();

// GDI objects alive that are not stock objects (bitmaps, pens, brushes, fonts, regions, DCs).
size_t GdiObjectCount();
// Glyph images held by the glyph cache, and a way to empty it.
size_t GlyphCacheSize();
void ClearGlyphCache();

}  // namespace platform

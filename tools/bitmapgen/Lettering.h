#pragma once
// Lettering in the Traditional Chinese face the program itself draws with (Noto Sans CJK TC,
// found through fontconfig), for the pictures that carry words: anti-aliased glyphs blended into
// an image at whole-pixel positions.

#include <memory>
#include <string>

#include "tools/bitmapgen/Raster.h"

namespace bitmapgen {

// The ink box of a text relative to its pen origin on the baseline, in pixels.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class Lettering {
public:
    explicit Lettering(bool bold);
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    // False when no face was found; drawing then does nothing.
    bool Ready() const;
    InkBox Measure(const std::string& utf8, int pixelSize);
    // Pen origin on the baseline at (x, baseline).
    void Draw(Image& image, const std::string& utf8, int x, int baseline, int pixelSize, Colour colour);
    // The ink centred on (cx, cy).
    void DrawCentred(Image& image, const std::string& utf8, double cx, double cy, int pixelSize, Colour colour);

private:
    struct Face;
    template <typename Glyph>
    void Walk(const std::string& utf8, int pixelSize, Glyph glyph);
    std::unique_ptr<Face> m_face;
};

}  // namespace bitmapgen

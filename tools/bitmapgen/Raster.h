#pragma once
// A small anti-aliased painter for the program's pictures: shapes are given in the units of a
// cell (a 24-unit square by default) and covered with 4 x 4 samples per pixel. Every pixel also
// keeps how much of it is covered, so a mask can be made of the picture's own outline.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace bitmapgen {

struct Colour {
    uint8_t r, g, b;
};

struct Pt {
    double x, y;
};

class Image {
public:
    Image(int width, int height, Colour background);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Colour At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    double Coverage(int x, int y) const { return m_cover[static_cast<size_t>(y) * m_width + x]; }
    void Blend(int x, int y, Colour colour, double alpha);
    void Set(int x, int y, Colour colour);
    // Copies the picture in one cell and writes its outline as a mask into another: black where
    // the picture is, white elsewhere; the picture itself becomes black outside its outline, so
    // that AND with the mask and then OR with the picture draws it.
    void MakeMask(int fromX, int fromY, int w, int h, int maskX, int maskY);
    // 24-bit bottom-up BMP file.
    bool WriteBmp(const std::string& path) const;

private:
    int m_width;
    int m_height;
    std::vector<Colour> m_pixels;
    std::vector<double> m_cover;
};

// Draws in a cell: unit coordinates are mapped to pixels by (originX + u * scale, ...).
class Painter {
public:
    Painter(Image& image, double originX, double originY, double scale)
        : m_image(image), m_ox(originX), m_oy(originY), m_scale(scale) {}
    void Polygon(const std::vector<Pt>& points, Colour colour);
    void Circle(double cx, double cy, double r, Colour colour);
    void Ring(double cx, double cy, double r, double width, Colour colour);
    void Line(double x1, double y1, double x2, double y2, double width, Colour colour);
    void Polyline(const std::vector<Pt>& points, double width, Colour colour);
    void Rect(double x1, double y1, double x2, double y2, Colour colour);
    void RoundRect(double x1, double y1, double x2, double y2, double radius, Colour colour);
    void Ellipse(double cx, double cy, double rx, double ry, Colour colour);
    // Letters and digits of a 5 x 7 pixel font, `cell` units per font pixel, left-top at (x, y).
    void Text(const std::string& text, double x, double y, double cell, Colour colour);
    // Width in units of a text at that cell size.
    static double TextWidth(const std::string& text, double cell);
    // Fills any shape: `inside(u, v)` says whether a unit point belongs to it (tested at 4 x 4
    // samples per pixel inside the unit box given), `colourAt(u, v)` gives the colour at a
    // pixel's centre, so that shapes can be shaded.
    template <typename Inside, typename ColourAt>
    void Shade(double minX, double minY, double maxX, double maxY, Inside inside, ColourAt colourAt);

private:
    template <typename Inside>
    void Cover(double minX, double minY, double maxX, double maxY, Colour colour, Inside inside) {
        Shade(minX, minY, maxX, maxY, inside, [colour](double, double) { return colour; });
    }

    Image& m_image;
    double m_ox, m_oy, m_scale;
};

template <typename Inside, typename ColourAt>
void Painter::Shade(double minX, double minY, double maxX, double maxY, Inside inside, ColourAt colourAt) {
    constexpr int kSamples = 4;
    const int x0 = static_cast<int>(std::floor(m_ox + minX * m_scale));
    const int y0 = static_cast<int>(std::floor(m_oy + minY * m_scale));
    const int x1 = static_cast<int>(std::ceil(m_ox + maxX * m_scale));
    const int y1 = static_cast<int>(std::ceil(m_oy + maxY * m_scale));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double ux = (px + (sx + 0.5) / kSamples - m_ox) / m_scale;
                    const double uy = (py + (sy + 0.5) / kSamples - m_oy) / m_scale;
                    if (inside(ux, uy)) ++hits;
                }
            }
            if (hits > 0) {
                const Colour colour = colourAt((px + 0.5 - m_ox) / m_scale, (py + 0.5 - m_oy) / m_scale);
                m_image.Blend(px, py, colour, static_cast<double>(hits) / (kSamples * kSamples));
            }
        }
    }
}

}  // namespace bitmapgen

/*
 * Rasterises simple shapes and a small bitmap font into an in-memory picture, cuts masks from what
 * was drawn, and saves the result as a BMP file. A shape method supplies a bounding box and an
 * inside test to Cover, whose sampled share of each pixel ends up in Image::Blend. Blend changes
 * the colour and also accumulates the pixel's coverage, which MakeMask later reads to tell picture
 * from background. So drawing has to be finished before MakeMask runs, and WriteBmp comes last
 * because it saves the pixels as they stand.
 */
#include "tools/bitmapgen/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <array>
#include <map>

namespace bitmapgen {

// Coverage starts at zero whatever the background colour, so the background never counts as part
// of the picture's outline.
Image::Image(int width, int height, Colour background)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, background),
      m_cover(static_cast<size_t>(width) * height, 0.0) {}

void Image::Blend(int x, int y, Colour c, double a) {
    // Shapes may reach past the image: their pixels outside it are dropped here, so the painter
    // does no clipping of its own.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || a <= 0.0) return;
    a = std::min(a, 1.0);
    Colour& p = m_pixels[static_cast<size_t>(y) * m_width + x];
    auto mix = [a](uint8_t from, uint8_t to) { return static_cast<uint8_t>(std::lround(from + (to - from) * a)); };
    p = Colour{mix(p.r, c.r), mix(p.g, c.g), mix(p.b, c.b)};
    double& cover = m_cover[static_cast<size_t>(y) * m_width + x];
    // Each blend covers its share of what was still uncovered, so the value never passes 1: two
    // blends of 0.5 give 0.5 and then 0.75.
    cover = cover + (1.0 - cover) * a;
}

// Leaves the coverage untouched, so pixels written this way do not become part of an outline.
void Image::Set(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<size_t>(y) * m_width + x] = c;
}

void Image::MakeMask(int fromX, int fromY, int w, int h, int maskX, int maskY) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Half coverage is the limit: for a single shape, 8 of 16 samples is inside and 7 of
            // 16 (0.4375) is outside. Coverage does not check its arguments, so the source cell
            // must lie wholly within the image.
            const bool inside = Coverage(fromX + x, fromY + y) >= 0.5;
            Set(maskX + x, maskY + y, inside ? Colour{0, 0, 0} : Colour{255, 255, 255});
            if (!inside) Set(fromX + x, fromY + y, Colour{0, 0, 0});
        }
    }
}

bool Image::WriteBmp(const std::string& path) const {
    // BMP rows are padded to a multiple of 4 bytes: a width of 33 needs 99 bytes and gets 100,
    // while 32 needs 96 and stays at 96.
    const int stride = (m_width * 3 + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(stride * m_height);
    // Zero filling also supplies the row padding and the header fields not set below, among them
    // the compression field, where 0 means uncompressed.
    std::vector<uint8_t> file(54 + imageBytes, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        file[at] = static_cast<uint8_t>(v);
        file[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        // Low half first, as BMP numbers are little-endian.
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    // Pixels begin after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(m_width));
    put32(22, static_cast<uint32_t>(m_height));
    put16(26, 1);
    put16(28, 24);
    put32(34, imageBytes);
    put32(38, 2835);   // 72 dots per inch
    put32(42, 2835);
    for (int y = 0; y < m_height; ++y) {
        // A positive height in the header means bottom-up rows, so picture row 0 goes last in the
        // file.
        uint8_t* row = file.data() + 54 + static_cast<size_t>(m_height - 1 - y) * stride;
        for (int x = 0; x < m_width; ++x) {
            const Colour c = At(x, y);
            row[x * 3] = c.b;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.r;
        }
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // too, since buffered data may fail only when flushed.
    return std::fclose(out) == 0 && written;
}

// Uses the even-odd rule: a point is inside if a ray from it towards greater x crosses the outline
// an odd number of times. The last point is joined to the first, and areas that the outline
// encloses twice stay empty.
void Painter::Polygon(const std::vector<Pt>& pts, Colour colour) {
    if (pts.size() < 3) return;
    double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const Pt& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    Cover(minX, minY, maxX, maxY, colour, [&](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            // One strict comparison for both ends counts a corner on the ray consistently and
            // skips horizontal edges, which keeps the division below from dividing by zero.
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
                in = !in;
            }
        }
        return in;
    });
}

void Painter::Circle(double cx, double cy, double r, Colour colour) { Ellipse(cx, cy, r, r, colour); }

void Painter::Ellipse(double cx, double cy, double rx, double ry, Colour colour) {
    Cover(cx - rx, cy - ry, cx + rx, cy + ry, colour, [&](double x, double y) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    });
}

// The width is taken inwards from r: r 10 and width 3 fill distances 7 to 10. A width of r or more
// gives a full disc.
void Painter::Ring(double cx, double cy, double r, double width, Colour colour) {
    const double inner = r - width;
    Cover(cx - r, cy - r, cx + r, cy + r, colour, [&](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        return d <= r && d >= inner;
    });
}

void Painter::Line(double x1, double y1, double x2, double y2, double width, Colour colour) {
    const double h = width / 2;
    // The box grows by half the width on every side, or the thick edges and round ends would be
    // cut off.
    Cover(std::min(x1, x2) - h, std::min(y1, y2) - h, std::max(x1, x2) + h, std::max(y1, y2) + h, colour,
          [&](double x, double y) {
              const double dx = x2 - x1, dy = y2 - y1;
              const double len2 = dx * dx + dy * dy;
              double t = len2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0.0;
              // Clamping to the segment makes the ends round; a line of zero length becomes a dot.
              t = std::clamp(t, 0.0, 1.0);
              return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= h;
          });
}

// The round ends of neighbouring segments fill the joints. Each segment is blended separately, and
// fewer than two points draw nothing.
void Painter::Polyline(const std::vector<Pt>& pts, double width, Colour colour) {
    for (size_t i = 1; i < pts.size(); ++i) Line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, width, colour);
}

void Painter::Rect(double x1, double y1, double x2, double y2, Colour colour) {
    // The right and bottom edges are excluded, so rectangles that share an edge never both claim a
    // sample lying on it.
    Cover(x1, y1, x2, y2, colour, [&](double x, double y) { return x >= x1 && x < x2 && y >= y1 && y < y2; });
}

void Painter::RoundRect(double x1, double y1, double x2, double y2, double r, Colour colour) {
    Cover(x1, y1, x2, y2, colour, [&](double x, double y) {
        if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
        // Measures from the nearest point of the rectangle shrunk by r, so only corners are
        // rounded. For a box from 0 to 20 with r 5, (1, 1) is 5.66 from (5, 5) and outside, (2, 2)
        // is 4.24 away and inside. r must not exceed half the shorter side, as std::clamp needs
        // its lower bound not above the upper.
        const double cx = std::clamp(x, x1 + r, x2 - r);
        const double cy = std::clamp(y, y1 + r, y2 - r);
        return std::hypot(x - cx, y - cy) <= r;
    });
}

namespace {

// Rows of 5 bits, top first.
const std::map<char, std::array<uint8_t, 7>>& Font() {
    // Built once, on first use. Characters without an entry, such as F, J, Q, Z and lower-case
    // letters other than m and k, cannot be drawn.
    static const std::map<char, std::array<uint8_t, 7>> font = {
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
        {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
        {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11}},
        {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}}, {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {'$', {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
        {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x15, 0x15}},
        {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
    };
    return font;
}

}  // namespace

double Painter::TextWidth(const std::string& text, double cell) {
    // Each character takes 5 columns and a gap, with no gap after the last: 3 characters at cell 2
    // are 17 columns, or 34 units.
    return text.empty() ? 0.0 : (static_cast<double>(text.size()) * 6 - 1) * cell;
}

void Painter::Text(const std::string& text, double x, double y, double cell, Colour colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto it = Font().find(text[i]);
        // A character without a glyph still takes up its place, because positions come from the
        // index i; this keeps the text in step with TextWidth.
        if (it == Font().end()) continue;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                // The highest of the 5 bits is the leftmost column.
                if (it->second[row] & (0x10 >> col)) {
                    const double gx = x + (static_cast<double>(i) * 6 + col) * cell;
                    const double gy = y + row * cell;
                    Rect(gx, gy, gx + cell, gy + cell, colour);
                }
            }
        }
    }
}

}  // namespace bitmapgen

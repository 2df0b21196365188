/*
 * Draws the program's bitmaps from coordinates and hands them out as a list of resource id, file
 * name and image. AllPictures runs the drawing functions in turn and appends the lists made by
 * other functions. Many sprites share one layout: the coloured shape on black in one cell and a
 * mask in another, black inside the shape and white outside, so that AND with the mask and OR with
 * the image lay the shape on a background. Masks such as the vehicles' are derived from the
 * painted coverage, so the drawing has to be finished first.
 */
#include "tools/bitmapgen/Pictures.h"

#include <cmath>

#include "display/MapClasses.h"

namespace bitmapgen {

namespace {

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kDark{40, 40, 40};
constexpr Colour kRed{214, 30, 30};
constexpr Colour kGreen{30, 150, 60};
constexpr Colour kBlue{31, 95, 191};
constexpr Colour kYellow{255, 200, 0};
constexpr Colour kGrey{128, 128, 128};

// --- Map marks with masks -------------------------------------------------------------------

// A flag on a pole whose foot is at the bottom left of the 32 x 32 cell.
Image Flag(Colour cloth, bool chequered) {
    // The left 32 columns hold the flag and the right 32 its mask, so the image is twice the
    // cell's width.
    Image image(64, 32, kBlack);
    Painter p(image, 0, 0, 1.0);
    p.Ellipse(5, 30, 4, 1.6, kDark);
    p.Rect(4, 2, 6.2, 30.5, kDark);
    // The larger dark shape goes down first and the cloth over it leaves a thin dark border;
    // several painters below build their outlines in the same way.
    p.Polygon({{6, 2.5}, {29, 5}, {27, 13}, {29, 20}, {6, 18}}, kDark);
    p.Polygon({{6.5, 3.5}, {27.5, 5.8}, {25.8, 13}, {27.5, 19}, {6.5, 17}}, cloth);
    if (chequered) {
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 5; ++col) {
                // Squares with an odd sum of row and column are painted black, seven of the
                // fifteen, and the cloth shows in the rest. They are 4 by 4.3, so the grid ends at
                // x = 27 and y = 17.9, near the cloth's edges.
                if ((row + col) % 2 == 0) continue;
                const double x = 7 + col * 4, y = 5 + row * 4.3;
                p.Rect(x, y, x + 4, y + 4.3, kBlack);
            }
        }
    }
    image.MakeMask(0, 0, 32, 32, 32, 0);
    return image;
}

}  // namespace

// Draws a house on a grid of 20 by 19 units with its top left corner at (x, y) and s pixels to a
// unit. It stands outside the unnamed namespace, so it has external linkage and other files can
// link to it.
void House(Painter& p, double x, double y, double s) {
    auto at = [&](double u, double v) { return Pt{x + u * s, y + v * s}; };
    p.Polygon({at(0, 9), at(10, 0), at(20, 9), at(18, 9), at(18, 19), at(2, 19), at(2, 9)}, Colour{120, 40, 20});
    p.Polygon({at(1.5, 9), at(10, 1.5), at(18.5, 9)}, kRed);
    p.Rect(x + 3.5 * s, y + 9 * s, x + 16.5 * s, y + 18 * s, Colour{255, 236, 179});
    p.Rect(x + 8 * s, y + 12 * s, x + 12 * s, y + 18 * s, Colour{120, 70, 30});
    p.Rect(x + 13.5 * s, y + 5 * s, x + 16 * s, y + 8 * s, Colour{120, 40, 20});   // chimney
}

namespace {

Image HomeIcons() {
    Image image(240, 40, kBlack);
    const double scales[3] = {0.8, 1.3, 1.9};   // size classes 1 .. 3
    for (int i = 0; i < 3; ++i) {
        Painter p(image, i * 40, 0, 1.0);
        const double s = scales[i];
        // The house is 20 units wide, so stepping back 10 * s from the middle centres it across.
        // At 1.9 it runs from x = 1 to 39; a scale above 2 would leave the 40 pixel cell.
        House(p, 20 - 10 * s, 20 - 10 * s, s);
        // Images fill cells 0 to 2 and their masks cells 3 to 5, so a mask lies 120 pixels to the
        // right of its image.
        image.MakeMask(i * 40, 0, 40, 40, (i + 3) * 40, 0);
    }
    return image;
}

// The car seen from above, pointing up, in a cell of w x h.
void CarTop(Painter& p, double cx, double cy, double s, Colour body, Colour glass) {
    // The outline reaches 6 * s sideways and 11 * s up and down from the centre. At the 1.25 used
    // by Vehicle2d that is y = 2.25 to 29.75, which still fits the 32 pixel cell.
    p.RoundRect(cx - 6 * s, cy - 11 * s, cx + 6 * s, cy + 11 * s, 4 * s, kDark);
    p.RoundRect(cx - 5 * s, cy - 10 * s, cx + 5 * s, cy + 10 * s, 3.4 * s, body);
    p.Polygon({{cx - 4 * s, cy - 4 * s}, {cx + 4 * s, cy - 4 * s}, {cx + 3 * s, cy - 1 * s}, {cx - 3 * s, cy - 1 * s}},
              glass);
    p.Rect(cx - 3 * s, cy + 5 * s, cx + 3 * s, cy + 7 * s, glass);
    p.Rect(cx - 4.5 * s, cy - 10 * s, cx - 2.5 * s, cy - 8.8 * s, kYellow);
    p.Rect(cx + 2.5 * s, cy - 10 * s, cx + 4.5 * s, cy - 8.8 * s, kYellow);
}

void Chevron(Painter& p, double cx, double cy, double s, Colour fill) {
    p.Polygon({{cx, cy - 13 * s}, {cx + 10 * s, cy + 12 * s}, {cx, cy + 6 * s}, {cx - 10 * s, cy + 12 * s}}, kWhite);
    p.Polygon({{cx, cy - 10 * s}, {cx + 8 * s, cy + 10 * s}, {cx, cy + 4.5 * s}, {cx - 8 * s, cy + 10 * s}}, fill);
}

// The 2D vehicle: two images shown in turn, then the mask; 3 cells of 32 x 32.
Image Vehicle2d(int n) {
    Image image(96, 32, kBlack);
    for (int frame = 0; frame < 2; ++frame) {
        Painter p(image, frame * 32, 0, 1.0);
        // Both frames repeat the same outline and differ in colour alone, the second being
        // brighter, so showing them in turn flashes the vehicle without moving it.
        const bool lit = frame == 1;
        switch (n) {
        case 0: Chevron(p, 16, 16, 1.1, lit ? Colour{255, 90, 60} : kRed); break;
        case 1: CarTop(p, 16, 16, 1.25, lit ? Colour{80, 140, 255} : kBlue, Colour{200, 230, 255}); break;
        default:
            p.Circle(16, 16, 13, kWhite);
            p.Circle(16, 16, 11.5, lit ? Colour{60, 200, 90} : kGreen);
            p.Polygon({{16, 6}, {22, 22}, {16, 18}, {10, 22}}, kWhite);
            break;
        }
    }
    // The mask covers both frames' outlines.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // A pixel counts as inside when either frame covers at least half of it. Outside
            // pixels are blackened in both frames as well, because a faint edge left there would
            // be OR-ed onto the background.
            const bool inside = image.Coverage(x, y) >= 0.5 || image.Coverage(32 + x, y) >= 0.5;
            image.Set(64 + x, y, inside ? kBlack : kWhite);
            if (!inside) {
                image.Set(x, y, kBlack);
                image.Set(32 + x, y, kBlack);
            }
        }
    }
    return image;
}

// The 3D vehicle seen from behind and above: day image, night image, mask; 3 cells of 42 x 30.
Image Vehicle3d(int n) {
    Image image(126, 30, kBlack);
    for (int frame = 0; frame < 2; ++frame) {
        Painter p(image, frame * 42, 0, 1.0);
        const bool night = frame == 1;
        const Colour body = n == 0 ? kRed : n == 1 ? kBlue : kGreen;
        // Night halves each channel, so red 214, 30, 30 becomes 107, 15, 15. The casts are needed
        // because the division yields an int, which the braces would refuse to narrow.
        const Colour shade = night ? Colour{static_cast<uint8_t>(body.r / 2), static_cast<uint8_t>(body.g / 2),
                                            static_cast<uint8_t>(body.b / 2)}
                                   : body;
        // Number 0 is a flat arrow and the others are a car's rear. The car's tail lamps turn a
        // stronger red at night instead of darkening with the body.
        if (n == 0) {
            p.Polygon({{21, 2}, {39, 27}, {21, 20}, {3, 27}}, kWhite);
            p.Polygon({{21, 5}, {36, 25}, {21, 18.5}, {6, 25}}, shade);
        } else {
            p.RoundRect(5, 12, 37, 26, 3, kDark);
            p.RoundRect(6, 13, 36, 25, 2.5, shade);
            p.Polygon({{10, 13}, {32, 13}, {29, 5}, {13, 5}}, kDark);
            p.Polygon({{11.5, 12.5}, {30.5, 12.5}, {28, 6}, {14, 6}}, Colour{170, 210, 240});
            p.Rect(7.5, 16, 12.5, 19, night ? Colour{255, 60, 60} : Colour{255, 140, 140});
            p.Rect(29.5, 16, 34.5, 19, night ? Colour{255, 60, 60} : Colour{255, 140, 140});
            p.Rect(15, 20, 27, 23, kWhite);
            p.Rect(7, 25, 12, 28, kDark);
            p.Rect(30, 25, 35, 28, kDark);
        }
    }
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 42; ++x) {
            // The day frame alone decides the mask, which works because night changes colours and
            // not shapes. A shape added to the night frame only would be cut off wherever the day
            // outline does not cover it.
            const bool inside = image.Coverage(x, y) >= 0.5;
            image.Set(84 + x, y, inside ? kBlack : kWhite);
            if (!inside) {
                image.Set(x, y, kBlack);
                image.Set(42 + x, y, kBlack);
            }
        }
    }
    return image;
}

// A soft shadow mask: grey (darkening) inside an ellipse, white elsewhere.
Image ShadowMask(int w, int h) {
    Image image(w, h, kWhite);
    Painter p(image, 0, 0, 1.0);
    // Radii half a pixel short of the edges keep the ellipse within the picture: 14.5 by 8 for the
    // 30 x 17 shadow, 20.5 by 7 for the 42 x 15 one.
    p.Ellipse(w / 2.0, h / 2.0, w / 2.0 - 0.5, h / 2.0 - 0.5, Colour{0, 0, 0});
    return image;
}

// There is no mask: the icon sits on plain white. The order matters, since the spine strip
// overlaps both the cover and the white page edges, and the star's ten points alternate between
// outer tips and inner corners.
Image MyBookIcon() {
    Image image(24, 24, kWhite);
    Painter p(image, 0, 0, 1.0);
    p.RoundRect(3, 2, 21, 22, 1.5, Colour{120, 30, 30});
    p.Rect(5, 3.5, 20, 20.5, Colour{176, 40, 40});
    p.Rect(5, 18.5, 20, 20.5, kWhite);
    p.Rect(6.5, 3, 8, 21, Colour{120, 30, 30});
    p.Polygon({{13, 6}, {14.2, 9}, {17.5, 9.2}, {15, 11.2}, {16, 14.5}, {13, 12.6}, {10, 14.5}, {11, 11.2}, {8.5, 9.2},
               {11.8, 9}},
              kYellow);
    return image;
}

// A ring with cross hairs in the left 16 columns and its mask in the next 16. The 33rd column
// belongs to neither cell and is set to white separately.
Image PreviewMarker() {
    Image image(33, 16, kBlack);
    Painter p(image, 0, 0, 1.0);
    p.Ring(8, 8, 7, 2.4, kRed);
    p.Line(8, 0, 8, 16, 1.4, kRed);
    p.Line(0, 8, 16, 8, 1.4, kRed);
    p.Circle(8, 8, 1.6, kYellow);
    image.MakeMask(0, 0, 16, 16, 16, 0);
    for (int y = 0; y < 16; ++y) image.Set(32, y, kWhite);
    return image;
}

Image ScaleBar() {
    Image image(84, 10, kBlack);
    Painter p(image, 0, 0, 1.0);
    p.Rect(0, 6, 42, 10, kBlack);
    p.Rect(1, 7, 41, 9, kWhite);
    p.Rect(1, 7, 21, 9, kDark);
    for (double x : {0.0, 21.0, 41.0}) {
        p.Rect(x, 2, x + 1, 10, kDark);
    }
    // Marked everywhere except the white corners above the bar.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 42; ++x) {
            // This mask comes from the geometry and not from coverage, so moving a tick or the bar
            // means changing this test too. Tick columns count as inside from row 0 although the
            // ticks are painted from row 2; their top two pixels stay black.
            const bool inside = y >= 6 || x == 0 || x == 21 || x == 41;
            image.Set(42 + x, y, inside ? kBlack : kWhite);
            if (!inside) image.Set(x, y, kBlack);
        }
    }
    return image;
}

// Two icons 15 pixels wide with a one pixel gap at column 15. The second painter starts at x = 16,
// so the clock's coordinates begin at 0 again.
Image PanelIcons() {
    Image image(31, 15, kWhite);
    Painter flag(image, 0, 0, 1.0);   // remaining distance: the destination flag
    flag.Rect(2, 1, 3.5, 15, kDark);
    flag.Rect(3.5, 1.5, 15, 9, kWhite);
    // Two rows of four squares, 2.9 by 3.75 pixels, fill the cloth: 3.5 + 4 * 2.9 = 15.1 and 1.5 +
    // 2 * 3.75 = 9. The top edge is painted afterwards because the squares would cover it.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            if ((r + c) % 2) flag.Rect(3.5 + c * 2.9, 1.5 + r * 3.75, 6.4 + c * 2.9, 5.25 + r * 3.75, kBlack);
        }
    }
    flag.Rect(3.5, 1.5, 15, 2, kDark);
    Painter clock(image, 16, 0, 1.0);   // time to go
    clock.Circle(7.5, 7.5, 7, kDark);
    clock.Circle(7.5, 7.5, 5.8, kWhite);
    clock.Line(7.5, 7.5, 7.5, 3, 1.3, kDark);
    clock.Line(7.5, 7.5, 10.5, 9, 1.3, kDark);
    return image;
}

Image SoundOff() {
    Image image(24, 20, kWhite);
    Painter p(image, 0, 0, 1.0);
    p.Polygon({{2, 7}, {6, 7}, {11, 2.5}, {11, 17.5}, {6, 13}, {2, 13}}, kDark);
    p.Line(14, 6, 21, 14, 2.2, kRed);
    p.Line(21, 6, 14, 14, 2.2, kRed);
    return image;
}

// Area patterns: 12 x 12 tiles with their own colours (the area's outline takes the table's).
Image Pattern(int n) {
    // What leaves one edge of a tile has to re-enter at the opposite one, which is why the marks
    // repeat every 6 or 12 pixels. Assigning a new Image replaces the whole tile, so a case that
    // wants another ground does it before its first stroke.
    const Colour paper{236, 232, 222};
    Image image(12, 12, paper);
    Painter p(image, 0, 0, 1.0);
    const Colour ink{150, 140, 128};
    switch (n) {
    case kPatternDiagonalHatch:   // military
        image = Image(12, 12, Colour{244, 222, 222});
        // The line for k = 6 leaves the right edge at (12, 6), where the one for k = -6 begins in
        // the next tile at (0, 6). Starting k at -12 brings in the lines that begin left of the
        // tile.
        for (int k = -12; k < 24; k += 6) p.Line(k, 12, k + 12, 0, 1.3, Colour{200, 130, 130});
        break;
    case kPatternCrossHatch:
        for (int k = -12; k < 24; k += 6) {
            p.Line(k, 12, k + 12, 0, 1.0, ink);
            p.Line(k, 0, k + 12, 12, 1.0, ink);
        }
        break;
    case kPatternDots: for (double x : {3.0, 9.0}) for (double y : {3.0, 9.0}) p.Circle(x, y, 1.1, ink); break;
    case kPatternWaves:
        image = Image(12, 12, Colour{190, 220, 245});
        // One full wave across the tile, back at height y when x = 12, so neighbours join without
        // a step.
        for (double y : {3.0, 9.0}) p.Polyline({{0, y}, {3, y - 1.5}, {6, y}, {9, y + 1.5}, {12, y}}, 1.0, Colour{90, 150, 210});
        break;
    case kPatternTrees:
        image = Image(12, 12, Colour{200, 228, 190});
        p.Polygon({{3, 1}, {5.5, 5.5}, {0.5, 5.5}}, Colour{60, 130, 60});
        // The second tree is the first moved by (6, 6), which staggers the rows when tiled; the
        // grass and the crosses use the same offset.
        p.Polygon({{9, 7}, {11.5, 11.5}, {6.5, 11.5}}, Colour{60, 130, 60});
        break;
    case kPatternGrass:
        image = Image(12, 12, Colour{210, 235, 195});
        for (double x : {2.0, 8.0}) {
            const double y = x < 5 ? 5 : 11;
            p.Line(x, y, x - 1, y - 3, 0.8, Colour{80, 150, 70});
            p.Line(x, y, x + 1, y - 3, 0.8, Colour{80, 150, 70});
        }
        break;
    case kPatternCrosses:   // cemetery
        image = Image(12, 12, Colour{214, 224, 208});
        p.Rect(2.5, 1, 3.7, 6, Colour{110, 120, 105});
        p.Rect(1, 2.3, 5.2, 3.4, Colour{110, 120, 105});
        p.Rect(8.5, 7, 9.7, 12, Colour{110, 120, 105});
        p.Rect(7, 8.3, 11.2, 9.4, Colour{110, 120, 105});
        break;
    case kPatternBricks:
        for (double y : {0.0, 6.0}) p.Rect(0, y, 12, y + 1, ink);
        // The upright joints are half a tile apart, at x = 0 in the upper course and x = 6 in the
        // lower, so the bricks overlap by half.
        p.Rect(0, 0, 1, 6, ink);
        p.Rect(6, 6, 7, 12, ink);
        break;
    case kPatternVerticalLines: for (double x : {2.0, 8.0}) p.Rect(x, 0, x + 1, 12, ink); break;
    case kPatternHorizontalLines: for (double y : {2.0, 8.0}) p.Rect(0, y, 12, y + 1, ink); break;
    case kPatternChecks:
        p.Rect(0, 0, 6, 6, Colour{214, 208, 196});
        p.Rect(6, 6, 12, 12, Colour{214, 208, 196});
        break;
    // A number without a case still gives a valid tile, one dot on the paper colour.
    default: p.Circle(6, 6, 1.0, ink); break;
    }
    return image;
}

// --- Status bar ---------------------------------------------------------------------------

// GPS and battery cells of 11 x 20: 1-5 GPS with 0-4 signal bars, 6 no position, 7 battery
// critical, 8 low, 9 high, 10 on mains power or charging, 11 unknown; 0 and 12 spare.
Image StatusIcons() {
    const Colour key{255, 255, 255};
    Image image(143, 20, key);
    for (int cell = 0; cell < 13; ++cell) {
        Painter p(image, cell * 11, 0, 1.0);
        if (cell >= 1 && cell <= 6) {
            // A satellite dish, green while a position is fixed, then the signal bars.
            const Colour dish = cell == 6 ? kGrey : Colour{20, 130, 40};
            p.Ellipse(5.5, 4.5, 4.5, 3.2, dish);
            p.Line(5.5, 6, 5.5, 9.5, 1.2, dish);
            if (cell == 6) {
                p.Line(1.5, 1, 9.5, 9, 1.4, kRed);
            }
            // Cells 1 to 5 stand for 0 to 4 lit bars, so cell 3 lights two. Unlit bars are still
            // drawn, in grey, and the tops step up from 16 to 14, 12 and 10 above a common foot at
            // 19.
            const int bars = cell == 6 ? 0 : cell - 1;
            for (int b = 0; b < 4; ++b) {
                const double x = 1 + b * 2.5;
                const double top = 18 - (b + 1) * 2;
                p.Rect(x, top, x + 1.8, 19, b < bars ? Colour{20, 130, 40} : Colour{190, 190, 190});
            }
        } else if (cell >= 7 && cell <= 11) {
            p.Rect(3.5, 1, 7.5, 3, kDark);
            p.Rect(1.5, 3, 9.5, 19, kDark);
            p.Rect(2.5, 4, 8.5, 18, kWhite);
            // The fill rises from the bottom of the 14 pixel inside: 0.35 gives 4.9 pixels, from y
            // = 13.1 to 18. Level 0 in cell 11 skips the fill and leaves room for the dash.
            const double level = cell == 7 ? 0.12 : cell == 8 ? 0.35 : cell == 9 ? 1.0 : cell == 10 ? 0.7 : 0.0;
            const Colour charge = cell == 7 ? kRed : cell == 8 ? Colour{240, 150, 0} : kGreen;
            if (level > 0) p.Rect(2.5, 18 - 14 * level, 8.5, 18, charge);
            if (cell == 10) p.Polygon({{6.5, 5}, {3.5, 11.5}, {5.5, 11.5}, {4.5, 17}, {7.5, 10}, {5.5, 10}}, kYellow);
            if (cell == 11) p.Text("-", 3, 8, 1.0, kDark);
        }
    }
    return image;
}

Image StatusBar() {
    Image image(480, 23, kWhite);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 240; ++x) {
            // Two bars lie side by side, light on the left and dark on the right. t runs from 0 in
            // the top row to 1 in row 22, so the light bar's red falls from 250 to 210 and the
            // dark one's from 40 to 20.
            const double t = y / 22.0;
            image.Set(x, y, Colour{static_cast<uint8_t>(250 - 40 * t), static_cast<uint8_t>(250 - 30 * t),
                                   static_cast<uint8_t>(255 - 15 * t)});
            image.Set(240 + x, y, Colour{static_cast<uint8_t>(40 - 20 * t), static_cast<uint8_t>(48 - 20 * t),
                                         static_cast<uint8_t>(70 - 25 * t)});
        }
        image.Set(0, y, kGrey);
        image.Set(240, y, kBlack);
    }
    // Runs after the gradient so that the bottom line also replaces the edge pixels at x = 0 and x
    // = 240.
    for (int x = 0; x < 240; ++x) {
        image.Set(x, 22, Colour{150, 160, 180});
        image.Set(240 + x, 22, Colour{90, 100, 130});
    }
    return image;
}

Image StatusMark() {
    Image image(7, 17, kWhite);
    Painter p(image, 0, 0, 1.0);
    p.Polygon({{3.5, 1}, {6.5, 6}, {0.5, 6}}, kDark);
    p.Rect(2.5, 6, 4.5, 16, kDark);
    return image;
}

// --- Manoeuvre symbols --------------------------------------------------------------------

enum class Turn { Straight, Left, Right, SlightLeft, SlightRight, UTurnLeft, UTurnRight, ExitLeft, ExitRight,
                  Destination, Roundabout, RoundaboutExit, GroundLevel, Underpass, Bridge, FrontageRight,
                  FrontageLeft, PastSideRoad, NoRoute, SlowLane, SlowLaneFromLeft, FastLaneFromRight, FastLane,
                  Tunnel, Elevated };

// What each of the 39 cells shows (the symbol classes of the manoeuvre codes; cell 31 is the
// panel without a route, cell 38 spare).
Turn TurnOfClass(int symbolClass) {
    // Several classes share a symbol. The six roundabout exits do so too, which is why DrawTurn is
    // given the class number as well and works out the exit from it.
    switch (symbolClass) {
    case 0: return Turn::ExitRight;     // off a freeway, right
    case 1: return Turn::ExitLeft;
    case 2: case 5: case 8: return Turn::Straight;
    case 3: case 6: return Turn::SlightLeft;    // onto a freeway or expressway on the left
    case 4: case 7: return Turn::SlightRight;
    case 9: case 29: return Turn::SlightRight;  // forks and keep-right
    case 10: case 28: return Turn::SlightLeft;
    case 11: return Turn::Roundabout;
    case 12: case 13: case 14: case 15: case 16: case 17: return Turn::RoundaboutExit;
    case 18: return Turn::GroundLevel;    // down from the elevated road to the road below
    case 19: return Turn::Underpass;      // into the underground lane
    case 20: return Turn::Bridge;
    case 21: return Turn::FrontageRight;  // over to the frontage road on the right
    case 22: return Turn::FrontageLeft;
    case 23: return Turn::PastSideRoad;   // on along the main road past a side road
    case 24: return Turn::Left;
    case 25: return Turn::Right;
    case 26: return Turn::UTurnLeft;
    case 27: return Turn::UTurnRight;
    case 30: return Turn::Destination;
    case 31: return Turn::NoRoute;
    case 32: return Turn::SlowLane;
    case 33: return Turn::SlowLaneFromLeft;
    case 34: return Turn::FastLaneFromRight;
    case 35: return Turn::FastLane;
    case 36: return Turn::Tunnel;
    case 37: return Turn::Elevated;
    // Class 38 and numbers outside the table fall back to the straight arrow.
    default: return Turn::Straight;
    }
}

// The corners lie at distance size from tip, one along angle and two 2.3 radians, about 132
// degrees, to either side. The point is therefore size beyond the position passed in: for (28,
// 14), upwards and size 11 it is at (28, 3), and the border's size of 14 reaches y = 0.
void ArrowHead(Painter& p, Pt tip, double angle, double size, Colour c) {
    const double a = angle;
    p.Polygon({{tip.x + std::cos(a) * size, tip.y + std::sin(a) * size},
               {tip.x + std::cos(a + 2.3) * size, tip.y + std::sin(a + 2.3) * size},
               {tip.x + std::cos(a - 2.3) * size, tip.y + std::sin(a - 2.3) * size}},
              c);
}

constexpr Colour kRoadGrey{150, 150, 150};
constexpr Colour kDeckGrey{110, 110, 120};
constexpr Colour kWater{90, 170, 230};

// Lane marks of a two-lane carriageway between x = 10 and x = 46: the edges and the dashed
// middle line.
void Lanes(Painter& p) {
    // The clear lanes run from 11 to 27 and from 29 to 45. Their centres, 19 and 37, are the x
    // positions that the lane-change arrows in DrawTurn use, so these marks and those paths have
    // to move together.
    p.Rect(9, 4, 11, 54, kRoadGrey);
    p.Rect(45, 4, 47, 54, kRoadGrey);
    for (int y = 6; y < 52; y += 10) p.Rect(27, y, 29, y + 5, kRoadGrey);
}

// One symbol in a 56-unit square: the path and its head in `fg` over a darker border.
void DrawTurn(Painter& p, Turn turn, int symbolClass, Colour fg, Colour edge) {
    constexpr double kW = 8.0;
    // Draws the whole border, shaft and head, before the foreground; finishing the shaft first
    // would let the head's border cut across it. The border adds 1.5 units on each side of the
    // shaft. pts must hold at least one point because of pts.back().
    auto path = [&](const std::vector<Pt>& pts, double headAngle) {
        for (int pass = 0; pass < 2; ++pass) {
            const Colour c = pass == 0 ? edge : fg;
            const double extra = pass == 0 ? 3 : 0;
            p.Polyline(pts, kW + extra, c);
            ArrowHead(p, pts.back(), headAngle, 11 + extra, c);
        }
    };
    auto headOf = [](Pt from, Pt to) { return std::atan2(to.y - from.y, to.x - from.x); };
    // A raised deck 16 units wide from `deckX` with its pillars at `pillarX`, and the road on
    // the ground at `roadX`.
    auto deckBeside = [&](double deckX, double pillarX, double roadX) {
        // The caller draws its arrow afterwards, on top, between roadX and the deck's centre at
        // deckX + 8: from 16 to 40 on the way down, from 14 to 40 on the way up.
        p.Rect(deckX, 4, deckX + 16, 54, kDeckGrey);
        for (int y = 14; y < 54; y += 14) p.Rect(pillarX, y, pillarX + 4, y + 4, kDark);
        p.Polyline({{roadX, 54}, {roadX, 4}}, kW + 2, kRoadGrey);
    };
    switch (turn) {
    // Angles follow the screen, where y grows downwards: -M_PI / 2 is up, 0 right, M_PI left and
    // M_PI / 2 down.
    case Turn::Straight: path({{28, 50}, {28, 14}}, -M_PI / 2); break;
    // Left and right forms mirror each other, x against 56 - x, so 34 here is 22 in the next case.
    // The slight turns, U-turns, freeway exits, frontage roads and lane changes pair up likewise,
    // and a change to one belongs in its partner as well.
    case Turn::Left: path({{34, 50}, {34, 30}, {33, 25}, {29, 22}, {14, 22}}, M_PI); break;
    case Turn::Right: path({{22, 50}, {22, 30}, {23, 25}, {27, 22}, {42, 22}}, 0); break;
    case Turn::SlightLeft: path({{32, 50}, {32, 34}, {18, 18}}, -3 * M_PI / 4); break;
    case Turn::SlightRight: path({{24, 50}, {24, 34}, {38, 18}}, -M_PI / 4); break;
    case Turn::UTurnLeft: path({{36, 50}, {36, 22}, {33, 14}, {26, 12}, {19, 14}, {17, 22}, {17, 32}}, M_PI / 2); break;
    case Turn::UTurnRight: path({{20, 50}, {20, 22}, {23, 14}, {30, 12}, {37, 14}, {39, 22}, {39, 32}}, M_PI / 2); break;
    case Turn::ExitRight:
        // The grey road goes down first and carries on past the point where the arrow turns off,
        // which shows the road being left.
        p.Polyline({{22, 52}, {22, 6}}, kW + 2, kRoadGrey);
        path({{22, 50}, {22, 36}, {38, 18}}, -M_PI / 4);
        break;
    case Turn::ExitLeft:
        p.Polyline({{34, 52}, {34, 6}}, kW + 2, kRoadGrey);
        path({{34, 50}, {34, 36}, {18, 18}}, -3 * M_PI / 4);
        break;
    case Turn::Roundabout:
        p.Ring(28, 26, 11, 4, edge);
        p.Ring(28, 26, 10, 2, fg);
        // Two separate arrows, one entering from below and one leaving to the upper right. This
        // general form shows no particular exit.
        path({{28, 52}, {28, 37}}, -M_PI / 2);
        path({{36, 19}, {46, 10}}, -M_PI / 4);
        break;
    case Turn::RoundaboutExit: {
        // The circle with the way in from below and out by exit 1..6, counted anticlockwise
        // from the right as Taiwan drives round it.
        const int exit = symbolClass - 11;
        // Classes 12 to 17 give exits 1 to 6, 45 degrees apart, and the formula presumes a class
        // in that range. Exit 1 is at 0, exit 3 at -90 degrees at the top, exit 5 at -180 on the
        // left and exit 6 at -225, lower left.
        const double a = -(exit - 1) * M_PI / 4;   // screen angle of the exit: right, then anticlockwise
        p.Ring(28, 26, 11, 7, kRoadGrey);
        std::vector<Pt> arc = {{28, 52}, {28, 38}};
        const double start = M_PI / 2;   // the bottom of the circle
        for (int k = 1; k <= 12; ++k) {
            // Twelve straight steps lead from the bottom to the exit. The falling angle passes the
            // right side first: exit 1 takes steps of 7.5 degrees, exit 3 of 15 and exit 6 of
            // 26.25. At k = 12, t equals a.
            const double t = start - (start - a) * k / 12.0;
            arc.push_back({28 + 11 * std::cos(t), 26 + 11 * std::sin(t)});
        }
        const Pt out{28 + 20 * std::cos(a), 26 + 20 * std::sin(a)};
        arc.push_back(out);
        // The last arc point and out lie on one radius, at 11 and 20 units, so the head points
        // straight away from the centre.
        path(arc, headOf(arc[arc.size() - 2], out));
        break;
    }
    case Turn::GroundLevel:
        // The raised deck on the left, the arrow coming down off it onto the road below.
        deckBeside(8, 4, 40);
        path({{16, 50}, {16, 36}, {40, 22}, {40, 12}}, -M_PI / 2);
        break;
    case Turn::Underpass:
        // The cross road over the top, the arrow dipping under it.
        path({{28, 52}, {28, 12}}, -M_PI / 2);
        // Painted after the arrow so that it hides the shaft between y = 21 and 35. The bridge
        // below paints its water before the arrow, so there the arrow runs over it.
        p.Rect(2, 22, 54, 34, kDeckGrey);
        p.Rect(2, 21, 54, 23, kDark);
        p.Rect(2, 33, 54, 35, kDark);
        for (int x = 25; x <= 31; x += 3) p.Rect(x, 24, x + 1.5, 32, Colour{230, 230, 230});
        break;
    case Turn::Bridge:
        p.Polygon({{0, 24}, {56, 24}, {56, 40}, {0, 40}}, kWater);
        for (int x = 2; x < 56; x += 10) p.Polyline({{double(x), 31}, {x + 3.0, 28}, {x + 6.0, 31}}, 1.5, kWhite);
        path({{28, 52}, {28, 12}}, -M_PI / 2);
        p.Rect(17, 20, 19, 44, kDark);   // the railings
        p.Rect(37, 20, 39, 44, kDark);
        break;
    case Turn::FrontageRight:
        // The road being left is 10 units wide and the frontage road 6, which tells them apart;
        // the arrow starts on the first and ends on the second.
        p.Polyline({{20, 54}, {20, 4}}, kW + 2, kRoadGrey);
        p.Polyline({{44, 54}, {44, 4}}, kW - 2, kRoadGrey);
        path({{20, 50}, {20, 38}, {44, 24}, {44, 12}}, -M_PI / 2);
        break;
    case Turn::FrontageLeft:
        p.Polyline({{36, 54}, {36, 4}}, kW + 2, kRoadGrey);
        p.Polyline({{12, 54}, {12, 4}}, kW - 2, kRoadGrey);
        path({{36, 50}, {36, 38}, {12, 24}, {12, 12}}, -M_PI / 2);
        break;
    case Turn::PastSideRoad:
        p.Polyline({{28, 30}, {52, 30}}, kW, kRoadGrey);
        path({{28, 52}, {28, 12}}, -M_PI / 2);
        break;
    case Turn::NoRoute:
        // A road sign with no way shown: a grey disc with a bar across.
        p.Circle(28, 28, 22, edge);
        p.Circle(28, 28, 19, kWhite);
        p.Line(14, 42, 42, 14, 5, kRed);
        break;
    case Turn::SlowLane:
        Lanes(p);
        path({{19, 52}, {19, 38}, {37, 24}, {37, 12}}, -M_PI / 2);
        break;
    case Turn::SlowLaneFromLeft:
        Lanes(p);
        path({{2, 46}, {14, 40}, {37, 26}, {37, 12}}, -M_PI / 2);
        break;
    case Turn::FastLaneFromRight:
        Lanes(p);
        path({{54, 46}, {42, 40}, {19, 26}, {19, 12}}, -M_PI / 2);
        break;
    case Turn::FastLane:
        Lanes(p);
        path({{37, 52}, {37, 38}, {19, 24}, {19, 12}}, -M_PI / 2);
        break;
    case Turn::Tunnel:
        // The hillside with the tunnel mouth, the arrow running into it.
        p.Polygon({{0, 30}, {14, 10}, {28, 4}, {42, 10}, {56, 30}, {56, 40}, {0, 40}}, Colour{90, 150, 80});
        p.Ellipse(28, 30, 14, 14, kDark);
        p.Rect(14, 30, 42, 40, kDark);
        // The arrow comes after the dark mouth. Its shaft stops at y = 30 and its point at 19,
        // inside the ellipse, whose top is at 16.
        path({{28, 54}, {28, 30}}, -M_PI / 2);
        break;
    case Turn::Elevated:
        // The deck on its pillars on the right, the arrow climbing onto it.
        deckBeside(32, 48, 14);
        path({{14, 50}, {14, 36}, {40, 22}, {40, 12}}, -M_PI / 2);
        break;
    case Turn::Destination:
        p.Rect(16, 6, 20, 52, edge);
        p.Polygon({{20, 7}, {46, 12}, {42, 21}, {46, 30}, {20, 27}}, edge);
        p.Polygon({{20, 9}, {43, 13}, {39.5, 21}, {43, 28.5}, {20, 25}}, kRed);
        break;
    }
}

Image ManeuverSymbols(int cell) {
    constexpr int kClasses = 39;
    const Colour back{255, 255, 255};
    Image image(cell * kClasses, cell, back);
    for (int c = 0; c < kClasses; ++c) {
        // The symbols are designed in a 56 unit square, so a cell of 56 draws them at scale 1 and
        // one of 32 at about 0.57. The class goes in twice, as the shape and as the number from
        // which the roundabout exit is worked out.
        Painter p(image, c * cell, 0, cell / 56.0);
        DrawTurn(p, TurnOfClass(c), c, Colour{20, 110, 200}, Colour{10, 50, 110});
    }
    return image;
}

Image ManeuverMask() {
    // The small symbol's background is left out: the mask is black under every symbol's shape
    // and white elsewhere, taken from the union of all classes' shapes, since the route list
    // draws any of them over it.
    Image shapes = ManeuverSymbols(32);
    Image image(32, 32, kWhite);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            bool any = false;
            // The test is above zero and not half, so that faint anti-aliased edges are kept too.
            // The 39 has to match kClasses in ManeuverSymbols, or classes would be missed or read
            // beyond the strip.
            for (int c = 0; c < 39 && !any; ++c) any = shapes.Coverage(c * 32 + x, y) > 0.0;
            image.Set(x, y, any ? kBlack : kWhite);
        }
    }
    return image;
}

// --- Navigation panel pieces --------------------------------------------------------------

// Crossing signs, 6 cells of 27 x 23 by the crossing panel's kinds: 0 crossroads, 1 and 2
// spare (a road to one side only), 3 a T with no road straight on, 4 straight on with a road to
// the right, 5 straight on with a road to the left.
Image CrossingSigns() {
    Image image(162, 23, kWhite);
    for (int c = 0; c < 6; ++c) {
        Painter p(image, c * 27, 0, 1.0);
        p.Polygon({{13.5, 0.5}, {26.5, 22.5}, {0.5, 22.5}}, kRed);
        p.Polygon({{13.5, 4.5}, {23, 20.5}, {4, 20.5}}, kWhite);
        switch (c) {
        case 0: p.Rect(12.3, 8, 14.7, 19, kDark); p.Rect(8.5, 13, 18.5, 15, kDark); break;
        case 1: p.Rect(12.3, 8, 14.7, 19, kDark); p.Rect(8.5, 13, 13.5, 15, kDark); break;
        case 2: p.Rect(12.3, 8, 14.7, 19, kDark); p.Rect(13.5, 13, 18.5, 15, kDark); break;
        // The stem starts at y = 11 instead of 8 and so ends under the bar, which is what tells
        // the T from a crossroads.
        case 3: p.Rect(12.3, 11, 14.7, 19, kDark); p.Rect(7.5, 9.5, 19.5, 12, kDark); break;
        case 4: p.Rect(12.3, 8, 14.7, 19, kDark); p.Rect(13.5, 12, 19.5, 14.4, kDark); break;
        default: p.Rect(12.3, 8, 14.7, 19, kDark); p.Rect(7.5, 12, 13.5, 14.4, kDark); break;
        }
    }
    return image;
}

Image FacilityRow() {
    Image image(268, 30, kWhite);
    Painter p(image, 0, 0, 1.0);
    p.RoundRect(0, 0, 134, 30, 4, Colour{0, 100, 50});
    p.RoundRect(1.5, 1.5, 132.5, 28.5, 3, Colour{20, 130, 70});
    return image;
}

// Freeway facilities, 3 cells of 24 x 24 in the order of the rows' kinds: interchange,
// service area, toll station.
Image FacilityIcons() {
    Image image(72, 24, kWhite);
    const int types[3] = {kPoiInterchange, kPoiServiceArea, kPoiTollStation};
    for (int i = 0; i < 3; ++i) DrawPoiIcon(image, i * 24, 24, types[i]);
    return image;
}

// --- Zoom control ---------------------------------------------------------------------------

Image Knob(bool horizontal) {
    const int w = horizontal ? 23 : 12, h = horizontal ? 12 : 23;
    Image image(w * 2, h, kBlack);
    Painter p(image, 0, 0, 1.0);
    p.RoundRect(0, 0, w, h, 3, Colour{70, 70, 80});
    p.RoundRect(1, 1, w - 1, h - 1, 2.5, Colour{235, 235, 240});
    for (int i = -1; i <= 1; ++i) {
        if (horizontal) {
            // Three grip lines at x = 8, 11 and 14, one pixel wide, are centred on 11.5, half of
            // the knob's 23 pixels. The upright knob does the same along y.
            p.Rect(11 + i * 3, 3, 12 + i * 3, 9, Colour{120, 120, 130});
        } else {
            p.Rect(3, 11 + i * 3, 9, 12 + i * 3, Colour{120, 120, 130});
        }
    }
    // The mask goes beside the knob in both directions, at x = 23 or x = 12, since the image is
    // two knobs wide and one high.
    image.MakeMask(0, 0, w, h, w, 0);
    return image;
}

// Zoom buttons: mask, normal image, image at the limit; 3 cells of 20 x 20.
Image ZoomButton(bool zoomIn) {
    Image image(60, 20, kBlack);
    // Cell 0 is left for the mask, which here comes before the images and not after them.
    for (int cell = 1; cell <= 2; ++cell) {
        Painter p(image, cell * 20, 0, 1.0);
        const bool limit = cell == 2;
        p.Circle(10, 10, 9.5, Colour{60, 60, 70});
        p.Circle(10, 10, 8.3, limit ? Colour{175, 175, 180} : Colour{30, 110, 200});
        const Colour sign = limit ? Colour{225, 225, 225} : kWhite;
        p.Rect(5, 8.8, 15, 11.2, sign);
        if (zoomIn) p.Rect(8.8, 5, 11.2, 15, sign);
    }
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The normal button decides the mask for both, as the one at the limit has the same
            // circle and sign and differs in colour alone.
            const bool inside = image.Coverage(20 + x, y) >= 0.5;
            image.Set(x, y, inside ? kBlack : kWhite);
            if (!inside) {
                image.Set(20 + x, y, kBlack);
                image.Set(40 + x, y, kBlack);
            }
        }
    }
    return image;
}

}  // namespace

// Collects the program's pictures in one list. GpsLibraryPictures and CompassPictures are not
// called here; ids repeat within those lists, 227 for three sky plots for instance, so there an id
// does not identify a picture on its own.
std::vector<Picture> AllPictures() {
    std::vector<Picture> all;
    // Takes the image by value, so that the temporary from a drawing function can be moved on into
    // the list.
    auto add = [&](int id, const std::string& file, Image image) { all.push_back(Picture{id, file, std::move(image)}); };
    for (Picture& pointer : PointerPictures()) all.push_back(std::move(pointer));
    add(109, "toolbar.bmp", ToolbarStrip());
    add(110, "vehicle2d0.bmp", Vehicle2d(0));
    add(111, "vehicle2d1.bmp", Vehicle2d(1));
    add(112, "vehicle2d2.bmp", Vehicle2d(2));
    add(117, "scalebar.bmp", ScaleBar());
    for (Picture& picture : RoutePlanProgramPictures()) all.push_back(std::move(picture));
    add(120, "splash.bmp", SplashPicture());
    add(131, "mapfile.bmp", MapFilePicture());
    add(134, "flagfirst.bmp", Flag(kRed, true));
    add(135, "flagstart.bmp", Flag(kGreen, false));
    add(136, "flagfurther.bmp", Flag(Colour{255, 140, 0}, false));
    add(137, "zoomknobh.bmp", Knob(true));
    add(138, "zoomout.bmp", ZoomButton(false));
    add(139, "zoomin.bmp", ZoomButton(true));
    add(143, "vehicle3d0.bmp", Vehicle3d(0));
    add(144, "vehicle3d1.bmp", Vehicle3d(1));
    add(145, "vehicle3d2.bmp", Vehicle3d(2));
    add(151, "panelicons.bmp", PanelIcons());
    add(153, "poi6.bmp", PoiStrip(6));
    add(154, "poi12.bmp", ListIconStrip());
    add(155, "poi24.bmp", PoiStrip(24));
    add(156, "iconshadow.bmp", ShadowMask(30, 17));
    add(157, "vehicleshadow.bmp", ShadowMask(42, 15));
    add(158, "maneuver56.bmp", ManeuverSymbols(56));
    add(163, "zoomknobv.bmp", Knob(false));
    add(165, "crossings.bmp", CrossingSigns());
    add(166, "maneuver32.bmp", ManeuverSymbols(32));
    add(167, "maneuvermask.bmp", ManeuverMask());
    add(168, "home.bmp", HomeIcons());
    add(172, "soundoff.bmp", SoundOff());
    add(173, "mybook.bmp", MyBookIcon());
    add(175, "previewmarker.bmp", PreviewMarker());
    // Ids 180 to 191 follow the pattern numbers 0 to 11, so the id minus 180 is the number that
    // Pattern's switch tests. A further pattern number needs this bound raised as well.
    for (int n = 0; n < 12; ++n) add(180 + n, "pattern" + std::to_string(n) + ".bmp", Pattern(n));
    add(201, "statusicons.bmp", StatusIcons());
    add(202, "statusbar.bmp", StatusBar());
    add(204, "facilityicons.bmp", FacilityIcons());
    add(205, "facilityrow.bmp", FacilityRow());
    add(208, "statusmark.bmp", StatusMark());
    for (auto& picture : GpsProgramPictures()) all.push_back(std::move(picture));
    for (auto& picture : PlacesProgramPictures()) all.push_back(std::move(picture));
    return all;
}

}  // namespace bitmapgen

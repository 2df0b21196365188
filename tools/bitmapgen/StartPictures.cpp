// The pictures shown around start-up: the splash (a map of Taiwan with the product name) and the
// start menu (four quadrant buttons around a centre button, 240 x 240) with its pressed images.
// The buttons are drawn inside the areas the start menu's hit rules give them, so that what a
// finger touches is the button it sees.

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/bitmapgen/Lettering.h"
#include "tools/bitmapgen/Pictures.h"

namespace bitmapgen {

namespace {

constexpr Colour kWhite{255, 255, 255};

Colour Mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](uint8_t from, uint8_t to) { return static_cast<uint8_t>(std::lround(from + (to - from) * t)); };
    return Colour{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}
Colour Darker(Colour c, double t) { return Mix(c, Colour{0, 0, 0}, t); }
Colour Lighter(Colour c, double t) { return Mix(c, kWhite, t); }

struct Box {
    double x1, y1, x2, y2;
};

bool InRound(const Box& b, double r, double x, double y) {
    if (x < b.x1 || x >= b.x2 || y < b.y1 || y >= b.y2) return false;
    const double cx = std::clamp(x, b.x1 + r, b.x2 - r);
    const double cy = std::clamp(y, b.y1 + r, b.y2 - r);
    return std::hypot(x - cx, y - cy) <= r;
}

// A button face: the union of an arm and a column that share an outer corner (an L around the
// centre button), with rounded outer corners and a rounded inner corner at `corner`; `into`
// points from that corner into the notch. A plain rounded box has arm == column and no fillet.
struct Face {
    Box arm, column;
    Pt corner{0, 0};
    Pt into{0, 0};
    double radius = 9;
    double fillet = 0;

    // The face shrunk by `inset` pixels all round.
    bool Inside(double x, double y, double inset) const {
        auto shrink = [inset](const Box& b) { return Box{b.x1 + inset, b.y1 + inset, b.x2 - inset, b.y2 - inset}; };
        const double r = std::max(radius - inset, 0.5);
        if (InRound(shrink(arm), r, x, y) || InRound(shrink(column), r, x, y)) return true;
        if (fillet <= 0) return false;
        const double cx = corner.x + fillet * into.x, cy = corner.y + fillet * into.y;
        const double ax = corner.x - inset * into.x, ay = corner.y - inset * into.y;
        if ((x - ax) * (x - cx) > 0 || (y - ay) * (y - cy) > 0) return false;
        return std::hypot(x - cx, y - cy) >= fillet + inset;
    }
    Box Bounds() const {
        return Box{std::min(arm.x1, column.x1), std::min(arm.y1, column.y1), std::max(arm.x2, column.x2),
                   std::max(arm.y2, column.y2)};
    }
};

// A shaded button: a dark rim, a bevelled edge and a body shaded from top to bottom, lighter at
// the top when raised (with a lighter band down to `glossTo`), darker at the top when pressed.
void DrawFace(Painter& p, const Face& face, Colour colour, bool pressed, double glossTo = -1) {
    const Box b = face.Bounds();
    const auto inside = [&](double inset) { return [&face, inset](double x, double y) { return face.Inside(x, y, inset); }; };
    p.Shade(b.x1, b.y1, b.x2, b.y2, inside(0), [&](double, double) { return Darker(colour, 0.55); });
    const Colour edge = pressed ? Darker(colour, 0.6) : Lighter(colour, 0.45);
    p.Shade(b.x1, b.y1, b.x2, b.y2, inside(1.2), [&](double, double) { return edge; });
    const Colour base = pressed ? Darker(colour, 0.36) : colour;
    const Colour top = pressed ? Darker(base, 0.15) : Lighter(base, 0.18);
    const Colour bottom = pressed ? Lighter(base, 0.06) : Darker(base, 0.18);
    p.Shade(b.x1, b.y1, b.x2, b.y2, inside(pressed ? 2.8 : 2.2), [&](double, double y) {
        const Colour c = Mix(top, bottom, (y - b.y1) / (b.y2 - b.y1));
        return !pressed && y < glossTo ? Lighter(c, 0.12) : c;
    });
}

// --- Icons, drawn in white at a centre point --------------------------------------------------

// A folded map with a pin.
void MapIcon(Painter& p, double cx, double cy, Colour ink) {
    const double w = 9, h = 22, x0 = cx - 1.5 * w, y0 = cy - h / 2 + 2;
    for (int i = 0; i < 3; ++i) {
        const double x = x0 + i * w;
        const double top = y0 + (i % 2 == 0 ? 0 : 3), bottom = top + h - 3;
        const double top2 = y0 + (i % 2 == 0 ? 3 : 0), bottom2 = top2 + h - 3;
        p.Polygon({{x, top}, {x + w, top2}, {x + w, bottom2}, {x, bottom}}, i == 1 ? Mix(kWhite, ink, 0.25) : kWhite);
    }
    p.Polyline({{x0 + 2, y0 + 14}, {x0 + 9, y0 + 11}, {x0 + 15, y0 + 16}, {x0 + 25, y0 + 9}}, 2.2, ink);
    p.Circle(x0 + 19, y0 - 1, 5.2, Colour{220, 40, 40});
    p.Polygon({{x0 + 14.5, y0 + 1}, {x0 + 23.5, y0 + 1}, {x0 + 19, y0 + 8}}, Colour{220, 40, 40});
    p.Circle(x0 + 19, y0 - 1, 2, kWhite);
}

// The navigation arrow.
void ArrowIcon(Painter& p, double cx, double cy, Colour ink) {
    (void)ink;
    p.Polygon({{cx + 12, cy - 12}, {cx + 2, cy + 13}, {cx - 1, cy + 2}, {cx - 12, cy - 1}}, kWhite);
    p.Polygon({{cx + 12, cy - 12}, {cx + 2, cy + 13}, {cx - 1, cy + 2}}, Mix(kWhite, ink, 0.2));
}

// A place pin with a star.
void PinIcon(Painter& p, double cx, double cy, Colour ink) {
    p.Circle(cx, cy - 4, 10, kWhite);
    p.Polygon({{cx - 8.6, cy + 1}, {cx + 8.6, cy + 1}, {cx, cy + 14}}, kWhite);
    std::vector<Pt> star;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 == 0 ? 6.6 : 2.8;
        star.push_back({cx + r * std::cos(a), cy - 4 + r * std::sin(a)});
    }
    p.Polygon(star, ink);
}

// A question mark in a disc.
void HelpIcon(Painter& p, Image& image, Lettering& bold, double cx, double cy, Colour ink) {
    p.Circle(cx, cy, 13, kWhite);
    bold.DrawCentred(image, "?", cx, cy, 22, ink);
}

// A magnifying glass.
void FindIcon(Painter& p, double cx, double cy, Colour ink) {
    p.Line(cx + 4, cy + 4, cx + 12, cy + 12, 5.5, kWhite);
    p.Ring(cx - 2, cy - 2, 10, 3.4, kWhite);
    p.Circle(cx - 2, cy - 2, 6.7, Mix(ink, kWhite, 0.3));
    p.Circle(cx - 4.5, cy - 4.5, 2.2, Mix(ink, kWhite, 0.75));
}

// --- Backgrounds -------------------------------------------------------------------------------

// Dark streets and a river under everything, so that the gaps between the buttons look like a map.
void StreetBackground(Image& image, Painter& p, Colour ground) {
    const int w = image.Width(), h = image.Height();
    p.Shade(0, 0, w, h, [](double, double) { return true; },
            [&](double, double y) { return Mix(Lighter(ground, 0.08), Darker(ground, 0.2), y / h); });
    const Colour street = Lighter(ground, 0.14);
    for (double x : {22.0, 67.0, 98.0, 141.0, 173.0, 214.0}) p.Line(x, 0, x + 10, h, 2, street);
    for (double y : {31.0, 83.0, 126.0, 151.0, 197.0}) p.Line(0, y, w, y - 12, 2, street);
    p.Polyline({{0, 100}, {40, 120}, {80, 112}, {120, 140}, {160, 132}, {200, 160}, {240, 150}}, 5,
               Mix(ground, Colour{40, 110, 150}, 0.45));
}

// Taiwan's coast, clockwise from the north cape, in degrees (longitude, latitude).
const std::vector<Pt>& TaiwanCoast() {
    static const std::vector<Pt> coast = {
        {121.54, 25.30}, {121.65, 25.22}, {121.74, 25.14}, {121.86, 25.12}, {122.00, 25.01}, {121.93, 24.95},
        {121.83, 24.85}, {121.80, 24.70}, {121.85, 24.58}, {121.81, 24.45}, {121.73, 24.25}, {121.63, 24.05},
        {121.56, 23.80}, {121.50, 23.50}, {121.41, 23.20}, {121.25, 22.92}, {121.15, 22.75}, {120.98, 22.55},
        {120.90, 22.35}, {120.87, 22.15}, {120.85, 21.90}, {120.74, 21.94}, {120.71, 22.05}, {120.62, 22.30},
        {120.45, 22.48}, {120.28, 22.60}, {120.22, 22.80}, {120.13, 23.00}, {120.08, 23.20}, {120.12, 23.45},
        {120.20, 23.70}, {120.36, 24.03}, {120.50, 24.25}, {120.62, 24.45}, {120.80, 24.65}, {120.92, 24.85},
        {121.05, 25.00}, {121.25, 25.12}, {121.40, 25.18}, {121.50, 25.27},
    };
    return coast;
}

// The splash: the island with its freeway and a planned route on a night-blue sea, the product
// name beside it.
Image Splash() {
    constexpr int kSize = 240;
    Image image(kSize, kSize, Colour{0, 64, 85});
    Painter p(image, 0, 0, 1.0);
    const Colour seaTop{10, 70, 100}, seaBottom{4, 30, 52};
    p.Shade(0, 0, kSize, kSize, [](double, double) { return true; },
            [&](double, double y) { return Mix(seaTop, seaBottom, y / kSize); });
    // Parallels and meridians every half degree.
    const double k = 58, cosLat = std::cos(23.7 * M_PI / 180);
    auto at = [&](double lon, double lat) { return Pt{8 + (lon - 120.0) * k * cosLat, 16 + (25.35 - lat) * k}; };
    const Colour grid = Mix(seaTop, Colour{120, 190, 220}, 0.18);
    for (double lon = 119.5; lon <= 124.0; lon += 0.5) p.Line(at(lon, 26).x, 0, at(lon, 26).x, kSize, 1, grid);
    for (double lat = 21.5; lat <= 26.0; lat += 0.5) p.Line(0, at(120, lat).y, kSize, at(120, lat).y, 1, grid);

    std::vector<Pt> island, shadow;
    for (const Pt& c : TaiwanCoast()) {
        island.push_back(at(c.x, c.y));
        shadow.push_back({island.back().x + 2.5, island.back().y + 3});
    }
    p.Polygon(shadow, Colour{2, 20, 36});
    p.Polygon(island, Colour{150, 215, 190});   // the surf line
    std::vector<Pt> land;
    const Pt middle = at(120.95, 23.7);
    for (const Pt& q : island) {
        const double dx = q.x - middle.x, dy = q.y - middle.y, d = std::hypot(dx, dy);
        land.push_back({q.x - dx / d * 1.6, q.y - dy / d * 1.6});
    }
    p.Shade(0, 0, kSize, kSize, [&](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = land.size() - 1; i < land.size(); j = i++) {
            if ((land[i].y > y) != (land[j].y > y) &&
                x < (land[j].x - land[i].x) * (y - land[i].y) / (land[j].y - land[i].y) + land[i].x)
                in = !in;
        }
        return in;
    }, [&](double x, double y) {
        // Green plains on the west, darker mountains along the central range.
        const Pt ridge = at(121.0 + (y - at(0, 24.7).y) / (at(0, 22.5).y - at(0, 24.7).y) * -0.3, 0);
        const double d = std::abs(x - ridge.x - 4);
        return Mix(Colour{46, 125, 78}, Colour{70, 160, 95}, std::min(d / 26.0, 1.0));
    });
    const std::vector<Pt> ridge = {at(121.40, 24.80), at(121.28, 24.40), at(121.12, 23.90),
                                   at(120.98, 23.40), at(120.88, 22.95), at(120.80, 22.45)};
    p.Polyline(ridge, 2.4, Colour{50, 112, 72});
    // Freeway 1 down the west, the coast road on the east.
    const std::vector<Pt> freeway = {at(121.73, 25.12), at(121.55, 25.05), at(121.25, 24.97), at(121.00, 24.80),
                                     at(120.82, 24.56), at(120.66, 24.17), at(120.55, 24.03), at(120.43, 23.47),
                                     at(120.25, 23.00), at(120.32, 22.64)};
    p.Polyline(freeway, 2.2, Colour{250, 210, 90});
    p.Polyline({at(121.84, 24.60), at(121.62, 24.00), at(121.45, 23.35), at(121.15, 22.78)}, 1.4,
               Colour{235, 235, 210});
    // A planned route from Taipei to Taichung with its start and destination.
    std::vector<Pt> route(freeway.begin() + 1, freeway.begin() + 6);
    p.Polyline(route, 4.4, Colour{255, 255, 255});
    p.Polyline(route, 2.8, Colour{230, 40, 90});
    const Pt start = route.front(), end = route.back();
    p.Circle(start.x, start.y, 4.6, kWhite);
    p.Circle(start.x, start.y, 3.2, Colour{30, 150, 60});
    p.Circle(end.x, end.y - 9, 6.4, kWhite);
    p.Polygon({{end.x - 5.5, end.y - 6}, {end.x + 5.5, end.y - 6}, {end.x, end.y + 1}}, kWhite);
    p.Circle(end.x, end.y - 9, 4.6, Colour{220, 40, 40});
    p.Circle(end.x, end.y - 9, 1.8, kWhite);

    // The product name, with the drive's subtitle and a waiting note under it.
    Lettering bold(true), regular(false);
    const double textX = 176;
    bold.DrawCentred(image, "Tarvoma!", textX + 1, 67, 23, Colour{0, 20, 35});
    bold.DrawCentred(image, "Tarvoma!", textX, 66, 23, kWhite);
    bold.DrawCentred(image, "Q37", textX + 1, 101, 40, Colour{0, 20, 35});
    bold.DrawCentred(image, "Q37", textX, 100, 40, Colour{255, 200, 60});
    p.Line(textX - 46, 127, textX + 46, 127, 1.2, Colour{120, 190, 220});
    bold.DrawCentred(image, "台灣衛星導航", textX, 143, 15, Colour{220, 240, 250});
    regular.DrawCentred(image, "載入中…", textX + 8, 214, 13, Colour{150, 200, 225});
    return image;
}

// --- The start menu ----------------------------------------------------------------------------

struct MenuButton {
    Face face;
    Colour colour;
    const char* label;
    Pt icon;    // the icon's centre
    Pt text;    // the label's centre
};

// The labels of the top buttons sit below the task bar, which covers the menu's top rows on
// landscape and square screens. Every face lies inside its button's hit area: the top-left button reaches x 61 below the
// centre button's upper part, the top-right one starts at x 165, the bottom ones end at x 48
// and start at x 185 beside the space under the centre button and start at y 165 below it, and
// the centre button spans x 73 to 165 in its upper part.
const std::vector<MenuButton>& MenuButtons() {
    static const std::vector<MenuButton> buttons = {
        {{{3, 3, 117, 44}, {3, 3, 59, 117}, {59, 44}, {1, 1}, 10, 7}, Colour{38, 116, 196}, "地圖", {31, 61}, {31, 93}},
        {{{123, 3, 237, 44}, {181, 3, 237, 117}, {181, 44}, {-1, 1}, 10, 7}, Colour{34, 150, 80}, "導航",
         {209, 61}, {209, 93}},
        {{{3, 123, 47, 237}, {3, 166, 117, 237}, {47, 166}, {1, -1}, 10, 5}, Colour{222, 128, 24}, "我的地標",
         {60, 186}, {60, 218}},
        {{{193, 123, 237, 237}, {123, 166, 237, 237}, {193, 166}, {-1, -1}, 10, 5}, Colour{128, 84, 184}, "說明",
         {180, 186}, {180, 218}},
        {{{76, 48, 164, 118}, {76, 48, 164, 118}, {0, 0}, {0, 0}, 16, 0}, Colour{208, 52, 44}, "搜尋", {120, 67},
         {120, 100}},
    };
    return buttons;
}

// The whole menu with one button (or none, -1) pressed.
Image StartMenu(int pressed) {
    constexpr int kSize = 240;
    Image image(kSize, kSize, Colour{0, 0, 0});
    Painter p(image, 0, 0, 1.0);
    StreetBackground(image, p, Colour{24, 40, 60});
    Lettering bold(true);
    // The space under the centre button carries the product name.
    bold.DrawCentred(image, "Tarvoma!Q37", 120, 142, 14, Colour{150, 175, 200});
    const auto& buttons = MenuButtons();
    for (int n = 0; n < static_cast<int>(buttons.size()); ++n) {
        const MenuButton& b = buttons[n];
        const bool down = n == pressed;
        // The centre button's gloss ends on the row that belongs to neither of its halves.
        DrawFace(p, b.face, b.colour, down, n == 4 ? 68 : b.face.Bounds().y1 + 20);
        const double shift = down ? 1 : 0;
        const Colour ink = down ? Darker(b.colour, 0.36) : b.colour;
        const Pt icon{b.icon.x + shift, b.icon.y + shift};
        switch (n) {
            case 0: MapIcon(p, icon.x, icon.y, ink); break;
            case 1: ArrowIcon(p, icon.x, icon.y, ink); break;
            case 2: PinIcon(p, icon.x, icon.y, ink); break;
            case 3: HelpIcon(p, image, bold, icon.x, icon.y, ink); break;
            default: FindIcon(p, icon.x, icon.y, ink); break;
        }
        const int size = 22;
        bold.DrawCentred(image, b.label, b.text.x + shift + 1, b.text.y + shift + 1, size, Darker(b.colour, 0.6));
        bold.DrawCentred(image, b.label, b.text.x + shift, b.text.y + shift, size, kWhite);
    }
    return image;
}

// Copies w x h of `from` at (x, y) to `to` at (toX, toY).
void Copy(Image& to, int toX, int toY, const Image& from, int x, int y, int w, int h) {
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) to.Set(toX + col, toY + row, from.At(x + col, y + row));
}

}  // namespace

Image SplashPicture() { return Splash(); }

int StartMenuButtonAt(double x, double y) {
    const auto& buttons = MenuButtons();
    for (size_t n = 0; n < buttons.size(); ++n) {
        if (buttons[n].face.Inside(x, y, 0)) return static_cast<int>(n);
    }
    return -1;
}

std::vector<Picture> LibraryPictures() {
    std::vector<Picture> all;
    all.push_back(Picture{315, "startmenu.bmp", StartMenu(-1)});
    // Pressed quadrant n is drawn from x = 120 n into its quadrant.
    Image quadrants(480, 120, Colour{0, 0, 0});
    for (int n = 0; n < 4; ++n) {
        Copy(quadrants, n * 120, 0, StartMenu(n), (n % 2) * 120, (n / 2) * 120, 120, 120);
    }
    all.push_back(Picture{316, "startmenupressed.bmp", std::move(quadrants)});
    // The pressed centre fills the centre button's rectangle, 61, 45 to 177, 123.
    Image centre(116, 78, Colour{0, 0, 0});
    Copy(centre, 0, 0, StartMenu(4), 61, 45, 116, 78);
    all.push_back(Picture{317, "startmenucentre.bmp", std::move(centre)});
    return all;
}

}  // namespace bitmapgen

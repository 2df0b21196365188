// The menu bar's tool-button pictures: seven 16 x 16 cells side by side (cell 0 stands behind the
// separators). Each button is a small raised tile in the colour of its start-menu button with a
// white sign on it, so that it reads on the light bar by day and on the dark one by night.

#include <algorithm>
#include <cmath>

#include "tools/bitmapgen/Pictures.h"

namespace bitmapgen {

namespace {

constexpr int kCell = 16;
constexpr Colour kBar{192, 192, 192};
constexpr Colour kWhite{255, 255, 255};

Colour Shade(Colour c, double t) {
    auto part = [t](uint8_t v) {
        const double to = t < 0 ? 0.0 : 255.0;
        return static_cast<uint8_t>(std::lround(v + (to - v) * std::abs(t)));
    };
    return Colour{part(c.r), part(c.g), part(c.b)};
}

// The raised tile: a dark rim, a light upper edge and the body.
void Tile(Painter& p, Colour colour) {
    p.RoundRect(0.5, 0.5, 15.5, 15.5, 3, Shade(colour, -0.55));
    p.RoundRect(1.3, 1.3, 14.7, 14.7, 2.4, Shade(colour, 0.35));
    p.RoundRect(2, 2.2, 14, 14, 2, colour);
}

// A magnifying glass.
void Find(Painter& p, Colour ink) {
    p.Line(9.3, 9.3, 12.6, 12.6, 2.4, kWhite);
    p.Ring(6.9, 6.9, 3.7, 1.5, kWhite);
    p.Circle(6.9, 6.9, 2.3, Shade(ink, 0.35));
}

// A place pin with a dot.
void MyPoi(Painter& p, Colour ink) {
    p.Circle(8, 6.6, 4.2, kWhite);
    p.Polygon({{4.4, 8.6}, {11.6, 8.6}, {8, 13.4}}, kWhite);
    p.Circle(8, 6.6, 1.7, ink);
}

// A route between a start dot and a destination flag.
void RoutePlan(Painter& p, Colour ink) {
    (void)ink;
    p.Polyline({{4.2, 12}, {7.5, 9.5}, {6.5, 6.5}, {10.5, 4.8}}, 1.6, kWhite);
    p.Circle(4.2, 12, 1.8, kWhite);
    p.Line(10.8, 3, 10.8, 9.6, 1.2, kWhite);
    p.Polygon({{11.3, 3}, {14, 4.3}, {11.3, 5.8}}, Colour{255, 90, 70});
}

// Cross hairs round the car's arrow: centre the map on the car.
void CentreOnCar(Painter& p, Colour ink) {
    p.Ring(8, 8, 4.5, 1.6, kWhite);
    p.Rect(7, 2, 9, 4.5, kWhite);
    p.Rect(7, 11.5, 9, 14, kWhite);
    p.Rect(2, 7, 4.5, 9, kWhite);
    p.Rect(11.5, 7, 14, 9, kWhite);
    p.Polygon({{8, 5}, {10.6, 11}, {8, 9.6}, {5.4, 11}}, kWhite);
    (void)ink;
}

// An open book.
void MyBook(Painter& p, Colour ink) {
    p.Polygon({{2.8, 4.6}, {7.6, 5.6}, {7.6, 12.8}, {2.8, 11.8}}, kWhite);
    p.Polygon({{8.4, 5.6}, {13.2, 4.6}, {13.2, 11.8}, {8.4, 12.8}}, kWhite);
    for (double y : {7.2, 9.0}) {
        p.Line(3.8, y, 6.6, y + 0.6, 0.7, ink);
        p.Line(9.4, y + 0.6, 12.2, y, 0.7, ink);
    }
}

// The start menu: four buttons round a centre one.
void StartMenu(Painter& p, Colour ink) {
    p.RoundRect(3.5, 3.5, 7, 7, 0.8, kWhite);
    p.RoundRect(9, 3.5, 12.5, 7, 0.8, kWhite);
    p.RoundRect(3.5, 9, 7, 12.5, 0.8, kWhite);
    p.RoundRect(9, 9, 12.5, 12.5, 0.8, kWhite);
    p.Circle(8, 8, 2.4, ink);
    p.Circle(8, 8, 1.5, kWhite);
}

}  // namespace

Image ToolbarStrip() {
    Image image(7 * kCell, kCell, kBar);
    struct Button {
        Colour colour;
        void (*sign)(Painter&, Colour);
    };
    // In the cell order the menu bar's buttons name: Find, My POI, Route Plan, centre on the car,
    // MyBook, the start menu.
    const Button buttons[6] = {
        {Colour{30, 110, 210}, Find},        {Colour{210, 60, 60}, MyPoi},  {Colour{30, 125, 60}, RoutePlan},
        {Colour{205, 110, 0}, CentreOnCar},  {Colour{120, 60, 190}, MyBook}, {Colour{0, 140, 140}, StartMenu},
    };
    for (int i = 0; i < 6; ++i) {
        Painter p(image, (i + 1) * kCell, 0, 1);
        Tile(p, buttons[i].colour);
        buttons[i].sign(p, Shade(buttons[i].colour, -0.3));
    }
    return image;
}

}  // namespace bitmapgen

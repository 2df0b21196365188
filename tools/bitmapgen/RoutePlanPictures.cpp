// The route planning screens' pictures: the points page's start and destination icons and the
// route point picker's flag for the program; the points page's button strips for the libraries.

#include <string>
#include <vector>

#include "tools/bitmapgen/Lettering.h"
#include "tools/bitmapgen/Pictures.h"

namespace bitmapgen {

namespace {

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kDark{40, 40, 40};
constexpr Colour kGreen{36, 150, 70};
constexpr Colour kRed{205, 40, 40};
constexpr Colour kBlue{40, 96, 176};
constexpr Colour kOrange{206, 112, 28};

// A pennant on a pole whose foot is at (x, y + h), `w` wide and `h` high.
void Pennant(Painter& p, double x, double y, double w, double h, Colour cloth) {
    p.Ellipse(x + 1, y + h - 1, 3.5, 1.4, kDark);
    p.Rect(x, y, x + 2, y + h - 0.5, kDark);
    p.Polygon({{x + 2, y + 0.5}, {x + w, y + h * 0.25}, {x + 2, y + h * 0.55}}, kDark);
    p.Polygon({{x + 2.5, y + 1.5}, {x + w - 2, y + h * 0.25}, {x + 2.5, y + h * 0.5}}, cloth);
}

// Two 32 x 32 icons: the start (a green pennant by a car's dot) and the destinations (a red one
// with the number list's lines).
Image PointIcons() {
    Image image(64, 32, kWhite);
    Painter start(image, 0, 0, 1.0);
    start.Circle(9, 22, 6, kDark);
    start.Circle(9, 22, 4.6, kBlue);
    Pennant(start, 16, 2, 16, 28, kGreen);
    Painter destinations(image, 32, 0, 1.0);
    Pennant(destinations, 4, 2, 18, 28, kRed);
    for (int line = 0; line < 3; ++line) destinations.Rect(20, 17 + line * 4, 30, 18.6 + line * 4, kDark);
    return image;
}

// The picker's row flag, 36 x 34.
Image PickerFlag() {
    Image image(36, 34, kWhite);
    Painter p(image, 0, 0, 1.0);
    Pennant(p, 8, 2, 24, 30, kRed);
    return image;
}

// One face of `w` x `h` at `x`: a rounded button with its words.
void Face(Image& image, Lettering& lettering, int x, int w, int h, Colour colour, const std::string& words) {
    Painter p(image, x, 0, 1.0);
    p.RoundRect(1, 1, w - 1, h - 1, 6, kDark);
    p.RoundRect(2, 2, w - 2, h - 2, 5, colour);
    // Four characters take a smaller size to stay inside the face.
    lettering.DrawCentred(image, words, x + w / 2.0, h / 2.0, words.size() > 9 ? 12 : 14, kWhite);
}

// My POI, home and recent destinations: 57 x 34 each.
Image PlaceButtons(Lettering& lettering) {
    Image image(57 * 3, 34, kWhite);
    Face(image, lettering, 0, 57, 34, kBlue, "我的地標");
    Face(image, lettering, 57, 57, 34, kGreen, "回家");
    Face(image, lettering, 114, 57, 34, kOrange, "最近");
    return image;
}

// Move up, move down and remove: 33 x 34 each, white after the last so that every face can be
// read 57 pixels wide.
Image OrderButtons() {
    Image image(33 * 2 + 57, 34, kWhite);
    for (int i = 0; i < 3; ++i) {
        Painter p(image, 33 * i, 0, 1.0);
        p.RoundRect(1, 1, 32, 33, 6, kDark);
        p.RoundRect(2, 2, 31, 32, 5, i == 2 ? kRed : kBlue);
        if (i == 0) p.Polygon({{16.5, 8}, {26, 24}, {7, 24}}, kWhite);
        if (i == 1) p.Polygon({{7, 10}, {26, 10}, {16.5, 26}}, kWhite);
        if (i == 2) {
            p.Line(9, 9, 24, 25, 3.2, kWhite);
            p.Line(24, 9, 9, 25, 3.2, kWhite);
        }
    }
    return image;
}

}  // namespace

std::vector<Picture> RoutePlanProgramPictures() {
    std::vector<Picture> all;
    all.push_back(Picture{119, "routepoints.bmp", PointIcons()});
    all.push_back(Picture{162, "pickerflag.bmp", PickerFlag()});
    return all;
}

std::vector<Picture> RoutePlanLibraryPictures() {
    Lettering lettering(true);
    std::vector<Picture> all;
    all.push_back(Picture{200, "placebuttons.bmp", PlaceButtons(lettering)});
    all.push_back(Picture{207, "orderbuttons.bmp", OrderButtons()});
    return all;
}

}  // namespace bitmapgen

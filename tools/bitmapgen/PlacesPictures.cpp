// The places dialogs' pictures: the icons of the My POI and recent lists in the program's own
// resources, and the button strips of both lists in the resource libraries.

#include <cmath>
#include <string>
#include <vector>

#include "display/MapClasses.h"
#include "tools/bitmapgen/Lettering.h"
#include "tools/bitmapgen/Pictures.h"

namespace bitmapgen {

namespace {

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kDark{60, 60, 60};
constexpr Colour kRed{196, 44, 44};
constexpr Colour kGreen{36, 140, 84};
constexpr Colour kOrange{206, 112, 28};
constexpr Colour kBlue{40, 96, 176};
constexpr Colour kSlate{96, 110, 130};
constexpr Colour kGrey{165, 165, 165};
constexpr Colour kGold{232, 176, 20};

// A map pin whose point is at the bottom middle of a 24-unit cell.
void Pin(Painter& p, Colour head) {
    p.Polygon({{7, 11}, {17, 11}, {12, 23}}, kDark);
    p.Circle(12, 9, 7.5, kDark);
    p.Circle(12, 9, 6.3, head);
    p.Circle(12, 9, 2.4, kWhite);
}

// The recent list's kinds: 0 a place recorded on the way (pin), 1 a place shown on the map
// (magnifier), 2 a route point (flag), 3 a place kept in My POI (star), 4 any other (clock).
void RecentKind(Painter& p, int kind) {
    switch (kind) {
    case 0:
        Pin(p, kOrange);
        break;
    case 1:
        p.Ring(10, 10, 6.5, 2.6, kBlue);
        p.Line(14.5, 14.5, 21, 21, 3.4, kDark);
        break;
    case 2:
        p.Rect(5, 2, 7, 22, kDark);
        p.Polygon({{7, 3}, {21, 6}, {7, 13}}, kRed);
        p.Ellipse(6, 22, 4, 1.3, kDark);
        break;
    case 3: {
        std::vector<Pt> star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 10.5 : 4.4;
            const double a = -1.5708 + i * 0.62832;
            star.push_back({12 + r * std::cos(a), 12.8 + r * std::sin(a)});
        }
        p.Polygon(star, kGold);
        break;
    }
    default:
        p.Circle(12, 12, 10, kDark);
        p.Circle(12, 12, 8.6, kWhite);
        p.Line(12, 12, 12, 6, 1.8, kDark);
        p.Line(12, 12, 16, 14, 1.8, kDark);
        break;
    }
}

// Icons of `size` pixels: the home place, the places of tables 36 to 80 (the POI icon of the
// table's type, a plain pin beyond the types the map display knows) and, when asked, the
// recent list's kinds.
Image PlaceIcons(int size, bool withRecentKinds) {
    const int cells = kPlaceIconCells + (withRecentKinds ? kRecentIconCells : 0);
    Image image(size * cells, size, kWhite);
    const double scale = size / 24.0;
    {
        Painter p(image, 0, 0, 1.0);
        const double s = size / 21.0;
        House(p, (size - 20 * s) / 2, (size - 19 * s) / 2, s);
    }
    for (int cell = 1; cell < kPlaceIconCells; ++cell) {
        const int table = cell + 35;
        if (table < kPoiTypeCount) {
            DrawPoiIcon(image, cell * size, size, table);
        } else {
            Painter p(image, cell * size, 0, scale);
            Pin(p, kSlate);
        }
    }
    for (int kind = 0; withRecentKinds && kind < kRecentIconCells; ++kind) {
        Painter p(image, (kRecentIconFirstCell + kind) * size, 0, scale);
        RecentKind(p, kind);
    }
    return image;
}

struct ButtonFace {
    Colour colour;
    std::string first, second;
};

Image ButtonStrip(Lettering& lettering, const std::vector<ButtonFace>& faces) {
    Image image(kPlaceButtonWidth * static_cast<int>(faces.size()), kPlaceButtonHeight, kWhite);
    for (size_t i = 0; i < faces.size(); ++i) {
        DrawButtonFrame(image, lettering, static_cast<int>(i) * kPlaceButtonWidth, kPlaceButtonWidth, kPlaceButtonHeight,
                        faces[i].colour, false, faces[i].first, faces[i].second);
    }
    return image;
}

}  // namespace

std::vector<Picture> PlacesProgramPictures() {
    std::vector<Picture> all;
    all.push_back(Picture{160, "placeicons32.bmp", PlaceIcons(32, true)});
    all.push_back(Picture{161, "placeicons16.bmp", PlaceIcons(16, false)});
    return all;
}

std::vector<Picture> PlacesLibraryPictures() {
    Lettering lettering(true);
    std::vector<Picture> all;
    all.push_back(Picture{202, "mypoibuttons.bmp",
                          ButtonStrip(lettering, {{kRed, "刪除", ""},
                                                  {kSlate, "按住", "選單"},
                                                  {kGreen, "設為", "起點"},
                                                  {kOrange, "設為", "目的地"},
                                                  {kBlue, "顯示", ""},
                                                  {kGrey, "顯示", ""}})});
    all.push_back(Picture{205, "recentbuttons.bmp",
                          ButtonStrip(lettering, {{kRed, "移除", ""},
                                                  {kBlue, "加入", "地標"},
                                                  {kGreen, "設為", "起點"},
                                                  {kOrange, "設為", "目的地"}})});
    return all;
}

}  // namespace bitmapgen

// The navigation screens' pictures: the balloon's pointers and the compass rose of the
// resource libraries.

#include <cmath>
#include <string>

#include "tools/bitmapgen/Pictures.h"

namespace bitmapgen {

namespace {

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kEdge{90, 90, 90};
constexpr Colour kPointerFill{210, 210, 210};   // near the balloon's lightened background

// Splits a picture of two cells side by side into the cell itself.
Image Cell(const Image& from, int x, int w) {
    Image cell(w, from.Height(), kBlack);
    for (int row = 0; row < from.Height(); ++row)
        for (int col = 0; col < w; ++col) cell.Set(col, row, from.At(x + col, row));
    return cell;
}

// The 9 x 9 pointer from the balloon's corner to the point: its tip at the bottom right for a
// balloon left of the point, at the bottom left for one right of it. Image and mask.
std::pair<Image, Image> Pointer(bool balloonLeft) {
    Image both(18, 9, kBlack);
    Painter p(both, 0, 0, 1.0);
    auto x = [&](double u) { return balloonLeft ? u : 9 - u; };
    p.Polygon({{x(0), 0}, {x(6.5), 0}, {x(9), 9}, {x(0), 6.5}}, kEdge);
    p.Polygon({{x(0.8), 0.8}, {x(5.6), 0.8}, {x(7.6), 7.6}, {x(0.8), 5.6}}, kPointerFill);
    both.MakeMask(0, 0, 9, 9, 9, 0);
    return {Cell(both, 0, 9), Cell(both, 9, 9)};
}

// The compass rose of `size` pixels: a light disc with its ring of ticks, the eight points and
// a red north, drawn over black (so that OR puts it on the page) with a mask of its disc.
std::pair<Image, Image> CompassRose(int size) {
    Image both(size * 2, size, kBlack);
    const double s = size / 200.0;
    Painter p(both, 0, 0, s);
    const double c = 100;
    p.Circle(c, c, 98, Colour{40, 60, 80});
    p.Circle(c, c, 94, Colour{245, 245, 240});
    p.Ring(c, c, 80, 1.5, Colour{120, 130, 140});
    for (int k = 0; k < 72; ++k) {
        const double a = k * M_PI / 36;
        const double inner = k % 9 == 0 ? 82 : (k % 2 == 0 ? 86 : 89);
        p.Line(c + inner * std::cos(a), c + inner * std::sin(a), c + 93 * std::cos(a), c + 93 * std::sin(a),
               k % 9 == 0 ? 3 : 1.5, Colour{60, 70, 80});
    }
    // The eight points: long ones north, east, south and west, short ones between.
    for (int k = 0; k < 8; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 4;
        const double r = k % 2 == 0 ? 70 : 42;
        const double w = k % 2 == 0 ? 13 : 9;
        const Pt tip{c + r * std::cos(a), c + r * std::sin(a)};
        const Pt left{c + w * std::cos(a - M_PI / 2), c + w * std::sin(a - M_PI / 2)};
        const Pt right{c + w * std::cos(a + M_PI / 2), c + w * std::sin(a + M_PI / 2)};
        const Colour dark = k == 0 ? Colour{200, 20, 20} : Colour{50, 70, 100};
        const Colour light = k == 0 ? Colour{255, 110, 100} : Colour{150, 170, 200};
        p.Polygon({{c, c}, left, tip}, light);
        p.Polygon({{c, c}, tip, right}, dark);
    }
    p.Circle(c, c, 6, Colour{40, 60, 80});
    const char* letters[4] = {"N", "E", "S", "W"};
    for (int k = 0; k < 4; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 2;
        const double cell = 2.4;
        const double w = Painter::TextWidth(letters[k], cell);
        p.Text(letters[k], c + 85 * std::cos(a) - w / 2 - (k == 1 ? 4 : k == 3 ? -4 : 0),
               c + 85 * std::sin(a) - 3.5 * cell + (k == 0 ? 4 : k == 2 ? -4 : 0), cell,
               k == 0 ? Colour{200, 20, 20} : Colour{30, 40, 60});
    }
    both.MakeMask(0, 0, size, size, size, 0);
    return {Cell(both, 0, size), Cell(both, size, size)};
}

}  // namespace

std::vector<Picture> PointerPictures() {
    std::vector<Picture> all;
    auto [rightImage, rightMask] = Pointer(false);
    auto [leftImage, leftMask] = Pointer(true);
    all.push_back(Picture{105, "pointerright.bmp", std::move(rightImage)});
    all.push_back(Picture{106, "pointerleft.bmp", std::move(leftImage)});
    all.push_back(Picture{107, "pointerleftmask.bmp", std::move(leftMask)});
    all.push_back(Picture{108, "pointerrightmask.bmp", std::move(rightMask)});
    return all;
}

std::vector<Picture> CompassPictures() {
    std::vector<Picture> all;
    for (int size : {200, 160}) {
        auto [rose, mask] = CompassRose(size);
        const std::string suffix = std::to_string(size) + ".bmp";
        all.push_back(Picture{283, "compassrose" + suffix, std::move(rose)});
        all.push_back(Picture{284, "compassmask" + suffix, std::move(mask)});
    }
    return all;
}

}  // namespace bitmapgen

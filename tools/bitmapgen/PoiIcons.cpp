/*
 * Draws POI signs and list icons as vector shapes in a 24-unit cell that is scaled to the
 * requested pixel size. DrawPoiIcon is the centre of it: it asks ColoursOf for the sign's colours,
 * paints the rim and face, then lets Symbol paint the type's picture on top. PoiStrip and
 * ListIconStrip lay such cells side by side with the type number as cell index, and ListIconStrip
 * adds road-class and area icons behind them. Shapes painted later cover earlier ones, so the
 * order of drawing calls is part of each picture.
 */
#include "tools/bitmapgen/Pictures.h"

#include <cmath>

#include "display/MapClasses.h"

namespace bitmapgen {

namespace {

constexpr Colour kWhite{255, 255, 255};
// A fixed colour for the speed camera's body and lens, independent of the sign's own colours.
constexpr Colour kDark{40, 40, 40};

// Scales each channel and cuts off the fraction: red {204, 32, 32} at 0.6 becomes {122, 19, 19}.
// Keep f between 0 and 1, because a product above 255 does not fit the uint8_t it is cast to.
Colour Darker(Colour c, double f = 0.6) {
    return Colour{static_cast<uint8_t>(c.r * f), static_cast<uint8_t>(c.g * f), static_cast<uint8_t>(c.b * f)};
}

// Sign colours by what a driver looks for: blue for the car, red for emergencies, green for the
// freeway and money, orange for food and shopping, purple for lodging, teal for transit.
struct SignColours {
    // The face of an ordinary sign, but the rim and symbol colour when whiteSign is set.
    Colour background;
    bool whiteSign;   // a white sign with a coloured rim and symbol
};

// Picks the colours by type alone, so an icon has the same colours at every size. The named
// constants are shared by several groups; types with a shade of their own spell it out in their
// case.
SignColours ColoursOf(int type) {
    const Colour blue{31, 95, 191}, red{204, 32, 32}, green{27, 122, 58}, orange{224, 106, 0}, purple{107, 63, 160},
        teal{0, 95, 115}, brown{128, 82, 45}, navy{29, 53, 87};
    switch (type) {
    case kPoiPlace: return {Colour{70, 80, 95}, false};
    case kPoiFuel: case kPoiCarPark: case kPoiCarRepair: case kPoiCarDealer: case kPoiCarWash: case kPoiScooterShop:
        return {blue, false};
    case kPoiSpeedCamera: return {red, true};
    case kPoiHospital: case kPoiFireStation: return {red, false};
    case kPoiClinic: return {Colour{31, 95, 191}, true};
    case kPoiPharmacy: return {green, true};
    case kPoiPolice: return {navy, false};
    case kPoiSchool: case kPoiGovernment: case kPoiMuseum: case kPoiLibrary: return {brown, false};
    case kPoiPostOffice: return {Colour{10, 138, 58}, false};
    case kPoiBank: case kPoiAtm: return {Colour{20, 110, 60}, false};
    case kPoiConvenienceStore: case kPoiRestaurant: case kPoiMarket: return {orange, false};
    case kPoiCafe: return {Colour{122, 74, 33}, false};
    case kPoiHotel: case kPoiHotSpring: return {purple, false};
    case kPoiRailStation: case kPoiBusStop: case kPoiCoachStation: return {teal, false};
    case kPoiHighSpeedRailStation: return {Colour{214, 84, 0}, false};
    case kPoiMetroStation: return {Colour{0, 112, 189}, false};
    case kPoiAirport: return {Colour{28, 111, 184}, false};
    case kPoiHarbour: return {navy, false};
    case kPoiTemple: return {Colour{164, 22, 26}, false};
    case kPoiChurch: return {Colour{94, 53, 120}, false};
    case kPoiPark: case kPoiSportsCentre: case kPoiCampsite: return {Colour{45, 138, 52}, false};
    case kPoiSight: return {Colour{141, 94, 60}, false};
    case kPoiDepartmentStore: return {Colour{194, 24, 91}, false};
    case kPoiCinema: return {Colour{123, 31, 162}, false};
    case kPoiNightMarket: return {Colour{74, 20, 140}, false};
    case kPoiEvCharging: return {Colour{0, 137, 123}, false};
    // Service area, interchange, toll station, mileage marker and rest stop have no case above and
    // land here. So does a newly added type until it gets a case, which makes it look like a
    // freeway sign.
    default: return {green, false};   // the freeway's own signs
    }
}

// A car seen from the side, 18 units long with its top left at (x, y). The wheels are centred on
// the body's lower edge at 8 and reach down to 10.3, so at scale 1 a car placed at y = 11 ends at
// 21.3, still inside the 24-unit cell.
void CarSide(Painter& p, double x, double y, double s, Colour body, Colour wheels) {
    auto at = [&](double u, double v) { return Pt{x + u * s, y + v * s}; };
    p.Polygon({at(0, 8), at(1, 4), at(5, 3), at(7, 0), at(12, 0), at(15, 3), at(18, 4), at(18, 8)}, body);
    p.Circle(x + 4.5 * s, y + 8 * s, 2.3 * s, wheels);
    p.Circle(x + 13.5 * s, y + 8 * s, 2.3 * s, wheels);
    p.Circle(x + 4.5 * s, y + 8 * s, 1.0 * s, body);
    p.Circle(x + 13.5 * s, y + 8 * s, 1.0 * s, body);
}

// A cup that narrows from 11 units at the top to 8 at the base, 9 units high, all times s. The
// handle's ring overlaps the cup in the same colour, so the two read as one shape. At s = 0.9 and
// dx = 3.5 the rim ends at 13.4, which leaves the rest stop room for its letter.
void Cup(Painter& p, double dx, double dy, double s, Colour cup, Colour back) {
    p.Polygon({{dx + 0 * s, dy}, {dx + 11 * s, dy}, {dx + 9.5 * s, dy + 9 * s}, {dx + 1.5 * s, dy + 9 * s}}, cup);
    p.Ring(dx + 11.5 * s, dy + 3.5 * s, 2.8 * s, 1.3 * s, cup);
    (void)back;
}

// A temple front shared by government and museum: gable, base and three columns. The columns are
// 2.4 wide and run from 5.5 to 18.5 as a group, symmetrical about the cell's middle at 12.
void Columns(Painter& p, Colour w) {
    p.Polygon({{3, 9}, {12, 3.5}, {21, 9}}, w);
    p.Rect(4, 18, 20, 20.5, w);
    for (double x : {5.5, 10.8, 16.1}) p.Rect(x, 10, x + 2.4, 18, w);
}

// Paints the picture for one type in 24-unit coordinates, with y growing downwards; the Painter's
// scale turns them into pixels. Shapes in fg build the symbol and later shapes in bg cut windows,
// doors and holes into it, so swapping such calls would fill the holes again. Details that must
// stand out on their own use fixed colours.
void Symbol(Painter& p, int type, Colour bg, Colour fg) {
    const Colour w = fg;
    switch (type) {
    case kPoiPlace:
        p.Circle(12, 12, 6, w);
        p.Circle(12, 12, 2.6, bg);
        break;
    case kPoiFuel:
        p.Rect(5, 5, 14, 19, w);
        p.Rect(6.8, 7, 12.2, 11, bg);
        p.Rect(4, 18, 15, 20.5, w);
        p.Polyline({{14, 8}, {17.5, 9.5}, {17.5, 16}, {19, 17}}, 1.6, w);
        p.Rect(16.5, 5, 19, 10, w);
        break;
    case kPoiCarPark: p.Text("P", 6, 3.6, 2.4, w); break;
    case kPoiSpeedCamera:
        // Fixed dark and white shapes instead of fg and bg, since on a white sign both parameters
        // carry the same red.
        p.RoundRect(4, 8, 20, 18, 1.5, kDark);
        p.Rect(14, 6, 18, 8, kDark);
        p.Circle(11.5, 13, 3.4, kWhite);
        p.Circle(11.5, 13, 2.0, kDark);
        break;
    case kPoiHospital:
        p.Rect(9.8, 4.5, 14.2, 19.5, w);
        p.Rect(4.5, 9.8, 19.5, 14.2, w);
        break;
    case kPoiClinic:
    case kPoiPharmacy:
        // The cross uses bg, which on these white signs is also the symbol colour. Only the white
        // dot in the middle tells a pharmacy's shape from a clinic's.
        p.Rect(10, 5, 14, 19, bg);
        p.Rect(5, 10, 19, 14, bg);
        if (type == kPoiPharmacy) p.Circle(12, 12, 1.4, kWhite);
        break;
    case kPoiPolice: {
        std::vector<Pt> star;
        // Ten corners, 36 degrees apart, alternate between radius 8.5 for the tips and 3.6 for the
        // notches. Starting at -90 degrees puts the first tip straight up at (12, 4), and the next
        // corner, a notch, at about (14.1, 9.6).
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double r = i % 2 == 0 ? 8.5 : 3.6;
            star.push_back({12 + r * std::cos(a), 12.5 + r * std::sin(a)});
        }
        p.Polygon(star, w);
        break;
    }
    case kPoiFireStation:
        p.Polygon({{12, 3}, {17, 10}, {18, 15}, {15, 20}, {9, 20}, {6, 15}, {7, 10}, {9.5, 12}}, w);
        p.Polygon({{12, 10}, {14.5, 14}, {14, 18}, {10, 18}, {9.5, 14.5}}, Colour{255, 170, 0});
        break;
    case kPoiSchool:
        p.Polygon({{3, 11}, {12, 5}, {21, 11}}, w);
        p.Rect(5.5, 11, 18.5, 19.5, w);
        p.Rect(10.5, 14, 13.5, 19.5, bg);
        p.Line(12, 5, 12, 1.8, 1.0, w);
        p.Rect(12, 1.8, 15.5, 4, Colour{230, 40, 40});
        break;
    case kPoiGovernment: Columns(p, w); break;
    case kPoiMuseum:
        Columns(p, w);
        p.Circle(12, 7.2, 1.2, bg);
        break;
    case kPoiPostOffice:
        p.Rect(4.5, 7, 19.5, 17.5, w);
        p.Polyline({{4.5, 7}, {12, 12.5}, {19.5, 7}}, 1.4, bg);
        break;
    case kPoiBank: p.Text("$", 6.5, 3.6, 2.2, w); break;
    case kPoiAtm:
        p.RoundRect(3.5, 6.5, 20.5, 17.5, 1.5, w);
        p.Rect(3.5, 8.5, 20.5, 10.5, bg);
        p.Text("$", 13, 11.3, 0.85, bg);
        break;
    case kPoiConvenienceStore: p.Text("24", 2.7, 6, 1.7, w); break;
    case kPoiRestaurant:
        p.Line(8, 5, 8, 19.5, 1.6, w);
        p.Line(5.8, 5, 5.8, 10, 1.1, w);
        p.Line(10.2, 5, 10.2, 10, 1.1, w);
        p.Rect(5.8, 9, 10.2, 11, w);
        p.Polygon({{14.5, 4.5}, {18, 4.5}, {18, 19.5}, {16, 19.5}, {16, 12.5}, {14.5, 11.5}}, w);
        break;
    case kPoiCafe:
        Cup(p, 4, 9, 1.0, w, bg);
        p.Rect(4, 19, 16, 20.5, w);
        p.Polyline({{7, 7}, {8, 5.5}, {7, 4}}, 1.0, w);
        p.Polyline({{11, 7}, {12, 5.5}, {11, 4}}, 1.0, w);
        break;
    case kPoiHotel:
        p.Rect(3.5, 7, 5.5, 19.5, w);
        p.Rect(3.5, 13, 20.5, 16.5, w);
        p.Rect(18.5, 16.5, 20.5, 19.5, w);
        p.Circle(8.5, 10.8, 2.1, w);
        p.RoundRect(11, 9.5, 20.5, 13, 1.5, w);
        break;
    case kPoiRailStation:
        p.RoundRect(6.5, 3.5, 17.5, 17, 2.5, w);
        p.Rect(8.3, 5.5, 15.7, 10, bg);
        p.Circle(9.5, 14, 1.1, bg);
        p.Circle(14.5, 14, 1.1, bg);
        p.Line(8.5, 17, 6, 20.5, 1.5, w);
        p.Line(15.5, 17, 18, 20.5, 1.5, w);
        break;
    case kPoiHighSpeedRailStation:
        p.Polygon({{2.5, 16}, {8, 8.5}, {21.5, 7.5}, {21.5, 16}}, w);
        p.Polygon({{9, 10}, {19.5, 9.3}, {19.5, 12}, {7.5, 12.5}}, bg);
        p.Rect(2.5, 17.5, 21.5, 19.3, w);
        break;
    case kPoiMetroStation: p.Text("M", 6, 3.6, 2.4, w); break;
    case kPoiBusStop:
        p.RoundRect(5.5, 3.5, 18.5, 18, 2, w);
        p.Rect(7, 5.5, 17, 11, bg);
        p.Circle(8.5, 15, 1.1, bg);
        p.Circle(15.5, 15, 1.1, bg);
        p.Rect(6.5, 18, 9.3, 20.5, w);
        p.Rect(14.7, 18, 17.5, 20.5, w);
        break;
    case kPoiCoachStation:
        p.RoundRect(2.5, 6.5, 21.5, 16, 2, w);
        for (double x : {4.5, 8.5, 12.5}) p.Rect(x, 8, x + 3, 11.5, bg);
        p.Rect(17, 8, 20, 14.5, bg);
        p.Circle(7, 16.5, 2.2, w);
        p.Circle(17, 16.5, 2.2, w);
        p.Circle(7, 16.5, 1.0, bg);
        p.Circle(17, 16.5, 1.0, bg);
        break;
    case kPoiAirport:
        p.Line(12, 3, 12, 19, 2.8, w);
        p.Polygon({{12, 8.5}, {21.5, 13.5}, {21.5, 15.5}, {12, 12.5}, {2.5, 15.5}, {2.5, 13.5}}, w);
        p.Polygon({{12, 16.5}, {16.5, 20.5}, {7.5, 20.5}}, w);
        break;
    case kPoiHarbour:
        p.Ring(12, 5.5, 2.2, 1.2, w);
        p.Line(12, 7.5, 12, 19.5, 1.9, w);
        p.Line(7.5, 10.5, 16.5, 10.5, 1.6, w);
        p.Polyline({{4.5, 13.5}, {7, 17.5}, {12, 19.8}, {17, 17.5}, {19.5, 13.5}}, 1.9, w);
        break;
    case kPoiTemple: {
        const Colour gold{255, 209, 102};
        p.Polygon({{2.5, 9.5}, {12, 4}, {21.5, 9.5}, {18, 10.5}, {12, 7.5}, {6, 10.5}}, gold);
        p.Rect(6.5, 10.5, 17.5, 19.5, w);
        p.Polygon({{3.5, 12}, {20.5, 12}, {18.5, 14}, {5.5, 14}}, gold);
        p.Rect(10.5, 15, 13.5, 19.5, bg);
        break;
    }
    case kPoiChurch:
        p.Rect(10.8, 3, 13.2, 20.5, w);
        p.Rect(6.5, 7, 17.5, 9.4, w);
        break;
    case kPoiPark:
        p.Circle(12, 9, 6, w);
        p.Circle(8, 12, 3.5, w);
        p.Circle(16, 12, 3.5, w);
        p.Rect(10.8, 13, 13.2, 20.5, w);
        break;
    case kPoiSight:
        p.RoundRect(3.5, 8, 20.5, 18.5, 2, w);
        p.Rect(8, 5.8, 13.5, 8, w);
        p.Circle(12, 13.2, 3.8, bg);
        p.Circle(12, 13.2, 2.1, w);
        break;
    case kPoiDepartmentStore:
        // The block below starts at the ring's centre height, 9, and hides its lower half, leaving
        // the upper half as a bag's handle.
        p.Ring(12, 9, 3.8, 1.4, w);
        p.Rect(5.5, 9, 18.5, 20.5, w);
        break;
    case kPoiMarket:
    case kPoiNightMarket: {
        const Colour awning = type == kPoiMarket ? w : Colour{255, 112, 67};
        p.Rect(3.5, 5.5, 20.5, 9.5, awning);
        // Scallops centred on the awning's lower edge. They reach down to 11.6 and so stay just
        // clear of the counter at 12.
        for (double x : {5.6, 9.9, 14.1, 18.4}) p.Circle(x, 9.5, 2.1, awning);
        p.Rect(5, 12, 19, 14, w);
        p.Rect(5, 14, 6.8, 20.5, w);
        p.Rect(17.2, 14, 19, 20.5, w);
        if (type == kPoiNightMarket) p.Circle(12, 17.5, 1.6, Colour{255, 209, 102});
        break;
    }
    case kPoiCinema:
        p.Circle(12, 12, 8, w);
        // Five holes 72 degrees apart, the first at the top at (12, 7.4). They reach 6.4 from the
        // centre, inside the reel's radius of 8, and neighbours lie about 5.4 apart, more than
        // their diameter of 3.6, so they stay separate.
        for (int i = 0; i < 5; ++i) {
            const double a = -M_PI / 2 + i * 2 * M_PI / 5;
            p.Circle(12 + 4.6 * std::cos(a), 12 + 4.6 * std::sin(a), 1.8, bg);
        }
        p.Circle(12, 12, 1.0, bg);
        break;
    case kPoiLibrary:
        p.Polygon({{3, 6.5}, {11.5, 8.5}, {11.5, 19}, {3, 17}}, w);
        p.Polygon({{21, 6.5}, {12.5, 8.5}, {12.5, 19}, {21, 17}}, w);
        break;
    case kPoiSportsCentre:
        p.Ring(12, 12, 8, 1.6, w);
        p.Line(4.5, 12, 19.5, 12, 1.4, w);
        p.Line(12, 4.5, 12, 19.5, 1.4, w);
        break;
    case kPoiCarRepair:
        p.Line(6, 18, 14.5, 9.5, 3.2, w);
        p.Circle(16.3, 7.7, 4.2, w);
        // Cuts the jaw out of the wrench's round head, so it has to follow the circle.
        p.Polygon({{15.5, 3}, {19.5, 3.5}, {21, 7}, {17, 8.5}}, bg);
        break;
    case kPoiCarDealer: CarSide(p, 3, 7, 1.0, w, w); p.Text("$", 10, 2, 0.7, w); break;
    case kPoiServiceArea:
        p.Rect(3.5, 6, 10, 18.5, w);
        p.Rect(4.8, 7.5, 8.7, 10.5, bg);
        p.Rect(3, 18, 10.5, 20, w);
        p.Line(16, 5, 16, 20, 1.6, w);
        p.Line(13.8, 5, 13.8, 10, 1.1, w);
        p.Line(18.2, 5, 18.2, 10, 1.1, w);
        p.Rect(13.8, 9, 18.2, 11, w);
        break;
    case kPoiInterchange:
        p.Line(12, 21, 12, 12, 2.4, w);
        p.Line(12, 12, 7, 7, 2.4, w);
        p.Line(12, 12, 17, 7, 2.4, w);
        p.Polygon({{3.5, 3.5}, {10, 4.5}, {4.5, 10}}, w);
        p.Polygon({{20.5, 3.5}, {14, 4.5}, {19.5, 10}}, w);
        break;
    case kPoiTollStation:
        p.Rect(4, 9, 10.5, 20, w);
        p.Rect(3, 6.5, 11.5, 9, w);
        p.Rect(5.3, 11, 9.2, 14, bg);
        p.Line(10.5, 12.5, 21, 12.5, 2.2, w);
        // The stripes run from 11.4 to 13.6, exactly the height of the 2.2-wide barrier centred on
        // 12.5.
        for (double x : {13.0, 17.5}) p.Rect(x, 11.4, x + 2, 13.6, Colour{220, 30, 30});
        break;
    case kPoiMileageMarker:
        p.RoundRect(6.5, 3.5, 17.5, 20.5, 1.5, w);
        p.Text("K", 9, 5.5, 1.2, bg);
        p.Text("0", 9, 14, 0.8, bg);
        break;
    case kPoiRestStop:
        Cup(p, 3.5, 10, 0.9, w, bg);
        p.Text("P", 14, 5, 1.2, w);
        break;
    case kPoiHotSpring:
        p.Ellipse(12, 17, 8.5, 3.5, w);
        p.Ellipse(12, 16, 6.5, 1.8, bg);
        for (double x : {7.5, 12.0, 16.5}) p.Polyline({{x, 14}, {x + 1.3, 11.5}, {x - 0.6, 8.5}, {x + 0.8, 5}}, 1.4, w);
        break;
    case kPoiCampsite:
        p.Polygon({{2.5, 19.5}, {12, 4.5}, {21.5, 19.5}}, w);
        p.Polygon({{9.5, 19.5}, {12, 12.5}, {14.5, 19.5}}, bg);
        break;
    case kPoiEvCharging:
        p.Polygon({{13.5, 2.5}, {5.5, 13.5}, {11, 13.5}, {9, 21.5}, {18.5, 10}, {13, 10}, {15.5, 2.5}}, w);
        break;
    case kPoiCarWash:
        CarSide(p, 3, 11, 1.0, w, w);
        for (double x : {6.5, 12.0, 17.5}) {
            p.Circle(x, 6.5, 1.5, w);
            // The triangle's base lies just above the circle's centre and is nearly as wide as the
            // circle there, so the two merge into a drop with its tip up.
            p.Polygon({{x - 1.4, 6.2}, {x, 3.2}, {x + 1.4, 6.2}}, w);
        }
        break;
    case kPoiScooterShop:
        p.Circle(6, 17, 2.8, w);
        p.Circle(18, 17, 2.8, w);
        p.Polygon({{5, 14.5}, {13.5, 14.5}, {15.5, 9.5}, {18, 9.5}, {20, 15}, {8, 16}}, w);
        p.Line(16.5, 10, 15, 4.5, 1.6, w);
        p.Line(13, 4.5, 17.5, 4.5, 1.6, w);
        p.Rect(6, 11.5, 11.5, 13.5, w);
        break;
    default:
        // A plain dot for a type without a picture, so that every cell shows something.
        p.Circle(12, 12, 5, w);
        break;
    }
}

}  // namespace

// Draws one icon into the cell whose left edge is at pixel cellX, from the top row of the image.
// The sign's rounded corners leave the image's fill visible, so callers fill the strip first.
void DrawPoiIcon(Image& image, int cellX, int size, int type) {
    const SignColours colours = ColoursOf(type);
    const Colour bg = colours.background;
    if (size <= 6) {
        // Too small for a symbol: the sign's colour with a rim and a bright centre.
        Painter p(image, cellX, 0, 1.0);
        // At scale 1.0 these coordinates are whole pixels: a rim of one pixel, then a face of 4 x
        // 4, then a centre of 2 x 2, each covering the middle of the one before.
        p.Rect(0, 0, 6, 6, Darker(bg, 0.55));
        p.Rect(1, 1, 5, 5, colours.whiteSign ? kWhite : bg);
        p.Rect(2, 2, 4, 4, colours.whiteSign ? bg : kWhite);
        return;
    }
    // The divisor must stay a floating-point number: 12 pixels give a scale of 0.5, where integer
    // division would give 0 for any size below 24.
    Painter p(image, cellX, 0, size / 24.0);
    if (colours.whiteSign) {
        // The rim is 2.3 units wide here, about twice that of a coloured sign, because it has to
        // carry the colour on a white face; at 12 pixels it is still a little over one pixel.
        p.RoundRect(0.5, 0.5, 23.5, 23.5, 4.5, bg);
        p.RoundRect(2.8, 2.8, 21.2, 21.2, 2.8, kWhite);
        // Both colours are the same, so a symbol for a white sign cannot use bg to cut holes in
        // fg; it needs kWhite or another fixed colour for that.
        Symbol(p, type, bg, bg);
    } else {
        p.RoundRect(0.5, 0.5, 23.5, 23.5, 4.5, Darker(bg));
        p.RoundRect(1.6, 1.6, 22.4, 22.4, 3.6, bg);
        Symbol(p, type, bg, kWhite);
    }
}

// The cell index is the type's number, so renumbering the POI types moves their icons in the
// strip.
Image PoiStrip(int size) {
    Image image(size * kPoiTypeCount, size, Colour{255, 255, 255});
    for (int type = 0; type < kPoiTypeCount; ++type) DrawPoiIcon(image, type * size, size, type);
    return image;
}

namespace {

// A road seen from above in its class's colour: dark edges, the carriageway and, for the
// higher classes, a centre line.
void DrawRoadClassIcon(Image& image, int cellX, int roadClass) {
    // Indexed directly by roadClass without a check, so it must be 0 to 9, and a new class needs
    // its colour added here along with a higher kListRoadClassCount.
    static const Colour kClassColours[kListRoadClassCount] = {
        {0, 140, 60},   {0, 110, 190}, {210, 40, 40},   {235, 120, 20},  {230, 190, 0},
        {150, 90, 40},  {120, 120, 120}, {90, 150, 200}, {160, 160, 160}, {200, 200, 200}};
    // The scale is fixed at 0.5 because these icons exist only in the 12-pixel strip, where 24
    // units make 12 pixels.
    Painter p(image, cellX, 0, 0.5);
    const Colour colour = kClassColours[roadClass];
    p.RoundRect(0.5, 0.5, 23.5, 23.5, 4.5, Darker(colour, 0.55));
    p.Rect(7, 0.5, 17, 23.5, colour);
    // Classes 0 to 4 get two dashes, 2 units or one pixel wide, in the middle of the 10-unit
    // carriageway.
    if (roadClass < 5) {
        p.Rect(11, 3, 13, 9, kWhite);
        p.Rect(11, 15, 13, 21, kWhite);
    }
}

// An area: a block with a lighter inside.
void DrawAreaIcon(Image& image, int cellX) {
    Painter p(image, cellX, 0, 0.5);
    p.RoundRect(0.5, 0.5, 23.5, 23.5, 4.5, Colour{70, 120, 70});
    p.RoundRect(4, 4, 20, 20, 2.5, Colour{150, 205, 150});
}

}  // namespace

// Builds a strip of 60 cells, 720 x 12 pixels. The three groups must not overlap: the road icons
// fill cells 49 to 58, directly before the area icon in cell 59.
Image ListIconStrip() {
    constexpr int kSize = 12;
    Image image(kSize * kListIconCount, kSize, Colour{255, 255, 255});
    // kPoiTypeCount may be at most kListFirstRoadIcon, 49; with more types, the road icons drawn
    // next would paint over the last POI icons.
    for (int type = 0; type < kPoiTypeCount; ++type) DrawPoiIcon(image, type * kSize, kSize, type);
    for (int roadClass = 0; roadClass < kListRoadClassCount; ++roadClass) {
        // Class 3, for example, goes to cell 52, which starts at pixel 624.
        DrawRoadClassIcon(image, (kListFirstRoadIcon + roadClass) * kSize, roadClass);
    }
    // Cell 59 starts at pixel 708 and ends with the image at 720.
    DrawAreaIcon(image, kListAreaIcon * kSize);
    return image;
}

}  // namespace bitmapgen

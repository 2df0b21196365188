// The GPS screens' pictures: the port seek's background and animation (the program's own), and
// the libraries' world map, sky plots, receiver-status icons and track buttons.

#include <cmath>
#include <string>
#include <vector>

#include "tools/bitmapgen/Lettering.h"
#include "tools/bitmapgen/Pictures.h"

namespace bitmapgen {

namespace {

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kInk{40, 40, 48};
constexpr Colour kGrid{190, 200, 214};
constexpr Colour kSea{206, 226, 246};
constexpr Colour kLand{150, 196, 120};
constexpr Colour kKey{255, 0, 255};   // the status icons' transparent colour
constexpr Colour kBlue{30, 90, 190};

// Rough outlines of the continents in degrees (longitude, latitude).
const std::vector<std::vector<Pt>> kContinents = {
    // Eurasia
    {{-10, 36}, {-9, 44}, {0, 50}, {8, 55}, {12, 58}, {25, 70}, {60, 72}, {100, 77}, {140, 72}, {180, 68},
     {160, 60}, {140, 53}, {135, 43}, {122, 40}, {121, 31}, {110, 20}, {105, 10}, {100, 13}, {92, 22},
     {80, 8}, {72, 20}, {57, 25}, {50, 30}, {35, 30}, {28, 37}, {15, 38}, {5, 43}},
    // Africa
    {{-17, 15}, {-16, 28}, {-5, 36}, {10, 37}, {32, 31}, {43, 12}, {51, 11}, {40, -15}, {35, -25},
     {20, -35}, {12, -20}, {9, 4}, {-8, 5}},
    // North America
    {{-165, 65}, {-140, 70}, {-95, 72}, {-80, 65}, {-60, 55}, {-66, 45}, {-76, 35}, {-81, 25}, {-97, 27},
     {-97, 18}, {-83, 9}, {-78, 8}, {-92, 15}, {-106, 23}, {-118, 34}, {-124, 47}, {-135, 58}},
    // South America
    {{-78, 8}, {-60, 10}, {-35, -6}, {-40, -22}, {-58, -38}, {-68, -55}, {-75, -45}, {-71, -18}, {-81, -5}},
    // Australia
    {{114, -22}, {130, -12}, {142, -11}, {153, -27}, {146, -39}, {135, -35}, {115, -34}},
    // Greenland
    {{-55, 60}, {-20, 70}, {-20, 82}, {-60, 82}, {-70, 76}},
};

Pt MapPoint(double longitude, double latitude) {
    return {120 + longitude * 2.0 / 3.0, 60 - latitude * 2.0 / 3.0};
}

Image WorldMap() {
    Image image(240, 120, kSea);
    Painter paint(image, 0, 0, 1);
    for (const auto& outline : kContinents) {
        std::vector<Pt> points;
        for (const Pt& p : outline) points.push_back(MapPoint(p.x, p.y));
        paint.Polygon(points, kLand);
    }
    for (int longitude = -150; longitude <= 150; longitude += 30) {
        paint.Line(MapPoint(longitude, 90).x, 0, MapPoint(longitude, 90).x, 120, 0.6, kGrid);
    }
    for (int latitude = -60; latitude <= 60; latitude += 30) {
        paint.Line(0, MapPoint(0, latitude).y, 240, MapPoint(0, latitude).y, latitude == 0 ? 1.0 : 0.6, kGrid);
    }
    paint.Line(0, 119.5, 240, 119.5, 1, kInk);
    return image;
}

// The sky plot round (cx, cy): rings at elevations 0, 30 and 60 degrees (0.7 pixel per degree
// from the zenith), the cross of the directions and their letters; below or beside it the bar
// rows' base lines.
Image SkyPlot(int width, int height, int cx, int cy, const std::vector<int>& barBottoms, int barsLeft, int barsRight) {
    Image image(width, height, kWhite);
    Painter paint(image, 0, 0, 1);
    for (int elevation : {0, 30, 60}) paint.Ring(cx, cy, (90 - elevation) * 0.7, 1.0, kGrid);
    paint.Line(cx - 63, cy, cx + 63, cy, 0.8, kGrid);
    paint.Line(cx, cy - 63, cx, cy + 63, 0.8, kGrid);
    Lettering letters(false);
    letters.DrawCentred(image, "N", cx, cy - 56, 10, kBlue);
    letters.DrawCentred(image, "S", cx, cy + 56, 10, kBlue);
    letters.DrawCentred(image, "E", cx + 56, cy, 10, kBlue);
    letters.DrawCentred(image, "W", cx - 56, cy, 10, kBlue);
    for (int bottom : barBottoms) paint.Line(barsLeft, bottom + 0.5, barsRight, bottom + 0.5, 1, kInk);
    return image;
}

// A receiver: a box with an antenna, coloured by its state; frame 0 is crossed out.
void Receiver(Image& image, int frame, Colour body) {
    Painter paint(image, frame * 23, 0, 1);
    paint.RoundRect(4, 9, 19, 21, 2, body);
    paint.Line(11.5, 9, 11.5, 4, 1.5, kInk);
    paint.Circle(11.5, 3.5, 2, kInk);
    paint.Rect(7, 12, 16, 16, kWhite);
    if (frame == 0) {
        paint.Line(3, 3, 20, 20, 2, Colour{200, 30, 30});
        paint.Line(20, 3, 3, 20, 2, Colour{200, 30, 30});
    }
}

Image StatusIcons() {
    Image image(69, 23, kKey);
    Receiver(image, 0, Colour{150, 150, 150});
    Receiver(image, 1, Colour{240, 170, 20});
    Receiver(image, 2, Colour{40, 170, 60});
    return image;
}

// The track buttons: clear (a bin), save (a disk) and open (a folder), each with its word.
Image TrackButtons() {
    Image image(162, 44, Colour{236, 240, 246});
    Lettering letters(true);
    const char* words[] = {"清除", "儲存", "開啟"};
    for (int frame = 0; frame < 3; ++frame) {
        Painter paint(image, frame * 54, 0, 1);
        paint.RoundRect(1, 1, 53, 43, 4, Colour{200, 210, 226});
        paint.RoundRect(2.5, 2.5, 51.5, 41.5, 3, Colour{246, 248, 252});
        if (frame == 0) {
            paint.Rect(19, 8, 35, 10, kInk);
            paint.Polygon({{20, 11}, {34, 11}, {32, 27}, {22, 27}}, Colour{200, 60, 50});
        } else if (frame == 1) {
            paint.RoundRect(18, 6, 36, 27, 2, kBlue);
            paint.Rect(21, 6, 33, 13, kWhite);
            paint.Rect(21, 18, 33, 27, Colour{220, 230, 245});
        } else {
            paint.Polygon({{16, 9}, {24, 9}, {27, 12}, {38, 12}, {38, 27}, {16, 27}}, Colour{230, 170, 40});
            paint.Polygon({{19, 16}, {41, 16}, {37, 27}, {16, 27}}, Colour{250, 200, 70});
        }
        letters.DrawCentred(image, words[frame], frame * 54 + 27, 35, 11, kInk);
    }
    return image;
}

// The port seek's picture: its title and a receiver sending to a satellite.
Image SeekBackground() {
    Image image(180, 90, kWhite);
    Painter paint(image, 0, 0, 1);
    paint.Rect(0, 0, 180, 26, Colour{30, 90, 190});
    Lettering letters(true);
    letters.DrawCentred(image, "搜尋 GPS 接收器", 90, 13, 13, kWhite);
    paint.RoundRect(20, 50, 46, 82, 3, Colour{60, 60, 70});
    paint.Rect(24, 55, 42, 68, Colour{150, 210, 150});
    paint.Line(40, 50, 44, 36, 2, Colour{60, 60, 70});
    for (int arc = 0; arc < 3; ++arc) paint.Ring(44, 36, 6 + 5 * arc, 1.2, Colour{120, 160, 220});
    paint.Rect(128, 36, 142, 46, Colour{180, 180, 190});
    paint.Rect(112, 39, 126, 43, kBlue);
    paint.Rect(144, 39, 158, 43, kBlue);
    Lettering small(false);
    small.DrawCentred(image, "正在尋找連接埠...", 112, 66, 11, kInk);
    return image;
}

// Two frames of 30 x 30: a dish with its waves out and in.
Image SeekAnimation() {
    Image image(60, 30, kWhite);
    for (int frame = 0; frame < 2; ++frame) {
        Painter paint(image, frame * 30, 0, 1);
        paint.Circle(8, 22, 5, kBlue);
        for (int arc = 0; arc < 2 + frame; ++arc) paint.Ring(8, 22, 9 + 6 * arc, 1.4, Colour{120, 160, 220});
        paint.Rect(0, 27, 30, 30, kWhite);
    }
    return image;
}

}  // namespace

std::vector<Picture> GpsProgramPictures() {
    std::vector<Picture> all;
    all.push_back(Picture{170, "gpsseekanim.bmp", SeekAnimation()});
    all.push_back(Picture{174, "gpsseek.bmp", SeekBackground()});
    return all;
}

std::vector<Picture> GpsLibraryPictures() {
    std::vector<Picture> all;
    all.push_back(Picture{226, "gpsworld.bmp", WorldMap()});
    all.push_back(Picture{227, "gpssky_P.bmp", SkyPlot(240, 222, 124, 78, {203}, 0, 240)});
    all.push_back(Picture{227, "gpssky_L.bmp", SkyPlot(320, 145, 121, 73, {40, 96}, 196, 320)});
    all.push_back(Picture{227, "gpssky_S.bmp", SkyPlot(240, 145, 74, 75, {40, 96}, 150, 240)});
    all.push_back(Picture{230, "gpstrack.bmp", TrackButtons()});
    all.push_back(Picture{232, "gpsstatus.bmp", StatusIcons()});
    return all;
}

}  // namespace bitmapgen

// The MyBook list's picture buttons: one strip of 54 x 43 cells (open another MyBook, add the
// place to My POI, the place's details, show it on the map), each with its word below.

#include <vector>

#include "tools/bitmapgen/Lettering.h"
#include "tools/bitmapgen/Pictures.h"

namespace bitmapgen {

namespace {

constexpr int kCellWidth = 54;
constexpr int kCellHeight = 43;
constexpr Colour kInk{40, 40, 48};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlue{30, 90, 190};
constexpr Colour kRed{200, 60, 50};
constexpr Colour kGold{230, 170, 40};

Image MyBookButtons() {
    Image image(4 * kCellWidth, kCellHeight, Colour{236, 240, 246});
    Lettering letters(true);
    const char* words[] = {"開啟", "加入", "詳細", "顯示"};
    for (int cell = 0; cell < 4; ++cell) {
        Painter paint(image, cell * kCellWidth, 0, 1);
        paint.RoundRect(1, 1, 53, 42, 4, Colour{200, 210, 226});
        paint.RoundRect(2.5, 2.5, 51.5, 40.5, 3, Colour{246, 248, 252});
        switch (cell) {
            case 0:  // a book opened from a folder
                paint.Polygon({{15, 8}, {23, 8}, {26, 11}, {39, 11}, {39, 26}, {15, 26}}, kGold);
                paint.Polygon({{18, 15}, {42, 15}, {38, 26}, {15, 26}}, Colour{250, 200, 70});
                break;
            case 1:  // a pin with a plus
                paint.Circle(25, 13, 7, kRed);
                paint.Polygon({{19, 16}, {31, 16}, {25, 27}}, kRed);
                paint.Circle(25, 13, 2.5, kWhite);
                paint.Rect(33, 16, 41, 18, kBlue);
                paint.Rect(36, 13, 38, 21, kBlue);
                break;
            case 2:  // a page of lines
                paint.Rect(18, 6, 36, 27, kBlue);
                paint.Rect(20, 8, 34, 25, kWhite);
                for (int line = 0; line < 4; ++line) paint.Rect(22, 11 + 4 * line, 32, 12 + 4 * line, kInk);
                break;
            default:  // a map with a target
                paint.Rect(14, 7, 40, 27, Colour{150, 196, 120});
                paint.Line(14, 20, 40, 12, 2, kWhite);
                paint.Ring(27, 17, 6, 1.5, kRed);
                paint.Circle(27, 17, 1.5, kRed);
                break;
        }
        letters.DrawCentred(image, words[cell], cell * kCellWidth + 27, 35, 11, kInk);
    }
    return image;
}

}  // namespace

std::vector<Picture> MyBookPictures() { return {Picture{208, "mybookbuttons.bmp", MyBookButtons()}}; }

}  // namespace bitmapgen

#pragma once
// The program's own pictures, each at the size and cell layout the map display loads.

#include <string>
#include <vector>

#include "tools/bitmapgen/Raster.h"

namespace bitmapgen {

struct Picture {
    int id;              // bitmap resource id
    std::string file;    // file name in the resource folder
    Image image;
};

// POI icons of one size class: one cell of size x size per POI type, side by side.
Image PoiStrip(int size);
void DrawPoiIcon(Image& image, int cellX, int size, int type);

// The program's 12 x 12 strip that the result and road lists also use: the POI icons, then from
// cell 49 one road icon per line class 0 to 9, and an area icon in cell 59.
inline constexpr int kListFirstRoadIcon = 49;
inline constexpr int kListRoadClassCount = 10;
inline constexpr int kListAreaIcon = 59;
inline constexpr int kListIconCount = 60;
Image ListIconStrip();

// The splash shown while the program starts (240 x 240, so that it fits every screen shape).
Image SplashPicture();

// The menu bar's tool-button pictures: seven 16 x 16 cells (cell 0 behind the separators).
Image ToolbarStrip();

// Every picture of the program's own resources, in id order of the resource script.
std::vector<Picture> AllPictures();
// The start-menu button (0 to 4, as the menu numbers its regions) whose face covers the point
// (x, y) of the 240 x 240 menu, -1 for none.
int StartMenuButtonAt(double x, double y);
// The balloon's pointers, 9 x 9: 105 image and 108 mask for a balloon right of its point, 106
// image and 107 mask for one left of it.
std::vector<Picture> PointerPictures();
// The compass rose (283) and its mask (284) at 200 pixels for portrait screens and at 160 for
// landscape and square ones; the libraries' scripts name the file of their size.
std::vector<Picture> CompassPictures();
// The pictures of the Traditional Chinese resource libraries (the start menu and its pressed
// buttons), the same for every screen shape.
std::vector<Picture> LibraryPictures();
// The GPS screens' pictures of the program (port seek) and of the libraries (world map, sky
// plots by screen shape, status icons, track buttons); the libraries' scripts name them.
std::vector<Picture> GpsProgramPictures();
std::vector<Picture> GpsLibraryPictures();
// The quick menus' picture buttons of the resource libraries (141 to 144, 160 to 171, 174 to
// 177), the same for every screen shape.
std::vector<Picture> QuickMenuPictures();
// The MyBook list's picture buttons (208): four 54 x 43 cells, the same for every screen shape.
std::vector<Picture> MyBookPictures();
// The route planning screens' pictures: 119 and 162 of the program, 200 and 207 of the libraries.
std::vector<Picture> RoutePlanProgramPictures();
std::vector<Picture> RoutePlanLibraryPictures();
// The map-file icon of the map selection list (32 x 32).
Image MapFilePicture();

// The home place's house, 20 x 19 units of `s` pixels from (x, y).
void House(Painter& p, double x, double y, double s);

class Lettering;
// One picture-button frame of w x h at frameX: a rounded face (darker and shifted by a pixel
// when pressed) with one line of words, or two when `second` is not empty.
void DrawButtonFrame(Image& image, Lettering& lettering, int frameX, int w, int h, Colour face, bool pressed,
                     const std::string& first, const std::string& second);

// The places dialogs' pictures. The program's icons of the My POI and recent lists: 160 with
// 32 x 32 cells, 161 with 16 x 16 cells; cell 0 the home place, cell n (1 to 45) the place of
// POI table n + 35, and in 160 only, cells 46 to 50 the recent list's kinds 0 to 4.
inline constexpr int kPlaceIconCells = 46;
inline constexpr int kRecentIconFirstCell = 46;
inline constexpr int kRecentIconCells = 5;
std::vector<Picture> PlacesProgramPictures();
// The libraries' button strips of 54 x 43 cells: 202 for the My POI list (remove, menu hint,
// start, destination, show, show dimmed), 205 for the recent list (remove, to My POI, start,
// destination).
inline constexpr int kPlaceButtonWidth = 54;
inline constexpr int kPlaceButtonHeight = 43;
std::vector<Picture> PlacesLibraryPictures();

}  // namespace bitmapgen

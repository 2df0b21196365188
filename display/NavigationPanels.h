#pragma once
// Pieces shared by the navigation view's panels, the map view's status strip and the compass
// and route list screens: the area caption, the bottom strip's place, see-through copies of
// the composite and the text colours of day and night.

#include "wingdi.h"
#include "wintypes.h"

class MapRenderer;

// The county and town of the map centre as halo text at (x + 8, y); nothing without entries.
void DrawAreaCaption(MapRenderer& renderer, HDC dc, LONG y, LONG x);
// 2 when the road has a second name, else 0: such a name is drawn 2 pixels further right.
int SecondNameIndent(const WCHAR* secondName);

struct CrossingInfo;

// Freeway facility rows: 2 toll station, 1 service area, 0 interchange, -1 (no row) without a
// name.
int FacilityKind(const WCHAR* name);
// The crossing sign: 3 without a road straight on but with both sides, 4 straight on and to the
// right, 5 straight on and to the left, 0 otherwise.
int CrossingSignKind(const CrossingInfo& crossing);

namespace panel {

// The top of the 20-pixel strip along the bottom of the map window.
LONG StripTop(const MapRenderer& renderer);
// The composite's region copied to dc at the same place, tinted on the way.
void BlitTinted(MapRenderer& renderer, HDC dc, const RECT& region, COLORREF colour, int divisor, int red, int green,
                int blue);
// The same, blended with the bitmap (see-through rows).
void BlitBlended(MapRenderer& renderer, HDC dc, const RECT& region, HBITMAP blend);
// The text in a font of that size and weight, as halo text; the font is made and deleted here.
void HaloText(HDC dc, const WCHAR* text, const RECT& rect, int points, int weight, COLORREF textColour,
              COLORREF haloColour, UINT format);
// A bitmap's cell copied without the colour of its top-left pixel.
void DrawTransparent(HDC dc, HBITMAP bitmap, LONG x, LONG y, LONG w, LONG h, LONG sourceX, LONG sourceY);
// The cell `imageX` combined over its mask cell `maskX`: AND with the mask, then OR.
void DrawMasked(HDC dc, HBITMAP bitmap, LONG x, LONG y, LONG w, LONG h, LONG imageX, LONG maskX);
// Width and height of a bitmap, 0 without one.
SIZE BitmapSize(HBITMAP bitmap);

}  // namespace panel

#pragma once
// Drawing helpers shared by the map, the panels and the dialog pages: fonts by point size, text
// with a one-pixel halo, the dialog pages' title box, an outline rectangle and a rotated copy of
// a bitmap.

#include "wingdi.h"
#include "wintypes.h"

// The stock system font at `points` (the screen's vertical pixels per inch, taken from the first
// device context handed in) and `weight`.
HFONT CreatePointFont(HDC dc, int points, int weight);
// A font of `faceName` at `points` for this device context's pixels per inch.
HFONT CreatePointFontFace(HDC dc, int weight, int points, const WCHAR* faceName);

// The text in `haloColour` moved one pixel left, right, up and down, then in `textColour` in the
// rectangle itself; the device context's text colour is restored.
void DrawHaloText(HDC dc, const WCHAR* text, const RECT& rect, COLORREF textColour, COLORREF haloColour,
                  UINT format);
void DrawColorText(HDC dc, const WCHAR* text, const RECT& rect, COLORREF colour, UINT format);

// A bold title on the static background with a black rule below it and an optional second line
// in the current font. `rect`'s bottom becomes the box's bottom, which is also returned.
LONG DrawTitleBox(HDC dc, RECT& rect, const WCHAR* title, const WCHAR* secondLine);

// A closed outline around the rectangle with a solid pen.
void DrawRectOutline(HDC dc, const RECT& rect, int penWidth, COLORREF colour);

// A new 24-bit bitmap holding `source` turned by `angle` radians (counter-clockwise on screen
// for a positive angle in the bitmap's row order), the corners left over in `background`. The
// result spans every rotated corner and the origin, so it is one pixel wider and higher than the
// exact bound. The caller deletes it; none when the source cannot be read.
HBITMAP RotateBitmap(HDC dc, HBITMAP source, double angle, COLORREF background);

// A 24-bit bottom-up DIB section (rows of blue, green, red padded to 4 bytes) and its pixels;
// none when it cannot be made.
HBITMAP Create24BitSection(HDC dc, LONG width, LONG height, BYTE** bits);

// Test seam: forget the pixels per inch taken from the first CreatePointFont call.
void ResetPointFontCache();

#pragma once
// What the splash and the start menu share: the "ViewClass" window class, the centred topmost
// creation at a picture's size, and drawing a picture (or, when the library lacks it, a plain
// stand-in of the same size).

#include "shell/WindowBase.h"
#include "windows.h"

inline constexpr const WCHAR* kViewClassName = u"ViewClass";

// Registers "ViewClass" with the object's procedure; a second registration is harmless.
void RegisterViewClass(WindowBase& window, HINSTANCE instance);
// The size of the picture, or `fallback` when there is none.
SIZE PictureSize(HBITMAP picture, SIZE fallback);
// Creates the topmost window centred on the screen at `size`, with `window` as its object.
HWND CreateCentredPictureWindow(WindowBase& window, HINSTANCE instance, SIZE size);
// Brings the owner and its owned windows to the front.
void BringOwnerToFront(HWND owner);
// Copies `width` x `height` of the picture from (sourceX, 0) to (x, y); without a picture,
// fills the rectangle with `fallbackColour` and writes `fallbackText` in its middle.
void DrawPicture(HDC dc, HBITMAP picture, int x, int y, int width, int height, int sourceX, COLORREF fallbackColour,
                 const WCHAR* fallbackText);
// An owner-drawn button from one cell of a picture strip: `width` x `height` from (cellX, 0) at
// the button's corner, and, while it is pressed, a one-pixel black frame one pixel inside its
// edge.
void DrawStripButton(const DRAWITEMSTRUCT& item, HBITMAP strip, int cellX, int width, int height);

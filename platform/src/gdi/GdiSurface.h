#pragma once
// What the window manager and the display backends need from GDI: the screen bitmap, device
// contexts that paint a window's part of it, and direct access to the pixels.

#include "wingdi.h"

namespace platform::gdi {

HBITMAP CreateSurfaceBitmap(int width, int height);   // 24-bit, zero-filled
// A DC that paints onto `target` with its logical (0,0) at `origin` (target coordinates) and
// everything clipped to the union of `clipRects` (target coordinates). Released with
// ReleaseSurfaceDC; DeleteDC must not be used on it.
HDC CreateSurfaceDC(HBITMAP target, POINT origin, const RECT* clipRects, int clipCount);
void ReleaseSurfaceDC(HDC dc);
bool GetSurfacePixels(HBITMAP bitmap, BYTE** bits, int* width, int* height, int* stride, int* bitsPerPixel, bool* bottomUp);
// The brush of system colour `index` (a COLOR_x value; class backgrounds give COLOR_x + 1, so the
// caller passes that value minus one). Never deleted.
HBRUSH BrushFromSysColorIndex(int index);

}  // namespace platform::gdi

/*
 * Gives callers outside GDI a way to build a bitmap, paint onto it through a clipped device
 * context and read its pixels. Bitmaps and DCs go into the shared handle table, so the functions
 * exchange handles and look the object up again on each use.
 */
#include "gdi/GdiSurface.h"

#include "gdi/DeviceContext.h"

namespace platform::gdi {

HBITMAP CreateSurfaceBitmap(int width, int height) {
    GdiLock lock(GdiMutex());
    auto bitmap = std::make_unique<Bitmap>();
    if (!bitmap->Allocate(width, height, 24, false)) return nullptr;
    return static_cast<HBITMAP>(InsertObject(std::move(bitmap)));
}

HDC CreateSurfaceDC(HBITMAP target, POINT origin, const RECT* clipRects, int clipCount) {
    GdiLock lock(GdiMutex());
    Bitmap* bitmap = LookupBitmap(target);
    if (!bitmap) return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->surface = true;
    // The defaults come first; origin and clip are then set over them, and ClipChanged runs once
    // the list is complete.
    dc->InitDefaults(bitmap);
    dc->surfaceOrigin = origin;
    // Overlapping rectangles are stored without their overlap, as AddDisjoint adds just the
    // uncovered parts.
    for (int i = 0; i < clipCount && clipRects; ++i) AddDisjoint(dc->surfaceClip, clipRects[i]);
    dc->ClipChanged();
    return reinterpret_cast<HDC>(InsertObject(std::move(dc)));
}

void ReleaseSurfaceDC(HDC handle) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    // A DC not made by CreateSurfaceDC is left alone.
    if (dc && dc->surface) DestroyObject(dc->handle);
}

bool GetSurfacePixels(HBITMAP handle, BYTE** bits, int* width, int* height, int* stride, int* bitsPerPixel,
                      bool* bottomUp) {
    GdiLock lock(GdiMutex());
    Bitmap* bitmap = LookupBitmap(handle);
    if (!bitmap) return false;
    if (bits) *bits = bitmap->bits;
    if (width) *width = bitmap->width;
    if (height) *height = bitmap->height;
    if (stride) *stride = bitmap->stride;
    if (bitsPerPixel) *bitsPerPixel = bitmap->bitsPerPixel;
    if (bottomUp) *bottomUp = bitmap->bottomUp;
    return true;
}

HBRUSH BrushFromSysColorIndex(int index) {
    Brush* brush = SysColorBrush(index);
    return brush ? static_cast<HBRUSH>(brush->handle) : nullptr;
}

}  // namespace platform::gdi

#pragma once
// Reading back bitmaps in tests: their size and single pixels.

#include "display/GdiObjects.h"
#include "wingdi.h"

inline SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(info), &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

inline COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    const BitmapDc holder(nullptr, bitmap);
    return GetPixel(holder.Dc(), x, y);
}

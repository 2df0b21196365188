#pragma once
// For tests: how a loaded resource bitmap differs from the generator's picture.

#include <cstdlib>

#include "tools/bitmapgen/Raster.h"
#include "windows.h"

namespace bitmapgen {

// Pixels that differ, or -1 when the bitmap's size is not the picture's.
inline int DifferingPixels(HBITMAP loaded, const Image& image) {
    BITMAP info = {};
    if (loaded == nullptr || GetObjectW(loaded, sizeof(info), &info) == 0 || info.bmWidth != image.Width() ||
        std::abs(info.bmHeight) != image.Height()) {
        return -1;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ held = SelectObject(dc, loaded);
    int different = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Colour c = image.At(x, y);
            different += GetPixel(dc, x, y) != RGB(c.r, c.g, c.b);
        }
    }
    SelectObject(dc, held);
    DeleteDC(dc);
    return different;
}

}  // namespace bitmapgen

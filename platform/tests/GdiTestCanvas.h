#pragma once
// A 24-bit DIB section selected into a memory DC, for the drawing tests.

#include <gtest/gtest.h>

#include "windows.h"

struct GdiTestCanvas {
    GdiTestCanvas(int w, int h, COLORREF background = RGB(0, 0, 0)) : width(w), height(h) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;   // bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* pixels = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = static_cast<BYTE*>(pixels);
        dc = CreateCompatibleDC(nullptr);
        previous = static_cast<HBITMAP>(SelectObject(dc, bitmap));
        stride = (w * 3 + 3) & ~3;
        Clear(background);
    }
    ~GdiTestCanvas() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    void Clear(COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    // Colour of pixel (x, y), y from the top, read straight from the bits.
    COLORREF At(int x, int y) const {
        const BYTE* p = bits + (height - 1 - y) * stride + x * 3;
        return RGB(p[2], p[1], p[0]);
    }

    int width;
    int height;
    int stride = 0;
    HBITMAP bitmap = nullptr;
    HBITMAP previous = nullptr;
    BYTE* bits = nullptr;
    HDC dc = nullptr;
};

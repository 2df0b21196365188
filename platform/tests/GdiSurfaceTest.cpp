/*
 * Draws through a surface DC onto a 40 x 30 bitmap and compares the bitmap's own bytes with what
 * origin and clip let through, then checks the brush for a system colour index.
 */
#include "gdi/GdiSurface.h"

#include <gtest/gtest.h>

#include "windows.h"

using namespace platform::gdi;

TEST(GdiSurfaceTest, SurfaceDcPaintsAtItsOriginInsideItsClip) {
    HBITMAP screen = CreateSurfaceBitmap(40, 30);
    ASSERT_NE(screen, nullptr);
    BYTE* bits = nullptr;
    int width = 0, height = 0, stride = 0, depth = 0;
    bool bottomUp = true;
    ASSERT_TRUE(GetSurfacePixels(screen, &bits, &width, &height, &stride, &depth, &bottomUp));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(stride, 120);
    EXPECT_EQ(depth, 24);
    EXPECT_FALSE(bottomUp);
    EXPECT_EQ(bits[0], 0);

    // Two overlapping clip rectangles: their union, each pixel painted once.
    const RECT clips[2] = {{10, 10, 20, 20}, {15, 15, 25, 25}};
    HDC dc = CreateSurfaceDC(screen, POINT{10, 10}, clips, 2);
    ASSERT_NE(dc, nullptr);
    // DeleteDC must refuse a surface DC and leave it working, since the drawing below still uses
    // it.
    EXPECT_FALSE(DeleteDC(dc));
    // Shifted by the origin this covers device 0 to 49 both ways, past the bitmap's edges, so only
    // the clip limits the paint.
    PatBlt(dc, -10, -10, 50, 50, DSTINVERT);
    auto pixel = [&](int x, int y) { return bits[y * stride + x * 3]; };
    EXPECT_EQ(pixel(10, 10), 0xFF);
    EXPECT_EQ(pixel(17, 17), 0xFF);   // in both rectangles, inverted once
    EXPECT_EQ(pixel(24, 24), 0xFF);
    EXPECT_EQ(pixel(9, 10), 0);
    EXPECT_EQ(pixel(24, 10), 0);

    // Logical (0,0) is the origin.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    SetPixel(dc, 1, 2, RGB(1, 2, 3));
    // Logical (1, 2) plus the origin is pixel (11, 12); bytes run blue, green, red, so + 2 is red.
    EXPECT_EQ(bits[12 * stride + 11 * 3 + 2], 1);
    ReleaseSurfaceDC(dc);

    HBRUSH window = BrushFromSysColorIndex(COLOR_WINDOW);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, GetSysColorBrush(COLOR_WINDOW));
    EXPECT_TRUE(DeleteObject(screen));
}

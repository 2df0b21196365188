/*
 * Checks the block transfers of GDI: raster operations, masked drawing, clipping, overlapping
 * copies, scaling, colour keys and conversion to and from monochrome. The tests draw on small
 * in-memory canvases with known colours, transfer between them and read single pixels back. Probes
 * next to the copied area matter as much as those inside it, because they show that nothing else
 * was written.
 */
#include <gtest/gtest.h>

#include "GdiTestCanvas.h"
#include "windows.h"

namespace {

// Equal channels let one byte stand for the whole pixel, so a bitwise result can be worked out
// once.
COLORREF Grey(int v) { return RGB(v, v, v); }

}  // namespace

TEST(GdiBlitTest, RasterOperationsCombinePatternSourceAndDestination) {
    // Read bit by bit, these three bytes hold each of the eight combinations of destination,
    // source and pattern once. One pixel therefore tests the full truth table of an operation:
    // SRCERASE gives 0x33 & 0xF0 = 0x30.
    constexpr int D = 0x0F, S = 0x33, P = 0x55;
    struct Case {
        const char* name;
        DWORD rop;
        int expected;
    };
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, S},           {"SRCAND", SRCAND, S & D},
        {"SRCPAINT", SRCPAINT, S | D},     {"SRCINVERT", SRCINVERT, S ^ D},
        {"NOTSRCCOPY", NOTSRCCOPY, ~S},    {"SRCERASE", SRCERASE, S & ~D},
        {"NOTSRCERASE", NOTSRCERASE, ~(S | D)}, {"MERGECOPY", MERGECOPY, P & S},
        {"MERGEPAINT", MERGEPAINT, ~S | D}, {"PATCOPY", PATCOPY, P},
        {"PATPAINT", PATPAINT, P | ~S | D}, {"PATINVERT", PATINVERT, P ^ D},
        {"DSTINVERT", DSTINVERT, ~D},      {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFF},
    };
    GdiTestCanvas source(4, 4, Grey(S));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is made anew for each case, since many operations read the destination they
        // overwrite.
        GdiTestCanvas target(4, 4, Grey(D));
        HBRUSH brush = CreateSolidBrush(Grey(P));
        HGDIOBJ old = SelectObject(target.dc, brush);
        // A 2x2 block at (1, 1) leaves a one-pixel border in the 4x4 target, which the corner
        // probes check.
        ASSERT_TRUE(BitBlt(target.dc, 1, 1, 2, 2, source.dc, 0, 0, c.rop));
        // ~ works on a whole int, so the result is cut to one byte: ~0x33 becomes 0xCC.
        EXPECT_EQ(target.At(1, 1), Grey(c.expected & 0xFF));
        EXPECT_EQ(target.At(2, 2), Grey(c.expected & 0xFF));
        EXPECT_EQ(target.At(0, 0), Grey(D));
        EXPECT_EQ(target.At(3, 3), Grey(D));
        SelectObject(target.dc, old);
        DeleteObject(brush);
    }
}

TEST(GdiBlitTest, MaskThenImageDrawsOnlyTheOpaquePart) {
    // Mask white where transparent, image black where transparent: SRCAND, then SRCPAINT.
    GdiTestCanvas mask(2, 1, RGB(255, 255, 255));
    SetPixel(mask.dc, 1, 0, RGB(0, 0, 0));
    GdiTestCanvas image(2, 1, RGB(0, 0, 0));
    SetPixel(image.dc, 1, 0, RGB(200, 10, 10));
    GdiTestCanvas target(2, 1, RGB(0, 90, 0));
    // The AND must come first: it keeps (0, 90, 0) under white and clears the pixel under black.
    // The OR then adds (200, 10, 10) to zero; done first, it would mix with the green.
    BitBlt(target.dc, 0, 0, 2, 1, mask.dc, 0, 0, SRCAND);
    BitBlt(target.dc, 0, 0, 2, 1, image.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(target.At(0, 0), RGB(0, 90, 0));
    EXPECT_EQ(target.At(1, 0), RGB(200, 10, 10));
}

TEST(GdiBlitTest, CopiesAreClippedToSourceAndDestination) {
    GdiTestCanvas source(4, 4, RGB(9, 9, 9));
    GdiTestCanvas target(6, 6, RGB(1, 1, 1));
    // Source columns 2..5 of which only 2 and 3 exist; destination starts off its left edge.
    ASSERT_TRUE(BitBlt(target.dc, 0, 0, 4, 4, source.dc, 2, 0, SRCCOPY));
    EXPECT_EQ(target.At(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(target.At(1, 3), RGB(9, 9, 9));
    EXPECT_EQ(target.At(2, 0), RGB(1, 1, 1));
    // Destination columns run from -3 to 0, so just source column 3 lands, in column 0. Rows 4 to
    // 7 are cut to 4 and 5.
    ASSERT_TRUE(BitBlt(target.dc, -3, 4, 4, 4, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(target.At(0, 5), RGB(9, 9, 9));
    EXPECT_EQ(target.At(1, 5), RGB(1, 1, 1));
}

TEST(GdiBlitTest, OverlappingCopyInsideOneBitmapScrolls) {
    GdiTestCanvas canvas(6, 6, RGB(0, 0, 0));
    // Each pixel stores its own position times ten, so a probe shows where its colour came from.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) SetPixel(canvas.dc, x, y, RGB(x * 10, y * 10, 0));
    // (5, 5) must receive the original (4, 4), which is (40, 40, 0). Copying forwards from the top
    // left would read pixels already overwritten and smear the first ones.
    ASSERT_TRUE(BitBlt(canvas.dc, 1, 1, 5, 5, canvas.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.At(5, 5), RGB(40, 40, 0));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 0));
    // The opposite shift needs the opposite order, so both directions are tried.
    ASSERT_TRUE(BitBlt(canvas.dc, 0, 0, 5, 5, canvas.dc, 1, 1, SRCCOPY));
    EXPECT_EQ(canvas.At(4, 4), RGB(40, 40, 0));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
}

TEST(GdiBlitTest, StretchBltRepeatsAndSkipsPixels) {
    GdiTestCanvas source(2, 2, RGB(0, 0, 0));
    SetPixel(source.dc, 1, 0, RGB(255, 0, 0));
    SetPixel(source.dc, 0, 1, RGB(0, 255, 0));
    GdiTestCanvas target(4, 4, RGB(1, 1, 1));
    // Each source pixel becomes a 2x2 block: source (1, 0) covers columns 2 and 3 of rows 0 and 1.
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(target.At(2, 0), RGB(255, 0, 0));
    EXPECT_EQ(target.At(3, 1), RGB(255, 0, 0));
    EXPECT_EQ(target.At(1, 3), RGB(0, 255, 0));
    EXPECT_EQ(target.At(3, 3), RGB(0, 0, 0));
    GdiTestCanvas small(1, 1, RGB(1, 1, 1));
    // The centre of the 4x4 image falls on (2, 2), which came from the black source pixel (1, 1).
    ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 1, 1, target.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(small.At(0, 0), RGB(0, 0, 0));   // the pixel under the centre
}

TEST(GdiBlitTest, TransparentImageSkipsTheKeyColourFromDcOrBitmap) {
    const COLORREF key = RGB(255, 0, 255);
    GdiTestCanvas source(3, 1, key);
    SetPixel(source.dc, 1, 0, RGB(10, 20, 30));
    const COLORREF topLeft = GetPixel(source.dc, 0, 0);
    GdiTestCanvas target(6, 2, RGB(0, 0, 0));
    ASSERT_TRUE(TransparentImage(target.dc, 0, 0, 3, 1, source.dc, 0, 0, 3, 1, topLeft));
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(target.At(1, 0), RGB(10, 20, 30));
    EXPECT_EQ(target.At(2, 0), RGB(0, 0, 0));
    // From the bitmap itself, stretched to twice the size.
    SelectObject(source.dc, source.previous);
    // The bitmap was first taken out of its DC. At twice the size, source column 1 covers columns
    // 2 and 3, and column 4 is key colour again.
    ASSERT_TRUE(TransparentImage(target.dc, 0, 0, 6, 2, source.bitmap, 0, 0, 3, 1, key));
    EXPECT_EQ(target.At(2, 1), RGB(10, 20, 30));
    EXPECT_EQ(target.At(3, 0), RGB(10, 20, 30));
    EXPECT_EQ(target.At(4, 1), RGB(0, 0, 0));
    SelectObject(source.dc, source.bitmap);
}

TEST(GdiBlitTest, MonochromeBitmapsUseTheTextAndBackgroundColours) {
    // The highest bit is the leftmost pixel, so 0x80 sets (0, 0) and 0x40 sets (1, 1).
    const BYTE rows[2][2] = {{0x80, 0}, {0x40, 0}};   // 2x2, rows padded to 2 bytes
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, rows);
    ASSERT_NE(mono, nullptr);
    HDC monoDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(monoDC, mono);
    GdiTestCanvas target(2, 2, RGB(5, 5, 5));
    SetTextColor(target.dc, RGB(255, 0, 0));
    SetBkColor(target.dc, RGB(0, 0, 255));
    BitBlt(target.dc, 0, 0, 2, 2, monoDC, 0, 0, SRCCOPY);
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 255));   // bit set: background colour
    EXPECT_EQ(target.At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(target.At(1, 1), RGB(0, 0, 255));
    // Colour to monochrome: the source's background colour becomes 1.
    SetBkColor(target.dc, RGB(255, 0, 0));
    // (0, 0) is blue, not the red background, so it becomes 0; (1, 0) is red and becomes 1.
    BitBlt(monoDC, 0, 0, 2, 2, target.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(monoDC, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(monoDC, 1, 0), RGB(255, 255, 255));
    SelectObject(monoDC, old);
    DeleteDC(monoDC);
    DeleteObject(mono);
}

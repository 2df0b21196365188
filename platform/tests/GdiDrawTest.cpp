/*
 * Checks GDI drawing by its exact pixels: bitmap memory layout, pens, shapes, brushes, DC state,
 * clipping and solid fills. Most tests draw on a small canvas of known colour and probe both sides
 * of an edge, so a shape that is one pixel too large or too small fails. Pens and brushes are
 * created, selected, used, deselected and then deleted. One test departs from that order on
 * purpose to pin down what deleting a selected pen does.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlatformGdi.h"
#include "GdiTestCanvas.h"
#include "windows.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// One expected pixel, in canvas coordinates.
struct Probe {
    int x;
    int y;
    COLORREF expected;
};

// The trace names the pixel in a failure message. EXPECT_EQ does not stop the loop, so one run
// reports each wrong probe.
void ExpectPixels(const GdiTestCanvas& canvas, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "pixel (" << p.x << ", " << p.y << ")");
        EXPECT_EQ(canvas.At(p.x, p.y), p.expected);
    }
}

}  // namespace

TEST(GdiDrawTest, DibSectionBitsAndDrawingStayConsistent) {
    GdiTestCanvas canvas(5, 3);
    EXPECT_EQ(canvas.stride, 16);   // 15 bytes padded to 4
    // Drawing shows in the bits: the top row is the last row in memory.
    SetPixel(canvas.dc, 1, 0, RGB(10, 20, 30));
    // The bitmap is stored bottom-up: with three rows, row 0 starts at 2 * 16 = 32, and x = 1 adds
    // 3 bytes. The bytes of a pixel lie in the order blue, green, red.
    const BYTE* top = canvas.bits + 2 * canvas.stride + 3;
    EXPECT_EQ(top[0], 30);
    EXPECT_EQ(top[1], 20);
    EXPECT_EQ(top[2], 10);
    // Edits through the pointer show in later reads and blits.
    BYTE* bottomRight = canvas.bits + 4 * 3;
    // The bottom row comes first in memory, so (4, 2) starts at byte 12. Writing 1, 2, 3 as blue,
    // green, red reads back as RGB(3, 2, 1).
    bottomRight[0] = 1;
    bottomRight[1] = 2;
    bottomRight[2] = 3;
    EXPECT_EQ(GetPixel(canvas.dc, 4, 2), RGB(3, 2, 1));
    GdiTestCanvas copy(5, 3);
    ASSERT_TRUE(BitBlt(copy.dc, 0, 0, 5, 3, canvas.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.At(4, 2), RGB(3, 2, 1));
    EXPECT_EQ(copy.At(1, 0), RGB(10, 20, 30));

    BITMAP info{};
    // On success GetObjectW returns the number of bytes it wrote, so the return value is compared
    // with the structure size.
    ASSERT_EQ(GetObjectW(canvas.bitmap, sizeof(info), &info), int(sizeof(info)));
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmBitsPixel, 24);
    EXPECT_EQ(info.bmWidthBytes, 16);
    // The reported pointer must be the one the section handed out, or edits through it would miss
    // the bitmap.
    EXPECT_EQ(info.bmBits, canvas.bits);
}

TEST(GdiDrawTest, CompatibleBitmapIsZeroFilledAndThirtyTwoBitSectionsWork) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 16);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 7, 15), kBlack);
    // x runs from 0 to 7, so 8 is the first column outside and reads as CLR_INVALID.
    EXPECT_EQ(GetPixel(dc, 8, 0), CLR_INVALID);
    SelectObject(dc, old);
    DeleteObject(bitmap);

    BITMAPINFO info{};
    // The negative height asks for a top-down bitmap of two rows. At 32 bits a row of three pixels
    // takes 12 bytes.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    old = SelectObject(dc, section);
    SetPixel(dc, 2, 0, RGB(1, 2, 3));   // top-down: row 0 first in memory
    // x = 2 starts at byte 2 * 4 = 8, with blue first and red at byte 10.
    EXPECT_EQ(static_cast<BYTE*>(bits)[8], 3);
    EXPECT_EQ(static_cast<BYTE*>(bits)[10], 1);
    // A bitmap must leave its DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
}

TEST(GdiDrawTest, OnePixelPenExcludesTheEndPoint) {
    GdiTestCanvas canvas(20, 20, kWhite);
    MoveToEx(canvas.dc, 2, 5, nullptr);
    // This covers columns 2 to 9. Leaving out the end point means joined lines do not draw their
    // shared pixel twice.
    LineTo(canvas.dc, 10, 5);
    MoveToEx(canvas.dc, 0, 10, nullptr);
    LineTo(canvas.dc, 4, 14);
    ExpectPixels(canvas, {{2, 5, kBlack}, {9, 5, kBlack}, {10, 5, kWhite}, {2, 4, kWhite}, {2, 6, kWhite},
                          {0, 10, kBlack}, {3, 13, kBlack}, {4, 14, kWhite}, {1, 10, kWhite}});
}

TEST(GdiDrawTest, NinePixelPenIsNinePixelsWideWithRoundEnds) {
    GdiTestCanvas canvas(80, 40, kWhite);
    HPEN pen = CreatePen(PS_SOLID, 9, kRed);
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    MoveToEx(canvas.dc, 20, 20, nullptr);
    LineTo(canvas.dc, 60, 20);
    // Nine rows centred on 20 are 16 to 24. At the round end, (17, 17) lies 3 and 3 from the end
    // point, and 9 + 9 = 18 is within 4.5 squared, 20.25; (16, 16) gives 32 and stays white.
    ExpectPixels(canvas, {{40, 16, kRed}, {40, 24, kRed}, {40, 15, kWhite}, {40, 25, kWhite},
                          // round ends: 4 pixels beyond each end on the axis, cut at the corners
                          {16, 20, kRed}, {15, 20, kWhite}, {64, 20, kRed}, {65, 20, kWhite},
                          {17, 17, kRed}, {16, 16, kWhite}, {63, 23, kRed}, {64, 24, kWhite}});
    SelectObject(canvas.dc, old);
    DeleteObject(pen);

    // An even width covers exactly that many rows.
    GdiTestCanvas even(20, 20, kWhite);
    pen = CreatePen(PS_SOLID, 2, kBlack);
    old = SelectObject(even.dc, pen);
    MoveToEx(even.dc, 2, 10, nullptr);
    LineTo(even.dc, 18, 10);
    // With no middle row to centre on, the two rows are 9 and 10: the line's own row and the one
    // above.
    ExpectPixels(even, {{10, 9, kBlack}, {10, 10, kBlack}, {10, 8, kWhite}, {10, 11, kWhite}});
    SelectObject(even.dc, old);
    DeleteObject(pen);
}

TEST(GdiDrawTest, DashedPenDrawsEighteenAndSkipsSix) {
    GdiTestCanvas canvas(70, 10, kBlack);
    HPEN pen = CreatePen(PS_DASH, 1, kRed);
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    // In transparent mode the gaps keep what was on the canvas, here black.
    SetBkMode(canvas.dc, TRANSPARENT);
    MoveToEx(canvas.dc, 0, 2, nullptr);
    LineTo(canvas.dc, 60, 2);
    // The pattern repeats every 24 pixels: red from 0 to 17, gap from 18 to 23, red again from 24
    // to 41.
    ExpectPixels(canvas, {{0, 2, kRed}, {17, 2, kRed}, {18, 2, kBlack}, {23, 2, kBlack}, {24, 2, kRed},
                          {41, 2, kRed}, {42, 2, kBlack}});
    // In opaque mode the gaps take the background colour; the pattern runs on across a polyline.
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kWhite);
    // The middle point lies inside the first dash. If the pattern started over there, the dash
    // would run on to 27 and column 18 would be red.
    const POINT corner[3] = {{0, 6}, {10, 6}, {30, 6}};
    Polyline(canvas.dc, corner, 3);
    ExpectPixels(canvas, {{9, 6, kRed}, {17, 6, kRed}, {18, 6, kWhite}, {23, 6, kWhite}, {24, 6, kRed}});
    SelectObject(canvas.dc, old);
    DeleteObject(pen);
}

TEST(GdiDrawTest, SelfCrossingPolygonFillsAlternately) {
    GdiTestCanvas canvas(100, 100, kWhite);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
    // Without an outline, just the fill decides the probed colours.
    HGDIOBJ oldPen = SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    POINT star[5];
    for (int k = 0; k < 5; ++k) {
        // Steps of 144 degrees from the top visit every second corner of a regular pentagon, which
        // makes the edges cross into a five-pointed star.
        const double a = (-90.0 + 144.0 * k) * 3.14159265358979323846 / 180.0;
        star[k] = {LONG(50 + std::lround(40 * std::cos(a))), LONG(50 + std::lround(40 * std::sin(a)))};
    }
    ASSERT_TRUE(Polygon(canvas.dc, star, 5));
    // The pentagon in the middle is crossed twice: left empty. The points are filled.
    ExpectPixels(canvas, {{50, 52, kWhite}, {50, 16, kRed}, {20, 40, kRed}, {78, 40, kRed}, {5, 5, kWhite}});

    // A bow tie: two triangles, left and right, meeting at the crossing.
    canvas.Clear(kWhite);
    const POINT bow[4] = {{10, 10}, {50, 50}, {50, 10}, {10, 50}};
    Polygon(canvas.dc, bow, 4);
    // The diagonals cross at (30, 30). The probes left and right of it are inside a triangle;
    // those above and below are in the open notches.
    ExpectPixels(canvas, {{15, 30, kRed}, {45, 30, kRed}, {30, 15, kWhite}, {30, 45, kWhite}});
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(brush);
}

TEST(GdiDrawTest, RectangleEllipseAndRoundRectOutlineAndFill) {
    GdiTestCanvas canvas(60, 40, kWhite);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
    // The right and bottom coordinates are exclusive: the outline runs through columns 2 to 11 and
    // rows 2 to 7, so (12, 8) stays white.
    Rectangle(canvas.dc, 2, 2, 12, 8);
    ExpectPixels(canvas, {{2, 2, kBlack}, {11, 7, kBlack}, {12, 8, kWhite}, {11, 2, kBlack}, {5, 5, kRed}});
    // The box covers 11 pixels each way, 20 to 30 and 0 to 10, so the centre is exactly (25, 5)
    // and the outline touches the middle of each side.
    Ellipse(canvas.dc, 20, 0, 31, 11);
    ExpectPixels(canvas, {{25, 5, kRed}, {20, 5, kBlack}, {30, 5, kBlack}, {25, 0, kBlack}, {25, 10, kBlack},
                          {20, 0, kWhite}, {30, 10, kWhite}});
    // The 8x8 corner ellipses round off the corners, so (35, 5) and (54, 24) stay white while the
    // middles of the sides are drawn.
    RoundRect(canvas.dc, 35, 5, 55, 25, 8, 8);
    ExpectPixels(canvas, {{35, 5, kWhite}, {45, 5, kBlack}, {35, 15, kBlack}, {45, 15, kRed}, {54, 24, kWhite}});
    // A null pen leaves the fill one pixel smaller to the right and bottom.
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    // The fill covers columns 2 to 4 and rows 20 to 22, where a pen would have drawn the outline
    // in column 5 and row 23.
    Rectangle(canvas.dc, 2, 20, 6, 24);
    ExpectPixels(canvas, {{2, 20, kRed}, {4, 22, kRed}, {5, 22, kWhite}, {4, 23, kWhite}});
    // A wide pen is centred on the outline.
    canvas.Clear(kWhite);
    HPEN wide = CreatePen(PS_SOLID, 3, kBlack);
    SelectObject(canvas.dc, wide);
    // The outline runs along 10 and 19. Three pixels centred on each give 9 to 11 and 18 to 20,
    // with the fill between.
    Rectangle(canvas.dc, 10, 10, 20, 20);
    ExpectPixels(canvas, {{8, 15, kWhite}, {9, 15, kBlack}, {11, 15, kBlack}, {12, 15, kRed}, {17, 15, kRed},
                          {18, 15, kBlack}, {20, 15, kBlack}, {21, 15, kWhite}, {15, 9, kBlack}, {15, 12, kRed}});
    // The same rule holds for curves: the outline at 30 and 50 widens to 29 to 31 and 49 to 51.
    Ellipse(canvas.dc, 30, 10, 51, 31);
    ExpectPixels(canvas, {{28, 20, kWhite}, {29, 20, kBlack}, {31, 20, kBlack}, {32, 20, kRed}, {48, 20, kRed},
                          {49, 20, kBlack}, {51, 20, kBlack}, {52, 20, kWhite}, {40, 9, kBlack}, {40, 12, kRed}});
    // Selecting the stock pen releases the wide one so that it can be deleted.
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(brush);
}

TEST(GdiDrawTest, PatternBrushTilesFromTheOrigin) {
    GdiTestCanvas pattern(2, 2, kWhite);
    SetPixel(pattern.dc, 0, 0, kRed);
    SetPixel(pattern.dc, 1, 1, kRed);
    HBRUSH brush = CreatePatternBrush(pattern.bitmap);
    ASSERT_NE(brush, nullptr);
    GdiTestCanvas canvas(10, 10, kBlack);
    RECT area{3, 3, 9, 9};
    FillRect(canvas.dc, &area, brush);
    // Tiles are counted from the canvas origin, so a pixel takes the pattern at its coordinates
    // modulo 2: (3, 4) gives (1, 0), which is white.
    ExpectPixels(canvas, {{4, 4, kRed}, {3, 3, kRed}, {3, 4, kWhite}, {4, 3, kWhite}, {8, 8, kRed}, {2, 2, kBlack}});
    // The brush took a copy: later changes to the bitmap do not reach it.
    SetPixel(pattern.dc, 1, 0, kRed);
    FillRect(canvas.dc, &area, brush);
    // (5, 4) maps to (1, 0), the pattern pixel just changed, and must still show the old white.
    EXPECT_EQ(canvas.At(5, 4), kWhite);
    DeleteObject(brush);
}

TEST(GdiDrawTest, StateSelectionSaveRestoreAndDeletion) {
    // Taken before anything is created, so the count at the end can show that the deleted pen is
    // really gone.
    const size_t before = platform::GdiObjectCount();
    GdiTestCanvas canvas(10, 10, kWhite);
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(canvas.dc, red), black);   // a fresh DC has the black pen
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    const int level = SaveDC(canvas.dc);
    EXPECT_EQ(level, 1);
    SelectObject(canvas.dc, black);
    SetTextColor(canvas.dc, kRed);
    SetViewportOrgEx(canvas.dc, 3, 3, nullptr);
    // -1 means the most recent save. It brings back pen and text colour together.
    ASSERT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), red);
    EXPECT_EQ(GetTextColor(canvas.dc), kBlack);
    // Level 1 was used up by the restore above, so it cannot be restored a second time.
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));

    // Deleting a selected pen keeps it usable until it is deselected.
    EXPECT_TRUE(DeleteObject(red));
    SetPixel(canvas.dc, 0, 0, kWhite);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 2, 0);
    EXPECT_EQ(canvas.At(0, 0), kRed);
    // Deselecting the pen completes the pending deletion; from here on its handle has no type and
    // cannot be selected.
    SelectObject(canvas.dc, black);
    EXPECT_EQ(GetObjectType(red), 0u);
    EXPECT_EQ(SelectObject(canvas.dc, red), nullptr);   // its handle, looked up just before, fails now
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));   // stock objects stay

    // Origins and the clip move and limit drawing.
    SetViewportOrgEx(canvas.dc, 2, 2, nullptr);
    // With the origin at (2, 2), logical (0, 0) lands on device pixel (2, 2).
    SetPixel(canvas.dc, 0, 0, kRed);
    EXPECT_EQ(canvas.At(2, 2), kRed);
    SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
    // The clip covers 5 to 7 both ways, as right and bottom are exclusive. The origin was set back
    // first, so these are also device coordinates.
    IntersectClipRect(canvas.dc, 5, 5, 8, 8);
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 8);
    RECT all{0, 0, 10, 10};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.At(4, 5), kWhite);
    EXPECT_EQ(canvas.At(5, 5), kBlack);
    EXPECT_EQ(canvas.At(8, 7), kWhite);
    // A null region removes the clip, so the next fill reaches (0, 0) again.
    SelectClipRgn(canvas.dc, nullptr);
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.At(0, 0), kBlack);

    LOGFONTW system{};
    ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(system), &system), int(sizeof(LOGFONTW)));
    // A negative height gives the character height, without internal leading, rather than the cell
    // height.
    EXPECT_LT(system.lfHeight, 0);
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSY), 96);
    EXPECT_EQ(platform::GdiObjectCount(), before + 2);   // the canvas's bitmap and DC
}

TEST(GdiDrawTest, HugeCoordinatesAreClippedWithoutWalkingThem) {
    GdiTestCanvas canvas(20, 20, kWhite);
    MoveToEx(canvas.dc, -2000000000, 10, nullptr);
    // The line is 4,000,000,000 long, more than a signed 32-bit integer holds, so even the
    // difference of its ends needs a wider type.
    LineTo(canvas.dc, 2000000000, 10);
    EXPECT_EQ(canvas.At(0, 10), kBlack);
    EXPECT_EQ(canvas.At(19, 10), kBlack);
    HPEN wide = CreatePen(PS_SOLID, 5, kRed);
    HGDIOBJ old = SelectObject(canvas.dc, wide);
    const POINT road[2] = {{-100000000, -100000000}, {100000000, 100000000}};
    Polyline(canvas.dc, road, 2);
    EXPECT_EQ(canvas.At(5, 5), kRed);
    // (15, 4) is about 7.8 pixels from the diagonal, well outside the 2.5 pixels on each side of a
    // pen five wide.
    EXPECT_EQ(canvas.At(15, 4), kWhite);
    SelectObject(canvas.dc, old);
    DeleteObject(wide);
    // An ellipse a billion pixels across only computes the rows on the canvas.
    HBRUSH brush = CreateSolidBrush(kRed);
    old = SelectObject(canvas.dc, brush);
    // The ellipse is centred on (0, 0), so the whole canvas lies deep inside it and both corners
    // take the fill.
    ASSERT_TRUE(Ellipse(canvas.dc, -1000000000, -1000000000, 1000000000, 1000000000));
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(19, 19), kRed);
    SelectObject(canvas.dc, old);
    DeleteObject(brush);

    BITMAPINFO info{};
    // Each row would take 300,000 bytes and the whole bitmap 30,000,000,000, far beyond a 32-bit
    // size, so creation must fail.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 100000, 100000, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // The pointer starts out non-null, so finding null afterwards proves that the failed call
    // cleared it.
    void* bits = &info;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

// Solid 24-bit fills are stored several pixels at a time: every start and length must still
// colour exactly its own pixels, with every colour byte in its place.
TEST(GdiDrawTest, SolidFillsOfEveryStartAndLengthColourExactlyTheirPixels) {
    // All six channel values differ, so a swapped or shifted byte shows up as a wrong colour.
    const COLORREF colour = RGB(0x12, 0x34, 0x56), background = RGB(0xA0, 0xB0, 0xC0);
    // The longest span ends at 3 + 34 = 37, which leaves background pixels to its right in each
    // case.
    GdiTestCanvas canvas(40, 1, background);
    HBRUSH brush = CreateSolidBrush(colour);
    // A pixel is 3 bytes, so starts 0 to 3 begin at bytes 0, 3, 6 and 9, covering every alignment
    // within a four-byte word.
    for (int start = 0; start < 4; ++start) {
        for (int length = 1; length <= 34; ++length) {
            canvas.Clear(background);
            RECT span{start, 0, start + length, 1};
            FillRect(canvas.dc, &span, brush);
            // The whole row is compared, not just the span, so a store that runs past either end
            // is caught.
            for (int x = 0; x < canvas.width; ++x)
                ASSERT_EQ(canvas.At(x, 0), x >= start && x < start + length ? colour : background)
                    << "start " << start << " length " << length << " x " << x;
        }
    }
    DeleteObject(brush);
}

/*
 * Checks the canvas that copies part of a DC into its own 24-bit image and then tints, cuts out or
 * blends that image in place. The source has one colour throughout, so each expected channel
 * follows from 200, 100 and 50. CopyToCanvas comes first in each such check, as it sets the used
 * size and restores the pixels.
 */
#include "display/OffscreenCanvas.h"

#include <gtest/gtest.h>

#include "PlatformGdi.h"

namespace {

// A source of 8 x 6 pixels, every pixel RGB(200, 100, 50).
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dc = CreateCompatibleDC(nullptr);
        m_source = CreateCompatibleBitmap(m_dc, 8, 6);
        m_held = SelectObject(m_dc, m_source);
        HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
        const RECT all{0, 0, 8, 6};
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
        ASSERT_EQ(m_canvas.CreateCanvas(m_dc, 6, 4), 1);
        // Counted after the canvas is made, so its own objects belong to the baseline.
        m_objectsBefore = platform::GdiObjectCount();
    }
    // The first object goes back into the DC before the bitmap is deleted, because GDI won't
    // delete a bitmap that is still selected.
    void TearDown() override {
        m_canvas.DestroyCanvas();
        SelectObject(m_dc, m_held);
        DeleteObject(m_source);
        DeleteDC(m_dc);
    }
    // Channels of the image pixel r rows from the top, column c: blue, green, red.
    const BYTE* Pixel(LONG r, LONG c) const { return m_canvas.ImageRow(r) + c * 3; }
    // A white 24-bit mask of w x h with one black pixel at (0, 0).
    HBITMAP Mask(int w, int h) {
        HBITMAP mask = CreateCompatibleBitmap(m_dc, w, h);
        HDC dc = CreateCompatibleDC(m_dc);
        HGDIOBJ held = SelectObject(dc, mask);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetPixel(dc, 0, 0, RGB(0, 0, 0));
        // Deselected before it is returned, so that the canvas can select it. The caller must
        // delete the mask.
        SelectObject(dc, held);
        DeleteDC(dc);
        return mask;
    }

    HDC m_dc = nullptr;
    HBITMAP m_source = nullptr;
    HGDIOBJ m_held = nullptr;
    OffscreenCanvas m_canvas;
    size_t m_objectsBefore = 0;
};

TEST_F(CanvasTest, CopyRefusesRegionsLargerThanTheCanvas) {
    EXPECT_EQ(m_canvas.CreateCanvas(m_dc, 6, 4), 0);   // already made
    // The source is 8 wide, so 7 is too wide for the canvas alone. A refused copy leaves the used
    // size as it was.
    EXPECT_EQ(m_canvas.CopyToCanvas(m_dc, 0, 0, 7, 4), 0);
    EXPECT_EQ(m_canvas.usedWidth, 6);
    EXPECT_EQ(m_canvas.CopyToCanvas(m_dc, 1, 1, 3, 2), 1);
    EXPECT_EQ(m_canvas.usedWidth, 3);
    EXPECT_EQ(m_canvas.usedHeight, 2);
    EXPECT_EQ(Pixel(0, 0)[2], 200);
    EXPECT_EQ(Pixel(1, 2)[0], 50);
}

TEST_F(CanvasTest, DetachLendsTheImageOnce) {
    LONG w = 0, h = 0;
    HBITMAP image = m_canvas.DetachCanvas(&w, &h);
    // The handle stays in the canvas's image field too: it is lent, and the canvas still destroys
    // it.
    EXPECT_EQ(image, m_canvas.image);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(m_canvas.DetachCanvas(&w, &h), nullptr);
    EXPECT_EQ(m_canvas.CopyToCanvas(m_dc, 0, 0, 2, 2), 0);   // lent out
    m_canvas.ReattachCanvas();
    m_canvas.ReattachCanvas();   // attached already: nothing
    EXPECT_EQ(m_canvas.attached, 1u);
    EXPECT_EQ(m_canvas.CopyToCanvas(m_dc, 0, 0, 2, 2), 1);
}

TEST_F(CanvasTest, TintMovesChannelsTowardTheColour) {
    struct Case {
        const char* name;
        COLORREF colour;
        int divisor, red, green, blue;
        BYTE expectRed, expectGreen, expectBlue;
    };
    // A flagged channel becomes colour - colour / d + pixel / d in whole numbers. Light grey has
    // 191 per channel: 191 - 47 = 144, plus 200 / 4 = 50 for red. Unflagged red under white is 255
    // + 100 = 355, which wraps to 99.
    const Case cases[] = {
        {"black halves", RGB(0, 0, 0), 2, 1, 1, 1, 100, 50, 25},
        {"divisor one keeps", RGB(0, 0, 0), 1, 1, 1, 1, 200, 100, 50},
        {"light grey", 0xBFBFBF, 4, 1, 1, 1, 144 + 50, 144 + 25, 144 + 12},
        // Unflagged channels are colour + pixel / d in eight bits.
        {"white, green only", 0xFFFFFF, 2, 0, 1, 0, static_cast<BYTE>(255 + 100), 128 + 50, static_cast<BYTE>(255 + 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied again for each case, since the tint of the last one changed the image.
        ASSERT_EQ(m_canvas.CopyToCanvas(m_dc, 0, 0, 6, 4), 1);
        m_canvas.TintCanvas(c.colour, c.divisor, c.red, c.green, c.blue);
        EXPECT_EQ(Pixel(3, 5)[2], c.expectRed);
        EXPECT_EQ(Pixel(3, 5)[1], c.expectGreen);
        EXPECT_EQ(Pixel(3, 5)[0], c.expectBlue);
    }
    EXPECT_EQ(platform::GdiObjectCount(), m_objectsBefore);
}

TEST_F(CanvasTest, CutOutNeedsAMaskOfTheUsedSize) {
    ASSERT_EQ(m_canvas.CopyToCanvas(m_dc, 0, 0, 4, 3), 1);
    HBITMAP wrong = Mask(5, 3);
    // 5 x 3 against a used size of 4 x 3: the image stays unchanged.
    m_canvas.CutOutCanvas(wrong);
    EXPECT_EQ(Pixel(1, 1)[2], 200);
    HBITMAP right = Mask(4, 3);
    m_canvas.CutOutCanvas(right);
    EXPECT_EQ(Pixel(1, 1)[2], 0);     // white mask: cut out
    EXPECT_EQ(Pixel(0, 0)[2], 200);   // black mask: kept
    EXPECT_EQ(Pixel(0, 0)[0], 50);

    ASSERT_EQ(m_canvas.CopyToCanvas(m_dc, 0, 0, 4, 3), 1);
    m_canvas.BlendCanvas(right);
    EXPECT_EQ(Pixel(0, 0)[2], 0);             // mask 0: black
    // Half of each in whole numbers: 255 / 2 = 127 and 200 / 2 = 100.
    EXPECT_EQ(Pixel(2, 3)[2], 127 + 100);     // mask 255: the average
    DeleteObject(wrong);
    DeleteObject(right);
}

}  // namespace

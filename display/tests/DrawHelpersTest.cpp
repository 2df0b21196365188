#include "display/DrawHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PlatformGdi.h"
#include "display/tests/BitmapProbe.h"
#include "winuser.h"

namespace {

// A memory device context over a white 24-bit bitmap.
class Surface {
public:
    Surface(int w, int h) {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, w, h);
        m_held = SelectObject(m_dc, m_bitmap);
        const RECT all{0, 0, w, h};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Surface() {
        SelectObject(m_dc, m_held);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_held;
};

class DrawHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseTestFontEverywhere(true);
        ResetPointFontCache();
    }
    void TearDown() override { platform::UseTestFontEverywhere(false); }
};

TEST_F(DrawHelpersTest, PointFontsFollowThePixelsPerInch) {
    Surface surface(8, 8);
    const int ppi = GetDeviceCaps(surface.Dc(), LOGPIXELSY);
    HFONT font = CreatePointFont(surface.Dc(), 9, FW_SEMIBOLD);
    LOGFONTW made = {};
    ASSERT_EQ(GetObjectW(font, sizeof(made), &made), static_cast<int>(sizeof(made)));
    EXPECT_EQ(made.lfHeight, -(9 * ppi) / 72);
    EXPECT_EQ(made.lfWeight, FW_SEMIBOLD);
    DeleteObject(font);

    HFONT face = CreatePointFontFace(surface.Dc(), FW_BOLD, 12, u"Noto Sans CJK TC");
    ASSERT_EQ(GetObjectW(face, sizeof(made), &made), static_cast<int>(sizeof(made)));
    EXPECT_EQ(made.lfHeight, -(12 * ppi) / 72);
    EXPECT_EQ(made.lfCharSet, 255);
    EXPECT_EQ(std::u16string(made.lfFaceName), u"Noto Sans CJK TC");
    DeleteObject(face);
}

TEST_F(DrawHelpersTest, HaloTextSurroundsTheTextAndRestoresTheColour) {
    Surface surface(40, 20);
    HDC dc = surface.Dc();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(1, 2, 3));
    LOGFONTW request = {};
    request.lfHeight = -12;
    HFONT font = CreateFontIndirectW(&request);
    HGDIOBJ held = SelectObject(dc, font);
    // The test font fills columns [0, advance - 1) of rows [1, ascent) of each glyph cell: "A"
    // at (10, 4) covers x 10..14 and y 5..12.
    DrawHaloText(dc, u"A", RECT{10, 4, 40, 20}, RGB(255, 0, 0), RGB(0, 0, 255), DT_SINGLELINE);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 12, 8), RGB(255, 0, 0));   // the text itself
    EXPECT_EQ(GetPixel(dc, 9, 8), RGB(0, 0, 255));    // the halo one pixel to the left
    EXPECT_EQ(GetPixel(dc, 15, 8), RGB(0, 0, 255));   // and to the right
    EXPECT_EQ(GetPixel(dc, 12, 4), RGB(0, 0, 255));   // above
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(255, 255, 255));

    DrawColorText(dc, u"A", RECT{25, 4, 40, 20}, RGB(0, 128, 0), DT_SINGLELINE);
    EXPECT_EQ(GetPixel(dc, 27, 8), RGB(0, 128, 0));
    EXPECT_EQ(GetPixel(dc, 24, 8), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    SelectObject(dc, held);
    DeleteObject(font);
}

TEST_F(DrawHelpersTest, TitleBoxReturnsItsBottomBelowTheRule) {
    Surface surface(100, 80);
    HDC dc = surface.Dc();
    RECT box{0, 0, 100, 80};
    const LONG bottom = DrawTitleBox(dc, box, u"Title", nullptr);
    // A 10-point title at the screen's pixels per inch; the rule lies below the title's 12 pixels
    // of padding.
    const int h = (10 * GetDeviceCaps(dc, LOGPIXELSY)) / 72;
    EXPECT_EQ(bottom, h + 13);
    EXPECT_EQ(box.bottom, bottom);
    EXPECT_EQ(GetPixel(dc, 50, h + 12), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_STATICTEXT));

    RECT withSecond{0, 0, 100, 80};
    EXPECT_EQ(DrawTitleBox(dc, withSecond, u"Title", u"second"), h + 13 + h + 5);
}

TEST_F(DrawHelpersTest, OutlineFramesTheRectangle) {
    Surface surface(20, 20);
    DrawRectOutline(surface.Dc(), RECT{2, 3, 12, 15}, 1, RGB(200, 0, 0));
    for (const POINT p : {POINT{2, 3}, POINT{11, 3}, POINT{12, 9}, POINT{7, 15}, POINT{2, 10}}) {
        EXPECT_EQ(GetPixel(surface.Dc(), p.x, p.y), RGB(200, 0, 0)) << p.x << "," << p.y;
    }
    EXPECT_EQ(GetPixel(surface.Dc(), 7, 9), RGB(255, 255, 255));
}

TEST_F(DrawHelpersTest, RotatedBitmapsSpanEveryCornerAndTheOrigin) {
    Surface surface(4, 4);
    // A 5 x 3 source with a red pixel in the first stored row's first column.
    BITMAPINFO info = {};
    info.bmiHeader = BITMAPINFOHEADER{40, 5, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP source = CreateDIBSection(surface.Dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(source, nullptr);
    std::memset(bits, 0x80, 16 * 3);
    static_cast<BYTE*>(bits)[0] = 0;      // blue
    static_cast<BYTE*>(bits)[1] = 0;      // green
    static_cast<BYTE*>(bits)[2] = 255;    // red

    HBITMAP same = RotateBitmap(surface.Dc(), source, 0.0, RGB(0, 0, 255));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(BitmapSize(same).cx, 6);
    EXPECT_EQ(BitmapSize(same).cy, 4);
    // Memory row 0 is the bottom row: the red pixel stays at the bottom left, and the extra row
    // (the top) and column (the right) take the background.
    EXPECT_EQ(PixelOf(same, 0, 3), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(same, 2, 2), RGB(128, 128, 128));
    EXPECT_EQ(PixelOf(same, 5, 2), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(same, 2, 0), RGB(0, 0, 255));

    HBITMAP turned = RotateBitmap(surface.Dc(), source, 3.14159265358979 / 2, RGB(0, 0, 255));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(BitmapSize(turned).cx, 4);   // H + 1
    EXPECT_EQ(BitmapSize(turned).cy, 6);   // W + 1
    EXPECT_EQ(RotateBitmap(surface.Dc(), nullptr, 0.0, 0), nullptr);
    DeleteObject(same);
    DeleteObject(turned);
    DeleteObject(source);
}

}  // namespace

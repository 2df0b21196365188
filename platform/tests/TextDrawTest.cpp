#include <gtest/gtest.h>

#include <cstring>

#include "PlatformGdi.h"
#include "GdiTestCanvas.h"
#include "windows.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

HFONT MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = OEM_CHARSET;
    std::memcpy(font.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * sizeof(char16_t));
    return CreateFontIndirectW(&font);
}

// A canvas with a 12-pixel test font selected: cells 12 high, ascent 9, narrow advance 6, wide
// advance 12; a glyph fills columns [0, advance - 1) of rows [1, 9) of its cell.
struct TestFontCanvas : GdiTestCanvas {
    TestFontCanvas(int w, int h) : GdiTestCanvas(w, h, kWhite) {
        font = MakeFont(platform::kTestFontFace, -12);
        oldFont = SelectObject(dc, font);
        SetTextColor(dc, kBlue);
        SetBkMode(dc, TRANSPARENT);
    }
    ~TestFontCanvas() {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    HFONT font;
    HGDIOBJ oldFont;
};

// Counts pixels of the rectangle that are not white.
int InkIn(const GdiTestCanvas& canvas, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (canvas.At(x, y) != kWhite) ++count;
    return count;
}

}  // namespace

TEST(TextDrawTest, TestFontExtentsAndMetricsAreExact) {
    TestFontCanvas canvas(10, 10);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"AB\u4E2D", 3, &size));
    EXPECT_EQ(size.cx, 24);
    EXPECT_EQ(size.cy, 12);
    int fit = 0;
    int extents[3] = {};
    ASSERT_TRUE(GetTextExtentExPointW(canvas.dc, u"AB\u4E2D", 3, 20, &fit, extents, &size));
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(extents[0], 6);
    EXPECT_EQ(extents[1], 12);
    EXPECT_EQ(extents[2], 24);
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc, &metrics));
    EXPECT_EQ(metrics.tmHeight, 12);
    EXPECT_EQ(metrics.tmAscent, 9);
    EXPECT_EQ(metrics.tmDescent, 3);
}

TEST(TextDrawTest, DrawTextPlacesSingleLinesByFormat) {
    struct Case {
        const char* name;
        UINT format;
        int firstColumn;
        int cellTop;
    };
    // Text "AB" is 12 wide and 12 high in the rectangle (10, 10, 50, 40).
    const Case cases[] = {
        {"left top", DT_SINGLELINE | DT_LEFT | DT_TOP, 10, 10},
        {"centre", DT_SINGLELINE | DT_CENTER, 24, 10},
        {"right", DT_SINGLELINE | DT_RIGHT, 38, 10},
        {"vertical centre", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 24, 19},
        {"bottom", DT_SINGLELINE | DT_BOTTOM, 10, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFontCanvas canvas(60, 50);
        RECT rect{10, 10, 50, 40};
        DrawTextW(canvas.dc, u"AB", -1, &rect, c.format);
        EXPECT_EQ(canvas.At(c.firstColumn, c.cellTop + 1), kBlue);
        EXPECT_EQ(canvas.At(c.firstColumn + 4, c.cellTop + 8), kBlue);
        EXPECT_EQ(canvas.At(c.firstColumn + 5, c.cellTop + 1), kWhite);   // gap between glyphs
        EXPECT_EQ(canvas.At(c.firstColumn + 6, c.cellTop + 1), kBlue);
        EXPECT_EQ(canvas.At(c.firstColumn, c.cellTop), kWhite);
        EXPECT_EQ(canvas.At(c.firstColumn, c.cellTop + 9), kWhite);
        EXPECT_EQ(canvas.At(c.firstColumn - 1, c.cellTop + 1), kWhite);
        EXPECT_EQ(InkIn(canvas, 0, 0, 60, 50), 2 * 5 * 8);
    }
}

TEST(TextDrawTest, MultiLineTextBreaksAtCrLfAndCalcRectMeasures) {
    TestFontCanvas canvas(60, 50);
    RECT rect{0, 0, 60, 50};
    const int height = DrawTextW(canvas.dc, u"A\r\nBBB\nC", -1, &rect, DT_RIGHT);
    EXPECT_EQ(height, 36);
    EXPECT_EQ(canvas.At(54, 1), kBlue);    // "A" at the right of line 1
    EXPECT_EQ(canvas.At(42, 13), kBlue);   // "BBB" on line 2
    EXPECT_EQ(canvas.At(41, 13), kWhite);
    EXPECT_EQ(canvas.At(54, 25), kBlue);   // "C" on line 3
    RECT measure{5, 5, 100, 100};
    EXPECT_EQ(DrawTextW(canvas.dc, u"A\r\nBBB", -1, &measure, DT_CALCRECT), 24);
    EXPECT_EQ(measure.right, 5 + 18);
    EXPECT_EQ(measure.bottom, 5 + 24);
    // Single-line text ignores the breaks; "&" marks a prefix unless told otherwise.
    RECT one{0, 0, 100, 100};
    DrawTextW(canvas.dc, u"A\r\nB", -1, &one, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(one.right, 12);
    EXPECT_EQ(one.bottom, 12);
    DrawTextW(canvas.dc, u"&A&&", -1, &one, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(one.right, 12);
    DrawTextW(canvas.dc, u"&A&&", -1, &one, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(one.right, 24);
}

TEST(TextDrawTest, TextIsClippedToItsRectangleAndBackgroundFollowsTheMode) {
    TestFontCanvas canvas(60, 30);
    RECT rect{0, 0, 9, 12};
    DrawTextW(canvas.dc, u"AB", -1, &rect, DT_SINGLELINE);
    EXPECT_EQ(canvas.At(8, 4), kBlue);
    EXPECT_EQ(canvas.At(9, 4), kWhite);
    // Opaque mode fills the text cell with the background colour.
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kBlack);
    ASSERT_TRUE(ExtTextOutW(canvas.dc, 20, 10, 0, nullptr, u"A", 1, nullptr));
    EXPECT_EQ(canvas.At(25, 10), kBlack);   // last column of the cell, outside the glyph
    EXPECT_EQ(canvas.At(20, 11), kBlue);
    EXPECT_EQ(canvas.At(26, 10), kWhite);
    // ETO_OPAQUE without a rectangle fills nothing; with one it fills it.
    canvas.Clear(kWhite);
    SetBkMode(canvas.dc, TRANSPARENT);
    ExtTextOutW(canvas.dc, 0, 0, ETO_OPAQUE, nullptr, u"", 0, nullptr);
    EXPECT_EQ(InkIn(canvas, 0, 0, 60, 30), 0);
    const RECT box{1, 1, 3, 3};
    ExtTextOutW(canvas.dc, 0, 0, ETO_OPAQUE, &box, u"", 0, nullptr);
    EXPECT_EQ(InkIn(canvas, 0, 0, 60, 30), 4);
    EXPECT_EQ(GetBkMode(canvas.dc), TRANSPARENT);
}

TEST(TextDrawTest, HostSwitchMakesEveryFaceTheTestFont) {
    platform::UseTestFontEverywhere(true);
    GdiTestCanvas canvas(10, 10);
    HFONT tahoma = MakeFont(u"Tahoma", -16, FW_BOLD);
    HGDIOBJ old = SelectObject(canvas.dc, tahoma);
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc, u"\u53F0\u5317", 2, &size);
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 16);
    SelectObject(canvas.dc, old);
    DeleteObject(tahoma);
    platform::UseTestFontEverywhere(false);
}

TEST(TextDrawTest, ChineseTextDrawsRepeatablyInsideItsCell) {
    GdiTestCanvas canvas(120, 40, kWhite);
    // 9 points at 96 pixels per inch, as the program asks for label fonts.
    HFONT font = MakeFont(u"Tahoma", -(9 * 96) / 72);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kBlack);
    const char16_t* label = u"\u53F0\u5317\u5E02\u4E2D\u5C71\u5340";   // 台北市中山區
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, label, 6, &size));
    EXPECT_GE(size.cx, 6 * 11);   // ideographs advance about one em (12 pixels)
    EXPECT_LE(size.cx, 6 * 13);
    EXPECT_GE(size.cy, 12);
    EXPECT_LE(size.cy, 17);

    RECT rect{10, 10, 110, 30};
    DrawTextW(canvas.dc, label, 6, &rect, DT_SINGLELINE | DT_LEFT | DT_TOP);
    const int cellInk = InkIn(canvas, 10, 10, 10 + size.cx, 10 + size.cy);
    EXPECT_GT(cellInk, 6 * 20);
    EXPECT_EQ(InkIn(canvas, 0, 0, 120, 40), cellInk);   // nothing outside the cell
    // 中 (the fourth) has a vertical stroke through its middle: a dark pixel near its centre.
    int darkest = 255;
    const int middleX = 10 + 3 * size.cx / 6 + size.cx / 12;
    for (int y = 10; y < 10 + size.cy; ++y)
        for (int x = middleX - 1; x <= middleX + 1; ++x) darkest = std::min(darkest, int(GetRValue(canvas.At(x, y))));
    EXPECT_LT(darkest, 64);

    // Drawing again gives the same pixels, from the cache.
    std::vector<COLORREF> first;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) first.push_back(canvas.At(x, y));
    const size_t cached = platform::GlyphCacheSize();
    canvas.Clear(kWhite);
    DrawTextW(canvas.dc, label, 6, &rect, DT_SINGLELINE | DT_LEFT | DT_TOP);
    EXPECT_EQ(platform::GlyphCacheSize(), cached);
    size_t same = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) same += canvas.At(x, y) == first[size_t(y * 120 + x)];
    EXPECT_EQ(same, first.size());

    // Bold puts down more ink.
    HFONT bold = MakeFont(u"Tahoma", -(9 * 96) / 72, 700);
    SelectObject(canvas.dc, bold);
    canvas.Clear(kWhite);
    DrawTextW(canvas.dc, label, 6, &rect, DT_SINGLELINE | DT_LEFT | DT_TOP);
    EXPECT_GT(InkIn(canvas, 0, 0, 120, 40), cellInk);
    SelectObject(canvas.dc, old);
    DeleteObject(bold);
    DeleteObject(font);
}

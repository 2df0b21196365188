/*
 * Makes fonts, draws text and outlines, and turns bitmaps through GDI. Both font makers share one
 * conversion from points to pixels, and the text helpers put the former text colour back, while
 * the title box leaves its own set. Rotation works on the bytes of two 24-bit sections, one a copy
 * of the source and one the result.
 */
#include "display/DrawHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/GdiObjects.h"
#include "winuser.h"
#include "wstr.h"

namespace {

// LOGPIXELSY of the device context of the first CreatePointFont call; 0 until then.
int g_pixelsPerInch = 0;

// A negative height asks GDI for character height rather than cell height. 10 points at 96 pixels
// per inch give -960 / 72 = -13, cut towards zero.
LONG PointsToHeight(int points, int pixelsPerInch) { return -(points * pixelsPerInch) / 72; }

// The rectangle is taken by value because `DrawTextW` wants a writable one and may change it.
void DrawTextIn(HDC dc, const WCHAR* text, RECT rect, UINT format) { DrawTextW(dc, text, -1, &rect, format); }

RECT Moved(const RECT& rect, LONG dx, LONG dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

}  // namespace

HBITMAP Create24BitSection(HDC dc, LONG width, LONG height, BYTE** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    info.bmiHeader.biSizeImage = static_cast<DWORD>(((width * 3 + 3) & ~3) * height);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<BYTE*>(pixels);
    if (bitmap != nullptr && pixels == nullptr) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

void ResetPointFontCache() { g_pixelsPerInch = 0; }

HFONT CreatePointFont(HDC dc, int points, int weight) {
    // Later calls keep this value even when they pass another device context;
    // `CreatePointFontFace` asks its own context each time.
    if (g_pixelsPerInch == 0) g_pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
    LOGFONTW logFont = {};
    if (GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(logFont), &logFont) != static_cast<int>(sizeof(logFont))) {
        // If the stock font cannot be read in full, a zeroed description is used, and height and
        // weight are still set below.
        logFont = LOGFONTW{};
    }
    logFont.lfHeight = PointsToHeight(points, g_pixelsPerInch);
    logFont.lfWeight = weight;
    return CreateFontIndirectW(&logFont);
}

HFONT CreatePointFontFace(HDC dc, int weight, int points, const WCHAR* faceName) {
    LOGFONTW logFont = {};
    logFont.lfHeight = PointsToHeight(points, GetDeviceCaps(dc, LOGPIXELSY));
    logFont.lfWeight = weight;
    logFont.lfCharSet = OEM_CHARSET;
    // Without a face name the field stays empty, and GDI chooses a font from the other attributes.
    if (faceName != nullptr) WStrCopy(logFont.lfFaceName, LF_FACESIZE, faceName);
    return CreateFontIndirectW(&logFont);
}

void DrawHaloText(HDC dc, const WCHAR* text, const RECT& rect, COLORREF textColour, COLORREF haloColour,
                  UINT format) {
    if (text == nullptr) return;
    // The halo passes come first so that the text lands on top of them. The background mode is the
    // caller's: with an opaque one, each pass would paint over parts of the one before.
    COLORREF previous = SetTextColor(dc, haloColour);
    DrawTextIn(dc, text, Moved(rect, -1, 0), format);
    DrawTextIn(dc, text, Moved(rect, 1, 0), format);
    DrawTextIn(dc, text, Moved(rect, 0, -1), format);
    DrawTextIn(dc, text, Moved(rect, 0, 1), format);
    SetTextColor(dc, textColour);
    DrawTextIn(dc, text, rect, format);
    SetTextColor(dc, previous);
}

void DrawColorText(HDC dc, const WCHAR* text, const RECT& rect, COLORREF colour, UINT format) {
    if (text == nullptr) return;
    COLORREF previous = SetTextColor(dc, colour);
    DrawTextIn(dc, text, rect, format);
    SetTextColor(dc, previous);
}

LONG DrawTitleBox(HDC dc, RECT& rect, const WCHAR* title, const WCHAR* secondLine) {
    if (title == nullptr) title = u"";
    LONG h = 0;
    LONG line = 0;
    {
        // The title in bold, caption-coloured; the font and colours are given back after the rule.
        const OwnedFont font(CreatePointFont(dc, 10, FW_BOLD));
        // Declared after the font, so it is destroyed first and the font is no longer selected
        // when it is deleted.
        const SavedDc saved(dc);
        SelectObject(dc, font.Get());
        SIZE extent = {};
        int fit = 0;
        GetTextExtentExPointW(dc, title, static_cast<int>(WStrLen(title)), 0, &fit, nullptr, &extent);
        // Only the height of the measured title is used; it sets the place of the rule and the
        // height of the second line.
        h = extent.cy;
        SetTextColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
        SetBkColor(dc, GetSysColor(COLOR_STATIC));
        RECT titleRect{rect.left + 6, rect.top + 6, rect.right, rect.top + h + 12};
        DrawTextW(dc, title, -1, &titleRect, DT_SINGLELINE);
        line = rect.top + h + 12;
        RECT rule{rect.left, line, rect.right, line + 1};
        FillRect(dc, &rule, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // Set after the saved state has been put back, so this colour is still in the device context
    // when the function returns.
    SetTextColor(dc, GetSysColor(COLOR_STATICTEXT));

    // With a top of 0 and a text height of 16, the rule lies at 28 and the bottom is 29; a second
    // line moves the bottom to 50.
    LONG bottom = line + 1;
    if (secondLine != nullptr) {
        RECT second{rect.left + 6, line + 1, rect.right, line + 1 + h + 5};
        DrawTextW(dc, secondLine, -1, &second, DT_SINGLELINE);
        bottom = second.bottom;
    }
    rect.bottom = bottom;
    return bottom;
}

void DrawRectOutline(HDC dc, const RECT& rect, int penWidth, COLORREF colour) {
    const OwnedPen pen(CreatePen(PS_SOLID, penWidth, colour));
    // Selected after the pen is made and released before it, so the pen is not deleted while in
    // use.
    const SelectedObject selected(dc, pen.Get());
    // `Polyline` does not close the figure, so the first corner is repeated. The right and bottom
    // edges are drawn on those coordinates themselves, not one pixel inside as with a fill.
    const POINT outline[5] = {{rect.left, rect.top},
                              {rect.right, rect.top},
                              {rect.right, rect.bottom},
                              {rect.left, rect.bottom},
                              {rect.left, rect.top}};
    Polyline(dc, outline, 5);
}

// Finds the bounds of the turned corners, then walks the result pixel by pixel and turns each
// position back to find its source pixel. Going backwards leaves no holes, which moving source
// pixels forwards could.
HBITMAP RotateBitmap(HDC dc, HBITMAP source, double angle, COLORREF background) {
    BITMAP info = {};
    if (source == nullptr || GetObjectW(source, sizeof(info), &info) == 0) return nullptr;
    const LONG w = info.bmWidth;
    // The height can be negative for a top-down bitmap, so its size is used.
    const LONG h = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    if (w <= 0 || h <= 0) return nullptr;

    // A 24-bit copy of the source, so its bytes can be read whatever the source's depth.
    BYTE* sourceBits = nullptr;
    const OwnedBitmap copy(Create24BitSection(dc, w, h, &sourceBits));
    if (!copy) return nullptr;
    {
        // The inner block ends the use of both device contexts before the copied bytes are read.
        const BitmapDc from(dc, source);
        const BitmapDc to(dc, copy.Get());
        BitBlt(to.Dc(), 0, 0, w, h, from.Dc(), 0, 0, SRCCOPY);
    }

    const float c = std::cos(static_cast<float>(angle));
    const float s = std::sin(static_cast<float>(angle));
    // Entries are the turned corners (0, 0), (0, h), (w, 0) and (w, h). A 4 by 2 bitmap turned a
    // quarter has x from -2 to 0 and y from 0 to 4, so the result is 3 by 5.
    const LONG xs[4] = {0, static_cast<LONG>(-h * s), static_cast<LONG>(w * c), static_cast<LONG>(w * c - h * s)};
    const LONG ys[4] = {0, static_cast<LONG>(h * c), static_cast<LONG>(w * s), static_cast<LONG>(w * s + h * c)};
    const LONG minX = std::min({LONG{0}, xs[0], xs[1], xs[2], xs[3]});
    const LONG maxX = std::max({LONG{0}, xs[0], xs[1], xs[2], xs[3]});
    const LONG minY = std::min({LONG{0}, ys[0], ys[1], ys[2], ys[3]});
    const LONG maxY = std::max({LONG{0}, ys[0], ys[1], ys[2], ys[3]});
    const LONG w2 = maxX - minX + 1;
    const LONG h2 = maxY - minY + 1;

    BYTE* bits = nullptr;
    HBITMAP rotated = Create24BitSection(dc, w2, h2, &bits);
    if (rotated != nullptr) {
        // Both row lengths must follow the same padding as `Create24BitSection`, or rows would be
        // read and written askew.
        const LONG sourceStride = (w * 3 + 3) & ~3;
        const LONG stride = (w2 * 3 + 3) & ~3;
        // A `COLORREF` keeps red in its lowest byte, while the pixels are stored blue first:
        // 0x00112233 gives blue 0x11, green 0x22 and red 0x33.
        const BYTE blue = static_cast<BYTE>((background >> 16) & 0xFF);
        const BYTE green = static_cast<BYTE>((background >> 8) & 0xFF);
        const BYTE red = static_cast<BYTE>(background & 0xFF);
        // Rows in memory order on both sides: the turn is about the first stored pixel.
        for (LONG row = 0; row < h2; ++row) {
            const LONG y = minY + row;
            BYTE* out = bits + static_cast<size_t>(row) * stride;
            for (LONG column = 0; column < w2; ++column) {
                const LONG x = minX + column;
                // The inverse turn. In the quarter-turn example, position (0, 3) comes from source
                // pixel (3, 0) and (-1, 0) from (0, 1).
                const LONG sx = static_cast<LONG>(x * c + y * s);
                const LONG sy = static_cast<LONG>(y * c - x * s);
                BYTE* pixel = out + column * 3;
                // Positions that turn back to outside the source get the background; the test also
                // keeps the copy within the source bytes.
                if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                    std::memcpy(pixel, sourceBits + static_cast<size_t>(sy) * sourceStride + sx * 3, 3);
                } else {
                    pixel[0] = blue;
                    pixel[1] = green;
                    pixel[2] = red;
                }
            }
        }
    }
    // Null when the result section could not be made; the source copy is released either way.
    return rotated;
}

// Draws a small road map through the layer's GDI calls and writes it as a PNG file, without any
// window: wide road casings under their inner lines, area fills, a dashed track, an arrow polygon,
// a label box and halo text in Chinese.
//
//   gdi_demo [output.png [scale]]
//
// A scale above 1 enlarges the picture (StretchBlt) so single pixels can be inspected.

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "windows.h"

namespace {

// Canvas size in pixels. The road points in DrawPicture deliberately reach beyond it, so that the
// line ends are clipped away.
constexpr int kWidth = 240;
constexpr int kHeight = 320;

// A negative lfHeight asks for character height rather than cell height. At 96 dots per inch 9
// points give -12, and 10 points give -13 because the division drops the fraction. The caller
// deletes the font.
HFONT MakeFont(int points, LONG weight) {
    LOGFONTW font{};
    font.lfHeight = -(points * 96) / 72;
    font.lfWeight = weight;
    font.lfCharSet = OEM_CHARSET;
    std::memcpy(font.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
    return CreateFontIndirectW(&font);
}

// Text with a one-pixel halo: four offset copies in the halo colour, then the text itself.
void DrawHaloText(HDC dc, const char16_t* text, RECT rect, COLORREF color, COLORREF halo, UINT format) {
    const COLORREF previous = SetTextColor(dc, halo);
    const int offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // The passes overlap, so the DC must be in transparent background mode; in opaque mode a later
    // pass would paint its background over the earlier ones. DrawPicture sets the mode before its
    // first label.
    for (const auto& offset : offsets) {
        RECT moved{rect.left + offset[0], rect.top + offset[1], rect.right + offset[0], rect.bottom + offset[1]};
        DrawTextW(dc, text, -1, &moved, format);
    }
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &rect, format);
    SetTextColor(dc, previous);
}

// Draws the same line twice, the narrower pen on top, so the casing shows as a border on both
// sides: widths 11 and 7 leave 2 pixels each side.
void StrokeRoad(HDC dc, const POINT* points, int count, int casingWidth, COLORREF casing, int innerWidth,
                COLORREF inner) {
    HPEN casingPen = CreatePen(PS_SOLID, casingWidth, casing);
    HGDIOBJ old = SelectObject(dc, casingPen);
    Polyline(dc, points, count);
    HPEN innerPen = CreatePen(PS_SOLID, innerWidth, inner);
    SelectObject(dc, innerPen);
    Polyline(dc, points, count);
    // Putting the earlier pen back releases innerPen; GDI does not delete a pen that is still
    // selected into a DC.
    SelectObject(dc, old);
    DeleteObject(casingPen);
    DeleteObject(innerPen);
}

// Polygon joins the last point to the first, fills with the brush and outlines with the pen. The
// pen is made and deleted here, while the brush still belongs to the caller and is deselected on
// return, ready to be deleted.
void FillArea(HDC dc, const POINT* points, int count, HBRUSH brush, COLORREF edge) {
    HPEN pen = CreatePen(PS_SOLID, 1, edge);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, points, count);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// The bitmap is made from the reference DC because a new memory DC holds a monochrome bitmap, and
// a tile matched to that would lose the greens. The caller owns the returned brush.
HBRUSH MakeGrassPattern(HDC reference) {
    // A 12 x 12 tile: light green with darker tufts, tiled from the DC origin.
    HBITMAP tile = CreateCompatibleBitmap(reference, 12, 12);
    HDC dc = CreateCompatibleDC(reference);
    HGDIOBJ old = SelectObject(dc, tile);
    HBRUSH base = CreateSolidBrush(RGB(200, 230, 190));
    RECT all{0, 0, 12, 12};
    FillRect(dc, &all, base);
    DeleteObject(base);
    for (int i = 0; i < 3; ++i) {
        SetPixel(dc, 2 + 4 * i, 3 + 3 * i, RGB(120, 180, 110));
        SetPixel(dc, 3 + 4 * i, 3 + 3 * i, RGB(120, 180, 110));
        // The remainder wraps the tuft back into the tile: i = 1 gives x = 11 and y = 12, which
        // becomes 0. Without it the pixel would fall outside the bitmap.
        SetPixel(dc, (7 + 4 * i) % 12, (9 + 3 * i) % 12, RGB(120, 180, 110));
    }
    // The tile has to leave the DC before a brush is made from it and before it is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    HBRUSH brush = CreatePatternBrush(tile);
    DeleteObject(tile);
    return brush;
}

// Paints from back to front, since later shapes cover earlier ones: land, areas, roads, trail,
// arrow, labels, panel. Pens, brushes and fonts made along the way are deselected before they are
// deleted.
void DrawPicture(HDC dc) {
    HBRUSH land = CreateSolidBrush(RGB(242, 239, 233));
    RECT screen{0, 0, kWidth, kHeight};
    FillRect(dc, &screen, land);
    DeleteObject(land);

    // Areas: a park with a pattern fill, a river, a block of buildings.
    HBRUSH grass = MakeGrassPattern(dc);
    const POINT park[] = {{130, 20}, {225, 30}, {230, 120}, {160, 135}, {125, 90}};
    FillArea(dc, park, 5, grass, RGB(90, 150, 80));
    DeleteObject(grass);
    HBRUSH water = CreateSolidBrush(RGB(160, 200, 240));
    const POINT river[] = {{0, 230}, {60, 215}, {120, 235}, {180, 220}, {240, 232},
                           {240, 262}, {180, 250}, {120, 266}, {60, 246}, {0, 260}};
    FillArea(dc, river, 10, water, RGB(110, 150, 200));
    DeleteObject(water);
    HBRUSH building = CreateSolidBrush(RGB(220, 205, 190));
    SelectObject(dc, building);
    HPEN buildingEdge = CreatePen(PS_SOLID, 1, RGB(170, 150, 130));
    HGDIOBJ oldPen = SelectObject(dc, buildingEdge);
    // The right and bottom coordinates are exclusive, so this covers x 20 to 69 and y 40 to 79.
    Rectangle(dc, 20, 40, 70, 80);
    RoundRect(dc, 20, 150, 90, 195, 10, 10);
    SelectObject(dc, oldPen);
    DeleteObject(buildingEdge);
    // The brush selected before the building brush was not kept, so the stock white one, a new
    // DC's default, takes its place and frees the building brush for deletion.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(building);

    // Roads: every casing first, then every inner line, so crossings join cleanly.
    const POINT avenue[] = {{-10, 120}, {80, 110}, {150, 150}, {250, 140}};
    const POINT freeway[] = {{100, -10}, {105, 90}, {95, 200}, {110, 330}};
    const POINT street[] = {{10, 300}, {60, 280}, {200, 300}};
    // A call finishes one road, casing and inner line, before the next starts. Where two cross,
    // the later call lies on top, so the freeway passes over the avenue.
    StrokeRoad(dc, avenue, 4, 11, RGB(150, 120, 60), 7, RGB(255, 220, 120));
    StrokeRoad(dc, freeway, 4, 13, RGB(160, 60, 50), 9, RGB(240, 120, 90));
    StrokeRoad(dc, street, 3, 7, RGB(150, 150, 150), 5, RGB(255, 255, 255));
    // A trail: a one-pixel dashed line, gaps left transparent.
    HPEN dash = CreatePen(PS_DASH, 1, RGB(90, 90, 90));
    oldPen = SelectObject(dc, dash);
    // This stays in force to the end of the picture, and the labels and panel text rely on it too.
    SetBkMode(dc, TRANSPARENT);
    const POINT trail[] = {{140, 40}, {180, 70}, {215, 60}};
    Polyline(dc, trail, 3);
    SelectObject(dc, oldPen);
    DeleteObject(dash);

    // A turn arrow on the avenue and the car marker.
    HBRUSH arrowFill = CreateSolidBrush(RGB(40, 120, 220));
    HPEN arrowEdge = CreatePen(PS_SOLID, 1, RGB(0, 40, 120));
    SelectObject(dc, arrowFill);
    oldPen = SelectObject(dc, arrowEdge);
    // The fourth point lies 5 pixels in from the two tail corners and cuts a notch into the back
    // of the arrow, whose tip is at (185, 145).
    const POINT arrow[] = {{165, 136}, {185, 145}, {165, 154}, {170, 145}};
    Polygon(dc, arrow, 4);
    Ellipse(dc, 95, 165, 111, 181);
    SelectObject(dc, oldPen);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(arrowFill);
    DeleteObject(arrowEdge);

    // Labels: halo text on the map, a boxed road label with its pointer.
    HFONT labelFont = MakeFont(9, FW_SEMIBOLD);
    HGDIOBJ oldFont = SelectObject(dc, labelFont);
    DrawHaloText(dc, u"\u4E2D\u5C71\u5317\u8DEF", RECT{20, 90, 120, 108}, RGB(60, 40, 0), RGB(255, 255, 255),
                 DT_SINGLELINE | DT_CENTER | DT_VCENTER);                                     // 中山北路
    DrawHaloText(dc, u"\u5927\u5B89\u68EE\u6797\u516C\u5712", RECT{130, 70, 230, 90}, RGB(30, 90, 30),
                 RGB(255, 255, 255), DT_SINGLELINE | DT_CENTER);                               // 大安森林公園
    DrawHaloText(dc, u"\u6DE1\u6C34\u6CB3", RECT{150, 236, 240, 252}, RGB(30, 60, 140), RGB(230, 240, 255),
                 DT_SINGLELINE | DT_CENTER);                                                   // 淡水河
    const char16_t* freewayName = u"\u570B\u9053\u4E00\u865F";                                 // 國道一號
    SIZE extent{};
    // Measures with the font selected in the DC, so labelFont must already be in place. The 4 is
    // the number of UTF-16 units in the name.
    GetTextExtentPoint32W(dc, freewayName, 4, &extent);
    const int ax = 100, ay = 76;
    // The box is sized from the measured text, 4 pixels wider and 1 taller. Its bottom is at 67,
    // leaving 9 pixels for the pointer down to (100, 76).
    RECT box{ax - 12, ay - extent.cy - 10, ax + extent.cx - 8, ay - 9};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HPEN frame = CreatePen(PS_SOLID, 1, RGB(143, 0, 0));
    oldPen = SelectObject(dc, frame);
    // FillRect leaves out the right and bottom edges, hence the -1 to keep the frame on the filled
    // area. Polyline does not close a shape, so the first corner is repeated.
    const POINT outline[] = {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                             {box.left, box.bottom - 1}, {box.left, box.top}};
    Polyline(dc, outline, 5);
    HBRUSH pointer = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, pointer);
    const POINT tip[] = {{ax - 5, box.bottom}, {ax, ay}, {ax + 5, box.bottom}};
    Polygon(dc, tip, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pointer);
    DeleteObject(frame);
    SetTextColor(dc, RGB(143, 0, 0));
    DrawTextW(dc, freewayName, 4, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SelectObject(dc, oldFont);
    DeleteObject(labelFont);

    // A guidance panel at the top: rounded box, bold text, centred on two lines.
    HBRUSH panel = CreateSolidBrush(RGB(30, 50, 90));
    HPEN panelEdge = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
    oldBrush = SelectObject(dc, panel);
    oldPen = SelectObject(dc, panelEdge);
    RoundRect(dc, 6, 4, 124, 40, 8, 8);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(panel);
    DeleteObject(panelEdge);
    HFONT panelFont = MakeFont(10, FW_BOLD);
    oldFont = SelectObject(dc, panelFont);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT panelText{6, 5, 124, 40};
    // Without DT_SINGLELINE the line break in the string starts a second line. DT_VCENTER works
    // only for single lines, so the rectangle's top sets the height of the text.
    DrawTextW(dc, u"300 \u516C\u5C3A\r\n\u53F3\u8F49 \u4E2D\u5C71\u5317\u8DEF", -1, &panelText, DT_CENTER);
    SelectObject(dc, oldFont);
    DeleteObject(panelFont);
}

// Writes 24-bit bottom-up pixels as an RGB PNG. The stride is the byte length of a stored row
// including padding, which is not copied to the file.
bool WritePng(const char* path, const BYTE* bits, int stride, int width, int height) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to setjmp, which then returns non-zero and lands in
    // this cleanup. The null tests come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<BYTE> row(size_t(width) * 3);
    // PNG wants the top row first: for a height of 320, y = 0 reads stored row 319.
    for (int y = 0; y < height; ++y) {
        // Bottom-up rows of blue, green, red.
        const BYTE* source = bits + size_t(height - 1 - y) * size_t(stride);
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = source[x * 3 + 2];
            row[size_t(x) * 3 + 1] = source[x * 3 + 1];
            row[size_t(x) * 3 + 2] = source[x * 3];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at the close, so a failure here also counts as a
    // failed write.
    return std::fclose(file) == 0;
}

// A positive height makes the rows run bottom-up, as WritePng expects. The pixel memory belongs to
// the bitmap, so *bits is valid only until the bitmap is deleted.
HBITMAP MakeCanvas(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "gdi_demo.png";
    const int scale = argc > 2 ? std::atoi(argv[2]) : 1;
    // atoi gives 0 for text that is not a number, so such an argument is refused here as well.
    if (scale < 1 || scale > 8) {
        std::fprintf(stderr, "gdi_demo: the scale is 1 to 8\n");
        return 1;
    }
    void* bits = nullptr;
    HBITMAP canvas = MakeCanvas(kWidth, kHeight, &bits);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!canvas || !dc) {
        std::fprintf(stderr, "gdi_demo: cannot make the canvas\n");
        return 1;
    }
    HGDIOBJ old = SelectObject(dc, canvas);
    DrawPicture(dc);
    int width = kWidth, height = kHeight;
    HBITMAP enlarged = nullptr;
    if (scale > 1) {
        width *= scale;
        height *= scale;
        // From here bits points at the enlarged pixels, and WritePng gets those; the small canvas
        // is still reached through dc.
        enlarged = MakeCanvas(width, height, &bits);
        HDC big = CreateCompatibleDC(dc);
        HGDIOBJ oldBig = SelectObject(big, enlarged);
        StretchBlt(big, 0, 0, width, height, dc, 0, 0, kWidth, kHeight, SRCCOPY);
        SelectObject(big, oldBig);
        DeleteDC(big);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    // Rows of a DIB are padded to a multiple of 4 bytes: 240 pixels need 720, which already fits,
    // while 241 would need 723 and take 724. Both bitmaps must outlive this call because bits
    // points into one of them.
    const bool written = WritePng(output, static_cast<const BYTE*>(bits), (width * 3 + 3) & ~3, width, height);
    DeleteObject(canvas);
    if (enlarged) DeleteObject(enlarged);
    if (!written) {
        std::fprintf(stderr, "gdi_demo: cannot write %s\n", output);
        return 1;
    }
    std::printf("%s\n", output);
    return 0;
}

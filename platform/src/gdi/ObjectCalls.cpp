// Bitmaps, pens and brushes.

#include <cstring>

#include "gdi/DeviceContext.h"

using namespace platform::gdi;

namespace {

HBITMAP InsertBitmap(std::unique_ptr<Bitmap> bitmap) {
    return static_cast<HBITMAP>(InsertObject(std::move(bitmap)));
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = handle ? LookupDC(handle) : nullptr;
    // A null DC is accepted and gives a 24-bit bitmap; a handle that names no DC fails.
    if (handle && !dc) return nullptr;
    // Colour, like the screen, unless the DC holds a monochrome bitmap of the program's own. A
    // fresh memory DC's stock 1x1 bitmap does not make a monochrome one.
    int bitsPerPixel = 24;
    if (dc && dc->Target() && !dc->Target()->stock && dc->Target()->bitsPerPixel == 1) bitsPerPixel = 1;
    auto bitmap = std::make_unique<Bitmap>();
    if (!bitmap->Allocate(width, height, bitsPerPixel, false)) return nullptr;
    return InsertBitmap(std::move(bitmap));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    GdiLock lock(GdiMutex());
    if (planes != 1) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    if (!bitmap->Allocate(width, height, int(bitsPerPixel), false)) return nullptr;
    if (bits) {
        // Rows given here are padded to 2 bytes (device-dependent bitmap layout).
        const size_t sourceStride = size_t((static_cast<long long>(width) * bitsPerPixel + 15) / 16) * 2;
        const auto* source = static_cast<const BYTE*>(bits);
        // Source rows are never longer than the bitmap's, which are padded to 4 bytes. Three
        // 24-bit pixels take 9 bytes: 10 in the source, 12 in the bitmap, whose last two stay
        // zero.
        for (int y = 0; y < height; ++y)
            std::memcpy(bitmap->Row(y), source + size_t(y) * sourceStride, sourceStride);
    }
    return InsertBitmap(std::move(bitmap));
}

// Creates a bitmap whose pixels the program can write directly: the pointer returned in `bits` is
// the bitmap's own memory, not a copy. It is nulled first, so every failure leaves null there. The
// DC is ignored, and sections and palette-index colours are refused.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    GdiLock lock(GdiMutex());
    if (bits) *bits = nullptr;
    if (!info || section) return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biCompression != BI_RGB ||
        usage != DIB_RGB_COLORS)
        return nullptr;
    if (header.biBitCount != 1 && header.biBitCount != 24 && header.biBitCount != 32) return nullptr;
    // The smallest 32-bit value has no positive counterpart, so the negation below would overflow.
    if (header.biHeight == 0 || header.biHeight == (-2147483647 - 1)) return nullptr;
    // A positive height means the bottom row is stored first, a negative one the top row.
    const bool bottomUp = header.biHeight > 0;
    const int height = bottomUp ? header.biHeight : -header.biHeight;
    auto bitmap = std::make_unique<Bitmap>();
    if (!bitmap->Allocate(header.biWidth, height, header.biBitCount, bottomUp)) return nullptr;
    bitmap->dibSection = true;
    if (bits) *bits = bitmap->bits;
    return InsertBitmap(std::move(bitmap));
}

// Copies at most `size` bytes and returns how many were written, 0 on bad input. Rows come out as
// stored, padding included, and the last may be partial: with a stride of 12 and 3 rows, a size of
// 30 copies 12 + 12 + 6.
LONG GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits) {
    GdiLock lock(GdiMutex());
    Bitmap* bitmap = LookupBitmap(handle);
    if (!bitmap || size <= 0 || !bits) return 0;
    const long long total = static_cast<long long>(bitmap->stride) * bitmap->height;
    const size_t copied = size_t(size < total ? size : total);
    // Top row first, whatever the storage order.
    size_t done = 0;
    auto* out = static_cast<BYTE*>(bits);
    for (int y = 0; y < bitmap->height && done < copied; ++y) {
        const size_t n = copied - done < size_t(bitmap->stride) ? copied - done : size_t(bitmap->stride);
        std::memcpy(out + done, bitmap->Row(y), n);
        done += n;
    }
    return LONG(done);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    GdiLock lock(GdiMutex());
    // Style bits outside the mask are dropped before the check, so they neither fail the call nor
    // reach the pen.
    const int kind = style & PS_STYLE_MASK;
    if (kind != PS_SOLID && kind != PS_DASH && kind != PS_NULL) return nullptr;
    auto pen = std::make_unique<Pen>();
    pen->style = kind;
    // Zero and negative widths become one pixel.
    pen->width = width < 1 ? 1 : width;
    pen->color = color & 0xFFFFFF;
    return static_cast<HPEN>(InsertObject(std::move(pen)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return nullptr;
    // Only the x part of the width is used.
    return CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiLock lock(GdiMutex());
    auto brush = std::make_unique<Brush>();
    brush->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(InsertObject(std::move(brush)));
}

// Copies the pixels into the brush, so later changes to the bitmap, or its deletion, don't affect
// it.
HBRUSH CreatePatternBrush(HBITMAP handle) {
    GdiLock lock(GdiMutex());
    Bitmap* bitmap = LookupBitmap(handle);
    if (!bitmap) return nullptr;
    auto brush = std::make_unique<Brush>();
    brush->style = BS_PATTERN;
    brush->patternWidth = bitmap->width;
    brush->patternHeight = bitmap->height;
    brush->monoPattern = bitmap->bitsPerPixel == 1;
    brush->pattern.resize(size_t(bitmap->width) * size_t(bitmap->height));
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            const std::uint32_t value = bitmap->format->get(bitmap->Row(y), x);
            // Monochrome cells stay as raw 0 or 1, because PatternColor picks the text or
            // background colour only when drawing. Other depths are converted to COLORREF here.
            // Row() puts the top row first for either storage order.
            brush->pattern[size_t(y) * size_t(bitmap->width) + size_t(x)] =
                brush->monoPattern ? value : bitmap->format->toColor(value);
        }
    return static_cast<HBRUSH>(InsertObject(std::move(brush)));
}

// Solid and pattern records get a new brush, while BS_NULL returns the shared stock one. For a
// pattern, lbHatch carries the bitmap handle and lbColor is ignored; other styles give null.
HBRUSH CreateBrushIndirect(const LOGBRUSH* record) {
    if (!record) return nullptr;
    if (record->lbStyle == BS_SOLID) return CreateSolidBrush(record->lbColor);
    if (record->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (record->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(record->lbHatch));
    return nullptr;
}

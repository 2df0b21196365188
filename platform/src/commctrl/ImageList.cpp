// Image lists: equal images kept side by side in one 32-bit strip, with a second strip as their
// mask (white transparent, black opaque) when the list was made with ILC_MASK. A masked image
// is kept black where it is transparent, so drawing is the mask ANDed in and the image ORed on.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "commctrl.h"

// Stores equally sized images as pixel arrays and draws them through GDI bitmaps built on demand.
// The arrays are the master copy: adding and removing build new arrays, drop the bitmaps and
// change the count, and the next draw makes the bitmaps again in MakeStrips. Added bitmaps are
// first converted to 32-bit pixels by ReadPixels, then split into images by Append, which also
// settles which pixels are transparent. ImageList_DrawEx does the drawing, and ImageList_Draw is a
// shorthand for it.
struct HIMAGELIST__ {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int grow = 0;
    int count = 0;
    // CLR_NONE means that nothing is filled behind a masked image before it is drawn.
    COLORREF background = CLR_NONE;
    // Pixels as the 32-bit strips hold them (0x00RRGGBB), image k in columns k*cx .. k*cx+cx-1.
    std::vector<uint32_t> image;
    // Indexed like `image`, 1 where the pixel is transparent; stays all 0 in a list without a
    // mask.
    std::vector<uint8_t> transparent;
    // The strips as bitmaps for drawing, made again after a change.
    HBITMAP imageStrip = nullptr;
    HBITMAP maskStrip = nullptr;
    // The count the strips were built for; MakeStrips compares it with `count` to decide whether
    // they still fit.
    int stripCount = 0;

    bool Masked() const { return (flags & ILC_MASK) != 0; }
    int StripWidth() const { return count * cx; }
    // The row stride is the width of the whole strip, so an index holds only for the current
    // count. With three images 16 wide, (20, 2) is 2 * 48 + 20 = 116, column 4 of image 1.
    size_t At(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(StripWidth()) + x; }
    void DropStrips() {
        if (imageStrip) DeleteObject(imageStrip);
        if (maskStrip) DeleteObject(maskStrip);
        imageStrip = maskStrip = nullptr;
        stripCount = 0;
    }
};

namespace {

HBITMAP CreateTopDownDib(int width, int height, uint32_t** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down, the order the pixel arrays use. The
    // pixels behind `bits` belong to the bitmap and go away with it.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    *bits = static_cast<uint32_t*>(raw);
    return dib;
}

// The bitmap's pixels as 0x00RRGGBB rows of `width`; empty when it cannot be read.
std::vector<uint32_t> ReadPixels(HBITMAP bitmap, int& width, int& height) {
    BITMAP info{};
    // A null or unreadable bitmap gives an empty vector and leaves `width` and `height` untouched;
    // callers test for empty before using them.
    if (!bitmap || GetObjectW(bitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight == 0) return {};
    width = info.bmWidth;
    height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    uint32_t* bits = nullptr;
    HBITMAP copy = CreateTopDownDib(width, height, &bits);
    if (!copy || !bits) return {};
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, bitmap);
    HGDIOBJ oldTo = SelectObject(to, copy);
    // Copying into a 32-bit bitmap lets GDI convert whatever colour depth the source has.
    BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    // The pixels must be copied out before DeleteObject frees the memory they lie in.
    std::vector<uint32_t> pixels(bits, bits + static_cast<size_t>(width) * height);
    DeleteObject(copy);
    // The top byte carries no colour; clearing it lets a pixel be compared directly with the
    // result of StripPixel.
    for (uint32_t& p : pixels) p &= 0x00FFFFFFu;
    return pixels;
}

// A COLORREF has red in its low byte and the strips have blue there, so the two are swapped:
// RGB(255, 128, 0) is 0x000080FF and becomes 0x00FF8000.
uint32_t StripPixel(COLORREF color) {
    return (static_cast<uint32_t>(GetRValue(color)) << 16) | (static_cast<uint32_t>(GetGValue(color)) << 8) |
           GetBValue(color);
}

// Light means a sum above 384: grey 128 gives exactly 384 and counts as dark, grey 129 gives 387
// and counts as light.
bool IsLight(uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 128; }

// Appends the images of a `width` x `height` picture; `transparentAt` tells which pixels show
// through. Returns the index of the first image added, or -1.
template <class TransparentAt>
int Append(HIMAGELIST list, const std::vector<uint32_t>& pixels, int width, int height, TransparentAt transparentAt) {
    // Only whole images count: a picture 50 wide in a list of 16 wide images adds three and
    // ignores the last two columns.
    const int added = width / list->cx;
    if (added <= 0) return -1;
    const int oldCount = list->count;
    const int oldWidth = list->StripWidth();
    const int newCount = oldCount + added;
    std::vector<uint32_t> image(static_cast<size_t>(newCount) * list->cx * list->cy, 0);
    std::vector<uint8_t> transparent(image.size(), 0);
    const int newWidth = newCount * list->cx;
    // The old pixels cannot simply be extended, because each row grows in the middle of the array.
    // Going from two to three images of 16, pixel (5, 1) moves from index 37 to 53.
    for (int y = 0; y < list->cy; ++y) {
        for (int x = 0; x < oldWidth; ++x) {
            const size_t from = static_cast<size_t>(y) * oldWidth + x;
            image[static_cast<size_t>(y) * newWidth + x] = list->image[from];
            transparent[static_cast<size_t>(y) * newWidth + x] = list->transparent[from];
        }
        for (int x = 0; x < added * list->cx; ++x) {
            const size_t to = static_cast<size_t>(y) * newWidth + oldWidth + x;
            if (y >= height) continue;   // a picture shorter than the images: the rest stays black
            const size_t from = static_cast<size_t>(y) * width + x;
            const bool clear = list->Masked() && transparentAt(from);
            transparent[to] = clear ? 1 : 0;
            // Transparent pixels must be black, since drawing ORs the image onto the destination
            // and other values would show.
            image[to] = clear ? 0 : pixels[from];
        }
    }
    // The list is touched only now, when both new arrays are complete, so arrays, count and strips
    // change together.
    list->DropStrips();
    list->image.swap(image);
    list->transparent.swap(transparent);
    list->count = newCount;
    return oldCount;
}

bool MakeStrips(HIMAGELIST list) {
    // Strips are reused while they match; after DropStrips the null handle forces a rebuild even
    // if the count is the same.
    if (list->imageStrip && list->stripCount == list->count) return true;
    list->DropStrips();
    if (list->count == 0) return false;
    uint32_t* imageBits = nullptr;
    uint32_t* maskBits = nullptr;
    list->imageStrip = CreateTopDownDib(list->StripWidth(), list->cy, &imageBits);
    list->maskStrip = CreateTopDownDib(list->StripWidth(), list->cy, &maskBits);
    if (!list->imageStrip || !list->maskStrip || !imageBits || !maskBits) {
        list->DropStrips();
        return false;
    }
    // At 32 bits per pixel the bitmap rows have no padding, so the array can be copied in one
    // piece.
    std::memcpy(imageBits, list->image.data(), list->image.size() * sizeof(uint32_t));
    for (size_t i = 0; i < list->transparent.size(); ++i) maskBits[i] = list->transparent[i] ? 0x00FFFFFFu : 0;
    list->stripCount = list->count;
    return true;
}

void Blit(HDC dc, int x, int y, int width, int height, HBITMAP strip, int sourceX, DWORD rop) {
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, strip);
    BitBlt(dc, x, y, width, height, source, sourceX, 0, rop);
    // The strip has to leave the DC before the DC is deleted, as the list keeps the strip for
    // later draws.
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0 || initial < 0 || grow < 0) return nullptr;
    auto* list = new (std::nothrow) HIMAGELIST__();
    if (!list) return nullptr;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->grow = grow;
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!list) return FALSE;
    list->DropStrips();
    delete list;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    if (!list) return -1;
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = ReadPixels(image, width, height);
    if (pixels.empty()) return -1;
    std::vector<uint32_t> maskPixels;
    int maskWidth = 0;
    int maskHeight = 0;
    if (mask) maskPixels = ReadPixels(mask, maskWidth, maskHeight);
    // The index is a position in the added picture, so it is turned back into x and y for a mask
    // of another size. Light mask pixels are transparent; without a readable mask, or outside it,
    // pixels are opaque.
    return Append(list, pixels, width, height, [&](size_t at) {
        if (maskPixels.empty()) return false;
        const int x = static_cast<int>(at % width);
        const int y = static_cast<int>(at / width);
        if (x >= maskWidth || y >= maskHeight) return false;
        return IsLight(maskPixels[static_cast<size_t>(y) * maskWidth + x]);
    });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
    if (!list) return -1;
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = ReadPixels(image, width, height);
    if (pixels.empty()) return -1;
    const uint32_t key = StripPixel(maskColor);
    // Only an exact colour match is transparent, and Append ignores the key in a list made without
    // ILC_MASK.
    return Append(list, pixels, width, height, [&](size_t at) { return pixels[at] == key; });
}

// An index of -1 empties the list. Otherwise the images behind the removed one move down, so their
// indexes drop by one.
BOOL ImageList_Remove(HIMAGELIST list, int index) {
    if (!list || index < -1 || index >= list->count) return FALSE;
    if (index == -1) {
        list->DropStrips();
        list->image.clear();
        list->transparent.clear();
        list->count = 0;
        return TRUE;
    }
    const int oldWidth = list->StripWidth();
    const int newWidth = oldWidth - list->cx;
    std::vector<uint32_t> image(static_cast<size_t>(newWidth) * list->cy);
    std::vector<uint8_t> transparent(image.size());
    for (int y = 0; y < list->cy; ++y) {
        int to = 0;
        for (int x = 0; x < oldWidth; ++x) {
            // Skips the columns of the removed image; `to` runs on without a gap. Removing image 1
            // of three 16 wide ones skips columns 16 to 31 and puts column 32 at 16.
            if (x / list->cx == index) continue;
            image[static_cast<size_t>(y) * newWidth + to] = list->image[static_cast<size_t>(y) * oldWidth + x];
            transparent[static_cast<size_t>(y) * newWidth + to] = list->transparent[static_cast<size_t>(y) * oldWidth + x];
            ++to;
        }
    }
    list->DropStrips();
    list->image.swap(image);
    list->transparent.swap(transparent);
    --list->count;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return list ? list->count : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    if (!list || !cx || !cy) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

// The strips stay valid, since the background is filled at draw time and is not part of the
// pixels.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    if (!list) return CLR_NONE;
    const COLORREF previous = list->background;
    list->background = color;
    return previous;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) { return list ? list->background : CLR_NONE; }

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF, UINT style) {
    if (!list || !dc || index < 0 || index >= list->count || !MakeStrips(list)) return FALSE;
    // A size of 0 means the whole image; a larger one is cut to the image, otherwise the neighbour
    // in the strip would be drawn too.
    const int width = dx > 0 ? std::min(dx, list->cx) : list->cx;
    const int height = dy > 0 ? std::min(dy, list->cy) : list->cy;
    const int sourceX = index * list->cx;
    if (style & ILD_MASK) {
        Blit(dc, x, y, width, height, list->maskStrip, sourceX, SRCCOPY);
        return TRUE;
    }
    const bool throughMask = list->Masked() && !(style & ILD_IMAGE);
    if (!throughMask) {
        Blit(dc, x, y, width, height, list->imageStrip, sourceX, SRCCOPY);
    } else {
        // CLR_DEFAULT stands for the list's own background, which may in turn be CLR_NONE and then
        // fills nothing.
        const COLORREF fill = background == CLR_DEFAULT ? list->background : background;
        if (fill != CLR_NONE && !(style & ILD_TRANSPARENT)) {
            HBRUSH brush = CreateSolidBrush(fill);
            RECT r{x, y, x + width, y + height};
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
        // The AND comes first: white mask pixels keep the destination and black ones clear it. The
        // OR then adds the image to the cleared pixels and leaves the others, where it is black,
        // as they were.
        Blit(dc, x, y, width, height, list->maskStrip, sourceX, SRCAND);
        Blit(dc, x, y, width, height, list->imageStrip, sourceX, SRCPAINT);
    }
    if (style & (ILD_SELECTED | ILD_FOCUS)) {
        // Half-way to the highlight colour, pixel by pixel over the opaque part.
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                if (list->transparent[list->At(sourceX + col, row)]) continue;
                const COLORREF p = GetPixel(dc, x + col, y + row);
                // GetPixel gives CLR_INVALID outside the clipping region; there is nothing to
                // blend there.
                if (p == CLR_INVALID) continue;
                SetPixel(dc, x + col, y + row,
                         RGB((GetRValue(p) + GetRValue(highlight)) / 2, (GetGValue(p) + GetGValue(highlight)) / 2,
                             (GetBValue(p) + GetBValue(highlight)) / 2));
            }
        }
    }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    // Zero sizes draw the whole image and CLR_DEFAULT selects the background colour of the list.
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) { return controls ? TRUE : FALSE; }

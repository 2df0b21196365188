/*
 * Keeps two equally sized 24-bit images and changes their pixels by byte arithmetic between GDI
 * copies. A region comes in through CopyToCanvas, which sets the used size; tinting, cutting and
 * blending then work on that area in place. DetachCanvas lends the bitmap to a caller's own device
 * context and ReattachCanvas takes it back. The attached flag ties these steps together: while the
 * image is lent out, copying and pixel work do nothing.
 */
#include "display/OffscreenCanvas.h"

#include "display/DrawHelpers.h"

namespace {

bool BitmapSize(HBITMAP bitmap, LONG* w, LONG* h) {
    BITMAP info = {};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(info), &info) == 0) return false;
    *w = info.bmWidth;
    *h = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    return true;
}

}  // namespace

int OffscreenCanvas::CreateCanvas(HDC reference, LONG w, LONG h) {
    // One leftover handle is enough to refuse, so existing sections are not overwritten and
    // leaked; DestroyCanvas has to come first.
    if (imageDc || maskDc || image || mask || imageBits || maskBits) return 0;
    if (w <= 0 || h <= 0) return 0;
    image = Create24BitSection(reference, w, h, &imageBits);
    if (image == nullptr) {
        *this = OffscreenCanvas{};
        return 0;
    }
    mask = Create24BitSection(reference, w, h, &maskBits);
    if (mask == nullptr) {
        DeleteObject(image);
        *this = OffscreenCanvas{};
        return 0;
    }
    imageDc = CreateCompatibleDC(reference);
    maskDc = CreateCompatibleDC(reference);
    if (imageDc == nullptr || maskDc == nullptr) {
        if (imageDc) DeleteDC(imageDc);
        if (maskDc) DeleteDC(maskDc);
        DeleteObject(image);
        DeleteObject(mask);
        *this = OffscreenCanvas{};
        return 0;
    }
    imageDcHeld = SelectObject(imageDc, image);
    maskDcHeld = SelectObject(maskDc, mask);
    attached = 1;
    width = usedWidth = w;
    height = usedHeight = h;
    return 1;
}

void OffscreenCanvas::DestroyCanvas() {
    if (!HasSections()) return;
    // A lent-out image has already left imageDc, so there is nothing to put back for it.
    if (attached) SelectObject(imageDc, imageDcHeld);
    SelectObject(maskDc, maskDcHeld);
    DeleteDC(imageDc);
    DeleteDC(maskDc);
    DeleteObject(image);
    DeleteObject(mask);
    *this = OffscreenCanvas{};
}

int OffscreenCanvas::CopyToCanvas(HDC source, LONG x, LONG y, LONG w, LONG h) {
    if (!HasSections() || !attached) return 0;
    // A refused copy leaves the used size and pixels of the previous region in place, so callers
    // must check the result.
    if (w > width || h > height || w < 0 || h < 0) return 0;
    BitBlt(imageDc, 0, 0, w, h, source, x, y, SRCCOPY);
    usedWidth = w;
    usedHeight = h;
    return 1;
}

void OffscreenCanvas::TintCanvas(COLORREF colour, int divisor, int red, int green, int blue) {
    if (!HasSections() || !attached || divisor <= 0) return;
    const int v[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>(colour & 0xFF)};   // blue, green, red: the byte order of a pixel
    const int flags[3] = {blue, green, red};
    int offset[3];
    // With v = 200 and divisor 4 a flagged channel gets offset 150, and a pixel byte of 100
    // becomes 150 + 25 = 175. A flagged sum cannot pass 255.
    for (int i = 0; i < 3; ++i) offset[i] = flags[i] ? v[i] - v[i] / divisor : v[i];
    SelectObject(imageDc, imageDcHeld);
    for (LONG r = 0; r < usedHeight; ++r) {
        BYTE* p = ImageRow(r);
        for (LONG c = 0; c < usedWidth; ++c, p += 3) {
            // An unflagged channel's sum may pass 255; its low eight bits are kept.
            for (int i = 0; i < 3; ++i) p[i] = static_cast<BYTE>(offset[i] + p[i] / divisor);
        }
    }
    SelectObject(imageDc, image);
}

HBITMAP OffscreenCanvas::DetachCanvas(LONG* usedW, LONG* usedH) {
    if (!HasSections() || !attached) return nullptr;
    // GDI allows a bitmap in one memory context at a time, so it is released here for the caller
    // to select. The canvas still owns it.
    SelectObject(imageDc, imageDcHeld);
    attached = 0;
    if (usedW) *usedW = usedWidth;
    if (usedH) *usedH = usedHeight;
    return image;
}

void OffscreenCanvas::ReattachCanvas() {
    if (!HasSections() || attached) return;
    SelectObject(imageDc, image);
    attached = 1;
}

bool OffscreenCanvas::CopyMask(HBITMAP maskBitmap) {
    HDC from = CreateCompatibleDC(maskDc);
    if (from == nullptr) return false;
    HGDIOBJ held = SelectObject(from, maskBitmap);
    BitBlt(maskDc, 0, 0, usedWidth, usedHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, held);
    DeleteDC(from);
    return true;
}

template <typename ByteOp>
void OffscreenCanvas::CombineWithMask(ByteOp op) {
    SelectObject(imageDc, imageDcHeld);
    SelectObject(maskDc, maskDcHeld);
    for (LONG r = 0; r < usedHeight; ++r) {
        BYTE* p = ImageRow(r);
        const BYTE* m = MaskRow(r);
        // Three bytes per used pixel; the padding at the row's end is left alone.
        for (LONG i = 0; i < usedWidth * 3; ++i) p[i] = op(p[i], m[i]);
    }
    SelectObject(imageDc, image);
    SelectObject(maskDc, mask);
}

void OffscreenCanvas::CutOutCanvas(HBITMAP maskBitmap) {
    if (!HasSections() || !attached) return;
    LONG w = 0, h = 0;
    if (!BitmapSize(maskBitmap, &w, &h) || w != usedWidth || h != usedHeight) return;
    if (!CopyMask(maskBitmap)) return;
    CombineWithMask([](BYTE p, BYTE m) { return m == 255 ? BYTE{0} : p; });
}

void OffscreenCanvas::BlendCanvas(HBITMAP maskBitmap) {
    if (!HasSections() || !attached) return;
    LONG w = 0, h = 0;
    if (!BitmapSize(maskBitmap, &w, &h) || w == 0 || h == 0) return;
    if (!CopyMask(maskBitmap)) return;
    // Halving both sides first keeps the sum within a byte: mask 200 and image 101 give 100 + 50 =
    // 150.
    CombineWithMask([](BYTE p, BYTE m) { return m != 0 ? static_cast<BYTE>(m / 2 + p / 2) : BYTE{0}; });
}

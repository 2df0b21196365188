#pragma once
// A 24-bit image whose pixel bytes the program changes directly, with a second 24-bit image of
// the same size used as a mask: the renderer's tool for see-through strips and shadows. Both are
// bottom-up DIB sections (blue, green, red; rows padded to 4 bytes); every pixel operation works
// on the used size, from the top-left corner. Made once at the full screen size and reused.

#include "wingdi.h"
#include "wintypes.h"

struct OffscreenCanvas {
    HDC imageDc = nullptr;
    HDC maskDc = nullptr;
    HGDIOBJ imageDcHeld = nullptr;   // what the device contexts held before the sections
    HGDIOBJ maskDcHeld = nullptr;
    HBITMAP image = nullptr;
    HBITMAP mask = nullptr;
    BYTE* imageBits = nullptr;
    BYTE* maskBits = nullptr;
    DWORD attached = 0;   // 1 while the image is selected into imageDc, 0 while lent out
    LONG width = 0;       // allocated
    LONG height = 0;
    LONG usedWidth = 0;   // of the last region copied in
    LONG usedHeight = 0;

    // 1, or 0 when the canvas already has sections or one cannot be made (nothing kept).
    int CreateCanvas(HDC reference, LONG w, LONG h);
    void DestroyCanvas();
    // Copies the region of `source` into the image's top-left corner and makes it the used
    // size; 0 when it is larger than the canvas or the image is lent out.
    int CopyToCanvas(HDC source, LONG x, LONG y, LONG w, LONG h);
    // Every used pixel's channel p becomes offset + p / d, the offset being v - v / d for a
    // flagged channel of `colour` and v for an unflagged one (stored in 8 bits).
    void TintCanvas(COLORREF colour, int divisor, int red, int green, int blue);
    // Lends the image out for copying to the screen; none when already lent out.
    HBITMAP DetachCanvas(LONG* usedW, LONG* usedH);
    void ReattachCanvas();
    // Image bytes whose mask byte is 255 become 0; only for a mask of exactly the used size.
    void CutOutCanvas(HBITMAP maskBitmap);
    // Image bytes become mask / 2 + image / 2 where the mask byte is not 0, and 0 where it is.
    void BlendCanvas(HBITMAP maskBitmap);

    bool HasSections() const { return imageDc && maskDc && image && mask && imageBits && maskBits; }
    LONG Stride() const { return (width * 3 + 3) & ~3; }
    // The first byte of the r-th row from the top.
    BYTE* ImageRow(LONG r) const { return imageBits + static_cast<size_t>(height - 1 - r) * Stride(); }
    BYTE* MaskRow(LONG r) const { return maskBits + static_cast<size_t>(height - 1 - r) * Stride(); }

private:
    bool CopyMask(HBITMAP maskBitmap);
    // Every used image byte becomes op(image byte, mask byte) while both are deselected.
    template <typename ByteOp>
    void CombineWithMask(ByteOp op);
};

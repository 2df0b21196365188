/*
 * Draws a slider and two buttons from bitmap strips, each picture in two passes: SRCAND with the
 * mask cell clears its shape on the target, then SRCPAINT adds the colours. LoadBitmaps fills the
 * four bitmaps that the drawing methods read; the rectangles and the knob position are public
 * fields that must be set before drawing.
 */
#include "display/ZoomControl.h"

#include "display/GdiObjects.h"
#include "winres.h"

namespace {

// Draws one cell of a bitmap strip with SRCAND or SRCPAINT through a memory device context.
void BlitCell(HDC target, HDC memory, HBITMAP bitmap, int x, int y, int width, int height, int sourceX, DWORD rop) {
    // A bitmap that failed to load is null, and its picture is simply left out.
    if (bitmap == nullptr) {
        return;
    }
    const SelectedObject selected(memory, bitmap);
    BitBlt(target, x, y, width, height, memory, sourceX, 0, rop);
}

void DrawButton(HDC target, HDC memory, HBITMAP bitmap, const RECT& rect, int atLimit) {
    const int size = ZoomControl::kButtonSize;
    BlitCell(target, memory, bitmap, rect.left, rect.top, size, size, 0, SRCAND);
    // The mask fills cell 0, so the picture starts at x = 20, or at x = 40 when atLimit is
    // nonzero.
    BlitCell(target, memory, bitmap, rect.left, rect.top, size, size, atLimit ? 2 * size : size, SRCPAINT);
}

}  // namespace

ZoomControl::~ZoomControl() { FreeBitmaps(); }

void ZoomControl::LoadBitmaps(HINSTANCE instance) {
    FreeBitmaps();
    m_knobVertical.Reset(LoadBitmapW(instance, MAKEINTRESOURCEW(kBitmapZoomKnobVertical)));
    m_knobHorizontal.Reset(LoadBitmapW(instance, MAKEINTRESOURCEW(kBitmapZoomKnobHorizontal)));
    m_zoomIn.Reset(LoadBitmapW(instance, MAKEINTRESOURCEW(kBitmapZoomIn)));
    m_zoomOut.Reset(LoadBitmapW(instance, MAKEINTRESOURCEW(kBitmapZoomOut)));
}

void ZoomControl::FreeBitmaps() {
    m_knobVertical.Reset();
    m_knobHorizontal.Reset();
    m_zoomIn.Reset();
    m_zoomOut.Reset();
}

void ZoomControl::DrawSlider(HDC dc) const {
    {
        // Destructors run in reverse order, so both selections end before the pen and brush they
        // refer to.
        const OwnedPen pen(CreatePen(PS_SOLID, 1, RGB(100, 100, 100)));
        const OwnedBrush brush(CreateSolidBrush(RGB(180, 180, 180)));
        const SelectedObject penSelected(dc, pen.Get());
        const SelectedObject brushSelected(dc, brush.Get());
        if (m_horizontal) {
            // The track covers 8 pixels from top + 2, which centres it under the 12-pixel knob.
            RoundRect(dc, m_barRect.left, m_barRect.top + 2, m_barRect.right, m_barRect.top + 10, 5, 5);
        } else {
            RoundRect(dc, m_barRect.left + 2, m_barRect.top, m_barRect.left + 10, m_barRect.bottom, 5, 5);
        }
    }

    const MemoryDc memory(dc);
    if (m_horizontal) {
        // Knob strips hold the image first, so the mask comes from x = 23 here and x = 12 in the
        // vertical strip.
        BlitCell(dc, memory.Dc(), m_knobHorizontal.Get(), m_knobX, m_barRect.top, 23, 12, 23, SRCAND);
        BlitCell(dc, memory.Dc(), m_knobHorizontal.Get(), m_knobX, m_barRect.top, 23, 12, 0, SRCPAINT);
    } else {
        BlitCell(dc, memory.Dc(), m_knobVertical.Get(), m_barRect.left, m_knobY, 12, 23, 12, SRCAND);
        BlitCell(dc, memory.Dc(), m_knobVertical.Get(), m_barRect.left, m_knobY, 12, 23, 0, SRCPAINT);
    }
}

void ZoomControl::DrawButtons(HDC dc, int zoomInAtLimit, int zoomOutAtLimit) const {
    const MemoryDc memory(dc);
    DrawButton(dc, memory.Dc(), m_zoomIn.Get(), m_zoomInRect, zoomInAtLimit);
    DrawButton(dc, memory.Dc(), m_zoomOut.Get(), m_zoomOutRect, zoomOutAtLimit);
}

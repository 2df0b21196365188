#pragma once
// The zoom control drawn over the map: a zoom-in button, a zoom-out button and, in the map
// view, a slider whose knob stands at the current level. The shell lays it out and moves the
// knob; this class holds the geometry and the pictures and draws them.

#include "display/GdiObjects.h"
#include "wingdi.h"
#include "wintypes.h"

// Ids of the program's own bitmaps.
inline constexpr int kBitmapZoomKnobHorizontal = 137;   // 2 cells of 23 x 12: image, mask
inline constexpr int kBitmapZoomOut = 138;              // 3 cells of 20 x 20: mask, normal, at limit
inline constexpr int kBitmapZoomIn = 139;
inline constexpr int kBitmapZoomKnobVertical = 163;     // 2 cells of 12 x 23: image, mask

class ZoomControl {
public:
    static constexpr BYTE kNoDrag = 255;
    static constexpr int kKnobLength = 23;   // along the track
    static constexpr int kButtonSize = 20;

    ZoomControl() = default;
    virtual ~ZoomControl();
    ZoomControl(const ZoomControl&) = delete;
    ZoomControl& operator=(const ZoomControl&) = delete;

    void LoadBitmaps(HINSTANCE instance);
    void FreeBitmaps();
    void DrawSlider(HDC dc) const;
    void DrawButtons(HDC dc, int zoomInAtLimit, int zoomOutAtLimit) const;

    RECT m_zoomInRect{};
    RECT m_zoomOutRect{};
    RECT m_sliderRect{};   // left (horizontal) or top (vertical): the origin of the knob's track
    RECT m_barRect{};
    LONG m_knobX = 0;
    LONG m_knobY = 0;
    BYTE m_dragLevel = kNoDrag;
    BYTE m_horizontal = 1;
    LONG m_pixelsPerLevel = 0;

    OwnedBitmap m_knobVertical;
    OwnedBitmap m_knobHorizontal;
    OwnedBitmap m_zoomIn;
    OwnedBitmap m_zoomOut;
};

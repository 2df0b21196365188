#pragma once
// Scratch storage of the 3D view's ribbons: a polyline cut to a clip rectangle larger than the
// screen and widened into a filled outline. Everything is fixed in size and made once with the
// renderer, so no drawing pass allocates.

#include <array>

#include "wintypes.h"

inline constexpr int kRibbonInputPoints = 31;     // points considered in one call
inline constexpr int kRibbonOutlineCapacity = 80;
inline constexpr int kRibbonOutlineLimit = 79;    // points an outline may hold

class PointBuffer {
public:
    PointBuffer();
    virtual ~PointBuffer();

    void SetClipRect(const RECT& clip) { m_clip = clip; }
    const RECT& ClipRect() const { return m_clip; }

    const POINT* Outline() const { return m_outline.data(); }
    int OutlineCount() const { return m_outlineCount; }
    const POINT* Clipped() const { return m_clipped.data(); }
    int ClippedCount() const { return m_clippedCount; }
    // 1 when input point i of the last call lay inside the clip rectangle.
    BYTE InsideFlag(int i) const { return (i >= 0 && i < kInsideFlagCount) ? m_inside[static_cast<size_t>(i)] : 0; }

private:
    friend int ClipAndWidenPolyline(PointBuffer&, const POINT*, int, double);
    friend int ClipAndWidenArrow(PointBuffer&, const POINT*, int, double);
    friend int ClampPolygon(PointBuffer&, const POINT*, int);

    static constexpr int kInsideFlagCount = 32;

    bool IsInside(POINT p) const;
    int ClipInput(const POINT* points, int count);
    bool SidesFit() const;
    void AppendClipped(POINT p);
    void AppendOutline(POINT p);
    void WidenClipped(double halfWidth, const POINT* arrowHead);

    RECT m_clip{0, 0, 0, 0};
    std::array<POINT, kRibbonOutlineCapacity> m_outline{};
    int m_outlineCount = 0;
    std::array<POINT, kRibbonOutlineCapacity> m_clipped{};
    int m_clippedCount = 0;
    std::array<BYTE, kInsideFlagCount> m_inside{};
};

// The clip rectangle of a width x height view: a quarter of the size beyond the left, top and
// right edges and 40 pixels below the bottom.
RECT PerspectiveClipRect(int width, int height);

// Cuts the polyline to the clip rectangle and widens it by halfWidth to each side. Returns how
// many input points were consumed; a caller draws a long line in chunks that share a point. The
// outline is empty (count 0) when there is nothing to draw.
int ClipAndWidenPolyline(PointBuffer& buffer, const POINT* points, int count, double halfWidth);
// The same, closed with an arrow head at the end: 1 when an outline was built, else 0.
int ClipAndWidenArrow(PointBuffer& buffer, const POINT* points, int count, double halfWidth);
// Copies a polygon into the outline with every point held inside the clip rectangle; returns 0.
int ClampPolygon(PointBuffer& buffer, const POINT* points, int count);

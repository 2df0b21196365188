#include "display/PointBuffer.h"

#include <algorithm>

#include "display/SegmentGeometry.h"

namespace {

PointD ToDouble(POINT p) { return PointD{static_cast<double>(p.x), static_cast<double>(p.y)}; }

POINT Truncated(PointD p) { return POINT{TruncateCoordinate(p.x), TruncateCoordinate(p.y)}; }

// One side of a ribbon while it is built, in double precision.
struct SideList {
    // Two per joint plus the ends: 2 x 31 points is enough for any clipped list.
    std::array<PointD, 2 * kRibbonInputPoints + 2> points{};
    int count = 0;
    void Append(PointD p) {
        if (count < static_cast<int>(points.size())) points[static_cast<size_t>(count++)] = p;
    }
};

}  // namespace

PointBuffer::PointBuffer() = default;

PointBuffer::~PointBuffer() = default;

RECT PerspectiveClipRect(int width, int height) {
    return RECT{-width / 4, -height / 4, width + width / 4, height + 40};
}

bool PointBuffer::IsInside(POINT p) const {
    return m_clip.left <= p.x && p.x < m_clip.right && m_clip.top <= p.y && p.y < m_clip.bottom;
}

void PointBuffer::AppendClipped(POINT p) {
    if (m_clippedCount < kRibbonInputPoints) m_clipped[static_cast<size_t>(m_clippedCount++)] = p;
}

void PointBuffer::AppendOutline(POINT p) {
    if (m_outlineCount >= kRibbonOutlineLimit) return;
    if (m_outlineCount > 0) {
        const POINT& last = m_outline[static_cast<size_t>(m_outlineCount - 1)];
        if (last.x == p.x && last.y == p.y) return;
    }
    m_outline[static_cast<size_t>(m_outlineCount++)] = p;
}

// Fills the clipped list from the input and returns the number of input points used.
int PointBuffer::ClipInput(const POINT* points, int count) {
    m_clippedCount = 0;
    m_outlineCount = 0;
    m_inside.fill(0);
    if (points == nullptr || count <= 0) return 0;
    const int n = std::min(count, kRibbonInputPoints);

    // The edges, each walked in the direction the clipping has always tried them: bottom left to
    // right, top right to left, left top to bottom, right bottom to top.
    const LONG l = m_clip.left, t = m_clip.top, r = m_clip.right, b = m_clip.bottom;
    const POINT edges[4][2] = {{{l, b}, {r, b}}, {{r, t}, {l, t}}, {{l, t}, {l, b}}, {{r, b}, {r, t}}};
    auto crossings = [&](POINT p, POINT q, bool firstOnly) {
        for (const auto& edge : edges) {
            POINT at{};
            if (IntersectSegments(p.x, p.y, q.x, q.y, edge[0].x, edge[0].y, edge[1].x, edge[1].y, &at)) {
                AppendClipped(at);
                if (firstOnly) return;
            }
        }
    };

    // Scanning stops at the first outside point after an inside one: the line has left the
    // rectangle, and the caller's next chunk starts there.
    int used = n;
    bool anyInside = false;
    for (int i = 0; i < n; ++i) {
        const bool inside = IsInside(points[i]);
        m_inside[static_cast<size_t>(i)] = inside ? 1 : 0;
        if (inside) {
            anyInside = true;
        } else if (anyInside) {
            used = i + 1;
            break;
        }
    }

    if (!anyInside) {
        for (int i = 0; i + 1 < n; ++i) crossings(points[i], points[i + 1], false);
        return n;
    }
    for (int i = 0; i + 1 < used; ++i) {
        if (m_inside[static_cast<size_t>(i)] != 0) {
            AppendClipped(points[i]);
        } else if (m_inside[static_cast<size_t>(i + 1)] != 0) {
            crossings(points[i], points[i + 1], true);
        }
    }
    const int last = used - 1;
    if (m_inside[static_cast<size_t>(last)] != 0) {
        AppendClipped(points[last]);
    } else if (last > 0) {
        crossings(points[last - 1], points[last], false);
    }
    return used;
}

bool PointBuffer::SidesFit() const {
    const int k = m_clippedCount;
    return k >= 2 && k / 2 + 2 * k + 1 < kRibbonOutlineCapacity;
}

// Builds the outline of the clipped list widened by halfWidth: side A forward, the arrow head
// when given (side A corner, tip, side B corner), side B backward, and the first point again.
// Joints are sharp: the offset lines of neighbouring segments meet where they cross.
void PointBuffer::WidenClipped(double halfWidth, const POINT* arrowHead) {
    const int k = m_clippedCount;
    SideList sideA;
    SideList sideB;
    SegmentOffset previous{};
    for (int j = 0; j + 1 < k; ++j) {
        const SegmentOffset current = OffsetSegment(m_clipped[static_cast<size_t>(j)],
                                                    m_clipped[static_cast<size_t>(j + 1)], halfWidth);
        if (j == 0) {
            sideA.Append(current.startA);
            // Side B starts with side A's start so that, read backwards, it closes the polygon.
            sideB.Append(current.startA);
            sideB.Append(current.startB);
        } else {
            POINT joint{};
            if (IntersectLines(previous.startA, previous.endA, current.startA, current.endA, &joint)) {
                sideA.Append(ToDouble(joint));
            } else {
                sideA.Append(previous.endA);
                sideA.Append(current.startA);
            }
            if (IntersectLines(previous.startB, previous.endB, current.startB, current.endB, &joint)) {
                sideB.Append(ToDouble(joint));
            } else {
                sideB.Append(previous.endB);
                sideB.Append(current.startB);
            }
        }
        previous = current;
    }
    sideA.Append(previous.endA);
    sideB.Append(previous.endB);

    m_outlineCount = 0;
    for (int i = 0; i < sideA.count; ++i) AppendOutline(Truncated(sideA.points[static_cast<size_t>(i)]));
    if (arrowHead != nullptr) {
        for (int i = 0; i < 3; ++i) AppendOutline(arrowHead[i]);
    }
    for (int i = sideB.count - 1; i >= 0; --i) AppendOutline(Truncated(sideB.points[static_cast<size_t>(i)]));
    AppendOutline(Truncated(sideA.points[0]));
}

int ClipAndWidenPolyline(PointBuffer& buffer, const POINT* points, int count, double halfWidth) {
    const int used = buffer.ClipInput(points, count);
    if (!buffer.SidesFit()) {
        buffer.m_outlineCount = 0;
        return used;
    }
    buffer.WidenClipped(halfWidth, nullptr);
    return used;
}

int ClipAndWidenArrow(PointBuffer& buffer, const POINT* points, int count, double halfWidth) {
    buffer.ClipInput(points, count);
    if (!buffer.SidesFit()) {
        buffer.m_outlineCount = 0;
        return 0;
    }
    const int k = buffer.m_clippedCount;
    const SegmentEnd end = OffsetSegmentEnd(buffer.m_clipped[static_cast<size_t>(k - 2)],
                                            buffer.m_clipped[static_cast<size_t>(k - 1)], halfWidth);
    const POINT head[3] = {end.cornerA, end.tip, end.cornerB};
    buffer.WidenClipped(halfWidth, head);
    return 1;
}

int ClampPolygon(PointBuffer& buffer, const POINT* points, int count) {
    buffer.m_outlineCount = 0;
    if (points == nullptr) return 0;
    const RECT& clip = buffer.m_clip;
    const int n = std::min(count, kRibbonOutlineCapacity);
    for (int i = 0; i < n; ++i) {
        buffer.m_outline[static_cast<size_t>(i)] =
            POINT{std::clamp(points[i].x, clip.left, std::max(clip.left, clip.right)),
                  std::clamp(points[i].y, clip.top, std::max(clip.top, clip.bottom))};
    }
    buffer.m_outlineCount = std::max(n, 0);
    return 0;
}

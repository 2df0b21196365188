#pragma once
// Plane geometry of the 3D view's ribbons: line and segment intersection and the offsetting of a
// segment to both sides. Screen coordinates, y growing downward.

#include "display/PerspectiveProjection.h"
#include "wintypes.h"

// Point of the lines through p1-p2 and p3-p4 (truncated toward zero); false when they are
// parallel or the same line.
bool IntersectLines(PointD p1, PointD p2, PointD p3, PointD p4, POINT* at);
// The same for the segments p1-p2 and p3-p4, both ends included.
bool IntersectSegments(PointD p1, PointD p2, PointD p3, PointD p4, POINT* at);
bool IntersectSegments(LONG x1, LONG y1, LONG x2, LONG y2, LONG x3, LONG y3, LONG x4, LONG y4, POINT* at);

// The four corners of a segment widened by halfWidth to each side. Side A lies on the left of
// the direction of travel as seen on the screen, side B on the right.
struct SegmentOffset {
    PointD startA;
    PointD endA;
    PointD startB;
    PointD endB;
};
SegmentOffset OffsetSegment(POINT p1, POINT p2, double halfWidth);

// The head of an arrow at the segment's end: the two end corners and a tip halfWidth beyond it.
struct SegmentEnd {
    POINT cornerA;
    POINT cornerB;
    POINT tip;
};
SegmentEnd OffsetSegmentEnd(POINT p1, POINT p2, double halfWidth);

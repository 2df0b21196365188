#pragma once
// Scan conversion of lines and shapes into spans of a device context's target, in target
// coordinates.
// Nothing is antialiased and every result depends only on the input, so tests can probe pixels.

#include "gdi/DeviceContext.h"

namespace platform::gdi {

// Pixels of the one-pixel line from a to b, the end point excluded (as LineTo draws). `phase`
// is the position in the dash pattern for dashed lines and is advanced by the line's length.
void RasterThinLine(const SpanTarget& target, POINT a, POINT b, const Ink& ink, const Ink* gapInk, bool dashed,
                    int& phase);

// A line of `width` pixels from a to b with round ends: every pixel within width / 2 of the
// segment (for even widths the line runs between pixel rows, so it covers exactly `width`).
void RasterWideLine(const SpanTarget& target, POINT a, POINT b, int width, const Ink& ink);

// Strokes an open or closed polyline with the DC's pen.
void StrokePolyline(const SpanTarget& target, const POINT* points, int count, bool closed);

// Fills the polygon with alternate (even-odd) filling; the right and bottom edges are excluded.
void FillPolygon(const SpanTarget& target, const POINT* points, int count, const Ink& ink);

// A convex shape given by a [left, right) interval per row, for ellipses and rounded rectangles;
// only the rows a drawing can reach are kept.
struct RowShape {
    int top = 0;
    std::vector<int> left;
    std::vector<int> right;
    int Bottom() const { return top + int(left.size()); }
};
// The ellipse inscribed in [l, r) x [t, b); corner ellipses of cw x ch pixels for a rounded
// rectangle (cw = r - l and ch = b - t give a plain ellipse). Rows outside [rowFrom, rowTo) are
// left out.
RowShape MakeRoundedShape(int l, int t, int r, int b, int cw, int ch, int rowFrom, int rowTo);
// Fills the shape with the brush and outlines it with the pen (the pen's width grows inwards
// and outwards around the outline).
void DrawShape(const SpanTarget& target, int l, int t, int r, int b, int cw, int ch);

}  // namespace platform::gdi

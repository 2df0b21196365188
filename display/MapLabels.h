#pragma once
// Placement helpers of the map's names.

#include "wingdi.h"
#include "wintypes.h"

class MapRenderer;
struct MapPoint;

// The first point near the middle of the polyline that lies inside the rectangle (right and
// bottom edges excluded): m, m - 1, ..., 1, then m, ..., n - 1 for m = n / 2; point 0 only for a
// single point. -1 when none does.
int FindVisiblePoint(const RECT& rect, const MapPoint* points, int count);
// The stretch of the polyline between its first and last point strictly inside the rectangle
// (half a segment when only one point is): 1, or 0 when none or shorter than 5 pixels each way.
int FindLabelSpan(const RECT& rect, int count, const MapPoint* points, POINT* first, POINT* second);
// The text written along the segment, one cell per character unless the segment is flat: 1 when
// drawn, 0 (nothing drawn) when a cell is taken or the text is empty or longer than 32.
int DrawTextAlongSegment(MapRenderer& renderer, HDC dc, LONG x1, LONG y1, LONG x2, LONG y2, const WCHAR* text,
                         int halo, COLORREF textColour, COLORREF haloColour);

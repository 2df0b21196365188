#pragma once
// The layers of the 2D plan view, drawn by MapRenderer::DrawBaseMap in this order from the
// display lists the map engine filled for the current view. Each makes its pens and brushes once
// per class and deletes them at the end.

#include "wingdi.h"

class MapRenderer;
struct DisplayLists;
struct FeatureDisplayEntry;

void FillBackground(MapRenderer& renderer, HDC dc);
void DrawAreas(MapRenderer& renderer, HDC dc);
void DrawRoads(MapRenderer& renderer, HDC dc);
void DrawOneWayArrows(MapRenderer& renderer, HDC dc);
void DrawMapExtentBorder(MapRenderer& renderer, HDC dc);
void DrawPoiIcons(MapRenderer& renderer, HDC dc);
// The user's own places: the home place with its own picture, the others with the icon of their
// category and their name.
void DrawUserPoints(MapRenderer& renderer, HDC dc);
// The places of the MyBook from level 5 up, each with its own map icon (or the MyBook picture
// when it has none), at most kMyBookPointsDrawn of them.
inline constexpr int kMyBookPointsDrawn = 10;
void DrawMyBookPoints(MapRenderer& renderer, HDC dc);
// Names, each kept clear of the others through the renderer's label table.
void DrawRoadNames(MapRenderer& renderer, HDC dc);
void DrawAreaNames(MapRenderer& renderer, HDC dc);
void DrawPoiNames(MapRenderer& renderer, HDC dc);

// The entry's screen points copied into the renderer's scratch as POINTs: their count, or -1
// when the entry's points do not lie in the display lists (damaged geometry).
int EntryPoints(MapRenderer& renderer, const DisplayLists& lists, const FeatureDisplayEntry& entry);

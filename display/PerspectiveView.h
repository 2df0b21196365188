#pragma once
// The layers of the 3D perspective view. MapRenderer::DrawBaseMap3D draws the areas, the grid,
// the roads as filled ribbons, the route with its arrows, the road-name callouts and the route
// flags into the base bitmap; MapRenderer::ComposeMap3D copies the base into the composite moved
// up by the 3D offset and adds the POI and My POI icons on their shadows and the car. Every
// ribbon is cut and widened in flat screen space first, then each of its points is tilted away
// from the viewer by the renderer's perspective projection.

#include "wingdi.h"
#include "wintypes.h"

class MapRenderer;
struct RouteOverlayLists;

// "GridLoLaFormat": which grid the perspective view draws.
inline constexpr DWORD kGridAlongMap = 0;
inline constexpr DWORD kGridOnScreen = 1;
// The frame colour of the road-name callouts.
inline constexpr COLORREF kCalloutFrame = RGB(143, 0, 0);
// Ribbons of a half-width above this are drawn 5 pixels wide to each side.
inline constexpr int kRibbonHalfWidthLimit = 100;
// Lines of one direction beyond this make a grid too dense to show: no grid is drawn.
inline constexpr long long kGridLineLimit = 1000;

void DrawAreas3D(MapRenderer& renderer, HDC dc);
void DrawRoadCasings3D(MapRenderer& renderer, HDC dc);
void DrawRoadRibbons3D(MapRenderer& renderer, HDC dc);
// Grid lines along map coordinates, every grid spacing of the level style; project 1 tilts them.
void DrawMapGrid3D(MapRenderer& renderer, HDC dc, int project);
// Grid lines in screen space, one grid spacing of the map apart.
void DrawScreenGrid3D(MapRenderer& renderer, HDC dc, int project);
void DrawRouteRibbon3D(MapRenderer& renderer, HDC dc, const RouteOverlayLists& overlay);
// Names of the roads in callout boxes, not the car's own road (currentRoadId, -1 for none).
void DrawRoadCallouts3D(MapRenderer& renderer, HDC dc, LONG currentRoadId);
void DrawRouteFlags3D(MapRenderer& renderer, HDC dc);
// On the composite: the icons stand on shadows taken from the base bitmap.
void DrawPoiBubbles3D(MapRenderer& renderer, HDC dc);
void DrawMyPoiBubbles3D(MapRenderer& renderer, HDC dc);
void DrawVehicle3D(MapRenderer& renderer, HDC dc);

// A callout text of more than `limit` characters cut to limit - 2 and "..." (only "..." for a
// limit below 2). `text` holds at least 512 characters.
void CutCalloutText(WCHAR* text, int limit);
// Half-width of a road ribbon for a pen width of the style: 0 for none.
int RoadRibbonHalfWidth(int penWidth);

/*
 * Draws the flat map in two stages: DrawBaseMap paints the map layers into the base bitmap, and
 * ComposeMap copies that bitmap into the composite and adds the route, the flags and, on request,
 * the cursor and GPS marks. BlitPanned then shows the composite shifted, with background in the
 * uncovered strips. The area and road layers and the flash outlines copy each entry's points into
 * the renderer's one scratch buffer, so an entry must be drawn before the next is fetched. Arrows
 * and POI icons claim rectangles in the shared label table, where the earlier claim wins, so the
 * order of the layers decides what is left out.
 */
#include "display/PlanView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "display/LabelOccupancy.h"
#include "display/MapClasses.h"
#include "display/MapArrows.h"
#include "display/MapRenderer.h"
#include "display/NavigationPanels.h"
#include "display/RouteOverlay.h"
#include "display/ScreenPoints.h"
#include "display/StyleProfile.h"
#include "display/TextFields.h"
#include "display/ViewState.h"
#include "display/ZoomControl.h"
#include "engine/MapDatabase.h"
#include "engine/ViewQuery.h"
#include "guidance/RouteManager.h"
#include "places/MyBookFile.h"
#include "places/MyPoiStore.h"
#include "wstr.h"

namespace {

constexpr int kAreaSectionKind = int(SectionKind::kAreaLayer);
// Edge in pixels of one square cell in the three POI icon strips, in the order of m_poiIcons. The
// drawing code indexes both with the style's size minus one.
constexpr int kPoiCellSizes[3] = {6, 12, 24};

// Returns null for width 0, because CreatePen would turn a zero width into a one-pixel line;
// callers take a null pen as "do not draw". The dashed style gets width 1, since PS_DASH pens only
// dash at that width.
HPEN MakeStylePen(BYTE width, COLORREF colour) {
    if (width == 0) return nullptr;
    if (width == kStyleDashedPen) return CreatePen(PS_DASH, 1, colour);
    return CreatePen(PS_SOLID, width, colour);
}

// Cells of a POI icon strip: its width over the cell size, 0 without the strip.
int StripCells(const OwnedBitmap& strip, int cellSize) {
    BITMAP info = {};
    if (!strip || GetObjectW(strip.Get(), sizeof(info), &info) == 0) return 0;
    // The division drops a partial last cell: a strip 250 pixels wide with 12-pixel cells counts
    // 20 cells, the same as one 240 wide.
    return info.bmWidth / cellSize;
}

// The POI icon cells of a strip: the 12-pixel strip goes on with the lists' road and area icons,
// which are no POI's picture.
int PoiIconCells(const OwnedBitmap& strip, int cellSize) {
    return std::min(StripCells(strip, cellSize), kPoiTypeCount);
}

// Checks that the whole run of `count` points lies inside the used part of the lists' point pool.
// The addresses are compared as integers because ordering pointers from unrelated memory is not
// defined.
bool OwnsPoints(const DisplayLists& lists, const MapPoint* points, int count) {
    const auto first = reinterpret_cast<std::uintptr_t>(lists.points);
    const auto end = reinterpret_cast<std::uintptr_t>(lists.points + lists.pointsUsed);
    const auto at = reinterpret_cast<std::uintptr_t>(points);
    // The count is compared with the room left instead of computing points + count, which could
    // overflow. With 10 points used and a run starting at index 7, three points fit: a count of 3
    // passes and 4 fails. An empty run at the very end passes too.
    return points != nullptr && count >= 0 && at >= first && at <= end &&
           static_cast<std::uintptr_t>(count) <= (end - at) / sizeof(MapPoint);
}

}  // namespace

// The entry's points as POINTs in the renderer's scratch: their count, or -1 when the entry's
// geometry does not lie in the display lists (damaged), which ends the layer.
int EntryPoints(MapRenderer& renderer, const DisplayLists& lists, const FeatureDisplayEntry& entry) {
    const int count = entry.record.pointCount;
    // An entry with more points than the scratch buffer holds is treated like damaged geometry,
    // which keeps the copy below within the buffer.
    if (!OwnsPoints(lists, entry.points, count) || count > renderer.m_scratchCapacity) return -1;
    // Copied member by member, so MapPoint need not share the layout of POINT. The result lasts
    // only until the next call, which overwrites the same buffer.
    for (int i = 0; i < count; ++i) renderer.m_scratch[i] = POINT{entry.points[i].x, entry.points[i].y};
    return count;
}

// Fills the whole screen-sized bitmap with the level's background colour. Without a level style
// nothing is painted and the old contents stay.
void FillBackground(MapRenderer& renderer, HDC dc) {
    const LevelStyle* level = renderer.Level();
    if (level == nullptr) return;
    const OwnedBrush brush(CreateSolidBrush(level->background));
    const RECT rect{0, 0, renderer.ScreenWidth(), renderer.ScreenHeight()};
    FillRect(dc, &rect, brush.Get());
}

// Builds one pen and one brush per area class up front, then draws the polygons with them. A class
// left without either object is not drawn at all, which is how unstyled classes are hidden.
void DrawAreas(MapRenderer& renderer, HDC dc) {
    const DisplayLists* lists = renderer.Lists();
    const LevelStyle* level = renderer.Level();
    const StyleTable* table = renderer.Table();
    if (lists == nullptr || level == nullptr || table == nullptr || renderer.Database() == nullptr) return;
    // Limited by both the database's area layers and the style table. Classes past this count keep
    // null pens and brushes and are skipped in the drawing loop.
    const int classes = std::min(renderer.Database()->SectionCount(kAreaSectionKind), kStyleAreaClassCount);
    std::array<OwnedPen, kStyleAreaClassCount> pens;
    std::array<OwnedBrush, kStyleAreaClassCount> brushes;
    for (int k = 0; k < classes; ++k) {
        const AreaClassStyle* area = level->Area(k);
        const COLORREF colour = table->AreaColour(k);
        switch (StyleNibble(area->style)) {
        case kAreaStyleSolid:
            brushes[k].Reset(CreateSolidBrush(colour));
            pens[k].Reset(CreatePen(PS_SOLID, 1, colour));
            break;
        case kAreaStylePattern:
            pens[k].Reset(CreatePen(PS_SOLID, 1, colour));
            // With a pattern number out of range or a pattern bitmap not loaded, the brush stays
            // null, so the area is skipped entirely even though its outline pen exists.
            if (area->pattern < kPatternBitmapCount && renderer.m_patterns[area->pattern]) {
                brushes[k].Reset(CreatePatternBrush(renderer.m_patterns[area->pattern].Get()));
            }
            break;
        default:
            break;
        }
    }
    const SavedDc saved(dc);   // made after the pens and brushes, so it deselects them before they go
    // From the last entry to the first, so that the first ends on top.
    for (int i = lists->areaCount - 1; i >= 0; --i) {
        const FeatureDisplayEntry& entry = lists->areas[i];
        const int k = entry.record.featureClass;
        if (k >= kStyleAreaClassCount || !pens[k] || !brushes[k]) continue;
        const int count = EntryPoints(renderer, *lists, entry);
        if (count < 0) break;   // damaged geometry: the rest of the layer is left out
        SelectObject(dc, pens[k].Get());
        SelectObject(dc, brushes[k].Get());
        Polygon(dc, renderer.m_scratch.get(), count);
    }
}

// Draws each road as a wide casing line with a narrower inner line over it, in two passes over the
// same entries. Within a pass the entries run from last to first, so the first one ends on top.
void DrawRoads(MapRenderer& renderer, HDC dc) {
    const DisplayLists* lists = renderer.Lists();
    const LevelStyle* level = renderer.Level();
    if (lists == nullptr || level == nullptr) return;
    std::array<OwnedPen, kStyleRoadClassCount> casings;
    std::array<OwnedPen, kStyleRoadClassCount> inners;
    for (int k = 0; k < kStyleRoadClassCount; ++k) {
        const RoadClassStyle& road = level->roads[k];
        casings[k].Reset(MakeStylePen(road.casingWidth, road.casingColour));
        // A class may have only one of the two pens; the pass whose pen is null then leaves out
        // that class's roads.
        inners[k].Reset(MakeStylePen(road.innerWidth, road.innerColour));
    }
    // Declared after the pen arrays, so it is destroyed before them and the DC no longer holds a
    // pen when that pen is deleted.
    const SavedDc saved(dc);
    // Every casing first, so that no casing covers another road's inner line.
    for (const auto* pens : {&casings, &inners}) {
        bool damaged = false;
        for (int i = lists->lineCount - 1; i >= 0 && !damaged; --i) {
            const FeatureDisplayEntry& entry = lists->lines[i];
            const int k = entry.record.featureClass;
            if (k >= kStyleRoadClassCount || !(*pens)[k]) continue;
            const int count = EntryPoints(renderer, *lists, entry);
            if (count < 0) {
                damaged = true;
                continue;
            }
            SelectObject(dc, (*pens)[k].Get());
            Polyline(dc, renderer.m_scratch.get(), count);
        }
        // Damaged geometry met among the casings also drops the whole inner pass; met among the
        // inner lines, it only ends that pass.
        if (damaged) break;
    }
}

// Offers one arrow for each segment of every one-way road, and the label table decides which fit.
// A level with arrow length 0 has no arrows. Unlike the area and road layers, a damaged entry is
// skipped here and the rest are still drawn.
void DrawOneWayArrows(MapRenderer& renderer, HDC dc) {
    const DisplayLists* lists = renderer.Lists();
    const LevelStyle* level = renderer.Level();
    if (lists == nullptr || level == nullptr || level->oneWayLength == 0) return;
    LabelOccupancy* labels = renderer.m_labels.get();
    const int length = level->oneWayLength;
    auto offer = [&](const MapPoint& p, const MapPoint& next) {
        const MapPoint m{(p.x + next.x) / 2, (p.y + next.y) / 2};
        // The arrow runs from the segment's start to its midpoint m, and q is the middle of that
        // arrow, where its space is claimed. For a segment from (0, 0) to (40, 0), m is (20, 0)
        // and q is (10, 0).
        const MapPoint q{(p.x + m.x) / 2, (p.y + m.y) / 2};
        if (labels != nullptr && !labels->Place(RectAroundPoint(q.x, q.y, length))) return;
        DrawSegmentArrow(dc, p.x, p.y, m.x, m.y, level->oneWayTailWidth, level->oneWayOutline, level->oneWayFill, length,
                         level->oneWayHalfWidth);
    };
    for (int i = lists->lineCount - 1; i >= 0; --i) {
        const FeatureDisplayEntry& entry = lists->lines[i];
        const int count = entry.record.pointCount;
        if (count < 2 || !OwnsPoints(*lists, entry.points, count)) continue;
        const MapPoint* points = entry.points;
        if (entry.record.oneWay == 1) {
            for (int j = 0; j + 1 < count; ++j) offer(points[j], points[j + 1]);
        } else if (entry.record.oneWay == 2) {
            // Direction 2 is against the stored point order, so the points are walked backwards
            // and each arrow starts at the later point of its segment.
            for (int j = count - 1; j >= 1; --j) offer(points[j], points[j - 1]);
        }
    }
}

// Paints the area outside the map's boundary with the background colour and frames the boundary.
// It runs after the roads and arrows, so it covers whatever they drew past the edge, and before
// the icons and names.
void DrawMapExtentBorder(MapRenderer& renderer, HDC dc) {
    const LevelStyle* level = renderer.Level();
    MapDatabase* database = renderer.Database();
    if (level == nullptr || database == nullptr || !database->IsOpen() || renderer.View() == nullptr) return;
    // The strips and the frame are upright rectangles, which match the boundary only when the map
    // is not turned; at other angles the border is left out. The remainder lets a full turn of 360
    // count as unturned.
    if (renderer.View()->Rotation() % 360 != 0) return;
    const MapHeader& header = database->Header();
    // The code below takes `first` as the lower left corner on the screen and `second` as the
    // upper right one. When the boundary lies wholly outside the client area, none of the four
    // strips is filled.
    const MapPoint first = database->WorldToScreen(header.boundaryX1, header.boundaryY1);
    const MapPoint second = database->WorldToScreen(header.boundaryX2, header.boundaryY2);
    const RECT client = renderer.ClientRect();
    const OwnedBrush brush(CreateSolidBrush(level->background));
    auto fill = [&](LONG l, LONG t, LONG r, LONG b) {
        const RECT strip{l, t, r, b};
        FillRect(dc, &strip, brush.Get());
    };
    if (first.x >= 0) fill(client.left, client.top, first.x, client.bottom);
    if (first.y < client.bottom) fill(client.left, first.y, client.right, client.bottom);
    if (second.x < client.right) fill(second.x, client.top, client.right, client.bottom);
    if (client.top < second.y) fill(client.left, client.top, client.right, second.y);
    const POINT frame[5] = {{second.x, second.y}, {second.x, first.y}, {first.x, first.y}, {first.x, second.y},
                            {second.x, second.y}};
    Polyline(dc, frame, 5);
}

// Draws the icons in list order until the level's limit is reached, so when space or the limit
// runs out, earlier entries win.
void DrawPoiIcons(MapRenderer& renderer, HDC dc) {
    const DisplayLists* lists = renderer.Lists();
    const LevelStyle* level = renderer.Level();
    if (lists == nullptr || level == nullptr) return;
    BitmapDc strips[3] = {{dc, renderer.m_poiIcons[0].Get()},
                                {dc, renderer.m_poiIcons[1].Get()},
                                {dc, renderer.m_poiIcons[2].Get()}};
    int cells[3];
    for (int i = 0; i < 3; ++i) cells[i] = PoiIconCells(renderer.m_poiIcons[i], kPoiCellSizes[i]);
    int drawn = 0;
    for (int i = 0; i < lists->poiCount; ++i) {
        const PoiDisplayEntry& poi = lists->pois[i];
        // An entry at exactly (0, 0) is passed over; it claims no space and does not count towards
        // the limit.
        if (poi.x == 0 && poi.y == 0) continue;
        const int s = StyleNibble(level->PoiStyle(poi.type));
        // A type beyond the icon strips has no picture and is not drawn.
        if (s >= kPoiStyleSmall && s <= kPoiStyleLarge && poi.type < cells[s - 1] && strips[s - 1].Dc() != nullptr) {
            const int size = kPoiCellSizes[s - 1];
            // An icon that would cover a name, an arrow or another icon is left out.
            const RECT rect{poi.x - size / 2, poi.y - size / 2, poi.x - size / 2 + size, poi.y - size / 2 + size};
            if (renderer.m_labels != nullptr && !renderer.m_labels->Place(rect)) continue;
            // The type number selects the cell: type 5 in the 12-pixel strip is copied from x =
            // 60. The copy is opaque, so the cell's own background covers the map.
            BitBlt(dc, poi.x - size / 2, poi.y - size / 2, size, size, strips[s - 1].Dc(), poi.type * size, 0, SRCCOPY);
            // Only icons really drawn count towards the limit; those refused by the label table do
            // not use it up.
            ++drawn;
        }
        if (drawn >= level->poiIconLimit) break;
    }
}

// Draws the user's own places, each with an icon and, where allowed, a name above it. The home
// place takes its own path with a masked picture and never asks the label table, so it is drawn
// even on top of other labels.
void DrawUserPoints(MapRenderer& renderer, HDC dc) {
    const MyPoiStore* store = renderer.MyPoi();
    const LevelStyle* level = renderer.Level();
    MapDatabase* database = renderer.Database();
    if (store == nullptr || store->Count() == 0 || level == nullptr || database == nullptr) return;
    constexpr int kHomeCell = 40;
    BitmapDc home(dc, renderer.m_home.Get());
    const int homeCells = StripCells(renderer.m_home, kHomeCell);
    BitmapDc strips[3] = {{dc, renderer.m_poiIcons[0].Get()},
                                {dc, renderer.m_poiIcons[1].Get()},
                                {dc, renderer.m_poiIcons[2].Get()}};
    int cells[3];
    for (int i = 0; i < 3; ++i) cells[i] = PoiIconCells(renderer.m_poiIcons[i], kPoiCellSizes[i]);
    const RECT client = renderer.ClientRect();
    for (int i = 0; i < store->Count(); ++i) {
        const MyPoiEntry& entry = store->At(i)->entry;
        const MapPoint p = database->WorldToScreen(entry.x, entry.y);
        // The test looks at the place's centre alone, so an icon whose centre is outside the
        // client area is dropped even if its edge would reach in.
        if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) continue;
        const BYTE style = level->PoiStyle(entry.category);
        int s = StyleNibble(style);
        if (entry.home) {
            // Home is shown even when its category is styled as hidden; it then gets the smallest
            // picture.
            if (s == 0) s = 1;
            // Images of the three size classes in cells 0-2, their masks in cells 3-5.
            if (s <= 3 && home.Dc() != nullptr && homeCells >= 6) {
                // The mask is ANDed first to clear the icon's shape, then the image is ORed into
                // the hole, so the two copies must stay in this order. For s = 1 the mask comes
                // from cell 3 and the image from cell 0; for s = 3, from cells 5 and 2.
                BitBlt(dc, p.x - 20, p.y - 20, kHomeCell, kHomeCell, home.Dc(), (s + 2) * kHomeCell, 0, SRCAND);
                BitBlt(dc, p.x - 20, p.y - 20, kHomeCell, kHomeCell, home.Dc(), (s - 1) * kHomeCell, 0, SRCPAINT);
            }
            continue;   // the home place is never labelled
        }
        // A category beyond the icon strips has no picture: the place is not drawn.
        if (entry.category >= cells[1]) continue;
        // Stays 0 when no icon is drawn, so the name then sits directly on top of the place's
        // position instead of above an icon.
        int half = 0;
        if (s >= kPoiStyleSmall && s <= kPoiStyleLarge && strips[s - 1].Dc() != nullptr && entry.category < cells[s - 1]) {
            const int size = kPoiCellSizes[s - 1];
            half = size / 2;
            const RECT rect{p.x - half, p.y - half, p.x - half + size, p.y - half + size};
            // A place whose icon finds no room loses its name as well, because the loop moves on
            // to the next place.
            if (renderer.m_labels != nullptr && !renderer.m_labels->Place(rect)) continue;
            BitBlt(dc, p.x - half, p.y - half, size, size, strips[s - 1].Dc(), entry.category * size, 0, SRCCOPY);
        }
        // The name is left out only when the level has no POI font size and the style also has no
        // label flag; either one is enough to show it.
        if (level->poiFont.points == 0 && !StyleHasLabel(style)) continue;
        WCHAR name[64];
        // The stored name holds fields separated by '|', and only the first is shown. The
        // terminator set on the next line bounds the text whatever length the field has.
        GetFirstField(entry.name, u'|', name, 63);
        name[63] = 0;
        if (name[0] == 0) continue;
        SIZE extent = {};
        GetTextExtentPoint32W(dc, name, static_cast<int>(WStrLen(name)), &extent);
        // The box is centred on the place and its bottom touches the icon's top. For a 12-pixel
        // icon at (100, 100) and a text 50 wide and 14 high, half is 6 and the box runs from (74,
        // 80) to (125, 94).
        const RECT rect{p.x - extent.cx / 2 - 1, p.y - half - extent.cy, p.x + extent.cx / 2, p.y - half};
        if (renderer.m_labels != nullptr && !renderer.m_labels->Place(rect)) continue;
        DrawColorText(dc, name, rect, level->poiFont.textColour, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    }
}

// Draws the book's entries from level 5 upwards, each with its own picture or the common one when
// it has none. These icons do not use the label table, so they may cover names and other icons.
void DrawMyBookPoints(MapRenderer& renderer, HDC dc) {
    constexpr int kMinimumLevel = 5;
    constexpr int kIcon = 24;
    const MyBookFile* book = renderer.MyBook();
    MapDatabase* database = renderer.Database();
    if (book == nullptr || book->Count() == 0 || database == nullptr || renderer.View() == nullptr ||
        renderer.View()->Level() < kMinimumLevel) {
        return;
    }
    const RECT client = renderer.ClientRect();
    int drawn = 0;
    // Entries outside the client area do not count towards the limit, so the loop may pass many
    // before it has drawn enough.
    for (int i = 0; i < book->Count() && drawn < kMyBookPointsDrawn; ++i) {
        const MyBookEntry& entry = *book->At(i);
        const MapPoint p = database->WorldToScreen(entry.x, entry.y);
        if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) continue;
        MyBookDetail detail;
        // The detail is read only after the visibility test, which spares reading it for entries
        // that will not be shown. Each read is paired with the FreeDetail call below.
        book->ReadDetail(entry, detail);
        {
            // The inner block ends the memory DC before FreeDetail runs, because that DC may still
            // have the detail's bitmap selected.
            const BitmapDc icon(dc, detail.mapIcon.bitmap != nullptr ? detail.mapIcon.bitmap : renderer.m_myBookIcon.Get());
            if (icon.Dc() != nullptr) BitBlt(dc, p.x - kIcon / 2, p.y - kIcon / 2, kIcon, kIcon, icon.Dc(), 0, 0, SRCCOPY);
        }
        MyBookFile::FreeDetail(detail);
        ++drawn;
    }
}

// Redraws the base bitmap from scratch. It shows nothing on the window by itself; ComposeMap must
// run afterwards for the new base to reach the composite.
void MapRenderer::DrawBaseMap() {
    if (!m_base) return;
    // The window DC is a temporary that serves only to create the memory DC and is gone by the end
    // of this statement.
    const BitmapDc base(WindowDc(Window()).Dc(), m_base.Get());
    HDC dc = base.Dc();
    if (dc == nullptr) return;
    FillBackground(*this, dc);
    SetBkMode(dc, TRANSPARENT);
    if (m_labels) {
        RECT bounds = ClientRect();
        // The bottom strip is taken off the table's bounds, which keeps it out of the space
        // offered to labels.
        bounds.bottom -= kBottomStripHeight;
        m_labels->SetBounds(bounds);
        // The claims of the previous drawing must go before the zoom control is reserved; clearing
        // later would free its rectangles again.
        m_labels->Clear();
        ReserveZoomControl();
    }
    // Arrows, icons and names all take their rectangles from one table, so that nothing drawn
    // later covers what was drawn before, and nothing lies under the zoom buttons.
    DrawAreas(*this, dc);
    DrawRoads(*this, dc);
    DrawOneWayArrows(*this, dc);
    DrawMapExtentBorder(*this, dc);
    DrawPoiIcons(*this, dc);
    DrawRoadNames(*this, dc);
    DrawAreaNames(*this, dc);
    DrawPoiNames(*this, dc);
    DrawUserPoints(*this, dc);
    DrawMyBookPoints(*this, dc);
}

// Starts from a fresh copy of the base each time, so the route and marks of the previous call
// vanish without the map layers being drawn again. The marks are added only when `marks` is
// exactly 1.
void MapRenderer::ComposeMap(int blink, int marks) {
    if (!m_base || !m_composite) return;
    const BitmapDc composite(WindowDc(Window()).Dc(), m_composite.Get());
    HDC dc = composite.Dc();
    if (dc == nullptr) return;
    {
        const BitmapDc base(dc, m_base.Get());
        BitBlt(dc, 0, 0, ScreenWidth(), ScreenHeight(), base.Dc(), 0, 0, SRCCOPY);
    }
    const SavedDc saved(dc);
    const ComputedRoute* route = nullptr;
    // `route` is used only inside this branch: an overlay is returned only when the route was
    // found and its overlay was built. The flags below are drawn either way.
    if (const RouteOverlayLists* overlay = BuildRouteOverlay(&route)) {
        DrawRouteLine(*this, dc, *overlay);
        SelectArrowRange(*this, *route, *overlay);
        DrawRouteArrows(*this, dc, 0);
        DrawManeuverArrows(*this, dc, *route, 0);
    }
    DrawRouteFlags(*this, dc);
    if (marks == 1) {
        DrawCursorMark(*this, dc);
        DrawGpsPositionIcon(*this, dc, blink);
    }
}

// Looks up route 0 and has the database build its overlay for the current view. The result belongs
// to the database and is not to be freed by the caller. On failure it returns null, though `route`
// may still be set.
const RouteOverlayLists* MapRenderer::BuildRouteOverlay(const ComputedRoute** route) {
    const RouteManager* routes = Routes();
    *route = routes != nullptr ? routes->GetRoute(0) : nullptr;
    MapDatabase* database = Database();
    // The saved route shape is reset before anything can fail, so no shape or range of an earlier
    // route survives when there is now nothing to draw. The value -1 marks the range as empty.
    m_routeShape.Clear();
    m_routeShape.m_route = nullptr;
    m_routeShape.m_first = m_routeShape.m_last = -1;
    if (*route == nullptr || database == nullptr || database->BuildRouteOverlay(database->CurrentView(), *route) != 1) {
        return nullptr;
    }
    return database->GetRouteOverlay();
}

// Claims the zoom control's rectangles in the label table ahead of all labels. It has to follow
// Clear and come before the first layer that places anything.
void MapRenderer::ReserveZoomControl() {
    const ZoomControl* zoom = m_sources.zoom;
    if (zoom == nullptr || !m_labels) return;
    for (const RECT* rect : {&zoom->m_zoomInRect, &zoom->m_zoomOutRect, &zoom->m_sliderRect, &zoom->m_barRect}) {
        // Empty rectangles, such as those of a part that is not laid out, are not claimed.
        if (rect->right > rect->left && rect->bottom > rect->top) m_labels->Place(*rect);
    }
}

// Shows the composite moved by (-dx, -dy) while the map is dragged, and fills the two strips this
// uncovers. For a 240 by 320 screen with dx = -30 and dy = 20, the picture lands at (30, -20),
// columns 0 to 30 are filled, then rows 300 to 320 from column 30 on.
void MapRenderer::BlitPanned(HDC dc, int dx, int dy) {
    const LONG w = ScreenWidth();
    const LONG h = ScreenHeight();
    const LevelStyle* level = Level();
    if (level != nullptr) {
        const OwnedBrush brush(CreateSolidBrush(level->background));
        // For dx = 0 this rectangle has no width, so FillRect paints nothing; the rows behave the
        // same for dy = 0.
        const RECT columns = dx < 0 ? RECT{0, 0, -dx, h} : RECT{w - dx, 0, w, h};
        FillRect(dc, &columns, brush.Get());
        // The rows, over the columns the first strip leaves.
        const LONG left = dx < 0 ? -dx : 0;
        const LONG right = dx < 0 ? w : w - dx;
        const RECT rows = dy < 0 ? RECT{left, 0, right, -dy} : RECT{left, h - dy, right, h};
        FillRect(dc, &rows, brush.Get());
    }
    if (!m_composite) return;
    BitmapDc composite(dc, m_composite.Get());
    BitBlt(dc, -dx, -dy, w, h, composite.Dc(), 0, 0, SRCCOPY);
}

// Shows the ground size of a dragged rectangle in a small panel: its width and height in metres,
// and below them the diagonal.
void MapRenderer::DrawMeasureBox(HDC dc, const RECT& rect) {
    if (View() == nullptr) return;
    const LONG mx = View()->PixelsToMetres(rect.right - rect.left);
    const LONG my = View()->HeightPixelsToMetres(rect.bottom - rect.top);
    // The cast comes before the multiplication, so the squares are formed in double and cannot
    // overflow a LONG. A box of 300 by 400 metres gives 500; fractions are cut off when printed,
    // so 100 by 100 shows 141.
    const double diagonal = std::sqrt(static_cast<double>(mx) * mx + static_cast<double>(my) * my);
    constexpr RECT kPanel{10, 3, 140, 38};
    panel::BlitTinted(*this, dc, kPanel, 0xFFFFFF, 2, 0, 1, 0);
    {
        const SavedDc saved(dc);
        SetBkMode(dc, TRANSPARENT);
        WCHAR text[48];
        char narrow[48];
        std::snprintf(narrow, sizeof(narrow), " X:%d,Y:%d", static_cast<int>(mx), static_cast<int>(my));
        // Widening byte by byte is enough because the text is plain ASCII, and the terminating
        // zero is copied along with it.
        for (size_t i = 0; i < sizeof(narrow); ++i) text[i] = static_cast<unsigned char>(narrow[i]);
        DrawHaloText(dc, text, RECT{12, 5, 140, 23}, 0x000000, 0xF0F0F0, DT_CENTER | DT_SINGLELINE);
        std::snprintf(narrow, sizeof(narrow), " (%d m)", static_cast<int>(diagonal));
        for (size_t i = 0; i < sizeof(narrow); ++i) text[i] = static_cast<unsigned char>(narrow[i]);
        DrawHaloText(dc, text, RECT{12, 20, 140, 38}, 0x000000, 0xF0F0F0, DT_CENTER | DT_SINGLELINE);
    }
    // The corners are at 139 and 37 because a RECT's right and bottom edges lie just outside it.
    // The last point repeats the first, since Polyline does not close a figure.
    const POINT frame[5] = {{10, 3}, {10, 37}, {139, 37}, {139, 3}, {10, 3}};
    Polyline(dc, frame, 5);
}

namespace {

// Outlines the listed entries with the level's highlight pen on the frame bitmap, then on the
// window.
void OutlineEntries(MapRenderer& renderer, const DisplayLists& lists, const FeatureDisplayEntry* const* entries,
                    int count, HBITMAP frame) {
    const LevelStyle* level = renderer.Level();
    if (level == nullptr || count == 0) return;
    const OwnedPen pen(CreatePen(PS_SOLID, level->highlightWidth, level->highlightColour));
    auto outline = [&](HDC dc) {
        if (dc == nullptr) return;
        // The pen is selected per DC and released when the lambda returns, so it is no longer in
        // use when the pen itself is deleted at the end of the function.
        const SelectedObject selected(dc, pen.Get());
        for (int i = 0; i < count; ++i) {
            const int points = EntryPoints(renderer, lists, *entries[i]);
            // A damaged entry is skipped on its own here, and the remaining entries are still
            // outlined.
            if (points > 0) Polyline(dc, renderer.m_scratch.get(), points);
        }
    };
    // Drawing on the frame bitmap as well keeps it in step with the window, so a repaint from that
    // bitmap still shows the outline. A null frame limits the outline to the window.
    if (frame != nullptr) {
        const BitmapDc onFrame(WindowDc(renderer.Window()).Dc(), frame);
        outline(onFrame.Dc());
    }
    outline(WindowDc(renderer.Window()).Dc());
}

}  // namespace

// Outlines one area, given by its index in the display lists, if its class is marked for
// highlighting. An index out of range or an unmarked class returns before the window is refreshed.
void MapRenderer::FlashArea(int index, HBITMAP frame) {
    const DisplayLists* lists = Lists();
    const LevelStyle* level = Level();
    if (Window() == nullptr || m_suspend || lists == nullptr || level == nullptr) return;
    if (index < 0 || index >= lists->areaCount) return;
    const AreaClassStyle* style = level->Area(lists->areas[index].record.featureClass);
    if (style == nullptr || style->highlight == 0) return;
    // Refreshed before outlining, so that the outline is the last thing drawn.
    RefreshWindow();
    const FeatureDisplayEntry* entry = &lists->areas[index];
    OutlineEntries(*this, *lists, &entry, 1, frame);
}

namespace {

// Most road entries outlined at once; further matches are silently left out.
constexpr int kSameNameCapacity = 89;

bool RoadHighlighted(const LevelStyle& level, const FeatureDisplayEntry& entry) {
    const RoadClassStyle* road = level.Road(entry.record.featureClass);
    return road != nullptr && road->highlight != 0;
}

// The road entry with key `id` and every highlighted road entry that shares its whole name.
int FindRoadsWithSameName(const DisplayLists& lists, const LevelStyle& level, LONG id,
                          std::array<const FeatureDisplayEntry*, kSameNameCapacity>& found) {
    const FeatureDisplayEntry* picked = nullptr;
    for (int i = 0; i < lists.lineCount && picked == nullptr; ++i) {
        // Several entries can carry the same key; the first one whose class allows highlighting is
        // taken.
        if (lists.lines[i].record.id == id && RoadHighlighted(level, lists.lines[i])) picked = &lists.lines[i];
    }
    if (picked == nullptr) return 0;
    // A road without a name is outlined alone, as comparing empty names would match every other
    // unnamed road.
    if (picked->name == nullptr || picked->name[0] == 0) {
        found[0] = picked;
        return 1;
    }
    int count = 0;
    for (int i = 0; i < lists.lineCount && count < kSameNameCapacity; ++i) {
        const FeatureDisplayEntry& entry = lists.lines[i];
        // The picked entry meets this test itself, so it needs no separate adding. The stored
        // pointers refer into the display lists and are valid only while those lists stay
        // unchanged.
        if (RoadHighlighted(level, entry) && entry.name != nullptr && WStrCmp(entry.name, picked->name) == 0) {
            found[count++] = &entry;
        }
    }
    return count;
}

}  // namespace

// Outlines the road with the given key together with all its namesakes in the display lists. The
// window is refreshed even when the key matches nothing, and OutlineEntries then returns at once
// for a count of 0.
void MapRenderer::FlashRoadsByName(LONG roadId, HBITMAP frame) {
    const DisplayLists* lists = Lists();
    const LevelStyle* level = Level();
    if (Window() == nullptr || m_suspend || lists == nullptr || level == nullptr) return;
    RefreshWindow();
    std::array<const FeatureDisplayEntry*, kSameNameCapacity> found{};
    const int count = FindRoadsWithSameName(*lists, *level, roadId, found);
    OutlineEntries(*this, *lists, found.data(), count, frame);
}

/*
 * Draws the tilted map in two stages. DrawBaseMap3D paints areas, grid, roads, route, callouts and
 * flags in perspective onto the base bitmap, and ComposeMap3D copies that base up by m_offset3d
 * rows before adding POI icons and the vehicle. Shapes pass from the shared scratch buffer through
 * the point buffer, which holds one cut shape at a time, and then through the projection, so each
 * must be drawn before the next is loaded. Both stages use the same label table and clear it
 * before placing anything.
 */
#include "display/PerspectiveView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "display/LabelOccupancy.h"
#include "display/MapLabels.h"
#include "display/MapRenderer.h"
#include "display/NavigationPanels.h"
#include "display/PlanView.h"
#include "display/RouteOverlay.h"
#include "display/SegmentGeometry.h"
#include "display/StyleProfile.h"
#include "display/TextFields.h"
#include "display/ViewState.h"
#include "engine/Geodesy.h"
#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "engine/ViewQuery.h"
#include "guidance/RouteManager.h"
#include "places/MyPoiStore.h"
#include "wstr.h"

namespace {

constexpr int kAreaSectionKind = int(SectionKind::kAreaLayer);
constexpr int kIconCell = 24;
constexpr int kIconShadowWidth = 30;
constexpr int kIconShadowHeight = 17;
constexpr int kVehicleShadowWidth = 42;
constexpr int kVehicleShadowHeight = 15;
constexpr int kCalloutTextChars = 511;
constexpr int kPoiNameChars = 63;

// The projected outline of the point buffer filled with the brush and pen selected.
void FillProjectedOutline(MapRenderer& renderer, HDC dc) {
    const int count = renderer.m_pointBuffer.OutlineCount();
    if (count == 0) return;
    // The array is not grown: the point buffer's count must stay within kRibbonOutlineCapacity.
    std::array<POINT, kRibbonOutlineCapacity> projected;
    const POINT* outline = renderer.m_pointBuffer.Outline();
    // Vertices too near the eye are moved to the nearest row instead of dropped, which would cut
    // corners off the shape.
    for (int i = 0; i < count; ++i) projected[i] = ProjectHeld(renderer.m_perspective, outline[i].x, outline[i].y);
    Polygon(dc, projected.data(), count);
}

// The clipped centre line of the point buffer projected as a thin line with the pen selected.
void DrawProjectedCentreLine(MapRenderer& renderer, HDC dc) {
    const int count = renderer.m_pointBuffer.ClippedCount();
    if (count < 2) return;
    std::array<POINT, kRibbonOutlineCapacity> projected;
    const POINT* clipped = renderer.m_pointBuffer.Clipped();
    for (int i = 0; i < count; ++i) projected[i] = ProjectHeld(renderer.m_perspective, clipped[i].x, clipped[i].y);
    Polyline(dc, projected.data(), count);
}

// A long polyline in chunks of what the point buffer takes at once, consecutive chunks sharing a
// point: each chunk cut and widened, then filled in perspective (or, for a thin line, its centre
// line drawn).
void DrawRibbon(MapRenderer& renderer, HDC dc, const POINT* points, int count, int halfWidth, bool thin) {
    int start = 0;
    while (start < count) {
        // Steps back to the last point already used, so that two chunks meet without a gap. If the
        // first chunk takes points 0 to 99, start is 100 and the next chunk begins at 99. A chunk
        // that then uses just one point has made no progress.
        if (start > 0) --start;
        const int used = ClipAndWidenPolyline(renderer.m_pointBuffer, points + start, count - start, halfWidth);
        // Every chunk after the first must get past the shared point, or the line is done.
        if (used <= (start > 0 ? 1 : 0)) break;
        start += used;
        if (thin) {
            DrawProjectedCentreLine(renderer, dc);
        } else {
            FillProjectedOutline(renderer, dc);
        }
    }
}

// Casings or inner ribbons of every road, from the last entry to the first.
void DrawRoadLayer3D(MapRenderer& renderer, HDC dc, bool casing) {
    const DisplayLists* lists = renderer.Lists();
    const LevelStyle* level = renderer.Level();
    if (lists == nullptr || level == nullptr) return;
    std::array<OwnedBrush, kStyleRoadClassCount> brushes;
    std::array<OwnedPen, kStyleRoadClassCount> pens;
    std::array<OwnedPen, kStyleRoadClassCount> dashed;
    // The width that picks the tool here picks it again in the drawing loop, so the two tests must
    // agree: a dashed class has just a dashed pen, the others a brush and a solid pen.
    for (int k = 0; k < kStyleRoadClassCount; ++k) {
        const RoadClassStyle& road = level->roads[k];
        const COLORREF colour = casing ? road.casingColour : road.innerColour;
        if ((casing ? road.casingWidth : road.innerWidth) == kStyleDashedPen) {
            dashed[k].Reset(CreatePen(PS_DASH, 1, colour));
        } else {
            brushes[k].Reset(CreateSolidBrush(colour));
            pens[k].Reset(CreatePen(PS_SOLID, 1, colour));
        }
    }
    // Declared after the pens and brushes so that it is destroyed before them: the context gets
    // its old objects back while the selected ones still exist.
    const SavedDc saved(dc);
    // Going backwards leaves the first entries of the list on top where roads cross.
    for (int i = lists->lineCount - 1; i >= 0; --i) {
        const FeatureDisplayEntry& entry = lists->lines[i];
        const int k = entry.record.featureClass;
        // The style and tool arrays end at kStyleRoadClassCount, so a higher class must not index
        // them.
        if (k >= kStyleRoadClassCount) continue;
        const int width = casing ? level->roads[k].casingWidth : level->roads[k].innerWidth;
        if (width == 0) continue;
        const int count = EntryPoints(renderer, *lists, entry);
        if (count < 0) break;   // damaged geometry: the rest of the layer is left out
        if (width == kStyleDashedPen) {
            // Ferries and borders: a thin dashed line, as in the plan view.
            SelectObject(dc, dashed[k].Get());
            DrawRibbon(renderer, dc, renderer.m_scratch.get(), count, 1, true);
            continue;
        }
        SelectObject(dc, pens[k].Get());
        SelectObject(dc, brushes[k].Get());
        DrawRibbon(renderer, dc, renderer.m_scratch.get(), count, RoadRibbonHalfWidth(width), false);
    }
}

// A line of the flat image between two screen points, tilted when asked.
void DrawGridLine(MapRenderer& renderer, HDC dc, MapPoint a, MapPoint b, int project) {
    // The flat coordinates stay in use unless project is 1. Then the segment is cut at the nearest
    // row, and one wholly behind it is not drawn.
    POINT ends[2] = {{a.x, a.y}, {b.x, b.y}};
    if (project == 1 &&
        !ProjectSegment(renderer.m_perspective, PointD{double(a.x), double(a.y)}, PointD{double(b.x), double(b.y)},
                        &ends[0], &ends[1])) {
        return;
    }
    Polyline(dc, ends, 2);
}

// The square of half-size `half` around a point.
RECT Around(LONG x, LONG y, LONG half) { return RECT{x - half, y - half, x + half, y + half}; }

// The shared drawing of a POI or My POI icon at projected point (px, py) of the base: the place
// in the label table, the shadow under it taken from the base, the icon cell and the name.
class BubbleDrawer {
public:
    // The icon strip and the base stay selected for as long as this object lives, so neither can
    // be selected into another context meanwhile. The strip is one row of 24-pixel cells: a width
    // of 240 gives 10 cells, and a partial cell at the end does not count.
    BubbleDrawer(MapRenderer& renderer, HDC dc)
        : m_renderer(renderer), m_dc(dc), m_icons(dc, renderer.m_poiIcons[2].Get()),
          m_base(dc, renderer.m_base.Get()) {
        const SIZE strip = panel::BitmapSize(renderer.m_poiIcons[2].Get());
        m_cells = strip.cx / kIconCell;
    }

    // Draw uses the cell number unchecked as a source offset, so callers ask here first.
    bool HasCell(int cell) const { return cell >= 0 && cell < m_cells && m_icons.Dc() != nullptr; }

    // 1 when the icon was placed and drawn.
    int Draw(LONG px, LONG py, int cell, const WCHAR* name, bool withName) {
        LabelOccupancy* labels = m_renderer.m_labels.get();
        // A refused place drops shadow, icon and name together, and the 0 keeps the entry out of
        // the caller's count. Without a label table nothing is refused.
        if (labels != nullptr && !labels->Place(Around(px, py, kIconCell / 2))) return 0;
        const LONG offset = m_renderer.m_offset3d;
        // Drawn before the icon so that the icon covers it. The position is given in base rows, as
        // DrawShadow reads the base there and subtracts the offset itself when it draws.
        DrawShadow(px - 10, py - 3, kIconShadowWidth, kIconShadowHeight, kIconShadowHeight,
                   m_renderer.m_iconShadow.Get());
        BitBlt(m_dc, px - kIconCell / 2, py - offset - kIconCell / 2, kIconCell, kIconCell, m_icons.Dc(),
               cell * kIconCell, 0, SRCCOPY);
        // The name claims a place of its own; if that is refused the icon stays and still counts
        // as drawn.
        if (withName && name != nullptr && name[0] != 0) DrawName(px, py - offset - 4, name);
        return 1;
    }

    // A shadow of w x h pixels of the base at (x, y), darkened and cut to the mask, put on the
    // composite at the same place of the picture (drawn `shownHeight` rows high).
    void DrawShadow(LONG x, LONG y, LONG w, LONG h, LONG shownHeight, HBITMAP mask) {
        OffscreenCanvas& canvas = m_renderer.m_canvas;
        // The tint and cut below work on the used size, so they may run only after this copy has
        // set it to w x h.
        if (mask == nullptr || m_base.Dc() == nullptr || !canvas.CopyToCanvas(m_base.Dc(), x, y, w, h)) return;
        // Black with all three flags has offset 0, so divisor 2 simply halves each channel: 200
        // becomes 100.
        canvas.TintCanvas(RGB(0, 0, 0), 2, 1, 1, 1);
        // The mask has to be exactly w x h pixels; CutOutCanvas leaves the image uncut for another
        // size.
        canvas.CutOutCanvas(mask);
        LONG usedW = 0, usedH = 0;
        // The image must leave the canvas's context before BitmapDc below can select it.
        HBITMAP image = canvas.DetachCanvas(&usedW, &usedH);
        if (image == nullptr) return;
        const LONG top = y - m_renderer.m_offset3d;
        {
            const BitmapDc maskDc(m_dc, mask);
            // First half of a masked copy. Where the mask is 255 the composite survives the AND,
            // and the OR below adds the 0 left by the cut. Where it is 0 the composite is cleared,
            // and the OR puts in the darkened base pixel, for instance 100.
            BitBlt(m_dc, x, top, w, shownHeight, maskDc.Dc(), 0, 0, SRCAND);
        }
        {
            const BitmapDc imageDc(m_dc, image);
            BitBlt(m_dc, x, top, w, shownHeight, imageDc.Dc(), 0, 0, SRCPAINT);
        }
        // Comes after imageDc has gone out of scope and let the bitmap go. Without it the canvas
        // would refuse the next shadow's copy.
        canvas.ReattachCanvas();
    }

private:
    void DrawName(LONG px, LONG bottom, const WCHAR* name) {
        const LevelStyle* level = m_renderer.Level();
        WCHAR text[kPoiNameChars + 1];
        // Just the part before the first '|' is shown, at most 63 characters; the terminator below
        // holds for a field that fills the buffer.
        GetFirstField(name, u'|', text, kPoiNameChars);
        text[kPoiNameChars] = 0;
        if (text[0] == 0 || level == nullptr) return;
        SIZE extent = {};
        GetTextExtentPoint32W(m_dc, text, static_cast<int>(WStrLen(text)), &extent);
        // Centred on px and standing on `bottom`: a text 40 wide reaches from px - 21 to px + 20.
        // The extent depends on the font selected in m_dc, so a PoiFont has to be alive during the
        // call.
        const RECT rect{px - extent.cx / 2 - 1, bottom - extent.cy, px + extent.cx / 2, bottom};
        LabelOccupancy* labels = m_renderer.m_labels.get();
        if (labels != nullptr && !labels->Place(rect)) return;
        const FontStyle& font = level->poiFont;
        const UINT format = DT_CENTER | DT_SINGLELINE | DT_NOCLIP;
        if (FontHasHalo(font)) {
            DrawHaloText(m_dc, text, rect, font.textColour, font.haloColour, format);
        } else {
            DrawColorText(m_dc, text, rect, font.textColour, format);
        }
    }

    MapRenderer& m_renderer;
    HDC m_dc;
    BitmapDc m_icons;
    BitmapDc m_base;
    int m_cells = 0;
};

// The POI font of the level selected into dc for the life of this object.
class PoiFont {
public:
    // The members are initialised in the order they are declared and destroyed in reverse, so the
    // font is deselected before it is deleted. Their order must stay.
    PoiFont(HDC dc, const LevelStyle& level)
        : m_font(CreatePointFont(dc, level.poiFont.points, FontWeight(level.poiFont))), m_selected(dc, m_font.Get()) {}

private:
    OwnedFont m_font;
    SelectedObject m_selected;
};

}  // namespace

int RoadRibbonHalfWidth(int penWidth) {
    // A half-width over the limit falls back to 5, not to the limit itself. The halving drops the
    // remainder: width 9 gives 4, and width 1 gives 0.
    const int half = penWidth / 2;
    return half > kRibbonHalfWidthLimit ? 5 : half;
}

void CutCalloutText(WCHAR* text, int limit) {
    if (static_cast<int>(WStrLen(text)) <= limit) return;
    // With limit 10, a text of 14 characters keeps 8 and becomes 11 long with the dots. A limit
    // below 2 leaves the dots alone. The buffer must hold kCalloutTextChars + 1 characters, the
    // size passed to WStrCat.
    const int kept = limit < 2 ? 0 : limit - 2;
    text[kept] = 0;
    WStrCat(text, kCalloutTextChars + 1, u"...");
}

void DrawAreas3D(MapRenderer& renderer, HDC dc) {
    const DisplayLists* lists = renderer.Lists();
    const StyleTable* table = renderer.Table();
    if (lists == nullptr || table == nullptr || renderer.Database() == nullptr) return;
    // The database may have more area classes than the style table, or fewer. Brushes past the
    // smaller count stay empty, and the loop below skips areas of those classes.
    const int classes = std::min(renderer.Database()->SectionCount(kAreaSectionKind), kStyleAreaClassCount);
    std::array<OwnedBrush, kStyleAreaClassCount> brushes;
    std::array<OwnedPen, kStyleAreaClassCount> pens;
    for (int k = 0; k < classes; ++k) {
        brushes[k].Reset(CreateSolidBrush(table->AreaColour(k)));
        pens[k].Reset(CreatePen(PS_SOLID, 1, table->AreaColour(k)));
    }
    const SavedDc saved(dc);
    for (int i = lists->areaCount - 1; i >= 0; --i) {
        const FeatureDisplayEntry& entry = lists->areas[i];
        const int k = entry.record.featureClass;
        if (k >= kStyleAreaClassCount || !brushes[k]) continue;
        const int count = EntryPoints(renderer, *lists, entry);
        // A negative count means damaged geometry and ends the layer, as it does for roads.
        if (count < 0) break;
        // The clamped polygon becomes the point buffer's outline, which FillProjectedOutline reads
        // next; another shape loaded in between would replace it.
        ClampPolygon(renderer.m_pointBuffer, renderer.m_scratch.get(), count);
        SelectObject(dc, pens[k].Get());
        SelectObject(dc, brushes[k].Get());
        FillProjectedOutline(renderer, dc);
    }
}

void DrawRoadCasings3D(MapRenderer& renderer, HDC dc) { DrawRoadLayer3D(renderer, dc, true); }

void DrawRoadRibbons3D(MapRenderer& renderer, HDC dc) { DrawRoadLayer3D(renderer, dc, false); }

void DrawMapGrid3D(MapRenderer& renderer, HDC dc, int project) {
    const LevelStyle* level = renderer.Level();
    MapDatabase* database = renderer.Database();
    if (level == nullptr || database == nullptr || renderer.View() == nullptr || level->gridWidth == 0) return;
    // Held in 64 bits so that stepping past the last coordinate cannot overflow.
    const int64_t s = level->gridSpacing;
    if (s <= 0) return;   // a spacing of none would divide by zero
    // The remainder of a negative number is negative, hence the second step: -30 becomes 330.
    const int rotation = (renderer.View()->Rotation() % 360 + 360) % 360;
    // Rows left out at the bottom when the world range is measured. Rotation 0 or 345 gives 0, 45
    // gives 30, and 60 gives 35; the later test overrides the earlier one.
    int margin = 30;
    if (rotation < 30 || rotation > 330) margin = 0;
    if (rotation != 0 && rotation % 30 == 0) margin = 35;
    const LONG w = renderer.ScreenWidth(), h = renderer.ScreenHeight();
    const POINT corners[4] = {{-10, 0}, {-10, h - margin}, {w + 10, h - margin}, {w + 10, 0}};
    // On a rotated map a different corner can hold each extreme, so all four are turned into world
    // coordinates and enclosed.
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (const POINT& corner : corners) {
        const MapPoint p = database->ScreenToWorld(corner.x, corner.y);
        minX = std::min<int64_t>(minX, p.x), maxX = std::max<int64_t>(maxX, p.x);
        minY = std::min<int64_t>(minY, p.y), maxY = std::max<int64_t>(maxY, p.y);
    }
    // A spacing so fine that the lines would run together shows no grid.
    if ((maxX - minX) / s > kGridLineLimit || (maxY - minY) / s > kGridLineLimit) return;
    const OwnedPen pen(CreatePen(PS_SOLID, level->gridWidth, level->gridColour));
    const SelectedObject selected(dc, pen.Get());
    auto line = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        DrawGridLine(renderer, dc, database->WorldToScreen(int32_t(x1), int32_t(y1)),
                     database->WorldToScreen(int32_t(x2), int32_t(y2)), project);
    };
    // Lines stand on multiples of the spacing, so they keep their place in the world while the map
    // moves. With minX 1050 and spacing 100 the first is at 1100.
    for (int64_t x = (minX / s + 1) * s; x < maxX; x += s) line(x, minY, x, maxY);
    for (int64_t y = (minY / s + 1) * s; y < maxY; y += s) line(maxX, y, minX, y);
}

void DrawScreenGrid3D(MapRenderer& renderer, HDC dc, int project) {
    const LevelStyle* level = renderer.Level();
    const ViewState* view = renderer.View();
    if (level == nullptr || view == nullptr || level->gridWidth == 0 || level->gridSpacing <= 0) return;
    const LONG s10 = view->ScaleX10();
    if (s10 <= 0) return;   // no scale: no distance per pixel to space the lines by
    const LONG w = renderer.ScreenWidth(), h = renderer.ScreenHeight();
    // Added in 64 bits and checked before it is narrowed for the distance call.
    const int64_t east = int64_t(view->CentreX()) + level->gridSpacing;
    if (east > INT32_MAX) return;
    const double d = GreatCircleDistance(view->CentreX(), view->CentreY(), int32_t(east), view->CentreY());
    // Pixels covered by one spacing eastwards at the centre's latitude. With w = 800, d = 50 and
    // s10 = 4000 the step is 800 * 50 / 4000 * 10 = 100.
    const double step = std::trunc(double(w) * d / s10 * 10.0);
    // Written as a negation so that NaN is refused too. A step under 1 would truncate to 0 and the
    // loops below would not end; the upper bound keeps the value in range for the conversion to
    // LONG.
    if (!(step >= 1.0) || step > double(w) * 4.0 * kGridLineLimit) return;
    const LONG pixels = static_cast<LONG>(step);
    const OwnedPen pen(CreatePen(PS_SOLID, level->gridWidth, level->gridColour));
    const SelectedObject selected(dc, pen.Get());
    auto line = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        DrawGridLine(renderer, dc, MapPoint{x1, y1}, MapPoint{x2, y2}, project);
    };
    // Vertical lines spread both ways from the middle column, and the second loop starts one step
    // to the left so the middle is not drawn twice. With w = 800 and step 150 they stand at 400,
    // 550 and 700, then 250 and 100.
    for (LONG x = w / 2; x < w; x += pixels) line(x, 0, x, h);
    for (LONG x = w / 2 - pixels; x >= 0; x -= pixels) line(x, 0, x, h);
    for (LONG y = 0; y < h; y += pixels) line(0, y, w, y);
}

void DrawRouteRibbon3D(MapRenderer& renderer, HDC dc, const RouteOverlayLists& overlay) {
    const LevelStyle* level = renderer.Level();
    if (level == nullptr || level->routeWidth == 0 || overlay.entries == nullptr) return;
    // A style width of 0 hides the route altogether, while a width of 1 halves to 0 and is drawn
    // with 5 instead. The same number is the outline pen's width, so the ribbon shows somewhat
    // wider than the filled shape.
    int half = level->routeWidth / 2;
    if (half == 0) half = 5;
    const OwnedBrush brush(CreateSolidBrush(level->routeColour));
    const OwnedPen pen(CreatePen(PS_SOLID, half, level->routeColour));
    const SelectedObject brushSelected(dc, brush.Get());
    const SelectedObject penSelected(dc, pen.Get());
    for (int i = 0; i < overlay.count; ++i) {
        const FeatureDisplayEntry& entry = overlay.entries[i];
        // An entry with more points than the scratch buffer holds loses its tail rather than
        // overrunning the buffer.
        const int count = std::min<int>(entry.record.pointCount, renderer.m_scratchCapacity);
        if (entry.points == nullptr || count < 1) continue;
        for (int j = 0; j < count; ++j) renderer.m_scratch[j] = POINT{entry.points[j].x, entry.points[j].y};
        DrawRibbon(renderer, dc, renderer.m_scratch.get(), count, half, false);
    }
}

void DrawRoadCallouts3D(MapRenderer& renderer, HDC dc, LONG currentRoadId) {
    const DisplayLists* lists = renderer.Lists();
    const LevelStyle* level = renderer.Level();
    MapDatabase* database = renderer.Database();
    if (lists == nullptr || level == nullptr || database == nullptr) return;
    SearchResult own{};
    // The current road is matched by name, so its other pieces get no callout either. With id -1
    // or a failed lookup no road is skipped, and `own.name` is not read.
    const bool skipOwn = currentRoadId != -1 && database->LineInfo(currentRoadId, &own) == 1;
    RECT search = renderer.ClientRect();
    // Leaves the top 80 rows of the flat image, the far end of the tilted picture, out of the
    // search for a callout's point.
    search.top += 80;
    OwnedFont font;
    const SavedDc saved(dc);
    int previousClass = -1;
    int placed = 0;
    WCHAR text[kCalloutTextChars + 1];
    for (int i = 0; i < lists->lineCount; ++i) {
        const FeatureDisplayEntry& entry = lists->lines[i];
        const int k = entry.record.featureClass;
        const FontStyle* style = level->RoadFont(k);
        if (style == nullptr || style->points == 0 || entry.name == nullptr || entry.name[0] == 0) continue;
        // Counts callouts really drawn; entries skipped for their name, point or place do not use
        // up the limit.
        if (placed >= level->roadLabelLimit) break;
        if (skipOwn && WStrCmp(entry.name, own.name) == 0) continue;
        if (k != previousClass) {
            // Takes the previous class's font out of the context first, because Reset deletes it
            // and a selected font must not be deleted. Neighbouring entries of one class share a
            // font.
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
            font.Reset(CreatePointFont(dc, style->points, FontWeight(*style)));
            SelectObject(dc, font.Get());
            previousClass = k;
        }
        const int count = EntryPoints(renderer, *lists, entry);
        if (count <= 0) continue;
        GetFirstField(entry.name, u'|', text, kCalloutTextChars);
        text[kCalloutTextChars] = 0;
        const int index = FindVisiblePoint(search, entry.points, count);
        if (index < 0) continue;
        const POINT* p = renderer.m_scratch.get();
        double x = p[index].x, y = p[index].y;
        // A line of two points, or one visible from its first point, is labelled in the middle of
        // its first segment: (100, 200) and (300, 240) give (200, 220). Otherwise the callout
        // stands on the visible vertex itself.
        if (count >= 2 && (count == 2 || index == 0)) {
            x = (p[0].x + p[1].x) / 2.0;
            y = (p[0].y + p[1].y) / 2.0;
        }
        POINT anchor{};
        // An anchor too near the eye drops the callout; holding it to the nearest row would point
        // at a wrong place.
        if (!ProjectInFront(renderer.m_perspective, x, y, &anchor)) continue;
        // The text has to be shortened before it is measured, since the box is sized from its
        // extent.
        CutCalloutText(text, level->calloutCharLimit);
        const int length = static_cast<int>(WStrLen(text));
        SIZE extent = {};
        GetTextExtentPoint32W(dc, text, length, &extent);
        const LONG ax = anchor.x, ay = anchor.y;
        // For anchor (300, 200) and a text of 60 x 16 the box spans x 288 to 352 and y 174 to 191.
        // The claimed area runs from y 169 to 205, so it also covers the pointer and a little room
        // around it.
        const RECT box{ax - 12, ay - extent.cy - 10, ax + extent.cx - 8, ay - 9};
        const RECT taken{box.left, box.top - 5, box.right, ay + 5};
        // Claimed under the full name, not the shortened text, so two roads that are cut to the
        // same letters stay distinct.
        if (renderer.m_labels != nullptr && !renderer.m_labels->PlaceNamed(taken, entry.name)) continue;
        {
            const OwnedBrush fill(CreateSolidBrush(style->haloColour));
            FillRect(dc, &box, fill.Get());
        }
        DrawRectOutline(dc, RECT{box.left, box.top, box.right - 1, box.bottom - 1}, 1, kCalloutFrame);
        {
            const OwnedBrush white(CreateSolidBrush(RGB(255, 255, 255)));
            const OwnedPen edge(CreatePen(PS_SOLID, 1, kCalloutFrame));
            const SelectedObject brushSelected(dc, white.Get());
            const SelectedObject penSelected(dc, edge.Get());
            // The tip is the anchor on the road and the base meets the lower edge of the box.
            const POINT pointer[3] = {{ax - 5, ay - 9}, {ax, ay}, {ax + 5, ay - 9}};
            Polygon(dc, pointer, 3);
        }
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
        if (FontHasHalo(*style)) {
            DrawHaloText(dc, text, box, style->textColour, style->haloColour, format);
        } else {
            DrawColorText(dc, text, box, style->textColour, format);
        }
        ++placed;
    }
}

void DrawRouteFlags3D(MapRenderer& renderer, HDC dc) {
    const RouteManager* routes = renderer.Routes();
    MapDatabase* database = renderer.Database();
    if (routes == nullptr || database == nullptr) return;
    auto flag = [&](const RoutePoint& point, HBITMAP bitmap) {
        // A snapped position with either coordinate 0 counts as not set and gets no flag.
        if (point.snap.footX == 0 || point.snap.footY == 0 || bitmap == nullptr) return;
        const MapPoint p = database->WorldToScreen(point.snap.footX, point.snap.footY);
        POINT at{};
        if (!ProjectInFront(renderer.m_perspective, p.x, p.y, &at)) return;
        // The flag's lower left corner stands on the point; image left, mask right.
        panel::DrawMasked(dc, bitmap, at.x, at.y - 32, 32, 32, 0, 32);
    };
    flag(routes->Start(), renderer.m_flagStart.Get());
    for (int i = 0; i < routes->DestinationCount(); ++i) {
        flag(routes->Destination(i), i == 0 ? renderer.m_flagFirst.Get() : renderer.m_flagFurther.Get());
    }
}

void DrawPoiBubbles3D(MapRenderer& renderer, HDC dc) {
    const DisplayLists* lists = renderer.Lists();
    const LevelStyle* level = renderer.Level();
    // A POI font of size 0 switches off the whole layer, icons included.
    if (lists == nullptr || level == nullptr || level->poiFont.points == 0) return;
    const PoiFont font(dc, *level);
    BubbleDrawer bubbles(renderer, dc);
    int placed = 0;
    for (int i = 0; i < lists->poiCount; ++i) {
        const PoiDisplayEntry& poi = lists->pois[i];
        POINT at{};
        // The anchor is taken 12 rows above the POI in the flat image, before projection, so the
        // shift shrinks with distance like the map itself.
        if (bubbles.HasCell(poi.type) && ProjectInFront(renderer.m_perspective, poi.x, poi.y - 12.0, &at)) {
            // Draw returns 0 for an icon that found no place, so the limit below counts the icons
            // shown.
            placed += bubbles.Draw(at.x, at.y, poi.type, poi.name, StyleHasLabel(level->PoiStyle(poi.type)));
        }
        if (placed >= level->poiIconLimit) break;
    }
}

void DrawMyPoiBubbles3D(MapRenderer& renderer, HDC dc) {
    const MyPoiStore* store = renderer.MyPoi();
    const LevelStyle* level = renderer.Level();
    MapDatabase* database = renderer.Database();
    if (store == nullptr || store->Count() == 0 || level == nullptr || database == nullptr) return;
    const PoiFont font(dc, *level);
    BubbleDrawer bubbles(renderer, dc);
    const RECT client = renderer.ClientRect();
    for (int i = 0; i < store->Count(); ++i) {
        const MyPoiEntry& entry = store->At(i)->entry;
        const MapPoint p = database->WorldToScreen(entry.x, entry.y);
        // Tested in flat coordinates, before the projection and the style lookup, with the right
        // and bottom edges excluded.
        if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) continue;
        const BYTE style = level->PoiStyle(entry.category);
        if (!StyleIsVisible(style) || !bubbles.HasCell(entry.category)) continue;
        POINT at{};
        if (!ProjectInFront(renderer.m_perspective, p.x, p.y, &at)) continue;
        // Here a font of size 0 removes just the names; the icons are still drawn, unlike in
        // DrawPoiBubbles3D.
        bubbles.Draw(at.x, at.y, entry.category, entry.name, StyleHasLabel(style) && level->poiFont.points != 0);
    }
}

void DrawVehicle3D(MapRenderer& renderer, HDC dc) {
    const RouteManager* routes = renderer.Routes();
    MapDatabase* database = renderer.Database();
    // Both coordinates at 0 mean that there is no position to show.
    if (routes == nullptr || database == nullptr || (routes->MapCentreX() == 0 && routes->MapCentreY() == 0)) return;
    const MapPoint p = database->WorldToScreen(routes->MapCentreX(), routes->MapCentreY());
    POINT at{};
    if (!ProjectInFront(renderer.m_perspective, p.x, p.y, &at)) return;
    if (renderer.m_vehicleShadow) {
        BubbleDrawer shadow(renderer, dc);
        // Starts 21 pixels to the left, half the shadow's width of 42. All 15 rows are prepared,
        // since the mask must match the copied size, but 14 are shown.
        shadow.DrawShadow(at.x - 21, at.y + 6, kVehicleShadowWidth, kVehicleShadowHeight, kVehicleShadowHeight - 1,
                          renderer.m_vehicleShadow.Get());
    }
    const SIZE size = panel::BitmapSize(renderer.m_vehicle3d.Get());
    // The bitmap holds three equal frames side by side: two images, then their common mask. At 96
    // pixels wide f is 32, the second image starts at 32 and the mask at 64. Without a bitmap f is
    // 0 and the vehicle is left out.
    const LONG f = size.cx / 3;
    if (f == 0) return;
    const LONG image = renderer.m_renderNight == 2 ? f : 0;
    // Centred on the projected point and raised by the offset, because the composite shows the
    // base that many rows higher.
    panel::DrawMasked(dc, renderer.m_vehicle3d.Get(), at.x - f / 2, at.y - size.cy / 2 - renderer.m_offset3d, f,
                      size.cy, image, 2 * f);
}

void MapRenderer::DrawBaseMap3D(LONG currentRoadId) {
    if (!m_base) return;
    const BitmapDc base(WindowDc(Window()).Dc(), m_base.Get());
    HDC dc = base.Dc();
    if (dc == nullptr) return;
    // Every row the composite shows, which reaches the offset below the screen.
    const LevelStyle* level = Level();
    if (level != nullptr) {
        const OwnedBrush brush(CreateSolidBrush(level->background));
        const RECT rows{0, 0, ScreenWidth(), ScreenHeight() + m_offset3d};
        FillRect(dc, &rows, brush.Get());
    }
    SetBkMode(dc, TRANSPARENT);
    // From here each layer paints over the ones before it, so the order of the calls decides what
    // stays visible.
    DrawAreas3D(*this, dc);
    if (m_options.gridFormat == kGridAlongMap) {
        DrawMapGrid3D(*this, dc, 1);
    } else if (m_options.gridFormat == kGridOnScreen) {
        DrawScreenGrid3D(*this, dc, 1);
    }
    // All casings come before the first inner ribbon, so that where roads meet the ribbons run
    // into each other and no casing cuts across them.
    DrawRoadCasings3D(*this, dc);
    DrawRoadRibbons3D(*this, dc);
    const ComputedRoute* route = nullptr;
    // No overlay means no route to draw. `route` is filled by this call and used only inside this
    // block.
    if (const RouteOverlayLists* overlay = BuildRouteOverlay(&route)) {
        DrawRouteRibbon3D(*this, dc, *overlay);
        // Chooses the arrows to show and so has to run before DrawRouteArrows; both follow the
        // ribbon, which would otherwise cover them.
        SelectArrowRange(*this, *route, *overlay);
        DrawRouteArrows(*this, dc, 1);
        DrawManeuverArrows(*this, dc, *route, 1);
    }
    if (m_labels) {
        RECT bounds = ClientRect();
        // Keeps labels clear of the strip along the bottom of the window.
        bounds.bottom -= kBottomStripHeight;
        m_labels->SetBounds(bounds);
        m_labels->Clear();
    }
    // Callouts start with an empty label table and so compete only with each other. They come
    // after the route, so its ribbon cannot hide them.
    DrawRoadCallouts3D(*this, dc, currentRoadId);
    DrawRouteFlags3D(*this, dc);
}

void MapRenderer::ComposeMap3D() {
    if (!m_base || !m_composite) return;
    const BitmapDc composite(WindowDc(Window()).Dc(), m_composite.Get());
    HDC dc = composite.Dc();
    if (dc == nullptr) return;
    const LevelStyle* level = Level();
    if (level != nullptr) {
        const OwnedBrush brush(CreateSolidBrush(level->background));
        const RECT all{0, 0, ScreenWidth(), ScreenHeight()};
        FillRect(dc, &all, brush.Get());
    }
    {
        // What lay at base row y shows at row y - offset.
        const BitmapDc base(dc, m_base.Get());
        // Base row m_offset3d becomes the top row of the screen. The base must be released at the
        // end of this block, because BubbleDrawer selects it into a context of its own.
        BitBlt(dc, 0, 0, ScreenWidth(), ScreenHeight(), base.Dc(), 0, m_offset3d, SRCCOPY);
    }
    const SavedDc saved(dc);
    SetBkMode(dc, TRANSPARENT);
    // Drops the places claimed by the callouts in the base, so icons may cover them. POI and My
    // POI icons then share the table, and the POIs, drawn first, win a contested place.
    if (m_labels) m_labels->Clear();
    DrawPoiBubbles3D(*this, dc);
    DrawMyPoiBubbles3D(*this, dc);
    // Last, so that no icon or name covers the vehicle.
    DrawVehicle3D(*this, dc);
}

void MapRenderer::DrawArrowHead3D(HDC dc, LONG x, LONG y, int angle, COLORREF edge, COLORREF fill, int length,
                                  int halfWidth) {
    constexpr double kRadiansPerDegree = 3.1416 / 180.0;
    // Angle 0 points up the screen and 90 to the left, since y is subtracted for the tip. (x, y)
    // is the middle of the arrow's base.
    const double a = angle * kRadiansPerDegree;
    const double up = (angle + 90) * kRadiansPerDegree;
    // Tip and base corners are turned in the flat image and projected afterwards, so the arrow
    // lies on the tilted map and is foreshortened with it.
    const double flat[3][2] = {
        {double(x + LONG(std::trunc(length * std::cos(up)))), double(y - LONG(std::trunc(length * std::sin(up))))},
        {double(x + LONG(std::trunc(halfWidth * std::cos(a)))), double(y - LONG(std::trunc(halfWidth * std::sin(a))))},
        {double(x - LONG(std::trunc(halfWidth * std::cos(a)))), double(y + LONG(std::trunc(halfWidth * std::sin(a))))},
    };
    POINT triangle[3];
    for (int i = 0; i < 3; ++i) {
        // One corner too near the eye drops the whole arrow; moving that corner alone would bend
        // its direction.
        if (!ProjectInFront(m_perspective, flat[i][0], flat[i][1], &triangle[i])) return;
    }
    const OwnedBrush brush(CreateSolidBrush(fill));
    const OwnedPen pen(CreatePen(PS_SOLID, 1, edge));
    const SelectedObject brushSelected(dc, brush.Get());
    const SelectedObject penSelected(dc, pen.Get());
    Polygon(dc, triangle, 3);
}

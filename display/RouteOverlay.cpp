/*
 * Draws the computed route over the map: its line, the direction arrows along it, ribbons through
 * the manoeuvres, the flags, a cross at the raw GPS position and the vehicle picture.
 * SelectArrowRange has to run before the two arrow layers, because it matches the route lines in
 * view to a range of route steps and leaves that range in the renderer's shared RoutePieceShape.
 * Road shapes are then walked in map coordinates, their direction found by comparing road ends
 * with node positions, and converted to screen points afterwards. The ribbon path also lives in
 * the renderer and lasts only until the next one is built.
 */
#include "display/RouteOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/GdiObjects.h"
#include "display/MapArrows.h"
#include "display/MapRenderer.h"
#include "display/NavigationPanels.h"
#include "display/PointBuffer.h"
#include "display/ScreenPoints.h"
#include "display/StyleProfile.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "engine/RoadGraph.h"
#include "engine/RouteTypes.h"
#include "engine/SearchResult.h"
#include "engine/ShapePoints.h"
#include "engine/ViewQuery.h"
#include "guidance/RouteManager.h"

namespace {

// The stored shape of one road, read point by point from the mapped file.
struct LinkShape {
    SearchResult info{};
    const BYTE* stored = nullptr;
    int count = 0;

    // True only with geometry and at least two points. Callers lean on this: WalkLink clamps
    // segment numbers to 0..count - 2, which would be no valid range for a single point.
    bool Load(MapDatabase& database, int32_t link) {
        if (link == -1 || !database.LineInfo(link, &info)) return false;
        stored = database.LineGeometry(link);
        count = info.pointCount;
        return stored != nullptr && count >= 2;
    }
    // n is passed on unchecked, so callers keep it within 0..count - 1 after a successful Load.
    MapPoint At(int n) const {
        return StoredShapePoint(stored, info.absolute != 0, info.minX, info.minY, info.maxX, info.maxY, n);
    }
};

// Exact equality without tolerance: a road end that differs from its node by one unit counts as
// not joined to it.
bool SamePoint(const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; }

// On failure *point keeps its old value, so the result has to be tested before the point is used.
bool NodePoint(MapDatabase& database, int32_t node, MapPoint* point) {
    RoadNode record{};
    if (node == -1 || !database.ReadNode(node, &record)) return false;
    *point = MapPoint{record.x, record.y};
    return true;
}

}  // namespace

// ---- RoutePieceShape --------------------------------------------------------------------------

void RoutePieceShape::Clear() {
    m_count = 0;
    // The distance walked since the last arrow; zero makes a rebuild start its spacing afresh at
    // the beginning of the range.
    m_carried = 0;
}

// Whole degrees, 0..359, of point 1 as seen from point 2: 0 towards larger y, 90 towards smaller
// x, 180 towards smaller y, 270 towards larger x. Equal points give 0. Example: (3, 4) seen from
// (0, 0) has acos(4 / 5) = 36.87, rounded to 37, and with dx and dy both positive becomes 360 - 37
// = 323.
int RoutePieceShape::Bearing(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const double dx = static_cast<double>(x1) - x2;
    const double dy = static_cast<double>(y1) - y2;
    if (dx == 0) return dy > 0 ? 0 : (dy < 0 ? 180 : 0);
    if (dy == 0) return dx > 0 ? 270 : 90;
    const double len = std::sqrt(dx * dx + dy * dy);
    double w = std::acos(std::fabs(dy) / len) * 180 * 0.3183075308474215;
    // Rounded up from a first decimal of 5, else truncated.
    const double whole = std::floor(w);
    w = (w - whole) >= 0.5 ? whole + 1 : whole;
    int a = static_cast<int>(w);
    if (dx < 0 && dy > 0) {
        // a as it is
    } else if (dx < 0) {
        a = 180 - a;
    } else if (dy > 0) {
        a = 360 - a;
    } else {
        a = a + 180;
    }
    // A tiny angle rounds to 0 and the 360 - a case then yields 360; dx = 1, dy = 1000 ends up
    // here and becomes 0.
    if (a >= 360) a -= 360;
    return a;
}

void RoutePieceShape::AddArrow(int32_t x, int32_t y, int bearing) {
    // A zero in either coordinate counts as no position. Arrows past the capacity are dropped, so
    // a long range loses those at its far end.
    if (m_count >= kMaxArrows || x == 0 || y == 0) return;
    m_arrows[static_cast<size_t>(m_count++)] = Arrow{x, y, bearing};
}

// Places arrows along one straight piece from a to b, carrying the unused distance over to the
// next piece so that the spacing runs on through bends and road joints. Example: spacing 100, 30
// carried in, length 250 gives arrows 70 and 170 along and carries 80 out.
void RoutePieceShape::WalkSegment(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const double dx = static_cast<double>(bx) - ax;
    const double dy = static_cast<double>(by) - ay;
    const int64_t len = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
    const int bearing = Bearing(bx, by, ax, ay);
    // Leaves m_carried as it was and keeps the divisions by len below away from zero.
    if (len == 0) return;
    int64_t total = m_carried + len;
    // A total exactly equal to the spacing is carried too; the next piece then puts its arrow
    // right at its start, with ahead = 0.
    if (m_spacing >= total) {
        m_carried = total;
        return;
    }
    int64_t x = ax, y = ay;
    // Ends only because the spacing is not zero, which Build checks beforehand. Only the first
    // arrow of a piece is shortened by the carried distance; m_carried is 0 for the following
    // ones.
    while (m_spacing < total) {
        const int64_t ahead = m_spacing - m_carried;
        x += static_cast<int64_t>(static_cast<double>(ahead) * dx / static_cast<double>(len));
        y += static_cast<int64_t>(static_cast<double>(ahead) * dy / static_cast<double>(len));
        AddArrow(static_cast<int32_t>(x), static_cast<int32_t>(y), bearing);
        m_carried = 0;
        total -= m_spacing;
    }
    m_carried = total;
}

// Walks the part of step `k`'s link that the route travels. The link runs from the node of step
// k - 1 to the node of step k; on the start link only the part from the car's foot point to the
// node counts, on the end link only the part from the node to the destination's foot point,
// whichever way the link's points are stored.
void RoutePieceShape::WalkLink(MapDatabase& database, int k, const MapPoint& nodePoint) {
    const RouteStep& step = m_route->steps[k];
    LinkShape shape;
    if (!shape.Load(database, step.linkId)) return;
    const int n = shape.count;
    const bool isStart = step.linkId == m_route->start.linkId;
    const bool isEnd = step.linkId == m_route->end.linkId;
    // Segment j joins points j and j + 1, so n - 2 is the last one. The clamp keeps a segment
    // number that does not fit this shape from reading past its points.
    const int s = std::clamp(isStart ? m_route->start.segment : 0, 0, n - 2);
    const int e = std::clamp(isEnd ? m_route->end.segment : n - 2, 0, n - 2);
    const MapPoint startFoot{m_route->start.footX, m_route->start.footY};
    const MapPoint endFoot{m_route->end.footX, m_route->end.footY};
    // a is where travel enters the segment and b where it leaves, in either direction. When the
    // route starts and ends in the same segment both are replaced, and only the stretch between
    // the two foot points is walked.
    auto walk = [&](int j, MapPoint a, MapPoint b) {
        if (isStart && j == s) a = startFoot;
        if (isEnd && j == e) b = endFoot;
        WalkSegment(a.x, a.y, b.x, b.y);
    };
    // The step's node is where travel leaves the link. A closed loop has both ends there and is
    // taken in point order. If neither end matches, nothing is walked.
    if (SamePoint(nodePoint, shape.At(n - 1))) {
        // Travelled in point order: from the car (or P0) up to the destination (or the node).
        const int lo = isStart ? s : 0;
        const int hi = isEnd ? e : n - 2;
        for (int j = lo; j <= hi; ++j) walk(j, shape.At(j), shape.At(j + 1));
    } else if (SamePoint(nodePoint, shape.At(0))) {
        // Travelled against point order: the car's segment down to P0, or Pn-1 down to the
        // destination's segment.
        const int hi = isStart ? s : n - 2;
        const int lo = isEnd ? e : 0;
        for (int j = hi; j >= lo; --j) walk(j, shape.At(j + 1), shape.At(j));
    }
}

void RoutePieceShape::Build(MapDatabase* database) {
    Clear();
    m_database = database;
    // Step 0 is excluded because a link runs from the node of the step before it. A range
    // SelectArrowRange could not fill has -1 here, and a zero spacing would keep WalkSegment
    // looping.
    if (database == nullptr || m_spacing == 0 || m_route == nullptr || m_route->steps == nullptr ||
        m_route->stepCount < 2 || m_first <= 0 || m_last == -1 || m_last < m_first) {
        return;
    }
    const int last = std::min(m_last, m_route->stepCount - 1);
    for (int k = m_first; k <= last; ++k) {
        const RouteStep& step = m_route->steps[k];
        MapPoint nodePoint{};
        // A step without a link or a readable node is passed over; the carried distance goes on to
        // the next usable link.
        if (step.linkId == -1 || !NodePoint(*database, step.nodeId, &nodePoint)) continue;
        WalkLink(*database, k, nodePoint);
    }
}

// ---- Manoeuvre path -----------------------------------------------------------------------------

void ManeuverPath::Append(LONG x, LONG y) {
    if (count >= kCapacity) return;
    // Neighbouring roads both supply the node they share, and this keeps it once. Without it the
    // path would hold pieces of zero length, whose bearing means nothing.
    if (count > 0 && points[static_cast<size_t>(count - 1)].x == x && points[static_cast<size_t>(count - 1)].y == y) return;
    points[static_cast<size_t>(count++)] = POINT{x, y};
}

namespace {

// 1 in point order, -1 against it, 0 when neither end of the road is the node.
int DirectionFrom(const LinkShape& shape, MapPoint node) {
    // The first end is tried first, so a closed loop is followed in point order.
    if (SamePoint(shape.At(0), node)) return 1;
    if (SamePoint(shape.At(shape.count - 1), node)) return -1;
    return 0;
}

}  // namespace

// Appends the whole road leading away from the node. A road that does not touch the node adds
// nothing.
void AppendRoadGeometry(MapDatabase& database, ManeuverPath& path, MapPoint node, int32_t link) {
    LinkShape shape;
    if (!shape.Load(database, link)) return;
    const int direction = DirectionFrom(shape, node);
    if (direction == 0) return;
    for (int i = 0; i < shape.count; ++i) {
        const MapPoint p = shape.At(direction > 0 ? i : shape.count - 1 - i);
        path.Append(p.x, p.y);
    }
}

// Like AppendRoadGeometry, but stops after the given distance from the node, with an interpolated
// last point. A shorter road is appended whole.
void AppendRoadGeometryPart(MapDatabase& database, ManeuverPath& path, MapPoint node, int32_t metres, int32_t link) {
    LinkShape shape;
    if (!shape.Load(database, link)) return;
    const int direction = DirectionFrom(shape, node);
    if (direction == 0) return;
    auto at = [&](int i) { return shape.At(direction > 0 ? i : shape.count - 1 - i); };
    MapPoint previous = at(0);
    path.Append(previous.x, previous.y);
    int64_t sum = 0;
    for (int i = 1; i < shape.count; ++i) {
        const MapPoint p = at(i);
        const int64_t piece = static_cast<int64_t>(database.Distance(previous.x, previous.y, p.x, p.y));
        if (sum + piece >= metres) {
            // Example: 120 metres wanted, 100 walked and a piece of 80 gives 20 / 80, a point a
            // quarter of the way along. A piece of length 0 takes its start instead of dividing by
            // zero.
            const double fraction = piece > 0 ? static_cast<double>(metres - sum) / static_cast<double>(piece) : 0.0;
            path.Append(static_cast<LONG>(previous.x + (static_cast<double>(p.x) - previous.x) * fraction),
                        static_cast<LONG>(previous.y + (static_cast<double>(p.y) - previous.y) * fraction));
            return;
        }
        sum += piece;
        path.Append(p.x, p.y);
        previous = p;
    }
}

// Leaves in the renderer's m_maneuverPath the screen points of the stretch around the manoeuvre at
// step i, whose position is node. Returns the last step the path has taken in, so the caller can
// go on behind it; on bad input that is i itself, with an empty path.
int BuildManeuverPath(MapRenderer& renderer, const ComputedRoute& route, MapPoint node, int i) {
    ManeuverPath& path = renderer.m_maneuverPath;
    path.Clear();
    MapDatabase* database = renderer.Database();
    const LevelStyle* level = renderer.Level();
    if (database == nullptr || level == nullptr || route.steps == nullptr || i < 0 || i >= route.stepCount) return i;
    const int64_t after = level->maneuverMetresAfter;
    const int64_t before = level->maneuverMetresBefore;
    // Backward from the manoeuvre, then turned round so that the path runs in travel direction.
    int64_t sum = 0;
    // Step k's link ends at step k's node, so each road is followed from that node back towards
    // the one before, and the next round joins on there.
    for (int k = i; k >= 0; --k) {
        const RouteStep& step = route.steps[k];
        MapPoint pk{};
        if (step.linkId == -1 || step.length == 0 || !NodePoint(*database, step.nodeId, &pk)) continue;
        if (sum + step.length >= before) {
            AppendRoadGeometryPart(*database, path, pk, static_cast<int32_t>(before - sum), step.linkId);
            break;
        }
        AppendRoadGeometry(*database, path, pk, step.linkId);
        sum += step.length;
    }
    // The node is now the last point, which is where the forward part begins; Append drops the
    // repeat.
    std::reverse(path.points.begin(), path.points.begin() + path.count);
    // Forward from the node; a manoeuvre close ahead is taken into the same path.
    int covered = i;
    sum = 0;
    MapPoint current = node;
    for (int k = i + 1; k < route.stepCount; ++k) {
        const RouteStep& step = route.steps[k];
        if (step.linkId == -1 || step.length == 0) continue;
        // Two separate ribbons would overlap here. Example: with 40 before and 60 after, a
        // manoeuvre 90 further on is nearer than the 100 both stretches need, so it joins this
        // path.
        const bool close =
            route.items != nullptr && route.items[k].maneuverCode != 0 && step.length < before + after;
        if (sum + step.length >= after && !close) {
            AppendRoadGeometryPart(*database, path, current, static_cast<int32_t>(after - sum), step.linkId);
            break;
        }
        AppendRoadGeometry(*database, path, current, step.linkId);
        // After a joined manoeuvre the distance is counted anew, so that it too gets its full
        // stretch behind it.
        sum = close ? 0 : sum + step.length;
        ++covered;
        MapPoint next{};
        // Without this node the starting end of the next road is unknown, so the path ends with
        // the road just added.
        if (!NodePoint(*database, step.nodeId, &next)) break;
        current = next;
    }
    // The path starts after the last place where it doubles back on itself.
    int start = 0;
    // Searched from the end, so the first hit is the last fold. On a straight line the points
    // ahead and behind lie 180 degrees apart; bearings of 90 and 100 differ by only 10, so the
    // path returns the way it came.
    for (int v = path.count - 2; v >= 1; --v) {
        const POINT& p = path.points[static_cast<size_t>(v)];
        const POINT& ahead = path.points[static_cast<size_t>(v + 1)];
        const POINT& behind = path.points[static_cast<size_t>(v - 1)];
        const int b1 = RoutePieceShape::Bearing(ahead.x, ahead.y, p.x, p.y);
        const int b2 = RoutePieceShape::Bearing(behind.x, behind.y, p.x, p.y);
        if (std::abs(b1 - b2) < 25) {
            start = v;
            break;
        }
    }
    // Converts in place while moving the kept points to the front; kept never passes v, so no
    // point is overwritten before it is read. The bearings above needed map coordinates, hence the
    // conversion comes last.
    int kept = 0;
    for (int v = start; v < path.count; ++v) {
        const POINT& p = path.points[static_cast<size_t>(v)];
        const MapPoint s = database->WorldToScreen(p.x, p.y);
        path.points[static_cast<size_t>(kept++)] = POINT{s.x, s.y};
    }
    path.count = kept;
    return covered;
}

// ---- Layers -------------------------------------------------------------------------------------

void DrawRouteLine(MapRenderer& renderer, HDC dc, const RouteOverlayLists& overlay) {
    const LevelStyle* level = renderer.Level();
    if (level == nullptr || overlay.entries == nullptr) return;
    const OwnedPen pen(CreatePen(PS_SOLID, level->routeWidth != 0 ? level->routeWidth : 5, level->routeColour));
    // Declared after the pen and therefore destroyed before it; GDI does not delete a pen that is
    // still selected into a device context.
    const SelectedObject selected(dc, pen.Get());
    for (int i = 0; i < overlay.count; ++i) {
        const FeatureDisplayEntry& entry = overlay.entries[i];
        // Points beyond the scratch capacity are cut off, which shortens the drawn line but keeps
        // the copy in bounds.
        const int count = std::min<int>(entry.record.pointCount, renderer.m_scratchCapacity);
        if (entry.points == nullptr || count < 2) continue;
        for (int j = 0; j < count; ++j) renderer.m_scratch[j] = POINT{entry.points[j].x, entry.points[j].y};
        Polyline(dc, renderer.m_scratch.get(), count);
    }
}

// Finds the steps whose links are the first and last entries of the overlay. Both arrow layers
// read the result, and the shape keeps only a pointer, so the route must outlive their drawing.
void SelectArrowRange(MapRenderer& renderer, const ComputedRoute& route, const RouteOverlayLists& overlay) {
    RoutePieceShape& shape = renderer.m_routeShape;
    shape.m_route = &route;
    shape.m_first = -1;
    shape.m_last = -1;
    const LevelStyle* level = renderer.Level();
    // Twenty arrow lengths on screen, converted to map distance so that the gap looks alike at
    // different scales; length 8 gives 160 pixels. Zero makes Build add no arrows.
    shape.m_spacing = renderer.View() != nullptr && level != nullptr
                          ? renderer.View()->PixelsToMetres(20 * level->routeArrowLength)
                          : 0;
    if (route.stepCount < 2 || route.steps == nullptr || overlay.count <= 0 || overlay.entries == nullptr) return;
    const int32_t firstKey = overlay.entries[0].record.id;
    const int32_t lastKey = overlay.entries[overlay.count - 1].record.id;
    int first = -1;
    for (int k = 1; k < route.stepCount; ++k) {
        // Tested before the last key so that a single entry gives first = last = k. If the first
        // link has not turned up before the last one, m_first stays -1 and neither arrow layer
        // draws.
        if (route.steps[k].linkId == firstKey) first = k;
        if (route.steps[k].linkId == lastKey) {
            shape.m_first = first;
            shape.m_last = k;
            return;
        }
    }
}

void DrawRouteArrows(MapRenderer& renderer, HDC dc, int threeD) {
    const LevelStyle* level = renderer.Level();
    MapDatabase* database = renderer.Database();
    if (level == nullptr || level->routeArrowLength == 0 || database == nullptr || renderer.View() == nullptr) return;
    RoutePieceShape& shape = renderer.m_routeShape;
    // Rebuilt on each draw, because the range and spacing follow the current view.
    shape.Build(database);
    const RECT client = renderer.ClientRect();
    const int rotation = renderer.View()->Rotation() % 360;
    for (int i = 0; i < shape.Count(); ++i) {
        const RoutePieceShape::Arrow& arrow = shape.At(i);
        const MapPoint p = database->WorldToScreen(arrow.x, arrow.y);
        if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) continue;
        // The remainder of a negative number is negative in C++, hence the second step: bearing 10
        // with rotation 350 gives -340, then 20.
        const int angle = ((arrow.bearing - rotation) % 360 + 360) % 360;
        if (threeD == 1) {
            renderer.DrawArrowHead3D(dc, p.x, p.y, angle, level->routeArrowOutline, level->routeArrowFill,
                                     level->routeArrowLength, level->routeArrowHalfWidth);
        } else {
            DrawHeadingArrow(dc, p.x, p.y, angle, level->routeArrowOutline, level->routeArrowFill,
                             level->routeArrowLength, level->routeArrowHalfWidth);
        }
    }
}

void DrawManeuverArrows(MapRenderer& renderer, HDC dc, const ComputedRoute& route, int threeD) {
    const LevelStyle* level = renderer.Level();
    MapDatabase* database = renderer.Database();
    const RoutePieceShape& shape = renderer.m_routeShape;
    if (level == nullptr || level->maneuverHalfWidth == 0 || database == nullptr || route.steps == nullptr ||
        route.items == nullptr || shape.m_first == -1 || shape.m_last == -1 || shape.m_first >= shape.m_last) {
        // A range of one step is refused as well: a ribbon needs a road leading on from the
        // manoeuvre.
        return;
    }
    const int last = std::min(shape.m_last, route.stepCount - 1);
    for (int i = shape.m_first; i < last; ++i) {
        MapPoint node{};
        if (route.items[i].maneuverCode == 0 || !NodePoint(*database, route.steps[i].nodeId, &node)) continue;
        // Moves the loop variable on to the last step covered, so manoeuvres joined into this
        // ribbon are not drawn a second time.
        i = BuildManeuverPath(renderer, route, node, i);
        const ManeuverPath& path = renderer.m_maneuverPath;
        if (path.count > 0) {
            renderer.DrawManeuverRibbon(dc, path.points.data(), path.count, level->maneuverFill, level->maneuverEdge,
                                        level->maneuverHalfWidth, threeD);
        }
    }
}

void MapRenderer::DrawManeuverRibbon(HDC dc, const POINT* points, int count, COLORREF fill, COLORREF edge,
                                     int halfWidth, int project) {
    // The plan view cuts the ribbon to the same margins around its own screen; the perspective
    // view keeps its clip rectangle and tilts the outline.
    const RECT clip3d = m_pointBuffer.ClipRect();
    if (project == 0) m_pointBuffer.SetClipRect(PerspectiveClipRect(ScreenWidth(), ScreenHeight()));
    // The ribbon's outline takes at most a fixed number of points: the last ones, so that the
    // head stays on the path's end.
    const int used = std::min(count, kRibbonInputPoints);
    // Example: of 40 points the first 9 are skipped and the last 31 are used.
    if (used >= 2) ClipAndWidenArrow(m_pointBuffer, points + (count - used), used, halfWidth);
    m_pointBuffer.SetClipRect(clip3d);
    // With fewer than two points nothing was built, and the buffer may still hold the outline of
    // an earlier call.
    if (used < 2) return;
    // The count is 0 when fewer than two points were left after clipping.
    if (m_pointBuffer.OutlineCount() < 3) return;
    const OwnedBrush brush(CreateSolidBrush(fill));
    const OwnedPen pen(CreatePen(PS_SOLID, 1, edge));
    const SelectedObject brushSelected(dc, brush.Get());
    const SelectedObject penSelected(dc, pen.Get());
    if (project != 1) {
        Polygon(dc, m_pointBuffer.Outline(), m_pointBuffer.OutlineCount());
        return;
    }
    // Tilted only after widening, so the ribbon's width is foreshortened along with the map. The
    // array has the outline's own capacity, so the loop cannot overrun it.
    std::array<POINT, kRibbonOutlineCapacity> projected;
    const POINT* outline = m_pointBuffer.Outline();
    for (int i = 0; i < m_pointBuffer.OutlineCount(); ++i) {
        projected[i] = ProjectHeld(m_perspective, outline[i].x, outline[i].y);
    }
    Polygon(dc, projected.data(), m_pointBuffer.OutlineCount());
}

void DrawRouteFlags(MapRenderer& renderer, HDC dc) {
    const RouteManager* routes = renderer.Routes();
    MapDatabase* database = renderer.Database();
    if (routes == nullptr || database == nullptr) return;
    const RECT client = renderer.ClientRect();
    auto flag = [&](const RoutePoint& point, HBITMAP bitmap) {
        // A zero foot coordinate means the point has no position on a road, so it gets no flag.
        if (point.snap.footX == 0 || point.snap.footY == 0) return;
        const MapPoint p = database->WorldToScreen(point.snap.footX, point.snap.footY);
        if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) return;
        // The flag's lower left corner stands on the point; image left, mask right.
        panel::DrawMasked(dc, bitmap, p.x, p.y - 32, 32, 32, 0, 32);
    };
    for (int i = 0; i < routes->DestinationCount(); ++i) {
        flag(routes->Destination(i), i == 0 ? renderer.m_flagFirst.Get() : renderer.m_flagFurther.Get());
    }
    // Drawn last, so the start flag lies on top where flags overlap.
    flag(routes->Start(), renderer.m_flagStart.Get());
}

void DrawCursorMark(MapRenderer& renderer, HDC dc) {
    MapDatabase* database = renderer.Database();
    const MapPoint raw = renderer.RawGpsPosition();
    if (database == nullptr || (raw.x == 0 && raw.y == 0)) return;
    const MapPoint p = database->WorldToScreen(raw.x, raw.y);
    MoveToEx(dc, p.x - 2, p.y - 2, nullptr);
    // LineTo leaves out its end pixel, so going to + 3 paints up to + 2 and makes a cross 5 pixels
    // wide, in whatever pen the device context holds.
    LineTo(dc, p.x + 3, p.y + 3);
    MoveToEx(dc, p.x + 2, p.y - 2, nullptr);
    LineTo(dc, p.x - 3, p.y + 3);
}

void DrawGpsPositionIcon(MapRenderer& renderer, HDC dc, int blink) {
    const RouteManager* routes = renderer.Routes();
    MapDatabase* database = renderer.Database();
    // Flipped before the checks below, so the blink phase moves on with each call even when
    // nothing is drawn.
    renderer.m_vehicleToggle ^= 1;
    if (routes == nullptr || database == nullptr || (routes->MapCentreX() == 0 && routes->MapCentreY() == 0)) return;
    const SIZE size = panel::BitmapSize(renderer.m_vehicle2d.Get());
    const LONG bw = size.cx, bh = size.cy;
    if (bw == 0) return;
    // The bitmap is three columns of equal width: the normal picture, the blink picture and the
    // mask. At 96 wide a column is 32, the mask starts at 64, and bw / 6 = 16 centres the picture
    // on the point.
    const LONG cw = bw / 3;
    const MapPoint p = database->WorldToScreen(routes->MapCentreX(), routes->MapCentreY());
    const LONG image = (blink != 0 && renderer.m_vehicleToggle == 1) ? cw : 0;
    panel::DrawMasked(dc, renderer.m_vehicle2d.Get(), p.x - bw / 6, p.y - bh / 2, cw, bh, image, 2 * cw);
}

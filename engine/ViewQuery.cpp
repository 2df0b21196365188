/*
 * Collects the places, lines and areas that a map view shows into fixed-size lists of screen-ready
 * entries, and answers from those lists what lies under a screen point. Open allocates the lists,
 * SetView sets the engine's projection and fills them in one or two passes, and Identify reads
 * them. Each pass narrows the records by key range, block box and record box, with a finer test
 * when the view is rotated. BuildRouteOverlay fills separate lists with the links of a route and
 * cuts its ends at the snapped points. Entries refer to shared point and name pools, so they hold
 * only until the next fill.
 */
#include "engine/ViewQuery.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "engine/FileRecords.h"
#include "engine/Geodesy.h"
#include "engine/MapContents.h"
#include "engine/SearchResult.h"
#include "wstr.h"

namespace {

constexpr int32_t kWest = -180000000;
constexpr int32_t kEast = 180000000;
constexpr int32_t kFullTurn = 360000000;
// The POI pass stops when fewer name characters than this remain.
constexpr int kPoiNameReserve = 1024;

// Gives null instead of throwing when memory is short. Plain element types are left uninitialised,
// so the counts in the lists decide which entries may be read.
template <class T>
std::unique_ptr<T[]> Allocate(size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// The caller chooses what a missing array means: visible for the visibility flags, unlabelled for
// the label flags.
bool Flag(const int32_t* flags, int index, bool ifNull) { return flags == nullptr ? ifNull : flags[index] != 0; }

// Shared edges count as meeting: 0..10 and 10..20 overlap on that axis.
bool BoxesMeet(int32_t aMinX, int32_t aMinY, int32_t aMaxX, int32_t aMaxY, int32_t bMinX, int32_t bMinY,
               int32_t bMaxX, int32_t bMaxY) {
    return bMinY <= aMaxY && aMinY <= bMaxY && bMinX <= aMaxX && aMinX <= bMaxX;
}

struct PlanePoint {
    float x, y;
};

float Cross(PlanePoint u, PlanePoint v) { return u.x * v.y - u.y * v.x; }
PlanePoint Minus(PlanePoint a, PlanePoint b) { return PlanePoint{a.x - b.x, a.y - b.y}; }

// Segments A-C and E-G cross (touching counts).
bool SegmentsCross(PlanePoint a, PlanePoint c, PlanePoint e, PlanePoint g) {
    // Needed besides the cross products below, which are all zero for segments on one line and
    // would report two separate ones as crossing.
    if (std::max(a.x, c.x) < std::min(e.x, g.x) || std::max(e.x, g.x) < std::min(a.x, c.x) ||
        std::max(a.y, c.y) < std::min(e.y, g.y) || std::max(e.y, g.y) < std::min(a.y, c.y)) {
        return false;
    }
    // Each line asks whether the ends of one segment lie on opposite sides of the other. For A
    // (0,0), C (4,0), E (2,-1), G (2,1) the first product is 4 * 4 = 16 and the second -4 * -4 =
    // 16, so they cross. A zero means that an end lies on the other's line.
    return Cross(Minus(e, a), Minus(c, a)) * Cross(Minus(c, a), Minus(g, a)) >= 0.0f &&
           Cross(Minus(a, e), Minus(g, e)) * Cross(Minus(g, e), Minus(c, e)) >= 0.0f;
}

// A float holds 24 significant bits, so coordinates near 180000000 are rounded to multiples of 16.
// Tests built on this are inexact close to an edge.
PlanePoint Plane(const MapPoint& p) { return PlanePoint{static_cast<float>(p.x), static_cast<float>(p.y)}; }

}  // namespace

// Closes first, so it may be called again for another engine or screen. The buffers get their full
// capacity here, and later views reuse them.
int ViewQuery::Open(MapContents* engine, const ScreenSetup& screen) {
    Close();
    m_engine = engine;
    m_screen = screen;
    m_poiEntries = Allocate<PoiDisplayEntry>(kPoiCapacity);
    m_lineEntries = Allocate<FeatureDisplayEntry>(kLineCapacity);
    m_areaEntries = Allocate<FeatureDisplayEntry>(kAreaCapacity);
    m_points = Allocate<MapPoint>(kPointCapacity);
    m_names = Allocate<WCHAR>(kNameCapacity);
    m_routeEntries = Allocate<FeatureDisplayEntry>(kRouteEntryCapacity);
    m_routePoints = Allocate<MapPoint>(kRoutePointCapacity);
    m_routeNames = Allocate<WCHAR>(kRouteNameCapacity);
    if (!m_poiEntries || !m_lineEntries || !m_areaEntries || !m_points || !m_names || !m_routeEntries ||
        !m_routePoints || !m_routeNames) {
        return 0;
    }
    // The lists hold plain pointers into the buffers, while the unique_ptr members keep the
    // ownership.
    m_lists = DisplayLists{m_poiEntries.get(), 0, m_lineEntries.get(), 0, m_areaEntries.get(), 0,
                           m_points.get(),     0, m_names.get(),       0};
    m_overlay = RouteOverlayLists{m_routeEntries.get(), 0, m_routePoints.get(), 0, m_routeNames.get(), 0};
    return 1;
}

void ViewQuery::Close() {
    m_poiEntries.reset();
    m_lineEntries.reset();
    m_areaEntries.reset();
    m_points.reset();
    m_names.reset();
    m_routeEntries.reset();
    m_routePoints.reset();
    m_routeNames.reset();
    // Cleared along with the buffers, so that the lists keep no pointers to freed memory.
    m_lists = DisplayLists{};
    m_overlay = RouteOverlayLists{};
    m_engine = nullptr;
}

// Whole turns count as unrotated, since 720 leaves a remainder of 0.
bool ViewQuery::Rotated() const { return m_engine->Projection().RotationRemainder() != 0; }

// Replaces the previous view's lists. The projection has to be set before the passes, because they
// take their rectangle from it and convert points through it.
int ViewQuery::SetView(ViewWindow& window) {
    if (m_engine == nullptr || !m_poiEntries) {
        return 0;
    }
    // Brings the centre back by one full turn, so 181000000 becomes -179000000. The parameter is a
    // reference, so the caller sees the corrected centre.
    if (window.centreX > kEast) {
        window.centreX -= kFullTurn;
    } else if (window.centreX < kWest) {
        window.centreX += kFullTurn;
    }
    m_window = window;
    ViewProjection& projection = m_engine->Projection();
    projection.SetWrapMode(ViewProjection::kNoWrap);
    projection.Set(m_screen.width, m_screen.height, m_screen.anchorX, m_screen.anchorY, window.centreX, window.centreY,
                   window.width, window.height, window.rotation);
    // Reset once per view and not per pass, because the second pass of a wrapped view appends to
    // what the first one found.
    m_lists.poiCount = m_lists.lineCount = m_lists.areaCount = 0;
    m_lists.pointsUsed = m_lists.namesUsed = 0;
    const int32_t left = projection.Left();
    const int32_t bottom = projection.Bottom();
    const int32_t right = projection.Right();
    const int32_t top = projection.Top();
    // A pass covers one rectangle within the map's own longitudes. The wrap mode has to be set
    // before Run, as both the rotated window and the conversion of points depend on it.
    auto pass = [&](int32_t minX, int32_t maxX, int32_t wrap) {
        m_rectMinX = minX;
        m_rectMinY = bottom;
        m_rectMaxX = maxX;
        m_rectMaxY = top;
        projection.SetWrapMode(wrap);
        Run();
    };
    if (left < kWest) {
        // The view reaches west past the 180th meridian: what lies near +180 is drawn 360 degrees
        // to the west.
        pass(kWest, right, ViewProjection::kNoWrap);
        // With left at -181000000 this pass covers 179000000..180000000. The maximum with right
        // keeps the two rectangles from overlapping when the view is wider than a full turn.
        pass(std::max(int64_t{left} + kFullTurn, int64_t{right}), kEast, ViewProjection::kShiftWest);
    } else if (right <= kEast) {
        pass(left, right, ViewProjection::kNoWrap);
    } else {
        pass(left, kEast, ViewProjection::kNoWrap);
        // The mirror case: with right at 182000000 this pass covers -180000000..-178000000, drawn
        // 360 degrees to the east. The minimum with left again prevents an overlap.
        pass(kWest, static_cast<int32_t>(std::min(int64_t{right} - kFullTurn, int64_t{left})), ViewProjection::kShiftEast);
    }
    // Later conversions through the shared projection, BuildRouteOverlay's among them, would
    // otherwise be shifted by a full turn.
    projection.SetWrapMode(ViewProjection::kNoWrap);
    return 1;
}

void ViewQuery::Run() {
    CollectPois();
    CollectFeatures(SectionKind::kLineLayer);
    CollectFeatures(SectionKind::kAreaLayer);
}

// Gives the box to test records against and the key range to search. In a rotated view it also
// refreshes the polygon and edges that the overlap tests read, so it has to be called before them
// in each pass.
ViewQuery::Window ViewQuery::QueryWindow(SectionKind kind, int32_t margin) {
    Window w{m_rectMinX, m_rectMinY, m_rectMaxX, m_rectMaxY, 0, 0};
    if (Rotated()) {
        // The rotated picture shows the rectangle's corners turned the other way about the view
        // centre. In a wrapped pass the rectangle lies 360 degrees away from the centre, so it is
        // shifted next to it for the turn and back afterwards.
        const ViewProjection& projection = m_engine->Projection();
        const int64_t shift = projection.WrapMode() == ViewProjection::kShiftWest   ? -int64_t{kFullTurn}
                              : projection.WrapMode() == ViewProjection::kShiftEast ? int64_t{kFullTurn}
                                                                                     : 0;
        const MapPoint corners[4] = {{m_rectMinX, m_rectMinY}, {m_rectMinX, m_rectMaxY}, {m_rectMaxX, m_rectMaxY},
                                     {m_rectMaxX, m_rectMinY}};
        for (int i = 0; i < 4; ++i) {
            const MapPoint turned = projection.RotateWorld(static_cast<int32_t>(corners[i].x + shift), corners[i].y);
            m_rotatedPolygon[i] = MapPoint{static_cast<int32_t>(turned.x - shift), turned.y};
        }
        m_rotatedPolygon[4] = m_rotatedPolygon[0];
        PrepareRotatedEdges();
        // The box around the turned rectangle is larger than the rectangle itself, so a record
        // that meets it may still lie outside the view. CollectFeatures settles that with the
        // polygon.
        w.minX = w.maxX = m_rotatedPolygon[0].x;
        w.minY = w.maxY = m_rotatedPolygon[0].y;
        for (int i = 1; i < 4; ++i) {
            w.minX = std::min(w.minX, m_rotatedPolygon[i].x);
            w.maxX = std::max(w.maxX, m_rotatedPolygon[i].x);
            w.minY = std::min(w.minY, m_rotatedPolygon[i].y);
            w.maxY = std::max(w.maxY, m_rotatedPolygon[i].y);
        }
    }
    // The margin lowers only the start of the key range: minX 1000 and margin 300 search from key
    // 700. The box itself is not widened, so the extra records still have to pass the box test.
    // Points of interest are searched without a margin.
    w.keyLow = kind == SectionKind::kPoiTable ? w.minX : static_cast<int32_t>(std::max<int64_t>(int64_t{w.minX} - margin, INT32_MIN));
    w.keyHigh = w.maxX;
    return w;
}

namespace {

// Far more than the error of the single-precision tests in RotatedOverlap at map coordinates.
constexpr double kClearMargin = 2048.0;

}  // namespace

// Turns the polygon into four edges with unit normals pointing inward, so that ClearRotatedOverlap
// can measure signed distances: positive inside, negative outside.
void ViewQuery::PrepareRotatedEdges() {
    const MapPoint* polygon = m_rotatedPolygon.data();
    double area = 0.0;
    for (int i = 0; i < 4; ++i) {
        // Adds up to twice the signed area: positive for counter-clockwise corners, negative for
        // clockwise ones, 0 for a polygon without area, which has no inner side.
        area += double(polygon[i].x) * polygon[i + 1].y - double(polygon[i + 1].x) * polygon[i].y;
    }
    m_rotatedEdgesUsable = area != 0.0;
    const double inward = area > 0.0 ? 1.0 : -1.0;
    for (int i = 0; i < 4 && m_rotatedEdgesUsable; ++i) {
        const double dx = double(polygon[i + 1].x) - polygon[i].x;
        const double dy = double(polygon[i + 1].y) - polygon[i].y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // An edge shorter than 8192 units is small against the margin kept on both sides of it, so
        // the quick test is given up and RotatedOverlap decides alone.
        if (length < 4 * kClearMargin) {
            m_rotatedEdgesUsable = false;
        } else {
            // For clockwise corners the edge from (0,0) to (0,10000) gets the normal (1,0), which
            // points to the right, into the rectangle.
            m_rotatedEdges[size_t(i)] = Edge{double(polygon[i].x), double(polygon[i].y), -inward * dy / length,
                                             inward * dx / length};
        }
    }
}

// The quick answer in front of RotatedOverlap: 0 for clearly apart, 1 for clearly overlapping, -1
// when the result is too close to tell or the edges are unusable. (a, b) is the box's lower corner
// and (c, d) its upper one.
int ViewQuery::ClearRotatedOverlap(int32_t a, int32_t b, int32_t c, int32_t d) const {
    if (!m_rotatedEdgesUsable) {
        return -1;
    }
    const double centreX = 0.5 * (double(a) + c);
    const double centreY = 0.5 * (double(b) + d);
    const double halfX = 0.5 * (double(c) - a);
    const double halfY = 0.5 * (double(d) - b);
    bool cornerInside = true;  // the corner (a, b), well inside every edge so far
    for (const Edge& e : m_rotatedEdges) {
        // Signed distance of the box centre from the edge; the half sizes projected on the normal
        // then reach the innermost corner. For an edge at x = 10000 with normal (1,0) and a box
        // from 1000 to 5000 this is -7000 + 2000 = -5000, beyond the margin, so the box is apart.
        const double centre = (centreX - e.x) * e.nx + (centreY - e.y) * e.ny;
        // The box corner farthest inside this edge.
        if (centre + std::abs(e.nx * halfX) + std::abs(e.ny * halfY) < -kClearMargin) {
            return 0;  // the whole box lies well outside one edge
        }
        // One corner well inside all four edges lies in the polygon, which is enough to prove an
        // overlap.
        cornerInside = cornerInside && (double(a) - e.x) * e.nx + (double(b) - e.y) * e.ny > kClearMargin;
    }
    // A box with only another corner inside, or one that spans the whole polygon, also ends at -1
    // and is left to the full test.
    return cornerInside ? 1 : -1;
}

// The full test, in three steps: a box corner in the polygon, a polygon corner in the box, then
// crossing edges. The last is needed for shapes that cross like a plus sign, where neither holds a
// corner of the other.
int ViewQuery::RotatedOverlap(int32_t a, int32_t b, int32_t c, int32_t d) const {
    const MapPoint* polygon = m_rotatedPolygon.data();
    const MapPoint corners[4] = {{a, b}, {c, d}, {a, d}, {c, b}};
    for (const MapPoint& corner : corners) {
        // Five points, because the polygon repeats its first corner at the end.
        if (PointInPolygon(5, polygon, corner.x, corner.y)) {
            return 1;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (polygon[i].x >= a && polygon[i].x <= c && polygon[i].y >= b && polygon[i].y <= d) {
            return 1;
        }
    }
    const MapPoint boxEdges[4][2] = {{{a, b}, {a, d}}, {{a, b}, {c, b}}, {{c, d}, {c, b}}, {{c, d}, {a, d}}};
    for (int i = 0; i < 4; ++i) {
        const PlanePoint p0 = Plane(polygon[i]);
        const PlanePoint p1 = Plane(polygon[(i + 1) % 4]);
        for (const auto& edge : boxEdges) {
            if (SegmentsCross(p0, p1, Plane(edge[0]), Plane(edge[1]))) {
                return 1;
            }
        }
    }
    return 0;
}

// Appends points of interest table by table until the entries or the name characters run out.
// Earlier tables therefore win when space is short.
void ViewQuery::CollectPois() {
    const ViewProjection& projection = m_engine->Projection();
    const ViewWindow& view = m_window;
    for (int t = 0; t < m_engine->SectionCount(SectionKind::kPoiTable); ++t) {
        PoiTable* table = m_engine->Poi(t);
        if (m_lists.poiCount >= kPoiCapacity || kNameCapacity - m_lists.namesUsed < kPoiNameReserve) {
            return;
        }
        if (!table->Descriptor().enabled || table->Count() == 0 || !Flag(view.poiVisible, t, true)) {
            continue;
        }
        // Only the value 1 asks for names here, and a null array means none, whereas the line and
        // area labels accept any non-zero flag.
        const int namesFlag = view.poiLabelled != nullptr && view.poiLabelled[t] == 1 ? 1 : 0;
        const Window w = QueryWindow(SectionKind::kPoiTable, 0);
        const IndexRange range = table->FindXWindow(w.keyLow, w.keyHigh);
        for (int i = range.first; i <= range.last; ++i) {
            // The entry is written straight into the next free slot. A result of -1 leaves the
            // count alone, so the next record overwrites it; other results are the name characters
            // used.
            PoiDisplayEntry& entry = m_lists.pois[m_lists.poiCount];
            const int result =
                table->ReadDisplayEntry(&entry, i, &projection, m_lists.names + m_lists.namesUsed, namesFlag);
            if (result != -1) {
                ++m_lists.poiCount;
                m_lists.namesUsed += result;
            }
            // Checked again after each record, since the next read would write at pois[poiCount]
            // whether or not that slot exists.
            if (m_lists.poiCount >= kPoiCapacity || kNameCapacity - m_lists.namesUsed < kPoiNameReserve) {
                return;
            }
        }
    }
}

// Serves lines and areas with one loop; they differ in lists, flags and capacity, and only lines
// are thinned by the decimation step.
void ViewQuery::CollectFeatures(SectionKind kind) {
    const bool lines = kind == SectionKind::kLineLayer;
    const int capacity = lines ? kLineCapacity : kAreaCapacity;
    FeatureDisplayEntry* entries = lines ? m_lists.lines : m_lists.areas;
    // A reference into the lists, so that a second pass goes on counting where the first one
    // stopped.
    int32_t& count = lines ? m_lists.lineCount : m_lists.areaCount;
    const int32_t* visible = lines ? m_window.lineVisible : m_window.areaVisible;
    const int32_t* labelled = lines ? m_window.lineLabelled : m_window.areaLabelled;
    const int step = lines ? m_window.decimationStep : 1;
    const ViewProjection& projection = m_engine->Projection();
    const bool rotated = Rotated();
    auto Overlaps = [this](int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
        // The cheap test answers most plainly separated or enclosed boxes, and only an undecided
        // -1 costs the full polygon test.
        const int clear = ClearRotatedOverlap(minX, minY, maxX, maxY);
        return clear >= 0 ? clear == 1 : RotatedOverlap(minX, minY, maxX, maxY) == 1;
    };
    for (int l = 0; l < m_engine->SectionCount(kind); ++l) {
        if (count >= capacity) {
            return;
        }
        FeatureLayer* layer = lines ? m_engine->Line(l) : m_engine->Area(l);
        if (layer->Count() == 0 || !Flag(visible, l, true)) {
            continue;
        }
        const int withNames = Flag(labelled, l, false) ? 1 : 0;
        const Window w = QueryWindow(kind, layer->Descriptor().xMargin);
        const IndexRange range = layer->FindKeyWindow(w.keyLow, w.keyHigh);
        for (int blockStart = range.first; blockStart <= range.last;) {
            // Cuts the index range at block borders, because the boxes and columns are stored per
            // block. If a block held 64 records, 70..200 would be handled as 70..127, 128..191 and
            // 192..200.
            const int block = blockStart / kRecordsPerBlock;
            const int blockEnd = std::min(range.last, (block + 1) * kRecordsPerBlock - 1);
            const int first = blockStart;
            // Advanced before the checks below, so that their continue moves on to the next block
            // instead of repeating this one.
            blockStart = blockEnd + 1;
            BlockBox box;
            FeatureLayer::BoxColumns columns;
            // If BlockBounds gives no box, the block is not skipped on that account and its
            // records are tested one by one.
            if ((layer->BlockBounds(block, &box) &&
                 !BoxesMeet(w.minX, w.minY, w.maxX, w.maxY, box.minX, box.minY, box.maxX, box.maxY)) ||
                !layer->BlockColumns(block, &columns)) {
                continue;  // no record of the block can meet the window, or the block is damaged
            }
            // The boxes are tested in the block's columns without a branch per record; only the
            // records that meet the window are read.
            int hits[kRecordsPerBlock];
            int hitCount = 0;
            const int32_t* minX = columns.minX;
            const int32_t* minY = columns.minY;
            const int32_t* maxX = columns.maxX;
            const int32_t* maxY = columns.maxY;
            const int base = block * kRecordsPerBlock;
            for (int slot = first - base; slot <= blockEnd - base; ++slot) {
                // The slot is written first and kept only if the count then grows by 1; a miss is
                // overwritten by the next slot. Using & instead of && evaluates all four
                // comparisons without branching.
                hits[hitCount] = slot;
                hitCount += (minY[slot] <= w.maxY) & (w.minY <= maxY[slot]) & (minX[slot] <= w.maxX) &
                            (w.minX <= maxX[slot]);
            }
            for (int h = 0; h < hitCount; ++h) {
                const int slot = hits[h];
                const int i = base + slot;
                // An upright view needs no more than the box test, because there the window is the
                // view itself.
                if (rotated && !Overlaps(minX[slot], minY[slot], maxX[slot], maxY[slot])) {
                    continue;
                }
                const FeatureRecord record = LoadFileRecord<FeatureRecord>(layer->RecordBytes(i));
                // Name room is taken by the stored lengths even when names are not wanted: lengths
                // 5 and 3 reserve 10 characters.
                const int nameRoom = record.nameLength + record.secondNameLength + 2;
                // The decoded map points go to the engine's scratch, so the entry needs room for
                // its own points only.
                if (m_lists.namesUsed + nameRoom > kNameCapacity ||
                    m_lists.pointsUsed + record.pointCount > kPointCapacity - 1) {
                    // Ends the whole kind and not just this layer, so the entries gathered so far
                    // stay complete and later layers get nothing.
                    return;
                }
                FeatureDisplayEntry& entry = entries[count];
                const int kept = layer->ReadGeometry(&entry, i, step, projection, m_engine->PointScratch(),
                                                     m_engine->PointScratchCapacity(),
                                                     m_lists.points + m_lists.pointsUsed,
                                                     m_lists.names + m_lists.namesUsed, withNames);
                // Fewer than two points make no drawable shape. Nothing is advanced then, so the
                // slot and the pool space are used again. Thinning can keep fewer points than the
                // record has, hence the sum of kept points.
                if (kept > 1) {
                    ++count;
                    m_lists.pointsUsed += kept;
                    m_lists.namesUsed += nameRoom;
                }
                if (count >= capacity) {
                    return;
                }
            }
        }
    }
}

// Builds entries for the route's links that meet the window. On 0 the overlay may still hold
// entries collected before the stop, so callers should go by the result and not by the count.
int ViewQuery::BuildRouteOverlay(const ViewWindow& window, const ComputedRoute* route) {
    if (m_engine == nullptr || !m_routeEntries || route == nullptr) {
        return 0;
    }
    ViewProjection& projection = m_engine->Projection();
    // Replaces the engine's projection, so conversions made afterwards follow this window.
    projection.Set(m_screen.width, m_screen.height, m_screen.anchorX, m_screen.anchorY, window.centreX, window.centreY,
                   window.width, window.height, window.rotation);
    m_rectMinX = projection.Left();
    m_rectMinY = projection.Bottom();
    m_rectMaxX = projection.Right();
    m_rectMaxY = projection.Top();
    m_overlay.count = m_overlay.pointsUsed = m_overlay.namesUsed = 0;
    // A null step array is treated as a route without steps and ends in the check after the loop.
    const int stepCount = route->steps != nullptr ? route->stepCount : 0;
    for (int s = 0; s < stepCount; ++s) {
        if (m_overlay.count >= kRouteEntryCapacity) {
            return 0;
        }
        const int32_t linkId = route->steps[s].linkId;
        // A step without a link has no geometry to draw.
        if (linkId == -1) {
            continue;
        }
        SearchResult info;
        if (!m_engine->LineInfo(linkId, &info)) {
            return 0;
        }
        // A road's class names the line layer that holds it; a class beyond the layers is damage.
        FeatureLayer* layer = m_engine->Line(info.featureClass);
        if (layer == nullptr) {
            continue;
        }
        const Window w = QueryWindow(SectionKind::kLineLayer, layer->Descriptor().xMargin);
        // In a rotated view this is the box around the turned rectangle, with no polygon test
        // after it, so a link near its corners can pass although it is out of sight.
        if (!BoxesMeet(w.minX, w.minY, w.maxX, w.maxY, info.minX, info.minY, info.maxX, info.maxY)) {
            continue;
        }
        // The link id is only a key; the layer's own index is needed to read the record, and a
        // negative one means that the layer does not hold it.
        const int index = layer->LocalIndex(linkId);
        FeatureRecord record;
        if (index < 0 || !layer->ReadRecord(index, &record)) {
            return 0;
        }
        if (m_overlay.namesUsed + record.nameLength + record.secondNameLength + 2 > kRouteNameCapacity ||
            m_overlay.pointsUsed + record.pointCount > kRoutePointCapacity - 1) {
            return 0;
        }
        FeatureDisplayEntry& entry = m_overlay.entries[m_overlay.count];
        const int kept = layer->ReadGeometry(&entry, index, m_window.decimationStep, projection, m_engine->PointScratch(),
                                             m_engine->PointScratchCapacity(), m_overlay.points + m_overlay.pointsUsed,
                                             nullptr, 0);
        if (kept > 1) {
            ++m_overlay.count;
            m_overlay.pointsUsed += kept;
            m_overlay.namesUsed += record.nameLength + record.secondNameLength + 2;
        }
    }
    // Also covers a route that lies wholly outside the window. The trimming below needs at least
    // one entry and one step.
    if (stepCount == 0 || m_overlay.count == 0) {
        return 0;
    }
    // Trimming waits until the loop is done, because only then is the last entry known.
    FeatureDisplayEntry& first = m_overlay.entries[0];
    TrimEntry(first, first.record.id, route->steps[0].nodeId, route->start);
    FeatureDisplayEntry& last = m_overlay.entries[m_overlay.count - 1];
    TrimEntry(last, route->end.linkId, route->steps[stepCount - 1].nodeId, route->end);
    return 1;
}

// Cuts an end entry of the route at the snap's foot point: the first segment whose box (widened by
// 2 pixels) holds the foot decides. When the feature starts at the route's node the part from
// the foot on is kept, otherwise the part up to it.
int ViewQuery::TrimEntry(FeatureDisplayEntry& entry, int32_t featureIdForFirstPoint, int32_t nodeId,
                         const RoadSnap& snap) {
    // The feature's first stored point is compared with the node in map coordinates; equal
    // positions tell that the points run away from the node.
    const MapPoint featureStart = m_engine->LinePoint(featureIdForFirstPoint, 0);
    MapPoint node{0, 0};
    m_engine->NodePosition(nodeId, &node);
    // The entry's points are screen pixels, so the foot has to pass through the same projection
    // that produced them.
    const MapPoint foot = m_engine->Projection().WorldToScreen(snap.footX, snap.footY);
    const int count = entry.record.pointCount;
    for (int i = 0; i + 1 < count; ++i) {
        const MapPoint& p = entry.points[i];
        const MapPoint& q = entry.points[i + 1];
        // Points far off the screen are held at the int32 limits: widened in 64 bits.
        if (foot.x < int64_t{std::min(p.x, q.x)} - 2 || foot.x > int64_t{std::max(p.x, q.x)} + 2 ||
            foot.y < int64_t{std::min(p.y, q.y)} - 2 || foot.y > int64_t{std::max(p.y, q.y)} + 2) {
            continue;
        }
        if (featureStart == node) {
            // With 5 points and the foot on segment 1, the foot replaces point 1, the entry starts
            // there and 4 points remain. The pointer moves within the pool and nothing is copied.
            entry.points[i] = foot;
            entry.points += i;
            entry.record.pointCount = static_cast<uint16_t>(count - i);
        } else {
            // The opposite direction: with the foot on segment 1, points 0 and 1 stay, the foot
            // becomes point 2 and the count is 3.
            entry.points[i + 1] = foot;
            entry.record.pointCount = static_cast<uint16_t>(i + 2);
        }
        return 1;
    }
    // No segment came near the foot, so the entry stays whole.
    return 0;
}

// Looks for a place first, then a line, then an area, and returns at the first kind that matches.
// It works on the entries of the last SetView, so displayIndex is valid only until the lists are
// filled again.
int ViewQuery::Identify(int32_t sx, int32_t sy, SearchResult* result, int poiRadius, int lineRadius, int areaFlag) {
    *result = SearchResult{};
    if (!m_poiEntries) {
        return 0;
    }
    if (poiRadius > 0) {
        for (int i = 0; i < m_lists.poiCount; ++i) {
            const PoiDisplayEntry& e = m_lists.pois[i];
            // A square and not a circle: with radius 10 around (100,100), a place at (110,90)
            // matches. The first such entry in list order is taken, not the nearest. The
            // differences are made in 64 bits because far-off points sit at the int32 limits.
            if (std::abs(int64_t{e.x} - sx) <= poiRadius && std::abs(int64_t{e.y} - sy) <= poiRadius) {
                result->kind = 0;
                WStrCopy(result->name, 128, e.name);
                result->featureClass = e.type;
                result->subCategory = e.subCategory;
                result->county = e.county;
                result->town = e.town;
                result->displayIndex = i;
                return 1;
            }
        }
    }
    // Fills what lines and areas have in common. The position is the centre of the feature's map
    // box, added in 64 bits so that the sum cannot overflow: 10 and 21 give 15.
    auto fillFeature = [&](int kind, const FeatureDisplayEntry& e, int index) {
        result->kind = kind;
        WStrCopy(result->name, 128, e.name);
        WStrCopy(result->secondName, 128, e.secondName);
        result->featureClass = e.record.featureClass;
        result->key = e.record.id;
        result->county = e.record.county;
        result->town = e.record.town;
        result->displayIndex = index;
        result->x = static_cast<int32_t>((int64_t{e.record.minX} + e.record.maxX) / 2);
        result->y = static_cast<int32_t>((int64_t{e.record.minY} + e.record.maxY) / 2);
    };
    if (lineRadius > 0) {
        // Starts above any useful radius. Distances are in pixels, as the entries hold screen
        // points.
        float best = 999999.0f;
        int hit = -1;
        for (int i = 0; i < m_lists.lineCount; ++i) {
            const FeatureDisplayEntry& e = m_lists.lines[i];
            float distance = 0.0f;
            MapPoint foot{};
            int segment = 0;
            // Among equal distances the later entry wins.
            if (NearestPointOnPolyline(sx, sy, e.points, e.record.pointCount, &distance, &foot, &segment) &&
                distance <= static_cast<float>(lineRadius) && distance <= best) {
                best = distance;
                hit = i;
            }
        }
        if (hit >= 0) {
            const FeatureDisplayEntry& e = m_lists.lines[hit];
            fillFeature(1, e, hit);
            // Only lines report their direction and box; for places and areas these fields keep
            // the 0 set at the start.
            result->oneWay = e.record.oneWay;
            result->minX = e.record.minX;
            result->minY = e.record.minY;
            result->maxX = e.record.maxX;
            result->maxY = e.record.maxY;
            return 1;
        }
    }
    // The first area in list order that contains the point wins, even if a smaller one further on
    // contains it too.
    if (areaFlag) {
        for (int i = 0; i < m_lists.areaCount; ++i) {
            const FeatureDisplayEntry& e = m_lists.areas[i];
            if (PointInPolygon(e.record.pointCount, e.points, sx, sy)) {
                fillFeature(2, e, i);
                return 1;
            }
        }
    }
    return 0;
}

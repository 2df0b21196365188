/*
 * Turns the computed route into a track of fixes spaced evenly along the roads. BuildFromRoute
 * clears the old track, then takes the route's steps in order, turns each link's shape into the
 * direction of travel and hands it on as a whole or partial link. Both kinds end in Resample,
 * which cuts one straight segment into points and sends them to the track directly or through a
 * ring of ten. The distance left over at the end of a segment is carried into the next one, so
 * segments must be fed in driving order.
 */
#include "guidance/RouteSimulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/MapDatabase.h"
#include "engine/RoadGraph.h"
#include "guidance/ManeuverClassifier.h"
#include "guidance/RoadShape.h"
#include "guidance/RouteManager.h"

namespace {

// Length in map units, with no correction for latitude. The coordinates become doubles before the
// subtraction, so far-apart points cannot overflow.
double PlaneLength(MapPoint a, MapPoint b) {
    const double dx = double(b.x) - double(a.x);
    const double dy = double(b.y) - double(a.y);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

RouteSimulator::RouteSimulator(RouteManager& routes)
    : m_routes(routes), m_track(new SimulatedFix[kTrackSlots]()) {}

RouteSimulator::~RouteSimulator() = default;

void RouteSimulator::Reset() {
    // Clears the whole array, not just the used part, so a shorter route leaves no old fixes
    // behind its end.
    std::memset(m_track.get(), 0, sizeof(SimulatedFix) * kTrackSlots);
    m_count = 0;
    m_index = 0;
    m_spacing = kSpacing;
    m_carried = 0;
    m_heading = 0;
    ClearRing();
}

void RouteSimulator::AddFix(int32_t x, int32_t y, uint16_t heading) {
    // A fix with either coordinate zero is dropped without using a slot. The limit is one below
    // the array size, so the last slot stays zero.
    if (m_count >= kMaxFixes || x == 0 || y == 0) return;
    SimulatedFix& fix = m_track[size_t(m_count)];
    fix = SimulatedFix{};
    fix.x = x;
    fix.y = y;
    fix.speed = kSpeed;
    fix.heading = heading;
    fix.source = 64;
    fix.signalBars = 255;
    ++m_count;
}

void RouteSimulator::PushRing(int32_t x, int32_t y, uint16_t heading) {
    if (m_ringCount == kRingSize) {
        for (int i = 0; i + 1 < kRingSize; ++i) m_ring[size_t(i)] = m_ring[size_t(i) + 1];
        --m_ringCount;
    }
    m_ring[size_t(m_ringCount++)] = RingPoint{x, y, heading};
}

void RouteSimulator::FlushRing() {
    // Oldest first, each with the heading stored with it, because m_heading may have moved on to a
    // later segment.
    for (int i = 0; i < m_ringCount; ++i) AddFix(m_ring[size_t(i)].x, m_ring[size_t(i)].y, m_ring[size_t(i)].heading);
    ClearRing();
}

bool RouteSimulator::EmitPoint(int32_t x, int32_t y, Emit mode) {
    if (mode == Emit::Track) {
        AddFix(x, y, m_heading);
        return false;
    }
    PushRing(x, y, m_heading);
    return mode == Emit::RingUntilFull && m_ringCount == kRingSize;
}

bool RouteSimulator::Resample(MapPoint start, MapPoint end, Emit mode) {
    const double length = PlaneLength(start, end);
    // With 200 units carried and a segment of 900, remaining is 1100: the first point falls 300
    // into the segment, the next at 800, and 100 are carried on.
    int64_t remaining = int64_t(length) + m_carried;
    m_heading = uint16_t(SegmentBearing(end, start));
    if (m_count == 0 && EmitPoint(start.x, start.y, mode)) return true;
    double x = start.x;
    double y = start.y;
    const double unitX = length > 0 ? (double(end.x) - start.x) / length : 0.0;
    const double unitY = length > 0 ? (double(end.y) - start.y) / length : 0.0;
    // A remainder of exactly one spacing is carried on, and the next segment then puts a point at
    // its very start.
    while (remaining > int64_t(m_spacing)) {
        const double step = double(m_spacing - m_carried);
        x = std::trunc(x + unitX * step);
        y = std::trunc(y + unitY * step);
        m_carried = 0;
        remaining -= m_spacing;
        // The carry is already zero here, so after a full ring the next segment measures from its
        // own start.
        if (EmitPoint(int32_t(x), int32_t(y), mode)) return true;
    }
    m_carried = uint32_t(remaining);
    return false;
}

void RouteSimulator::AddShortLink(const std::vector<MapPoint>& points) {
    for (size_t i = 0; i + 1 < points.size(); ++i) Resample(points[i], points[i + 1], Emit::Track);
}

void RouteSimulator::AddLongLink(const std::vector<MapPoint>& points) {
    ClearRing();
    Emit mode = Emit::RingUntilFull;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Resample(points[i], points[i + 1], mode);
        if (mode == Emit::RingUntilFull && m_ringCount == kRingSize) {
            // The link's first ten points; from here on only its last ten are kept.
            FlushRing();
            mode = Emit::Ring;
        }
    }
    // The last ten points, or whatever a link that gave fewer holds.
    FlushRing();
}

void RouteSimulator::AddLink(const std::vector<MapPoint>& points, int32_t lengthMetres) {
    if (lengthMetres < kLongLinkMetres) {
        AddShortLink(points);
    } else {
        AddLongLink(points);
    }
}

void RouteSimulator::AddPartialLink(const std::vector<MapPoint>& points, const MapPoint* from, int fromSegment,
                                    const MapPoint* to, int toSegment) {
    if (points.size() < 2) return;
    const int lastSegment = int(points.size()) - 2;
    const int first = from != nullptr ? std::clamp(fromSegment, 0, lastSegment) : 0;
    const int last = to != nullptr ? std::clamp(toSegment, 0, lastSegment) : lastSegment;
    std::vector<MapPoint> walk;
    // With five points, `from` on segment 1 and `to` on segment 3, the walk is from, points 2 and
    // 3, to. On a shared segment no shape point lies between them.
    walk.push_back(from != nullptr ? *from : points[size_t(first)]);
    for (int i = first + 1; i <= last; ++i) walk.push_back(points[size_t(i)]);
    walk.push_back(to != nullptr ? *to : points[size_t(last) + 1]);
    AddShortLink(walk);
}

void RouteSimulator::BuildFromRoute() {
    Reset();
    const ComputedRoute* route = m_routes.GetRoute(0);
    MapDatabase* map = m_routes.Map();
    if (m_routes.DestinationCount() == 0 || route == nullptr || route->items == nullptr || map == nullptr) return;
    const RoadSnap& start = route->start;
    const RoadSnap& end = route->end;
    AddFix(start.footX, start.footY, 0);
    const MapPoint startFoot{start.footX, start.footY};
    const MapPoint endFoot{end.footX, end.footY};
    for (int32_t s = 1; s < route->stepCount; ++s) {
        const RouteStep& step = route->steps[s];
        RoadNode node{};
        if (step.nodeId == -1 || step.linkId == -1 || map->ReadNode(step.nodeId, &node) == 0) continue;
        std::vector<MapPoint> points = ShapeOf(*map, step.linkId);
        if (points.size() < 2) continue;
        // The step's node ends the travel on its link: walk toward it.
        const bool forward = points.back() == MapPoint{node.x, node.y};
        const int segments = int(points.size()) - 1;
        if (!forward) std::reverse(points.begin(), points.end());
        // Snaps number segments in stored order. When the points are reversed the number is
        // mirrored: of four segments, stored 0 becomes 3.
        auto travelSegment = [&](int32_t stored) { return forward ? stored : segments - 1 - stored; };
        const bool onStart = step.linkId == start.linkId;
        const bool onEnd = step.linkId == end.linkId;
        if (onStart && onEnd) {
            AddPartialLink(points, &startFoot, travelSegment(start.segment), &endFoot, travelSegment(end.segment));
        } else if (onStart) {
            AddPartialLink(points, &startFoot, travelSegment(start.segment), nullptr, 0);
        } else if (onEnd) {
            AddPartialLink(points, nullptr, 0, &endFoot, travelSegment(end.segment));
        } else {
            AddLink(points, step.length);
        }
    }
    // The walk stops up to one spacing short of the end, so the end foot closes the track with the
    // last heading.
    if (m_carried > 0) AddFix(end.footX, end.footY, m_heading);
}

/*
 * Works out what lies ahead of the car, both along a computed route and on the open road.
 * UpdateGuidance finds the route step by its road, measures the distance to the next manoeuvre and
 * steps that manoeuvre's pending instruction on, so a stage is not said twice. TrackRoad needs no
 * route: it remembers which end of the road the car heads for and lets LookAhead follow the road
 * to a junction that matters. Both measure along the road's shape with DistanceToNode. Both also
 * keep state from one call to the next, in the route's items and in the tracker, so positions must
 * come in driving order.
 */
#include "guidance/RouteTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/MapDatabase.h"
#include "engine/RoadGraph.h"
#include "engine/SearchResult.h"
#include "guidance/RoadShape.h"

namespace {

// Stands both for nothing to say now and for nothing left to say, so it serves as a pending value
// and as a spoken one.
constexpr uint8_t kNoInstruction = 254;
constexpr uint8_t kPassed = 255;
constexpr const WCHAR* kDestinationName = u"Destination";

// Near stage B of the turns, forks and exits said in three stages B+2, B+1, B.
constexpr uint8_t kStagedBases[] = {17,  20,  23,  49,  52,  55,  81,  84,  87,  90,  93,  96,  99, 102,
                                    129, 132, 135, 141, 147, 153, 159, 177, 180, 183, 186, 189, 192};
// The freeway exits said at 2 km, 1 km and near: B+2, B+1, B.
constexpr uint8_t kExitBases[] = {26, 58, 61, 64, 67, 70};
// The turns at the end of a ramp, said at 400 m and near.
constexpr uint8_t kRampBases[] = {113, 116, 119};

// The codes NearInstructionOf can give, except 254. Of these 138, 144, 150 and 156 belong to no
// stage family above, so AdvanceInstructionStage does not say them.
constexpr uint8_t kNearInstructions[] = {17,  20,  23,  26,  49,  52,  55,  58,  61,  64,  67,  70,  81,  84,
                                         87,  90,  93,  96,  99,  102, 113, 116, 119, 129, 132, 135, 138, 141,
                                         144, 147, 150, 153, 156, 159, 177, 180, 183, 186, 189, 192};

template <size_t N>
bool Contains(const uint8_t (&codes)[N], int code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// The base B of the family {B, B+1, B+2} that holds the code, or -1.
template <size_t N>
int FamilyBase(const uint8_t (&bases)[N], int code, int lowest, int highest) {
    // The bounds choose which stages count: with 1 and 2, base 17 matches 18 and 19 but not 17.
    // Bases within one table lie at least three apart, so at most one can match.
    for (const uint8_t base : bases) {
        if (code >= base + lowest && code <= base + highest) {
            return base;
        }
    }
    return -1;
}

bool InWindow(uint32_t metres, uint32_t low, uint32_t high) { return metres >= low && metres <= high; }

// Cuts the name to kFacilityNameLength - 1 characters and terminates it; `to` must have room for
// kFacilityNameLength.
void CopyName(WCHAR* to, const WCHAR* from) {
    int n = 0;
    for (; n < kFacilityNameLength - 1 && from[n] != 0; ++n) {
        to[n] = from[n];
    }
    to[n] = 0;
}

}  // namespace

// `pending` is the next stage to say, counting down to the near one. A turn with 19 pending says
// 19 at 500 m, 18 at 300 m and 17 at 100 m, after which 254 is pending. True means the caller must
// store nextPending, even when there is nothing to say; false leaves the pending code as it was.
// Between the windows nothing changes, and a stage missed there is skipped by the later windows.
bool AdvanceInstructionStage(uint32_t metres, uint8_t pending, uint8_t& say, uint8_t& nextPending) {
    const int t = pending;
    auto decide = [&](int spoken, int next) {
        say = uint8_t(spoken);
        nextPending = uint8_t(next);
        return true;
    };
    say = kNoInstruction;
    nextPending = pending;
    if (InWindow(metres, 2001, 2199)) {  // the exits' far stage
        const int base = FamilyBase(kExitBases, t, 2, 2);
        return base >= 0 ? decide(t, t - 1) : false;
    }
    if (InWindow(metres, 1001, 1199)) {  // their middle stage, also when the far one was missed
        const int base = FamilyBase(kExitBases, t, 1, 2);
        return base >= 0 ? decide(base + 1, base) : false;
    }
    // This window overlaps the ones below, so a code that is not an exit falls through to them
    // instead of returning. An exit is still said at 15 m, where a turn is dropped in silence.
    if (InWindow(metres, 10, 449)) {
        const int base = FamilyBase(kExitBases, t, 0, 2);
        if (base >= 0) {
            return decide(base, kNoInstruction);
        }
    }
    if (InWindow(metres, 450, 549)) {
        return FamilyBase(kStagedBases, t, 2, 2) >= 0 ? decide(t, t - 1) : false;
    }
    if (InWindow(metres, 351, 449)) {
        return FamilyBase(kRampBases, t, 1, 1) >= 0 ? decide(t, t - 1) : false;
    }
    if (InWindow(metres, 250, 349)) {
        // A turn first seen here with its far stage pending skips that stage: pending 19 says 18
        // and leaves 17.
        const int base = FamilyBase(kStagedBases, t, 1, 2);
        if (base >= 0) {
            return decide(base + 1, base);
        }
        // A ramp turn whose 400 m stage was missed can still say it here.
        const int ramp = FamilyBase(kRampBases, t, 1, 1);
        return ramp >= 0 ? decide(t, ramp) : false;
    }
    // Ramp turns say their near stage from here on, sooner than the other turns, which wait for
    // 139 m.
    if (InWindow(metres, 140, 249)) {
        const int ramp = FamilyBase(kRampBases, t, 0, 1);
        return ramp >= 0 ? decide(ramp, kNoInstruction) : false;
    }
    if (InWindow(metres, 20, 139)) {
        // The last chance to speak: whatever stage is pending, the near one is said and the
        // manoeuvre is done.
        int base = FamilyBase(kStagedBases, t, 0, 2);
        if (base < 0) {
            base = FamilyBase(kRampBases, t, 0, 1);
        }
        return base >= 0 ? decide(base, kNoInstruction) : false;
    }
    if (metres < 20 && t != kNoInstruction) {  // too close to say anything: done silently
        say = kNoInstruction;
        nextPending = kNoInstruction;
        return true;
    }
    return false;
}

// Gives the base code of the manoeuvre's family, which is its near stage: code 17 gives kForks[1],
// 20. Several codes may share one instruction, and a code without one gives 254.
uint8_t NearInstructionOf(uint8_t maneuverCode) {
    static constexpr uint8_t kTurns[] = {81, 84, 99, 102, 87, 90, 93, 96};  // codes 1..8
    static constexpr uint8_t kForks[] = {17, 20, 23, 26};                 // 16..19
    static constexpr uint8_t kExits[] = {129, 132, 135, 138, 141, 144, 147, 150, 153, 156, 159};  // 64..74
    static constexpr uint8_t kRamps[] = {177, 180, 183, 186, 189, 192};  // 80..85
    const int code = maneuverCode;
    if (code >= 1 && code <= 8) return kTurns[code - 1];
    if (code >= 16 && code <= 19) return kForks[code - 16];
    if (code >= 64 && code <= 74) return kExits[code - 64];
    if (code >= 80 && code <= 85) return kRamps[code - 80];
    switch (code) {
        case 32: return 49;
        case 33: return 52;
        case 34: return 55;
        case 35: return 58;
        case 36: return 61;
        case 37: return 64;
        case 48: return 113;
        case 20: case 38: case 49: return 116;
        case 21: case 39: case 50: return 119;
        default: return kNoInstruction;
    }
}

bool IsNearInstruction(uint8_t instruction) { return Contains(kNearInstructions, instruction); }

RouteTracker::~RouteTracker() = default;

std::vector<MapPoint> RouteTracker::ShapeOf(int32_t road) {
    // The :: is needed because this member hides the free function. Without a map the shape is
    // empty, so callers that check for two points may then use m_map.
    return m_map != nullptr ? ::ShapeOf(*m_map, road) : std::vector<MapPoint>{};
}

// Gives -1 when the class cannot be read. That is below the real classes, so a test for "less
// than" must handle it separately.
int RouteTracker::RoadClassOf(int32_t road) {
    SearchResult line;
    if (m_map == nullptr || road == -1 || !m_map->LineInfo(road, &line)) {
        return -1;
    }
    return line.featureClass;
}

// On failure `position` keeps its value, so callers set it beforehand.
bool RouteTracker::NodePosition(int32_t nodeId, MapPoint& position) {
    RoadNode node;
    if (m_map == nullptr || !m_map->ReadNode(nodeId, &node)) {
        return false;
    }
    position = MapPoint{node.x, node.y};
    return true;
}

namespace {

double Metres(MapDatabase& map, const MapPoint& a, const MapPoint& b) { return map.Distance(a.x, a.y, b.x, b.y); }

// A segment's length as the distances along a road add it up: cut to whole metres first.
int64_t WholeMetres(MapDatabase& map, const MapPoint& a, const MapPoint& b) { return int64_t(Metres(map, a, b)); }

// Along the shape from point index `from` to point index `to` (from <= to).
int64_t AlongShape(MapDatabase& map, const std::vector<MapPoint>& points, size_t from, size_t to) {
    int64_t length = 0;
    for (size_t i = from; i < to; ++i) {
        length += WholeMetres(map, points[i], points[i + 1]);
    }
    return length;
}

size_t ClampSegment(const std::vector<MapPoint>& points, int32_t segment) {
    // Segment k runs from point k to point k + 1, so five points allow 0 to 3. There must be at
    // least two points, or the upper bound would fall below the lower.
    return size_t(std::clamp<int64_t>(segment, 0, int64_t(points.size()) - 2));
}

// Whether the node is the road's first end (the one its stored points start from).
bool NodeIsFirstEnd(MapDatabase& map, const std::vector<MapPoint>& points, const MapPoint& node) {
    // Compares distances rather than coordinates, so the node need not match a shape point
    // exactly. A tie, as on a loop, counts as the first end.
    return Metres(map, node, points.front()) <= Metres(map, node, points.back());
}

}  // namespace

// Adds the part of the position's own segment on the node's side to the whole segments beyond it.
// With three segments of 100 m and the car 30 m into the middle one, the first end is 130 m away
// and the other 170 m. A road without a shape gives 0.
int32_t RouteTracker::DistanceToNode(int32_t x, int32_t y, int32_t road, int32_t nodeX, int32_t nodeY,
                                     int32_t segment) {
    const std::vector<MapPoint> points = ShapeOf(road);
    if (points.size() < 2) {
        return 0;
    }
    const size_t k = ClampSegment(points, segment);
    const MapPoint p{x, y};
    if (NodeIsFirstEnd(*m_map, points, MapPoint{nodeX, nodeY})) {
        return int32_t(AlongShape(*m_map, points, 0, k) + WholeMetres(*m_map, points[k], p));
    }
    return int32_t(WholeMetres(*m_map, p, points[k + 1]) + AlongShape(*m_map, points, k + 1, points.size() - 1));
}

// The distance has no sign, so it does not tell whether b lies ahead of a or behind it. Without a
// shape, or with both points on one segment, it is the straight line.
int32_t RouteTracker::DistanceBetweenPoints(int32_t road, int32_t /*nodeX*/, int32_t /*nodeY*/, int32_t ax,
                                            int32_t ay, int32_t bx, int32_t by, int32_t segmentA, int32_t segmentB) {
    const std::vector<MapPoint> points = ShapeOf(road);
    MapPoint a{ax, ay};
    MapPoint b{bx, by};
    if (m_map == nullptr) {
        return 0;
    }
    if (points.size() < 2) {
        return int32_t(Metres(*m_map, a, b));
    }
    size_t ka = ClampSegment(points, segmentA);
    size_t kb = ClampSegment(points, segmentB);
    if (ka == kb) {
        return int32_t(Metres(*m_map, a, b));
    }
    // The sum below runs from the lower segment to the higher, so the points must change places
    // along with their segments.
    if (ka > kb) {
        std::swap(ka, kb);
        std::swap(a, b);
    }
    return int32_t(WholeMetres(*m_map, a, points[ka + 1]) + AlongShape(*m_map, points, ka + 1, kb) +
                   WholeMetres(*m_map, points[kb], b));
}

// Degrees counter-clockwise from north, so west is 90 and east 270. Equal points give 0.
int RouteTracker::BearingBetween(MapPoint from, MapPoint to) {
    const int64_t dx = int64_t(to.x) - from.x;
    const int64_t dy = int64_t(to.y) - from.y;
    if (dx == 0) {
        return dy < 0 ? 180 : 0;
    }
    if (dy == 0) {
        return dx > 0 ? 270 : 90;
    }
    const double length = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    const double degrees = std::acos(double(dy < 0 ? -dy : dy) / length) * 180.0 / 3.14159265358979323846;
    // g is the angle from the north-south line, 0 to 90, and the signs of dx and dy place it in
    // its quarter: 45 becomes 315 to the north-east and 135 to the south-west.
    const int g = int(std::floor(degrees + 0.5));
    int bearing = 0;
    if (dx < 0) {
        bearing = dy > 0 ? g : 180 - g;
    } else {
        bearing = dy > 0 ? 360 - g : g + 180;
    }
    // 360 - g is 360 when g rounds to 0, which must come out as 0.
    return bearing % 360;
}

// The shape point beside the node shows how the road leaves the junction, which on a bending road
// can differ from the direction of its far end. `point` is left alone when there is no shape.
bool RouteTracker::PointNextToNode(int32_t road, MapPoint node, MapPoint& point) {
    const std::vector<MapPoint> points = ShapeOf(road);
    if (points.size() < 2) {
        return false;
    }
    point = NodeIsFirstEnd(*m_map, points, node) ? points[1] : points[points.size() - 2];
    return true;
}

// The heading of a car arriving at the node along this road, not of one leaving it.
int RouteTracker::LinkHeadingAtNode(int32_t road, int32_t nodeX, int32_t nodeY) {
    const MapPoint node{nodeX, nodeY};
    MapPoint before{};
    if (!PointNextToNode(road, node, before)) {
        return kUnknownHeading;
    }
    return BearingBetween(before, node);
}

int RouteTracker::SideOfLine(MapPoint p1, MapPoint p2, MapPoint p3) {
    // The cross product of p1-p2 and p1-p3, positive when p3 lies to the left as seen from p1
    // toward p2. With p1 (0, 0), p2 (0, 10) and p3 (-5, 5) it is 50. A point on the line counts as
    // left.
    const int64_t cross = (int64_t(p2.x) - p1.x) * (int64_t(p3.y) - p1.y) - (int64_t(p2.y) - p1.y) * (int64_t(p3.x) - p1.x);
    return cross >= 0 ? kLeftOfLine : kRightOfLine;
}

// A route that uses the same link twice gives its first step. Link -1 is refused so that it cannot
// match a step without a link.
int RouteTracker::FindStep(int32_t link) const {
    if (m_route == nullptr || link == -1) {
        return kNotFound;
    }
    for (int i = 0; i < m_route->stepCount; ++i) {
        if (m_route->steps[i].linkId == link) {
            return i;
        }
    }
    return kNotFound;
}

// Passed items form an unbroken run from item 0, so the first one met going back ends the work.
// They stay passed even if the car returns to an earlier step.
void RouteTracker::MarkPassed(int step) {
    for (int i = step - 1; i >= 0; --i) {
        ManeuverItem& item = m_route->items[i];
        if (item.spokenState == kPassed) {
            return;
        }
        item.spokenState = kPassed;
    }
}

// `distance` comes in as the distance to the end of fromStep, and the lengths of later steps are
// added to it: 120 m left on this step and 300 m on the next give 420. With no manoeuvre left the
// last step is returned, which is the destination.
int RouteTracker::NextManeuver(int fromStep, uint32_t& distance) const {
    const int last = m_route->stepCount - 1;
    for (int i = fromStep; i <= last; ++i) {
        if (i > fromStep) {
            distance += uint32_t(m_route->steps[i].length);
        }
        const ManeuverItem& item = m_route->items[i];
        if (item.spokenState != kPassed && item.maneuverCode != 0) {
            return i;
        }
    }
    return last;
}

// Follows the route while it stays on roads of class 0 or 1, and stops at a node where such a road
// meets one of another class and nothing else. The name is taken from that other road. The result
// is the step after the node, so the next search can start there; `distance` grows even when
// nothing is found.
int RouteTracker::NextFreewayFacility(int fromStep, bool countFirst, WCHAR* name, int32_t& distance) {
    for (int i = fromStep; i < StepCount(); ++i) {
        const RouteStep& step = m_route->steps[i];
        // The first search starts on the step the car is on, whose distance is already counted. A
        // later search starts on a step not yet counted.
        if (i > fromStep || countFirst) {
            distance += step.length;
        }
        const int stepClass = RoadClassOf(step.linkId);
        // Without a map the class is -1, so the search ends here before m_map is used.
        if (stepClass != 0 && stepClass != 1) {
            return kNotFound;
        }
        RoadNode node;
        if (!m_map->ReadNode(step.nodeId, &node) || node.UsableLinks() != 2) {
            continue;
        }
        const int c0 = RoadClassOf(node.links[0].linkId);
        const int c1 = RoadClassOf(node.links[1].linkId);
        int32_t named = -1;
        if ((c0 == 0 || c0 == 1) && c1 > 1) {
            named = node.links[1].linkId;
        } else if (c0 > 1) {
            named = node.links[0].linkId;
        }
        SearchResult line;
        if (named != -1 && m_map->LineInfo(named, &line)) {
            CopyName(name, line.name);
            return i + 1;
        }
    }
    return kNotFound;
}

int32_t RouteTracker::DistanceOnStep(int32_t x, int32_t y, int32_t road, int step, int32_t segment) {
    const RoadSnap& end = m_route->end;
    MapPoint node{};
    NodePosition(m_route->steps[step].nodeId, node);
    // On the destination's road the drive ends at the end foot, before the node is reached.
    if (road == end.linkId) {
        return DistanceBetweenPoints(road, node.x, node.y, x, y, end.footX, end.footY, segment, end.segment);
    }
    return DistanceToNode(x, y, road, node.x, node.y, segment);
}

// Each entry goes on from the previous one's step and distance, so the distances count from the
// car. The first search without a result ends the chain, and `valid` tells which entries hold a
// facility. It reads record.currentRoad, which must be set before.
void RouteTracker::FillFacilities(int step, int32_t distance, GuidanceRecord& record) {
    for (FreewayFacilityEntry& entry : record.facilities) {
        entry = FreewayFacilityEntry{};
    }
    const int roadClass = RoadClassOf(record.currentRoad);
    if (roadClass != 0 && roadClass != 1) {
        return;
    }
    FreewayFacilityEntry& first = record.facilities[0];
    first.distance = distance;
    int next = NextFreewayFacility(step, false, first.name, first.distance);
    first.valid = next != kNotFound ? 1 : 0;
    for (int n = 1; n < kFacilitiesAhead && record.facilities[n - 1].valid == 1; ++n) {
        FreewayFacilityEntry& entry = record.facilities[n];
        entry.distance = record.facilities[n - 1].distance;
        next = NextFreewayFacility(next, true, entry.name, entry.distance);
        entry.valid = next != kNotFound ? 1 : 0;
    }
}

// Looks for a second manoeuvre less than 400 m beyond the next one: steps of 150 and 200 m are
// within reach, 150 and 250 m are not. Needs codeToSay and the cleared after-next fields from
// UpdateGuidance.
void RouteTracker::FindManeuverAfterNext(int step, GuidanceRecord& record) const {
    int32_t sum = 0;
    for (int i = step + 1; i < m_route->stepCount; ++i) {
        sum += m_route->steps[i].length;
        if (sum > 399) {
            return;
        }
        const uint8_t code = m_route->items[i].maneuverCode;
        if (code != 0) {
            record.afterNextManeuverCode = code;
            // The follow-up is spoken just when the near stage of the first manoeuvre is said; its
            // manoeuvre code is given either way.
            if (IsNearInstruction(record.codeToSay)) {
                record.afterNextCode = NearInstructionOf(code);
            }
            return;
        }
    }
}

// Returns 0 and leaves the record as it was when the road is not on the route or there is no map.
int RouteTracker::UpdateGuidance(int32_t x, int32_t y, int32_t road, GuidanceRecord& record, int32_t segment) {
    const int current = FindStep(road);
    if (current == kNotFound || m_map == nullptr) {
        return 0;
    }
    // Must come before NextManeuver, which skips the items marked here.
    MarkPassed(current);
    const int32_t onStep = DistanceOnStep(x, y, road, current, segment);
    record.currentRoad = road;
    FillFacilities(current, onStep, record);

    // A negative value would become a huge distance once unsigned.
    uint32_t distance = uint32_t(std::max<int32_t>(onStep, 0));
    const int next = NextManeuver(current, distance);
    const int last = m_route->stepCount - 1;
    MapPoint node{};
    NodePosition(m_route->steps[next].nodeId, node);
    record.nodeId = m_route->steps[next].nodeId;
    record.nodeX = node.x;
    record.nodeY = node.y;
    record.distance = distance;
    record.stepLink = m_route->steps[next].linkId;
    if (next < last) {
        record.nextLink = m_route->steps[next + 1].linkId;
        record.pointName[0] = 0;
    } else {
        record.nextLink = -1;
        std::memcpy(record.pointName, kDestinationName, (std::char_traits<WCHAR>::length(kDestinationName) + 1) * sizeof(WCHAR));
    }
    record.codeToSay = kNoInstruction;

    ManeuverItem& item = m_route->items[next];
    uint8_t say = kNoInstruction;
    uint8_t pending = item.pendingInstruction;
    // Storing the new pending code keeps the next fix in the same window from repeating the
    // instruction. When the manoeuvre is too close, `say` is 254 and the record stays silent.
    if (AdvanceInstructionStage(distance, item.pendingInstruction, say, pending)) {
        item.spokenState = say;
        item.pendingInstruction = pending;
        record.codeToSay = say;
    }
    record.maneuverCode = item.maneuverCode;
    record.maneuverValue = item.hasManeuver;
    record.afterNextCode = kNoInstruction;
    record.afterNextManeuverCode = 0;
    if (distance < 550) {
        FindManeuverAfterNext(next, record);
    }
    return 1;
}

// Gives 1 without a route and -1 when the road is not on it, so those two results are not measured
// distances.
int32_t RouteTracker::RemainingDistance(int32_t x, int32_t y, int32_t road, int32_t segment) {
    if (m_route == nullptr) {
        return 1;
    }
    const int current = FindStep(road);
    if (current == kNotFound) {
        return -1;
    }
    int64_t remaining = DistanceOnStep(x, y, road, current, segment);
    // On the end link the distance already stops at the end foot, so no further step is added.
    if (road != m_route->end.linkId) {
        for (int i = current + 1; i < m_route->stepCount; ++i) {
            remaining += m_route->steps[i].length;
        }
    }
    // Summed in 64 bits and capped, so a very long route cannot wrap to a negative number.
    return int32_t(std::min<int64_t>(remaining, INT32_MAX));
}

int RouteTracker::TrackRoad(int32_t x, int32_t y, int32_t road, CrossingInfo& record, int32_t segment) {
    ResetCrossingInfo(record);
    SearchResult line;
    RoadNode a;
    RoadNode b;
    if (m_map == nullptr || road == -1 || !m_map->LineInfo(road, &line) || !m_map->LinkEndNodes(line, &a, &b)) {
        return 0;
    }
    // The first fix on a new road just picks a target, the farther end, since a car usually enters
    // at the nearer one. At 40 m from one end and 260 m from the other, the target is the end at
    // 260 m. The distance becomes the reference for the next fix.
    if (road != m_lastRoad) {
        m_lastRoad = road;
        const int32_t toA = DistanceToNode(x, y, road, a.x, a.y, segment);
        const int32_t toB = DistanceToNode(x, y, road, b.x, b.y, segment);
        m_targetNode = toA >= toB ? a.id : b.id;
        m_lastDistance = toA >= toB ? toA : toB;
        return 0;
    }
    const RoadNode* target = m_targetNode == a.id ? &a : &b;
    int32_t distance = DistanceToNode(x, y, road, target->x, target->y, segment);
    // The 5 m absorb position jitter: after 200 m, 205 keeps the target and 206 switches it. The
    // comparison is with the previous fix, not with the smallest distance seen.
    if (distance > m_lastDistance + 5) {  // driving away from it: the car heads for the other end
        target = target == &a ? &b : &a;
        m_targetNode = target->id;
        distance = DistanceToNode(x, y, road, target->x, target->y, segment);
    }
    record.currentRoad = road;
    record.distance = distance;
    record.nodeX = target->x;
    record.nodeY = target->y;
    record.nodeId = target->id;
    m_lastDistance = distance;
    // LookAhead counts the nodes it visits in m_depth, so each fix starts again from zero.
    m_depth = 0;
    int heading = LinkHeadingAtNode(road, target->x, target->y);
    if (heading == kUnknownHeading) {
        heading = 0;
    }
    // record.distance goes in by reference and grows from the end of this road to the junction
    // found, while nodeId and the node position stay those of this road's end. A result of 0 may
    // also have lengthened it.
    record.junctionAhead = LookAhead(road, target->id, heading, record, record.distance);
    return 1;
}

// Walks from node to node until a road of class below 8 branches off to the left or right, and
// returns 1 there. Dead ends, unreadable nodes and junctions with no way straight on give 0. The
// side roads are left in the record and the lengths passed are added to `distance`.
int RouteTracker::LookAhead(int32_t road, int32_t nodeId, int heading, CrossingInfo& record, int32_t& distance) {
    for (;;) {
        // The bound on visited nodes also ends the walk on roads that lead round in a circle.
        if (++m_depth > kMaxLookAhead) {
            return 0;
        }
        RoadNode node;
        if (m_map == nullptr || !m_map->ReadNode(nodeId, &node) || node.UsableLinks() == 0) {
            return 0;
        }
        const int links = node.UsableLinks();
        const RoadLink* onward = nullptr;
        if (links == 1) {
            if (node.links[0].linkId == road) {
                return 0;  // a dead end: the only way on is back
            }
            onward = &node.links[0];
        } else if (links == 2 && (node.links[0].linkId == road || node.links[1].linkId == road)) {
            onward = node.links[0].linkId == road ? &node.links[1] : &node.links[0];
        }
        if (onward != nullptr) {  // no choice here: keep following the road
            // The low 24 bits hold the link's length.
            distance += int32_t(onward->lengthAndClass & 0xFFFFFF);
            road = onward->linkId;
            nodeId = onward->neighbour;
            continue;
        }

        // Cleared at each junction, or a minor side road passed earlier would show up at a later
        // one.
        record.straightRoad = record.rightRoad = record.leftRoad = -1;
        const MapPoint junction{node.x, node.y};
        const int roadClass = RoadClassOf(road);
        if (roadClass < 0) {
            return 0;
        }
        const RoadLink* straight = nullptr;
        if (roadClass >= 2) {
            MapPoint straightEnd{};
            for (int n = 0; n < links; ++n) {
                const RoadLink& link = node.links[size_t(n)];
                MapPoint end{};
                if (link.linkId == road || !NodePosition(link.neighbour, end)) {
                    continue;
                }
                // Both bearings run from 0 to 359, so the difference can be off by a full turn and
                // each sector is tested in two forms. Positive is left: heading 350 and link 10
                // give -340, straight on; heading 10 and link 280 give 270, a right turn. Links
                // more than 150 degrees off lie behind and are left out.
                const int e = BearingBetween(junction, end) - heading;
                if ((e >= -30 && e <= 30) || e <= -330 || e >= 330) {
                    if (straight == nullptr) {
                        straight = &link;
                        straightEnd = end;
                        record.straightRoad = link.linkId;
                    } else if (SideOfLine(junction, straightEnd, end) == kLeftOfLine) {
                        record.leftRoad = link.linkId;
                    } else {
                        record.rightRoad = link.linkId;
                    }
                } else if ((e >= -150 && e <= -30) || (e >= 210 && e <= 330)) {
                    record.rightRoad = link.linkId;
                } else if ((e >= -330 && e <= -210) || (e >= 30 && e <= 150)) {
                    record.leftRoad = link.linkId;
                }
            }
        } else {
            // From a class 0 or 1 road, straight on is the first other link of those classes,
            // whatever its angle.
            for (int n = 0; n < links && straight == nullptr; ++n) {
                const RoadLink& link = node.links[size_t(n)];
                const int linkClass = RoadClassOf(link.linkId);
                if (link.linkId != road && (linkClass == 0 || linkClass == 1)) {
                    straight = &link;
                }
            }
            if (straight == nullptr) {
                return 0;
            }
            record.straightRoad = straight->linkId;
            MapPoint straightPoint{};
            PointNextToNode(straight->linkId, junction, straightPoint);
            for (int n = 0; n < links; ++n) {
                const RoadLink& link = node.links[size_t(n)];
                MapPoint point{};
                if (link.linkId == road || &link == straight || !PointNextToNode(link.linkId, junction, point)) {
                    continue;
                }
                // The question is turned round: if the straight road lies to the right of this
                // link, the link lies to its left. A link exactly in line counts as right.
                if (SideOfLine(junction, point, straightPoint) == kRightOfLine) {
                    record.leftRoad = link.linkId;
                } else {
                    record.rightRoad = link.linkId;
                }
            }
        }
        const int rightClass = RoadClassOf(record.rightRoad);
        const int leftClass = RoadClassOf(record.leftRoad);
        // The ids are tested too because a missing road has class -1, which is below 8. A side
        // road whose class cannot be read does count.
        if ((record.rightRoad != -1 && rightClass < 8) || (record.leftRoad != -1 && leftClass < 8)) {
            return 1;
        }
        if (straight == nullptr) {
            return 0;
        }
        // Only lesser side roads here: the junction that matters lies further on.
        const RoadLink ahead = *straight;
        RoadNode end;
        // The next node is read before the distance grows, so a failure here leaves the sum at
        // this junction.
        if (!m_map->ReadNode(ahead.neighbour, &end)) {
            return 0;
        }
        distance += int32_t(ahead.lengthAndClass & 0xFFFFFF);
        road = ahead.linkId;
        nodeId = ahead.neighbour;
    }
}

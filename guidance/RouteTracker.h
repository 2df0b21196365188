#pragma once
// Places each matched fix on the computed route and fills the guidance record: the next
// manoeuvre and the distance to it along the roads, the instruction due now (each manoeuvre is
// said at its far, middle and near stage once), the manoeuvre after it and the freeway
// facilities ahead. Without a route it follows the road being driven and looks ahead to the
// next real junction for the crossing panel.
//
// Angles are whole degrees counter-clockwise from north (0 north, 90 west, 180 south, 270 east).
// Distances are metres along the roads, each shape segment cut to whole metres before it is
// added.

#include <cstdint>
#include <vector>

#include "engine/MapRecords.h"
#include "engine/RouteTypes.h"
#include "guidance/GuidanceRecord.h"
#include "wintypes.h"

class MapDatabase;
struct RoadNode;

class RouteTracker {
public:
    static constexpr int kNotFound = -1;
    static constexpr int kUnknownHeading = 65535;
    static constexpr int kLeftOfLine = 21;
    static constexpr int kRightOfLine = 20;
    static constexpr int kMaxLookAhead = 10;  // nodes followed before giving up on a junction

    RouteTracker() = default;
    RouteTracker(const RouteTracker&) = delete;
    RouteTracker& operator=(const RouteTracker&) = delete;
    virtual ~RouteTracker();

    void SetMap(MapDatabase* map) { m_map = map; }
    MapDatabase* Map() const { return m_map; }
    // The route the next fix is placed on; null without one. Its manoeuvre items advance.
    void SetRoute(const ComputedRoute* route) { m_route = route; }
    const ComputedRoute* Route() const { return m_route; }

    // 1 when the road is a link of the route (the record is then filled), else 0.
    int UpdateGuidance(int32_t x, int32_t y, int32_t road, GuidanceRecord& record, int32_t segment);
    // Metres to the destination along the route; 1 without a route, -1 off the route's links.
    int32_t RemainingDistance(int32_t x, int32_t y, int32_t road, int32_t segment);
    // Follows the road being driven and fills the junction record ahead: 1 when filled.
    int TrackRoad(int32_t x, int32_t y, int32_t road, CrossingInfo& record, int32_t segment);

    // The first route step reached by the link, or kNotFound.
    int FindStep(int32_t link) const;
    // Marks the manoeuvres before the step passed, back to the first one already marked.
    void MarkPassed(int step);
    // From the step on, the first step with a manoeuvre not yet passed (the last step when
    // none), adding the lengths of the steps after `fromStep` to `distance`.
    int NextManeuver(int fromStep, uint32_t& distance) const;
    // The next exit or service area along the freeway from step `fromStep`, adding step lengths
    // to `distance` (that of `fromStep` only when `countFirst`). Its name goes to `name`
    // (kFacilityNameLength characters); the step after the facility, or kNotFound.
    int NextFreewayFacility(int fromStep, bool countFirst, WCHAR* name, int32_t& distance);
    // From the node at the end of `road`, along degree-2 nodes to the next junction, sorting its
    // roads into straight on, right and left: 1 for a real junction.
    int LookAhead(int32_t road, int32_t nodeId, int heading, CrossingInfo& record, int32_t& distance);

    // Along the road from its end node (nodeX, nodeY) to (x, y) on `segment`; 0 for road -1.
    int32_t DistanceToNode(int32_t x, int32_t y, int32_t road, int32_t nodeX, int32_t nodeY, int32_t segment);
    // Along the road between A on segmentA and B on segmentB. The node is not needed to measure
    // it; it is taken for the callers' sake.
    int32_t DistanceBetweenPoints(int32_t road, int32_t nodeX, int32_t nodeY, int32_t ax, int32_t ay, int32_t bx,
                                  int32_t by, int32_t segmentA, int32_t segmentB);
    static int BearingBetween(MapPoint from, MapPoint to);
    // The direction of travel along the road's last segment into that end node; kUnknownHeading
    // when the road cannot be read.
    int LinkHeadingAtNode(int32_t road, int32_t nodeX, int32_t nodeY);
    // kLeftOfLine when p3 lies left of the directed line p1 -> p2 or on it, else kRightOfLine.
    static int SideOfLine(MapPoint p1, MapPoint p2, MapPoint p3);
    // The road's stored point next to the end node at `node`; false when the road cannot be read.
    bool PointNextToNode(int32_t road, MapPoint node, MapPoint& point);

    // Road-following state.
    int32_t LastRoad() const { return m_lastRoad; }
    int32_t TargetNode() const { return m_targetNode; }

private:
    // The road's shape points; empty when it cannot be read.
    std::vector<MapPoint> ShapeOf(int32_t road);
    // The class of the road's line record; -1 when it cannot be read.
    int RoadClassOf(int32_t road);
    bool NodePosition(int32_t nodeId, MapPoint& position);
    // Distance from the fix to the step's node, or to the end foot on the route's last link.
    int32_t DistanceOnStep(int32_t x, int32_t y, int32_t road, int step, int32_t segment);
    void FillFacilities(int step, int32_t distance, GuidanceRecord& record);
    void FindManeuverAfterNext(int step, GuidanceRecord& record) const;
    int StepCount() const { return m_route != nullptr ? m_route->stepCount : 0; }

    MapDatabase* m_map = nullptr;
    const ComputedRoute* m_route = nullptr;
    int32_t m_lastRoad = -1;
    int32_t m_targetNode = -1;
    int32_t m_lastDistance = 0;
    int m_depth = 0;
};

// Advances a manoeuvre's instruction stage at `metres` from it: when a window of the stage
// table decides, `say` is the code to say now (254 for none) and `pending` the next one; false
// when the distance and code fall in no window.
bool AdvanceInstructionStage(uint32_t metres, uint8_t pending, uint8_t& say, uint8_t& nextPending);
// The near-stage instruction of a manoeuvre code, 254 for codes without one.
uint8_t NearInstructionOf(uint8_t maneuverCode);
// Whether the instruction is a near-stage one (said just before the manoeuvre).
bool IsNearInstruction(uint8_t instruction);

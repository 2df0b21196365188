#pragma once
// Gives every node of a computed route its manoeuvre code and first instruction, from the
// classes, names and attribute bytes of the roads that meet there and from the junction's
// shape.
//
// Angles are measured in an isotropic frame: y is stretched about a reference point (the map
// view's centre) by the map's north-south to east-west ratio there, so that a degree of
// latitude and a degree of longitude are the same length on the ground.

#include <cstdint>

#include "engine/MapRecords.h"
#include "engine/RoadGraph.h"
#include "engine/RouteTypes.h"

class MapDatabase;
class RouteManager;

// Direction of the vector from q to p in whole degrees counter-clockwise from north (0 north,
// 90 west, 180 south, 270 east).
int SegmentBearing(MapPoint p, MapPoint q);
// The angle at m between the directions to a and to b, whole degrees 0..180; 0 when either
// direction has no length.
int VertexAngle(MapPoint a, MapPoint m, MapPoint b);
// Coming from a through m and going on to b: 1 left, 2 right, 0 straight or nearly reversing.
// TurnDirection takes turns of 30 degrees or more, TurnDirectionFine turns of 10 or more.
int TurnDirection(MapPoint a, MapPoint m, MapPoint b);
int TurnDirectionFine(MapPoint a, MapPoint m, MapPoint b);

enum LineSide : int {
    kRightOfLine = 20,
    kLeftOfLine = 21,
};
// Which side of the directed line from a to b the point c lies on (points on the line count
// as one side or the other by the direction of the line).
int SideOfLine(MapPoint a, MapPoint b, MapPoint c);

// A shape point of the road `step` points away from the end at `node` (nearer on a road that
// has fewer points); 0 when the road cannot be read or has no segment.
int LinkEndSample(MapDatabase& map, int32_t link, MapPoint node, int step, MapPoint* sample);

// What ClassifyJunction and ClassifyRampJunction give.
enum JunctionTurn : int {
    kJunctionStraight = 0,
    kJunctionLeft = 1,
    kJunctionRight = 2,
    kJunctionKeepLeft = 49,
    kJunctionKeepRight = 50,
};

// Two roads leaving a node: the route's and the other one.
struct ForkPoints {
    MapPoint node;
    MapPoint out;    // sample on the route's road
    MapPoint other;  // sample on the other road
};

class ManeuverClassifier {
public:
    // Mode 0 judges plain junctions, mode 1 the junctions of expressways and their ramps.
    static constexpr int kPlainMode = 0;
    static constexpr int kExpresswayMode = 1;

    ManeuverClassifier(MapDatabase& map, MapPoint reference);

    MapPoint ToIsotropicFrame(MapPoint p) const;
    // The node of step `step` has exactly two links, the route's next one and another that is
    // not the one the route arrived by: 1 with both samples; else 0.
    int ForkGeometry(const ComputedRoute& route, int32_t step, ForkPoints* fork);
    int ClassifyJunction(int32_t node, int32_t inLink, int32_t outLink, int mode);
    int ClassifyRampJunction(int32_t node, int32_t inLink, int32_t outLink);
    // Fills every item of the route: codes, flags and first instructions (the route manager adds
    // up the total length).
    void AssignManeuverCodes(ComputedRoute& route);

private:
    struct Sample {
        bool valid = false;
        MapPoint raw{};
        MapPoint iso{};
    };
    struct Junction {
        RoadNode node{};
        MapPoint at{};
        MapPoint atIso{};
        int linkCount = 0;
        bool inAmongLinks = false;
        bool forkShape = false;
        Sample in, out, other;
        int outClass = -1;
        int otherClass = -1;
        int32_t inLink = -1;
        int32_t outLink = -1;
    };
    struct Road;

    Sample SampleOf(int32_t link, MapPoint node);
    int RoadClass(int32_t link);
    bool ReadJunction(int32_t node, int32_t inLink, int32_t outLink, Junction* junction);
    // The out-road and the other road are both readable and of a class below `limit`.
    static bool ClassesKnownBelow(const Junction& j, int limit);
    // The vertex angle at the junction between two samples; 0 when either is missing.
    static int AngleAt(const Junction& j, const Sample& a, const Sample& b);
    static int KeepSide(const Junction& j);
    int PlainTurn(const Junction& j);
    int ClassifyStep(const ComputedRoute& route, const Road* roads, int32_t i);
    void MergeUTurns(ComputedRoute& route, const Road* roads);

    MapDatabase& m_map;
    MapPoint m_reference;
    double m_aspect;
};

// The route manager's classifier: the reference point is the manager's, else its map centre.
void AssignManeuverCodes(RouteManager& manager, ComputedRoute& route, void* context = nullptr);

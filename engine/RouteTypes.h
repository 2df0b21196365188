#pragma once
// Road positions and the computed route as the planner and the route manager hand them around.
// `RoadSnap`, `RouteStep` and `ManeuverItem` are stored whole in the saved route file.

#include <cstdint>

struct RoadSnap {
    int32_t askedX;
    int32_t askedY;
    int32_t footX;  // the point of the road nearest to the asked point
    int32_t footY;
    int32_t segment;  // shape segment of the road that holds the foot point
    int32_t linkId;   // key of the road's line feature
    int32_t nearNode;
    int32_t farNode;
};
static_assert(sizeof(RoadSnap) == 32);

struct RouteStep {
    int32_t nodeId;
    int32_t linkId;  // link by which the node is reached; -1 for the first step
    int32_t length;  // metres along that link
};
static_assert(sizeof(RouteStep) == 12);

struct ManeuverItem {
    uint8_t spokenState;      // 255 once the step is passed
    uint8_t maneuverCode;     // 0 for none
    uint8_t pendingInstruction;  // 254 for none
    uint8_t reserved;
    int32_t hasManeuver;
};
static_assert(sizeof(ManeuverItem) == 8);

struct ComputedRoute {
    int32_t totalLength;  // metres
    RoadSnap start;
    RoadSnap end;
    RouteStep* steps;
    int32_t stepCount;
    ManeuverItem* items;
};

// What the route mode of an `AvoidDescriptor` selects (cost table A; under table B every mode but
// kFavourMajorRoads avoids classes 0 to 2). The descriptor keeps the plain int32 that the saved
// route file and the route plan screens use; any other value plans as mode 0 does.
enum class RouteMode : int32_t {
    kFavourMajorRoads = 0,
    kAvoidMajorRoads = 1,           // classes 0 to 2 a thousand times dearer
    kAvoidMajorRoadsFreeTurns = 2,  // the same, ignoring forbidden turns and the heading node
    kFavourTopRoads = 3,            // classes 0 and 1 strongly favoured
    kByLength = 4,                  // most classes by length alone
    kByLengthOnly = 5,              // every class up to 11 by length alone
};

struct AvoidDescriptor {
    int32_t routeMode;  // a RouteMode value
    const int32_t* avoidLinks;  // link ids to avoid; stored as 0 in files
    int32_t avoidCount;
    int32_t headingNode;  // node the car drives toward, -1 when unknown
};

inline RouteMode RouteModeOf(const AvoidDescriptor& avoid) { return static_cast<RouteMode>(avoid.routeMode); }

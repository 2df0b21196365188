#pragma once
// The route the navigation pictures and benchmarks follow on the demo map: from the map's origin
// to a point about 2.5 km east and 2 km north of it, with a right turn two steps ahead and a
// left turn after it.

#include "engine/MapDatabase.h"
#include "guidance/GuidanceRecord.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RouteManager.h"
#include "tools/mapwriter/MapWriter.h"

// True when the route was computed and has the steps the turns are put on.
inline bool ComputeDemoRoute(RouteManager& routes, MapDatabase& database, const mapwriter::MapModel& model,
                             const WCHAR* destination) {
    routes.SetMap(&database);
    routes.SetFilePath(u"\\~rtrst.tmp");
    const int32_t ox = model.header.originX, oy = model.header.originY;
    if (routes.SetStart(ox, oy, ox, oy, u"起點") != 1 ||
        routes.AddDestination(ox + 25000, oy + 18000, ox + 25000, oy + 18000, destination) != 1 ||
        routes.Compute() != 1 || routes.Route().stepCount <= 4) {
        return false;
    }
    ComputedRoute& route = routes.Route();
    route.items[2].maneuverCode = kManeuverRight;
    route.items[3].maneuverCode = kManeuverLeft;
    return true;
}

// The fix of a car at 48 km/h with a good signal, matched to `road` at (x, y).
inline FixRecord DemoFix(int32_t x, int32_t y, int32_t road, int32_t remaining) {
    FixRecord fix;
    ResetFixRecord(fix);
    fix.x = x, fix.y = y;
    fix.speed = 48;
    fix.sample.status = 'A';
    fix.signalBars = 3;
    fix.remainingDistance = remaining;
    fix.matchedRoad = road;
    fix.matchedX = x, fix.matchedY = y;
    return fix;
}

// The three screen shapes the pictures are drawn on: file name part, resource library suffix,
// size and the shape number the renderer takes.
struct DemoScreenShape {
    const char* name;
    const char* library;
    int width, height, shape;
};
inline constexpr DemoScreenShape kDemoScreenShapes[] = {
    {"portrait", "P", 240, 320, 0}, {"landscape", "L", 320, 240, 1}, {"square", "S", 240, 240, 2}};

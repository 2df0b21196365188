// One fix of the guidance chain along the committed drive on the demo map: map matching, the
// tracker's guidance and remaining distance, the road ahead and the off-route distance, as the
// application object runs them twice a second; beside it map matching alone in the same run.
// The chain has to stay well under 2 ms a fix on the handheld.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformHost.h"
#include "engine/MapDatabase.h"
#include "engine/MapMatcher.h"
#include "guidance/GuidanceRecord.h"
#include "guidance/RouteManager.h"
#include "guidance/RouteTracker.h"

namespace {

// Reads the recorded drive's RMC sentences into position, speed and heading records, then times
// the per-fix guidance work on them. A single shared Drive holds the opened map, the planned route
// and the fixes; both benchmarks fetch it before their loops, so loading and planning are not
// timed, and skip if it is not ready. Each iteration turns one fix into a match request. The chain
// benchmark then hands the matched position, road and segment to the tracker, so matching has to
// come first.
struct Fix {
    int32_t x, y;
    int speed, heading;
};

// Converts NMEA degrees and minutes to decimal degrees: "12131.2000" with 3 degree digits gives
// 121 + 31.2 / 60 = 121.52. The field must hold at least degreeDigits characters, because substr
// throws for a start past the end.
double Degrees(const std::string& field, int degreeDigits) {
    const double whole = std::atof(field.substr(0, size_t(degreeDigits)).c_str());
    return whole + std::atof(field.substr(size_t(degreeDigits)).c_str()) / 60.0;
}

std::vector<Fix> DriveFixes() {
    std::vector<Fix> fixes;
    std::ifstream in(DRIVE_FILE);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("$GPRMC,", 0) != 0) continue;
        std::vector<std::string> f;
        size_t at = 0;
        // Only text followed by a comma is stored, so whatever follows the last comma is dropped.
        // The size check below guarantees that f[8], the course, exists.
        for (size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1) f.push_back(line.substr(at, comma - at));
        if (f.size() < 9) continue;
        const double knots = std::atof(f[7].c_str());
        // Coordinates become millionths of a degree and knots become whole km/h, so 20 knots gives
        // 37. The heading is the course mirrored: 90 becomes 270, and the final modulo turns the
        // 360 that course 0 yields back into 0.
        fixes.push_back(Fix{int32_t(Degrees(f[5], 3) * 1e6), int32_t(Degrees(f[3], 2) * 1e6), int(knots * 1.86),
                            (360 - int(std::atof(f[8].c_str()))) % 360});
    }
    return fixes;
}

struct Drive {
    // Declared before routes, which is given its address, so it is destroyed after it.
    MapDatabase map;
    RouteManager routes;
    std::vector<Fix> fixes;
    bool ready = false;

    Drive() {
        fixes = DriveFixes();
        // The device root must be set before Open, whose path is relative to it; a failure at any
        // stage leaves ready false.
        if (fixes.empty() || !platform::SetDeviceRoot(DEMO_MAP_DIR) ||
            map.Open(u"\\Taipei.Q37", ScreenSetup{240, 320, 120, 160}, 1) != 1) {
            return;
        }
        routes.SetMap(&map);
        routes.SetFilePath(u"\\bench-route.tmp");
        routes.SetStart(121520000, 25040000, 121520000, 25040000, u"Start");
        routes.AddDestination(121535000, 25040000, 121535000, 25040000, u"Goal");
        routes.Avoid().headingNode = -1;
        ready = routes.Compute() == 1;
        routes.DeleteFile();
    }
    static Drive& Get() {
        static Drive drive;
        return drive;
    }
};

// Below 3 km/h both heading and speed are sent as -1, since a course measured near standstill is
// mostly noise.
MatchRequest RequestFor(const Fix& fix, const ComputedRoute* route) {
    MatchRequest request{};
    request.x = fix.x;
    request.y = fix.y;
    request.heading = fix.speed < 3 ? -1 : fix.heading;
    request.speed = fix.speed < 3 ? -1 : fix.speed;
    request.tolerance = 100.0f;
    request.route = route;
    return request;
}

void BM_MatchOnly(benchmark::State& state) {
    Drive& drive = Drive::Get();
    if (!drive.ready) {
        state.SkipWithError("no demo map or drive in this build");
        return;
    }
    const ComputedRoute* route = drive.routes.GetRoute(0);
    size_t i = 0;
    for (auto _ : state) {
        MatchRequest request = RequestFor(drive.fixes[i++ % drive.fixes.size()], route);
        benchmark::DoNotOptimize(drive.map.MatchPosition(request));
    }
}
BENCHMARK(BM_MatchOnly);

void BM_WholeFixChain(benchmark::State& state) {
    Drive& drive = Drive::Get();
    if (!drive.ready) {
        state.SkipWithError("no demo map or drive in this build");
        return;
    }
    RouteTracker tracker;
    tracker.SetMap(&drive.map);
    GuidanceRecord guidance;
    CrossingInfo crossing;
    size_t i = 0;
    for (auto _ : state) {
        // Also true on the very first iteration. The rebuild is inside the timed loop, so its cost
        // is spread over one pass of the drive.
        if (i % drive.fixes.size() == 0) {
            drive.routes.BuildManeuvers();  // the voice stages start again with the drive
        }
        const ComputedRoute* route = drive.routes.GetRoute(0);
        tracker.SetRoute(route);
        const Fix& fix = drive.fixes[i++ % drive.fixes.size()];
        ResetGuidanceRecord(guidance);
        MatchRequest request = RequestFor(fix, route);
        if (drive.map.MatchPosition(request) == 1) {
            const int32_t road = request.road.key;
            if (tracker.UpdateGuidance(request.matchedX, request.matchedY, road, guidance, request.segment)) {
                benchmark::DoNotOptimize(tracker.RemainingDistance(request.matchedX, request.matchedY, road, request.segment));
            }
            benchmark::DoNotOptimize(tracker.TrackRoad(request.matchedX, request.matchedY, road, crossing, request.segment));
            // Measured from the raw fix rather than the matched point, and only when the matched
            // road is not a step of the route.
            if (tracker.FindStep(road) == RouteTracker::kNotFound) {
                benchmark::DoNotOptimize(drive.map.DistanceToRoute(fix.x, fix.y, route));
            }
        }
        benchmark::DoNotOptimize(guidance);
    }
}
BENCHMARK(BM_WholeFixChain);

}  // namespace

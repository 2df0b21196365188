/*
 * Turns a route planned on a map into the NMEA text of a car driving it and missing one turn.
 * GenerateDrive plans the route with Plan, tries its turns from a third of the way on until Detour
 * ends far enough off the route, then plans again from where the detour ended. The three pieces
 * are joined into one line of points, and samples one second apart are placed along it and written
 * as five sentences each. One seeded random generator feeds both position noise and heading
 * jitter, so the number and order of draws decide the output.
 */
#include "tools/drivegen/DriveGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/MapDatabase.h"
#include "engine/RoadGraph.h"
#include "engine/RoutePlanner.h"
#include "engine/SearchResult.h"
#include "engine/ShapePoints.h"

namespace drivegen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A point of the path the car drives and the class of the road from it to the next point.
struct PathPoint {
    MapPoint at;
    int roadClass;
};

struct PlannedPath {
    std::vector<PathPoint> points;
    std::vector<RouteStep> steps;
    std::vector<size_t> nodeIndex;  // index in points of each step's node (steps 1..N-2)
};

// km/h by road class: freeway, expressway, arterials, streets, lanes.
double SpeedFor(int roadClass) {
    // The limits are tested in rising order, so a class takes the first one it fits: 4 gives 50
    // km/h, 8 gives 40, and anything above 8 gives 30. At one sample a second these are also the
    // spacing of the samples, 13.9 m at 50 km/h.
    if (roadClass <= 0) return 100;
    if (roadClass == 1) return 80;
    if (roadClass == 2) return 60;
    if (roadClass <= 5) return 50;
    if (roadClass <= 8) return 40;
    return 30;
}

// Decodes the stored points of a link in stored order. An empty result means the link's record or
// geometry could not be read, and roadClass then keeps the caller's value.
std::vector<MapPoint> ShapeOf(MapDatabase& map, int32_t link, int& roadClass) {
    std::vector<MapPoint> points;
    SearchResult line;
    if (!map.LineInfo(link, &line)) return points;
    const BYTE* stored = map.LineGeometry(link);
    if (stored == nullptr) return points;
    roadClass = line.featureClass;
    for (int n = 0; n < line.pointCount; ++n) {
        points.push_back(StoredShapePoint(stored, line.absolute != 0, line.minX, line.minY, line.maxX, line.maxY, n));
    }
    return points;
}

bool Same(MapPoint a, MapPoint b) { return a.x == b.x && a.y == b.y; }

double Metres(MapDatabase& map, MapPoint a, MapPoint b) { return map.Distance(a.x, a.y, b.x, b.y); }

// The link's shape from the end nearer `from`; the flag tells whether it was reversed.
std::vector<MapPoint> Oriented(MapDatabase& map, int32_t link, MapPoint from, int& roadClass, bool& reversed) {
    std::vector<MapPoint> shape = ShapeOf(map, link, roadClass);
    reversed = false;
    // Links are stored in one direction but driven in either, so the end nearer to `from` is made
    // the front. With both ends equally near, as on a loop, the stored order stays.
    if (shape.size() >= 2 && Metres(map, shape.back(), from) < Metres(map, shape.front(), from)) {
        std::reverse(shape.begin(), shape.end());
        reversed = true;
    }
    return shape;
}

// Neighbouring roads share their junction point. It is stored once and takes the class of the
// later road, which also keeps zero-length pieces out of the path.
void Append(std::vector<PathPoint>& points, MapPoint at, int roadClass) {
    if (points.empty() || !Same(points.back().at, at)) {
        points.push_back(PathPoint{at, roadClass});
    } else {
        points.back().roadClass = roadClass;
    }
}

// Fills path with the route's steps and the points driven from one foot point to the other. Step
// i's link leads from node i - 1 to node i, so step 0 has no road to add. On false, error holds
// the reason and path may be half filled.
bool Plan(MapDatabase& map, MapPoint from, MapPoint to, PlannedPath& path, std::string& error) {
    RoadSnap start{};
    RoadSnap end{};
    if (!map.SnapToRoad(from.x, from.y, from.x, from.y, &start) || !map.SnapToRoad(to.x, to.y, to.x, to.y, &end)) {
        error = "a point is on no road";
        return false;
    }
    AvoidDescriptor avoid{};
    avoid.headingNode = -1;
    if (map.PlanRoute(start, end, avoid) != 1) {
        error = "no route joins the points";
        return false;
    }
    const PlanResult* plan = map.GetRouteItems();
    // Three steps mean at least two roads. The loop below relies on it: the first road is cut at
    // the start's foot point and the last at the end's, and one road could not take both cuts.
    if (plan == nullptr || plan->pathCount < 3) {
        error = "the route is too short";
        return false;
    }
    // The steps are copied because the result is reached through the map, and GenerateDrive plans
    // twice on the same map.
    path.steps.assign(plan->path, plan->path + plan->pathCount);
    const size_t n = path.steps.size();
    RoadNode node;
    std::vector<MapPoint> nodes(n);
    for (size_t i = 0; i < n; ++i) {
        if (!map.ReadNode(path.steps[i].nodeId, &node)) {
            error = "a route node cannot be read";
            return false;
        }
        nodes[i] = MapPoint{node.x, node.y};
    }
    path.points.clear();
    path.nodeIndex.assign(n, 0);
    for (size_t i = 1; i < n; ++i) {
        int roadClass = 7;
        bool reversed = false;
        std::vector<MapPoint> shape = Oriented(map, path.steps[i].linkId, nodes[i - 1], roadClass, reversed);
        // Two points are also what the clamps below need, since their upper bound, count - 2, must
        // not fall under zero.
        if (shape.size() < 2) {
            error = "a route road cannot be read";
            return false;
        }
        size_t first = 0;
        size_t last = shape.size() - 1;
        const int32_t count = int32_t(shape.size());
        if (i == 1) {  // from the start's foot point
            // The snap's segment k joins stored points k and k + 1, but the shape may have been
            // reversed. The first point after the foot is k + 1 going forward and k going
            // backward. With 5 points and k = 1, that is index 2 forward, or index 3 reversed,
            // which holds stored point 1.
            const int32_t k = std::clamp(start.segment, 0, count - 2);
            first = size_t(reversed ? count - 1 - k : k + 1);
            Append(path.points, MapPoint{start.footX, start.footY}, roadClass);
        }
        size_t stop = last;
        if (i == n - 1) {  // to the end's foot point
            // Here the last point before the foot is wanted: k going forward, k + 1 going
            // backward. With 5 points and k = 1, that is index 1 forward, or index 2 reversed,
            // which holds stored point 2.
            const int32_t k = std::clamp(end.segment, 0, count - 2);
            stop = size_t(reversed ? count - 1 - (k + 1) : k);
        }
        for (size_t p = first; p <= stop && p < shape.size(); ++p) {
            Append(path.points, shape[p], roadClass);
        }
        if (i == n - 1) {
            Append(path.points, MapPoint{end.footX, end.footY}, roadClass);
        } else {
            // The road ends at this step's node, so the point appended last is the node. The
            // entries for the first and last step stay 0 and are not node positions.
            path.nodeIndex[i] = path.points.size() - 1;
        }
    }
    return true;
}

double Bearing(MapDatabase& map, MapPoint a, MapPoint b) {
    // Compass degrees, clockwise from north.
    const double ratio = map.Distance(a.x, a.y, a.x + 10000, a.y) / std::max(1.0, map.Distance(a.x, a.y, a.x, a.y + 10000));
    const double east = double(b.x) - a.x;
    const double north = (double(b.y) - a.y) / ratio;
    double degrees = std::atan2(east, north) * 180.0 / kPi;
    return degrees < 0 ? degrees + 360 : degrees;
}

// From the turn's node, the roads most nearly straight on that the route does not take, until
// `metres` have been driven; the path's points and its last node.
bool Detour(MapDatabase& map, const PlannedPath& route, size_t step, double metres, std::vector<PathPoint>& out,
            MapPoint& endNode, std::string& error) {
    RoadNode node;
    if (!map.ReadNode(route.steps[step].nodeId, &node)) {
        error = "the turn's node cannot be read";
        return false;
    }
    // The point just before the node gives the direction in which the car reaches the turn. This
    // needs a node that is not the path's first point, which holds for the steps GenerateDrive
    // passes, as they start at 2.
    const MapPoint before = route.points[route.nodeIndex[step] - 1].at;
    int32_t cameBy = route.steps[step].linkId;
    int32_t avoid = route.steps[step + 1].linkId;
    double driven = 0;
    // The hop limit ends the walk where many short links add up to too little distance.
    for (int hops = 0; hops < 30 && driven < metres; ++hops) {
        const MapPoint here{node.x, node.y};
        const double heading = Bearing(map, hops == 0 ? before : out.back().at, here);
        const RoadLink* best = nullptr;
        double bestTurn = 1e9;
        for (int l = 0; l < node.UsableLinks(); ++l) {
            const RoadLink& link = node.links[size_t(l)];
            RoadNode next;
            if (link.linkId == cameBy || link.linkId == avoid || !map.ReadNode(link.neighbour, &next)) continue;
            double turn = std::fabs(Bearing(map, here, MapPoint{next.x, next.y}) - heading);
            // Folds the difference to at most 180 degrees: bearings 350 and 10 differ by 340,
            // which is a turn of 20.
            turn = std::min(turn, 360 - turn);
            // Straight on: the turn the route takes here is the one missed.
            if (turn < bestTurn && turn < (hops == 0 ? 30 : 60)) {
                bestTurn = turn;
                best = &link;
            }
        }
        // A dead end is no failure. The detour stays shorter than asked, and GenerateDrive decides
        // whether its end is far enough from the route.
        if (best == nullptr) break;
        int roadClass = 7;
        bool reversed = false;
        // A copy, because best points into node, which is overwritten by the next ReadNode before
        // the link's id is used again.
        const RoadLink taken = *best;
        const std::vector<MapPoint> shape = Oriented(map, taken.linkId, here, roadClass, reversed);
        for (size_t p = 1; p < shape.size() && driven < metres; ++p) {
            const double piece = Metres(map, shape[p - 1], shape[p]);
            if (driven + piece > metres) {  // the car turns back here
                // Cuts the piece so that the detour ends at the asked length: with 800 m driven, a
                // piece of 250 m and 900 m wanted, f is 0.4. Setting driven to metres then ends
                // both loops.
                const double f = (metres - driven) / piece;
                Append(out, MapPoint{int32_t(shape[p - 1].x + (shape[p].x - shape[p - 1].x) * f),
                                     int32_t(shape[p - 1].y + (shape[p].y - shape[p - 1].y) * f)}, roadClass);
                driven = metres;
                break;
            }
            driven += piece;
            Append(out, shape[p], roadClass);
        }
        if (!map.ReadNode(taken.neighbour, &node)) break;
        cameBy = taken.linkId;
        // From the second junction on, just the road the car came by is excluded; the route's road
        // at the missed turn may be taken again.
        avoid = -1;
    }
    if (out.empty()) {
        error = "no road leaves the turn but the route's";
        return false;
    }
    endNode = out.back().at;
    return true;
}

std::string Coordinate(double degrees, int width) {
    const double whole = std::floor(std::fabs(degrees));
    const double minutes = (std::fabs(degrees) - whole) * 60.0;
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%08.5f", width, int(whole), minutes);
    return text;
}

}  // namespace

std::string NmeaLine(const std::string& body) {
    unsigned sum = 0;
    // The "$" and "*" stay outside the sum. For the body "AB", 0x41 XOR 0x42 gives 03, so the line
    // is "$AB*03" and its line end.
    for (unsigned char c : body) sum ^= c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum & 0xFF);
    return "$" + body + tail;
}

// Text is appended to nmea and counts are added to summary, so a caller passes both empty. Each
// failure returns before the first sample is written and leaves the two untouched.
bool GenerateDrive(MapDatabase& map, const DriveOptions& options, std::string& nmea, DriveSummary& summary,
                   std::string& error) {
    PlannedPath first;
    if (!Plan(map, options.from, options.to, first, error)) return false;

    // The missed turn: a node in the middle of the route where another road leaves.
    size_t missed = 0;
    std::vector<PathPoint> detour;
    MapPoint detourEnd{};
    const size_t n = first.steps.size();
    // Candidates run from a third of the route, but not below step 2, up to n - 3: with 12 steps,
    // from 4 to 9. So 0 can stand for none found yet, and a route of fewer than five steps has no
    // candidate.
    for (size_t step = std::max<size_t>(2, n / 3); step + 1 < n - 1 && missed == 0; ++step) {
        // A real turn of the route: at least 60 degrees off the way the car came.
        const size_t at = first.nodeIndex[step];
        double turn = std::fabs(Bearing(map, first.points[at].at, first.points[at + 1].at) -
                                Bearing(map, first.points[at - 1].at, first.points[at].at));
        turn = std::min(turn, 360 - turn);
        if (turn < 60) continue;
        detour.clear();
        std::string why;
        // A turn without a usable detour is no error here; its reason is dropped and the next turn
        // is tried.
        if (!Detour(map, first, step, options.detourMetres, detour, detourEnd, why)) continue;
        // Far enough from every part of the route that the car is plainly off it.
        double nearest = 1e12;
        for (const PathPoint& p : first.points) nearest = std::min(nearest, Metres(map, detourEnd, p.at));
        // With the default 900 m the detour must end more than 450 m from the nearest point of the
        // route. One that curves back or stops early at a dead end is passed over.
        if (nearest > 0.5 * options.detourMetres) missed = step;
    }
    if (missed == 0) {
        error = "no turn along the route can be missed";
        return false;
    }
    PlannedPath second;
    if (!Plan(map, detourEnd, options.to, second, error)) return false;

    // The whole drive: the route to the missed turn, the detour, the route from there.
    std::vector<PathPoint> drive(first.points.begin(), first.points.begin() + long(first.nodeIndex[missed]) + 1);
    const size_t stopIndex = first.nodeIndex[std::max<size_t>(1, missed / 2)];
    for (const PathPoint& p : detour) Append(drive, p.at, p.roadClass);
    // The second route's first point is the foot point of the detour's end, where the car already
    // stands, so it is left out.
    for (size_t i = 1; i < second.points.size(); ++i) Append(drive, second.points[i].at, second.points[i].roadClass);
    // The class of a point is that of the road leaving it.
    for (size_t i = 0; i + 1 < drive.size(); ++i) drive[i].roadClass = drive[i + 1].roadClass;

    std::mt19937 random(options.seed);
    // The deviation is per axis. Two axes of 5 / 1.414 = 3.54 m together give the 5 m asked for.
    std::normal_distribution<double> noise(0.0, options.noiseMetres / std::sqrt(2.0));
    std::normal_distribution<double> jitter(0.0, 2.0);
    // Coordinates are millionths of a degree. The scale is taken at the start's latitude and kept
    // for the whole drive: at 25.04 degrees, a metre is about 9.9 units east and 9.0 north.
    const double lat = options.from.y / 1e6;
    const double unitsPerMetreX = 1e6 / (111320.0 * std::cos(lat * kPi / 180.0));
    const double unitsPerMetreY = 1e6 / 110574.0;

    int clock = options.hour * 3600 + options.minute * 60 + options.second;
    // Writes the five sentences of one second and moves the clock on by one. GGA and RMC share one
    // noisy position, and a standing car gets noise too.
    auto emit = [&](MapPoint at, double kmh, double course) {
        const double x = at.x + noise(random) * unitsPerMetreX;
        const double y = at.y + noise(random) * unitsPerMetreY;
        char time[16];
        std::snprintf(time, sizeof time, "%02d%02d%02d.00", (clock / 3600) % 24, (clock / 60) % 60, clock % 60);
        char date[8];
        std::snprintf(date, sizeof date, "%02d%02d%02d", options.day, options.month, options.year % 100);
        const std::string latText = Coordinate(y / 1e6, 2) + (y >= 0 ? ",N" : ",S");
        const std::string lonText = Coordinate(x / 1e6, 3) + (x >= 0 ? ",E" : ",W");
        // Adding 360 before fmod keeps a small negative sum in range: course 0.5 with jitter -2
        // gives 358.5. A standing car keeps its last course without jitter.
        double shown = kmh > 0 ? std::fmod(course + jitter(random) + 360.0, 360.0) : course;
        char body[160];
        std::snprintf(body, sizeof body, "GPGGA,%s,%s,%s,1,08,0.9,35.0,M,16.0,M,,", time, latText.c_str(), lonText.c_str());
        nmea += NmeaLine(body);
        // The eight satellites named here are those described by the two GSV sentences and counted
        // as 08 in the GGA; change them together.
        nmea += NmeaLine("GPGSA,A,3,02,05,07,09,13,16,21,27,,,,,1.6,0.9,1.3");
        nmea += NmeaLine("GPGSV,2,1,08,02,45,120,40,05,30,045,38,07,60,300,42,09,15,200,35");
        nmea += NmeaLine("GPGSV,2,2,08,13,52,010,41,16,22,250,36,21,70,090,44,27,12,330,33");
        // RMC carries speed in knots, so 50 km/h is written as 26.998.
        std::snprintf(body, sizeof body, "GPRMC,%s,A,%s,%s,%.3f,%.2f,%s,,,A", time, latText.c_str(), lonText.c_str(),
                      kmh / 1.852, shown, date);
        nmea += NmeaLine(body);
        ++clock;
        ++summary.samples;
    };

    // One sample a second along the drive at the speed of each road.
    double course = drive.size() >= 2 ? Bearing(map, drive[0].at, drive[1].at) : 0;
    double carry = 0;  // metres into the current segment
    bool stopped = false;
    emit(drive[0].at, 0, course);
    for (size_t i = 0; i + 1 < drive.size(); ++i) {
        const MapPoint a = drive[i].at;
        const MapPoint b = drive[i + 1].at;
        const double length = Metres(map, a, b);
        // The length is a divisor below.
        if (length <= 0) continue;
        course = Bearing(map, a, b);
        const double kmh = SpeedFor(drive[i].roadClass);
        const double step = kmh / 3.6;
        while (carry + step <= length) {
            carry += step;
            const double f = carry / length;
            emit(MapPoint{int32_t(a.x + (b.x - a.x) * f), int32_t(a.y + (b.y - a.y) * f)}, kmh, course);
            summary.metres += step;
        }
        // What was driven since the last sample carries over as a negative start, so spacing stays
        // even across points. At 13.89 m a step, a 30 m piece has samples at 13.89 and 27.78;
        // carry becomes -2.22, and the next sample falls 11.67 m into the following piece.
        carry -= length;
        if (i + 1 == stopIndex && !stopped) {  // a red light at this node
            stopped = true;
            summary.stopAt = b;
            for (int s = 0; s < options.stopSeconds; ++s) emit(b, 0, course);
        }
        if (i + 1 == first.nodeIndex[missed]) summary.missedTurnAt = b;
    }
    emit(drive.back().at, 0, course);
    summary.missedTurnStep = int(missed);
    return true;
}

}  // namespace drivegen

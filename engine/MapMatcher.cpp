/*
 * Update tries the computed route first and turns to the matching layers when the route gives
 * nothing, when its road runs across the heading, or when a moving fix keeps landing on one spot.
 * Both searches take their foot points from NearestPointOnFeature, can drop one-way roads driven
 * the wrong way, and write the winner into the request. Between calls the matcher remembers a road
 * name, the previous fix and the last route match, so fixes have to arrive in the order they were
 * taken. DistanceToRoute leaves that memory alone.
 */
#include "engine/MapMatcher.h"

#include <cmath>
#include <cstdlib>

#include "engine/FeatureLayer.h"
#include "engine/Geodesy.h"
#include "engine/MapContents.h"
#include "engine/NearestRoad.h"
#include "engine/ViewProjection.h"
#include "wstr.h"

namespace {

constexpr double kPi = 3.1416;
// Half the side of the square in map units inside which repeated route matches count as standing.
constexpr int32_t kStandingHalfSide = 50;
constexpr int32_t kMovingSpeed = 5;  // km/h
constexpr float kRouteReach = 1.3f;  // route roads are taken up to 1.3 times the tolerance
// Turns the tolerance into half the width of the search window: 20 m gives 240 map units on either
// side of the fix.
constexpr double kWindowUnitsPerMetre = 12.0;
constexpr float kNoCandidate = 100000.0f;

int32_t Difference(int32_t a, int32_t b) { return std::abs(a - b); }

}  // namespace

// The arc cosine gives the angle from the north-south line, 0 to 90, and the signs of dx and dy
// pick the quadrant. With b 100 units east and, after scaling, 100 south of a, dx is 100 and dy is
// -100, so u and the bearing are both 45, north-west. With b to the north-east dy is 100 and the
// result is 180 - 45 = 135.
int32_t RoadSegmentBearing(MapPoint a, MapPoint b) {
    const float ratio = AspectAt(a.x, a.y);
    const int64_t scaledY = int64_t{a.y} + static_cast<int64_t>((double(b.y) - double(a.y)) * double(ratio));
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = scaledY - a.y;
    // Two equal points end here with 0, so the length divided by below is never zero.
    if (dx == 0) {
        return dy > 0 ? 180 : 0;
    }
    if (dy == 0) {
        return dx > 0 ? 90 : 270;
    }
    const double length = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    const double degrees = std::acos(double(std::llabs(dy)) / length) * 180.0 / kPi;
    // Rounded half up at the first decimal.
    const int32_t u = static_cast<int32_t>(degrees) + (degrees - std::floor(degrees) >= 0.5 ? 1 : 0);
    int32_t bearing = 0;
    if (dx > 0) {
        bearing = dy < 0 ? u : 180 - u;
    } else {
        bearing = dy < 0 ? 360 - u : 180 + u;
    }
    // A movement just east of north can round to u = 0, and 360 - 0 has to become 0 to stay within
    // 0..359.
    return bearing >= 360 ? bearing - 360 : bearing;
}

// Angles wrap at 360: bearing 350 against heading 10 gives d = 340, really 20 degrees apart, and
// passes by the 315 test. Codes other than 1 and 2 give false, so callers test for 0 before
// asking.
bool MapMatcher::OneWayAllows(int oneWay, int32_t bearing, int32_t heading) {
    int32_t compared = 0;
    if (oneWay == 1) {
        compared = bearing;
    } else if (oneWay == 2) {
        compared = (bearing + 180) % 360;
    } else {
        return false;
    }
    const int32_t d = Difference(compared, heading);
    return d <= 45 || d >= 315;
}

// The middle range accepts the opposite sense: heading 10 with bearing 200 gives 190 and matches,
// while bearing 100 gives 90 and does not. Callers handle an unknown heading (-1) themselves.
bool MapMatcher::HeadingMatches(int32_t heading, int32_t bearing) {
    const int32_t d = Difference(bearing, heading);
    return d <= 45 || (d >= 135 && d <= 225) || d >= 315;
}

int MapMatcher::Open(MapContents* engine) {
    // The engine is not owned; it must stay alive as long as matching is asked for.
    m_engine = engine;
    Reset();
    return 1;
}

// Without a previous fix the next match skips the one-way test, and without a name no road is
// preferred over the nearest.
void MapMatcher::Reset() {
    m_lastRoadName[0] = 0;
    m_previousX = 0;
    m_previousY = 0;
}

MapPoint MapMatcher::RoadPoint(int32_t linkId, int n) const { return m_engine->LinePoint(linkId, n); }

int32_t MapMatcher::SegmentDirection(int32_t linkId, int segment) const {
    return RoadSegmentBearing(RoadPoint(linkId, segment), RoadPoint(linkId, segment + 1));
}

// One-way codes follow the point order, so the one-way tests need this sense and not that of
// SegmentDirection.
int32_t MapMatcher::TravelBearing(int32_t linkId, int segment) const {
    return RoadSegmentBearing(RoadPoint(linkId, segment + 1), RoadPoint(linkId, segment));
}

namespace {

void ClearOutputs(MatchRequest& request) {
    request.matchedX = 0;
    request.matchedY = 0;
    request.direction = 0;
    request.distance = 0.0f;
    request.segment = 0;
    request.road = SearchResult{};
}

}  // namespace

int MapMatcher::Update(MatchRequest& request) {
    ClearOutputs(request);
    if (m_engine == nullptr) {
        return 0;
    }
    // The square is half open: with the last match at x = 1000, the values 950 to 1049 lie inside.
    auto inStandingSquare = [this](int32_t x, int32_t y) {
        return m_lastMatchedX - kStandingHalfSide <= x && x < m_lastMatchedX + kStandingHalfSide &&
               m_lastMatchedY - kStandingHalfSide <= y && y < m_lastMatchedY + kStandingHalfSide;
    };
    int32_t excludedRoad = -1;
    if (request.route != nullptr && MatchToRoute(request)) {
        if (request.heading == -1 || HeadingMatches(request.heading, request.direction)) {
            // Below 5 km/h, or with the speed unknown, this is false and the remembered spot
            // follows the match. During a run of repeats the spot stays where the run began, so
            // small steps cannot drag the square along.
            const bool standing = request.speed >= kMovingSpeed && m_lastMatchedX != 0 && m_lastMatchedY != 0 &&
                                  inStandingSquare(request.matchedX, request.matchedY);
            bool accept = true;
            if (!standing) {
                m_lastMatchedX = request.matchedX;
                m_lastMatchedY = request.matchedY;
                m_repeatCount = 0;
            } else if (m_repeatCount < 1) {
                m_repeatCount = 1;
            } else {
                // Moving yet matched to the same spot twice: the route may be wrong here, so
                // every road is tried.
                accept = false;
            }
            if (accept) {
                m_previousX = request.x;
                m_previousY = request.y;
                return 1;
            }
        } else {
            // The route road runs across the heading.
            excludedRoad = request.road.key;
        }
    }
    if (MatchToRoads(request)) {
        // If the search comes back with the road just refused, the fix still counts as matched,
        // but the previous fix keeps its older value.
        if (excludedRoad == -1 || request.road.key != excludedRoad) {
            m_previousX = request.x;
            m_previousY = request.y;
        }
        return 1;
    }
    // A route road tried and refused leaves nothing behind.
    ClearOutputs(request);
    // Zero means no remembered spot, so the next route match starts a new run. The fix itself is
    // still recorded for the next call's one-way test, and the last road name is kept.
    m_lastMatchedX = 0;
    m_lastMatchedY = 0;
    m_repeatCount = 0;
    m_previousX = request.x;
    m_previousY = request.y;
    return 0;
}

int MapMatcher::MatchToRoute(MatchRequest& request) {
    const ComputedRoute& route = *request.route;
    float best = kNoCandidate;
    bool found = false;
    for (int32_t i = 1; i < route.stepCount; ++i) {
        const int32_t link = route.steps[i].linkId;
        SearchResult info;
        // One route road that cannot be read gives up the whole route, while a road without a foot
        // point is merely skipped.
        if (!m_engine->LineInfo(link, &info)) {
            return 0;
        }
        MapPoint foot{};
        int segment = 0;
        if (!NearestPointOnFeature(*m_engine, info.featureClass, link, request.x, request.y, &foot, &segment)) {
            continue;
        }
        const float d = PlaneDistance(foot.x, foot.y, request.x, request.y);
        // On equal distances the earlier step wins. A road refused by the one-way test below
        // leaves best unchanged, so it cannot hide a farther road that is allowed.
        if (d >= best) {
            continue;
        }
        if (HasPreviousFix() && request.heading != -1 && info.oneWay != 0 &&
            !OneWayAllows(info.oneWay, TravelBearing(link, segment), request.heading)) {
            continue;
        }
        best = d;
        found = true;
        request.matchedX = foot.x;
        request.matchedY = foot.y;
        request.segment = segment;
        request.road = info;
    }
    if (!found) {
        return 0;
    }
    request.distance = GreatCircleDistance(request.matchedX, request.matchedY, request.x, request.y);
    // Steps are compared by plane distance; only the winner is measured in metres. A tolerance of
    // 20 lets a route road lie just under 26 m away, and the negated test refuses a NaN as well.
    if (!(request.distance < kRouteReach * request.tolerance)) {
        return 0;
    }
    request.direction = SegmentDirection(request.road.key, request.segment);
    return 1;
}

int MapMatcher::MatchToRoads(MatchRequest& request) {
    const int32_t w = static_cast<int32_t>(double(request.tolerance) * kWindowUnitsPerMetre);
    // 64-bit edges keep a fix near the end of the int32 range from overflowing; they are clamped
    // only for the key search.
    const int64_t minX = int64_t{request.x} - w, maxX = int64_t{request.x} + w;
    const int64_t minY = int64_t{request.y} - w, maxY = int64_t{request.y} + w;
    struct Candidate {
        float distance = kNoCandidate;
        MapPoint foot{};
        int segment = 0;
        SearchResult road{};
        bool found = false;
    };
    Candidate nearest;     // the nearest road overall
    Candidate sameRoad;    // the nearest whose name begins like the last road's
    const bool haveLastName = m_lastRoadName[0] != 0;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); };

    for (int l = 0; l < m_engine->SectionCount(SectionKind::kLineLayer); ++l) {
        FeatureLayer& layer = *m_engine->Line(l);
        if (layer.Count() < 1 || layer.Descriptor().mapMatching == 0) {
            continue;
        }
        // Keys are west edges, so the window is widened to the left to reach roads that start
        // before it. The box test below then removes records that miss the real window.
        const IndexRange range = layer.FindKeyWindow(clamp(minX - layer.Descriptor().xMargin), clamp(maxX + 100));
        for (int i = range.first; i <= range.last; ++i) {
            FeatureRecord record;
            if (!layer.ReadRecord(i, &record) || record.maxX < minX || record.minX > maxX || record.maxY < minY ||
                record.minY > maxY) {
                continue;
            }
            MapPoint foot{};
            int segment = 0;
            if (!NearestPointOnFeature(*m_engine, record.featureClass, record.id, request.x, request.y, &foot,
                                       &segment)) {
                continue;
            }
            const float d = GreatCircleDistance(request.x, request.y, foot.x, foot.y);
            if (!(d <= request.tolerance)) {
                continue;
            }
            if (HasPreviousFix() && record.oneWay != 0 && request.heading != -1 &&
                !OneWayAllows(record.oneWay, TravelBearing(record.id, segment), request.heading)) {
                continue;
            }
            const bool nearer = d < nearest.distance;
            // The two candidates are tracked separately, and the full result is read only for a
            // road that could improve one of them.
            const bool nearerSame = haveLastName && d < sameRoad.distance;
            if (!nearer && !nearerSame) {
                continue;
            }
            SearchResult road;
            if (!layer.FillResult(i, &road)) {
                continue;
            }
            if (nearer) {
                nearest = Candidate{d, foot, segment, road, true};
            }
            // Agreement in the first two characters is enough for a road to count as the same.
            if (nearerSame && WStrNCmp(road.name, m_lastRoadName, 2) == 0) {
                sameRoad = Candidate{d, foot, segment, road, true};
            }
        }
    }
    auto take = [&request](const Candidate& c, int32_t direction) {
        request.matchedX = c.foot.x;
        request.matchedY = c.foot.y;
        request.segment = c.segment;
        request.distance = c.distance;
        request.road = c.road;
        request.direction = direction;
    };
    // The road with the familiar name wins even if another is nearer, provided it does not cross a
    // known heading.
    if (haveLastName && sameRoad.found) {
        const int32_t direction = SegmentDirection(sameRoad.road.key, sameRoad.segment);
        if (request.heading == -1 || HeadingMatches(request.heading, direction)) {
            take(sameRoad, direction);
            return 1;
        }
    }
    if (nearest.found) {
        // The nearest road is taken without a heading test, and its name becomes the one later
        // fixes prefer.
        take(nearest, SegmentDirection(nearest.road.key, nearest.segment));
        WStrCopy(m_lastRoadName, kNameLength, nearest.road.name);
        return 1;
    }
    return 0;
}

// Neither heading, one-way rules nor tolerance play a part here. The result is also 0 when no road
// of the route yields a foot point, so 0 alone does not prove that the point is on the route.
float MapMatcher::DistanceToRoute(int32_t x, int32_t y, const ComputedRoute* route) {
    if (m_engine == nullptr || route == nullptr || route->stepCount < 2) {
        return 0.0f;
    }
    float best = 999999.0f;
    bool kept = false;
    MapPoint keptFoot{};
    for (int32_t i = 1; i < route->stepCount; ++i) {
        const int32_t link = route->steps[i].linkId;
        SearchResult info;
        if (!m_engine->LineInfo(link, &info)) {
            return 0.0f;
        }
        MapPoint foot{};
        int segment = 0;
        if (NearestPointOnFeature(*m_engine, info.featureClass, link, x, y, &foot, &segment)) {
            const float d = PlaneDistance(foot.x, foot.y, x, y);
            if (d < best) {
                best = d;
                keptFoot = foot;
                kept = true;
            }
        }
    }
    return kept ? GreatCircleDistance(keptFoot.x, keptFoot.y, x, y) : 0.0f;
}

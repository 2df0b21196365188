// Manoeuvre codes on real roads: random routes over the converted OpenStreetMap extracts of
// Taipei and Liechtenstein, when the converter is part of the build and the shared data is
// there. Every route must be classified soundly, and the side of each real turn of 45 degrees
// or more, measured here from the roads' own points, must be the side of the code given.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "engine/tests/TestMaps.h"
#include "guidance/ManeuverClassifier.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RoadShape.h"
#include "guidance/RouteManager.h"
#include "platform/tests/BuildKind.h"

#ifdef TARVOMA_WITH_OSM2Q37
#include "tools/osm2q37/OsmConverter.h"
#endif

namespace {

// The codes that send the driver left, and those that send the driver right.
constexpr int kLeftCodes[] = {1, 3, 6, 17, 20, 33, 36, 38, 49, 81, 84};
constexpr int kRightCodes[] = {2, 4, 8, 18, 21, 34, 37, 39, 50, 82, 85};

bool IsLeftCode(int code) {
    return std::find(std::begin(kLeftCodes), std::end(kLeftCodes), code) != std::end(kLeftCodes);
}
bool IsRightCode(int code) {
    return std::find(std::begin(kRightCodes), std::end(kRightCodes), code) != std::end(kRightCodes);
}

// Degrees counter-clockwise from east of the ground direction from a to b.
double GroundDirection(MapPoint a, MapPoint b) {
    const double scale = std::cos(double(a.y) * 1e-6 * 3.14159265358979 / 180.0);
    return std::atan2(double(b.y) - a.y, (double(b.x) - a.x) * scale) * 180.0 / 3.14159265358979;
}

// The shape point next to the end of the road at `node`; false when neither end is there.
bool NeighbourOfEnd(MapDatabase& map, int32_t link, MapPoint node, MapPoint* neighbour) {
    const std::vector<MapPoint> shape = ShapeOf(map, link);
    if (shape.size() < 2) return false;
    if (shape.front() == node) {
        *neighbour = shape[1];
        return true;
    }
    if (shape.back() == node) {
        *neighbour = shape[shape.size() - 2];
        return true;
    }
    return false;
}

// The codes the classification gives at all, and the instructions each may start with.
void ExpectSoundItems(const ComputedRoute& route) {
    const int32_t n = route.stepCount;
    for (int32_t i = 0; i < n; ++i) {
        const ManeuverItem& item = route.items[i];
        SCOPED_TRACE(::testing::Message() << "route node " << i << " of " << n);
        EXPECT_EQ(item.spokenState, 0);
        EXPECT_EQ(item.reserved, 0);
        if (i == 0 || i == n - 1) {
            EXPECT_EQ(item.maneuverCode, 0);
            EXPECT_EQ(item.pendingInstruction, kInstructionNone);
            EXPECT_EQ(item.hasManeuver, 0);
            continue;
        }
        const int code = item.maneuverCode;
        if (code == 0) {
            EXPECT_EQ(item.pendingInstruction, kInstructionNone);
            continue;
        }
        EXPECT_GE(ManeuverSymbolIndex(code), 0) << "code " << code;
        const InstructionStages stages = ManeuverInstructionStages(code);
        ASSERT_GT(stages.stageCount, 0) << "code " << code;
        EXPECT_GE(item.pendingInstruction, stages.nearCode) << "code " << code;
        EXPECT_LT(item.pendingInstruction, stages.nearCode + stages.stageCount) << "code " << code;
        // Only the U-turn merge leaves a code without the flag.
        EXPECT_TRUE(item.hasManeuver == 1 || code == kManeuverUTurnLeft || code == kManeuverUTurnRight);
    }
}

// What a route node is, for telling the kinds of disagreement apart.
struct TurnNode {
    int code;
    int previousCode;
    int inClass, outClass;  // -1 unreadable
    int linkCount;
    bool sameRoad;  // the route leaves by the road it came by
};

struct TurnTally {
    int turns = 0;  // route nodes turning 45 degrees or more
    int agreeing = 0;
    int otherSide = 0;
    std::map<std::string, int> disagreeing;  // by kind

    void Count(const TurnNode& n, bool left) {
        ++turns;
        const int code = n.code;
        if (left ? IsLeftCode(code) : IsRightCode(code)) {
            ++agreeing;
        } else if (left ? IsRightCode(code) : IsLeftCode(code)) {
            ++otherSide;
            ++disagreeing["the other side"];
        } else if (n.sameRoad) {
            ++disagreeing["back along the same road"];
        } else if (code == 0 && (n.previousCode == kManeuverUTurnLeft || n.previousCode == kManeuverUTurnRight)) {
            ++disagreeing["second turn of a U-turn"];
        } else if (code >= kManeuverAttribute7 && code <= kManeuverAttribute9Reserved) {
            ++disagreeing["attribute code " + std::to_string(code)];
        } else if (code == 0 && n.outClass == 2 && n.inClass > 2) {
            ++disagreeing["onto class 2"];
        } else if (code == 0 && n.linkCount <= 2 && n.inClass >= 0 && n.inClass <= 2) {
            ++disagreeing["bend of a class 0-2 road"];
        } else if (code == 0) {
            ++disagreeing["no code"];
        } else {
            ++disagreeing["straight code " + std::to_string(code)];
        }
    }
};

int RoadClass(MapDatabase& map, int32_t link) {
    SearchResult road;
    return map.LineInfo(link, &road) ? road.featureClass : -1;
}

class ManeuverRealRoadTest : public DeviceRootFixture {
protected:
    void Run(const char* file, const char16_t* devicePath) {
#ifndef TARVOMA_WITH_OSM2Q37
        (void)file;
        (void)devicePath;
        GTEST_SKIP() << "the OpenStreetMap converter is not part of this build";
#else
        const std::string path = std::string(TARVOMA_SHARED_DATA) + "/osm/" + file;
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << "no shared data at " << path;
        }
        mapwriter::MapModel model;
        std::string error;
        ASSERT_TRUE(osm2q37::ConvertOsmFile(path, osm2q37::ConvertOptions{}, model, nullptr, &error)) << error;
        ASSERT_TRUE(mapwriter::WriteMapFile(model, devicePath));
        MapDatabase map;
        ASSERT_EQ(map.Open(devicePath, ScreenSetup{240, 320, 120, 160}, 1), 1);
        RouteManager manager;
        manager.SetMap(&map);
        manager.SetManeuverClassifier(AssignManeuverCodes, nullptr);
        MapPoint reference{};
        manager.SetReferencePoint(&reference);

        const int wanted = kOptimisedBuild ? 200 : 40;
        const int32_t nodeCount = map.Engine().Graph().NodeCount();
        ASSERT_GT(nodeCount, 1);
        std::mt19937 random(20261219);
        std::uniform_int_distribution<int32_t> anyNode(0, nodeCount - 1);
        TurnTally tally;
        int routes = 0;
        for (int attempt = 0; routes < wanted && attempt < wanted * 5; ++attempt) {
            RoadNode from, to;
            ASSERT_EQ(map.ReadNode(anyNode(random), &from), 1);
            ASSERT_EQ(map.ReadNode(anyNode(random), &to), 1);
            if (from.id == to.id) continue;
            manager.Clear();
            manager.Avoid().headingNode = -1;
            reference = MapPoint{from.x, from.y};
            if (!manager.SetStart(from.x, from.y, 0, 0, u"起點") ||
                !manager.AddDestination(to.x, to.y, 0, 0, u"終點") || manager.Compute() != 1) {
                continue;  // no road near the node, or none between the two
            }
            const ComputedRoute* route = manager.GetRoute(0);
            ASSERT_NE(route, nullptr);
            ++routes;
            SCOPED_TRACE(::testing::Message() << "route " << routes << " from node " << from.id << " to " << to.id);
            ExpectSoundItems(*route);
            for (int32_t i = 1; i + 1 < route->stepCount; ++i) {
                RoadNode node;
                ASSERT_EQ(map.ReadNode(route->steps[i].nodeId, &node), 1);
                const MapPoint at{node.x, node.y};
                MapPoint before, after;
                if (!NeighbourOfEnd(map, route->steps[i].linkId, at, &before) ||
                    !NeighbourOfEnd(map, route->steps[i + 1].linkId, at, &after)) {
                    ADD_FAILURE() << "route node " << i << " is not an end of its roads";
                    continue;
                }
                double turn = GroundDirection(at, after) - GroundDirection(before, at);
                turn = std::remainder(turn, 360.0);
                if (std::fabs(turn) < 45.0) continue;
                const TurnNode turnNode{route->items[i].maneuverCode,
                                        route->items[i - 1].maneuverCode,
                                        RoadClass(map, route->steps[i].linkId),
                                        RoadClass(map, route->steps[i + 1].linkId),
                                        node.UsableLinks(),
                                        route->steps[i].linkId == route->steps[i + 1].linkId};
                tally.Count(turnNode, turn > 0);
            }
        }
        EXPECT_EQ(routes, wanted);
        ASSERT_GT(tally.turns, 0);
        // A code may say nothing of a turn, but never the wrong side.
        EXPECT_EQ(tally.otherSide, 0);
        const double share = 100.0 * tally.agreeing / tally.turns;
        EXPECT_GE(share, 60.0);
        std::string kinds;
        for (const auto& [kind, count] : tally.disagreeing) {
            kinds += "; " + kind + ": " + std::to_string(count);
        }
        std::printf("[ turn side ] %s: %d routes, %d turns of 45 degrees or more, %d agree (%.1f%%)%s\n", file, routes,
                    tally.turns, tally.agreeing, share, kinds.c_str());
        RecordProperty("turn_side_agreement_percent", std::to_string(share));
        map.Close();
#endif
    }
};

TEST_F(ManeuverRealRoadTest, TaipeiRoutesTurnToTheSideOfTheirCodes) { Run("taipei-zhongshan.osm", u"\\taipei.Q37"); }

TEST_F(ManeuverRealRoadTest, LiechtensteinRoutesTurnToTheSideOfTheirCodes) {
    Run("liechtenstein-2013-08-03.osm.pbf", u"\\li.Q37");
}

}  // namespace

// Routes on a real road network: Liechtenstein from the shared OpenStreetMap extract, converted
// to a map file when the converter is part of the build.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/MapDatabase.h"
#include "engine/tests/TestMaps.h"
#include "guidance/RouteManager.h"
#include "wstr.h"

#ifdef TARVOMA_WITH_OSM2Q37
#include "tools/osm2q37/OsmConverter.h"
#endif

namespace {

// Converts a real road extract into a map file, opens it, and computes a route for each ordered
// pair of five towns in four route modes, which makes 80 routes. Each route is compared with the
// graph it came from, link by link, and with the straight distance between its foot points. The
// run is skipped when the converter is not compiled in or the extract is absent.
class RouteManagerRealMapTest : public DeviceRootFixture {};

TEST_F(RouteManagerRealMapTest, RoutesBetweenTownsFollowTheGraph) {
#ifndef TARVOMA_WITH_OSM2Q37
    GTEST_SKIP() << "the OpenStreetMap converter is not part of this build";
#else
    const std::string path = std::string(TARVOMA_SHARED_DATA) + "/osm/liechtenstein-2013-08-03.osm.pbf";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no shared data at " << path;
    }
    mapwriter::MapModel model;
    std::string error;
    ASSERT_TRUE(osm2q37::ConvertOsmFile(path, osm2q37::ConvertOptions{}, model, nullptr, &error)) << error;
    ASSERT_TRUE(mapwriter::WriteMapFile(model, u"\\li.Q37"));
    MapDatabase map;
    ASSERT_EQ(map.Open(u"\\li.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
    RouteManager manager;
    manager.SetMap(&map);
    manager.SetFilePath(u"\\~rtrst.tmp");
    struct Town {
        const char16_t* name;
        int32_t x, y;  // millionths of a degree
    };
    const Town towns[] = {
        {u"Vaduz", 9521000, 47141000}, {u"Balzers", 9500000, 47066500}, {u"Eschen", 9522500, 47210000},
        {u"Schaan", 9509500, 47165000}, {u"Triesenberg", 9543000, 47118000},
    };
    for (const Town& from : towns) {
        for (const Town& to : towns) {
            if (&from == &to) {
                continue;
            }
            SCOPED_TRACE(std::string(Utf16ToUtf8(from.name)) + " -> " + Utf16ToUtf8(to.name));
            // Drops the points of the previous pair. The four modes below share this one clearing:
            // each adds the same destination again, and Compute routes to the newest one.
            manager.Clear();
            manager.Avoid().headingNode = -1;
            for (int32_t mode : {0, 1, 3, 4}) {
                manager.Avoid().routeMode = mode;
                ASSERT_EQ(manager.SetStart(from.x, from.y, 0, 0, from.name), 1);
                ASSERT_EQ(manager.AddDestination(to.x, to.y, 0, 0, to.name), 1);
                ASSERT_EQ(manager.Compute(), 1);
                const ComputedRoute* route = manager.GetRoute(0);
                ASSERT_NE(route, nullptr);
                // Every step is a link of the graph from the previous step's node.
                for (int32_t i = 1; i < route->stepCount; ++i) {
                    RoadNode node;
                    ASSERT_EQ(map.ReadNode(route->steps[i - 1].nodeId, &node), 1);
                    bool linked = false;
                    for (int k = 0; k < node.UsableLinks(); ++k) {
                        // Both the neighbour and the link id must match, because two different
                        // roads can join the same pair of nodes.
                        linked |= node.links[size_t(k)].neighbour == route->steps[i].nodeId &&
                                  node.links[size_t(k)].linkId == route->steps[i].linkId;
                    }
                    EXPECT_TRUE(linked) << "step " << i;
                }
                const double straight = map.Distance(route->start.footX, route->start.footY, route->end.footX,
                                                     route->end.footY);
                // Lengths are whole numbers, so one unit of slack is left below the straight
                // distance. With 5300.7 straight, the route must measure at least 5299 and less
                // than 23202.8; the fixed 2000 gives short pairs room for a detour.
                EXPECT_GE(manager.TotalLength(), int32_t(straight) - 1);
                EXPECT_LT(manager.TotalLength(), 4.0 * straight + 2000.0);
            }
        }
    }
    map.Close();
#endif
}

}  // namespace

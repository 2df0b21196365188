// The planner on the real road networks of the shared extracts, converted to map files, against
// Boost Graph's Dijkstra over the line graph of the same links and turn bans (links as vertices,
// allowed turns as edges): junction-to-junction searches by length alone must cost the same.
// The test prints, for each extract, how many pairs it compared and how many of them the bans
// send another way than the plain Dijkstra over the nodes.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "PlatformTestRoot.h"
#include "engine/MapEngine.h"
#include "engine/tests/PlannerOracle.h"
#include "platform/tests/BuildKind.h"
#include "tools/osm2q37/OsmConverter.h"

namespace {

namespace fs = std::filesystem;

struct Extract {
    const char* file;
    int pairs;
};

void ExpectSearchesMatchTheLineGraph(const Extract& extract) {
    const std::string path = std::string(TARVOMA_SHARED_DATA) + "/osm/" + extract.file;
    if (!fs::exists(path)) {
        GTEST_SKIP() << "no " << path;
    }
    mapwriter::MapModel model;
    osm2q37::ConvertStats stats;
    std::string error;
    ASSERT_TRUE(osm2q37::ConvertOsmFile(path, osm2q37::ConvertOptions{}, model, &stats, &error)) << error;
    platform::ScopedDeviceRoot root;
    const std::vector<uint8_t> image = mapwriter::BuildMapImage(model);
    std::ofstream(root.HostPath("real.Q37"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    MapEngine engine;
    ASSERT_EQ(engine.Open(u"\\real.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
    const RoadGraph& graph = engine.Graph();
    const TurnRestrictionTable& bans = engine.Restrictions();
    ASSERT_TRUE(bans.IsLoaded());
    // Map kind 9 has no class limits; route mode 5 weighs every road class by length alone.
    RoutePlanner planner;
    ASSERT_EQ(planner.Open(PlannerInputs{.graph = &graph, .restrictions = &bans, .mapKind = MapKind{9},
                                         .roadClassCount = engine.Header().roadClassCount}),
              PlannerOpenResult::kOpened);
    const AvoidDescriptor byLength{5, nullptr, 0, -1};
    ASSERT_EQ(planner.Search(0, 0, byLength), PlanStatus::kFound);
    LineGraphOracle lineGraph(graph, bans, planner);
    DijkstraOracle plain(graph, planner);

    // Junctions: nodes that can be left where three or more road pieces meet.
    std::vector<int> pieces(size_t(graph.NodeCount()), 0);
    RoadNode node;
    for (int32_t n = 0; n < graph.NodeCount(); ++n) {
        if (!graph.ReadNode(n, &node)) {
            continue;
        }
        for (int k = 0; k < node.UsableLinks(); ++k) {
            const RoadLink& link = node.links[size_t(k)];
            // A two-way piece is counted once, at its end with the lower index.
            if (link.neighbour >= 0 && link.neighbour < graph.NodeCount() && !(graph.HasLinkTo(link.neighbour, n) && link.neighbour < n)) {
                ++pieces[size_t(n)];
                ++pieces[size_t(link.neighbour)];
            }
        }
    }
    std::vector<int32_t> junctions;
    for (int32_t n = 0; n < graph.NodeCount(); ++n) {
        if (pieces[size_t(n)] >= 3 && graph.ReadNode(n, &node) && node.UsableLinks() > 0) {
            junctions.push_back(n);
        }
    }
    ASSERT_GT(junctions.size(), 10u);
    std::mt19937 random(31);
    int compared = 0, agreed = 0, reachable = 0, turnedByBans = 0;
    for (int p = 0; p < extract.pairs; ++p) {
        const int32_t start = junctions[random() % junctions.size()];
        const int32_t target = junctions[random() % junctions.size()];
        const int64_t expected = lineGraph.Cost(start, target);
        plain.Run(start);
        turnedByBans += plain.CostTo(target) != expected ? 1 : 0;
        const PlanStatus result = planner.Search(start, target, byLength);
        ++compared;
        if (expected < 0) {
            EXPECT_EQ(result, PlanStatus::kUnreachable) << start << " -> " << target;
            agreed += result == PlanStatus::kUnreachable ? 1 : 0;
            continue;
        }
        ++reachable;
        EXPECT_EQ(result, PlanStatus::kFound) << start << " -> " << target;
        EXPECT_EQ(planner.CostOf(target), expected) << start << " -> " << target;
        agreed += result == PlanStatus::kFound && planner.CostOf(target) == expected ? 1 : 0;
    }
    std::printf("%s: %d junction pairs compared (%d reachable), %d agree with the line graph; the bans change %d; "
                "%zu bans, %zu restrictions through a via way left out\n",
                extract.file, compared, reachable, agreed, turnedByBans, stats.restrictions, stats.viaWayRestrictions);
}

TEST(RealNetworkRoutes, LiechtensteinSearchesCostWhatTheLineGraphFinds) {
    ExpectSearchesMatchTheLineGraph({"liechtenstein-2013-08-03.osm.pbf", kOptimisedBuild ? 400 : 60});
}

TEST(RealNetworkRoutes, TaipeiSearchesCostWhatTheLineGraphFinds) {
    ExpectSearchesMatchTheLineGraph({"taipei-zhongshan.osm", kOptimisedBuild ? 400 : 100});
}

}  // namespace

// The planner's exact searches against Boost Graph's Dijkstra on the same generated graphs.

#include <gtest/gtest.h>

#include <random>

#include "engine/RoadGraph.h"
#include "engine/RoutePlanner.h"
#include "engine/TurnRestrictionTable.h"
#include "engine/tests/PlannerOracle.h"
#include "platform/tests/BuildKind.h"

namespace {

struct OracleCase {
    const char* name;
    int w, h;
    int32_t mapKind;  // 9: table A without class limits; 3: the same; 1: table B (limits far away only)
    int pairs;
};

void ExpectPlannerMatchesDijkstra(const OracleCase& c, uint32_t seed) {
    const OracleNetwork net = MakeOracleGrid(c.w, c.h, seed);
    RoadGraph graph;
    ASSERT_EQ(graph.Attach(net.block.data(), net.block.size()), 1);
    RoutePlanner planner;
    ASSERT_EQ(planner.Open(PlannerInputs{.graph = &graph, .mapKind = MapKind{c.mapKind}, .roadClassCount = 11}), PlannerOpenResult::kOpened);
    std::mt19937 random(seed + 1);
    const int32_t n = graph.NodeCount();
    for (int32_t mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        const AvoidDescriptor options{mode, nullptr, 0, -1};
        // The costs of a mode are those of the options of a search.
        ASSERT_EQ(planner.Search(0, 0, options), PlanStatus::kFound);
        DijkstraOracle oracle(graph, planner);
        for (int p = 0; p < c.pairs; ++p) {
            const int32_t start = int32_t(random() % uint32_t(n));
            const int32_t target = int32_t(random() % uint32_t(n));
            oracle.Run(start);
            const PlanStatus result = planner.Search(start, target, options);
            const int64_t expected = oracle.CostTo(target);
            if (expected < 0) {
                EXPECT_EQ(result, PlanStatus::kUnreachable);
                continue;
            }
            ASSERT_EQ(result, PlanStatus::kFound) << start << " -> " << target;
            EXPECT_EQ(planner.CostOf(target), expected) << start << " -> " << target;
            // The path found costs what it says, link by link.
            const PlanResult& r = planner.Result();
            int64_t along = 0;
            for (int32_t i = 1; i < r.pathCount; ++i) {
                RoadNode from;
                ASSERT_EQ(graph.ReadNode(r.path[i - 1].nodeId, &from), 1);
                int64_t best = -1;
                for (int k = 0; k < from.UsableLinks(); ++k) {
                    const RoadLink& l = from.links[size_t(k)];
                    if (l.neighbour == r.path[i].nodeId && l.linkId == r.path[i].linkId) {
                        best = int32_t(planner.LinkCost(RoadGraph::LinkClass(l.lengthAndClass),
                                                        float(RoadGraph::LinkLength(l.lengthAndClass)), l.linkId));
                    }
                }
                ASSERT_GE(best, 0);
                along += best;
            }
            EXPECT_EQ(along, expected);
        }
    }
}

TEST(RoutePlannerOracleTest, ExactSearchesCostWhatDijkstraFinds) {
    const OracleCase cases[] = {
        {"table A grid", 30, 30, 9, 12},
        {"table B grid", 30, 30, 1, 12},
        {"narrow grid", 200, 3, 3, 12},
    };
    for (const OracleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPlannerMatchesDijkstra(c, 11);
    }
}

// With turn bans at one node in three (or every node), the search costs what the line graph's
// Dijkstra finds, and its path turns no banned turn; route mode 2 ignores the bans and costs
// what the plain Dijkstra finds.
TEST(RoutePlannerOracleTest, WithTurnBansSearchesCostWhatTheLineGraphFinds) {
    struct BanCase {
        const char* name;
        int w, h;
        int32_t mapKind;
        int every;  // a ban at about one node in this many
        uint32_t seed;
    };
    const BanCase cases[] = {
        {"table A, bans at a third of the nodes", 30, 30, 9, 3, 21},
        {"table B, bans at every node", 24, 24, 1, 1, 22},
        {"narrow grid, bans at a third", 120, 3, 9, 3, 23},
    };
    for (const BanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OracleNetwork net = MakeOracleGrid(c.w, c.h, c.seed);
        const std::vector<uint8_t> banBlock = mapwriter::BuildTurnRestrictionBlock(RandomTurnBans(net.nodes, c.seed, c.every));
        RoadGraph graph;
        ASSERT_EQ(graph.Attach(net.block.data(), net.block.size()), 1);
        TurnRestrictionTable bans;
        ASSERT_EQ(bans.Load(banBlock.data(), banBlock.size()), 1);
        ASSERT_GT(bans.PairCount(), 0);
        RoutePlanner planner;
        ASSERT_EQ(planner.Open(PlannerInputs{.graph = &graph, .restrictions = &bans, .mapKind = MapKind{c.mapKind}, .roadClassCount = 11}),
                  PlannerOpenResult::kOpened);
        std::mt19937 random(c.seed + 1);
        const int32_t n = graph.NodeCount();
        int detours = 0;  // pairs whose cheapest way differs from the one without bans
        for (const int32_t mode : {0, 2, 3}) {
            SCOPED_TRACE(mode);
            const AvoidDescriptor options{mode, nullptr, 0, -1};
            ASSERT_EQ(planner.Search(0, 0, options), PlanStatus::kFound);
            LineGraphOracle lineGraph(graph, bans, planner);
            DijkstraOracle plain(graph, planner);
            for (int p = 0; p < 16; ++p) {
                const int32_t start = int32_t(random() % uint32_t(n));
                const int32_t target = int32_t(random() % uint32_t(n));
                plain.Run(start);
                const int64_t free = plain.CostTo(target);
                const int64_t expected = mode == 2 ? free : lineGraph.Cost(start, target);
                detours += expected != free ? 1 : 0;
                const PlanStatus result = planner.Search(start, target, options);
                if (expected < 0) {
                    EXPECT_EQ(result, PlanStatus::kUnreachable) << start << " -> " << target;
                    continue;
                }
                ASSERT_EQ(result, PlanStatus::kFound) << start << " -> " << target;
                EXPECT_EQ(planner.CostOf(target), expected) << start << " -> " << target;
                const PlanResult& r = planner.Result();
                for (int32_t i = 2; i < r.pathCount && mode != 2; ++i) {
                    EXPECT_EQ(bans.IsForbidden(r.path[i - 1].linkId, r.path[i].linkId), 0) << start << " -> " << target;
                }
            }
        }
        EXPECT_GT(detours, 0);  // the bans change some answers
    }
}

// 202,500 nodes in the optimised build; in the much slower debug and sanitizer builds 25,599:
// still more nodes than the open list and the path buffer hold, and a settled bitmap whose last
// byte is part used, yet quick under ThreadSanitizer.
TEST(RoutePlannerOracleTest, LargeNetwork) {
    const OracleCase large = kOptimisedBuild ? OracleCase{"large", 450, 450, 9, 2} : OracleCase{"large", 161, 159, 9, 2};
    ExpectPlannerMatchesDijkstra(large, 5);
}

}  // namespace

// The planner on a real road network: Liechtenstein from the shared OpenStreetMap extract,
// converted to a map file and opened with routing. The exact search (no class limits, no
// forbidden turns) is compared with Boost Graph's Dijkstra over the same links in the same run;
// the map's own planner (its map kind and forbidden turns) is timed as the application uses it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PlatformTestRoot.h"
#include "engine/MapEngine.h"
#include "engine/tests/PlannerOracle.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/osm2q37/OsmConverter.h"

namespace {

// The pairs are drawn once and reused by both benchmarks. One iteration of the exact benchmark
// walks all 64, so its five iterations compare 320 searches.
constexpr int kPairs = 64;

// Members are destroyed in reverse order: the oracle goes before the planner and engine it was
// built from, and the device root goes last. Keep that order when adding members.
struct RealNetwork {
    platform::ScopedDeviceRoot root;
    MapEngine engine;
    RoutePlanner exact;
    std::unique_ptr<DijkstraOracle> oracle;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    AvoidDescriptor options{0, nullptr, 0, -1};
    // Empty means ready. The constructor returns early on failure, leaving `oracle` null and
    // `pairs` empty, so each benchmark tests this before it touches them.
    std::string error;

    RealNetwork() {
        const std::string path = std::string(TARVOMA_SHARED_DATA) + "/osm/liechtenstein-2013-08-03.osm.pbf";
        if (!std::filesystem::exists(path)) {
            error = "no shared data at " + path;
            return;
        }
        mapwriter::MapModel model;
        osm2q37::ConvertStats stats;
        // Each step needs the result of the one before, and the chain stops at the first failure.
        // Only the conversion is handed `error` to fill.
        if (!osm2q37::ConvertOsmFile(path, osm2q37::ConvertOptions{}, model, &stats, &error) ||
            !mapwriter::WriteMapFile(model, u"\\li.Q37") ||
            engine.Open(u"\\li.Q37", ScreenSetup{240, 320, 120, 160}, 1) != 1) {
            error = "map not made: " + error;
            return;
        }
        const RoadGraph& graph = engine.Graph();
        // The inputs not named here keep their default values.
        const PlannerInputs inputs{.graph = &graph, .mapKind = MapKind{9}, .roadClassCount = engine.Header().roadClassCount};
        if (exact.Open(inputs) != PlannerOpenResult::kOpened) {
            error = "planner not opened";
            return;
        }
        // The oracle is built from the planner as it stands after this search with the same
        // options, so keep the two in this order.
        exact.Search(0, 0, options);
        oracle = std::make_unique<DijkstraOracle>(graph, exact);
        // The fixed seed gives the same pairs on every run over the same map.
        std::mt19937 random(17);
        RoadNode node;
        while (pairs.size() < size_t(kPairs)) {
            const int32_t a = int32_t(random() % uint32_t(graph.NodeCount()));
            const int32_t b = int32_t(random() % uint32_t(graph.NodeCount()));
            // Nodes without links are drawn again. Pairs with no route between them stay in, and a
            // node may be paired with itself.
            if (graph.ReadNode(a, &node) && node.linkCount > 0 && graph.ReadNode(b, &node) && node.linkCount > 0) {
                pairs.emplace_back(a, b);
            }
        }
    }
};

// Built on the first call, which both benchmarks make before their timed loop, so converting the
// map is not counted.
RealNetwork& Shared() {
    static RealNetwork network;
    return network;
}

void BM_RealExactPlannerToDijkstra(benchmark::State& state) {
    RealNetwork& n = Shared();
    if (!n.error.empty()) {
        state.SkipWithError(n.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    double plannerSeconds = 0.0, dijkstraSeconds = 0.0;
    int agreed = 0, compared = 0;
    for (auto _ : state) {
        for (const auto& [start, target] : n.pairs) {
            // The two searches run back to back for each pair and share the middle time stamp.
            // Costs are read after the last stamp, so checking is not timed.
            const auto t0 = Clock::now();
            const PlanStatus result = n.exact.Search(start, target, n.options);
            const auto t1 = Clock::now();
            n.oracle->RunTo(start, target);
            const auto t2 = Clock::now();
            plannerSeconds += std::chrono::duration<double>(t1 - t0).count();
            dijkstraSeconds += std::chrono::duration<double>(t2 - t1).count();
            const int64_t expected = n.oracle->CostTo(target);
            // A negative oracle cost means no route, and the planner must then report unreachable;
            // otherwise the two costs must be exactly equal.
            agreed += (expected < 0 ? result == PlanStatus::kUnreachable : n.exact.CostOf(target) == expected) ? 1 : 0;
            ++compared;
        }
    }
    state.counters["nodes"] = n.engine.Graph().NodeCount();
    // For example, 320 searches in 0.64 seconds give 2 ms per search here and 2,000,000 in
    // `measure_ns`.
    state.counters["planner_ms_per_search"] = 1000.0 * plannerSeconds / compared;
    state.counters["dijkstra_to_target_ms_per_search"] = 1000.0 * dijkstraSeconds / compared;
    state.counters["planner_to_dijkstra_to_target"] = plannerSeconds / dijkstraSeconds;
    state.counters["costs_agreed"] = double(agreed) / compared;
    // For scripts/bench: one search against Boost Graph's Dijkstra stopped at the target.
    state.counters["measure_ns"] = 1e9 * plannerSeconds / compared;
    state.counters["reference_ns"] = 1e9 * dijkstraSeconds / compared;
    state.counters["ratio"] = plannerSeconds / dijkstraSeconds;
}
// The library's own time covers both searches and the checks, so the counters hold the figures to
// compare.
BENCHMARK(BM_RealExactPlannerToDijkstra)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RealMapPlanner(benchmark::State& state) {
    RealNetwork& n = Shared();
    if (!n.error.empty()) {
        state.SkipWithError(n.error.c_str());
        return;
    }
    size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        // The index wraps, so iteration 65 takes the first pair again.
        const auto& [start, target] = n.pairs[i++ % n.pairs.size()];
        found += n.engine.Routing().Search(start, target, n.options) == PlanStatus::kFound ? 1 : 0;
    }
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_RealMapPlanner)->Unit(benchmark::kMillisecond);

}  // namespace

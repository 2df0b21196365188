// The planner's search against Boost Graph's Dijkstra on a generated grid of 202,500 nodes with
// the same link costs; both answer the same start-target pairs in the same run, and the
// combined benchmark reports the planner's time as a ratio to Dijkstra's. The same grid with
// turn bans at a third of its nodes times the search that labels the banned arrivals.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/RoadGraph.h"
#include "engine/RoutePlanner.h"
#include "engine/TurnRestrictionTable.h"
#include "engine/tests/PlannerOracle.h"

namespace {

constexpr int kSide = 450;  // 202,500 nodes
constexpr int kPairs = 16;

struct Setup {
    OracleNetwork net;
    RoadGraph graph;
    RoutePlanner planner;
    std::unique_ptr<DijkstraOracle> oracle;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    AvoidDescriptor options{0, nullptr, 0, -1};

    Setup() : net(MakeOracleGrid(kSide, kSide, 5)) {
        graph.Attach(net.block.data(), net.block.size());
        planner.Open(PlannerInputs{.graph = &graph, .mapKind = MapKind{9}, .roadClassCount = 11});
        planner.Search(0, 0, options);
        oracle = std::make_unique<DijkstraOracle>(graph, planner);
        std::mt19937 random(3);
        for (int i = 0; i < kPairs; ++i) {
            pairs.emplace_back(int32_t(random() % uint32_t(graph.NodeCount())),
                               int32_t(random() % uint32_t(graph.NodeCount())));
        }
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

struct BannedSetup {
    Setup& plain = Shared();
    std::vector<uint8_t> banBlock;
    TurnRestrictionTable bans;
    RoutePlanner planner;

    BannedSetup() : banBlock(mapwriter::BuildTurnRestrictionBlock(RandomTurnBans(plain.net.nodes, 7, 3))) {
        bans.Load(banBlock.data(), banBlock.size());
        planner.Open(PlannerInputs{.graph = &plain.graph, .restrictions = &bans, .mapKind = MapKind{9}, .roadClassCount = 11});
    }
};

void BM_PlannerSearchWithBans(benchmark::State& state) {
    static BannedSetup s;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [start, target] = s.plain.pairs[i++ % s.plain.pairs.size()];
        benchmark::DoNotOptimize(s.planner.Search(start, target, s.plain.options));
    }
    state.counters["bans"] = s.bans.PairCount();
}
BENCHMARK(BM_PlannerSearchWithBans)->Unit(benchmark::kMillisecond);

void BM_PlannerSearch(benchmark::State& state) {
    Setup& s = Shared();
    size_t i = 0;
    for (auto _ : state) {
        const auto& [start, target] = s.pairs[i++ % s.pairs.size()];
        benchmark::DoNotOptimize(s.planner.Search(start, target, s.options));
    }
}
BENCHMARK(BM_PlannerSearch)->Unit(benchmark::kMillisecond);

// Opening allocates the search memory without filling it: its time does not grow with the map.
void BM_PlannerOpen(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        RoutePlanner planner;
        benchmark::DoNotOptimize(planner.Open(PlannerInputs{.graph = &s.graph, .mapKind = MapKind{9}, .roadClassCount = 11}));
    }
}
BENCHMARK(BM_PlannerOpen)->Unit(benchmark::kMicrosecond);

void BM_BoostDijkstra(benchmark::State& state) {
    Setup& s = Shared();
    size_t i = 0;
    for (auto _ : state) {
        s.oracle->Run(s.pairs[i++ % s.pairs.size()].first);
        benchmark::DoNotOptimize(s.oracle->CostTo(0));
    }
}
BENCHMARK(BM_BoostDijkstra)->Unit(benchmark::kMillisecond);

void BM_BoostDijkstraToTarget(benchmark::State& state) {
    Setup& s = Shared();
    size_t i = 0;
    for (auto _ : state) {
        const auto& [start, target] = s.pairs[i++ % s.pairs.size()];
        s.oracle->RunTo(start, target);
        benchmark::DoNotOptimize(s.oracle->CostTo(target));
    }
}
BENCHMARK(BM_BoostDijkstraToTarget)->Unit(benchmark::kMillisecond);

// Both over every pair per iteration; counters give the ratio and how many answers agreed.
void BM_PlannerToDijkstraRatio(benchmark::State& state) {
    Setup& s = Shared();
    using Clock = std::chrono::steady_clock;
    double plannerSeconds = 0.0;
    double dijkstraSeconds = 0.0;
    double toTargetSeconds = 0.0;
    int agreed = 0;
    int compared = 0;
    for (auto _ : state) {
        for (const auto& [start, target] : s.pairs) {
            const auto t0 = Clock::now();
            const PlanStatus result = s.planner.Search(start, target, s.options);
            const auto t1 = Clock::now();
            s.oracle->Run(start);
            const auto t2 = Clock::now();
            const int64_t expected = s.oracle->CostTo(target);
            s.oracle->RunTo(start, target);
            const auto t3 = Clock::now();
            plannerSeconds += std::chrono::duration<double>(t1 - t0).count();
            dijkstraSeconds += std::chrono::duration<double>(t2 - t1).count();
            toTargetSeconds += std::chrono::duration<double>(t3 - t2).count();
            agreed += (expected < 0 ? result == PlanStatus::kUnreachable : s.planner.CostOf(target) == expected) ? 1 : 0;
            ++compared;
        }
    }
    state.counters["planner_ms_per_search"] = 1000.0 * plannerSeconds / compared;
    state.counters["dijkstra_ms_per_search"] = 1000.0 * dijkstraSeconds / compared;
    state.counters["planner_to_dijkstra"] = plannerSeconds / dijkstraSeconds;
    state.counters["planner_to_dijkstra_to_target"] = plannerSeconds / toTargetSeconds;
    state.counters["costs_agreed"] = double(agreed) / compared;
    state.counters["nodes"] = s.graph.NodeCount();
    // For scripts/bench: one search against Boost Graph's Dijkstra over the whole graph.
    state.counters["measure_ns"] = 1e9 * plannerSeconds / compared;
    state.counters["reference_ns"] = 1e9 * dijkstraSeconds / compared;
    state.counters["ratio"] = plannerSeconds / dijkstraSeconds;
}
BENCHMARK(BM_PlannerToDijkstraRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

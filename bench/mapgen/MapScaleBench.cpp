// How the engine's main operations grow with the map: generated whole-island maps of about 10k,
// 100k and 1M road links, each timed for opening (with routing), one viewport query over a city
// centre, one route across the map (臺北市中正區 to 高雄市新興區) and one name search.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

#include "PlatformTestRoot.h"
#include "engine/MapDatabase.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/q37-mapgen/TaiwanMapGenerator.h"
#include "wstr.h"

namespace {

constexpr ScreenSetup kScreen{240, 320, 120, 160};

struct BenchMap {
    platform::ScopedDeviceRoot root;
    std::u16string path;
    MapDatabase db;  // open, for every operation but the open itself
    size_t links = 0;
    size_t bytes = 0;
};

BenchMap& Map(int64_t links) {
    static std::map<int64_t, std::unique_ptr<BenchMap>> maps;
    std::unique_ptr<BenchMap>& slot = maps[links];
    if (!slot) {
        maps.clear();  // one map in memory at a time
        std::unique_ptr<BenchMap>& fresh = maps[links];
        fresh = std::make_unique<BenchMap>();
        mapgen::GenerateOptions options;
        options.seed = 1;
        options.targetLinks = links;
        mapwriter::MapModel model;
        mapgen::GenerateStats stats;
        std::string error;
        if (!mapgen::GenerateTaiwanMap(options, model, &stats, &error)) {
            std::abort();
        }
        const std::vector<uint8_t> image = mapwriter::BuildMapImage(model);
        std::ofstream(fresh->root.HostPath("island.Q37"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        fresh->path = u"\\island.Q37";
        fresh->links = stats.links;
        fresh->bytes = image.size();
        if (fresh->db.Open(fresh->path.c_str(), kScreen, 1) != 1) {
            std::abort();
        }
        return *fresh;
    }
    return *slot;
}

void Counters(benchmark::State& state, const BenchMap& m) {
    state.counters["links"] = double(m.links);
    state.counters["MB"] = double(m.bytes) / 1e6;
}

void BM_Open(benchmark::State& state) {
    BenchMap& m = Map(state.range(0));
    for (auto _ : state) {
        MapDatabase db;
        benchmark::DoNotOptimize(db.Open(m.path.c_str(), kScreen, 1));
        db.Close();
    }
    Counters(state, m);
}

void BM_ViewportQuery(benchmark::State& state) {
    BenchMap& m = Map(state.range(0));
    const MapPoint centre = m.db.TownPosition(m.db.FindCounty(u"臺北市"), 4);
    int64_t entries = 0;
    for (auto _ : state) {
        ViewWindow w{};
        w.centreX = centre.x;
        w.centreY = centre.y;
        w.width = 12000;  // about 1.2 km across the screen
        w.height = 16000;
        benchmark::DoNotOptimize(m.db.QueryView(w));
        const DisplayLists* lists = m.db.GetDisplayLists();
        entries = lists->poiCount + lists->lineCount + lists->areaCount;
    }
    state.counters["entries"] = double(entries);
    Counters(state, m);
}

void BM_CrossMapRoute(benchmark::State& state) {
    BenchMap& m = Map(state.range(0));
    const MapPoint from = m.db.TownPosition(m.db.FindCounty(u"臺北市"), 0);
    const MapPoint to = m.db.TownPosition(m.db.FindCounty(u"高雄市"), 0);
    RoadSnap start{}, end{};
    if (m.db.SnapToRoad(from.x, from.y, 0, 0, &start) != 1 || m.db.SnapToRoad(to.x, to.y, 0, 0, &end) != 1) {
        state.SkipWithError("no road at the route's ends");
        return;
    }
    int result = 0;
    for (auto _ : state) {
        result = m.db.PlanRoute(start, end, AvoidDescriptor{0, nullptr, 0, -1});
    }
    int64_t metres = 0;
    if (result == 1) {
        const PlanResult* plan = m.db.GetRouteItems();
        for (int i = 0; i < plan->pathCount; ++i) {
            metres += plan->path[i].length;
        }
        state.counters["steps"] = double(plan->pathCount);
    }
    state.counters["result"] = double(result);
    state.counters["km"] = double(metres) / 1000.0;
    Counters(state, m);
}

void BM_NameSearch(benchmark::State& state) {
    BenchMap& m = Map(state.range(0));
    int64_t found = 0;
    for (auto _ : state) {
        SearchRequest r = MakeSearchRequest(kSearchNamePrefix, u"中山");
        benchmark::DoNotOptimize(m.db.Search(r));
        found = m.db.GetSearchResults()->poiCount + m.db.GetSearchResults()->lineCount;
    }
    state.counters["results"] = double(found);
    Counters(state, m);
}

// Each size in turn, all four operations, so that one map is generated per size.
BENCHMARK(BM_Open)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewportQuery)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossMapRoute)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearch)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewportQuery)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossMapRoute)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearch)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewportQuery)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossMapRoute)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearch)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

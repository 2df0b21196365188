// How the engine's main operations grow with the map: generated whole-island maps of about 10k,
// 100k and 1M road links, each timed for opening (with routing and without), viewport queries
// over a city centre (straight and turned 45 degrees, each against the plain sum over the
// compressed bytes it reads), one route across the map (臺北市中正區 to 高雄市新興區), a name
// search, address searches and keyword searches (against a linear scan of the decoded names).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "NameScan.h"
#include "PlatformTestRoot.h"
#include "ViewportTouch.h"
#include "WithReference.h"
#include "engine/MapDatabase.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/q37-mapgen/TaiwanMapGenerator.h"
#include "wstr.h"

namespace {

// Generates a map of the requested size, writes it to a temporary device root, opens it and times
// the engine's operations on it. Map() holds the one current BenchMap and hands it to every
// benchmark before its loop starts, so generation is never timed. CollectNames draws the search
// inputs from the map itself, which ties the keyword and address queries to names that exist
// there. Asking for another size destroys the previous map, so the registrations at the end are
// grouped by size.
constexpr ScreenSetup kScreen{240, 320, 120, 160};

struct BenchMap {
    // Members are destroyed in reverse order, so being first keeps the device root in place until
    // the database that opened a file under it is gone.
    platform::ScopedDeviceRoot root;
    std::u16string path;
    MapDatabase db;  // open, for every operation but the open itself
    size_t links = 0;
    size_t bytes = 0;
    std::vector<std::u16string> foldedNames;  // the names keyword searches read, letters upper-cased
    std::vector<std::pair<std::u16string, std::u16string>> keywordPairs;
    std::vector<std::u16string> addresses;
};

constexpr int kQueries = 32;
constexpr int kFirstRoadLayer = 3;
// Inclusive upper bound; the loop over the layers also stops at the number of line layers the map
// really has.
constexpr int kLastKeywordLayer = 7;

// The names keyword searches read (POI names and road names), the keyword pairs and addresses the
// searches use, each taken from a road or POI of the map.
void CollectNames(BenchMap& m) {
    // Fills foldedNames first, because the keyword pairs are drawn from it, and gathers sample
    // roads in the same pass for the addresses. Names that occur several times are kept several
    // times, so the linear scan reads one entry per named record.
    MapEngine& engine = m.db.Engine();
    WCHAR name[256];
    for (int t = 0; t < engine.SectionCount(SectionKind::kPoiTable); ++t) {
        PoiTable* table = engine.Poi(t);
        for (int i = 0; i < table->Count(); ++i) {
            if (table->ReadName(i, name) > 1) {
                m.foldedNames.push_back(benchnames::Fold(name));
            }
        }
    }
    std::vector<SearchResult> roads;
    for (int l = kFirstRoadLayer; l <= kLastKeywordLayer && l < engine.SectionCount(SectionKind::kLineLayer); ++l) {
        FeatureLayer* layer = engine.Line(l);
        for (int i = 0; i < layer->Count(); ++i) {
            if (layer->ReadNames(i, name, nullptr) > 0) {
                m.foldedNames.push_back(benchnames::Fold(name));
                // Samples by record index, not by count of names: a layer of 10,000 records offers
                // indexes 0, 997 up to 9970, so at most 11 roads, fewer if some of those have no
                // name.
                if (i % 997 == 0) {
                    SearchResult r;
                    layer->FillResult(i, &r);
                    roads.push_back(r);
                }
            }
        }
    }
    // The seed is fixed and the generator's output is defined by the standard, so the same map
    // gives the same queries in every run. Taking a plain remainder keeps that true across
    // standard libraries, which a distribution object would not.
    std::mt19937 random(7);
    for (int q = 0; q < kQueries && !m.foldedNames.empty(); ++q) {
        // The first and last UTF-16 units of a real name form the pair, so 中山路 gives 中 and 路. A
        // name of one unit gives the same keyword twice.
        const std::u16string& n = m.foldedNames[random() % m.foldedNames.size()];
        m.keywordPairs.emplace_back(n.substr(0, 1), n.substr(n.size() - 1));
    }
    for (int q = 0; q < kQueries && !roads.empty(); ++q) {
        const SearchResult& r = roads[random() % roads.size()];
        // Every other address names a lane and alley the map may not hold, so the search falls
        // back to the road.
        m.addresses.push_back(std::u16string(m.db.CountyName(r.county)) + m.db.TownName(r.county, r.town) + r.name +
                              (q % 2 ? u"8巷3弄" : u""));
    }
}

// Returns the map for this size, building it on first use. The reference stays valid only until a
// call with a different size, so callers fetch it anew in each benchmark and must not keep it.
BenchMap& Map(int64_t links) {
    static std::map<int64_t, std::unique_ptr<BenchMap>> maps;
    std::unique_ptr<BenchMap>& slot = maps[links];
    if (!slot) {
        maps.clear();  // one map in memory at a time
        // The clear above destroyed the element that slot refers to, so the entry is looked up
        // again and slot must not be used from here on.
        std::unique_ptr<BenchMap>& fresh = maps[links];
        fresh = std::make_unique<BenchMap>();
        mapgen::GenerateOptions options;
        // With the seed fixed, timings from different runs refer to the same generated network.
        options.seed = 1;
        options.targetLinks = links;
        mapwriter::MapModel model;
        mapgen::GenerateStats stats;
        std::string error;
        if (!mapgen::GenerateTaiwanMap(options, model, &stats, &error)) {
            std::abort();
        }
        const std::vector<uint8_t> image = mapwriter::BuildMapImage(model);
        // The stream is a temporary, destroyed at the end of this statement; that flushes and
        // closes the file before Open reads it.
        std::ofstream(fresh->root.HostPath("island.Q37"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        fresh->path = u"\\island.Q37";
        fresh->links = stats.links;
        fresh->bytes = image.size();
        // There is nothing meaningful to time without an open map, so a failure ends the whole
        // program instead of skipping one benchmark.
        if (fresh->db.Open(fresh->path.c_str(), kScreen, 1) != 1) {
            std::abort();
        }
        CollectNames(*fresh);
        return *fresh;
    }
    return *slot;
}

// Megabytes are decimal: an image of 25,000,000 bytes is reported as 25.
void Counters(benchmark::State& state, const BenchMap& m) {
    state.counters["links"] = double(m.links);
    state.counters["MB"] = double(m.bytes) / 1e6;
}

void BM_Open(benchmark::State& state) {
    BenchMap& m = Map(state.range(0));
    const int routing = static_cast<int>(state.range(1));
    for (auto _ : state) {
        // A new object for each iteration, separate from m.db, which stays open on the same file.
        // Construction, Close and destruction are all part of the measured time.
        MapDatabase db;
        benchmark::DoNotOptimize(db.Open(m.path.c_str(), kScreen, routing));
        db.Close();
    }
    Counters(state, m);
}

void BM_ViewportQuery(benchmark::State& state) {
    BenchMap& m = Map(state.range(0));
    const MapPoint centre = m.db.TownPosition(m.db.FindCounty(u"臺北市"), 4);
    ViewWindow view{};
    view.centreX = centre.x;
    view.centreY = centre.y;
    // Width and height keep the screen's 3:4 shape: 12000 / 240 and 16000 / 320 both give 50 map
    // units per pixel, about 5 m.
    view.width = 12000;  // about 1.2 km across the screen
    view.height = 16000;
    view.rotation = static_cast<int32_t>(state.range(1));
    benchview::QueryAgainstBytes(state, m.db, view);
    const DisplayLists* lists = m.db.GetDisplayLists();
    state.counters["entries"] = double(lists->poiCount + lists->lineCount + lists->areaCount);
    Counters(state, m);
}

void BM_CrossMapRoute(benchmark::State& state) {
    BenchMap& m = Map(state.range(0));
    const MapPoint from = m.db.TownPosition(m.db.FindCounty(u"臺北市"), 0);
    const MapPoint to = m.db.TownPosition(m.db.FindCounty(u"高雄市"), 0);
    RoadSnap start{}, end{};
    // Planning starts from road snaps, not from bare positions, so both towns need a road found
    // before the loop can run.
    if (m.db.SnapToRoad(from.x, from.y, 0, 0, &start) != 1 || m.db.SnapToRoad(to.x, to.y, 0, 0, &end) != 1) {
        state.SkipWithError("no road at the route's ends");
        return;
    }
    int result = 0;
    for (auto _ : state) {
        result = m.db.PlanRoute(start, end, AvoidDescriptor{0, nullptr, 0, -1});
    }
    int64_t metres = 0;
    // The path is read only after a successful plan. Otherwise km stays 0 and no steps counter
    // appears, while the result counter still shows the code returned. Summing after the loop
    // keeps it out of the timing.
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
        // Overwritten rather than added up, because every iteration runs the same query; the
        // counter is the result count of one search.
        found = m.db.GetSearchResults()->poiCount + m.db.GetSearchResults()->lineCount;
    }
    state.counters["results"] = double(found);
    Counters(state, m);
}

void BM_AddressSearch(benchmark::State& state) {
    BenchMap& m = Map(state.range(0));
    int q = 0;
    int64_t found = 0;
    for (auto _ : state) {
        SearchRequest r = MakeSearchRequest(kSearchAddress, m.addresses[size_t(q)].c_str());
        // Steps through the addresses in a circle, so plain and lane addresses alternate. The list
        // must not be empty, as both the index and the remainder depend on it.
        q = (q + 1) % int(m.addresses.size());
        benchmark::DoNotOptimize(m.db.Search(r));
        found += m.db.GetSearchResults()->lineCount;
    }
    // Queries differ in how much they find, so the total is divided into an average per search.
    state.counters["results"] = double(found) / double(state.iterations());
    Counters(state, m);
}

void BM_KeywordSearch(benchmark::State& state) {
    BenchMap& m = Map(state.range(0));
    int q = 0;
    int64_t found = 0;
    size_t sum = 0;
    RunWithReference(
        state,
        [&] {
            SearchRequest r = MakeSearchRequest(kSearchKeywords, m.keywordPairs[size_t(q)].first.c_str());
            // The request is made with one text, so the second keyword is put in its own slot with
            // a bounded copy, and keywordCount has to be raised for the pair to count as two.
            WStrCopy(r.texts[1], kSearchTextLength, m.keywordPairs[size_t(q)].second.c_str());
            r.keywordCount = 2;
            benchmark::DoNotOptimize(m.db.Search(r));
            found += m.db.GetSearchResults()->poiCount + m.db.GetSearchResults()->lineCount;
        },
        [&] {
            sum += benchnames::LinearKeywordScan(m.foldedNames, m.keywordPairs[size_t(q)].first,
                                                 m.keywordPairs[size_t(q)].second);
            // Only the reference advances q, so a search and the scan that follows it work on the
            // same pair.
            q = (q + 1) % int(m.keywordPairs.size());
        });
    // Uses the scan's total, without which the compiler could drop the scan and leave nothing to
    // compare against.
    benchmark::DoNotOptimize(sum);
    state.counters["results"] = double(found) / double(state.iterations());
    Counters(state, m);
}

// Each size in turn, every operation, so that one map is generated per size.
BENCHMARK(BM_Open)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond);
// With manual time the library reports what is recorded through SetIterationTime instead of the
// whole loop, which here also runs the reference work.
BENCHMARK(BM_ViewportQuery)->Args({10000, 0})->Args({10000, 45})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossMapRoute)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearch)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddressSearch)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeywordSearch)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
// The first benchmark of a new size makes Map() discard the old map and generate this one. Mixing
// sizes in the list would repeat that costly step.
BENCHMARK(BM_Open)->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewportQuery)->Args({100000, 0})->Args({100000, 45})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossMapRoute)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearch)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddressSearch)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeywordSearch)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open)->Args({1000000, 1})->Args({1000000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewportQuery)->Args({1000000, 0})->Args({1000000, 45})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossMapRoute)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearch)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddressSearch)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeywordSearch)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

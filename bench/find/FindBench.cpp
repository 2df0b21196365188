// Typing a name prefix on the Find sheet's road-name page over a generated whole-island map of
// about 1M road links: the page's search-and-fill path (user places, engine search, buffer and
// list filled and sorted) against the engine's search alone, keystroke by keystroke, in the
// same run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "PlatformDisplay.h"
#include "PlatformTestRoot.h"
#include "commctrl.h"
#include "engine/MapDatabase.h"
#include "places/MyPoiStore.h"
#include "shell/FindPages.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/q37-mapgen/TaiwanMapGenerator.h"
#include "wstr.h"

namespace {

constexpr ScreenSetup kScreen{240, 320, 120, 160};
// Two names typed one character at a time: entries 0 to 3 lengthen the first, entries 4 to 7 the
// second, so short prefixes are timed as well as full names.
const WCHAR* const kKeystrokes[] = {u"忠", u"忠孝", u"忠孝東", u"忠孝東路", u"中", u"中山", u"中山北", u"中山北路"};

// Members are destroyed in reverse order, so the device root, declared first, outlives the
// database and the store that use paths under it.
struct BenchMap {
    platform::ScopedDeviceRoot root;
    MapDatabase db;
    MyPoiStore store;
    HWND list = nullptr;
    size_t links = 0;
};

// Built on the first call and shared by both benchmarks, which call it before their timed loops so
// that generating the map is not measured. A failed step aborts, as no timing would mean anything
// without the map.
BenchMap& Map() {
    static std::unique_ptr<BenchMap> map = [] {
        auto m = std::make_unique<BenchMap>();
        mapgen::GenerateOptions options;
        options.seed = 1;
        options.targetLinks = 1000000;
        mapwriter::MapModel model;
        mapgen::GenerateStats stats;
        std::string error;
        if (!mapgen::GenerateTaiwanMap(options, model, &stats, &error)) std::abort();
        const std::vector<uint8_t> image = mapwriter::BuildMapImage(model);
        // The stream is a temporary that closes at the end of this statement, so the whole image
        // is written out before Open reads the file.
        std::ofstream(m->root.HostPath("island.Q37"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        // The count the generator reports, not the target of 1,000,000 asked for above.
        m->links = stats.links;
        if (m->db.Open(u"\\island.Q37", kScreen, 0) != 1) std::abort();
        // The display has to be running before the list window is created.
        platform::StartDisplay(platform::DisplayBackend::Headless, 240, 320, 1);
        m->list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 0, 240, 200,
                                  nullptr, nullptr, nullptr, nullptr);
        m->store.SetPath(u"\\NVRV7POI.dat");
        return m;
    }();
    return *map;
}

void BM_EngineSearchAlone(benchmark::State& state) {
    BenchMap& m = Map();
    // Runs on across iterations and is taken modulo 8: iteration 7 searches the last entry and
    // iteration 8 starts again at the first.
    size_t key = 0;
    int64_t found = 0;
    for (auto _ : state) {
        // Built inside the loop with the same arguments as in the page benchmark, so its cost
        // falls on both sides of the comparison.
        SearchRequest request = RoadNumberRequest(-1, 0, kKeystrokes[key++ % std::size(kKeystrokes)], 0);
        benchmark::DoNotOptimize(m.db.Search(request));
        found += m.db.GetSearchResults()->poiCount + m.db.GetSearchResults()->lineCount;
    }
    state.counters["links"] = double(m.links);
    // An average over the iterations run; unless their number is a multiple of 8, the earlier
    // prefixes weigh more.
    state.counters["rows/keystroke"] = double(found) / double(state.iterations());
}

void BM_PageSearchAndFill(benchmark::State& state) {
    BenchMap& m = Map();
    auto buffer = std::make_unique<SearchResultBuffer>();
    buffer->SetSources(&m.store, &m.db);
    // One buffer and one list serve every iteration, so each fill after the first meets the rows
    // of the keystroke before, as on a page being typed into.
    ResultListView list;
    list.Attach(m.list, &m.db);
    size_t key = 0;
    for (auto _ : state) {
        SearchRequest request = RoadNumberRequest(-1, 0, kKeystrokes[key++ % std::size(kKeystrokes)], 0);
        FillNamePrefixResults(*buffer, list, &m.db, request);
        benchmark::DoNotOptimize(buffer->Count());
    }
    state.counters["links"] = double(m.links);
    state.counters["rows/keystroke"] = double(SendMessageW(m.list, LVM_GETITEMCOUNT, 0, 0));
}

BENCHMARK(BM_EngineSearchAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSearchAndFill)->Unit(benchmark::kMillisecond);

}  // namespace

// One viewport query of a city-sized view at 240 x 320 on a map of 120,000 line features,
// against touching the same compressed bytes without decoding them (a plain sum), turn about.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "PlatformTestRoot.h"
#include "ViewportTouch.h"
#include "engine/FileRecords.h"
#include "engine/MapDatabase.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/mapwriter/SectionWriter.h"
#include "wstr.h"

namespace {

constexpr int kFeatures = 120000;
constexpr int32_t kWest = 121300000;
constexpr int32_t kSouth = 24800000;
constexpr int32_t kSpan = 600000;  // 0.6 degrees: a metropolitan area
constexpr ScreenSetup kScreen{240, 320, 120, 160};

struct BenchMap {
    platform::ScopedDeviceRoot root;
    MapDatabase db;
    ViewWindow view{};
    int32_t labelled[1] = {1};
};

BenchMap& Map() {
    static std::unique_ptr<BenchMap> map = [] {
        auto m = std::make_unique<BenchMap>();
        std::mt19937 random(2024);
        std::vector<mapwriter::Feature> streets(kFeatures);
        for (int i = 0; i < kFeatures; ++i) {
            mapwriter::Feature& f = streets[size_t(i)];
            int32_t x = kWest + int32_t(random() % kSpan);
            int32_t y = kSouth + int32_t(random() % kSpan);
            for (int k = 0; k < 6; ++k) {  // a street of about 250 m in six points
                f.points.push_back({x, y});
                x += int32_t(random() % 800) - 200;
                y += int32_t(random() % 800) - 400;
            }
            f.relative = true;
            f.featureClass = uint8_t(i % 4);
            f.name = u"中正路" + Utf8ToUtf16(std::to_string(i % 700)) + u"巷";
        }
        mapwriter::MapModel model;
        model.header.title = u"Bench";
        mapwriter::SectionModel layer;
        layer.kind = mapwriter::kLineSection;
        layer.name = u"Street";
        layer.xMargin = 1000;
        mapwriter::EncodeFeatureLayer(layer, streets, true, false);
        model.sections.push_back(std::move(layer));
        if (!mapwriter::WriteMapFile(model, u"\\bench.Q37") || m->db.Open(u"\\bench.Q37", kScreen, 0) != 1) {
            std::abort();
        }
        m->view.centreX = kWest + kSpan / 2;
        m->view.centreY = kSouth + kSpan / 2;
        m->view.width = 80000;  // about 8 km across
        m->view.height = 106666;
        m->view.decimationStep = 1;
        m->view.lineLabelled = m->labelled;
        return m;
    }();
    return *map;
}

// One query of the same view after another, each against the plain sum over the compressed
// bytes it reads.
void BM_ViewportQuery(benchmark::State& state) {
    BenchMap& m = Map();
    ViewWindow view = m.view;
    view.rotation = static_cast<int32_t>(state.range(0));
    benchview::QueryAgainstBytes(state, m.db, view);
    const DisplayLists* lists = m.db.GetDisplayLists();
    state.counters["lines"] = lists->lineCount;
    state.counters["points"] = lists->pointsUsed;
}
BENCHMARK(BM_ViewportQuery)->Arg(0)->Arg(45)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The view panned by 3 pixels at each query, as the map view asks while it is dragged, over 100
// steps there and back; the reference sums the bytes of the first view.
void BM_ViewportQueryPanning(benchmark::State& state) {
    BenchMap& m = Map();
    ViewWindow view = m.view;
    view.rotation = static_cast<int32_t>(state.range(0));
    int step = 0;
    benchview::QueryAgainstBytes(state, m.db, view, [&](ViewWindow& w) {
        const int offset = step < 100 ? step : 200 - step;
        w.centreX += offset * 3 * (w.width / kScreen.width);
        step = (step + 1) % 200;
    });
}
BENCHMARK(BM_ViewportQueryPanning)->Arg(0)->Arg(45)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

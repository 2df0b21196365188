// One viewport query of a city-sized view at 240 x 320 on a map of 120,000 line features,
// against touching the same compressed bytes without decoding them (a plain sum).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "PlatformTestRoot.h"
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
    uint64_t sectionOffset = 0;
    uint64_t sectionLength = 0;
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
        const SectionDescriptor* d = m->db.Engine().Descriptor(SectionKind::kLineLayer, 0);
        m->sectionOffset = d->offset;
        m->sectionLength = d->length;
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

// Sums the bytes the query reads: the record and name blocks of the records in its key range
// and their geometry.
uint64_t TouchCompressedBytes(BenchMap& m) {
    MapEngine& engine = m.db.Engine();
    FeatureLayer* layer = engine.Line(0);
    const ViewProjection& p = engine.Projection();
    // The query's key range: the west and east ends of the (turned) view rectangle.
    int32_t west = p.Left();
    int32_t east = p.Right();
    if (p.RotationRemainder() != 0) {
        west = INT32_MAX;
        east = INT32_MIN;
        for (int32_t x : {p.Left(), p.Right()}) {
            for (int32_t y : {p.Bottom(), p.Top()}) {
                const MapPoint turned = p.RotateWorld(x, y);
                west = std::min(west, turned.x);
                east = std::max(east, turned.x);
            }
        }
    }
    const IndexRange range = layer->FindKeyWindow(west - layer->Descriptor().xMargin, east);
    const int first = range.first;
    const int last = range.last;
    const BYTE* base = engine.File().Base();
    const uint64_t end = m.sectionOffset + m.sectionLength;
    const int count = layer->Count();
    const int entries = count / 200 + 2;
    const uint64_t nameBlockTable = end - 4ull * count - 4ull * entries;
    const uint64_t recordBlockTable = nameBlockTable - 4ull * entries;
    auto tableEntry = [&](uint64_t table, int i) { return LoadFileRecord<int32_t>(base + table + 4ull * i); };
    const int64_t nameArea = tableEntry(recordBlockTable, layer->BlockCount());
    uint64_t sum = 0;
    auto add = [&](uint64_t from, uint64_t to) {
        for (uint64_t i = from; i < to; ++i) {
            sum += base[i];
        }
    };
    const int b0 = first / 200;
    const int b1 = last / 200;
    add(m.sectionOffset + tableEntry(recordBlockTable, b0), m.sectionOffset + tableEntry(recordBlockTable, b1 + 1));
    add(m.sectionOffset + nameArea + tableEntry(nameBlockTable, b0),
        m.sectionOffset + nameArea + tableEntry(nameBlockTable, b1 + 1));
    add(uint64_t(layer->GeometryOffset(first)), uint64_t(layer->GeometryOffset(last)) + 6 * 4);
    return sum;
}

void BM_ViewportQuery(benchmark::State& state) {
    BenchMap& m = Map();
    m.view.rotation = static_cast<int32_t>(state.range(0));
    ViewWindow view = m.view;
    m.db.QueryView(view);
    const auto loopStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ViewWindow w = m.view;
        benchmark::DoNotOptimize(m.db.QueryView(w));
    }
    const double queryNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - loopStart).count() /
                           static_cast<double>(state.iterations());
    const DisplayLists* lists = m.db.GetDisplayLists();
    state.counters["lines"] = lists->lineCount;
    state.counters["points"] = lists->pointsUsed;
    // The reference, timed over the same view.
    const auto start = std::chrono::steady_clock::now();
    constexpr int kRounds = 200;
    uint64_t sum = 0;
    ViewWindow rotated = m.view;
    m.db.QueryView(rotated);
    for (int i = 0; i < kRounds; ++i) {
        sum += TouchCompressedBytes(m);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
    const double touchNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;
    state.counters["touch_ns"] = touchNs;
    state.counters["query_per_touch"] = queryNs / touchNs;
}
BENCHMARK(BM_ViewportQuery)->Arg(0)->Arg(45)->Unit(benchmark::kMicrosecond);

void BM_TouchCompressedBytes(benchmark::State& state) {
    BenchMap& m = Map();
    ViewWindow view = m.view;
    view.rotation = 0;
    m.db.QueryView(view);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TouchCompressedBytes(m));
    }
}
BENCHMARK(BM_TouchCompressedBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

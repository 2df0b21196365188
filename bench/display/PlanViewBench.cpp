// One full plan-view frame (base pass and composite pass) of a dense city view at 240 x 320
// with the standard profile, against a full-screen FillRect in the same run: the writer-made
// city of the display tests and the demo map of Taipei, 1 km across. The frames' counter
// "per_fillrect" is their time as a multiple of the FillRect's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "display/tests/CityMap.h"
#include "display/tests/PlanViewScene.h"
#include "tools/q37-mapgen/TaiwanMapGenerator.h"

namespace {

constexpr int kDenseLevel = 13;   // 1 km across: arterials, streets, buildings, POIs and names

struct BenchScene {
    PlanViewScene scene;
    int32_t centreX = 0;
    int32_t centreY = 0;
};

std::unique_ptr<BenchScene> MakeScene(const mapwriter::MapModel& model, int32_t centreX, int32_t centreY) {
    auto s = std::make_unique<BenchScene>();
    s->centreX = centreX;
    s->centreY = centreY;
    if (!s->scene.LoadStandardProfile() || !s->scene.OpenMap(model)) std::abort();
    s->scene.MakeRenderer(kStyleTableMapDay);
    if (!s->scene.Query(kDenseLevel, centreX, centreY)) std::abort();
    return s;
}

BenchScene& City() {
    static std::unique_ptr<BenchScene> scene =
        MakeScene(citymap::BuildCityMapModel(citymap::BuildCity()), citymap::kCentreX, citymap::kCentreY);
    return *scene;
}

BenchScene& Demo() {
    static std::unique_ptr<BenchScene> scene = [] {
        mapgen::GenerateOptions options;
        options.seed = 2026;
        options.targetLinks = 30000;
        options.counties = {u"臺北市"};
        mapwriter::MapModel model;
        if (!mapgen::GenerateTaiwanMap(options, model, nullptr, nullptr)) std::abort();
        return MakeScene(model, model.header.originX, model.header.originY);
    }();
    return *scene;
}

// A full-screen FillRect on a memory device context like the base bitmap's.
struct FillTarget {
    FillTarget() {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, PlanViewScene::kWidth, PlanViewScene::kHeight);
        held = SelectObject(dc, bitmap);
        brush = CreateSolidBrush(RGB(244, 241, 234));
    }
    ~FillTarget() {
        DeleteObject(brush);
        SelectObject(dc, held);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Fill() const {
        const RECT all{0, 0, PlanViewScene::kWidth, PlanViewScene::kHeight};
        FillRect(dc, &all, brush);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ held;
    HBRUSH brush;
};

double FillRectSeconds() {
    FillTarget target;
    constexpr int kRounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) target.Fill();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_FullScreenFillRect(benchmark::State& state) {
    FillTarget target;
    for (auto _ : state) {
        target.Fill();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullScreenFillRect)->Unit(benchmark::kMicrosecond);

void PlanViewFrame(benchmark::State& state, BenchScene& bench) {
    PlanViewScene& scene = bench.scene;
    scene.Query(kDenseLevel, bench.centreX, bench.centreY);
    const DisplayLists* lists = scene.m_database.GetDisplayLists();
    const double fill = FillRectSeconds();
    double frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.m_renderer->DrawBaseMap();
        scene.m_renderer->ComposeMap(0, 1);
        ++frames;
    }
    const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    state.counters["per_fillrect"] = frame / fill;
    state.counters["lines"] = lists->lineCount;
    state.counters["areas"] = lists->areaCount;
    state.counters["pois"] = lists->poiCount;
}

void BM_PlanViewFrameCity(benchmark::State& state) { PlanViewFrame(state, City()); }
BENCHMARK(BM_PlanViewFrameCity)->Unit(benchmark::kMillisecond);
void BM_PlanViewFrameDemoMap(benchmark::State& state) { PlanViewFrame(state, Demo()); }
BENCHMARK(BM_PlanViewFrameDemoMap)->Unit(benchmark::kMillisecond);

// The same frame with the viewport query in front of it, as a redraw after a pan runs.
void BM_PlanViewQueryAndFrameDemoMap(benchmark::State& state) {
    BenchScene& bench = Demo();
    for (auto _ : state) {
        bench.scene.Query(kDenseLevel, bench.centreX, bench.centreY);
        bench.scene.m_renderer->DrawBaseMap();
        bench.scene.m_renderer->ComposeMap(0, 1);
    }
}
BENCHMARK(BM_PlanViewQueryAndFrameDemoMap)->Unit(benchmark::kMillisecond);

}  // namespace

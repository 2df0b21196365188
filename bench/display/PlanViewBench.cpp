// One full plan-view frame (base pass and composite pass) of a dense city view at 240 x 320
// with the standard profile, against a full-screen FillRect in the same run. The frame's
// counter "per_fillrect" is its time as a multiple of the FillRect's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "display/tests/CityMap.h"
#include "display/tests/PlanViewScene.h"

namespace {

constexpr int kDenseLevel = 13;   // 1 km across: arterials, streets, buildings, POIs and names

PlanViewScene& Scene() {
    static std::unique_ptr<PlanViewScene> scene = [] {
        auto s = std::make_unique<PlanViewScene>();
        if (!s->LoadStandardProfile() || !s->OpenMap(citymap::BuildCityMapModel(citymap::BuildCity()))) std::abort();
        s->MakeRenderer(kStyleTableMapDay);
        if (!s->Query(kDenseLevel, citymap::kCentreX, citymap::kCentreY)) std::abort();
        return s;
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

void BM_PlanViewFrame(benchmark::State& state) {
    PlanViewScene& scene = Scene();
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
BENCHMARK(BM_PlanViewFrame)->Unit(benchmark::kMillisecond);

// The same frame with the viewport query in front of it, as a redraw after a pan runs.
void BM_PlanViewQueryAndFrame(benchmark::State& state) {
    PlanViewScene& scene = Scene();
    for (auto _ : state) {
        scene.Query(kDenseLevel, citymap::kCentreX, citymap::kCentreY);
        scene.m_renderer->DrawBaseMap();
        scene.m_renderer->ComposeMap(0, 1);
    }
}
BENCHMARK(BM_PlanViewQueryAndFrame)->Unit(benchmark::kMillisecond);

}  // namespace

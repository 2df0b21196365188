// One perspective-view frame (base pass and composite pass) against one plan-view frame of the
// same view in the same run: the demo map of Taipei at 240 x 320 with the standard profile's 3D
// day table, a computed route with its arrows and turn ribbons, and the car. The perspective
// frame's counter "per_planview" is its time as a multiple of the plan-view frame's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "display/tests/DemoMap.h"
#include "display/tests/DemoRoute.h"
#include "display/tests/PlanViewScene.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RouteManager.h"

namespace {

constexpr int kLevel = 6;   // about 1 km across, as the automatic zoom shows a town street

struct PerspectiveScene {
    PlanViewScene scene;
    RouteManager routes;
    int32_t x = 0;
    int32_t y = 0;
};

PerspectiveScene& Scene() {
    static std::unique_ptr<PerspectiveScene> scene = [] {
        auto s = std::make_unique<PerspectiveScene>();
        const mapwriter::MapModel& model = citymap::DemoMapModel();
        if (model.sections.empty()) std::abort();
        if (!s->scene.LoadStandardProfile() || !s->scene.OpenMap(model, 1)) std::abort();
        const int w = PlanViewScene::kWidth, h = PlanViewScene::kHeight;
        s->scene.m_database.SetScreen(ScreenSetup{w, h, w / 2, h * 7 / 8});
        if (!ComputeDemoRoute(s->routes, s->scene.m_database, model, u"終點")) std::abort();
        const ComputedRoute& route = s->routes.Route();
        s->x = route.start.footX;
        s->y = route.start.footY;
        s->routes.SetMapCentre(s->x, s->y);
        s->scene.MakeRenderer(kStyleTableNav3dDay);
        MapRenderer& renderer = *s->scene.m_renderer;
        renderer.SetupPerspective(w, h);
        RendererSources sources = renderer.Sources();
        sources.routes = &s->routes;
        renderer.SetSources(sources);
        if (!s->scene.Query(kLevel, s->x, s->y)) std::abort();
        return s;
    }();
    return *scene;
}

void PlanFrame(MapRenderer& renderer) {
    renderer.DrawBaseMap();
    renderer.ComposeMap(1, 1);
}

void PerspectiveFrame(MapRenderer& renderer, LONG road) {
    renderer.DrawBaseMap3D(road);
    renderer.ComposeMap3D();
}

double SecondsPerFrame(void (*frame)(PerspectiveScene&)) {
    PerspectiveScene& s = Scene();
    constexpr int kRounds = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) frame(s);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_PlanViewFrameOfThePerspectiveScene(benchmark::State& state) {
    PerspectiveScene& s = Scene();
    for (auto _ : state) PlanFrame(*s.scene.m_renderer);
}
BENCHMARK(BM_PlanViewFrameOfThePerspectiveScene)->Unit(benchmark::kMillisecond);

void BM_PerspectiveViewFrame(benchmark::State& state) {
    PerspectiveScene& s = Scene();
    MapRenderer& renderer = *s.scene.m_renderer;
    const LONG road = s.routes.Route().start.linkId;
    const double plan = SecondsPerFrame([](PerspectiveScene& p) { PlanFrame(*p.scene.m_renderer); });
    double frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        PerspectiveFrame(renderer, road);
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    state.counters["per_planview"] = seconds / plan;
    state.counters["lines"] = s.scene.m_database.GetDisplayLists()->lineCount;
}
BENCHMARK(BM_PerspectiveViewFrame)->Unit(benchmark::kMillisecond);

}  // namespace

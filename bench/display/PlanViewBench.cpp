// One full plan-view frame (base pass and composite pass) of a dense city view at 240 x 320
// with the standard profile, against a full-screen FillRect in the same run: the writer-made
// city of the display tests and the demo map of Taipei, 1 km across; and the navigation-view
// frame (base, overlay, panels) on a route over the demo map. The plan-view frames' counter
// "ratio" is their time as a multiple of the FillRect's, timed turn about; the navigation-view
// frame's "per_fillrect" the same against a FillRect timed apart.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#ifdef TARVOMA_WITH_CAIRO
#include <cairo.h>
#endif

#include "WithReference.h"
#include "display/tests/CityMap.h"
#include "display/tests/DemoMap.h"
#include "display/tests/DemoRoute.h"
#include "display/tests/PlanViewScene.h"
#include "guidance/GuidanceRecord.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RouteManager.h"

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
        const mapwriter::MapModel& model = citymap::DemoMapModel();
        if (model.sections.empty()) std::abort();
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

// A frame against a full-screen FillRect, turn about.
void PlanViewFrame(benchmark::State& state, BenchScene& bench) {
    PlanViewScene& scene = bench.scene;
    scene.Query(kDenseLevel, bench.centreX, bench.centreY);
    const DisplayLists* lists = scene.m_database.GetDisplayLists();
    FillTarget target;
    RunWithReference(
        state,
        [&] {
            scene.m_renderer->DrawBaseMap();
            scene.m_renderer->ComposeMap(0, 1);
        },
        [&] { target.Fill(); });
    state.counters["lines"] = lists->lineCount;
    state.counters["areas"] = lists->areaCount;
    state.counters["pois"] = lists->poiCount;
}

void BM_PlanViewFrameCity(benchmark::State& state) { PlanViewFrame(state, City()); }
BENCHMARK(BM_PlanViewFrameCity)->UseManualTime()->Unit(benchmark::kMillisecond);
void BM_PlanViewFrameDemoMap(benchmark::State& state) { PlanViewFrame(state, Demo()); }
BENCHMARK(BM_PlanViewFrameDemoMap)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef TARVOMA_WITH_CAIRO
// The reference frame: cairo (antialiasing off) drawing the same display lists on a 24-bit image
// of the same size with the same pens and fills: the background, the areas filled (a pattern as
// its colour) and outlined, every road casing and then every inner line, round caps and joins as
// a wide GDI pen draws. It draws no labels and no icons, which the frame does as well.
struct CairoFrame {
    CairoFrame() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, PlanViewScene::kWidth, PlanViewScene::kHeight);
        cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    ~CairoFrame() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void Colour(COLORREF c) { cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0); }
    void Path(const FeatureDisplayEntry& entry, bool close) {
        // Pixel centres, as GDI draws them.
        for (int i = 0; i < entry.record.pointCount; ++i) {
            const double x = entry.points[i].x + 0.5;
            const double y = entry.points[i].y + 0.5;
            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        if (close) cairo_close_path(cr);
    }
    void Draw(const MapRenderer& renderer) {
        const DisplayLists* lists = renderer.Lists();
        const LevelStyle* level = renderer.Level();
        const StyleTable* table = renderer.Table();
        Colour(level->background);
        cairo_paint(cr);
        cairo_set_line_width(cr, 1.0);
        for (int i = lists->areaCount - 1; i >= 0; --i) {
            const FeatureDisplayEntry& entry = lists->areas[i];
            const int k = entry.record.featureClass;
            if (k >= kStyleAreaClassCount) continue;
            const int style = StyleNibble(level->Area(k)->style);
            if (style != kAreaStyleSolid && style != kAreaStylePattern) continue;
            Colour(table->AreaColour(k));
            Path(entry, true);
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
        }
        for (bool inner : {false, true}) {
            for (int i = lists->lineCount - 1; i >= 0; --i) {
                const FeatureDisplayEntry& entry = lists->lines[i];
                const int k = entry.record.featureClass;
                if (k >= kStyleRoadClassCount) continue;
                const RoadClassStyle& road = level->roads[k];
                const BYTE width = inner ? road.innerWidth : road.casingWidth;
                if (width == 0) continue;
                const double dash = 4.0;
                cairo_set_dash(cr, &dash, width == kStyleDashedPen ? 1 : 0, 0.0);
                cairo_set_line_width(cr, width == kStyleDashedPen ? 1.0 : double(width));
                Colour(inner ? road.innerColour : road.casingColour);
                Path(entry, false);
                cairo_stroke(cr);
            }
        }
        cairo_set_dash(cr, nullptr, 0, 0.0);
        cairo_surface_flush(surface);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

void BM_PlanViewFrameDemoMapAgainstCairo(benchmark::State& state) {
    BenchScene& bench = Demo();
    PlanViewScene& scene = bench.scene;
    scene.Query(kDenseLevel, bench.centreX, bench.centreY);
    CairoFrame cairo;
    RunWithReference(
        state,
        [&] {
            scene.m_renderer->DrawBaseMap();
            scene.m_renderer->ComposeMap(0, 1);
        },
        [&] { cairo.Draw(*scene.m_renderer); });
}
BENCHMARK(BM_PlanViewFrameDemoMapAgainstCairo)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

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

namespace {

// The navigation-view frame on the demo map: the base pass, the composite with the route, its
// arrows and ribbons, flags and car, and the panels (turn panel, three freeway facilities,
// bottom panel, status icons) on the frame, at a navigation level of about 1 km across on a
// computed route. Counters: its time as a multiple of the full-screen FillRect's and of the
// plan-view frame (base and composite without route or car) of the same view.
struct NavigationScene {
    PlanViewScene scene;
    RouteManager routes;
    FixRecord fix{};
    GuidanceRecord guidance{};
    OwnedBitmap frame;
};

NavigationScene& Navigation() {
    static std::unique_ptr<NavigationScene> scene = [] {
        auto s = std::make_unique<NavigationScene>();
        const mapwriter::MapModel& model = citymap::DemoMapModel();
        if (model.sections.empty()) std::abort();
        if (!s->scene.LoadStandardProfile() || !s->scene.OpenMap(model, 1)) std::abort();
        if (!ComputeDemoRoute(s->routes, s->scene.m_database, model, u"終點")) std::abort();
        ComputedRoute& route = s->routes.Route();
        s->routes.SetMapCentre(route.start.footX, route.start.footY);
        ResetFixRecord(s->fix);
        s->fix.x = route.start.footX, s->fix.y = route.start.footY;
        s->fix.speed = 50;
        s->fix.remainingDistance = route.totalLength;
        s->fix.matchedRoad = route.start.linkId;
        s->fix.matchedX = route.start.footX, s->fix.matchedY = route.start.footY;
        ResetGuidanceRecord(s->guidance);
        s->guidance.distance = 120;
        s->guidance.maneuverCode = kManeuverRight;
        s->guidance.nextLink = route.steps[3].linkId;
        s->guidance.afterNextManeuverCode = kManeuverLeft;
        for (int i = 0; i < 3; ++i) {
            s->guidance.facilities[i].valid = 1;
            s->guidance.facilities[i].distance = 1000 + 3000 * i;
            s->guidance.facilities[i].name[0] = i == 0 ? u'圓' : u'汐';
        }
        s->scene.MakeRenderer(kStyleTableNav2dDay);
        RendererSources sources = s->scene.m_renderer->Sources();
        sources.routes = &s->routes;
        sources.fix = &s->fix;
        s->scene.m_renderer->SetSources(sources);
        RendererOptions rendererOptions;
        rendererOptions.facilityRows = 3;
        s->scene.m_renderer->SetOptions(rendererOptions);
        if (!s->scene.Query(6, route.start.footX, route.start.footY)) std::abort();
        const WindowDc screen(nullptr);
        s->frame.Reset(CreateCompatibleBitmap(screen.Dc(), PlanViewScene::kWidth, PlanViewScene::kHeight));
        return s;
    }();
    return *scene;
}

double PlanFrameSeconds(NavigationScene& nav) {
    MapRenderer& renderer = *nav.scene.m_renderer;
    const RendererSources withRoute = renderer.Sources();
    RendererSources plain = withRoute;
    plain.routes = nullptr;
    plain.fix = nullptr;
    renderer.SetSources(plain);
    constexpr int kRounds = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        renderer.DrawBaseMap();
        renderer.ComposeMap(0, 0);
    }
    renderer.SetSources(withRoute);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_NavigationViewFrameDemoRoute(benchmark::State& state) {
    NavigationScene& nav = Navigation();
    MapRenderer& renderer = *nav.scene.m_renderer;
    const double fill = FillRectSeconds();
    const double plan = PlanFrameSeconds(nav);
    const WindowDc screen(nullptr);
    const BitmapDc frame(screen.Dc(), nav.frame.Get());
    double frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        renderer.DrawBaseMap();
        renderer.ComposeMap(1, 1);
        {
            const BitmapDc composite(frame.Dc(), renderer.m_composite.Get());
            BitBlt(frame.Dc(), 0, 0, PlanViewScene::kWidth, PlanViewScene::kHeight, composite.Dc(), 0, 0, SRCCOPY);
        }
        renderer.DrawNavigationPanels(frame.Dc(), &nav.guidance, nullptr);
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    state.counters["per_fillrect"] = seconds / fill;
    state.counters["per_planview"] = seconds / plan;
    state.counters["arrows"] = renderer.m_routeShape.Count();
}
BENCHMARK(BM_NavigationViewFrameDemoRoute)->Unit(benchmark::kMillisecond);

}  // namespace

// Pictures of the 3D perspective view along a route on the demo map, on the three screen shapes
// by day and by night: the tilted map turned to the car's heading with the route, its arrows and
// turn ribbons, the road callouts, the flags, the car and the navigation panels over it. The PNG
// files ("perspective-<shape>-<day|night>.png") are written to the test's working folder (the
// build folder).

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/BuildKind.h"
#include "display/RouteOverlay.h"
#include "display/tests/DemoMap.h"
#include "display/tests/DemoRoute.h"
#include "display/tests/PlanViewScene.h"
#include "engine/RoadGraph.h"
#include "guidance/GuidanceRecord.h"
#include "guidance/ManeuverClassifier.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RouteManager.h"

namespace {

TEST(PerspectivePictures, DemoRouteOnEveryScreenShapeByDayAndNight) {
    const mapwriter::MapModel& model = citymap::DemoMapModel();
    ASSERT_FALSE(model.sections.empty());
    // Debug and sanitizer builds draw the portrait screen only, to stay quick.
    const size_t shapeCount = kOptimisedBuild ? std::size(kDemoScreenShapes) : 1;
    for (size_t s = 0; s < shapeCount; ++s) {
        const DemoScreenShape& shape = kDemoScreenShapes[s];
        SCOPED_TRACE(shape.name);
        PlanViewScene scene(shape.width, shape.height);
        ASSERT_TRUE(scene.LoadStandardProfile()) << scene.m_error;
        ASSERT_TRUE(scene.OpenMap(model, 1));
        // The perspective view keeps the car 7/8 down the screen.
        scene.m_database.SetScreen(ScreenSetup{shape.width, shape.height, shape.width / 2, shape.height * 7 / 8});
        RouteManager routes;
        routes.SetManeuverClassifier(AssignManeuverCodes, nullptr);
        ASSERT_TRUE(ComputeDemoRoute(routes, scene.m_database, model, u"臺北市政府"));
        const ComputedRoute& route = routes.Route();
        // The car at the start of the first long straight link of the route, the map turned so
        // that the link points up.
        int straight = 1;
        while (straight + 2 < route.stepCount && route.steps[straight].length < 300) ++straight;
        RoadNode from{}, to{};
        ASSERT_EQ(scene.m_database.ReadNode(route.steps[straight - 1].nodeId, &from), 1);
        ASSERT_EQ(scene.m_database.ReadNode(route.steps[straight].nodeId, &to), 1);
        const int heading = RoutePieceShape::Bearing(to.x, to.y, from.x, from.y);
        routes.SetMapCentre(from.x, from.y);
        FixRecord fix = DemoFix(from.x, from.y, route.steps[straight].linkId, route.totalLength);
        GuidanceRecord guidance;
        ResetGuidanceRecord(guidance);
        guidance.distance = static_cast<uint32_t>(route.steps[straight].length);
        guidance.maneuverCode = kManeuverRight;
        guidance.nextLink = route.steps[straight + 1].linkId;
        guidance.afterNextManeuverCode = kManeuverLeft;
        for (int table : {kStyleTableNav3dDay, kStyleTableNav3dNight}) {
            const std::string file =
                std::string("perspective-") + shape.name + (table == kStyleTableNav3dDay ? "-day" : "-night") + ".png";
            scene.MakeRenderer(table);
            MapRenderer& renderer = *scene.m_renderer;
            renderer.CreateBuffers(shape.shape);
            renderer.SetupPerspective(shape.width, shape.height);
            RendererSources sources = renderer.Sources();
            sources.routes = &routes;
            sources.fix = &fix;
            renderer.SetSources(sources);
            RendererOptions options;
            options.playSound = 1;
            renderer.SetOptions(options);
            ASSERT_TRUE(scene.Query(6, from.x, from.y, heading));
            renderer.DrawBaseMap3D(fix.matchedRoad);
            renderer.ComposeMap3D();
            const WindowDc screen(nullptr);
            {
                const BitmapDc composite(screen.Dc(), renderer.m_composite.Get());
                BitBlt(screen.Dc(), 0, 0, shape.width, shape.height, composite.Dc(), 0, 0, SRCCOPY);
            }
            // The route runs up the middle of the picture from the car: its colour along the
            // column above the car; the band above the horizon is the background.
            const LevelStyle* level = scene.m_view.CurrentLevelStyle();
            ASSERT_NE(level, nullptr);
            int routePixels = 0;
            for (int y = shape.height / 3; y < shape.height * 3 / 4; ++y) {
                for (int x = shape.width / 2 - 6; x <= shape.width / 2 + 6; ++x) {
                    routePixels += GetPixel(screen.Dc(), x, y) == level->routeColour;
                }
            }
            EXPECT_GT(routePixels, shape.height / 6);
            EXPECT_EQ(GetPixel(screen.Dc(), 3, 3), level->background);
            renderer.DrawNavigationPanels(screen.Dc(), &guidance, nullptr);
            EXPECT_TRUE(platform::SaveScreenshot((std::filesystem::current_path() / file).string())) << file;
        }
        scene.m_renderer.reset();
    }
}

}  // namespace

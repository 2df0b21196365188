// Pictures of the navigation view along a route on the demo map, on the three screen shapes by
// day and by night: the 2D map with the route, the car and the panels; the crossing panel of
// free driving; the compass screen; the route list's header. The PNG files are written to the
// test's working folder (the build folder).

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "platform/tests/BuildKind.h"
#include "PlatformTestRoot.h"
#include "display/tests/DemoMap.h"
#include "display/tests/DemoRoute.h"
#include "display/tests/PlanViewScene.h"
#include "engine/RoadGraph.h"
#include "guidance/GuidanceRecord.h"
#include "guidance/InstructionList.h"
#include "guidance/ManeuverClassifier.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RouteManager.h"
#include "wstr.h"

namespace {

// The resource library of the screen shape, loaded from a copy in the device root.
HMODULE LoadLibraryOfShape(PlanViewScene& scene, const char* shape) {
    scene.m_root.MakeFolder("Program Files/TarvomaQ37");
    const std::string file = std::string("Q37TC_") + shape + ".dll";
    std::filesystem::copy_file(std::string(TARVOMA_RESOURCE_LIBRARY_DIR) + "/" + file,
                               scene.m_root.HostPath("Program Files/TarvomaQ37/" + file),
                               std::filesystem::copy_options::overwrite_existing);
    std::u16string wide(file.begin(), file.end());
    return LoadLibraryW(wide.c_str());
}

int ChangedPixels(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

std::vector<COLORREF> ScreenPixels(int w, int h) {
    const WindowDc screen(nullptr);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixels.push_back(GetPixel(screen.Dc(), x, y));
    }
    return pixels;
}

TEST(NavigationPictures, DemoRouteOnEveryScreenShapeByDayAndNight) {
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
        HMODULE library = LoadLibraryOfShape(scene, shape.library);
        ASSERT_NE(library, nullptr);
        RouteManager routes;
        routes.SetManeuverClassifier(AssignManeuverCodes, nullptr);
        ASSERT_TRUE(ComputeDemoRoute(routes, scene.m_database, model, u"臺北市政府"));
        const ComputedRoute& route = routes.Route();
        const RoadSnap& start = route.start;
        routes.SetMapCentre(start.footX, start.footY);
        FixRecord fix = DemoFix(start.footX, start.footY, start.linkId, route.totalLength);
        GuidanceRecord guidance;
        ResetGuidanceRecord(guidance);
        guidance.distance = static_cast<uint32_t>(route.steps[1].length + route.steps[2].length);
        guidance.maneuverCode = kManeuverRight;
        guidance.nextLink = route.steps[3].linkId;
        guidance.afterNextManeuverCode = kManeuverLeft;
        const WCHAR* facilities[] = {u"圓山交流道", u"汐止服務區", u"泰山收費站"};
        for (int i = 0; i < 3; ++i) {
            guidance.facilities[i].valid = 1;
            guidance.facilities[i].distance = 1800 + 4500 * i;
            WStrCopy(guidance.facilities[i].name, kFacilityNameLength, facilities[i]);
        }
        for (int table : {kStyleTableNav2dDay, kStyleTableNav2dNight}) {
            const std::string suffix = std::string(shape.name) + (table == kStyleTableNav2dDay ? "-day" : "-night") + ".png";
            auto save = [&](const std::string& what) {
                const std::string file = what + "-" + suffix;
                EXPECT_TRUE(platform::SaveScreenshot((std::filesystem::current_path() / file).string())) << file;
            };
            scene.MakeRenderer(table);
            MapRenderer& renderer = *scene.m_renderer;
            renderer.m_screenShape = shape.shape;
            renderer.LoadCompassBitmaps(library);
            RendererSources sources = renderer.Sources();
            sources.routes = &routes;
            sources.fix = &fix;
            renderer.SetSources(sources);
            RendererOptions options;
            options.facilityRows = 3;
            options.playSound = 1;
            renderer.SetOptions(options);
            // Level 6 of the navigation tables: about 1 km across, as the automatic zoom shows a
            // town street.
            ASSERT_TRUE(scene.Query(6, start.footX, start.footY));
            scene.Draw();
            const auto map = ScreenPixels(shape.width, shape.height);
            {
                const WindowDc screen(nullptr);
                renderer.DrawNavigationPanels(screen.Dc(), &guidance, nullptr);
            }
            EXPECT_GT(ChangedPixels(map, ScreenPixels(shape.width, shape.height)), 3000);
            save("navview");

            // Free driving: no route, no destination, the crossing panel at the next junction.
            RoadNode node{};
            ASSERT_EQ(scene.m_database.ReadNode(route.steps[1].nodeId, &node), 1);
            CrossingInfo crossing;
            ResetCrossingInfo(crossing);
            crossing.junctionAhead = 1;
            crossing.currentRoad = start.linkId;
            crossing.straightRoad = node.UsableLinks() > 0 ? node.links[0].linkId : -1;
            crossing.leftRoad = node.UsableLinks() > 1 ? node.links[1].linkId : -1;
            RouteManager freeDriving;
            freeDriving.SetMapCentre(start.footX, start.footY);
            sources.routes = &freeDriving;
            renderer.SetSources(sources);
            options.crossingPanel = 1;
            renderer.SetOptions(options);
            scene.Draw();
            {
                const WindowDc screen(nullptr);
                renderer.DrawNavigationPanels(screen.Dc(), nullptr, &crossing);
            }
            save("crossing");
            sources.routes = &routes;
            renderer.SetSources(sources);

            // The compass screen with the heading along the first link, and the route list.
            scene.m_view.SetRotation(35);
            auto showComposite = [&]() {
                const WindowDc screen(nullptr);
                const BitmapDc composite(screen.Dc(), renderer.m_composite.Get());
                BitBlt(screen.Dc(), 0, 0, shape.width, shape.height, composite.Dc(), 0, 0, SRCCOPY);
            };
            renderer.DrawCompassScreen();
            showComposite();
            save("compass");
            scene.m_view.SetRotation(0);
            renderer.DrawRouteListScreen();
            showComposite();
            {
                // The rows over the header, as the list control shows them.
                InstructionList list(routes);
                list.Build(-1);
                EXPECT_GT(list.Count(), 2);
                const WindowDc screen(nullptr);
                constexpr LONG kRowHeight = 38;
                const LONG header = shape.height - 40;
                for (int i = 0; i < list.Count() && (i + 1) * kRowHeight <= header; ++i) {
                    renderer.DrawRouteListRow(screen.Dc(), RECT{0, i * kRowHeight, shape.width, (i + 1) * kRowHeight},
                                              *list.Row(i));
                }
            }
            save("routelist");
        }
        scene.m_renderer.reset();
        FreeLibrary(library);
    }
}

}  // namespace

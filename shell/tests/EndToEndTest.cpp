// The stylus alone, through the device's touch screen: tap and hold on the map, set the point as
// destination, have the route computed, start the simulation and watch the car drive it in the
// navigation view.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PlatformDisplay.h"
#include "PlatformHost.h"
#include "display/GdiObjects.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "settings/RegistryAccess.h"
#include "shell/MainFrame.h"
#include "shell/StartMenuWindow.h"
#include "shell/tests/ProgramTestSupport.h"

namespace {

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
        ASSERT_TRUE(testsupport::StartProgramOnFakeClock(frame));
        // A hold waits on the layer's clock: the clock moves while the stylus stays down.
        platform::SetModalStartHook([](HWND, platform::ModalKind kind) {
            if (kind == platform::ModalKind::GestureWait) platform::AdvanceClock(50);
        });
    }
    void TearDown() override {
        platform::SetModalStartHook({});
        testsupport::StopProgramOnFakeClock(frame);
    }
    // Holds the stylus at the screen point and chooses `command` from the menu that opens.
    void HoldAndChoose(POINT screen, UINT command) {
        platform::ScriptPopupMenuAnswers({command});
        platform::InjectStylusDown(screen.x, screen.y);
        platform::PumpMessagesFor(100);
        platform::InjectStylusUp(screen.x, screen.y);
        platform::PumpMessagesFor(100);
    }
    // A drawn road away from the centre, where a route will go; (-1, -1) without one.
    static POINT RoadInUpperLeft(NaviApp& app) {
        POINT target{-1, -1};
        const DisplayLists* lists = app.m_map->GetDisplayLists();
        if (lists == nullptr) return target;
        for (int i = 0; i < lists->lineCount && target.x < 0; ++i) {
            const FeatureDisplayEntry& e = lists->lines[i];
            if (!app.m_map->IsRoadClass(e.record.featureClass)) continue;
            for (int p = 0; p < e.record.pointCount; ++p) {
                const MapPoint s = e.points[p];
                if (s.x > 30 && s.x < 90 && s.y > 30 && s.y < 120) {
                    target = POINT{s.x, s.y};
                    break;
                }
            }
        }
        return target;
    }
    // Pixels that differ from white in the map area (the taskbar and menu bar left out).
    static int InkedPixels(int top, int bottom) {
        int inked = 0;
        for (int y = top; y < bottom; y += 4) {
            for (int x = 0; x < 240; x += 4) {
                if (platform::ScreenPixel(x, y) != RGB(255, 255, 255)) ++inked;
            }
        }
        return inked;
    }

    platform::ScopedDeviceRoot root;
    MainFrame frame;
};

TEST_F(EndToEndTest, HoldSetAsDestinationRouteAndSimulate) {
    // The start menu covers the map at start-up: its centre's Find is not wanted, so it is closed
    // the way the user does, by choosing the map.
    ASSERT_NE(MainFrame::StartMenu().m_hWnd, nullptr);
    SendMessageW(MainFrame::StartMenu().m_hWnd, WM_CLOSE, 0, 0);
    platform::PumpMessagesFor(100);
    NaviApp& app = *frame.App();
    ASSERT_EQ(app.m_runMode, kRunMapView);
    EXPECT_GT(InkedPixels(kTaskBarHeight, 280), 100) << "the map is drawn";

    const POINT target = RoadInUpperLeft(app);
    ASSERT_GE(target.x, 0) << "no road in the upper left of the view";
    const POINT screen{target.x, target.y + kTaskBarHeight};

    HoldAndChoose(screen, 40007);   // "set as destination"
    ASSERT_EQ(platform::PopupMenuCalls().size(), 1u);
    EXPECT_EQ(platform::PopupMenuCalls()[0].at.x, screen.x) << "the menu opens at the stylus";
    EXPECT_EQ(platform::PopupMenuCalls()[0].at.y, screen.y);
    ASSERT_EQ(app.m_routes.DestinationCount(), 1);
    const RoutePoint& destination = app.m_routes.Destination(0);
    const POINT foot = app.MapToScreen(POINT{destination.snap.footX, destination.snap.footY});
    EXPECT_LE(std::abs(foot.x - target.x) + std::abs(foot.y - target.y), 16) << "on the road held";

    HoldAndChoose(screen, 42012);   // route again: the route from the centre to the destination
    ASSERT_EQ(app.m_routes.HasRoute(), 1);
    EXPECT_GT(app.m_routes.Route().stepCount, 0);
    EXPECT_TRUE(platform::MessageBoxCalls().empty()) << "no planning error";

    // The simulation: the navigation view, full screen, with the simulation's timer running.
    HoldAndChoose(screen, 42021);
    ASSERT_EQ(platform::PopupMenuCalls().size(), 3u);
    bool simulationItemEnabled = false;
    for (const auto& item : platform::PopupMenuCalls()[2].items) {
        if (item.id == 42021) simulationItemEnabled = !item.grayed;
    }
    EXPECT_TRUE(simulationItemEnabled);
    EXPECT_EQ(app.m_runMode, kRunNavigationView);
    EXPECT_EQ(app.SimulationRunning(), 1);
    EXPECT_FALSE(platform::TaskbarVisible());
    platform::PumpMessagesFor(1500);
    EXPECT_EQ(app.SimulationRunning(), 1) << "stepped by its timer";
    EXPECT_GT(InkedPixels(0, 280), 100) << "the navigation view is drawn over the whole screen";

    // The car drives the route: its fix moves on, and the drawn view follows it.
    const FixRecord before = app.m_fix;
    std::vector<COLORREF> earlier;
    for (int y = 0; y < 280; y += 4) {
        for (int x = 0; x < 240; x += 4) earlier.push_back(platform::ScreenPixel(x, y));
    }
    platform::PumpMessagesFor(5000);
    EXPECT_EQ(before.source, 64) << "a simulated fix";
    EXPECT_NE(std::make_pair(app.m_fix.x, app.m_fix.y), std::make_pair(before.x, before.y)) << "the car moved";
    int changed = 0;
    size_t i = 0;
    for (int y = 0; y < 280; y += 4) {
        for (int x = 0; x < 240; x += 4) changed += platform::ScreenPixel(x, y) != earlier[i++];
    }
    EXPECT_GT(changed, 50) << "the view was drawn again around the moving car";
}

// Screen pixels of exactly that colour inside the rectangle.
int PixelsOfColour(const RECT& area, COLORREF colour) {
    int n = 0;
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) n += platform::ScreenPixel(x, y) == colour;
    }
    return n;
}

// Screen pixels inside the rectangle that differ from the renderer's map picture.
int PixelsOverTheMap(NaviApp& app, const RECT& area) {
    const BitmapDc composite(nullptr, app.m_renderer.m_composite.Get());
    int n = 0;
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            n += platform::ScreenPixel(x, y) != GetPixel(composite.Dc(), x, y);
        }
    }
    return n;
}

// The navigation view along a simulated route on each screen shape: the plan view with its
// panels, the route list and the compass screen, each kept as a screenshot in the build folder.
TEST_F(EndToEndTest, NavigationDisplaysOnEveryScreenShape) {
    SendMessageW(MainFrame::StartMenu().m_hWnd, WM_CLOSE, 0, 0);
    platform::PumpMessagesFor(100);
    NaviApp& app = *frame.App();
    const POINT target = RoadInUpperLeft(app);
    ASSERT_GE(target.x, 0);
    const POINT screen{target.x, target.y + kTaskBarHeight};
    const std::filesystem::path folder = TARVOMA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);

    // The map view: a tap on the road opens the balloon with its name over the map, above the
    // status strip.
    platform::InjectStylusDown(screen.x, screen.y);
    platform::InjectStylusUp(screen.x, screen.y);
    platform::PumpMessagesFor(200);
    ASSERT_TRUE(app.BalloonShown());
    RECT balloon{};
    GetWindowRect(app.BalloonWindow(), &balloon);
    EXPECT_GT(balloon.right - balloon.left, 20) << "the balloon window is shown";
    EXPECT_GT(balloon.bottom - balloon.top, 10);
    EXPECT_TRUE(platform::SaveScreenshot((folder / "mapview-balloon.png").string()));
    const int stripTop = 320 - 26 - 20;
    EXPECT_GT(PixelsOverTheMap(app, RECT{0, stripTop + 1, 240, 320 - 26}), 240 * 20 / 4) << "the status strip";

    HoldAndChoose(screen, 40007);   // set as destination
    HoldAndChoose(screen, 42012);   // route
    ASSERT_EQ(app.m_routes.HasRoute(), 1);
    HoldAndChoose(screen, 42021);   // simulate
    ASSERT_EQ(app.m_runMode, kRunNavigationView);
    platform::PumpMessagesFor(1000);
    struct Shape {
        const char* name;
        int width, height;
    };
    for (const Shape& shape : {Shape{"portrait", 240, 320}, Shape{"landscape", 320, 240}, Shape{"square", 240, 240}}) {
        SCOPED_TRACE(shape.name);
        platform::SetScreenSize(shape.width, shape.height);
        platform::PumpMessagesFor(300);
        ASSERT_EQ(app.m_view->ScreenWidth(), shape.width);
        const std::string prefix = (folder / ("navview-" + std::string(shape.name))).string();
        const LONG w = shape.width;
        const LONG h = shape.height;

        // Display 0, the plan view: the bottom strip and the turn panel lie over the map.
        WriteRegDword(app.m_registry, kInitKeyPath, u"NavViewMode", 0);
        app.m_navViewMode = 3;
        app.CycleNavViewMode(1);
        platform::PumpMessagesFor(200);
        ASSERT_EQ(app.m_navViewMode, 0);
        EXPECT_TRUE(platform::SaveScreenshot(prefix + "-panels.png"));
        EXPECT_GT(PixelsOverTheMap(app, RECT{0, h - 20, w - 40, h}), (w - 40) * 20 / 2) << "the bottom strip";
        EXPECT_GT(PixelsOverTheMap(app, RECT{0, 0, w / 2, h / 4}), 200) << "the turn panel";

        // Display 2, the route list: its rows over a light grey header strip with the destination.
        app.CycleNavViewMode(1);
        platform::PumpMessagesFor(200);
        ASSERT_EQ(app.m_navViewMode, 2);
        EXPECT_TRUE(platform::SaveScreenshot(prefix + "-routelist.png"));
        EXPECT_GT(PixelsOfColour(RECT{0, 0, w, h - 40}, RGB(180, 180, 180)), w / 2) << "a row separator";
        EXPECT_GT(PixelsOfColour(RECT{0, h - 40, w - 40, h}, RGB(192, 192, 192)), (w - 40) * 10) << "the header";

        // Display 3, the compass screen: white, with its dark band.
        WriteRegDword(app.m_registry, kInitKeyPath, u"NavViewMode", 3);
        app.m_navViewMode = 3;
        app.CycleNavViewMode(1);
        platform::PumpMessagesFor(200);
        EXPECT_TRUE(platform::SaveScreenshot(prefix + "-compass.png"));
        EXPECT_GT(PixelsOfColour(RECT{0, 0, w, h}, RGB(0, 66, 85)), w * 10) << "the compass band";
        EXPECT_GT(PixelsOfColour(RECT{0, 0, w, h}, RGB(255, 255, 255)), w * h / 4) << "the compass page";
    }
}

}  // namespace

// The navigation view draws its map by the navigation display: the perspective view for
// display 1, the plan view for display 0.

#include "shell/NaviApp.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/GdiObjects.h"
#include "display/StyleProfile.h"
#include "display/ViewState.h"
#include "display/ZoomControl.h"
#include "engine/MapDatabase.h"
#include "settings/RegistryAccess.h"
#include "shell/ResourceLibrary.h"
#include "shell/tests/ProgramTestSupport.h"

namespace {

constexpr const WCHAR* kMapPath = u"\\Program Files\\TarvomaQ37\\Demo.Q37";

class NavViewDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
        testsupport::StartHeadless();
        ReloadResourceLibrary();
        main = testsupport::CreatePlainMainWindow(u"NavViewDisplayTestMain", 0, 240, 320);
        ASSERT_NE(main, nullptr);
        app = std::make_unique<NaviApp>(GetModuleHandleW(nullptr), main);
        app->m_runMode = kRunNavigationView;
        WriteRegDword(app->m_registry, kInitKeyPath, u"InitRunMode", 1);
        ASSERT_EQ(app->OpenMap(kMapPath), 1);
    }
    void TearDown() override {
        if (app) app->CloseMap();
        app.reset();
        FreeResourceLibrary();
        testsupport::StopHeadless();
    }
    std::vector<COLORREF> Composite() {
        const BitmapDc composite(nullptr, app->m_renderer.m_composite.Get());
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 240; ++x) pixels.push_back(GetPixel(composite.Dc(), x, y));
        }
        return pixels;
    }
    // Redraws display `mode` at the map's origin.
    void ShowDisplay(BYTE mode) {
        WriteRegDword(app->m_registry, kInitKeyPath, u"NavViewMode", mode);
        app->m_navViewMode = mode;
        app->SelectMapStyle();
        app->LayoutChildWindows();
        app->SetCenter(app->m_map->Header().originX, app->m_map->Header().originY);
        app->Redraw(2);
    }
    // How many pixels of display `mode`'s composite differ from the perspective view of the
    // same view.
    int ApartFromPerspective(BYTE mode) {
        ShowDisplay(mode);
        const std::vector<COLORREF> shown = Composite();
        app->m_renderer.DrawBaseMap3D(app->m_fix.matchedRoad);
        app->m_renderer.ComposeMap3D();
        const std::vector<COLORREF> perspective = Composite();
        int n = 0;
        for (size_t i = 0; i < shown.size(); ++i) n += shown[i] != perspective[i];
        return n;
    }

    // Paints the navigation view of display `mode`, and again with the zoom buttons moved off the
    // screen: whether the two differ where the buttons are.
    bool ZoomButtonsShown(BYTE mode) {
        ShowDisplay(mode);
        EXPECT_EQ(app->m_navViewMode, mode);
        const RECT buttons[] = {app->m_zoom.m_zoomInRect, app->m_zoom.m_zoomOutRect};
        auto paint = [&] {
            HDC screen = GetDC(main);
            HDC target = CreateCompatibleDC(screen);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, 240, 320);
            HGDIOBJ old = SelectObject(target, bitmap);
            app->PaintNavigationView(target);
            std::vector<COLORREF> pixels;
            for (const RECT& button : buttons) {
                EXPECT_GT(button.right, button.left);
                for (int y = button.top; y < button.top + ZoomControl::kButtonSize; ++y) {
                    for (int x = button.left; x < button.left + ZoomControl::kButtonSize; ++x) {
                        pixels.push_back(GetPixel(target, x, y));
                    }
                }
            }
            SelectObject(target, old);
            DeleteObject(bitmap);
            DeleteDC(target);
            ReleaseDC(main, screen);
            return pixels;
        };
        const std::vector<COLORREF> shown = paint();
        OffsetRect(&app->m_zoom.m_zoomInRect, 1000, 1000);
        OffsetRect(&app->m_zoom.m_zoomOutRect, 1000, 1000);
        const std::vector<COLORREF> without = paint();
        app->m_zoom.m_zoomInRect = buttons[0];
        app->m_zoom.m_zoomOutRect = buttons[1];
        return shown != without;
    }

    platform::ScopedDeviceRoot root;
    HWND main = nullptr;
    std::unique_ptr<NaviApp> app;
};

TEST_F(NavViewDisplayTest, DisplayOneShowsThePerspectiveView) {
    EXPECT_EQ(ApartFromPerspective(1), 0);
    EXPECT_EQ(app->m_view->Table(), app->m_profile->GetTable(kStyleTableNav3dDay));
    EXPECT_GT(ApartFromPerspective(0), 5000);
}

// The view switch from the plan view: the route list comes next, which without a route gives
// way to the perspective view, drawn at once.
TEST_F(NavViewDisplayTest, TheViewSwitchWithoutARouteGoesFromThePlanToThePerspectiveView) {
    EXPECT_GT(ApartFromPerspective(0), 5000);
    app->CycleNavViewMode(1);
    EXPECT_EQ(app->m_navViewMode, 1);
    EXPECT_EQ(ReadRegDword(app->m_registry, kInitKeyPath, u"NavViewMode"), 1u);
    const std::vector<COLORREF> shown = Composite();
    app->m_renderer.DrawBaseMap3D(app->m_fix.matchedRoad);
    app->m_renderer.ComposeMap3D();
    EXPECT_EQ(Composite(), shown);
}

// The zoom buttons work in the plan and perspective views only: the compass and the route list
// show none over their pictures.
TEST_F(NavViewDisplayTest, ZoomButtonsOnlyOverTheMap) {
    const MapHeader& header = app->m_map->Header();
    ASSERT_EQ(app->m_routes.SetStart(header.originX, header.originY, u"甲"), 1);
    ASSERT_EQ(app->m_routes.AddDestination(header.originX + 3000, header.originY + 2000, u"乙"), 1);
    ASSERT_EQ(app->CalculateRoute(0), 1);  // the route list needs a route
    struct Case {
        BYTE mode;
        bool shown;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(ZoomButtonsShown(c.mode), c.shown);
    }
}

}  // namespace

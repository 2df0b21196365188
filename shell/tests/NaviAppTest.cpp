// The application object over a generated map: opening and closing, the style profile's
// fallbacks, redraw levels, the zoom control's layout and knob, panning.

#include "shell/NaviApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "display/StyleProfile.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "shell/ResourceLibrary.h"
#include "settings/RegistryAccess.h"
#include "shell/tests/ProgramTestSupport.h"
#include "wstr.h"

namespace {

constexpr const WCHAR* kMapPath = u"\\Program Files\\TarvomaQ37\\Demo.Q37";

class NaviAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
        testsupport::StartHeadless();
        ReloadResourceLibrary();
        main = testsupport::CreatePlainMainWindow(u"NaviAppTestMain", kTaskBarHeight, 240, 320 - kTaskBarHeight);
        ASSERT_NE(main, nullptr);
        app = std::make_unique<NaviApp>(GetModuleHandleW(nullptr), main);
        app->m_runMode = kRunMapView;
        app->LayoutChildWindows();
    }
    void TearDown() override {
        if (app) app->CloseMap();
        app.reset();
        FreeResourceLibrary();
        testsupport::StopHeadless();
    }
    // Opens the map and shows its default view, as the map view does at start-up.
    void OpenAndShow() {
        ASSERT_EQ(app->OpenMap(kMapPath), 1);
        app->SelectMapStyle();
        app->LayoutChildWindows();
        app->SetCenter(app->m_map->Header().originX, app->m_map->Header().originY);
        app->Redraw(2);
    }
    // A press on the map that is not held: the release is already queued when the stylus goes
    // down, as for a quick tap, and is taken off again afterwards.
    void PressMap(int x, int y) {
        PostMessageW(main, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        app->OnStylusDown(main, x, y);
        MSG message;
        while (PeekMessageW(&message, main, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }
    std::string InstallFile(const char* name) const {
        return root.HostPath(std::string(testsupport::kInstallDir) + "/" + name);
    }

    platform::ScopedDeviceRoot root;
    HWND main = nullptr;
    std::unique_ptr<NaviApp> app;
};

TEST_F(NaviAppTest, OpensOnceAndCloses) {
    OpenAndShow();
    EXPECT_TRUE(app->HasMap());
    EXPECT_EQ(app->OpenMap(kMapPath), 0) << "a second map while one is open";
    EXPECT_EQ(app->OpenMap(nullptr), 0);
    WCHAR title[64] = {};
    GetWindowTextW(main, title, 64);
    EXPECT_NE(WStrCmp(title, kProgramTitle), 0) << "the map's title";
    app->CloseMap();
    EXPECT_FALSE(app->HasMap());
    GetWindowTextW(main, title, 64);
    EXPECT_EQ(WStrCmp(title, kProgramTitle), 0);
    POINT none = app->ScreenToMap(POINT{10, 10});
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

TEST_F(NaviAppTest, TheMyBookNamedInTheRegistryLivesWhileTheMapIsOpen) {
    std::string index = std::string("\x02\xAD\0\0", 4) + std::string(524, '\0') + std::string(2 * 112, '\0');
    std::FILE* file = std::fopen(root.HostPath("book.ti1").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(index.data(), 1, index.size(), file);
    std::fclose(file);
    RegistryKey registry;
    WriteRegString(registry, kInitKeyPath, u"MyBookFileName", u"\\book.ti1");
    OpenAndShow();
    EXPECT_EQ(app->m_myBook.Count(), 2);
    EXPECT_EQ(app->m_renderer.Sources().myBook, &app->m_myBook);
    app->CloseMap();
    EXPECT_EQ(app->m_myBook.Count(), 0);
}

TEST_F(NaviAppTest, RedrawLevelZeroQueriesNoMap) {
    OpenAndShow();
    struct Case {
        int level;
        int queries;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const int before = app->ViewQueryCount();
        app->Redraw(c.level);
        EXPECT_EQ(app->ViewQueryCount() - before, c.queries);
    }
}

TEST_F(NaviAppTest, ProfileFallsBackToStandardAndAFailureLetsGoOfTheTable) {
    RegistryKey registry;
    WriteRegString(registry, kInitKeyPath, u"UserStyleProfile", u"missing.mb4");
    OpenAndShow();
    ASSERT_NE(app->m_profile, nullptr);
    ASSERT_NE(app->m_view->Table(), nullptr);
    app->CloseMap();

    std::filesystem::remove(InstallFile("standard.mb4"));
    platform::ScriptMessageBoxAnswers({IDOK});
    EXPECT_EQ(app->OpenMap(kMapPath), 0);
    EXPECT_FALSE(app->HasMap());
    EXPECT_EQ(app->m_profile, nullptr);
    EXPECT_EQ(app->m_view->Table(), nullptr) << "the view state holds no table of the deleted profile";
    ASSERT_EQ(platform::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(platform::MessageBoxCalls()[0].caption), "Tarvoma!Q37");
    app->Redraw(2);   // nothing to draw, nothing to read
    HDC dc = GetDC(main);
    app->Paint(dc);
    ReleaseDC(main, dc);
}

// A map that does not open keeps the library's text and names the file and the reason under it,
// and says the same on stderr.
TEST_F(NaviAppTest, AMapThatDoesNotOpenNamesTheFileAndTheReason) {
    const std::string bad = InstallFile("Bad.Q37");
    std::FILE* file = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("too short for a map", file);
    std::fclose(file);
    const WCHAR* path = u"\\Program Files\\TarvomaQ37\\Bad.Q37";
    WCHAR libraryText[128] = {};
    ASSERT_GT(LoadResString(40169, libraryText, 128), 0);
    platform::ScriptMessageBoxAnswers({IDOK});
    testing::internal::CaptureStderr();
    EXPECT_EQ(app->OpenMap(path), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(app->HasMap());
    ASSERT_EQ(platform::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(platform::MessageBoxCalls()[0].text),
              Utf16ToUtf8(libraryText) + "\n" + Utf16ToUtf8(path) + ": the file is shorter than a map header");
    EXPECT_EQ(log, "tarvoma: map file " + Utf16ToUtf8(path) + " did not open: the file is shorter than a map header\n");
}

TEST_F(NaviAppTest, ProfileNamesMustBeBareFileNames) {
    struct Case {
        const WCHAR* name;
        int bare;
    };
    const Case cases[] = {
        {u"standard.mb4", 1}, {u"", 0}, {u"..", 0}, {u"..\\..\\x.mb4", 0}, {u"\\Storage Card\\x.mb4", 0},
        {u"a/b.mb4", 0},      {u"c:x.mb4", 0}, {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? Utf16ToUtf8(c.name) : "null");
        EXPECT_EQ(IsBareFileName(c.name), c.bare);
    }
    // A profile outside the install directory is not loaded, even when the user names it.
    root.MakeFolder("Storage Card");
    std::filesystem::copy_file(InstallFile("standard.mb4"), root.HostPath("Storage Card/other.mb4"));
    std::filesystem::remove(InstallFile("standard.mb4"));
    RegistryKey registry;
    WriteRegString(registry, kInitKeyPath, u"UserStyleProfile", u"..\\..\\Storage Card\\other.mb4");
    platform::ScriptMessageBoxAnswers({IDOK});
    EXPECT_EQ(app->OpenMap(kMapPath), 0);
}

// A profile chosen from the menu that does not load ends the program; a close handled inside
// its message box deletes the application object, which is not touched afterwards.
TEST_F(NaviAppTest, AProfileThatDoesNotLoadClosesTheProgramEvenWhenTheObjectWentMeanwhile) {
    OpenAndShow();
    std::filesystem::remove(InstallFile("standard.mb4"));
    RegistryKey registry;
    WriteRegDword(registry, kInitKeyPath, u"InitRunMode", 0);
    platform::SetModalStartHook([this](HWND box, platform::ModalKind kind) {
        if (kind != platform::ModalKind::MessageBox) return;
        app->CloseMap();
        app.reset();
        EndDialog(box, IDOK);
    });
    NaviApp* changing = app.get();
    changing->ChangeStyleProfile();
    ASSERT_EQ(platform::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(platform::MessageBoxCalls()[0].text), "Open profile error!");
    EXPECT_EQ(app, nullptr);
    platform::PumpMessages();
    EXPECT_FALSE(IsWindow(main)) << "the close reached the main window";
}

TEST_F(NaviAppTest, ZoomButtonsAndKnobChangeTheLevel) {
    RegistryKey registry;
    WriteRegDword(registry, kOptionKeyPath, u"ZoomCtrlOutPos", 0);   // horizontal, at the bottom
    OpenAndShow();
    app->LayoutZoomControl();
    ViewState& view = *app->m_view;
    const ZoomControl& zoom = app->m_zoom;
    ASSERT_EQ(zoom.m_horizontal, 1);
    EXPECT_EQ(zoom.m_sliderRect.left, 37);
    EXPECT_EQ(zoom.m_sliderRect.top, 230);
    EXPECT_EQ(zoom.m_knobX, 37 + zoom.m_pixelsPerLevel * view.Level());

    view.SetLevel(view.MinimumLevel());
    app->OnStylusDown(main, 18, 236);   // zoom-out at the minimum: nothing
    app->OnStylusUp(main, 18, 236);
    EXPECT_EQ(view.Level(), view.MinimumLevel());
    app->OnStylusDown(main, 203 + 19, 236);
    app->OnStylusUp(main, 203 + 19, 236);
    EXPECT_EQ(view.Level(), view.MinimumLevel() + 1);
    EXPECT_EQ(zoom.m_knobX, 37 + zoom.m_pixelsPerLevel * view.Level());

    // Grab the knob and drag it past the end: it stops at the end and the level follows.
    app->OnStylusDown(main, zoom.m_knobX + 5, 235);
    app->OnStylusMove(main, 400, 235);
    EXPECT_EQ(zoom.m_knobX, 203 - ZoomControl::kKnobLength);
    EXPECT_NE(zoom.m_dragLevel, ZoomControl::kNoDrag);
    HDC dc = GetDC(main);
    app->Paint(dc);   // the stretched preview of the dragged level
    ReleaseDC(main, dc);
    app->OnStylusUp(main, 400, 235);
    EXPECT_EQ(zoom.m_dragLevel, ZoomControl::kNoDrag);
    const int dragged = view.Level();
    EXPECT_GT(dragged, view.MinimumLevel() + 1);
    EXPECT_LE(dragged, view.Table()->LevelCount() - 1);
    // Releasing the knob where it stands changes nothing.
    const int queries = app->ViewQueryCount();
    app->OnStylusDown(main, zoom.m_knobX + 2, 235);
    app->OnStylusUp(main, zoom.m_knobX + 2, 235);
    EXPECT_EQ(view.Level(), dragged);
    EXPECT_EQ(app->ViewQueryCount(), queries);
}

TEST_F(NaviAppTest, PanningMovesTheCentreAgainstTheDrag) {
    OpenAndShow();
    ViewState& view = *app->m_view;
    const LONG x = view.CentreX();
    const LONG y = view.CentreY();
    // The map moves a third of the screen to the east under the window, as a drag would: the
    // view goes west.
    EXPECT_EQ(app->PanSteps(1, 0), 1);
    EXPECT_LT(view.CentreX(), x);
    EXPECT_EQ(view.CentreY(), y);
    EXPECT_EQ(app->PanSteps(0, 0), 0);

    const LONG movedX = view.CentreX();
    PressMap(100, 100);
    app->OnStylusMove(main, 102, 102);   // within the slop: no panning yet
    EXPECT_EQ(app->m_mapSubState, 1);
    app->OnStylusMove(main, 60, 100);
    EXPECT_EQ(app->m_mapSubState, 2);
    app->OnStylusUp(main, 60, 100);
    EXPECT_GT(view.CentreX(), movedX) << "dragged west, the view goes east";
    EXPECT_EQ(app->m_mapSubState, 0);
}

}  // namespace

// The whole program, started headless on a prepared device root: start-up, the start menu, the
// map view with its zoom control and panning, and the shutdown order.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "PlatformDialogs.h"
#include "shell/tests/ProgramTestSupport.h"
#include "platform/tests/BuildKind.h"
#include "display/DeviceHelpers.h"
#include "display/ViewState.h"
#include "places/RecentDestinationList.h"
#include "shell/InstanceLink.h"
#include "shell/ResourceLibrary.h"
#include "shell/SplashWindow.h"
#include "shell/StartMenuWindow.h"
#include "shell/WaveVolume.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

using testsupport::PrepareRoot;
using testsupport::RootOptions;

constexpr const char* kBluetoothRegistry =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect\\0000]\n"
    "\"BtBrowserEnabled\"=dword:00000001\n\n";
constexpr const char* kVolumeControl =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Option]\n"
    "\"EnableWaveVolumeCtrl\"=dword:00000001\n\n";

class ProgramTest : public ::testing::Test {
protected:
    void TearDown() override { testsupport::StopHeadless(); }

    // Runs the program's start: the entry's first steps and the splash's start-up.
    bool Start(MainFrame& frame) {
        testsupport::StartHeadless();
        if (frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW) == 0) return false;
        platform::PumpMessagesFor(300);
        return true;
    }
    void Close(MainFrame& frame) {
        if (frame.m_hWnd != nullptr && IsWindow(frame.m_hWnd)) {
            PostMessageW(frame.m_hWnd, WM_CLOSE, 0, 0);
        }
        platform::PumpMessagesFor(100);
    }
    // Distinct colours on a grid over the map area: a drawn map shows many, a blank one few.
    static size_t MapColours() {
        std::set<COLORREF> colours;
        for (int y = 40; y < 280; y += 6) {
            for (int x = 4; x < 196; x += 6) colours.insert(platform::ScreenPixel(x, y));
        }
        return colours.size();
    }
    std::string InstallFile(const char* name) const {
        return root.HostPath(std::string(testsupport::kInstallDir) + "/" + name);
    }

    platform::ScopedDeviceRoot root;
};

TEST_F(ProgramTest, StartMenuThenMapViewWithZoomAndPanThenOrderlyShutdown) {
    ASSERT_TRUE(PrepareRoot(root, RootOptions{.extraRegistry = std::string(kBluetoothRegistry) + kVolumeControl, .installMode = "Run"}));
    SetWaveVolume(0x12341234u);
    {
        MainFrame frame;
        ASSERT_TRUE(Start(frame));
        ASSERT_NE(frame.App(), nullptr);
        ASSERT_TRUE(frame.App()->HasMap());
        EXPECT_EQ(RememberedBtBrowser(), 1);
        EXPECT_EQ(GetWaveVolume(), 0xFFFFFFFFu);
        EXPECT_NE(frame.Bar().m_bar, nullptr);
        // The splash is gone and the start menu (240 x 240, centred) is up.
        HWND startMenu = MainFrame::StartMenu().m_hWnd;
        ASSERT_NE(startMenu, nullptr);
        EXPECT_EQ(frame.App()->m_runMode, kRunMapView);

        platform::InjectTap(40, 40 + 40);   // the top-left quadrant: browse the map
        platform::PumpMessagesFor(200);
        EXPECT_FALSE(IsWindow(startMenu));
        EXPECT_GT(MapColours(), 4u) << "the map view shows a map";
        platform::SaveScreenshot((std::filesystem::temp_directory_path() / "tarvoma-map-view.png").string());

        // The zoom control sits on the right (the first-run default); the window starts below
        // the task bar.
        const ViewState& view = *frame.App()->m_view;
        const int level = view.Level();
        const RECT in = frame.App()->m_zoomInHit;
        platform::InjectTap((in.left + in.right) / 2, (in.top + in.bottom) / 2 + kTaskBarHeight);
        platform::PumpMessagesFor(200);
        EXPECT_EQ(view.Level(), std::min(level + 1, view.MaximumLevel() - 1));
        const RECT out = frame.App()->m_zoomOutHit;
        platform::InjectTap((out.left + out.right) / 2, (out.top + out.bottom) / 2 + kTaskBarHeight);
        platform::InjectTap((out.left + out.right) / 2, (out.top + out.bottom) / 2 + kTaskBarHeight);
        platform::PumpMessagesFor(200);
        EXPECT_LT(view.Level(), std::min(level + 1, view.MaximumLevel() - 1));

        // Dragging the map moves the centre against the drag.
        const LONG centreX = view.CentreX();
        const LONG centreY = view.CentreY();
        platform::InjectStylusDown(100, 150);
        platform::InjectStylusMove(110, 160);
        platform::InjectStylusMove(140, 190);
        platform::InjectStylusUp(140, 190);
        platform::PumpMessagesFor(200);
        EXPECT_LT(view.CentreX(), centreX);
        EXPECT_GT(view.CentreY(), centreY);   // dragged down: the view goes north
        EXPECT_GT(MapColours(), 4u);

        platform::ResetShellSeams();   // from here on only the shutdown's calls are recorded
        Close(frame);
        EXPECT_FALSE(IsWindow(frame.m_hWnd));
        EXPECT_EQ(frame.App(), nullptr);
        ASSERT_FALSE(platform::RunAtEventCalls().empty());
        EXPECT_EQ(platform::RunAtEventCalls().back().event, NOTIFICATION_EVENT_NONE);
        EXPECT_EQ(GetWaveVolume(), 0x12341234u);
        std::vector<char> recent = testsupport::ReadBytes(InstallFile("rntaims"));
        ASSERT_GE(recent.size(), 32u);
        EXPECT_EQ(std::string(recent.data()), "RECENTAIMS_031603.V100");
        EXPECT_TRUE(std::filesystem::exists(InstallFile("~rtrst.tmp")));
    }
    // The frame's end puts the Bluetooth browser setting back.
    RegistryKey registry;
    EXPECT_EQ(ReadRegDword(registry, u"SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect\\0000", u"BtBrowserEnabled"), 1u);
}

TEST_F(ProgramTest, EveryScreenShapeShowsTheMapWithItsZoomControl) {
    struct Case {
        int width, height;
        LONG zoomInLeft, zoomInTop;   // the vertical control on the right, as the first run sets it
    };
    const Case cases[] = {{240, 320, 200, 220}, {320, 240, 280, 140}, {240, 240, 200, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        platform::ScopedDeviceRoot caseRoot;
        ASSERT_TRUE(PrepareRoot(caseRoot, RootOptions{}));
        {
            MainFrame frame;
            testsupport::StartHeadless(c.width, c.height);
            ASSERT_EQ(frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
            platform::PumpMessagesFor(300);
            ASSERT_NE(frame.App(), nullptr);
            // The start menu is centred; its top-left quadrant enters the map view.
            platform::InjectTap((c.width - 240) / 2 + 40, (c.height - 240) / 2 + 40);
            platform::PumpMessagesFor(200);
            EXPECT_EQ(MainFrame::StartMenu().m_hWnd, nullptr);
            std::set<COLORREF> colours;
            for (int y = kTaskBarHeight + 4; y < c.height - 30; y += 5) {
                for (int x = 4; x < c.width - 44; x += 5) colours.insert(platform::ScreenPixel(x, y));
            }
            EXPECT_GT(colours.size(), 4u);
            EXPECT_EQ(frame.App()->m_zoomInHit.left, c.zoomInLeft);
            EXPECT_EQ(frame.App()->m_zoomInHit.top, c.zoomInTop);
            EXPECT_EQ(frame.App()->m_view->ScreenWidth(), c.width);
            EXPECT_EQ(frame.App()->m_view->ScreenHeight(), c.height - kTaskBarHeight);
            Close(frame);
        }
        testsupport::StopHeadless();
    }
}

TEST_F(ProgramTest, TurningTheScreenSwapsTheLibraryAndRebuildsTheView) {
    ASSERT_TRUE(PrepareRoot(root, RootOptions{}));
    MainFrame frame;
    ASSERT_TRUE(Start(frame));
    platform::InjectTap(40, 80);   // the start menu's map button
    platform::PumpMessagesFor(200);
    ASSERT_EQ(GetResourceInstance(), GetModuleHandleW(u"Q37TC_P.dll"));
    platform::SetScreenSize(320, 240);
    platform::PumpMessagesFor(200);
    EXPECT_EQ(GetResourceInstance(), GetModuleHandleW(u"Q37TC_L.dll"));
    EXPECT_NE(frame.Bar().m_bar, nullptr) << "the menu bar made again from the new library";
    EXPECT_EQ(frame.App()->m_view->ScreenWidth(), 320);
    EXPECT_EQ(frame.App()->m_view->ScreenHeight(), 240 - kTaskBarHeight);
    EXPECT_EQ(frame.App()->m_zoomInHit.left, 280);
    std::set<COLORREF> colours;
    for (int y = kTaskBarHeight + 4; y < 200; y += 5) {
        for (int x = 4; x < 270; x += 5) colours.insert(platform::ScreenPixel(x, y));
    }
    EXPECT_GT(colours.size(), 4u);
    Close(frame);
}

TEST_F(ProgramTest, StaleMainMapFileFallsBackWithoutTouchingTheUserFiles) {
    // A saved map view, so that start-up does not go to the map's default view (which records
    // the map's centre and forgets the route).
    ASSERT_TRUE(PrepareRoot(root, RootOptions{.extraRegistry =
                                                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init]\n"
                                                  "\"MainMapFile\"=\"\\\\Storage Card\\\\Gone.Q37\"\n"
                                                  "\"MapViewScale\"=dword:00000005\n"
                                                  "\"MapViewGisX\"=dword:073e3f80\n"
                                                  "\"MapViewGisY\"=dword:017e3b90\n\n",
                                              .installMode = "Run"}));
    {
        RecentDestinationList recentList;
        recentList.SetPath(u"\\Program Files\\TarvomaQ37\\rntaims");
        recentList.Add(2, u"台北車站", 121517000, 25047000);
        recentList.Add(3, u"101", 121564000, 25033000);
    }
    testsupport::WriteText(InstallFile("~rtrst.tmp"), std::string("not a saved route either"));
    const std::vector<char> recent = testsupport::ReadBytes(InstallFile("rntaims"));
    const std::vector<char> route = testsupport::ReadBytes(InstallFile("~rtrst.tmp"));
    platform::ScriptMessageBoxAnswers({IDOK});
    MainFrame frame;
    ASSERT_TRUE(Start(frame));
    ASSERT_NE(frame.App(), nullptr);
    EXPECT_TRUE(frame.App()->HasMap()) << "the first map found opens";
    ASSERT_FALSE(platform::MessageBoxCalls().empty());
    EXPECT_EQ(testsupport::ReadBytes(InstallFile("rntaims")), recent);
    EXPECT_EQ(testsupport::ReadBytes(InstallFile("~rtrst.tmp")), route);
    RegistryKey registry;
    WCHAR mapFile[128] = {};
    ReadRegString(registry, kInitKeyPath, u"MainMapFile", mapFile, sizeof(mapFile));
    EXPECT_EQ(Utf16ToUtf8(mapFile), "\\Program Files\\TarvomaQ37\\Demo.Q37");
    Close(frame);
    // The recent list was read whole, so writing it back changes nothing.
    EXPECT_EQ(testsupport::ReadBytes(InstallFile("rntaims")), recent);
}

TEST_F(ProgramTest, StartUpFailuresEndTheProgramWithTheirTexts) {
    struct Case {
        const char* name;
        RootOptions options;
        const char* text;
        bool titled;
    };
    const Case cases[] = {
        {"no style profile", RootOptions{.profile = false}, "No any profile had been found!", true},
        {"no map file", RootOptions{.map = false}, "No map file had been found!", true},
        {"no resource library", RootOptions{.resourceLibraries = false}, "Can not load the Recourse DLL", false},
        {"a library without the menu bar",
         RootOptions{.portraitLibrary = TARVOMA_LIBRARY_WITHOUT_MENU_BAR}, "no commandbar", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedDeviceRoot caseRoot;
        ASSERT_TRUE(PrepareRoot(caseRoot, c.options));
        platform::ScriptMessageBoxAnswers({IDOK, IDOK});
        {
            MainFrame frame;
            testsupport::StartHeadless();
            const int runs = frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW);
            platform::PumpMessagesFor(300);
            ASSERT_FALSE(platform::MessageBoxCalls().empty());
            const platform::MessageBoxCall& box = platform::MessageBoxCalls().front();
            EXPECT_EQ(Utf16ToUtf8(box.text), c.text);
            EXPECT_EQ(box.hasCaption, c.titled);
            if (c.titled) {
                EXPECT_EQ(Utf16ToUtf8(box.caption), "Tarvoma!Q37");
            }
            EXPECT_TRUE(runs == 0 || !IsWindow(frame.m_hWnd)) << "the program ends";
            EXPECT_EQ(frame.App() != nullptr && frame.App()->HasMap(), false);
        }
        testsupport::StopHeadless();
    }
}

// A close request (the window's close, or Ctrl+C, SIGTERM and the desktop's close button, which
// ask the window manager) while a start-up message is up is handled inside the box's loop: the
// main window goes, and what showed the box stops there.
TEST_F(ProgramTest, EveryStartUpMessageAnsweredByACloseEndsTheProgramInOrder) {
    constexpr const char* kDamaged = "no map, no profile: bytes of nothing in particular";
    const std::string badMainMap = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init]\n"
                                   "\"MainMapFile\"=\"\\\\Storage Card\\\\Bad.Q37\"\n\n";
    struct Case {
        const char* name;
        RootOptions options;
        const char* damagedFile;   // written with junk into the root, or nullptr
        const char* text;
    };
    const Case cases[] = {
        {"no style profile", RootOptions{.profile = false}, nullptr, "No any profile had been found!"},
        {"the map named by MainMapFile is damaged", RootOptions{.extraRegistry = badMainMap, .installMode = "Run"},
         "Storage Card/Bad.Q37", "無法開啟地圖檔案！"},
        {"no map file", RootOptions{.map = false}, nullptr, "No map file had been found!"},
        {"the only map found is damaged", RootOptions{.map = false}, "Program Files/TarvomaQ37/Demo.Q37",
         "無法開啟地圖檔案！"},
        {"no resource library", RootOptions{.resourceLibraries = false}, nullptr, "Can not load the Recourse DLL"},
        {"a library without the menu bar", RootOptions{.portraitLibrary = TARVOMA_LIBRARY_WITHOUT_MENU_BAR}, nullptr,
         "no commandbar"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        for (const bool request : {false, true}) {
            // Debug and sanitizer builds take each case with one of the two, in turn.
            if (!kOptimisedBuild && request != (i % 2 == 1)) continue;
            SCOPED_TRACE(testing::Message() << c.name << (request ? ", a close request" : ", the window's close"));
            platform::ScopedDeviceRoot caseRoot;
            ASSERT_TRUE(PrepareRoot(caseRoot, c.options));
            if (c.damagedFile != nullptr) testsupport::WriteText(caseRoot.HostPath(c.damagedFile), kDamaged);
            {
                MainFrame frame;
                platform::SetModalStartHook([&frame, request](HWND, platform::ModalKind kind) {
                    if (kind != platform::ModalKind::MessageBox) return;
                    if (request) {
                        platform::RequestClose();
                    } else {
                        PostMessageW(frame.m_hWnd, WM_CLOSE, 0, 0);
                    }
                });
                testsupport::StartHeadless();
                frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW);
                for (int i = 0; i < 300 && IsWindow(frame.m_hWnd); ++i) platform::PumpMessagesFor(10);
                platform::PumpMessagesFor(20);
                ASSERT_EQ(platform::MessageBoxCalls().size(), 1u) << "no message after the close";
                // The library's text; a map file's failure names the file and the reason under it.
                const std::string text = Utf16ToUtf8(platform::MessageBoxCalls().front().text);
                EXPECT_EQ(text.substr(0, text.find('\n')), c.text);
                if (c.damagedFile != nullptr) {
                    const std::string name = std::strrchr(c.damagedFile, '/') + 1;
                    EXPECT_NE(text.find("\\" + name + ": "), std::string::npos) << text;
                }
                EXPECT_FALSE(IsWindow(frame.m_hWnd));
                EXPECT_EQ(frame.App(), nullptr);
                EXPECT_EQ(MainFrame::Splash().m_hWnd, nullptr);
                MSG quit{};
                EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop ends";
            }
            testsupport::StopHeadless();
        }
    }
}

TEST_F(ProgramTest, ASecondStartTellsTheFirstAndEnds) {
    ASSERT_TRUE(PrepareRoot(root, RootOptions{}));
    MainFrame frame;
    ASSERT_TRUE(Start(frame));
    // Inside one process a second start finds the window by its class.
    {
        MainFrame second;
        EXPECT_EQ(second.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 0);
    }
    // From another process: the program started again on the same root tells this one through
    // the root's lock and socket, and ends at once.
    InstanceLink link;
    ASSERT_EQ(link.ClaimOrTell(root.Path(), u""), InstanceLink::Claim::First);
    link.Listen(frame.m_hWnd);
    SendMessageW(frame.m_hWnd, WM_COMMAND, kCmdNavigationView, 0);
    ASSERT_EQ(frame.App()->m_runMode, kRunNavigationView);
    const std::string program = std::string("'") + TARVOMA_PROGRAM + "' --headless --root '" + root.Path() + "'";
    // Entering the navigation view armed the GPS start check: when it comes due after the wake-up
    // has switched to the map view, the failed connect asks whether to navigate anyway: no.
    platform::ScriptMessageBoxAnswers({IDNO});
    EXPECT_EQ(std::system((program + " AppRunAfterWakeup").c_str()), 0);
    for (int i = 0; i < 500 && frame.App()->m_runMode != kRunMapView; ++i) platform::PumpMessagesFor(20);
    platform::PumpMessagesFor(200);
    platform::ScriptMessageBoxAnswers({});
    EXPECT_EQ(frame.App()->m_runMode, kRunMapView) << "woken up: back to the map view";
    EXPECT_EQ(std::system(program.c_str()), 0);
    link.Stop();
    Close(frame);
}

// The program as its own process: started headless on a prepared root, closed by SIGTERM as by
// its close command, with the user's files saved on the way out.
TEST_F(ProgramTest, TheProgramClosesInOrderOnTermination) {
    ASSERT_TRUE(PrepareRoot(root, RootOptions{}));
    const std::string rootArg = root.Path();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(TARVOMA_PROGRAM, TARVOMA_PROGRAM, "--headless", "--root", rootArg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // A process outside this one's clock: wait for its start-up to record the map's centre.
    bool started = false;
    for (int i = 0; i < 400 && !started; ++i) {
        started = std::filesystem::exists(InstallFile("rntaims"));
        if (!started) usleep(25000);
    }
    EXPECT_TRUE(started);
    EXPECT_FALSE(std::filesystem::exists(InstallFile("~rtrst.tmp"))) << "the default view forgets the route";
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(InstallFile("~rtrst.tmp"))) << "saved when the map closed";
    ASSERT_TRUE(platform::ReloadRegistry());
    RegistryKey registry;
    WCHAR mode[8] = {};
    ReadRegString(registry, kRootKeyPath, u"InstallMode", mode, sizeof(mode));
    EXPECT_EQ(Utf16ToUtf8(mode), "Run") << "the first run wrote its defaults";
    EXPECT_NE(ReadRegDword(registry, kInitKeyPath, u"MapViewGisX"), 0u) << "the view was saved";
}

// Ctrl+C and SIGTERM work at every moment: a program started as its own process and waiting at a
// start-up message (inside the window's creation, or inside the start-up run from the loop)
// ends in order on either of them.
TEST_F(ProgramTest, SignalsEndAProgramWaitingAtAStartUpMessage) {
    struct Case {
        const char* name;
        RootOptions options;
        const char* damagedMap;   // written with junk into the root, or nullptr
        int signal;
    };
    const Case cases[] = {
        {"no resource library, SIGTERM", RootOptions{.resourceLibraries = false}, nullptr, SIGTERM},
        {"no resource library, Ctrl+C", RootOptions{.resourceLibraries = false}, nullptr, SIGINT},
        {"a damaged map, SIGTERM", RootOptions{.map = false}, "Program Files/TarvomaQ37/Demo.Q37", SIGTERM},
        {"a damaged map, Ctrl+C", RootOptions{.map = false}, "Program Files/TarvomaQ37/Demo.Q37", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedDeviceRoot caseRoot;
        ASSERT_TRUE(PrepareRoot(caseRoot, c.options));
        if (c.damagedMap != nullptr) testsupport::WriteText(caseRoot.HostPath(c.damagedMap), "not a map");
        const std::string registryFile = caseRoot.HostPath(platform::kRegistryFileName);
        const std::string rootArg = caseRoot.Path();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl(TARVOMA_PROGRAM, TARVOMA_PROGRAM, "--headless", "--root", rootArg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // A process outside this one's clock. It takes the signal once the thread that waits
        // for it runs (the entry blocks the signal everywhere else first); with a map to open,
        // the start-up has then written the first run's defaults and opens the map next.
        // Nothing looks for messages before the box's own loop in either case, so that loop is
        // where the close is handled.
        const auto waitFor = [](const std::function<bool()>& ready) {
            for (int i = 0; i < 400 && !ready(); ++i) usleep(25000);
            return ready();
        };
        EXPECT_TRUE(waitFor([child] {
            std::error_code ignored;
            for (const auto& task :
                 std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/task", ignored)) {
                std::ifstream comm(task.path() / "comm");
                std::string name;
                if (std::getline(comm, name) && name == "close-on-signal") return true;
            }
            return false;
        }));
        if (c.damagedMap != nullptr) {
            EXPECT_TRUE(waitFor([&registryFile] {
                std::ifstream in(registryFile);
                const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                return text.find("\"InstallMode\"=\"Run\"") != std::string::npos;
            }));
        }
        kill(child, c.signal);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 800 && ended == 0; ++i) {
            ended = waitpid(child, &status, WNOHANG);
            if (ended == 0) usleep(25000);
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the signal left the program waiting";
            continue;
        }
        ASSERT_EQ(ended, child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by the program";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A scripted run: the program as its own process plays a script file into itself, taps from
// the start menu to the map and writes both screens; a bad line ends it before it starts, and a
// menu it opens ends it there.
TEST_F(ProgramTest, AScriptTapsThroughToTheMapAndWritesItsShots) {
    ASSERT_TRUE(PrepareRoot(root, RootOptions{}));
    const std::string menuShot = root.HostPath("start-menu.png");
    const std::string mapShot = root.HostPath("map-view.png");
    const std::string script = root.HostPath("demo.script");
    testsupport::WriteText(script, "# the start menu, then the map\n"
                                   "wait 300\n"
                                   "shot " + menuShot + "\n"
                                   "tap 40 80\n"
                                   "shot " + mapShot + "\n"
                                   "quit\n");
    const std::string program = std::string("'") + TARVOMA_PROGRAM + "' --headless --root '" + root.Path() +
                                "' --script '" + script + "'";
    ASSERT_EQ(std::system(program.c_str()), 0);
    // A PNG of the 240 x 320 screen: its header names the size.
    for (const std::string& shot : {menuShot, mapShot}) {
        SCOPED_TRACE(shot);
        const std::vector<char> png = testsupport::ReadBytes(shot);
        ASSERT_GT(png.size(), 1000u);
        EXPECT_EQ(std::string(png.data() + 1, 3), "PNG");
        EXPECT_EQ(static_cast<unsigned char>(png[19]), 240u);   // width, big-endian at 16
        EXPECT_EQ(static_cast<unsigned char>(png[22]) * 256 + static_cast<unsigned char>(png[23]), 320);
    }
    EXPECT_NE(testsupport::ReadBytes(menuShot), testsupport::ReadBytes(mapShot));
    EXPECT_TRUE(std::filesystem::exists(InstallFile("~rtrst.tmp"))) << "closed in order: the route saved";

    const std::string messages = root.HostPath("messages.txt");
    testsupport::WriteText(script, "wait 300\nshot " + mapShot + "\ntap 40\n");
    std::filesystem::remove(mapShot);
    const int status = std::system((program + " 2>'" + messages + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::vector<char> text = testsupport::ReadBytes(messages);
    EXPECT_NE(std::string(text.begin(), text.end()).find("demo.script:3: expected \"tap X Y\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(mapShot)) << "nothing of the script ran";

    // A menu waits for an answer no later step can give: the run ends there instead.
    testsupport::WriteText(script, "wait 300\ntap 40 80\ntap 15 308\nshot " + mapShot + "\n");
    const int menuStatus = std::system((program + " 2>'" + messages + "'").c_str());
    ASSERT_TRUE(WIFEXITED(menuStatus));
    EXPECT_EQ(WEXITSTATUS(menuStatus), 1);
    const std::vector<char> menuText = testsupport::ReadBytes(messages);
    EXPECT_NE(std::string(menuText.begin(), menuText.end()).find("script line 3: a dialog, message box or menu"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(mapShot));
}

}  // namespace

// Started for a desktop where there is none (no X display, no Wayland socket, no video driver
// asked for), the program says so and ends instead of running without a window.
TEST_F(ProgramTest, WithoutADesktopTheProgramSaysSoAndEnds) {
    ASSERT_TRUE(PrepareRoot(root, RootOptions{}));
    const std::string runtime = root.HostPath("runtime");   // an empty runtime folder: no Wayland socket
    std::filesystem::create_directories(runtime);
    const std::string said = root.HostPath("said.txt");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" + runtime + "' '" +
                                TARVOMA_PROGRAM + "' --root '" + root.Path() + "' 2>'" + said + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(said);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("tarvoma: no desktop to show the window on; use --headless"), std::string::npos) << text;
}

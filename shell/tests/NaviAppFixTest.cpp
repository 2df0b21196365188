// The application object following the car, sample by sample on the fake clock: new samples
// only, the extrapolation, the first-fix prompt, arrival, off-route and wrong-way re-routing,
// automatic zoom; and the GPS link's watchdog and clock set.

#include "shell/NaviApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <utility>

#include "PlatformHost.h"
#include "PlatformTestPty.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "engine/tests/RoutingMaps.h"
#include "gps/GpsManager.h"
#include "settings/RegistryAccess.h"
#include "shell/MainFrame.h"
#include "shell/ResourceLibrary.h"
#include "shell/tests/ProgramTestSupport.h"

namespace {

// Publishes hand-made GPS samples and has the application process them one at a time, then reads
// the fix record, the route state, the log of voice calls and the posted commands. The roads come
// from small networks laid out round kX0 and kY0, written as a map file and opened like any other
// map. Nothing moves by itself: the fake clock advances when a test says so, and the tests call
// the poll or the watchdog directly. The link tests add a pseudo-terminal as the receiver's port.
// Prompts are counted from the start of the application object, so a count covers the whole test.
constexpr const WCHAR* kLineMap = u"\\Program Files\\TarvomaQ37\\Line.Q37";
constexpr int32_t kX0 = 121500000;
constexpr int32_t kY0 = 25000000;
// Roads of this length are entered below as 1009 m from east to west and 1107 m from north to
// south, so a conversion from metres to units depends on the direction.
constexpr int32_t kKm = 10000;  // units: about a kilometre east-west here, 1.1 km north-south

// A month or day of 0 can be passed to make a date that is not valid; the clock test does so.
SYSTEMTIME Utc(WORD month = 12, WORD day = 19) {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = 8;
    return t;
}

int CountCalls(const std::vector<VoiceCall>& calls, const char* operation, int code) {
    int n = 0;
    for (const VoiceCall& call : calls) {
        // The conditional takes in the whole condition before it: a call counts when both its
        // operation and its code match.
        n += call.operation == operation && call.code == code ? 1 : 0;
    }
    return n;
}

class NaviAppFixTest : public ::testing::Test {
protected:
    void SetUp() override {
        const SYSTEMTIME now = Utc();
        // Set before the application exists, so that its timers start on the fake clock. The count
        // begins well above 0 because a start time of 0, as in m_staleSince, means that nothing is
        // running.
        platform::UseFakeClock(true, 100000, &now);
        ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
        testsupport::StartHeadless();
        ReloadResourceLibrary();
        main = testsupport::CreatePlainMainWindow(u"NaviAppFixTestMain", 0, 240, 320);
        ASSERT_NE(main, nullptr);
        app = std::make_unique<NaviApp>(GetModuleHandleW(nullptr), main);
        // Samples are taken in the navigation view only; in another run mode the polls below would
        // change nothing.
        app->m_runMode = kRunNavigationView;
        app->LayoutChildWindows();
    }
    void TearDown() override {
        // A test may have destroyed the application itself. Otherwise the link is closed first,
        // then the map, and the object goes before the resource library and the headless platform
        // that it uses.
        if (app) {
            app->DisconnectGps();
            app->CloseMap();
        }
        app.reset();
        FreeResourceLibrary();
        testsupport::StopHeadless();
        platform::UseFakeClock(false);
    }

    // East from A through B to C, then north to D; a side road south from B to E.
    void OpenLineMap() {
        TestNetwork net;
        const int a = net.AddNode(kX0, kY0);
        const int b = net.AddNode(kX0 + kKm, kY0);
        const int c = net.AddNode(kX0 + 2 * kKm, kY0);
        const int d = net.AddNode(kX0 + 2 * kKm, kY0 + kKm);
        const int e = net.AddNode(kX0 + kKm, kY0 - kKm);
        // The third number is the road's length in metres, which has to agree with the distance
        // between its nodes.
        net.AddRoad(a, b, 1009, 6);
        net.AddRoad(b, c, 1009, 6);
        net.AddRoad(c, d, 1107, 6);
        net.AddRoad(b, e, 1107, 6);
        // A road that leads nowhere: no route starts on it.
        const int f = net.AddNode(kX0 + 5 * kKm, kY0);
        const int g = net.AddNode(kX0 + 6 * kKm, kY0);
        net.AddRoad(f, g, 1009, 6);
        // The map writer gives a vector of bytes while WriteText takes a string, so the image is
        // copied over, zero bytes included.
        testsupport::WriteText(root.HostPath(std::string(testsupport::kInstallDir) + "/Line.Q37"), [&] {
            const std::vector<uint8_t> image = mapwriter::BuildMapImage(net.Build());
            return std::string(image.begin(), image.end());
        }());
        ASSERT_EQ(app->OpenMap(kLineMap), 1);
        app->SelectMapStyle();
        app->LayoutChildWindows();
        app->SetCenter(kX0, kY0);
    }
    // A route from A to D.
    void PlanRoute() {
        ASSERT_EQ(app->m_routes.SetStart(kX0 + 100, kY0, kX0 + 200, kY0, u"A"), 1);
        ASSERT_EQ(app->m_routes.AddDestination(kX0 + 2 * kKm, kY0 + kKm, kX0 + 2 * kKm, kY0 + kKm, u"D"), 1);
        ASSERT_EQ(app->CalculateRoute(1), 1);
        ASSERT_TRUE(app->m_routes.HasRoute());
        // Marks the first-fix prompt as already said; otherwise the first sample after planning
        // would add it to the voice calls.
        app->m_gps->m_firstFixAnnounced = 1;
    }
    // One new sample, processed as timer 2044 does half a second later.
    void Drive(int32_t x, int32_t y, int speed, int heading, char status = 'A', DWORD afterMs = 1000) {
        // Time moves before the sample is published, so waits such as the one before a re-route
        // are measured up to this sample. In the route tests headings run 0 north, 90 west, 180
        // south and 270 east.
        platform::AdvanceClock(afterMs);
        GpsSample sample{};
        sample.utcTime = Utc();
        sample.longitude = x;
        sample.latitude = y;
        sample.speed = WORD(speed);
        sample.heading = WORD(heading);
        sample.status = status;
        sample.signalBars = 3;
        app->m_gps->Publish(sample);
        app->PollGpsFix(0);
    }
    int Spoken(int prompt) const { return CountCalls(app->m_voiceCalls, "Speak", prompt); }
    // Takes all waiting WM_COMMAND messages off the queue, also those with another id. A second
    // call counts new ones only, and a call whose result is ignored empties the queue.
    int PostedCommands(int command) {
        int n = 0;
        MSG msg;
        while (PeekMessageW(&msg, main, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
            // The message is checked again because PeekMessageW hands out WM_QUIT whatever the
            // filter says.
            n += msg.message == WM_COMMAND && LOWORD(msg.wParam) == command ? 1 : 0;
        }
        return n;
    }

    // Members are destroyed in reverse order, so the registry key and the application go before
    // the device root.
    platform::ScopedDeviceRoot root;
    HWND main = nullptr;
    std::unique_ptr<NaviApp> app;
    RegistryKey registry;
};

TEST_F(NaviAppFixTest, TicksWithoutANewSampleTouchNothing) {
    Drive(1000, 1000, 30, 90);
    // A copy of the whole record, compared byte by byte below, so that a change in any field
    // shows.
    const FixRecord before = app->m_fix;
    const size_t calls = app->m_voiceCalls.size();
    for (int i = 0; i < 2; ++i) {
        // Time passes as on the real timer, but nothing is published, so the poll has no new
        // sample to work on.
        platform::AdvanceClock(500);
        app->PollGpsFix(0);
    }
    EXPECT_EQ(std::memcmp(&before, &app->m_fix, sizeof before), 0);
    EXPECT_EQ(app->m_voiceCalls.size(), calls);
    // Outside the navigation view, or with the quick menu open, nothing is taken at all.
    app->m_runMode = kRunMapView;
    Drive(2000, 2000, 30, 90);
    EXPECT_EQ(app->m_fix.x, before.x);
    app->m_runMode = kRunNavigationView;
    app->m_quickMenuOpen = 1;
    // The sample at 2000, 2000 has still not been taken, so this poll would pick it up if the open
    // menu did not hold it back.
    app->PollGpsFix(0);
    EXPECT_EQ(app->m_fix.x, before.x);
}

TEST_F(NaviAppFixTest, ThePositionIsCarriedOnBetween25And60Kmh) {
    struct Case {
        int speed;
        int32_t x, y;
    };
    // The last movement is added once more: from 1000, 1000 to 1010, 990 is +10, -10, which gives
    // 1020, 980. 25 and 60 are both outside the range, 26 is inside.
    const Case kCases[] = {{40, 1020, 980}, {60, 1010, 990}, {25, 1010, 990}, {26, 1020, 980}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.speed);
        // Set again for each case. Left alone, the last raw position would already be 1010, 990,
        // the movement would be 0, and a carried-on position would look like one that was not.
        app->m_routes.SetLastGpsPosition(1000, 1000);
        Drive(1010, 990, c.speed, 90);
        EXPECT_EQ(app->m_fix.x, c.x);
        EXPECT_EQ(app->m_fix.y, c.y);
        EXPECT_EQ(app->m_routes.LastGpsX(), 1010) << "the raw position is kept";
    }
    // An invalid sample clears the raw position.
    Drive(1010, 990, 40, 90, 'V');
    EXPECT_EQ(app->m_routes.LastGpsX(), 0);
    EXPECT_EQ(app->m_fix.matchedRoad, -1);
}

TEST(MapRotationTest, TheRoadTurnsTheMapWhenItRunsWithTheCar) {
    struct Case {
        int road, gps, rotation;
    };
    // 350 and 20 are 30 degrees apart across north, so the road counts. 170 against 355 is the
    // same road driven the other way: turned round it is 350, 5 degrees off. 90 against 200 is 110
    // off, and 70 off when turned round, so the GPS heading is used.
    const Case kCases[] = {{350, 20, 350}, {170, 355, 350}, {90, 100, 90}, {90, 200, 200}, {0, 360, 0}};
    for (const Case& c : kCases) {
        EXPECT_EQ(MapRotationForRoad(c.road, c.gps), c.rotation) << c.road << " " << c.gps;
    }
}

TEST_F(NaviAppFixTest, TheFirstValidFixIsAnnouncedOncePerConnection) {
    OpenLineMap();
    Drive(kX0 + 500, kY0, 30, 270, 'V');
    EXPECT_EQ(Spoken(112), 0) << "not for an invalid sample";
    Drive(kX0 + 500, kY0, 30, 270);
    Drive(kX0 + 800, kY0, 30, 270);
    EXPECT_EQ(Spoken(112), 1);
    PlanRoute();
    app->m_gps->m_firstFixAnnounced = 0;  // as a new connection leaves it
    Drive(kX0 + 1100, kY0, 30, 270);
    Drive(kX0 + 1400, kY0, 30, 270);
    // With a route planned the prompt is 113 instead of 112, and again the second sample adds
    // nothing.
    EXPECT_EQ(Spoken(113), 1);
    EXPECT_EQ(Spoken(112), 1);
}

TEST_F(NaviAppFixTest, ArrivalIsSaidOnceAndOpensTheNextDestinationPicker) {
    OpenLineMap();
    PlanRoute();
    // Empties the queue of commands posted so far, so that the count at the end covers the arrival
    // alone.
    PostedCommands(0);
    const int32_t dX = kX0 + 2 * kKm;
    const int32_t dY = kY0 + kKm;
    // Measured on the last road, which runs north: about 10000 / 1107, or 9 units to the metre.
    // 150 m before D is then some 1355 units south of it.
    const double unitsPerMetre = double(kKm) / app->m_map->Distance(dX, kY0, dX, dY);
    // 151 and 149 lie on either side of the 150 m limit. The last two samples are well inside it
    // and must not say the prompt again.
    for (int metres : {300, 200, 151, 149, 140, 100}) {
        SCOPED_TRACE(metres);
        // At 20 km/h the position is not carried on, so the distance checked is that of the sample
        // itself.
        Drive(dX, dY - int32_t(metres * unitsPerMetre), 20, 0);
        ASSERT_NE(app->m_fix.matchedRoad, -1);
        EXPECT_EQ(app->m_routes.Arrived(), metres < 150 ? 1 : 0);
        EXPECT_EQ(app->m_fix.remainingDistance, app->m_guidance.distance);
    }
    EXPECT_EQ(Spoken(116), 1);
    EXPECT_EQ(PostedCommands(1100), 1);
    EXPECT_EQ(Spoken(117), 0);
}

// Two left turns 333 m apart: with the first one's near stage the wave modes join the second
// one to it, through the voice's own after-next prompt (the joining word and its near prompt).
TEST_F(NaviAppFixTest, TheManoeuvreAfterTheNextIsJoinedToTheNearStageInTheWaveModes) {
    TestNetwork net;
    const int a = net.AddNode(kX0, kY0);
    const int b = net.AddNode(kX0 + kKm, kY0);
    // 3000 units north are about 333 m, the length given to the road from b to c. East, then
    // north, then west makes the two left turns.
    const int c = net.AddNode(kX0 + kKm, kY0 + 3000);
    const int d = net.AddNode(kX0, kY0 + 3000);
    net.AddRoad(a, b, 1009, 6);
    net.AddRoad(b, c, 333, 6);
    net.AddRoad(c, d, 1009, 6);
    // Roads straight on at both turns make them junctions.
    net.AddRoad(b, net.AddNode(kX0 + 2 * kKm, kY0), 1009, 6);
    net.AddRoad(c, net.AddNode(kX0 + kKm, kY0 + 3000 + kKm), 1107, 6);
    testsupport::WriteText(root.HostPath(std::string(testsupport::kInstallDir) + "/Line.Q37"), [&] {
        const std::vector<uint8_t> image = mapwriter::BuildMapImage(net.Build());
        return std::string(image.begin(), image.end());
    }());
    ASSERT_EQ(app->OpenMap(kLineMap), 1);
    ASSERT_EQ(app->m_routes.SetStart(kX0 + 100, kY0, kX0 + 200, kY0, u"A"), 1);
    ASSERT_EQ(app->m_routes.AddDestination(kX0 + 200, kY0 + 3000, u"D"), 1);
    ASSERT_EQ(app->CalculateRoute(1), 1);
    app->m_gps->m_firstFixAnnounced = 1;
    // Both options are written before the first sample, since the prompts are spoken while the
    // samples are processed.
    WriteRegDword(registry, kOptionKeyPath, u"VoiceLang", 2);
    WriteRegDword(registry, kOptionKeyPath, u"VoiceNext2Turn", 1);
    const double unitsPerMetre = double(kKm) / app->m_map->Distance(kX0, kY0, kX0 + kKm, kY0);
    for (int metres : {500, 300, 100}) {
        // 70 km/h is above the range in which the position is carried on, so the metres in the
        // list are the real distances to the turn.
        Drive(kX0 + kKm - int32_t(metres * unitsPerMetre), kY0, 70, 270);
    }
    ASSERT_EQ(app->m_guidance.codeToSay, 81) << "the first turn's near stage";
    ASSERT_EQ(app->m_guidance.afterNextCode, 81) << "the second turn's near stage";
    // Keeps guidance prompts and joined prompts in the order spoken and leaves other voice calls
    // out, so the list shows that the joined one follows the near stage.
    std::vector<std::string> said;
    for (const VoiceCall& call : app->m_voiceCalls) {
        if (call.operation == "PlayGuidancePrompt" || call.operation == "PlayThenPrompt") {
            said.push_back(call.operation + " " + std::to_string(call.code));
        }
    }
    EXPECT_EQ(said, (std::vector<std::string>{"PlayGuidancePrompt 83", "PlayGuidancePrompt 82",
                                              "PlayGuidancePrompt 81", "PlayThenPrompt 81"}));
}

TEST_F(NaviAppFixTest, LeavingTheRouteWarnsAtOnceAndReroutesThreeSecondsLater) {
    OpenLineMap();
    PlanRoute();
    // Remembers a road of the first route, to tell a newly planned route from the old one kept.
    const int32_t firstLink = app->m_routes.GetRoute(0)->steps[1].linkId;
    const int32_t sideX = kX0 + kKm;
    const int32_t sideY = kY0 - kKm / 2;  // half-way down the side road: 550 m from the route
    Drive(sideX, sideY, 20, 180);
    EXPECT_EQ(Spoken(117), 1);
    // Two seconds after the warning is too early. The next sample comes 3.5 s after it, which is
    // past the three seconds, and plans the route again.
    Drive(sideX, sideY - 20, 20, 180, 'A', 2000);
    EXPECT_EQ(Spoken(118), 0);
    Drive(sideX, sideY - 40, 20, 180, 'A', 1500);
    EXPECT_EQ(Spoken(117), 1);
    EXPECT_EQ(Spoken(118), 1);
    ASSERT_TRUE(app->m_routes.HasRoute());
    EXPECT_NE(app->m_routes.GetRoute(0)->steps[1].linkId, firstLink) << "planned again from the side road";
    EXPECT_EQ(app->m_gps->m_rerouted, 1u);
}

TEST_F(NaviAppFixTest, ComingBackWithinFiveSecondsCancelsTheReroute) {
    OpenLineMap();
    PlanRoute();
    Drive(kX0 + kKm, kY0 - kKm / 2, 20, 180);
    EXPECT_EQ(Spoken(117), 1);
    // 12000 units east of A is on the road from B to C. Being on the route again sets the
    // off-route timer to 0.
    Drive(kX0 + kKm + 2000, kY0, 20, 270, 'A', 1000);  // back on the route, on its second road
    EXPECT_EQ(app->m_routes.OffRouteTimer(), 0u);
    // 3.5 s after the warning, when a timer still running would have led to a re-route.
    Drive(kX0 + kKm + 2500, kY0, 20, 270, 'A', 2500);
    EXPECT_EQ(Spoken(118), 0);
    EXPECT_EQ(app->m_gps->m_rerouted, 0u);
}

TEST_F(NaviAppFixTest, DrivingTheWrongWayOnTheFirstRoadReroutesSilentlyAfterTenSeconds) {
    OpenLineMap();
    PlanRoute();
    // On the first road, driving back toward A: the distance to B keeps growing.
    // The timer starts at the second fix; more than 10 s after it the route is planned again.
    for (int second = 0; second <= 12; ++second) {
        SCOPED_TRACE(second);
        // Each second moves the car 100 units, about 10 m, to the west. The timer starts at second
        // 1, so second 11 is exactly 10 s after it and not yet enough; second 12 is the first past
        // it.
        Drive(kX0 + kKm / 2 - second * 100, kY0, 20, 90);
        EXPECT_EQ(app->m_gps->m_rerouted, second <= 11 ? 0u : 1u);
    }
    // The car is still on the route's road, so neither the off-route warning nor the re-route
    // prompt is due.
    EXPECT_EQ(Spoken(117), 0);
    EXPECT_EQ(Spoken(118), 0);
}

TEST_F(NaviAppFixTest, AFailedRerouteKeepsTheRouteAndItsStagesAndShowsOneMessage) {
    OpenLineMap();
    PlanRoute();
    ComputedRoute& route = app->m_routes.Route();
    const int32_t steps = route.stepCount;
    // A mark set by hand: if it is still there afterwards, the old route was kept and not planned
    // anew with fresh stages.
    route.items[2].spokenState = 81;
    route.items[2].pendingInstruction = 254;
    // One message is expected. A second would also find an answer, so it would show up in the
    // count below.
    platform::ScriptMessageBoxAnswers({IDOK, IDOK});
    const size_t boxes = platform::MessageBoxCalls().size();
    // On the road that leads nowhere: no route from there.
    EXPECT_EQ(app->Reroute(kX0 + 5 * kKm + kKm / 2, kY0, 12345), 1);
    EXPECT_EQ(platform::MessageBoxCalls().size() - boxes, 1u);
    ASSERT_TRUE(app->m_routes.HasRoute());
    EXPECT_EQ(route.stepCount, steps);
    EXPECT_EQ(route.items[2].spokenState, 81);
    EXPECT_EQ(app->m_routes.StartChosen(), false);
    EXPECT_EQ(app->Reroute(0, 0, 12345), 0);
}

// The program closed inside the message of a failed re-route, on the GPS timer: nothing of the
// application object, gone with the window, is touched after it.
TEST_F(NaviAppFixTest, ACloseInsideARerouteMessageEndsTheFix) {
    OpenLineMap();
    PlanRoute();
    const int32_t deadEndX = kX0 + 5 * kKm + kKm / 2;  // on the road that leads nowhere
    // The first sample away from the route starts the off-route timer, and the re-route is due
    // once three seconds have passed.
    Drive(deadEndX, kY0, 20, 270);
    ASSERT_NE(app->m_routes.OffRouteTimer(), 0u);
    const size_t boxes = platform::MessageBoxCalls().size();
    platform::SetModalStartHook([&](HWND box, platform::ModalKind kind) {
        if (kind != platform::ModalKind::MessageBox) return;
        // The window and the application go while the application's own timer method is still on
        // the call stack, waiting for the message box.
        DestroyWindow(main);
        app.reset();
        // The box still needs its answer, or its loop would not end. Posted, it is handled after
        // this hook has returned.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    platform::AdvanceClock(3500);
    GpsSample sample{};
    sample.utcTime = Utc();
    sample.longitude = deadEndX - 100;
    sample.latitude = kY0;
    sample.speed = 20;
    sample.heading = 270;
    sample.status = 'A';
    app->m_gps->Publish(sample);
    // Enters through the timer's method and not through Drive, so the code that runs after the
    // poll is covered as well. The object may be gone when it returns, so nothing below uses it.
    app->OnGpsTimer(kTimerGpsRead);
    platform::SetModalStartHook({});
    EXPECT_EQ(app, nullptr) << "the re-route's message came";
    EXPECT_EQ(platform::MessageBoxCalls().size(), boxes + 1);
}

TEST_F(NaviAppFixTest, AutomaticZoomLevels) {
    struct Case {
        int viewMode, kmh, level;
    };
    // The level number falls as the speed grows. In display 0 the step from level 2 to level 1
    // lies between 100 and 101 km/h, while display 1 still gives level 2 at 110.
    const Case kSpeeds[] = {{1, 110, 2}, {0, 15, 7}, {0, 101, 1}, {0, 100, 2}, {0, 35, 5}, {1, 21, 7}};
    for (const Case& c : kSpeeds) {
        app->m_navViewMode = BYTE(c.viewMode);
        EXPECT_EQ(app->ZoomLevelForSpeed(c.kmh), c.level) << c.viewMode << " " << c.kmh;
    }
    struct ManeuverCase {
        int metres, roadClass, level;
    };
    // The level rises as the manoeuvre comes nearer. The road class does not shift it evenly: at
    // 1200 m class 5 gives the higher level, at 600 m class 0 does.
    const ManeuverCase kManeuvers[] = {{1200, 0, 2}, {800, 1, 3}, {600, 0, 4}, {1200, 5, 3}, {600, 5, 3},
                                       {400, 5, 5}, {300, 0, 6}, {200, 5, 7}, {0, 5, 7}};
    app->m_navViewMode = 0;
    for (const ManeuverCase& c : kManeuvers) {
        EXPECT_EQ(app->ZoomLevelForManeuver(c.metres, c.roadClass), c.level) << c.metres << " " << c.roadClass;
    }
}

TEST_F(NaviAppFixTest, TheZoomMovesOneLevelPerFix) {
    OpenLineMap();
    app->m_navViewMode = 0;
    app->m_view->SetLevel(5);
    // Read back, so the steps are counted from the level the view really took.
    const int start = app->m_view->Level();
    Drive(kX0 + 500, kY0, 110, 270);   // target level 1
    EXPECT_EQ(app->m_view->Level(), start - 1);
    Drive(kX0 + 1500, kY0, 110, 270);
    EXPECT_EQ(app->m_view->Level(), start - 2);
    app->m_autoZoomAllowed = 0;  // a manual zoom stops it
    Drive(kX0 + 2500, kY0, 110, 270);
    // The speed still asks for level 1, yet the level stays, so it is the flag that holds it.
    EXPECT_EQ(app->m_view->Level(), start - 2);
}

// The link: the watchdog's grace, its two-check rule and the 24 s window, and the clock.
class NaviAppLinkTest : public NaviAppFixTest {
protected:
    void Connect(platform::ScopedPtyPort& port) {
        ASSERT_TRUE(port.Ok());
        // In this value 1 means a receiver, 2 a replay and 0 no GPS; only 1 leads to a port being
        // opened.
        WriteRegDword(registry, kGpsKeyPath, u"GPSAction", 1);
        WriteRegDword(registry, kGpsKeyPath, u"GPS_SeekMethod", 1);
        // Must be the number of the pseudo-terminal that the test made, which is 7 throughout.
        WriteRegDword(registry, kGpsKeyPath, u"GPS_ComIndex", 7);
        ASSERT_EQ(app->ConnectGps(0), 1);
        ASSERT_TRUE(app->m_gps->IsOpen());
    }
    // The watchdog's tick, letting its one-second pause before a reopen pass.
    void Watch() {
        // A reopen waits one second on the fake clock and blocks this thread, so a second thread
        // has to move the clock on.
        std::atomic<bool> done{false};
        std::thread clock([&] {
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // The helper moves time only up to m_pauseEnd, so a slow machine cannot let the
                // clock run away and upset the 24 s window.
                if (platform::MonotonicMilliseconds() < m_pauseEnd) platform::AdvanceClock(100);
            }
        });
        m_pauseEnd = platform::MonotonicMilliseconds() + 1000;
        platform::AdvanceClock(8000);
        // The jump of 8 s has passed the first limit, so a new one is set from the present time.
        // One call thus moves the clock by 8 s to about 10 s.
        m_pauseEnd = platform::MonotonicMilliseconds() + 1000;
        app->GpsWatchdog();
        m_pauseEnd = 0;
        done = true;
        // The thread uses this function's local flag by reference, so it has to end before the
        // function returns.
        clock.join();
    }
    // The watchdog's and the per-fix timer's ticks queued for the main window, taken off.
    std::pair<int, int> TimerTicks() {
        int watchdogTicks = 0;
        int fixTicks = 0;
        MSG msg;
        while (PeekMessageW(&msg, main, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            watchdogTicks += msg.wParam == kTimerGpsWatch ? 1 : 0;
            fixTicks += msg.wParam == kTimerGpsRead ? 1 : 0;
        }
        return {watchdogTicks, fixTicks};
    }
    // Written by the test's thread and read by the helper, hence atomic.
    std::atomic<unsigned long long> m_pauseEnd{0};
};

TEST_F(NaviAppLinkTest, ASilentReceiverIsReopenedOnTheSecondCheckAfterTheGrace) {
    platform::ScopedPtyPort port(7);
    Connect(port);
    // A connect sets the grace to 5, and these ticks use it up. Nothing is written to the port, so
    // the receiver is silent from the start.
    for (int grace = 0; grace < 5; ++grace) {
        Watch();
        EXPECT_EQ(app->m_staleSince, 0u) << "grace tick " << grace;
    }
    Watch();  // first check: unchanged since the connect
    EXPECT_NE(app->m_staleSince, 0u);
    // Set to 0 so that the 1 found afterwards can only come from the reopen.
    app->m_gps->m_firstFixAnnounced = 0;
    Watch();  // second check: reopened
    EXPECT_EQ(app->m_staleSince, 0u);
    EXPECT_TRUE(app->m_gps->IsOpen());
    EXPECT_EQ(app->m_gps->m_firstFixAnnounced, 1) << "the first-fix prompt is not said again";
    // A reopen grants the full grace again, like a first connect.
    EXPECT_EQ(app->m_watchdogGrace, 5);
}

TEST_F(NaviAppLinkTest, ChecksMoreThan24SecondsApartStartOver) {
    platform::ScopedPtyPort port(7);
    Connect(port);
    // Skips the five grace ticks, so the next tick is already the first check.
    app->m_watchdogGrace = 0;
    Watch();
    const DWORD first = app->m_staleSince;
    ASSERT_NE(first, 0u);
    // Together with the 8 s or more of the next Watch, this puts the first check outside the
    // window.
    platform::AdvanceClock(16000);  // the device slept
    Watch();
    EXPECT_GT(app->m_staleSince, first) << "the check started over";
    // A reopen would have set the grace back to 5, so 0 shows that the link was left alone.
    EXPECT_EQ(app->m_watchdogGrace, 0);
    // A publication between checks clears it.
    GpsSample sample{};
    // Even a sample without a valid position counts as a sign of life from the receiver.
    sample.status = 'V';
    app->m_gps->Publish(sample);
    Watch();
    EXPECT_EQ(app->m_staleSince, 0u);
}

TEST_F(NaviAppLinkTest, AFailedReopenStopsTheWatchdog) {
    // Held by pointer so that the port can be taken away in the middle of the test.
    auto port = std::make_unique<platform::ScopedPtyPort>(7);
    Connect(*port);
    app->m_watchdogGrace = 0;
    Watch();
    port.reset();  // the receiver's port is gone
    app->m_gps->Close();
    ::setenv("TARVOMA_COM7", "/nonexistent/tty", 1);
    // The second check: it tries to reopen, finds no device behind port 7 and gives up.
    Watch();
    EXPECT_FALSE(app->m_gps->IsOpen());
    // No watchdog tick comes any more; the per-fix timer still runs.
    platform::AdvanceClock(30000);
    const auto [watchdogTicks, fixTicks] = TimerTicks();
    EXPECT_EQ(watchdogTicks, 0);
    EXPECT_GT(fixTicks, 0);
    ::unsetenv("TARVOMA_COM7");
}

TEST_F(NaviAppLinkTest, ASecondConnectKeepsTheOpenLinkAndItsWatchdog) {
    platform::ScopedPtyPort port(7);
    Connect(port);
    // Reports success as the first connect did, but leaves the open link in place.
    ASSERT_EQ(app->ConnectGps(0), 1);
    EXPECT_TRUE(app->m_gps->IsOpen());
    EXPECT_EQ(app->m_watchdogGrace, 5);
    platform::AdvanceClock(9000);
    const auto [watchdogTicks, fixTicks] = TimerTicks();
    EXPECT_GT(watchdogTicks, 0) << "the supervision timer still runs";
    EXPECT_GT(fixTicks, 0);
}

TEST_F(NaviAppLinkTest, TheClockIsSetOnceFromAValidDateAndNeverInReplay) {
    WriteRegDword(registry, kOptionKeyPath, u"UpdateSystemTimeByGPS", 1);
    WriteRegDword(registry, kGpsKeyPath, u"GPSAction", 2);
    const size_t before = platform::SetSystemTimeCalls().size();
    app->SetClockFromGps(Utc());
    EXPECT_EQ(platform::SetSystemTimeCalls().size(), before) << "replay";
    WriteRegDword(registry, kGpsKeyPath, u"GPSAction", 1);
    app->SetClockFromGps(Utc(0, 19));
    // A day of 0 is refused like the month of 0 before it, so neither reaches the system clock.
    app->SetClockFromGps(Utc(12, 0));
    EXPECT_EQ(platform::SetSystemTimeCalls().size(), before) << "no month or day 0";
    platform::ScopedPtyPort port(7);
    Connect(port);
    Drive(kX0, kY0, 10, 0);
    Drive(kX0, kY0, 10, 0);
    // Needed before the next Connect, which would otherwise keep the open link and not make a new
    // connection.
    app->DisconnectGps();
    Connect(port);
    Drive(kX0, kY0, 10, 0);
    // Three valid samples over two connections set the clock once: the limit holds for the
    // application object, not for a connection.
    ASSERT_EQ(platform::SetSystemTimeCalls().size(), before + 1);
    EXPECT_EQ(platform::SetSystemTimeCalls().back().wDay, 19);
}

TEST_F(NaviAppLinkTest, ReceiverOffOrReplayConnectWithoutAPort) {
    struct Case {
        DWORD action;
        bool open;
    };
    for (const Case& c : {Case{0, false}, Case{2, false}}) {
        WriteRegDword(registry, kGpsKeyPath, u"GPSAction", c.action);
        // 1 here means that nothing failed, not that a port is open; IsOpen tells the two apart.
        EXPECT_EQ(app->ConnectGps(0), 1);
        EXPECT_EQ(app->m_gps->IsOpen(), c.open);
        app->DisconnectGps();
    }
    // A receiver on no port: 0, and the per-fix timer runs all the same.
    WriteRegDword(registry, kGpsKeyPath, u"GPSAction", 1);
    WriteRegDword(registry, kGpsKeyPath, u"GPS_ComIndex", 9);
    WriteRegDword(registry, kGpsKeyPath, u"GPS_SeekMethod", 1);
    ::setenv("TARVOMA_COM9", "/nonexistent/tty", 1);
    // A receiver is asked for, but its device cannot be opened, and this is the case that returns
    // 0.
    EXPECT_EQ(app->ConnectGps(0), 0);
    ::unsetenv("TARVOMA_COM9");
}

}  // namespace

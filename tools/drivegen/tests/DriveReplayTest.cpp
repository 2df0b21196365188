// End to end, as a user runs it: the committed drive on the demo map is played by nmea-replay
// into a pseudo-terminal that stands for COM3, the program connects to it, follows the car,
// plans again after the missed turn and arrives once. The drive generator's own output is
// checked sentence by sentence.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/MapDatabase.h"
#include "gps/GpsManager.h"
#include "guidance/ManeuverClassifier.h"
#include "guidance/RouteManager.h"
#include "settings/RegistryAccess.h"
#include "shell/MainFrame.h"
#include "shell/tests/ProgramTestSupport.h"
#include "tools/drivegen/DriveGenerator.h"

namespace {

// Millionths of a degree: the goal lies 0.015 degrees due east of the start, about 1.5 km. The
// committed drive has to end at this goal, or the program would not report arrival.
constexpr MapPoint kFrom{121520000, 25040000};
constexpr MapPoint kTo{121535000, 25040000};
constexpr const WCHAR* kInstalledMap = u"\\Program Files\\TarvomaQ37\\Taipei.Q37";
// The test's own RouteManager writes the route here, and the program has to find it when it
// starts.
constexpr const WCHAR* kSavedRoute = u"\\Program Files\\TarvomaQ37\\~rtrst.tmp";

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // getline stops at "\n" and leaves the "\r" of the NMEA line end, which would otherwise
        // stay behind the checksum. A file that cannot be opened gives no lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Dword(int32_t value) {
    char text[16];
    // Eight hex digits, as a registry file's dword takes them: 121520000 becomes 073e3f80. The
    // cast writes a negative value as its two's complement.
    std::snprintf(text, sizeof text, "%08x", unsigned(value));
    return text;
}

// The fields of a sentence, checksum checked.
bool Fields(const std::string& line, std::vector<std::string>& fields) {
    const size_t star = line.rfind('*');
    if (line.size() < 4 || line[0] != '$' || star == std::string::npos) return false;
    unsigned sum = 0;
    // Sums the characters between "$" and "*", leaving both out, as NmeaLine does when writing.
    for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    if (std::strtoul(line.substr(star + 1).c_str(), nullptr, 16) != sum) return false;
    fields.clear();
    std::stringstream body(line.substr(1, star - 1));
    // Empty fields between commas are kept, so field numbers match the sentence's layout. An empty
    // field after the last comma is not delivered, which matters to a caller that counts fields.
    for (std::string field; std::getline(body, field, ',');) fields.push_back(field);
    return true;
}

TEST(DriveGeneratorTest, TheCommittedDriveIsValidNmeaAtOneHertzWithAStop) {
    const std::vector<std::string> lines = Lines(DRIVE_FILE);
    ASSERT_GT(lines.size(), 500u);
    int rmc = 0;
    int stopped = 0;
    int longestStop = 0;
    int previousSecond = -1;
    std::vector<std::string> fields;
    for (const std::string& line : lines) {
        ASSERT_TRUE(Fields(line, fields)) << line;
        if (fields[0] != "GPRMC") continue;
        ++rmc;
        // The time is hhmmss, so the seconds are characters 4 and 5. Comparing them modulo 60 lets
        // 59 be followed by 0.
        const int second = std::atoi(fields[1].substr(4, 2).c_str());
        if (previousSecond >= 0) {
            EXPECT_EQ(second, (previousSecond + 1) % 60) << line;
        }
        previousSecond = second;
        EXPECT_EQ(fields[2], "A");
        // Field 7 is the speed. A moving sample sets the run back to 0, so the zero-speed samples
        // at the start and end of the drive do not add to the stop at the light.
        stopped = std::atof(fields[7].c_str()) == 0.0 ? stopped + 1 : 0;
        longestStop = std::max(longestStop, stopped);
    }
    // The generator writes five sentences per sample, so a missing or extra one of any kind breaks
    // the equation.
    EXPECT_EQ(rmc * 5, int(lines.size())) << "GGA, GSA, two GSV and RMC each second";
    EXPECT_GE(longestStop, 20) << "the stop at the light";
}

class DriveReplayTest : public ::testing::Test {
protected:
    // Runs after a failed assertion or a skip too, and before root is destroyed, so the program is
    // stopped while its device folder still exists.
    void TearDown() override { testsupport::StopHeadless(); }
    platform::ScopedDeviceRoot root;
};

TEST_F(DriveReplayTest, TheProgramFollowsTheDriveReroutesAfterTheMissedTurnAndArrivesOnce) {
    if (!std::filesystem::exists(DEMO_MAP)) GTEST_SKIP() << "no demo map in this build";
    // The view the driver left: the program shows it, rather than the map's default view (which
    // clears the route points).
    const std::string extra = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init]\n"
                              "\"NavViewGisX\"=dword:" + Dword(kFrom.x) + "\n\"NavViewGisY\"=dword:" + Dword(kFrom.y) +
                              "\n\"MapViewGisX\"=dword:" + Dword(kFrom.x) + "\n\"MapViewGisY\"=dword:" + Dword(kFrom.y) +
                              "\n\"NavViewScale\"=dword:00000003\n\"MapViewScale\"=dword:00000003\n\n";
    // The support code is told to install no map, because the demo map is copied in below under
    // the name the program expects.
    ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{.map = false, .extraRegistry = extra}));
    std::filesystem::copy_file(DEMO_MAP, root.HostPath(std::string(testsupport::kInstallDir) + "/Taipei.Q37"));
    {
        // The driver chose the destination before setting off; the route is saved with it.
        MapDatabase map;
        ASSERT_EQ(map.Open(kInstalledMap, ScreenSetup{240, 320, 120, 160}, 1), 1);
        RouteManager routes;
        routes.SetMap(&map);
        routes.SetFilePath(kSavedRoute);
        routes.SetManeuverClassifier(AssignManeuverCodes, nullptr);
        ASSERT_EQ(routes.SetStart(kFrom.x, kFrom.y, kFrom.x, kFrom.y, u"Start"), 1);
        ASSERT_EQ(routes.AddDestination(kTo.x, kTo.y, kTo.x, kTo.y, u"Goal"), 1);
        routes.Avoid().headingNode = -1;  // as the program plans without a junction ahead
        ASSERT_EQ(routes.Compute(), 1);
        // The manager lets go of the map before it closes. The block ends both objects before the
        // program starts and opens the same files itself.
        routes.SetMap(nullptr);
        map.Close();
    }
    platform::SetModalStartHook([](HWND box, platform::ModalKind kind) {
        // Nobody is there to press a button, so a message box is answered with OK. The command is
        // posted, not sent, so that the box handles it in its own message loop.
        if (kind == platform::ModalKind::MessageBox) PostMessageW(box, WM_COMMAND, IDOK, 0);
    });

    MainFrame frame;
    testsupport::StartHeadless();
    ASSERT_EQ(frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
    platform::PumpMessagesFor(500);
    NaviApp* app = frame.Running();
    ASSERT_NE(app, nullptr);
    // Proves that the program loaded the saved route; without one there would be nothing to follow
    // or to plan again.
    ASSERT_TRUE(app->m_routes.HasRoute());
    RegistryKey registry;
    // These settings and the TARVOMA_COM3 variable must be in place before WM_GPS_START is sent,
    // as the connection is checked right after it. Port index 3 and the variable's name belong
    // together.
    WriteRegDword(registry, kGpsKeyPath, u"GPSAction", 1);
    WriteRegDword(registry, kGpsKeyPath, u"GPS_SeekMethod", 1);
    WriteRegDword(registry, kGpsKeyPath, u"GPS_ComIndex", 3);

    // The recorded drive, twelve times faster than driven, on the port the settings name.
    FILE* replay = ::popen(NMEA_REPLAY_PROGRAM " --factor 12 " DRIVE_FILE, "r");
    ASSERT_NE(replay, nullptr);
    char pty[256] = {};
    // The replay prints the path of its pseudo-terminal as its first line, and fgets waits for it.
    // The line end is stripped below, as it is no part of the path.
    ASSERT_NE(std::fgets(pty, sizeof pty, replay), nullptr);
    std::string ptyPath(pty);
    while (!ptyPath.empty() && (ptyPath.back() == '\n' || ptyPath.back() == '\r')) ptyPath.pop_back();
    ::setenv("TARVOMA_COM3", ptyPath.c_str(), 1);
    // SendMessageW returns after the message has been handled, so the run mode and the open port
    // can be checked at once.
    SendMessageW(frame.m_hWnd, WM_GPS_START, 0, 0);
    ASSERT_EQ(app->m_runMode, kRunNavigationView) << "connected, so straight into the navigation view";
    ASSERT_TRUE(app->m_gps->IsOpen());

    // The guidance record at each instruction said, checked against the route of that moment.
    struct Said {
        int32_t node;
        uint8_t maneuver;
        uint8_t code;
        uint32_t distance;
        bool matchesRoute;
    };
    std::vector<Said> said;
    int followed = 0;
    const DWORD started = GetTickCount();
    // The limit is real time: at twelve times the speed, 60 seconds cover 720 seconds of driving.
    // The unsigned difference stays right if the tick count wraps.
    while (GetTickCount() - started < 60000 && app->m_routes.Arrived() == 0) {
        platform::PumpMessagesFor(100);
        const GuidanceRecord& g = app->m_guidance;
        // Counts polls, about ten a second, and not fixes, so the 50 asked for below are some five
        // seconds of matched driving.
        followed += app->m_fix.matchedRoad != -1 ? 1 : 0;
        if (g.nodeId == -1 || g.codeToSay == 254) continue;
        const ComputedRoute* route = app->m_routes.GetRoute(0);
        bool matches = false;
        for (int i = 0; route != nullptr && i < route->stepCount; ++i) {
            // Node and manoeuvre must agree at the same index, as items and steps run in parallel.
            // The check is made during the drive because the new plan replaces the route; with no
            // route at all, matches stays false.
            matches = matches || (route->steps[i].nodeId == g.nodeId && route->items[i].maneuverCode == g.maneuverCode);
        }
        // The same record is seen in many polls, so an entry is added when the node or the code
        // differs from the last one.
        if (said.empty() || said.back().node != g.nodeId || said.back().code != g.codeToSay) {
            said.push_back(Said{g.nodeId, g.maneuverCode, g.codeToSay, g.distance, matches});
        }
    }
    // Runs on after arrival, about 18 seconds of the drive, so that a second arrival prompt would
    // still be counted below.
    platform::PumpMessagesFor(1500);
    ::pclose(replay);
    ::unsetenv("TARVOMA_COM3");

    int arrivals = 0;
    int reroutePrompts = 0;
    for (const VoiceCall& call : app->m_voiceCalls) {
        arrivals += call.operation == "Speak" && call.code == 116 ? 1 : 0;
        reroutePrompts += call.operation == "Speak" && call.code == 118 ? 1 : 0;
    }
    EXPECT_GT(followed, 50) << "the fixes were matched to roads";
    // The count must be exact: 0 would mean that the missed turn went unnoticed, and 2 that the
    // program planned again without need.
    EXPECT_EQ(app->m_gps->m_rerouted, 1u) << "planned again after the missed turn";
    EXPECT_GE(reroutePrompts, 1);
    EXPECT_EQ(app->m_routes.Arrived(), 1);
    EXPECT_EQ(arrivals, 1) << "arrival is said once";
    EXPECT_GE(said.size(), 3u) << "instructions were due along the way";
    for (const Said& s : said) {
        EXPECT_TRUE(s.matchesRoute) << "node " << s.node << " code " << int(s.code) << " at " << s.distance << " m";
    }
    DestroyWindow(frame.m_hWnd);
}

}  // namespace

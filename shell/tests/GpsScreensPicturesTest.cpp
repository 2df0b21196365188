// The GPS screens on the three screen shapes, written as pictures into the test's folder
// ("gps-<screen>-<shape>.png") for a person to look at, and the whole road from a recorded
// receiver log played by nmea-replay into one of several ports: the seek finds that port and
// the status sheet shows the log's satellites.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "gps/GpsManager.h"
#include "settings/RegistryAccess.h"
#include "shell/GpsPortScanDialog.h"
#include "shell/GpsPortSeekDialog.h"
#include "shell/GpsSettingsDialog.h"
#include "shell/GpsStatusSheet.h"
#include "shell/tests/ProgramTestSupport.h"
#include "shell/tests/PtyReceiver.h"
#include "prsht.h"

// POSIX leaves the declaration to the program. posix_spawn gets it so that the replay program
// inherits the environment.
extern char** environ;

namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"portrait", 240, 320}, {"landscape", 320, 240}, {"square", 240, 240}};
// gtest finds this by the argument's type and prints the shape's name instead of its raw bytes.
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

// SetUp prepares just the device root. Each test calls Start itself, because the screen size
// differs and the simulated ports are set up before it.
class GpsPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::RootOptions options;
        options.map = false;
        options.profile = false;
        ASSERT_TRUE(testsupport::PrepareRoot(root, options));
    }
    void Start(const Shape& shape) {
        testsupport::StartHeadless(shape.width, shape.height);
        ReloadResourceLibrary();
        gps = std::make_unique<GpsManager>(nullptr);
    }
    void Stop() {
        // The hook goes first, since it may hold references to locals of a test that has ended.
        // All the steps also work when a test was skipped before Start.
        platform::SetModalStartHook({});
        gps.reset();
        FreeResourceLibrary();
        testsupport::StopHeadless();
    }
    void TearDown() override { Stop(); }
    void SetGps(const WCHAR* name, DWORD value) { WriteRegDword(registry, kGpsKeyPath, name, value); }
    static void Picture(const std::string& screen, const Shape& shape) {
        platform::PumpMessagesFor(100);
        const std::string file = "gps-" + screen + "-" + shape.name + ".png";
        EXPECT_TRUE(platform::SaveScreenshot((std::filesystem::current_path() / file).string())) << file;
    }
    // Calls `shown` once, from inside the first modal window of `kind`.
    static void WhenShown(platform::ModalKind kind, std::function<void(HWND)> shown) {
        // `kind` and `shown` are copied into the hook because this function returns before the
        // window opens. Whatever `shown` itself captures by reference must live until the modal
        // call is over. `done` belongs to the hook's own state, so a later window of the same kind
        // is left alone.
        platform::SetModalStartHook([kind, shown, done = false](HWND window, platform::ModalKind k) mutable {
            if (k != kind || done) return;
            done = true;
            shown(window);
        });
    }
    // How many screen pixels have the colour.
    static int ScreenPixels(COLORREF colour, int width, int height) {
        int count = 0;
        for (int y = 0; y < height; ++y) {
            // Each exact match adds one. Blended edge pixels of a nearly equal colour do not
            // count.
            for (int x = 0; x < width; ++x) count += platform::ScreenPixel(x, y) == colour;
        }
        return count;
    }

    platform::ScopedDeviceRoot root;
    RegistryKey registry;
    std::unique_ptr<GpsManager> gps;
};

class GpsPicturesOfShape : public GpsPicturesTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(GpsPicturesOfShape, EveryScreen) {
    {
        const Shape& shape = GetParam();
        // COM2 sends receiver data and COM1 stays silent, so the seek has a port to be stuck on
        // and the scan has one to find.
        testsupport::PtyReceiver answering(2, 4800, true);
        testsupport::PtyReceiver silent(1, 4800, false);
        ASSERT_TRUE(answering.Ok() && silent.Ok());
        Start(shape);
        SetGps(u"GPSAction", 1);
        SetGps(u"GPS_SeekMethod", 1);
        SetGps(u"GPS_ComIndex", 2);
        SetGps(u"GPS_Baudrate", 4800);

        // The seek while it tries the silent COM1; Cancel ends it after that try.
        WhenShown(platform::ModalKind::Dialog, [&](HWND window) {
            platform::PumpMessagesFor(500);
            Picture("seek", shape);
            // Posted, so the dialog handles it in its own loop once the hook has returned.
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        });
        GpsPortSeekDialog seek;
        seek.Show(nullptr, 4800, 1);

        WhenShown(platform::ModalKind::Dialog, [&](HWND window) {
            platform::PumpMessagesFor(700);
            // Sending the finish timer's message by hand ends the scan now, without waiting for
            // the real timer. The 700 ms before it give the answering port time to be heard.
            SendMessageW(window, WM_TIMER, GpsPortScanDialog::kFinishTimer, 0);
            Picture("scan", shape);
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        });
        GpsPortScanDialog scan;
        scan.Show(nullptr, 4800);
        EXPECT_EQ(scan.Result(), 1);

        WhenShown(platform::ModalKind::Dialog, [&](HWND window) {
            Picture("settings", shape);
            // Sent and not posted, so the dialog has already switched to track replay when the
            // next picture is taken.
            SendMessageW(window, WM_COMMAND, GpsSettingsDialog::kTrackReplay, 0);
            Picture("settings-replay", shape);
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        });
        GpsSettingsDialog settings(gps.get());
        settings.Show(nullptr);
        // The dialog was closed with OK while track replay was chosen, so the setting is put back
        // before the port is opened.
        SetGps(u"GPSAction", 1);

        ASSERT_EQ(gps->Open(2, 4800), 1);
        // GSV sentences list the satellites in view and GGA sentences carry the fix, so both must
        // be decoded for the status pages to have something to draw.
        gps->Receiver().SetDecodeGsvGga(true);
        WhenShown(platform::ModalKind::PropertySheet, [&](HWND sheet) {
            platform::PumpMessagesFor(1000);
            Picture("position", shape);
            // Page 0 is on show when the sheet opens and was pictured above, so the loop starts at
            // 1. The wait after each switch lets new sentences arrive on that page.
            for (int page = 1; page <= 2; ++page) {
                SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
                platform::PumpMessagesFor(900);
                Picture(page == 1 ? "satellites" : "nmea", shape);
            }
            PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        });
        GpsStatusSheet::Run(GetModuleHandleW(nullptr), nullptr, gps.get());
        gps->Close();
    }
}

// The shape's name becomes the end of the test name, so a failure tells which screen it was.
INSTANTIATE_TEST_SUITE_P(Shapes, GpsPicturesOfShape, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// Ends the looping replay whatever way the test leaves.
struct Replay {
    // 0 means that no process is running. The reading loop and the destructor both check for it.
    pid_t pid = 0;
    std::string slave;
    explicit Replay(const std::string& log) {
        int output[2];
        if (::pipe(output) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's writing end. The child has no use for the
        // reading end, which is closed in it.
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        const char* argv[] = {NMEA_REPLAY_PROGRAM, "--factor", "4", "--loop", log.c_str(), nullptr};
        if (posix_spawn(&pid, NMEA_REPLAY_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        // The program's first line is the path of its terminal, read byte by byte up to the
        // newline. The parent's own writing end is closed by now; otherwise a program that died
        // early would leave this read waiting instead of reporting the end.
        char c = 0;
        while (pid > 0 && ::read(output[0], &c, 1) == 1 && c != '\n') slave += c;
        ::close(output[0]);
    }
    ~Replay() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        // Waiting for the process after the signal collects its exit status, so no dead entry
        // stays behind.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

TEST_F(GpsPicturesTest, ARecordedReceiverIsFoundAndItsSatellitesShown) {
    const std::filesystem::path log = std::filesystem::path(TARVOMA_SHARED_DATA) / "nmea" / "bu353s4.log";
    if (!std::filesystem::exists(log)) GTEST_SKIP() << "no receiver logs in " << TARVOMA_SHARED_DATA;
    Replay replay(log.string());
    // rfind from position 0 tests for a prefix. An empty path, left by a failed start, stops the
    // test here.
    ASSERT_EQ(replay.slave.rfind("/dev/pts/", 0), 0u) << replay.slave;
    ::setenv("TARVOMA_COM6", replay.slave.c_str(), 1);
    // Silent ports stand on both sides of COM6. Starting at 2, the seek has to give up on a port
    // without data before it reaches the right one.
    testsupport::PtyReceiver silentFirst(2, 4800, false);
    testsupport::PtyReceiver silentAfter(8, 4800, false);
    Start(kShapes[0]);
    SetGps(u"GPSAction", 1);
    SetGps(u"GPS_SeekMethod", 3);

    GpsPortSeekDialog seek;
    EXPECT_EQ(seek.Show(nullptr, 4800, 2), 1);
    ::unsetenv("TARVOMA_COM6");
    // Checked after the variable has been removed, so a failure here leaves no COM6 behind for
    // later tests. It is set again below for opening the port.
    ASSERT_EQ(seek.PortFound(), 6);

    ::setenv("TARVOMA_COM6", replay.slave.c_str(), 1);
    ASSERT_EQ(gps->Open(seek.PortFound(), 4800), 1);
    gps->Receiver().SetDecodeGsvGga(true);
    int usedSatellitePixels = 0;
    std::u16string firstLine;
    WhenShown(platform::ModalKind::PropertySheet, [&](HWND sheet) {
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        // The log repeats a GSV cycle every few seconds at four times its pace.
        for (int wait = 0; wait < 40 && usedSatellitePixels == 0; ++wait) {
            // Up to 40 waits of 250 ms make 10 seconds, which at four times the pace is 40 seconds
            // of the log. The loop ends as soon as a pixel in the used satellites' colour appears.
            platform::PumpMessagesFor(250);
            usedSatellitePixels = ScreenPixels(RGB(0, 0, 166), 240, 320);
        }
        Picture("satellites-recorded", kShapes[0]);
        SendMessageW(sheet, PSM_SETCURSEL, 2, 0);
        platform::PumpMessagesFor(1500);
        HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        // LB_GETTEXT is given no buffer size, so the buffer must be longer than any line. An NMEA
        // sentence has at most 82 characters.
        WCHAR text[600] = {};
        SendDlgItemMessageW(page, NmeaTextPage::kList, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        firstLine = text;
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    GpsStatusSheet::Run(GetModuleHandleW(nullptr), nullptr, gps.get());
    gps->Close();
    ::unsetenv("TARVOMA_COM6");
    // More than 20 pixels are asked for, so a few stray ones in the same colour are not enough.
    EXPECT_GT(usedSatellitePixels, 20) << "the used satellites' circles and bars";
    EXPECT_EQ(firstLine.rfind(u"$GP", 0), 0u);
    // The list shows sentences without the asterisk that introduces the checksum.
    EXPECT_EQ(firstLine.find(u'*'), std::u16string::npos);
}

}  // namespace

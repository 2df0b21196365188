// The GPS screens: the status pages' texts and layout from a known fix, the NMEA list, the
// settings dialog's registry values before and after each choice, and the port seek and scan
// over pseudo-terminals where only some ports answer.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "PlatformFileDialogs.h"
#include "PlatformTestPty.h"
#include "gps/GpsManager.h"
#include "gps/tests/NmeaSentence.h"
#include "settings/RegistryAccess.h"
#include "shell/GpsPortScanDialog.h"
#include "shell/GpsPortSeekDialog.h"
#include "shell/GpsSettingsDialog.h"
#include "shell/GpsStatusDrawing.h"
#include "shell/GpsStatusSheet.h"
#include "shell/NaviApp.h"
#include "shell/tests/ProgramTestSupport.h"
#include "shell/tests/PtyReceiver.h"
#include "wstr.h"

namespace {

// Exercises the GPS screens at three depths: plain calls to the formatting and layout functions,
// drawing into a memory bitmap whose pixels are read back, and real dialogs over a device root
// with a headless display. A dialog's Show blocks in its modal loop, so the steps inside it run
// from a hook called as the loop starts, and they end it with a posted IDOK. Tests and dialogs
// meet in the registry values under kGpsKeyPath. Receivers are pseudo-terminals on chosen COM
// numbers and must exist before a seek, scan or connect begins.
std::u16string Text(const WCHAR* text) {
    return std::u16string(text);
}

// The raw fields pack degrees and minutes together, and the split fields must agree with them by
// hand: 2502.109 is 25 degrees and 2.109 minutes, and 0.109 x 60 gives 6.54 seconds. The text
// tests read the split fields, the world map dot the raw ones, so change both together.
GpsFix KnownFix() {
    GpsFix fix{};
    fix.status = 'A';
    fix.latitudeHemisphere = 'N';
    fix.longitudeHemisphere = 'E';
    fix.latitudeRaw = 2502.109;
    fix.longitudeRaw = 12130.5;
    fix.latitudeDegrees = 25;
    fix.latitudeMinutes = 2;
    fix.latitudeSeconds = 6.54;
    fix.longitudeDegrees = 121;
    fix.longitudeMinutes = 30;
    fix.longitudeSeconds = 30.0;
    fix.speedKnots = 10.0;
    fix.course = 181;
    fix.altitude = 59.94;
    fix.pdop = 1.8;
    fix.fixMode = '3';
    fix.satellitesInView = 3;
    fix.usedPrns[0] = 17;
    // After the PRN come elevation, azimuth and signal: 17 stands at the zenith with SNR 50, 28 on
    // the southern horizon with SNR 20. Only 17 is listed as used, which decides its colour.
    fix.satellites[0] = GpsSatellite{17, 90, 0, 50, 0};
    fix.satellites[1] = GpsSatellite{0, 40, 90, 30, 0};    // an empty entry: skipped
    fix.satellites[2] = GpsSatellite{28, 0, 180, 20, 0};
    fix.utcTime = SYSTEMTIME{2010, 2, 0, 1, 12, 0, 5, 0};
    return fix;
}

TEST(GpsStatusTexts, FieldsOfAKnownFix) {
    const GpsFix fix = KnownFix();
    WCHAR text[100];
    FormatDms(fix.latitudeHemisphere, fix.latitudeDegrees, fix.latitudeMinutes, fix.latitudeSeconds, text, 100);
    // Degrees are padded with spaces to three places and minutes with a zero to two, while seconds
    // get one decimal and no padding: 2 becomes 02, 6.54 becomes 6.5.
    EXPECT_EQ(Text(text), u"N  25\u00B002'6.5\" ");
    FormatDms('E', 121, 30, 30.0, text, 100);
    EXPECT_EQ(Text(text), u"E 121\u00B030'30.0\" ");
    FormatSpeed(fix, text, 100);
    EXPECT_EQ(Text(text), u"18 km/hr");   // 10 knots x 1.86, cut
    FormatCourse(fix, text, 100);
    EXPECT_EQ(Text(text), u"NE 181\u00B0");
    FormatAltitude(fix, text, 100);
    EXPECT_EQ(Text(text), u"59.9m");
    FormatPdop(fix, text, 100);
    EXPECT_EQ(Text(text), u"1.8 ");
    FormatFixDate(fix.utcTime, text, 100);
    EXPECT_EQ(Text(text), u"2010/02/01");
    FormatFixTime(fix.utcTime, text, 100);
    EXPECT_EQ(Text(text), u"12:00:05");
    EXPECT_EQ(Text(FixModeText('1')), u"No Fix");
    EXPECT_EQ(Text(FixModeText('2')), u"2D POS");
    EXPECT_EQ(Text(FixModeText('3')), u"3D POS");
    EXPECT_EQ(Text(FixModeText(0)), u"");
}

TEST(GpsStatusTexts, StartPageAndStatusIcon) {
    struct Case {
        char status;
        DWORD action;
        UINT page;
        int frame;
    };
    // In these cases page 1 opens only for status V under action 1, and the icon leaves frame 0
    // only under action 1: V gives 1, A gives 2. Status 0 is that of a zeroed fix.
    const Case cases[] = {
        {'V', 1, 1, 1}, {'A', 1, 0, 2}, {0, 1, 0, 0}, {'V', 2, 0, 0}, {'V', 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.action);
        GpsFix fix{};
        fix.status = c.status;
        EXPECT_EQ(GpsStatusSheet::StartPage(fix, c.action), c.page);
        EXPECT_EQ(StatusIconFrame(fix, c.action == 1), c.frame);
    }
}

// Elevation 90 is the plot's centre and 0 a circle of radius 63, with azimuth running clockwise
// from the top. The square screen's centre is (74, 75), so azimuth 180 on the horizon lands at y =
// 75 + 63 = 138; in landscape, azimuth 90 lands 63 to the right of x = 121.
TEST(GpsStatusLayout, SkyPointsAndBars) {
    EXPECT_EQ(SkyPoint(kScreenSquare, 90, 0).x, 74);
    EXPECT_EQ(SkyPoint(kScreenSquare, 90, 0).y, 75);
    EXPECT_EQ(SkyPoint(kScreenSquare, 0, 180).y, 138);
    EXPECT_EQ(SkyPoint(kScreenPortrait, 0, 180).y, 140) << "held to the plot's bottom, not 141";
    EXPECT_EQ(SkyPoint(kScreenLandscape, 0, 90).x, 121 + 63);
    // An SNR of 43 already fills the bar and more is held there, so 50 gives the full 36. Below
    // that the height is proportional and cut: 20 x 36 / 43 = 16.7 gives 16.
    EXPECT_EQ(SignalBarHeight(50, 36), 36);
    EXPECT_EQ(SignalBarHeight(43, 38), 38);
    EXPECT_EQ(SignalBarHeight(20, 36), 16);
    // A landscape row holds six slots, so slot 7 is the second column of the second row. A column
    // is 124 / 6 = 20 pixels in whole numbers, which puts its left edge at 216.
    const SatelliteSlot second = SatelliteBarSlot(kScreenLandscape, 7);
    EXPECT_EQ(second.left, 196 + 124 / 6);
    EXPECT_EQ(second.barBottom, 96);
    EXPECT_EQ(SatelliteBarSlot(kScreenSquare, 2).barRight, 150 + 45 - 2);
    EXPECT_EQ(SatelliteBarSlot(kScreenPortrait, 11).left, 220);
}

// A screen-sized canvas the drawing functions paint into.
class GpsDrawingTest : public ::testing::Test {
protected:
    // The display must run before a device context is asked for. The bitmap is 320 by 320, larger
    // than the 240 by 320 screen, so that portrait and landscape layouts both fit one canvas.
    void SetUp() override {
        platform::StartDisplay(platform::DisplayBackend::Headless, 240, 320, 1);
        screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, 320, 320);
        previous = SelectObject(dc, bitmap);
        RECT all{0, 0, 320, 320};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
    }
    // The bitmap has to be deselected before it is deleted, so the old object goes back first; the
    // window manager and display stop last, once the contexts that depend on them are gone.
    void TearDown() override {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        platform::ResetWindowManager();
        platform::StopDisplay();
    }
    HDC screen = nullptr;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

TEST_F(GpsDrawingTest, SatellitesInTheSkyAndTheirBars) {
    GpsFix fix = KnownFix();
    DrawSatellites(dc, fix, kScreenPortrait);
    // The used satellite at the zenith in blue, the other on the horizon in red.
    EXPECT_EQ(GetPixel(dc, 124, 78 - 7), RGB(0, 0, 166));
    const POINT south = SkyPoint(kScreenPortrait, 0, 180);
    EXPECT_EQ(GetPixel(dc, south.x, south.y - 7), RGB(255, 0, 0));
    // Bars: the first drawn satellite's full height (SNR 50), the second's 20/43 of 36.
    EXPECT_EQ(GetPixel(dc, 3, 203 - 35), RGB(0, 0, 166));
    // The bars stand on a baseline at y = 203 and are probed on both sides of their top: a height
    // of 36 leaves y = 166 white, and a height of 16 inks 187 but not 186.
    EXPECT_EQ(GetPixel(dc, 3, 203 - 37), RGB(255, 255, 255));
    // The empty entry between the two takes no slot, so satellite 28 has its bar in slot 1, from x
    // = 20 on, although it sits at index 2.
    EXPECT_EQ(GetPixel(dc, 23, 203 - 16), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 23, 203 - 17), RGB(255, 255, 255));
}

TEST_F(GpsDrawingTest, NothingButTheIconWithoutAFixRecord) {
    GpsFix fix{};
    BYTE blink = 0;
    DrawGpsPosition(dc, fix, kScreenPortrait, nullptr, true, blink);
    DrawSatellites(dc, fix, kScreenPortrait);
    for (int y = 0; y < 320; y += 3) {
        for (int x = 0; x < 320; x += 3) ASSERT_EQ(GetPixel(dc, x, y), RGB(255, 255, 255)) << x << "," << y;
    }
    EXPECT_EQ(blink, 0);
}

TEST_F(GpsDrawingTest, TheDotBlinksOnTheWorldMap) {
    GpsFix fix = KnownFix();
    // The caller owns the blink flag: a call that finds 1 paints the dot red and sets the flag to
    // 0, and a call that finds 0 paints the inside white, over the red left on the canvas.
    BYTE blink = 1;
    DrawGpsPosition(dc, fix, kScreenLandscape, nullptr, true, blink);
    // 120 + 12130.5 / 150 and 60 - 2502.109 / 150, cut.
    EXPECT_EQ(GetPixel(dc, 200, 43), RGB(255, 0, 0));
    EXPECT_EQ(blink, 0);
    DrawGpsPosition(dc, fix, kScreenLandscape, nullptr, true, blink);
    EXPECT_EQ(GetPixel(dc, 200, 43), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 200, 40), RGB(0, 0, 0)) << "the black outline";
}

// A device root with the resource libraries, the program's pictures and a GPS manager whose
// track log lives in the install folder.
class GpsScreenTest : public ::testing::Test {
protected:
    // The root is filled first, because the libraries and pictures come from it, then the display
    // starts, then the manager is made. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        testsupport::RootOptions options;
        options.map = false;
        options.profile = false;
        ASSERT_TRUE(testsupport::PrepareRoot(root, options));
        StartScreen(240, 320);
        gps = std::make_unique<GpsManager>(nullptr);
    }
    void StartScreen(int width, int height) {
        testsupport::StartHeadless(width, height);
        ReloadResourceLibrary();
    }
    void TearDown() override {
        gps.reset();
        FreeResourceLibrary();
        testsupport::StopHeadless();
    }
    DWORD Gps(const WCHAR* name) { return ReadRegDword(registry, kGpsKeyPath, name); }
    void SetGps(const WCHAR* name, DWORD value) { WriteRegDword(registry, kGpsKeyPath, name, value); }
    // Runs the settings dialog; `steps` runs inside it, then Done ends it.
    void WithSettings(const std::function<void(HWND)>& steps) {
        bool ran = false;
        // Show returns only when the dialog ends, so the steps run from this hook. Message boxes
        // are passed over by their kind, and ran keeps a second dialog from running the steps
        // again.
        platform::SetModalStartHook([&](HWND window, platform::ModalKind kind) {
            if (kind != platform::ModalKind::Dialog || ran) return;
            ran = true;
            steps(window);
            // Posted, not sent, so it waits in the queue until the hook has returned and the modal
            // loop can take it.
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        });
        GpsSettingsDialog dialog(gps.get());
        EXPECT_EQ(dialog.Show(nullptr), 1);
        // The hook holds references to this function's locals and must be gone before they are.
        platform::SetModalStartHook({});
        EXPECT_TRUE(ran);
    }
    void AppendSamples(int count) {
        for (int i = 0; i < count; ++i) {
            GpsSample sample{};
            sample.status = 'A';
            sample.longitude = 121500000 + i;
            sample.latitude = 25040000;
            gps->Track().Append(sample);
        }
        gps->RestartReplay();
    }

    platform::ScopedDeviceRoot root;
    RegistryKey registry;
    std::unique_ptr<GpsManager> gps;
};

LRESULT Selected(HWND dialog, int combo) {
    return SendDlgItemMessageW(dialog, combo, CB_GETCURSEL, 0, 0);
}

// CB_SETCURSEL moves the selection without telling the parent, so the WM_COMMAND that a user's
// pick would cause is sent by hand, with the control's id in the low word and the notification in
// the high word. SendMessageW returns after the dialog has handled it, so the registry can be read
// at once.
void Choose(HWND dialog, int combo, int entry, WORD notification = CBN_SELCHANGE) {
    SendDlgItemMessageW(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(combo, notification),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

TEST_F(GpsScreenTest, SettingsShowTheStoredPortAndBaud) {
    struct Case {
        const char* name;
        DWORD comIndex, baud;
        LRESULT portEntry, baudEntry;
        DWORD comIndexAfter;
    };
    // Port entries count from 0 and the stored number from 1, so COM4 is entry 3. Entry 2 of the
    // rates is 4800, shown for a rate the list does not have; the odd rate stays in the registry,
    // and of these cases only port 0 is rewritten, to 1.
    const Case cases[] = {
        {"port 0 becomes COM1, baud 0 shows 4800", 0, 0, 0, 2, 1},
        {"COM4 at 115200", 4, 115200, 3, 8, 4},
        {"a port above 10 selects nothing", 12, 9600, CB_ERR, 3, 12},
        {"an unknown rate shows 4800", 3, 12345, 2, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGps(u"GPS_ComIndex", c.comIndex);
        SetGps(u"GPS_Baudrate", c.baud);
        WithSettings([&](HWND dialog) {
            EXPECT_EQ(Selected(dialog, GpsSettingsDialog::kPortCombo), c.portEntry);
            EXPECT_EQ(Selected(dialog, GpsSettingsDialog::kBaudCombo), c.baudEntry);
        });
        EXPECT_EQ(Gps(u"GPS_ComIndex"), c.comIndexAfter);
        EXPECT_EQ(Gps(u"GPS_Baudrate"), c.baud) << "showing writes no rate";
    }
}

TEST_F(GpsScreenTest, SettingsWriteEachChoiceAtOnce) {
    SetGps(u"GPSAction", 1);
    SetGps(u"GPS_SeekMethod", 1);
    SetGps(u"GPS_ComIndex", 2);
    SetGps(u"GPS_Baudrate", 4800);
    AppendSamples(5);
    struct Step {
        const char* name;
        std::function<void(HWND)> act;
        DWORD action, method, comIndex, baud;
        bool scanEnabled, portEnabled;
    };
    // The steps build on one another in a single dialog, so a row's expected values include what
    // earlier rows stored; reordering breaks them. At 57600 the scan button goes off for COM7 and
    // comes back for COM6. Scan, port and reset are also disabled under actions 2 and 0, which
    // leave the stored method at 4 until the fixed port choice sets it to 1.
    const std::vector<Step> steps = {
        {"COM7", [](HWND d) { Choose(d, GpsSettingsDialog::kPortCombo, 6); }, 1, 1, 7, 4800, true, true},
        {"57600 on COM7 disables the scan",
         [](HWND d) { Choose(d, GpsSettingsDialog::kBaudCombo, 7); }, 1, 1, 7, 57600, false, true},
        {"COM6 enables it again", [](HWND d) { Choose(d, GpsSettingsDialog::kPortCombo, 5); }, 1, 1, 6, 57600, true,
         true},
        {"a notification other than a selection stores nothing",
         [](HWND d) { Choose(d, GpsSettingsDialog::kPortCombo, 8, CBN_DROPDOWN); }, 1, 1, 6, 57600, true, true},
        {"seek method", [](HWND d) { SendMessageW(d, WM_COMMAND, GpsSettingsDialog::kReceiverSeek, 0); }, 1, 3, 6,
         57600, true, true},
        {"method 4", [](HWND d) { SendMessageW(d, WM_COMMAND, GpsSettingsDialog::kReceiverMethod4, 0); }, 1, 4, 6,
         57600, true, true},
        {"radio 1112 writes nothing",
         [](HWND d) { SendMessageW(d, WM_COMMAND, GpsSettingsDialog::kReceiverDefault, 0); }, 1, 4, 6, 57600, true,
         true},
        {"track replay", [](HWND d) { SendMessageW(d, WM_COMMAND, GpsSettingsDialog::kTrackReplay, 0); }, 2, 4, 6,
         57600, false, false},
        {"GPS off", [](HWND d) { SendMessageW(d, WM_COMMAND, GpsSettingsDialog::kGpsOff, 0); }, 0, 4, 6, 57600,
         false, false},
        {"fixed port", [](HWND d) { SendMessageW(d, WM_COMMAND, GpsSettingsDialog::kReceiverFixedPort, 0); }, 1, 1,
         6, 57600, true, true},
    };
    WithSettings([&](HWND dialog) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.act(dialog);
            EXPECT_EQ(Gps(u"GPSAction"), step.action);
            EXPECT_EQ(Gps(u"GPS_SeekMethod"), step.method);
            EXPECT_EQ(Gps(u"GPS_ComIndex"), step.comIndex);
            EXPECT_EQ(Gps(u"GPS_Baudrate"), step.baud);
            EXPECT_EQ(Enabled(dialog, GpsSettingsDialog::kScanButton), step.scanEnabled);
            EXPECT_EQ(Enabled(dialog, GpsSettingsDialog::kPortCombo), step.portEnabled);
            EXPECT_EQ(Enabled(dialog, GpsSettingsDialog::kResetButton), step.portEnabled);
            if (step.action == 2) {
                WCHAR status[64] = {};
                GetDlgItemTextW(dialog, GpsSettingsDialog::kStatusText, status, 64);
                EXPECT_EQ(Text(status), u"已記錄點數： 5");
                EXPECT_EQ(IsDlgButtonChecked(dialog, GpsSettingsDialog::kTrackReplay), 1u);
                EXPECT_EQ(IsDlgButtonChecked(dialog, GpsSettingsDialog::kReceiverMethod4), 0u);
            }
        }
    });
}

TEST_F(GpsScreenTest, SettingsSaveOpenAndClearTheTrackLog) {
    AppendSamples(4);
    // One answer for each of the four saves, in order. The extension picks the format: .nvr and
    // .tr7 write a file, .txt writes none, and the last answer is a cancelled dialog.
    platform::ScriptFileDialogAnswers({{true, u"\\My Documents\\trip.nvr"},
                                       {true, u"\\My Documents\\trip.tr7"},
                                       {true, u"\\My Documents\\trip.txt"},
                                       {false, u""}});
    WithSettings([&](HWND dialog) {
        for (int i = 0; i < 4; ++i) SendMessageW(dialog, WM_COMMAND, GpsSettingsDialog::kSaveTrack, 0);
    });
    EXPECT_GT(testsupport::ReadBytes(root.HostPath("My Documents/trip.nvr")).size(), 0u);
    // A .tr7 file is 4 bytes followed by 32 for each sample, here 4 + 4 x 32 = 132.
    EXPECT_EQ(testsupport::ReadBytes(root.HostPath("My Documents/trip.tr7")).size(), 4u + 4 * 32);
    EXPECT_FALSE(std::filesystem::exists(root.HostPath("My Documents/trip.txt")));

    platform::ScriptMessageBoxAnswers({IDNO, IDYES});
    WithSettings([&](HWND dialog) {
        SendMessageW(dialog, WM_COMMAND, GpsSettingsDialog::kClearTrack, 0);
        EXPECT_EQ(gps->Track().Count(), 4u);
        SendMessageW(dialog, WM_COMMAND, GpsSettingsDialog::kClearTrack, 0);
    });
    EXPECT_EQ(gps->Track().Count(), 0u);
    EXPECT_EQ(gps->ReplayCount(), 0u);
    ASSERT_GE(platform::MessageBoxCalls().size(), 2u);
    EXPECT_EQ(platform::MessageBoxCalls()[0].caption, u"ROV Idurav");
    EXPECT_EQ(platform::MessageBoxCalls()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

    // Opening the saved copy replaces the log, and the replay starts over on it.
    platform::ScriptFileDialogAnswers({{true, u"\\My Documents\\trip.tr7"}});
    WithSettings([&](HWND dialog) { SendMessageW(dialog, WM_COMMAND, GpsSettingsDialog::kOpenTrack, 0); });
    EXPECT_EQ(gps->Track().Count(), 4u);
    EXPECT_EQ(gps->ReplayCount(), 4u);
}

TEST(GpsTrackFiles, KindByExtension) {
    EXPECT_EQ(TrackFileKind(u"\\a\\b.tr7"), 1);
    EXPECT_EQ(TrackFileKind(u"\\a\\b.TR7"), 1);
    EXPECT_EQ(TrackFileKind(u"\\a\\b.nvr"), 2);
    EXPECT_EQ(TrackFileKind(u"\\a\\b.txt"), 0);
    EXPECT_EQ(TrackFileKind(u"r7"), 0);
}

TEST_F(GpsScreenTest, NmeaPageListsSentencesWithoutTheirChecksum) {
    HWND list = CreateWindowExW(0, u"LISTBOX", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    const std::string sentence = NmeaSentence("GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,,M,,0000");
    NmeaTextPage::AppendSentence(sentence.data(), static_cast<DWORD>(sentence.size()), list);
    WCHAR text[600] = {};
    SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(Text(text), u"$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,,M,,0000");
    // With the first sentence already in, 100 more make 101, the most the list holds. The next
    // append clears the list and then adds its own line, so the count becomes 1, not 0.
    for (int i = 1; i <= 100; ++i) NmeaTextPage::AppendSentence(sentence.data(), 10, list);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 101);
    NmeaTextPage::AppendSentence("$GPRMC*00\r\n", 11, list);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1) << "the 102nd empties the list";
    SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(Text(text), u"$GPRMC");
    NmeaTextPage::AppendSentence("$GPRMC*00", 9, nullptr);   // no list: nothing
}

TEST_F(GpsScreenTest, SeekFindsTheOnePortThatAnswersAtItsRate) {
    testsupport::PtyReceiver silent(3, 4800, false);
    testsupport::PtyReceiver answering(5, 4800, true);
    ASSERT_TRUE(silent.Ok() && answering.Ok());
    struct Case {
        const char* name;
        DWORD baud;
        BYTE firstPort;
        BYTE found;
    };
    // The wrong rate first: a pseudo-terminal keeps what was written while no one read it, and
    // after a close at the right rate it would hold good sentences.
    const Case cases[] = {
        {"at the wrong baud nothing is found", 9600, 5, 0},
        {"at the right baud, starting at the silent port", 4800, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GpsPortSeekDialog seek;
        // Show returns 1 whether or not a port was found, so the answer lies in PortFound, where 0
        // means none.
        EXPECT_EQ(seek.Show(nullptr, c.baud, c.firstPort), 1);
        EXPECT_EQ(seek.PortFound(), c.found);
    }
}

TEST_F(GpsScreenTest, AnOkFromOutsideDuringATryCancelsTheSeek) {
    testsupport::PtyReceiver silent(4, 4800, false);
    ASSERT_TRUE(silent.Ok());
    platform::SetModalStartHook([](HWND window, platform::ModalKind kind) {
        if (kind == platform::ModalKind::Dialog) {
            // The start command is queued first: the OK arrives while COM4's try runs.
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
    });
    GpsPortSeekDialog seek;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(seek.Show(nullptr, 4800, 4), 1);
    platform::SetModalStartHook({});
    EXPECT_EQ(seek.PortFound(), 0);
    // The dialog waited for the try (3 s on the silent port) and tried no further port.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
    // The limit of 5.5 s is below two tries of 3 s, so a second full try would fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500));
}

TEST_F(GpsScreenTest, ScanListsEveryPortAndReportsTheFirstWithData) {
    testsupport::PtyReceiver answering(2, 4800, true);
    testsupport::PtyReceiver silent(4, 4800, false);
    ASSERT_TRUE(answering.Ok() && silent.Ok());
    std::vector<std::u16string> texts;
    std::thread finisher;
    platform::SetModalStartHook([&](HWND window, platform::ModalKind kind) {
        if (kind != platform::ModalKind::Dialog) return;
        // The main thread is held in Show, so a second thread plays the user. Its SendMessageW
        // calls are carried out on the dialog's own thread and block until handled, so the list is
        // read only after the finish step. The 1.5 s wait gives the ports time to open and data
        // time to arrive.
        finisher = std::thread([&texts, window] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            // The finish timer's step, then the list as it stands, then Done.
            SendMessageW(window, WM_TIMER, GpsPortScanDialog::kFinishTimer, 0);
            HWND list = GetDlgItem(window, GpsPortScanDialog::kList);
            for (int i = 0; i < GpsPortScanDialog::kPortCount; ++i) {
                WCHAR text[128] = {};
                LVITEMW item{};
                item.iSubItem = 0;
                item.pszText = text;
                item.cchTextMax = 128;
                SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
                texts.emplace_back(text);
            }
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        });
    });
    GpsPortScanDialog scan;
    EXPECT_EQ(scan.Show(nullptr, 4800), 1);
    platform::SetModalStartHook({});
    // The other thread fills texts, so it must be joined before the texts are read here, and a
    // std::thread still joinable when destroyed would end the program.
    finisher.join();
    // COM2 is row 1 of the list, and the result expected is that 1, not the port number 2.
    EXPECT_EQ(scan.Result(), 1);
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], u"COM1: 無法開啟");
    EXPECT_EQ(texts[1], u"COM2: 找到 GPS 資料");
    EXPECT_EQ(texts[3], u"COM4: 沒有 GPS 資料");
    EXPECT_EQ(texts[9], u"COM10: 無法開啟");
}

TEST_F(GpsScreenTest, AConnectWithSeekingUsesThePortTheSeekFinds) {
    testsupport::PtyReceiver answering(6, 4800, true);
    ASSERT_TRUE(answering.Ok());
    HWND main = testsupport::CreatePlainMainWindow(u"GpsSeekConnectMain", 0, 240, 320);
    ASSERT_NE(main, nullptr);
    auto app = std::make_unique<NaviApp>(GetModuleHandleW(nullptr), main);
    SetGps(u"GPSAction", 1);
    // Method 3 makes a first connect look for the port itself. COM9 has no terminal here and
    // cannot be found, so reading 9 back after the failed connect shows that a seek without a
    // result stores nothing.
    SetGps(u"GPS_SeekMethod", 3);
    SetGps(u"GPS_ComIndex", 9);
    // At the wrong rate first (the terminal keeps what was written while no one read): the seek
    // finds nothing and no port is opened.
    SetGps(u"GPS_Baudrate", 9600);
    EXPECT_EQ(app->ConnectGps(0), 0);
    EXPECT_FALSE(app->m_gps->IsOpen());
    EXPECT_EQ(Gps(u"GPS_ComIndex"), 9u);
    app->DisconnectGps();
    // A reconnect opens the stored port without seeking.
    EXPECT_EQ(app->ConnectGps(1), 0);
    app->DisconnectGps();

    SetGps(u"GPS_ComIndex", 0);
    SetGps(u"GPS_Baudrate", 4800);
    EXPECT_EQ(app->ConnectGps(0), 1);
    EXPECT_TRUE(app->m_gps->IsOpen());
    EXPECT_EQ(Gps(u"GPS_ComIndex"), 6u) << "the port found is stored";
    app->DisconnectGps();
    app.reset();
}

}  // namespace

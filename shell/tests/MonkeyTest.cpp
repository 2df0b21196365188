// An exploratory driver, not a check: the whole program started headless on the generated map and
// fed a seeded random stream of taps, holds, drags, keys, the main window's commands, answers to
// message boxes, popup menus and modal dialogs (with random input inside them), screen turns, a
// simulated GPS drive now and then and a route simulation. It looks for crashes, hangs and
// sanitizer reports; it is skipped unless seeds are named. Run it in the sanitizer build:
//   TARVOMA_MONKEY_SEEDS=1-200 build-asan/shell/shell_tests --gtest_filter='Monkey.*'
// with TARVOMA_MONKEY_STEPS=300 (steps a seed), TARVOMA_MONKEY_CLOSES=3 (percent of modal windows
// the program is closed inside), TARVOMA_MONKEY_SPARE="Route Plan" (titles of windows not to close
// inside) and TARVOMA_MONKEY_TRACE=1 if wished.
// TRACE prints every action to stderr, so the last lines before a report show how it came; with
// ASAN_OPTIONS=handle_abort=1 a hang (a minute without progress) prints the UI thread's stack.

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PlatformDialogs.h"
#include "PlatformDisplay.h"
#include "PlatformFileDialogs.h"
#include "PlatformHost.h"
#include "commctrl.h"
#include "engine/MapDatabase.h"
#include "gps/GpsManager.h"
#include "shell/CommandIds.h"
#include "shell/ControlWrappers.h"
#include "shell/MainFrame.h"
#include "shell/NaviApp.h"
#include "shell/StartMenuWindow.h"
#include "shell/tests/ProgramTestSupport.h"

namespace {

// The main window's commands: menus, buttons, the tap-and-hold menu and the quick menus.
constexpr int kCommands[] = {1000,  1001,  1003,  1004,  1005,  1006,  1007,  1008,  1011,  1100,  1101,
                             1102,  1103,  1104,  1105,  1106,  1107,  1108,  1261,  1263,  2000,  2003,
                             2004,  20001, 40001, 40004, 40005, 40006, 40007, 42001, 42002, 42005, 42006,
                             42010, 42011, 42012, 42013, 42014, 42017, 42019, 42020, 42021, 42024, 42025,
                             42026, 42027, 42028, 42044, 41338, 41339};
constexpr BYTE kKeys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN, VK_ESCAPE, VK_TAB, VK_SPACE,
                          VK_BACK, VK_DELETE, VK_F1, VK_F2, VK_F3, VK_F4, '0', '5', 'A', 'Z'};
constexpr int kAnswers[] = {IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, IDABORT, IDIGNORE};
constexpr const char* kTexts[] = {"台北", "1", "", "中正路", "abc", "ㄅㄆ", "99999999999999999999999999999999"};
struct ScreenShape {
    int width, height;
};
constexpr ScreenShape kShapes[] = {{240, 320}, {320, 240}, {240, 240}};

bool Tracing() { return std::getenv("TARVOMA_MONKEY_TRACE") != nullptr; }

class Monkey {
public:
    Monkey(MainFrame& frame, unsigned seed, std::atomic<unsigned long>& progress)
        : m_frame(frame), m_main(frame.m_hWnd), m_rng(seed), m_progress(progress), m_trace(Tracing()) {}

    // The top-level stream; false when the program closed on the way.
    void Run(int steps) {
        platform::SetModalStartHook([this](HWND window, platform::ModalKind kind) { OnModal(window, kind); });
        for (int step = 0; step < steps && Alive(); ++step) {
            m_step = step;
            ++m_progress;
            TopLevelAction();
            if (Alive()) platform::PumpMessages();
        }
        platform::SetModalStartHook({});
    }

private:
    bool Alive() { return IsWindow(m_main) != 0 && m_frame.App() != nullptr; }
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_rng); }
    bool Chance(int percent) { return Pick(100) < percent; }
    void Trace(const char* what, long a = 0, long b = 0) {
        if (m_trace) std::fprintf(stderr, "monkey step %d depth %d: %s %ld %ld\n", m_step, m_depth, what, a, b);
    }
    POINT RandomPointIn(HWND window) {
        RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (window != nullptr) GetWindowRect(window, &r);
        const int w = std::max<int>(1, r.right - r.left);
        const int h = std::max<int>(1, r.bottom - r.top);
        return POINT{r.left + Pick(w), r.top + Pick(h)};
    }
    void ScriptPopupAnswer() {
        if (Chance(30)) {
            const UINT id = Chance(15) ? 0u : static_cast<UINT>(kCommands[Pick(std::size(kCommands))]);
            Trace("script popup answer", static_cast<long>(id));
            platform::ScriptPopupMenuAnswers({id});
        }
    }

    // One of the input kinds a user has, at a random place in `window` (the screen for none).
    void InputAction(HWND window) {
        const POINT at = RandomPointIn(window);
        switch (Pick(8)) {
            case 0:
            case 1:
                Trace("tap", at.x, at.y);
                platform::InjectTap(at.x, at.y);
                break;
            case 2:
                Trace("hold", at.x, at.y);
                m_holding = true;
                platform::InjectStylusDown(at.x, at.y);
                platform::PumpMessages();
                m_holding = false;
                platform::InjectStylusUp(at.x, at.y);
                break;
            case 3: {
                Trace("drag", at.x, at.y);
                platform::InjectStylusDown(at.x, at.y);
                POINT to = at;
                for (int i = Pick(6); i >= 0; --i) {
                    to = RandomPointIn(window);
                    platform::InjectStylusMove(to.x, to.y);
                }
                platform::InjectStylusUp(to.x, to.y);
                break;
            }
            case 4: {
                const BYTE key = kKeys[Pick(std::size(kKeys))];
                Trace("key", key);
                platform::InjectKeyPress(key);
                break;
            }
            case 5: {
                const int text = Pick(std::size(kTexts));
                Trace("text", text);
                platform::InjectTextUtf8(kTexts[text]);
                break;
            }
            case 6: {
                const ScreenShape shape = kShapes[Pick(std::size(kShapes))];
                Trace("screen", shape.width, shape.height);
                platform::SetScreenSize(shape.width, shape.height);
                break;
            }
            default: {
                const DWORD ms = static_cast<DWORD>(Pick(3000));
                Trace("clock", static_cast<long>(ms));
                platform::AdvanceClock(ms);
                break;
            }
        }
    }

    void TopLevelAction() {
        ScriptPopupAnswer();
        const int kind = Pick(100);
        if (kind < 45) {
            InputAction(nullptr);
        } else if (kind < 80) {
            const int command = kCommands[Pick(std::size(kCommands))];
            const LPARAM lParam = Chance(30) ? 1 : 0;
            Trace("command", command, lParam);
            SendMessageW(m_main, WM_COMMAND, static_cast<WPARAM>(command), lParam);
        } else if (kind < 90) {
            DriveGps();
        } else if (kind < 93) {
            // Far from every road, where route points cannot be put.
            NaviApp* app = m_frame.App();
            if (app != nullptr && app->HasMap()) {
                const MapHeader& header = app->m_map->Header();
                Trace("wander");
                app->SetCenter(header.originX + (Chance(50) ? 3000000 : -3000000), header.originY);
                app->Redraw(2);
            }
        } else if (kind < 96) {
            Trace("route points changed");
            SendMessageW(m_main, WM_ROUTE_POINTS_CHANGED, static_cast<WPARAM>(Pick(3)), 0);
        } else if (kind < 99) {
            Trace("drive and simulate");
            SendMessageW(m_main, WM_COMMAND, 40007, 0);
            if (Alive()) SendMessageW(m_main, WM_COMMAND, 42021, 0);
        } else {
            Trace("close");
            Chance(50) ? platform::RequestClose() : static_cast<void>(PostMessageW(m_main, WM_COMMAND, kCmdExit, 0));
        }
    }

    // A few samples of a car moving from near the map's origin, some without a fix.
    void DriveGps() {
        NaviApp* app = m_frame.App();
        if (app == nullptr || app->m_gps == nullptr || !app->HasMap()) return;
        if (m_driveLeft == 0) {
            const MapHeader& header = app->m_map->Header();
            m_carX = header.originX + Pick(20000) - 10000;
            m_carY = header.originY + Pick(20000) - 10000;
            m_heading = Pick(360);
            m_driveLeft = 5 + Pick(30);
        }
        --m_driveLeft;
        const int speed = Pick(130);
        m_heading = (m_heading + Pick(61) - 30 + 360) % 360;
        m_carX += static_cast<int32_t>(speed * 3 * std::sin(m_heading * 3.14159265 / 180.0));
        m_carY += static_cast<int32_t>(speed * 3 * std::cos(m_heading * 3.14159265 / 180.0));
        platform::AdvanceClock(1000);
        GpsSample sample{};
        GetSystemTime(&sample.utcTime);
        sample.longitude = m_carX;
        sample.latitude = m_carY;
        sample.speed = static_cast<WORD>(speed);
        sample.heading = static_cast<WORD>(m_heading == 0 ? 360 : m_heading);
        sample.status = Chance(90) ? 'A' : 'V';
        sample.signalBars = static_cast<BYTE>(Pick(5));
        Trace("gps", m_carX, m_carY);
        app->m_gps->Publish(sample);
        app->PollGpsFix(0);
    }

    // Inside a modal window: a few random inputs in it, then an end the user could give it.
    void OnModal(HWND window, platform::ModalKind kind) {
        ++m_progress;
        ++m_depth;
        switch (kind) {
            case platform::ModalKind::GestureWait:
                // A hold lasts past the gesture's time; a tap lets the stylus up at once.
                if (m_holding && Chance(80)) {
                    Trace("hold wait");
                    platform::AdvanceClock(1500);
                } else {
                    POINT at{};
                    GetCursorPos(&at);
                    Trace("hold released");
                    platform::InjectStylusUp(at.x, at.y);
                }
                break;
            case platform::ModalKind::MessageBox:
                if (Chance(m_closeChance) && m_spared == 0) {
                    Trace("close in message box");
                    platform::RequestClose();
                } else {
                    const int answer = kAnswers[Pick(std::size(kAnswers))];
                    Trace("answer message box", answer);
                    // Unknown buttons are ignored: Escape after them ends any box with a cancel.
                    PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(answer), 0);
                    PostMessageW(window, WM_COMMAND, IDOK, 0);
                    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                    PostMessageW(window, WM_COMMAND, IDNO, 0);
                }
                break;
            case platform::ModalKind::PopupMenu:
                // Keys typed, not posted to this popup: a submenu opened by Enter takes the keys
                // still queued, and keys posted to it would die with it and leave this one open.
                for (int i = Pick(4); i > 0; --i) platform::InjectKeyPress(VK_DOWN);
                Trace("popup menu");
                // Enter on a grayed item leaves the menu open: Escape after it ends it.
                if (Chance(60)) platform::InjectKeyPress(VK_RETURN);
                platform::InjectKeyPress(VK_ESCAPE);
                break;
            case platform::ModalKind::Dialog:
            case platform::ModalKind::PropertySheet:
                Trace(kind == platform::ModalKind::Dialog ? "dialog" : "sheet", GetDlgCtrlID(window));
                m_spared += Spared(window) ? 1 : 0;
                if (m_depth <= 3) {
                    platform::PumpMessages();
                    for (int i = Pick(8); i > 0 && IsWindow(window); --i) {
                        ScriptPopupAnswer();
                        if (kind == platform::ModalKind::PropertySheet && Chance(20)) {
                            Trace("sheet page");
                            SendMessageW(window, PSM_SETCURSEL, static_cast<WPARAM>(Pick(6)), 0);
                        } else {
                            InputAction(window);
                        }
                        platform::PumpMessages();
                    }
                }
                m_spared -= Spared(window) ? 1 : 0;
                if (Chance(m_closeChance) && m_spared == 0 && !Spared(window)) {
                    Trace("close in dialog");
                    platform::RequestClose();
                } else if (IsWindow(window)) {
                    EndModal(window, kind);
                }
                break;
        }
        --m_depth;
    }

    // Nothing inside a window named in TARVOMA_MONKEY_SPARE (its title) closes: a known fault
    // there stops hiding the others.
    static bool Spared(HWND window) {
        const char* spared = std::getenv("TARVOMA_MONKEY_SPARE");
        if (spared == nullptr) return false;
        WCHAR title[64] = {};
        GetWindowTextW(window, title, 64);
        std::string text;
        for (const WCHAR* c = title; *c != 0; ++c) text += static_cast<char>(*c < 128 ? *c : '?');
        return !text.empty() && std::string(spared).find(text) != std::string::npos;
    }

    void EndModal(HWND window, platform::ModalKind kind) {
        Trace("end modal");
        if (kind == platform::ModalKind::PropertySheet) {
            PostMessageW(window, PSM_PRESSBUTTON, Chance(70) ? PSBTN_OK : PSBTN_CANCEL, 0);
            return;
        }
        const int first = Chance(50) ? IDOK : IDCANCEL;
        PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(first), 0);
        PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(first == IDOK ? IDCANCEL : IDOK), 0);
        PostMessageW(window, WM_COMMAND, platform::kDoneButtonId, 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }

    MainFrame& m_frame;
    HWND m_main;
    std::mt19937 m_rng;
    std::atomic<unsigned long>& m_progress;
    bool m_trace;
    int m_step = 0;
    int m_depth = 0;
    bool m_holding = false;
    int m_spared = 0;   // spared windows open around the current one
    int m_driveLeft = 0;
    int32_t m_carX = 0;
    int32_t m_carY = 0;
    int m_heading = 0;
    // Percent of modal windows the program is closed inside.
    int m_closeChance = std::getenv("TARVOMA_MONKEY_CLOSES") != nullptr ? std::atoi(std::getenv("TARVOMA_MONKEY_CLOSES")) : 3;
};

// A run that makes no progress for a minute is a hang: the UI thread is stopped with its stack.
class HangWatch {
public:
    explicit HangWatch(std::atomic<unsigned long>& progress) : m_progress(progress), m_ui(pthread_self()) {
        m_thread = std::thread([this] {
            unsigned long seen = m_progress;
            int still = 0;
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                const unsigned long now = m_progress;
                still = now == seen ? still + 1 : 0;
                seen = now;
                if (still == 300) {
                    std::fprintf(stderr, "monkey: no progress for a minute (a hang)\n");
                    pthread_kill(m_ui, SIGABRT);
                }
            }
        });
    }
    ~HangWatch() {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<unsigned long>& m_progress;
    pthread_t m_ui;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// "5", "1-200" or "3,9,12-20".
std::vector<unsigned> ParseSeeds(const char* text) {
    std::vector<unsigned> seeds;
    std::string s = text;
    size_t at = 0;
    while (at < s.size()) {
        size_t end = s.find(',', at);
        if (end == std::string::npos) end = s.size();
        const std::string part = s.substr(at, end - at);
        const size_t dash = part.find('-');
        const unsigned first = static_cast<unsigned>(std::strtoul(part.c_str(), nullptr, 10));
        const unsigned last =
            dash == std::string::npos ? first : static_cast<unsigned>(std::strtoul(part.c_str() + dash + 1, nullptr, 10));
        for (unsigned seed = first; seed <= last; ++seed) seeds.push_back(seed);
        at = end + 1;
    }
    return seeds;
}

TEST(Monkey, RandomInputOverTheWholeProgram) {
    const char* seedText = std::getenv("TARVOMA_MONKEY_SEEDS");
    if (seedText == nullptr) GTEST_SKIP() << "exploratory: set TARVOMA_MONKEY_SEEDS to run";
    const char* stepText = std::getenv("TARVOMA_MONKEY_STEPS");
    const int steps = stepText != nullptr ? std::atoi(stepText) : 300;
    std::atomic<unsigned long> progress{0};
    HangWatch watch(progress);
    for (unsigned seed : ParseSeeds(seedText)) {
        std::fprintf(stderr, "monkey: seed %u\n", seed);
        platform::ScopedDeviceRoot root;
        ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
        MainFrame frame;
        ASSERT_TRUE(testsupport::StartProgramOnFakeClock(frame)) << "seed " << seed;
        // File dialogs are cancelled rather than browsed.
        platform::ScriptFileDialogAnswers(std::vector<platform::FileDialogAnswer>(8));
        Monkey(frame, seed, progress).Run(steps);
        platform::ResetFileDialogSeams();
        testsupport::StopProgramOnFakeClock(frame);
    }
}

}  // namespace

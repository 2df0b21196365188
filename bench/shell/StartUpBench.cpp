// The program's start, headless, up to its first map frame: the host setup as main() does it,
// the entry, the splash and the start-up that opens the demo map and draws the map view, on a
// fresh device root each time. The first run writes the default settings; a later start finds
// the settings of a run before it. Counter "saves" is how often the registry file was written
// during the start. What comes before main() (loading the program and its libraries) is timed
// apart, by a run of the program that only prints its options.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "PlatformDialogs.h"
#include "PlatformDisplay.h"
#include "PlatformHost.h"
#include "PlatformTestRoot.h"
#include "resources/ProgramResources.h"
#include "shell/MainFrame.h"
#include "shell/tests/ProgramTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// A freshly installed program on the scoped root, with the demo map the build made.
bool Install(const platform::ScopedDeviceRoot& root) {
    if (!testsupport::PrepareRoot(root, testsupport::RootOptions{.map = false})) return false;
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(TARVOMA_RESOURCE_DIR) / "Taipei.Q37",
                               root.HostPath(std::string(testsupport::kInstallDir) + "/Taipei.Q37"), ec);
    return !ec;
}

void StopProgram(MainFrame& frame) {
    if (frame.m_hWnd != nullptr && IsWindow(frame.m_hWnd)) PostMessageW(frame.m_hWnd, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100 && frame.m_hWnd != nullptr && IsWindow(frame.m_hWnd); ++i) platform::PumpMessagesFor(10);
    testsupport::StopHeadless();
}

// Starts the program as main() does and waits until its start-up has drawn the map view; the
// time it took, or a negative time when it did not start.
double StartProgram(MainFrame& frame) {
    const auto start = Clock::now();
    testsupport::StartHeadless();
    if (frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW) == 0) return -1.0;
    const auto limit = start + std::chrono::seconds(10);
    while (frame.Running() == nullptr) {
        if (Clock::now() > limit || frame.m_hWnd == nullptr || !IsWindow(frame.m_hWnd)) return -1.0;
        // One message at a time: what the start-up posts for later is not part of it.
        MSG message{};
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) == 0) {
            std::this_thread::yield();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StartToFirstMapFrame(benchmark::State& state) {
    const bool laterStart = state.range(0) != 0;
    double saves = 0.0;
    for (auto _ : state) {
        platform::ScopedDeviceRoot root;
        if (!Install(root)) {
            state.SkipWithError("the install folder could not be laid down (build the program first)");
            return;
        }
        if (laterStart) {
            MainFrame first;
            const bool started = StartProgram(first) >= 0.0;
            StopProgram(first);
            if (!started) {
                state.SkipWithError("the first run did not start");
                return;
            }
        }
        const size_t savesBefore = platform::RegistrySaveCount();
        double seconds = 0.0;
        {
            MainFrame frame;
            seconds = StartProgram(frame);
            saves += double(platform::RegistrySaveCount() - savesBefore);
            StopProgram(frame);
        }
        if (seconds < 0.0) {
            state.SkipWithError("the program did not start");
            return;
        }
        state.SetIterationTime(seconds);
    }
    if (state.iterations() > 0) state.counters["saves"] = saves / double(state.iterations());
}
BENCHMARK(BM_StartToFirstMapFrame)->ArgName("later_start")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program loaded, its libraries linked and its options read: `tarvoma --help`, output
// dropped.
void BM_ProgramLaunch(benchmark::State& state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char program[] = TARVOMA_PROGRAM;
    char help[] = "--help";
    char* arguments[] = {program, help, nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, program, &actions, nullptr, arguments, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_ProgramLaunch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The program on the host: chooses the device root and the screen, hands the platform the
// program's resources and the serial ports, keeps one running program per root, then enters
// the device's entry function.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "PlatformDisplay.h"
#include "PlatformHost.h"
#include "PlatformSerial.h"
#include "resources/ProgramResources.h"
#include "shell/InstanceLink.h"
#include "shell/MainFrame.h"
#include "shell/ProgramOptions.h"
#include "shell/ScriptRun.h"
#include "winres.h"
#include "wstr.h"

namespace {

// Ctrl+C and a polite kill close the program as its own close command does, so that the
// user's files are saved. The signals are taken by one thread (blocked everywhere else), started
// before anything can wait: it asks the window manager to close the program's windows, which
// happens at once when a message (a start-up message box included) is waited for, or as soon as
// the first window exists. SIGUSR1 ends that thread.
class CloseOnSignal {
public:
    static constexpr const char* kThreadName = "close-on-signal";

    CloseOnSignal() {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        sigaddset(&m_signals, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        m_thread = std::thread([this] {
            pthread_setname_np(pthread_self(), kThreadName);   // as ps and debuggers list it
            for (;;) {
                int received = 0;
                if (sigwait(&m_signals, &received) != 0 || m_done) return;
                if (received == SIGINT || received == SIGTERM) platform::RequestClose();
            }
        });
    }
    ~CloseOnSignal() {
        m_done = true;
        pthread_kill(m_thread.native_handle(), SIGUSR1);
        m_thread.join();
    }
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

private:
    sigset_t m_signals{};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
    CloseOnSignal closeOnSignal;   // before any other thread starts and before anything waits
    ProgramOptions options;
    switch (ParseProgramOptions(argc, argv, options)) {
        case OptionsResult::Help:
            return 0;
        case OptionsResult::Refused:
            return 2;
        case OptionsResult::Run:
            break;
    }
    // A script is read whole first, so that a bad line fails before anything starts.
    ParsedScript script;
    if (!options.script.empty()) {
        std::ifstream in(options.script, std::ios::binary);
        if (!options.headless || !in) {
            std::fprintf(stderr, options.headless ? "tarvoma: cannot read the script %s\n"
                                                  : "tarvoma: --script %s runs only with --headless\n",
                         options.script.c_str());
            return 2;
        }
        script = ParseScript(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        if (script.errorLine != 0) {
            std::fprintf(stderr, "tarvoma: %s:%d: %s\n", options.script.c_str(), script.errorLine,
                         script.error.c_str());
            return 2;
        }
    }
    if (!std::filesystem::is_directory(options.root) || !platform::SetDeviceRoot(options.root)) {
        std::fprintf(stderr, "tarvoma: no device root at %s (build the program first: it prepares build/device)\n",
                     options.root.c_str());
        return 1;
    }
    InstanceLink instance;
    switch (instance.ClaimOrTell(options.root, options.commandLine)) {
        case InstanceLink::Claim::Told:
            if (options.script.empty()) return 0;
            std::fprintf(stderr, "tarvoma: the program already runs on %s; the script was not played\n",
                         options.root.c_str());
            return 1;
        case InstanceLink::Claim::Failed:
            std::fprintf(stderr, "tarvoma: another start holds %s but does not answer\n", options.root.c_str());
            return 1;
        case InstanceLink::Claim::First:
            break;
    }
    platform::InitSerialPorts();
    std::size_t size = 0;
    const unsigned char* image = resources::ProgramResourceImage(size);
    platform::SetProgramResources(image, size);

    const platform::DisplayBackend backend =
        options.headless ? platform::DisplayBackend::Headless : platform::DisplayBackend::Sdl;
    if (!platform::StartDisplay(backend, options.width, options.height, options.scale) && !options.headless) {
        std::fprintf(stderr, "tarvoma: no desktop to show the window on; use --headless\n");
        return 1;
    }

    // The main window does not exist yet when the entry runs; the link is told about it as
    // soon as the class can be found.
    HINSTANCE module = GetModuleHandleW(nullptr);
    int result = 0;
    {
        MainFrame frame;
        if (frame.InitInstance(module, options.commandLine.c_str(), SW_SHOW) != 0) {
            instance.Listen(frame.m_hWnd);
            result = options.script.empty() ? RunMessageLoop(module) : RunScript(script.steps, frame.m_hWnd);
        }
        instance.Stop();
    }
    platform::StopDisplay();
    return result;
}

// The program on the host: chooses the device root and the screen, hands the platform the
// program's resources and the serial ports, keeps one running program per root, then enters
// the device's entry function.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "PlatformDisplay.h"
#include "PlatformHost.h"
#include "PlatformSerial.h"
#include "resources/ProgramResources.h"
#include "shell/InstanceLink.h"
#include "shell/MainFrame.h"
#include "winres.h"
#include "wstr.h"

namespace {

struct Options {
    std::string root;
    bool headless = false;
    int width = 240;
    int height = 320;
    int scale = 1;
    std::u16string commandLine;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: tarvoma [--root DIR] [--headless] [--screen WxH] [--scale N] [AppRunAfterWakeup]\n"
                 "  --root DIR     the device root (default: $TARVOMA_ROOT, else device/ beside the program)\n"
                 "  --screen WxH   240x320 (default), 320x240 or 240x240\n"
                 "  --scale N      enlarge the window N times on the desktop\n");
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            options.root = argv[++i];
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--screen" && i + 1 < argc) {
            int w = 0;
            int h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 ||
                !((w == 240 && h == 320) || (w == 320 && h == 240) || (w == 240 && h == 240))) {
                std::fprintf(stderr, "tarvoma: the screen is 240x320, 320x240 or 240x240\n");
                return false;
            }
            options.width = w;
            options.height = h;
        } else if (arg == "--scale" && i + 1 < argc) {
            options.scale = std::atoi(argv[++i]);
            if (options.scale < 1 || options.scale > 8) {
                std::fprintf(stderr, "tarvoma: the scale is 1 to 8\n");
                return false;
            }
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        } else if (!arg.empty() && arg[0] != '-') {
            if (!options.commandLine.empty()) options.commandLine += u' ';
            options.commandLine += Utf8ToUtf16(arg);
        } else {
            Usage();
            return false;
        }
    }
    if (options.root.empty()) {
        const char* fromEnvironment = std::getenv("TARVOMA_ROOT");
        if (fromEnvironment != nullptr && fromEnvironment[0] != 0) {
            options.root = fromEnvironment;
        } else {
            std::error_code ignored;
            std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
            options.root = (self.parent_path() / "device").string();
        }
    }
    return true;
}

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
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    if (!std::filesystem::is_directory(options.root) || !platform::SetDeviceRoot(options.root)) {
        std::fprintf(stderr, "tarvoma: no device root at %s (build the program first: it prepares build/device)\n",
                     options.root.c_str());
        return 1;
    }
    InstanceLink instance;
    switch (instance.ClaimOrTell(options.root, options.commandLine)) {
        case InstanceLink::Claim::Told:
            return 0;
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
            result = RunMessageLoop(module);
        }
        instance.Stop();
    }
    platform::StopDisplay();
    return result;
}

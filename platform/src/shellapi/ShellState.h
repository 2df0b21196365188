#pragma once
// State the shell calls share: the simulated taskbar and the recorded calls.

#include <mutex>
#include <string>
#include <vector>

#include "PlatformDialogs.h"
#include "aygshell.h"

namespace platform::shell {

struct ShellState {
    std::mutex mutex;
    bool taskbarVisible = true;
    HWND taskbar = nullptr;
    std::u16string oemInfo = u"Tarvoma Linux";
    std::vector<RunAtEventCall> runAtEvent;
    std::string powerSupplyFolder = "/sys/class/power_supply";
    std::string opener = "xdg-open";
    std::vector<std::vector<std::string>> openerCalls;
};

ShellState& State();

// The top of the work area: below the taskbar while it shows.
int WorkAreaTop();

}  // namespace platform::shell

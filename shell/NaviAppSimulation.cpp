// Route simulation as the main window's commands see it: started over the computed route and
// stopped again; timer 2049 steps it through the per-fix processing.

#include "shell/CommandIds.h"
#include "shell/NaviApp.h"

namespace {
constexpr UINT kSimulationPeriod = 500;
}  // namespace

int NaviApp::StartSimulation() {
    KillTimer(m_mainWindow, kTimerSimulation);
    if (!m_routes.HasRoute()) {
        return 0;
    }
    m_simulating = true;
    SetTimer(m_mainWindow, kTimerSimulation, kSimulationPeriod, nullptr);
    return 1;
}

void NaviApp::StopSimulation() {
    KillTimer(m_mainWindow, kTimerSimulation);
    m_simulating = false;
}

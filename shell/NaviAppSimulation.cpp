// Route simulation as the main window's commands see it: made from the computed route and
// stopped again; timer 2049 plays one record of its track per tick through the per-fix
// processing, as if the receiver had sent it.

#include <cstring>

#include "shell/CommandIds.h"
#include "shell/NaviApp.h"
#include "wintime.h"
#include "winuser.h"

namespace {
constexpr UINT kSimulationPeriod = 500;
}  // namespace

int NaviApp::StartSimulation() {
    KillTimer(m_mainWindow, kTimerSimulation);
    m_simulator.reset();
    if (!m_routes.HasRoute()) {
        return 0;
    }
    m_simulator.reset(new (std::nothrow) RouteSimulator(m_routes));
    if (!m_simulator) {
        return 0;
    }
    m_simulator->BuildFromRoute();
    if (m_simulator->Count() == 0) {
        m_simulator.reset();
        return 0;
    }
    SetTimer(m_mainWindow, kTimerSimulation, kSimulationPeriod, nullptr);
    return 1;
}

void NaviApp::StopSimulation() {
    KillTimer(m_mainWindow, kTimerSimulation);
    m_simulator.reset();
}

void NaviApp::StepRouteSimulation() {
    RouteSimulator& simulator = *m_simulator;
    m_routes.SetLastGpsPosition(0, 0);
    SystemIdleTimerReset();
    if (simulator.Index() >= simulator.Count()) simulator.SetIndex(0);
    // Every round of the track announces its manoeuvres afresh.
    if (simulator.Index() == 0) m_routes.BuildManeuvers();
    ResetFixAndGuidance();
    std::memcpy(&m_fix, &simulator.Track()[simulator.Index()], sizeof(SimulatedFix));
    HWND window = m_mainWindow;
    ApplyFix(m_fix);
    if (IsWindow(window) == 0) {
        return;  // closed inside a re-route's message: this object is gone
    }
    // ApplyFix may have ended the simulation (a re-route, the map closed).
    if (m_simulator) m_simulator->SetIndex(m_simulator->Index() + 1);
}

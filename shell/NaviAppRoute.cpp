// The application object computing the route: the heading node from the junction ahead, the
// compute itself with its wait cursor, the messages of a failure, and road learning.

#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "settings/RegistryAccess.h"
#include "shell/NaviApp.h"
#include "shell/ResourceLibrary.h"
#include "winuser.h"

namespace {

UINT RouteFailureString(int result) {
    switch (result) {
        case -6: return 40182;
        case -4: return 40180;
        case -3: return 40179;
        case -2: return 40178;
        default: return 40177;
    }
}

}  // namespace

void NaviApp::ShowSnapFailure(void* context) {
    NaviApp& app = *static_cast<NaviApp*>(context);
    WCHAR text[256] = {};
    LoadResString(RouteManager::kSnapFailedString, text, 256);
    app.m_snapFailureShown = true;
    MessageBoxW(GetActiveWindow(), text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

int NaviApp::CalculateRoute(int showErrors) {
    if (m_routes.DestinationCount() == 0 || m_busy) {
        return 0;
    }
    m_busy = 1;
    const bool junctionAhead = m_fix.matchedRoad != -1 && m_crossing.junctionAhead != 0;
    m_routes.Avoid().headingNode = junctionAhead ? m_crossing.nodeId : -1;
    HCURSOR held = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_snapFailureShown = false;
    // A close handled inside a message box (the start's snap failure within the compute, or
    // the failure below) deletes this object: nothing of it is touched then.
    HWND window = m_mainWindow;
    // The route list's rows are of the route replaced here (it may be drawn in the messages).
    MarkInstructionsForRebuild();
    const int result = m_routes.Compute();
    SetCursor(held != nullptr ? held : LoadCursorW(nullptr, IDC_ARROW));
    if (IsWindow(window) == 0) {
        return 0;
    }
    // A start that could not be put on a road has been reported already.
    if (result != 1 && showErrors && !m_snapFailureShown) {
        WCHAR text[256] = {};
        LoadResString(RouteFailureString(result), text, 256);
        if (text[0] != 0) {
            MessageBoxW(GetForegroundWindow(), text, kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
            if (IsWindow(window) == 0) {
                return 0;
            }
        }
    }
    m_snapFailureShown = false;
    m_renderer.ViewChanged();
    m_busy = 0;
    return result == 1 ? 1 : 0;
}

void NaviApp::LearnRoad(int32_t road) {
    SearchResult line;
    if (ReadRegDword(m_registry, kOptionKeyPath, u"FuzzyLearningEnabled") != 1 || road == -1 || !m_map ||
        !m_map->LineInfo(road, &line) || !m_map->IsRoadClass(line.featureClass)) {
        return;
    }
    m_map->LearnLink(road);
}

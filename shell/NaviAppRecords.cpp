// What the commands and the style choice read from the fix record.

#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "shell/NaviApp.h"

bool NaviApp::MatchedRoadRecord(SearchResult* record) {
    if (!m_map || m_fix.matchedRoad == -1 || record == nullptr) {
        return false;
    }
    return m_map->LineInfo(m_fix.matchedRoad, record) != 0;
}

int NaviApp::FixHeading() const { return m_fix.heading; }

#pragma once
// The map engine's view window as the display wants it: the view's centre, spans and rotation,
// and for each section of the open map (POI tables, line layers, area layers) whether the
// current level style shows and labels it. The engine reads the flags through the view window,
// so they live here for as long as the map is open.

#include <cstdint>
#include <vector>

#include "wintypes.h"

class MapDatabase;
class ViewState;

class EngineViewport {
public:
    // Flags for every section of the open map, all off.
    void AllocateFlags(MapDatabase& map);
    // No flags: the map was closed.
    void ClearFlags();
    // Gives the map its view window for the view's current level style and runs the viewport
    // query: 1 when it ran, 0 without a level style. `poiLayers`, when given, are the user's
    // POI-layer bytes (kPoiLayerCount of them), which then choose the POI tables shown.
    int Sync(MapDatabase& map, const ViewState& view, const BYTE* poiLayers);

private:
    std::vector<int32_t> m_poiShown, m_poiLabelled, m_lineShown, m_lineLabelled, m_areaShown, m_areaLabelled;
};

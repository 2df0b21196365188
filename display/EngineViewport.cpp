/*
 * Turns the current level style into one shown flag and one labelled flag per map section, fills
 * the map's view window and runs its query. AllocateFlags fixes the vector sizes for a map; Sync
 * only overwrites their elements, so it must come after AllocateFlags for the map it is given. The
 * window receives raw pointers into the vectors, and a later AllocateFlags or ClearFlags can
 * invalidate them until Sync sets them again.
 */
#include "display/EngineViewport.h"

#include <algorithm>

#include "display/StyleProfile.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "settings/EncodedSettings.h"

namespace {

constexpr int kPoiSectionKind = 0;
constexpr int kLineSectionKind = 1;
constexpr int kAreaSectionKind = int(SectionKind::kAreaLayer);

}  // namespace

void EngineViewport::AllocateFlags(MapDatabase& map) {
    m_poiShown.assign(static_cast<size_t>(std::max(0, map.SectionCount(kPoiSectionKind))), 0);
    m_poiLabelled = m_poiShown;
    m_lineShown.assign(static_cast<size_t>(std::max(0, map.SectionCount(kLineSectionKind))), 0);
    m_lineLabelled = m_lineShown;
    m_areaShown.assign(static_cast<size_t>(std::max(0, map.SectionCount(kAreaSectionKind))), 0);
    m_areaLabelled = m_areaShown;
}

void EngineViewport::ClearFlags() {
    m_poiShown.clear();
    m_poiLabelled.clear();
    m_lineShown.clear();
    m_lineLabelled.clear();
    m_areaShown.clear();
    m_areaLabelled.clear();
}

int EngineViewport::Sync(MapDatabase& map, const ViewState& view, const BYTE* poiLayers) {
    const LevelStyle* style = view.CurrentLevelStyle();
    // Tested before the window is touched, so without a style the window keeps its previous
    // contents.
    if (style == nullptr) {
        return 0;
    }
    ViewWindow& window = map.CurrentView();
    window.centreX = view.CentreX();
    window.centreY = view.CentreY();
    window.width = view.ScaleX10();
    float aspect = map.AspectAt(window.centreX, window.centreY);
    // The height span is corrected by the local aspect: 3000 at an aspect of 1.5 gives 2000. An
    // aspect of zero or less leaves the span as it is, which also avoids the division.
    window.height = aspect > 0.0f ? static_cast<int32_t>(static_cast<float>(view.HeightScaleX10()) / aspect)
                                  : view.HeightScaleX10();
    window.rotation = view.Rotation() % 360;
    window.decimationStep = style->viewQueryParameter;

    for (size_t i = 0; i < m_poiShown.size(); ++i) {
        if (poiLayers != nullptr) {
            // The user's byte is copied unchanged; sections beyond the kPoiLayerCount bytes stay
            // off instead of reading past the array.
            m_poiShown[i] = i < static_cast<size_t>(kPoiLayerCount) ? poiLayers[i] : 0;
            m_poiLabelled[i] = style->poiFont.points != 0 ? 1 : 0;
        } else {
            int shown = (style->PoiStyle(static_cast<int>(i)) & 0x0F) != 0 ? 1 : 0;
            m_poiShown[i] = shown;
            m_poiLabelled[i] = shown;
        }
    }
    for (size_t i = 0; i < m_lineShown.size(); ++i) {
        const RoadClassStyle* road = style->Road(static_cast<int>(i));
        BYTE byte = road != nullptr ? road->style : 0;
        m_lineShown[i] = (byte & 0x0F) != 0 ? 1 : 0;
        // A value above 15 has a high nibble set. 0x12 is shown and labelled, 0x02 only shown,
        // 0x10 only labelled.
        m_lineLabelled[i] = byte > 15 ? 1 : 0;
    }
    for (size_t i = 0; i < m_areaShown.size(); ++i) {
        const AreaClassStyle* area = style->Area(static_cast<int>(i));
        BYTE byte = area != nullptr ? area->style : 0;
        m_areaShown[i] = (byte & 0x0F) != 0 ? 1 : 0;
        m_areaLabelled[i] = byte > 15 ? 1 : 0;
    }
    window.poiVisible = m_poiShown.data();
    window.poiLabelled = m_poiLabelled.data();
    window.lineVisible = m_lineShown.data();
    window.lineLabelled = m_lineLabelled.data();
    window.areaVisible = m_areaShown.data();
    window.areaLabelled = m_areaLabelled.data();
    map.QueryView(window);
    return 1;
}

// The searches of SearchEngine that work on roads: a road by name, the roads crossing a named
// road (through the road graph) and a free-text address.

#include "engine/AddressParser.h"
#include "engine/FeatureLayer.h"
#include "engine/MapContents.h"
#include "engine/RoadGraph.h"
#include "engine/SearchEngine.h"
#include "engine/SearchFilters.h"
#include "wstr.h"

namespace {

// SearchIntersections looks for the named road from this line layer up; the crossing roads have
// only an upper class limit.
constexpr int kFirstRoadLayer = 3;

}  // namespace

// Runs the line prefix search under a temporary request holding just the text, county, town, type
// and result limit. The 1 says that the search ran, not that it found a road.
int SearchEngine::SearchRoad() {
    if (!HasRoadGraph()) {
        return 0;
    }
    const SearchRequest saved = m_request;
    // Starting from defaults keeps the caller's other request fields out of this search.
    m_request = SearchRequest{};
    m_request.type = saved.type;
    m_request.maxLineResults = saved.maxLineResults;
    m_request.county = saved.county;
    m_request.town = saved.town;
    WStrCopy(m_request.texts[0], kSearchTextLength, saved.texts[0]);
    m_request.lineLayerMask = m_roadLayerMask.data();
    SearchLinePrefix();
    // Put back only after the search, which reads its input from m_request; this also undoes the
    // temporary layer mask.
    m_request = saved;
    return 1;
}

// Finds the segments whose whole folded name equals the text, in the given county and town, looks
// up each one's end nodes in the graph, and lists the other roads leaving those nodes. Crossings
// go into the POI results, so the POI maximum limits them.
int SearchEngine::SearchIntersections() {
    if (!HasRoadGraph()) {
        return 0;
    }
    m_results.poiCount = 0;
    const int length = FoldSearchText(m_request.texts[0], m_folded, kSearchTextLength - 1);
    const int32_t maximum = m_request.maxPoiResults;
    // Road classes run from 0 to the count less one, so a count of 9 gives a limit of 8; lines of
    // higher classes are not listed as crossings.
    const int roadClassLimit = m_engine->Header().roadClassCount - 1;

    // Adds the roads that leave `node`, other than the named one, as crossings at the node.
    auto addCrossings = [&](const RoadNode& node, int32_t namedLink) {
        for (int k = 0; k < node.UsableLinks() && m_results.poiCount < maximum; ++k) {
            const int32_t link = node.links[size_t(k)].linkId;
            SearchResult candidate;
            if (link == namedLink || !m_engine->LineInfo(link, &candidate)) {
                continue;
            }
            if (candidate.featureClass > roadClassLimit || candidate.name[0] == 0 ||
                WStrCmp(candidate.name, m_folded) == 0) {
                continue;
            }
            bool listed = false;
            // Each road name is listed once, so a road met at two nodes keeps only the first
            // crossing found.
            for (int32_t i = 0; i < m_results.poiCount && !listed; ++i) {
                listed = WStrCmp(m_results.pois[i].name, candidate.name) == 0;
            }
            if (listed) {
                continue;
            }
            // The result describes the crossing road but must lie at the crossing, so the node's
            // coordinates replace the road's own.
            candidate.x = node.x;
            candidate.y = node.y;
            m_results.pois[m_results.poiCount++] = candidate;
        }
    };

    for (int l = kFirstRoadLayer; l < RoadLayerEnd() && m_results.poiCount < maximum; ++l) {
        FeatureLayer& layer = *m_engine->Line(l);
        if (!LayerTakesPart(layer, m_request.lineLayerMask, l, false) || layer.Descriptor().hasNames == 0) {
            continue;
        }
        const int entries = layer.NameIndexEntries();
        int position = layer.FindNamePrefix(m_folded);
        SearchResult segment;
        if (position >= entries || !layer.FillResult(layer.NameOrderRecord(position), &segment)) {
            continue;
        }
        // Checks that the position found really begins with the text. A shorter name differs at
        // its terminator, so the loop stops before reading past it.
        for (int k = 0; k < length; ++k) {
            if (UpperFold(segment.name[k]) != m_folded[k]) {
                position = entries;  // the layer holds no name that begins with the text
                break;
            }
        }
        for (; position < entries && m_results.poiCount < maximum; ++position) {
            if (!layer.FillResult(layer.NameOrderRecord(position), &segment)) {
                break;
            }
            WCHAR folded[kSearchTextLength];
            FoldSearchText(segment.name, folded, kSearchTextLength - 1);
            // Equal names stand together in name order, so the first different one ends the layer.
            // A longer name that merely begins with the text ends it too.
            if (WStrCmp(folded, m_folded) != 0) {
                break;
            }
            // The county and town must be given: -1 matches no segment.
            if (segment.name[0] == 0 || int32_t{segment.county} != m_request.county ||
                int32_t{segment.town} != m_request.town) {
                continue;
            }
            int32_t holder = -1;
            int32_t neighbour = -1;
            // A segment without a link in the graph has no known end nodes and adds nothing.
            if (!m_graph->FindLinkNear(segment.key, segment.minX, segment.maxX, &holder, &neighbour)) {
                continue;
            }
            // Crossings at both ends of the segment: the node that holds its link, then the other.
            for (int32_t nodeIndex : {holder, neighbour}) {
                RoadNode node;
                if (m_graph->ReadNode(nodeIndex, &node)) {
                    addCrossings(node, segment.key);
                }
            }
        }
    }
    return 1;
}

// Splits a free-text address into parts and searches for ever shorter forms until one finds a
// line. The county, town, mask and text written to the request stay there afterwards, unlike in
// SearchRoad.
int SearchEngine::SearchAddress() {
    WCHAR cleaned[kSearchTextLength];
    // Cleaned into its own buffer, since the request's text is rewritten for each attempt below.
    CleanAddressText(m_request.texts[0], cleaned, kSearchTextLength);
    AddressParts parts;
    if (!ParseAddress(m_engine->AdminAreas(), cleaned, &parts)) {
        return 0;
    }
    m_request.county = parts.county;
    m_request.town = parts.town;
    m_request.lineLayerMask = nullptr;
    // The full address first, then without the alley, the lane and the section.
    const WCHAR* pieces[4] = {parts.road, parts.section, parts.lane, parts.alley};
    // Parts A, B, C and D are tried as ABCD, ABC, AB and A. An empty part makes two successive
    // attempts search the same text.
    for (int used = 4; used >= 1; --used) {
        WCHAR* text = m_request.texts[0];
        text[0] = 0;
        for (int p = 0; p < used; ++p) {
            WStrCat(text, kSearchTextLength, pieces[p]);
        }
        // Cleared for each attempt, so the test below sees only what this form of the address
        // found.
        m_results.lineCount = 0;
        SearchLinePrefix();
        if (m_results.lineCount > 0) {
            return 1;
        }
    }
    return 0;
}

/*
 * Finds places in the open map by name prefix, keywords, nearness, category or door number. Run
 * takes a copy of the caller's request, holds the maxima in range and calls the searches its type
 * selects. These walk the POI tables and the line and area layers, filter what they read and
 * append it to three result arrays that stay in place between searches. Open has to succeed first,
 * since it allocates those arrays, the keyword bit set and the masks. The searches share the
 * request copy, the folded text and the hit bits, so one engine can run only one search at a time.
 */
#include "engine/SearchEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/AdminAreaTable.h"
#include "engine/FeatureLayer.h"
#include "engine/MapContents.h"
#include "engine/PoiTable.h"
#include "engine/RoadGraph.h"
#include "engine/SearchFilters.h"
#include "wstr.h"

namespace {

// Road layers for search start after the three layers that hold no addressable roads.
constexpr int kFirstRoadLayer = 3;
// Last layer of the line keyword search, itself included: with the constant above, layers 3 to 7
// take part.
constexpr int kLastKeywordLineLayer = 7;
// Nearby windows are kept in map units: 9 millionths of a degree stand for about one metre.
constexpr int64_t kUnitsPerMetre = 9;

// Six characters and the terminator each. The row number is the city number that FindDoorTable
// takes, so the order matters.
constexpr WCHAR kDoorTableNames[3][7] = {u"TPDoor", u"TCDoor", u"KSDoor"};
constexpr WCHAR kMileageTablePrefix[] = u"公路里程";

// Bounds what Append may write: no maximum leaves here above the allocated array size, and a
// negative one becomes 0, which finds nothing.
int32_t ClampMaximum(int32_t maximum) {
    if (maximum > kMaxSearchResults - 1) {
        return kMaxSearchResults;
    }
    return maximum < 0 ? 0 : maximum;
}

// Strict equality over the whole record, used for POIs: two entries that share a name but differ
// in key or position both stay in the list.
bool SameResult(const SearchResult& a, const SearchResult& b) {
    return a.kind == b.kind && a.key == b.key && WStrCmp(a.name, b.name) == 0 && a.featureClass == b.featureClass &&
           WStrCmp(a.secondName, b.secondName) == 0 && a.subCategory == b.subCategory && a.county == b.county &&
           a.town == b.town && a.x == b.x && a.y == b.y && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX &&
           a.maxY == b.maxY && a.absolute == b.absolute && a.oneWay == b.oneWay && a.flag1 == b.flag1 &&
           a.flag2 == b.flag2 && a.pointCount == b.pointCount && a.displayIndex == b.displayIndex &&
           a.footX == b.footX && a.footY == b.footY && a.segment == b.segment && a.distance == b.distance &&
           std::memcmp(a.houseNumbers, b.houseNumbers, sizeof a.houseNumbers) == 0;
}

// Looser test for lines and areas. Segments of one road that share name, county and town count as
// the same place even though their keys and coordinates differ.
bool SameNamedPlace(const SearchResult& a, const SearchResult& b) {
    return a.county == b.county && a.town == b.town && WStrCmp(a.name, b.name) == 0;
}

// Whether the first `length` characters of the folded `name` are the folded text.
bool FoldedPrefixMatches(const WCHAR* name, const WCHAR* folded, int length) {
    // With a length of 0 the loop never runs and any name matches, so an empty search text lists
    // names from the start of the index.
    for (int k = 0; k < length; ++k) {
        if (UpperFold(name[k]) != folded[k]) {
            return false;
        }
    }
    return true;
}

// A record's name as the keyword search reads it (POI names at most 63 characters, others at
// most 127), and separately its county and town codes: a POI's name block can be read without
// its record block.
bool KeywordName(PoiTable& table, int index, WCHAR* name) { return table.ReadName(index, name) >= 0; }

// Passes no buffer for the second name, so a keyword can match only the first name of a line
// feature.
bool KeywordName(FeatureLayer& layer, int index, WCHAR* name) { return layer.ReadNames(index, name, nullptr) >= 0; }

// One template serves both section types by choosing the record type at compile time. On failure
// neither output is written, so the caller must test the return value before using the codes.
template <class Section>
bool KeywordAreaCodes(Section& section, int index, uint16_t* county, uint16_t* town) {
    typename std::conditional<std::is_same_v<Section, PoiTable>, PoiRecord, FeatureRecord>::type record;
    if (!section.ReadRecord(index, &record)) {
        return false;
    }
    *county = record.county;
    *town = record.town;
    return true;
}

// Whether any county or town name holds the text.
bool InSomeAreaName(const AdminAreaTable& areas, const WCHAR* text) {
    for (int r = 0; r < areas.RowCount(); ++r) {
        if (WStrStr(areas.RowName(r), text) != nullptr) {
            return true;
        }
        for (int c = 0; c < areas.ColumnCount(r); ++c) {
            if (WStrStr(areas.ColumnName(r, c), text) != nullptr) {
                return true;
            }
        }
    }
    return false;
}

// Distance in map units from the centre, as the nearby searches measure it: single precision,
// integer part.
int32_t NearbyDistance(int32_t x, int32_t y, int32_t px, int32_t py) {
    // The subtraction is done in 64 bits because two int32 coordinates can lie further apart than
    // an int32 holds. Offsets of 30 and 40 give 50.
    const float dx = static_cast<float>(int64_t{px} - x);
    const float dy = static_cast<float>(int64_t{py} - y);
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

int SearchEngine::Open(MapContents* engine, const RoadGraph* graph) {
    // Drops whatever an earlier map left behind, so Open may be called again without a Close in
    // between.
    Close();
    m_engine = engine;
    m_graph = graph;
    m_poiResults.reset(new (std::nothrow) SearchResult[kMaxSearchResults]());
    m_lineResults.reset(new (std::nothrow) SearchResult[kMaxSearchResults]());
    m_areaResults.reset(new (std::nothrow) SearchResult[kMaxSearchResults]());
    // The allocations return null instead of throwing. If one fails the others are released too,
    // so Run sees either a complete engine or none.
    if (!m_poiResults || !m_lineResults || !m_areaResults) {
        Close();
        return 0;
    }
    // One bit set is reused for all sections, so it is sized for the largest one the keyword
    // searches can visit. Area layers have no keyword search and are left out.
    int32_t largest = 0;
    for (SectionKind kind : {SectionKind::kPoiTable, SectionKind::kLineLayer}) {
        for (int i = 0; i < engine->SectionCount(kind); ++i) {
            largest = std::max(largest, engine->Descriptor(kind, i)->recordCount);
        }
    }
    // The extra byte covers the remainder of the division: 17 records need bit 16, which is in
    // byte 2, and 17 / 8 + 1 gives the 3 bytes for it. It also keeps the allocation from being
    // empty when there are no records.
    m_keywordHits.reset(new (std::nothrow) uint8_t[size_t(largest) / 8 + 1]);
    if (!m_keywordHits) {
        Close();
        return 0;
    }
    const int poiTables = engine->SectionCount(SectionKind::kPoiTable);
    m_singleTableMask.assign(size_t(poiTables > kMaxSectionsPerKind ? poiTables : kMaxSectionsPerKind), 0);
    m_roadLayerMask.assign(size_t(engine->SectionCount(SectionKind::kLineLayer)), 0);
    // Starts with an empty name cache per table. MarkKeywordHits fills one when its section is
    // first searched by keyword.
    m_poiNames.assign(size_t(poiTables), FoldedNames{});
    m_lineNames.assign(size_t(engine->SectionCount(SectionKind::kLineLayer)), FoldedNames{});
    for (int layer = kFirstRoadLayer; layer < RoadLayerEnd(); ++layer) {
        m_roadLayerMask[size_t(layer)] = 1;
    }
    // Results() hands out these raw pointers, while the unique_ptr members own the arrays. They
    // are valid until Close or the next Open.
    m_results.pois = m_poiResults.get();
    m_results.lines = m_lineResults.get();
    m_results.areas = m_areaResults.get();
    // An earlier request could still point into the single-table mask, which has just been
    // refilled for the new map.
    m_request = SearchRequest{};
    return 1;
}

void SearchEngine::Close() {
    // Cleared first because it holds pointers into the arrays released below.
    m_results = SearchResults{};
    m_poiResults.reset();
    m_lineResults.reset();
    m_areaResults.reset();
    m_singleTableMask.clear();
    m_roadLayerMask.clear();
    m_keywordHits.reset();
    m_poiNames.clear();
    m_lineNames.clear();
    m_engine = nullptr;
    m_graph = nullptr;
}

// Only the counts go back to 0. The old entries stay in the arrays and are overwritten, so nothing
// past a count may be read.
void SearchEngine::ResetCounts() {
    m_results.poiCount = 0;
    m_results.lineCount = 0;
    m_results.areaCount = 0;
}

int SearchEngine::Run(SearchRequest& request) {
    // Done before any check, so a call that returns 0 leaves no hits of the previous search
    // behind.
    ResetCounts();
    if (m_engine == nullptr || !m_poiResults) {
        return 0;
    }
    request.maxPoiResults = ClampMaximum(request.maxPoiResults);
    request.maxLineResults = ClampMaximum(request.maxLineResults);
    request.maxAreaResults = ClampMaximum(request.maxAreaResults);
    // Copied after the maxima are corrected, so the caller sees those corrections but none of the
    // later changes to the copy. The table mask is copied as a pointer, so the caller's flags must
    // stay alive during the search.
    m_request = request;
    // A text that fills its whole field has no terminator of its own: it ends at the field's end
    // rather than running on into the next text.
    for (WCHAR* text : m_request.texts) {
        text[kSearchTextLength - 1] = 0;
    }
    // The return values of the searches are not passed on. A category search with an invalid table
    // returns 0, for example, yet Run still returns 1 with empty results.
    switch (m_request.type) {
        case kSearchNamePrefix:
            SearchPoiPrefix(true);
            SearchLinePrefix();
            SearchAreaPrefix();
            return 1;
        case kSearchKeywords:
            SearchPoiKeywords();
            SearchLineKeywords();
            return 1;
        case kSearchNearby:
            SearchNearbyPois();
            SearchNearbyLines();
            return 1;
        case kSearchCategory:
            SearchCategory();
            return 1;
        case kSearchRoad:
            SearchRoad();
            return 1;
        case kSearchCrossingRoads:
            SearchIntersections();
            return 1;
        case kSearchAddress:
            SearchAddress();
            return 1;
        case kSearchDoorNumber:
            SearchDoorNumber();
            return 1;
        default:
            return 0;
    }
}

int SearchEngine::HasRoadGraph() const { return m_graph != nullptr && m_graph->NodeCount() > 0 ? 1 : 0; }

int SearchEngine::HasDoorTables() const {
    if (m_engine == nullptr) {
        return 0;
    }
    for (int t = 0; t < m_engine->SectionCount(SectionKind::kPoiTable); ++t) {
        const SectionDescriptor* d = m_engine->Descriptor(SectionKind::kPoiTable, t);
        for (const WCHAR* name : kDoorTableNames) {
            // An empty door table does not count here, although FindDoorTable would return its
            // index. Only the first six characters are compared, so a longer table name matches
            // too.
            if (WStrNCmp(d->name, name, 6) == 0 && d->recordCount > 0) {
                return 1;
            }
        }
    }
    return 0;
}

int SearchEngine::FindDoorTable(int city) const {
    if (m_engine == nullptr || city < 0 || city > 2) {
        return -1;
    }
    for (int t = 0; t < m_engine->SectionCount(SectionKind::kPoiTable); ++t) {
        if (WStrNCmp(m_engine->Descriptor(SectionKind::kPoiTable, t)->name, kDoorTableNames[city], 6) == 0) {
            return t;
        }
    }
    return -1;
}

int SearchEngine::FindMileageTable() const {
    if (m_engine == nullptr) {
        return -1;
    }
    for (int t = 0; t < m_engine->SectionCount(SectionKind::kPoiTable); ++t) {
        // Compares the four characters of the prefix without regard to case; whatever follows them
        // in the table name is ignored.
        if (WStrNICmp(m_engine->Descriptor(SectionKind::kPoiTable, t)->name, kMileageTablePrefix, 4) == 0) {
            return t;
        }
    }
    return -1;
}

int SearchEngine::PassesAreaFilter(int32_t requestCounty, int32_t requestTown, uint16_t county, uint16_t town) const {
    // The leading :: selects the free function of the same name, which also needs the map kind
    // from the header. The map must be open, as the engine pointer is not tested here.
    return ::PassesAreaFilter(MapKindOf(m_engine->Header()), requestCounty, requestTown, county, town);
}

int SearchEngine::IsDuplicatePoi(const SearchResult& candidate) const {
    for (int32_t i = 0; i < m_results.poiCount; ++i) {
        if (SameResult(m_results.pois[i], candidate)) {
            return 1;
        }
    }
    return 0;
}

int SearchEngine::IsDuplicateLine(const SearchResult& candidate) const {
    for (int32_t i = 0; i < m_results.lineCount; ++i) {
        if (SameNamedPlace(m_results.lines[i], candidate)) {
            return 1;
        }
    }
    return 0;
}

int SearchEngine::IsDuplicateArea(const SearchResult& candidate) const {
    for (int32_t i = 0; i < m_results.areaCount; ++i) {
        if (SameNamedPlace(m_results.areas[i], candidate)) {
            return 1;
        }
    }
    return 0;
}

// Does no bounds check: callers make sure that the count is below their maximum before they
// append.
void SearchEngine::Append(SearchResult* array, int32_t* count, const SearchResult& result) {
    array[*count] = result;
    ++*count;
}

bool SearchEngine::PoiTableTakesPart(int table) const {
    const SectionDescriptor* d = m_engine->Descriptor(SectionKind::kPoiTable, table);
    // Leaves out empty tables as well as missing ones, whatever the mask says.
    if (d == nullptr || d->recordCount < 1) {
        return false;
    }
    if (m_request.poiTableMask == nullptr) {
        return true;
    }
    // The mask has one flag for each of the first 64 tables; the engine's own masks cover all.
    const bool ownMask = m_request.poiTableMask == m_singleTableMask.data();
    if (table >= kMaxSectionsPerKind && !ownMask) {
        return false;
    }
    return m_request.poiTableMask[table] != 0;
}

bool SearchEngine::LayerTakesPart(const FeatureLayer& layer, const int32_t* mask, int index, bool isArea) const {
    // An area layer is judged by its name index, since the prefix search is its only use here; a
    // line layer can also be searched by position, so its record count decides.
    const int32_t held = isArea ? layer.NameIndexEntries() : layer.Count();
    if (held < 1) {
        return false;
    }
    // The index is not limited here, so a mask must hold a flag for every layer of its kind.
    return mask == nullptr || mask[index] != 0;
}

int SearchEngine::RoadLayerEnd() const {
    const int lines = m_engine->SectionCount(SectionKind::kLineLayer);
    const int roadClasses = m_engine->Header().roadClassCount;
    // Takes the smaller of the two counts: 9 road classes in the header but only 7 line layers
    // give 7, so loops up to this end never ask for a layer that is not there.
    return roadClasses < lines ? roadClasses : lines;
}

// Restricts the current request to one table by replacing its mask with the engine's own. An index
// out of range leaves all flags at 0, so no table takes part.
void SearchEngine::SetSingleTableMask(int table) {
    std::fill(m_singleTableMask.begin(), m_singleTableMask.end(), 0);
    if (table >= 0 && size_t(table) < m_singleTableMask.size()) {
        m_singleTableMask[size_t(table)] = 1;
    }
    m_request.poiTableMask = m_singleTableMask.data();
}

template <class Section, class Take>
void SearchEngine::WalkPrefix(Section& section, const WCHAR* folded, int length, Take take) {
    const int entries = section.NameIndexEntries();
    // Relies on the index being in name order: matching names stand together and the first
    // mismatch ends the walk. With AB, ABC and AC, the text AB visits two names and stops at AC. A
    // record that cannot be filled says nothing about the order and is merely skipped.
    for (int position = section.FindNamePrefix(folded); position < entries; ++position) {
        SearchResult result;
        if (!section.FillResult(section.NameOrderRecord(position), &result)) {
            continue;
        }
        if (!FoldedPrefixMatches(result.name, folded, length) || !take(result)) {
            return;
        }
    }
}

int SearchEngine::SearchPoiPrefix(bool enabledOnly) {
    const int length = FoldSearchText(m_request.texts[0], m_folded, 127);
    const int32_t maximum = m_request.maxPoiResults;
    for (int t = 0; t < m_engine->SectionCount(SectionKind::kPoiTable); ++t) {
        // SearchDoorNumber passes false here to reach tables that are switched off.
        if (enabledOnly && m_engine->Descriptor(SectionKind::kPoiTable, t)->enabled == 0) {
            continue;
        }
        // Tested before each table because WalkPrefix would hand over at least one match before it
        // could stop, even with a maximum of 0.
        if (m_results.poiCount >= maximum) {
            break;
        }
        if (!PoiTableTakesPart(t)) {
            continue;
        }
        WalkPrefix(*m_engine->Poi(t), m_folded, length, [&](const SearchResult& result) {
            if (!IsDuplicatePoi(result) &&
                PassesAreaFilter(m_request.county, m_request.town, result.county, result.town)) {
                Append(m_results.pois, &m_results.poiCount, result);
            }
            // A duplicate or filtered record does not end the walk; only a full list does, and the
            // table loop then breaks as well.
            return m_results.poiCount < maximum;
        });
    }
    return 1;
}

int SearchEngine::PrefixOverLayers(bool areas) {
    const int length = FoldSearchText(m_request.texts[0], m_folded, kSearchTextLength - 1);
    const SectionKind kind = areas ? SectionKind::kAreaLayer : SectionKind::kLineLayer;
    const int32_t* mask = areas ? m_request.areaLayerMask : m_request.lineLayerMask;
    // Target array, count, mask and maximum are all chosen here, so a single loop serves lines and
    // areas. The count is a pointer because Append must advance the one in the results.
    SearchResult* array = areas ? m_results.areas : m_results.lines;
    int32_t* count = areas ? &m_results.areaCount : &m_results.lineCount;
    const int32_t maximum = areas ? m_request.maxAreaResults : m_request.maxLineResults;
    // A house number that does not fit the field (negative) counts as none.
    const int32_t houseNumber = m_request.houseNumber > 0 ? m_request.houseNumber : 0;
    for (int l = 0; l < m_engine->SectionCount(kind) && *count < maximum; ++l) {
        FeatureLayer& layer = areas ? *m_engine->Area(l) : *m_engine->Line(l);
        if (!LayerTakesPart(layer, mask, l, areas) || layer.Descriptor().hasNames == 0) {
            continue;
        }
        WalkPrefix(layer, m_folded, length, [&](SearchResult& result) {
            // Returning true goes on with the next name, since a later one with the same prefix
            // may lie in the wanted county and town.
            if (!PassesAreaFilter(m_request.county, m_request.town, result.county, result.town)) {
                return true;
            }
            if (areas) {
                result.kind = 2;
                if (!IsDuplicateArea(result)) {
                    Append(array, count, result);
                }
            } else if (houseNumber == 0) {
                // Without a house number a road is listed once per county and town, however many
                // segments it has.
                if (!IsDuplicateLine(result)) {
                    Append(array, count, result);
                }
            } else if (HouseNumberInRange(houseNumber, result.houseNumbers)) {
                // One result per segment whose range holds the number, several of one road too.
                Append(array, count, result);
            }
            return *count < maximum;
        });
    }
    return 1;
}

int SearchEngine::SearchLinePrefix() { return PrefixOverLayers(false); }

int SearchEngine::SearchAreaPrefix() { return PrefixOverLayers(true); }

int SearchEngine::UsableKeywords() {
    int32_t count = m_request.keywordCount;
    // Limits the count to the rows that the texts and m_keywords have. A negative count needs no
    // test, as the loop then does not run.
    if (count > kMaxSearchTexts) {
        count = kMaxSearchTexts;
    }
    int usable = 0;
    for (int k = 0; k < count; ++k) {
        WCHAR* text = m_request.texts[k];
        text[kSearchTextLength - 1] = 0;
        bool meaningful = false;
        for (const WCHAR* c = text; *c != 0 && !meaningful; ++c) {
            meaningful = !IsKeywordSeparator(*c);
        }
        // A keyword of nothing but separators would be found in every name.
        if (!meaningful) {
            continue;
        }
        // Folds the text inside the request copy, so it is already folded when the line search
        // calls this again after the POI search.
        FoldSearchText(text, text, kSearchTextLength - 1);
        // Usable keywords are packed to the front: if the first text is only separators and the
        // second is a word, the word lands in row 0 and the result is 1.
        WStrCopy(m_keywords[usable], kSearchTextLength, text);
        ++usable;
    }
    return usable;
}

template <class Section>
void SearchEngine::MarkKeywordHits(Section& section, int keywords, FoldedNames& names) {
    const AdminAreaTable& areas = m_engine->AdminAreas();
    // The bits are shared by all sections, so those of the previous one are cleared first. A
    // caller has to use the hits before it marks the next section.
    std::fill(m_keywordHits.get(), m_keywordHits.get() + size_t(section.Count()) / 8 + 1, uint8_t{0});
    WCHAR name[kSearchTextLength];
    // The cache counts as filled when it has one start per record. Folding happens once per
    // section, and later keyword searches go straight to the comparison.
    if (names.start.size() != size_t(section.Count())) {
        // Read in stored order, so that each block is decoded once.
        names.text.clear();
        names.start.assign(size_t(section.Count()), kNoName);
        for (int i = 0; i < section.Count(); ++i) {
            if (KeywordName(section, i, name)) {
                const int length = FoldSearchText(name, name, kSearchTextLength - 1);
                names.start[size_t(i)] = static_cast<uint32_t>(names.text.size());
                // Copies the terminator too, so each start can be used as an ordinary string.
                // Names of 3 and 5 characters start at 0 and 4 and take up 10 characters together.
                names.text.insert(names.text.end(), name, name + length + 1);
            }
        }
    }
    // A keyword that no county or town name holds must be in the record's own name, which is
    // then all that needs reading.
    bool inAreas[kMaxSearchTexts] = {};
    for (int k = 0; k < keywords; ++k) {
        inAreas[k] = InSomeAreaName(areas, m_keywords[k]);
    }
    for (int i = 0; i < section.Count(); ++i) {
        if (names.start[size_t(i)] == kNoName) {
            continue;
        }
        const WCHAR* folded = names.text.data() + names.start[size_t(i)];
        bool all = true;
        bool codesRead = false;
        const WCHAR* countyName = nullptr;
        const WCHAR* townName = nullptr;
        for (int k = 0; k < keywords && all; ++k) {
            // Each keyword may be satisfied by a different name: one by the record's own, another
            // by its county or town. The own name is tried first because it is already in memory.
            if (WStrStr(folded, m_keywords[k]) != nullptr) {
                continue;
            }
            if (!inAreas[k]) {
                all = false;
                break;
            }
            // The area codes are read at most once per record, and only when a keyword is absent
            // from the record's name but occurs in some area name.
            if (!codesRead) {
                uint16_t county = 0;
                uint16_t town = 0;
                if (!KeywordAreaCodes(section, i, &county, &town)) {
                    all = false;
                    break;
                }
                // County and town names are compared as stored.
                countyName = areas.RowName(county);
                townName = areas.ColumnName(county, town);
                codesRead = true;
            }
            all = WStrStr(countyName, m_keywords[k]) != nullptr || WStrStr(townName, m_keywords[k]) != nullptr;
        }
        if (all) {
            // Record 13 sets bit 5 of byte 1. IsKeywordHit reads the bits with the same division
            // and remainder.
            m_keywordHits[size_t(i) / 8] |= uint8_t(1u << (i % 8));
        }
    }
}

int SearchEngine::SearchPoiKeywords() {
    const int keywords = UsableKeywords();
    // No usable keyword means nothing to find, which still counts as a search that ran. Without
    // this exit MarkKeywordHits would mark every readable record, as its keyword loop would reject
    // none.
    if (keywords == 0) {
        return 1;
    }
    const int32_t maximum = m_request.maxPoiResults;
    // The category test is dropped only when both fields are -1; otherwise both must equal those
    // of the result.
    const bool anyCategory = m_request.poiTable == -1 && m_request.subCategory == -1;
    for (int t = 0; t < m_engine->SectionCount(SectionKind::kPoiTable); ++t) {
        if (m_engine->Descriptor(SectionKind::kPoiTable, t)->enabled == 0) {
            continue;
        }
        if (m_results.poiCount >= maximum) {
            break;
        }
        if (!PoiTableTakesPart(t)) {
            continue;
        }
        PoiTable& table = *m_engine->Poi(t);
        MarkKeywordHits(table, keywords, m_poiNames[size_t(t)]);
        // The hits in name order.
        for (int position = 0; position < table.NameIndexEntries() && m_results.poiCount < maximum; ++position) {
            const int record = table.NameOrderRecord(position);
            SearchResult result;
            // The bit is tested before the record is filled, so only records that hold all
            // keywords are read in full.
            if (!IsKeywordHit(record) || !table.FillResult(record, &result)) {
                continue;
            }
            const bool category = anyCategory || (m_request.poiTable == result.featureClass &&
                                                  m_request.subCategory == result.subCategory);
            if (!IsDuplicatePoi(result) &&
                PassesAreaFilter(m_request.county, m_request.town, result.county, result.town) && category) {
                Append(m_results.pois, &m_results.poiCount, result);
            }
        }
    }
    return 1;
}

int SearchEngine::SearchLineKeywords() {
    const int keywords = UsableKeywords();
    if (keywords == 0) {
        return 1;
    }
    const int32_t maximum = m_request.maxLineResults;
    const int lines = m_engine->SectionCount(SectionKind::kLineLayer);
    for (int l = kFirstRoadLayer; l <= kLastKeywordLineLayer && l < lines; ++l) {
        FeatureLayer& layer = *m_engine->Line(l);
        if (!LayerTakesPart(layer, m_request.lineLayerMask, l, false) || layer.Descriptor().hasNames == 0) {
            continue;
        }
        // Marking runs in stored order, the loop below in name order. Splitting the two keeps
        // block decoding cheap while the list still comes out sorted by name within a layer.
        MarkKeywordHits(layer, keywords, m_lineNames[size_t(l)]);
        for (int position = 0; position < layer.NameIndexEntries() && m_results.lineCount < maximum; ++position) {
            const int record = layer.NameOrderRecord(position);
            SearchResult result;
            if (IsKeywordHit(record) && layer.FillResult(record, &result) && !IsDuplicateLine(result) &&
                PassesAreaFilter(m_request.county, m_request.town, result.county, result.town)) {
                Append(m_results.lines, &m_results.lineCount, result);
            }
        }
        if (m_results.lineCount >= maximum) {
            break;
        }
    }
    return 1;
}

// Keeps the nearest candidates without sorting, so the array is not in order of distance. With 40
// and 90 kept and a maximum of 2, a candidate at 60 replaces the 90, while one at 90 is dropped
// because a tie keeps the earlier entry. With a maximum of 0 nothing is written.
void SearchEngine::KeepNearest(SearchResult* kept, int32_t* count, int32_t maximum, const SearchResult& candidate) {
    if (*count < maximum) {
        Append(kept, count, candidate);
        return;
    }
    int farthest = -1;
    for (int32_t i = 0; i < *count; ++i) {
        if (farthest < 0 || kept[i].distance > kept[farthest].distance) {
            farthest = i;
        }
    }
    if (farthest >= 0 && candidate.distance < kept[farthest].distance) {
        kept[farthest] = candidate;
    }
}

int SearchEngine::SearchNearbyPois() {
    const int32_t maximum = m_request.maxPoiResults;
    // A radius of 500 metres gives a window of 4500 units. The product is worked out in 64 bits,
    // and a negative radius counts as 0.
    const int64_t window = kUnitsPerMetre * (m_request.radius > 0 ? m_request.radius : 0);
    const int64_t x = m_request.x;
    const int64_t y = m_request.y;
    // Near the ends of the int32 range the window edges would wrap round, so they are cut to the
    // limits before the index lookup.
    auto clamp = [](int64_t v) { return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); };
    for (int t = 0; t < m_engine->SectionCount(SectionKind::kPoiTable) && maximum > 0; ++t) {
        if (m_engine->Descriptor(SectionKind::kPoiTable, t)->enabled == 0 || !PoiTableTakesPart(t) ||
            (m_request.poiTable != -1 && m_request.poiTable != t)) {
            continue;
        }
        PoiTable& table = *m_engine->Poi(t);
        const IndexRange range = table.FindXWindow(clamp(x - window), clamp(x + window));
        for (int i = range.first; i <= range.last; ++i) {
            PoiRecord record;
            // The x index has narrowed the range already; y is checked on the bare record, before
            // the costlier fill.
            if (!table.ReadRecord(i, &record) || record.y < y - window || record.y > y + window) {
                continue;
            }
            const int32_t d = NearbyDistance(m_request.x, m_request.y, record.x, record.y);
            // Cuts the square window down to a circle: offsets of 4000 both ways lie inside a 4500
            // window but are 5656 units away.
            if (d > window) {
                continue;
            }
            SearchResult result;
            if (table.FillResult(i, &result)) {
                result.distance = d;
                KeepNearest(m_results.pois, &m_results.poiCount, maximum, result);
            }
        }
    }
    // Converts to metres only after all tables are done, as KeepNearest has to compare every entry
    // in the same unit. The count must have been 0 at the start, or older entries would be divided
    // a second time.
    for (int32_t i = 0; i < m_results.poiCount; ++i) {
        m_results.pois[i].distance /= kUnitsPerMetre;
    }
    return 1;
}

int SearchEngine::SearchNearbyLines() {
    const int32_t maximum = m_request.maxLineResults;
    if (maximum == 0) {
        return 1;
    }
    const int64_t window = kUnitsPerMetre * (m_request.radius > 0 ? m_request.radius : 0);
    const int64_t x = m_request.x;
    const int64_t y = m_request.y;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); };
    SearchResult* kept = m_results.lines;
    int32_t& count = m_results.lineCount;
    for (int l = 0; l < m_engine->SectionCount(SectionKind::kLineLayer); ++l) {
        FeatureLayer& layer = *m_engine->Line(l);
        if (!LayerTakesPart(layer, m_request.lineLayerMask, l, false)) {
            continue;
        }
        const IndexRange range = layer.FindKeyWindow(clamp(x - window), clamp(x + window));
        for (int i = range.first; i <= range.last; ++i) {
            SearchResult result;
            // Features without a name are dropped, since the list below is kept by name.
            if (!layer.FillResult(i, &result) || result.name[0] == 0 || result.y < y - window ||
                result.y > y + window) {
                continue;
            }
            result.distance = NearbyDistance(m_request.x, m_request.y, result.x, result.y);
            if (result.distance > window) {
                continue;
            }
            // Each road name is listed once, with its nearest segment.
            int same = -1;
            for (int32_t k = 0; k < count && same < 0; ++k) {
                // Compares the name alone, so equal names in different towns merge here, unlike in
                // IsDuplicateLine.
                if (WStrCmp(kept[k].name, result.name) == 0) {
                    same = k;
                }
            }
            if (same >= 0) {
                if (result.distance < kept[same].distance) {
                    // Replaces the entry in its place and leaves the count alone, so a road with
                    // many segments nearby cannot crowd out the others.
                    kept[same] = result;
                }
            } else {
                KeepNearest(kept, &count, maximum, result);
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        kept[i].distance /= kUnitsPerMetre;
    }
    return 1;
}

int SearchEngine::SearchCategory() {
    const int t = m_request.poiTable;
    // This search needs a definite table, so -1 for any table is refused here.
    if (t < 0 || t >= m_engine->SectionCount(SectionKind::kPoiTable)) {
        return 0;
    }
    PoiTable& table = *m_engine->Poi(t);
    // Goes through the table in stored order and takes neither the mask nor the enabled flag into
    // account. Duplicates are not removed.
    for (int i = 0; i < table.Count() && m_results.poiCount < m_request.maxPoiResults; ++i) {
        SearchResult result;
        if (!table.FillResult(i, &result)) {
            continue;
        }
        if ((m_request.subCategory == -1 || m_request.subCategory == result.subCategory) &&
            PassesAreaFilter(m_request.county, m_request.town, result.county, result.town)) {
            Append(m_results.pois, &m_results.poiCount, result);
        }
    }
    return 1;
}

int SearchEngine::SearchDoorNumber() {
    // The county field carries the city number 0 to 2 for this search. It must be read before it
    // is set to -1 below, where the prefix search would take it for a county code.
    const int table = FindDoorTable(m_request.county);
    if (table < 0) {
        return 0;
    }
    SetSingleTableMask(table);
    m_request.county = -1;
    m_request.town = -1;
    // The door-number tables are searched even when they are not drawn.
    return SearchPoiPrefix(false);
}

int SearchEngine::NearestInTable(int32_t x, int32_t y, int32_t radius, SearchResult* out, int table) {
    if (m_engine == nullptr || table < 0 || table >= kMaxSectionsPerKind) {
        return 0;
    }
    // Overwrites the request copy and the previous results, so a caller that still needs those
    // hits must copy them first. SearchNearbyPois skips a table that is not enabled, and the
    // lookup then returns 0.
    SetSingleTableMask(table);
    m_request.poiTable = -1;
    m_request.subCategory = -1;
    m_request.county = -1;
    m_request.town = -1;
    m_request.maxPoiResults = 2;
    m_request.x = x;
    m_request.y = y;
    m_request.radius = radius;
    ResetCounts();
    SearchNearbyPois();
    if (m_results.poiCount < 1) {
        return 0;
    }
    *out = m_results.pois[0];
    return 1;
}

int SearchEngine::NearestMileageMarker(int32_t x, int32_t y, int32_t radius, SearchResult* out) {
    const int table = FindMileageTable();
    if (table < 0) {
        return 0;
    }
    // Starts from an empty request so that no field of the last search carries over;
    // NearestInTable then sets those the nearby search reads. If the map has no mileage table, the
    // old request and results stay untouched.
    m_request = SearchRequest{};
    m_request.maxLineResults = 0;
    m_request.maxAreaResults = 0;
    return NearestInTable(x, y, radius, out, table);
}

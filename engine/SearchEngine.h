#pragma once
// Place search over the open map: runs the search kind a request names and leaves its findings in
// three preallocated arrays (POI, line and area hits) until the next search. Also the two one-shot
// nearby lookups (nearest entry of one POI table, nearest highway mileage marker).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/SearchRequest.h"
#include "engine/SearchResult.h"
#include "wintypes.h"

class MapContents;
class RoadGraph;
class FeatureLayer;
class LayerSection;

class SearchEngine {
public:
    SearchEngine() = default;
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;

    // Allocates the result arrays: 0 when that fails. `graph` may be null (no road graph).
    int Open(MapContents* engine, const RoadGraph* graph);
    void Close();

    // 1 for types 0..7 (whatever they found), 0 for any other type. The caller's maxima are held
    // to 100 in place.
    int Run(SearchRequest& request);
    const SearchResults& Results() const { return m_results; }

    int HasRoadGraph() const;
    int HasDoorTables() const;
    // City 0, 1, 2: the first POI table whose name begins with "TPDoor", "TCDoor" or "KSDoor"; -1.
    int FindDoorTable(int city) const;
    // The first POI table whose name begins with "公路里程"; -1.
    int FindMileageTable() const;
    // Radius in metres; 1 with `out` filled.
    int NearestInTable(int32_t x, int32_t y, int32_t radius, SearchResult* out, int table);
    int NearestMileageMarker(int32_t x, int32_t y, int32_t radius, SearchResult* out);

    int PassesAreaFilter(int32_t requestCounty, int32_t requestTown, uint16_t county, uint16_t town) const;
    int IsDuplicatePoi(const SearchResult& candidate) const;
    int IsDuplicateLine(const SearchResult& candidate) const;
    int IsDuplicateArea(const SearchResult& candidate) const;

    // The search kinds, on the engine's copy of the request; 1 when they ran, 0 when a
    // precondition failed.
    int SearchPoiPrefix(bool enabledOnly);
    int SearchLinePrefix();
    int SearchAreaPrefix();
    int SearchPoiKeywords();
    int SearchLineKeywords();
    int SearchNearbyPois();
    int SearchNearbyLines();
    int SearchCategory();
    int SearchRoad();
    int SearchIntersections();
    int SearchAddress();
    int SearchDoorNumber();

    // The engine's copy of the current request.
    SearchRequest& Request() { return m_request; }

private:
    bool PoiTableTakesPart(int table) const;
    bool LayerTakesPart(const FeatureLayer& layer, const int32_t* mask, int index, bool isArea) const;
    int RoadLayerEnd() const;  // one past the last road layer that exists
    // Walks a layer's name index from the prefix's lower bound while the names begin with the
    // folded text, handing each record's filled result to `take` until it returns false.
    template <class Section, class Take>
    void WalkPrefix(Section& section, const WCHAR* folded, int length, Take take);
    int PrefixOverLayers(bool areas);
    // The keywords in use: those with a character other than a separator, at most 8.
    int UsableKeywords();
    // Marks the records of a section whose name, county name or town name holds every keyword,
    // reading the section in stored order so that each block is decoded once.
    // The section's keyword names folded, each ended by a 0, worked out at the first keyword
    // search of the section and kept until the map closes.
    struct FoldedNames {
        std::vector<WCHAR> text;
        std::vector<uint32_t> start;  // per record; kNoName when the record could not be read
    };
    static constexpr uint32_t kNoName = UINT32_MAX;
    template <class Section>
    void MarkKeywordHits(Section& section, int keywords, FoldedNames& names);
    bool IsKeywordHit(int record) const { return (m_keywordHits[size_t(record) / 8] >> (record % 8)) & 1; }
    void KeepNearest(SearchResult* kept, int32_t* count, int32_t maximum, const SearchResult& candidate);
    void SetSingleTableMask(int table);
    void ResetCounts();
    static void Append(SearchResult* array, int32_t* count, const SearchResult& result);

    MapContents* m_engine = nullptr;
    const RoadGraph* m_graph = nullptr;
    SearchRequest m_request{};
    SearchResults m_results{};
    std::unique_ptr<SearchResult[]> m_poiResults;
    std::unique_ptr<SearchResult[]> m_lineResults;
    std::unique_ptr<SearchResult[]> m_areaResults;
    std::vector<int32_t> m_singleTableMask;  // one flag per POI table, at least 64
    std::vector<int32_t> m_roadLayerMask;    // one flag per line layer
    WCHAR m_keywords[kMaxSearchTexts][kSearchTextLength] = {};
    std::unique_ptr<uint8_t[]> m_keywordHits;  // one bit per record of the largest section
    std::vector<FoldedNames> m_poiNames;   // per POI table
    std::vector<FoldedNames> m_lineNames;  // per line layer
    WCHAR m_folded[kSearchTextLength] = {};
};

#pragma once
// The rows a Find page lists: first the user's own places that match what was asked, then the
// engine's findings (POIs, then lines, then areas), 200 rows at most. A My POI place becomes a
// row of kind 0 with its position in both the position and the foot-point fields.

#include <array>
#include <cstdint>

#include "engine/SearchRequest.h"
#include "engine/SearchResult.h"

class MapDatabase;
class MyPoiStore;

class SearchResultBuffer {
public:
    static constexpr int kCapacity = 200;
    // The user's places stop here, so the engine's findings always have room.
    static constexpr int kMaxLocalRows = 99;

    SearchResultBuffer() = default;
    virtual ~SearchResultBuffer() = default;

    // Where the local matches look; both may be null (no sheet shown): the matches then do
    // nothing. The map measures the nearby distances.
    void SetSources(const MyPoiStore* store, MapDatabase* map) {
        m_store = store;
        m_map = map;
    }
    const MyPoiStore* Store() const { return m_store; }

    void Clear();
    // Copies the engine's POI, line and area results in this order until the buffer is full.
    void AppendEngineResults(const SearchResults& results);

    // Places whose name begins with the text, in any letter case; an empty text matches none.
    void MatchMyPoiPrefix(const WCHAR* text);
    // Places whose name holds one of the request's keywords, in any letter case.
    void MatchMyPoiKeywords(const SearchRequest& request);
    // Places less than `radius` metres from (x, y) of the category (-1 any), with their
    // distance; a radius of 0 matches none.
    void MatchMyPoiNearby(int32_t x, int32_t y, int32_t radius, int category);
    // Places whose category byte is the category's low byte.
    void MatchMyPoiCategory(int category);

    int Count() const { return m_count; }
    // Row `index`, or null outside 0..Count() - 1.
    SearchResult* Row(int index);
    const SearchResult* Row(int index) const;
    // 1 when the row lies in this buffer (a list item's data is such a pointer).
    int Holds(const SearchResult* row) const;

private:
    // Appends the place as a row (distance as given); 0 when the local rows are full.
    int AppendPlace(int storeIndex, int32_t distance);
    int LocalRoomLeft() const { return m_count < kMaxLocalRows; }

    const MyPoiStore* m_store = nullptr;
    MapDatabase* m_map = nullptr;
    int32_t m_count = 0;
    std::array<SearchResult, kCapacity> m_rows{};
};

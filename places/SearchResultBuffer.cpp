/*
 * Collects the rows of a result list in one fixed array, filled from the front, with m_count as
 * the only mark of what is in use. The Match methods scan the store and add places through
 * AppendPlace; AppendEngineResults then copies the engine's arrays behind them. That order
 * matters, because the limit for local rows is tested against m_count, which counts engine rows
 * too. Start a new list with Clear, since all the other fillers append.
 */
#include "places/SearchResultBuffer.h"

#include "engine/MapDatabase.h"
#include "places/MyPoiStore.h"
#include "wstr.h"

void SearchResultBuffer::Clear() {
    m_rows.fill(SearchResult{});
    m_count = 0;
}

void SearchResultBuffer::AppendEngineResults(const SearchResults& results) {
    const SearchResult* arrays[3] = {results.pois, results.lines, results.areas};
    const int32_t counts[3] = {results.poiCount, results.lineCount, results.areaCount};
    for (int kind = 0; kind < 3; ++kind) {
        if (arrays[kind] == nullptr) continue;
        // Two limits apply: kMaxSearchResults for one kind, and the capacity for the whole buffer,
        // which ends the copying of later kinds as well.
        for (int i = 0; i < counts[kind] && i < kMaxSearchResults; ++i) {
            if (m_count >= kCapacity) return;
            m_rows[static_cast<size_t>(m_count++)] = arrays[kind][i];
        }
    }
}

SearchResult* SearchResultBuffer::Row(int index) {
    return index >= 0 && index < m_count ? &m_rows[static_cast<size_t>(index)] : nullptr;
}

const SearchResult* SearchResultBuffer::Row(int index) const {
    return index >= 0 && index < m_count ? &m_rows[static_cast<size_t>(index)] : nullptr;
}

int SearchResultBuffer::Holds(const SearchResult* row) const {
    // Measured against m_count, so a pointer kept from a longer list is refused once its row is no
    // longer in use. It tests the address only: a row refilled since then still gives 1.
    return row != nullptr && row >= m_rows.data() && row < m_rows.data() + m_count ? 1 : 0;
}

int SearchResultBuffer::AppendPlace(int storeIndex, int32_t distance) {
    if (!LocalRoomLeft()) return 0;
    // The callers have checked that m_store is set and take storeIndex from 0 .. Count() - 1, so
    // neither is tested here.
    const MyPoiEntry& place = m_store->At(storeIndex)->entry;
    SearchResult& row = m_rows[static_cast<size_t>(m_count++)];
    row = SearchResult{};
    row.kind = 0;
    WStrCopyN(row.name, 128, place.name, 64);
    row.featureClass = place.category;
    row.x = row.footX = place.x;
    row.y = row.footY = place.y;
    row.distance = distance;
    return 1;
}

void SearchResultBuffer::MatchMyPoiPrefix(const WCHAR* text) {
    // An empty text has to stop here: comparing zero characters would find every place equal.
    if (m_store == nullptr || text == nullptr || text[0] == 0) return;
    const size_t length = WStrLen(text);
    for (int i = 0; i < m_store->Count() && LocalRoomLeft(); ++i) {
        if (WStrNICmp(m_store->At(i)->entry.name, text, length) == 0) AppendPlace(i, 0);
    }
}

void SearchResultBuffer::MatchMyPoiKeywords(const SearchRequest& request) {
    if (m_store == nullptr) return;
    // Limits the count to the size of the texts array, whatever the request says.
    const int keywords = request.keywordCount < kMaxSearchTexts ? request.keywordCount : kMaxSearchTexts;
    for (int i = 0; i < m_store->Count() && LocalRoomLeft(); ++i) {
        // The 65th unit guarantees a terminator for the substring search, even if the stored name
        // fills all 64.
        WCHAR name[65] = {};
        WStrCopyN(name, 65, m_store->At(i)->entry.name, 64);
        for (int k = 0; k < keywords; ++k) {
            // An empty keyword would match every name.
            if (request.texts[k][0] != 0 && WStrIStr(name, request.texts[k]) != nullptr) {
                AppendPlace(i, 0);
                // One hit is enough; a place whose name holds two of the keywords must not be
                // listed twice.
                break;
            }
        }
    }
}

void SearchResultBuffer::MatchMyPoiNearby(int32_t x, int32_t y, int32_t radius, int category) {
    if (m_store == nullptr || m_map == nullptr || radius <= 0) return;
    for (int i = 0; i < m_store->Count() && LocalRoomLeft(); ++i) {
        const MyPoiEntry& place = m_store->At(i)->entry;
        if (category != -1 && place.category != category) continue;
        // Compared in whole metres: with a radius of 500, a place at 499 is taken and one at 500
        // is not.
        const auto metres = static_cast<int32_t>(m_map->Distance(x, y, place.x, place.y));
        if (metres < radius) AppendPlace(i, metres);
    }
}

void SearchResultBuffer::MatchMyPoiCategory(int category) {
    if (m_store == nullptr) return;
    // Only the low byte counts, so 299 looks for category 43. Unlike in the nearby match, -1 does
    // not mean any category here; it becomes 255.
    const auto wanted = static_cast<BYTE>(category & 0xFF);
    for (int i = 0; i < m_store->Count() && LocalRoomLeft(); ++i) {
        if (m_store->At(i)->entry.category == wanted) AppendPlace(i, 0);
    }
}

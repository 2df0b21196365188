/*
 * Tests a buffer that collects rows from two sources: places the user stored, found by its own
 * match calls, and results handed over by the map engine. A test appends places to the store,
 * calls Reload to read them back and connect the store and map to the buffer, then runs a match
 * and inspects the rows. Reload has to come after the last Add and before the first match, because
 * it is what calls SetSources.
 */
#include "places/SearchResultBuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "PlatformTestRoot.h"
#include "engine/MapDatabase.h"
#include "places/MyPoiStore.h"
#include "wstr.h"

namespace {

MyPoiEntry Place(int32_t x, int32_t y, const WCHAR* name, BYTE category = 43) {
    MyPoiEntry e{};
    e.x = x;
    e.y = y;
    WStrCopy(e.name, 64, name);
    e.category = category;
    return e;
}

class SearchResultBufferTest : public ::testing::Test {
protected:
    void SetUp() override { store.SetPath(u"\\NVRV7POI.dat"); }
    // A failed ASSERT leaves only this helper, so the test body carries on with the place absent.
    void Add(const MyPoiEntry& e) { ASSERT_EQ(store.Append(&e), 1); }
    void Reload() {
        // Emptying the store first means that matches see what Append left in the file, not
        // entries still in memory.
        store.Clear();
        store.Load();
        buffer.SetSources(&store, &map);
    }
    std::vector<SearchResult> EngineRows(int count, int32_t kind) {
        std::vector<SearchResult> rows(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            rows[static_cast<size_t>(i)].kind = kind;
            rows[static_cast<size_t>(i)].key = i;
        }
        return rows;
    }

    platform::ScopedDeviceRoot root;
    MyPoiStore store;
    MapDatabase map;  // only measures distances
    SearchResultBuffer buffer;
};

TEST_F(SearchResultBufferTest, LocalMatchesStopAt99AndEngineRowsFillTo200) {
    for (int i = 0; i < 100; ++i) Add(Place(121000000 + i, 25000000, u"Shop"));
    Reload();
    buffer.MatchMyPoiPrefix(u"sh");
    EXPECT_EQ(buffer.Count(), 99);
    auto pois = EngineRows(100, 0);
    auto lines = EngineRows(100, 1);
    auto areas = EngineRows(5, 2);
    // The struct carries raw pointers into the three vectors, so they must stay alive and keep
    // their size until the append is done.
    SearchResults results{100, 100, 5, pois.data(), lines.data(), areas.data()};
    // The 99 places and 100 POIs make 199 rows, so one line reaches the limit of 200 and the other
    // 99 lines and the areas are dropped.
    buffer.AppendEngineResults(results);
    ASSERT_EQ(buffer.Count(), 200);
    EXPECT_EQ(buffer.Row(99)->kind, 0);   // engine POIs follow the places
    EXPECT_EQ(buffer.Row(198)->kind, 0);
    EXPECT_EQ(buffer.Row(199)->kind, 1);  // one line fits, no area
    EXPECT_EQ(buffer.Row(200), nullptr);
    EXPECT_EQ(buffer.Row(-1), nullptr);
    buffer.Clear();
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_EQ(buffer.Row(0), nullptr);
}

TEST_F(SearchResultBufferTest, PlaceRowsCarryPositionInBothFields) {
    Add(Place(121500000, 25040000, u"Home Base", 7));
    Reload();
    buffer.MatchMyPoiCategory(0x107);  // the low byte counts
    ASSERT_EQ(buffer.Count(), 1);
    const SearchResult& row = *buffer.Row(0);
    EXPECT_EQ(row.kind, 0);
    EXPECT_EQ(WStrCmp(row.name, u"Home Base"), 0);
    EXPECT_EQ(row.featureClass, 7);
    EXPECT_EQ(row.x, 121500000);
    EXPECT_EQ(row.footX, 121500000);
    EXPECT_EQ(row.y, 25040000);
    EXPECT_EQ(row.footY, 25040000);
    EXPECT_EQ(row.distance, 0);
    EXPECT_EQ(buffer.Holds(&row), 1);
    SearchResult other{};
    EXPECT_EQ(buffer.Holds(&other), 0);
}

TEST_F(SearchResultBufferTest, LocalMatches) {
    Add(Place(121500000, 25040000, u"Taipei Station", 5));
    // Coordinates are millionths of a degree: 1000 units of longitude at latitude 25 come to about
    // 100 m, inside the 500 m radius used below.
    Add(Place(121501000, 25040000, u"Tea House", 6));   // about 100 m east
    Add(Place(121600000, 25040000, u"Far Cafe", 5));    // about 10 km east
    Reload();
    struct Case {
        const char* name;
        void (*match)(SearchResultBuffer&);
        std::vector<std::u16string> names;
    };
    // Expected names stand in the order the places were added. Radius 0 finds nothing even at a
    // place's exact position, and one matching keyword is enough: "Far Cafe" has no "house".
    const Case cases[] = {
        {"prefix any case", [](SearchResultBuffer& b) { b.MatchMyPoiPrefix(u"tA"); }, {u"Taipei Station"}},
        {"empty prefix", [](SearchResultBuffer& b) { b.MatchMyPoiPrefix(u""); }, {}},
        {"nearby any category", [](SearchResultBuffer& b) { b.MatchMyPoiNearby(121500000, 25040000, 500, -1); },
         {u"Taipei Station", u"Tea House"}},
        {"nearby one category", [](SearchResultBuffer& b) { b.MatchMyPoiNearby(121500000, 25040000, 500, 6); },
         {u"Tea House"}},
        {"nearby radius 0", [](SearchResultBuffer& b) { b.MatchMyPoiNearby(121500000, 25040000, 0, -1); }, {}},
        {"category", [](SearchResultBuffer& b) { b.MatchMyPoiCategory(5); }, {u"Taipei Station", u"Far Cafe"}},
        {"keywords", [](SearchResultBuffer& b) {
             SearchRequest r = MakeSearchRequest(kSearchKeywords, u"cafe");
             WStrCopy(r.texts[1], kSearchTextLength, u"HOUSE");
             r.keywordCount = 2;
             b.MatchMyPoiKeywords(r);
         }, {u"Tea House", u"Far Cafe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        buffer.Clear();
        c.match(buffer);
        // This check must be fatal: with surplus rows the loop would index past the end of
        // c.names.
        ASSERT_EQ(buffer.Count(), static_cast<int>(c.names.size()));
        for (int i = 0; i < buffer.Count(); ++i) EXPECT_EQ(std::u16string(buffer.Row(i)->name), c.names[static_cast<size_t>(i)]);
    }
    buffer.Clear();
    buffer.MatchMyPoiNearby(121500000, 25040000, 500, -1);
    EXPECT_GT(buffer.Row(1)->distance, 80);
    EXPECT_LT(buffer.Row(1)->distance, 120);
}

TEST_F(SearchResultBufferTest, NoStoreMatchesNothing) {
    // Null sources are allowed, and the match calls must then add no rows.
    buffer.SetSources(nullptr, nullptr);
    buffer.MatchMyPoiPrefix(u"a");
    buffer.MatchMyPoiCategory(43);
    buffer.MatchMyPoiNearby(0, 0, 100, -1);
    EXPECT_EQ(buffer.Count(), 0);
}

}  // namespace

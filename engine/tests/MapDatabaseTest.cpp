/*
 * Exercises the MapDatabase facade with no map open, with one open and in the middle of route
 * planning. One table pairs each guarded operation with a check for its closed value. That table
 * runs against databases that are closed for different reasons, and again from inside a planner
 * callback, where an open map must look closed. The fixture writes a sound map and a damaged copy
 * before each test.
 */
#include "engine/MapDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/tests/TestMaps.h"
#include "wstr.h"

namespace {

const ScreenSetup kScreen{240, 320, 0, 0};

// The check returns a bool instead of asserting, so one test can expect it to hold and another can
// count how often it does.
struct ClosedAnswer {
    const char* operation;
    std::function<bool(MapDatabase&)> givesClosedValue;
};

// Every guarded operation and the value it must give while no map is open.
std::vector<ClosedAnswer> ClosedAnswers() {
    // The closed values differ between lookups: FindSection gives -1, but FindCounty and FindTown
    // give 0, which on an open map is also the index of a first match. A caller cannot tell the
    // two apart by the result alone.
    return {
        {"WorldToScreen", [](MapDatabase& db) { return db.WorldToScreen(121000000, 25000000) == MapPoint{0, 0}; }},
        {"ScreenToWorld", [](MapDatabase& db) { return db.ScreenToWorld(10, 10) == MapPoint{0, 0}; }},
        {"AspectAt", [](MapDatabase& db) { return db.AspectAt(121000000, 25000000) == 0.0f; }},
        {"CountyCount", [](MapDatabase& db) { return db.CountyCount() == 0; }},
        {"CountyName", [](MapDatabase& db) { return db.CountyName(0) == nullptr; }},
        {"TownCount", [](MapDatabase& db) { return db.TownCount(0) == 0; }},
        {"TownName", [](MapDatabase& db) { return db.TownName(0, 0) == nullptr; }},
        {"TownPosition", [](MapDatabase& db) { return db.TownPosition(0, 0) == MapPoint{0, 0}; }},
        {"FindCounty", [](MapDatabase& db) { return db.FindCounty(u"臺北市") == 0; }},
        {"FindTown", [](MapDatabase& db) { return db.FindTown(0, u"中正區") == 0; }},
        {"SectionCount", [](MapDatabase& db) { return db.SectionCount(1) == 0; }},
        {"SectionName", [](MapDatabase& db) { return db.SectionName(1, 0) == nullptr; }},
        {"FindSection", [](MapDatabase& db) { return db.FindSection(1, u"Freeway") == -1; }},
        {"PoiTableEnabled", [](MapDatabase& db) { return db.PoiTableEnabled(0) == 0; }},
        {"PlanRoute", [](MapDatabase& db) { return db.PlanRoute(RoadSnap{}, RoadSnap{}, AvoidDescriptor{}) == 0; }},
        {"GetDisplayLists", [](MapDatabase& db) { return db.GetDisplayLists() == nullptr; }},
        {"QueryView",
         [](MapDatabase& db) {
             ViewWindow w{};
             // A value set beforehand shows that a refused query leaves the caller's window as it
             // was.
             w.centreX = 190000000;
             return db.QueryView(w) == 0 && w.centreX == 190000000;
         }},
        {"GetRouteOverlay", [](MapDatabase& db) { return db.GetRouteOverlay() == nullptr; }},
        {"BuildRouteOverlay",
         [](MapDatabase& db) {
             ComputedRoute route{};
             return db.BuildRouteOverlay(ViewWindow{}, &route) == 0;
         }},
        {"Identify",
         [](MapDatabase& db) {
             SearchResult r{};
             // Likewise, a refused Identify must not clear or overwrite the caller's result.
             r.key = 9;
             return db.Identify(1, 1, &r, 5, 5, 1) == 0 && r.key == 9;
         }},
        {"HasData", [](MapDatabase& db) { return db.HasData(0) == 0 && db.HasData(1) == 0; }},
        {"AreaInfo", [](MapDatabase& db) { SearchResult r{}; return db.AreaInfo(0, &r) == 0; }},
        {"LineInfo", [](MapDatabase& db) { SearchResult r{}; return db.LineInfo(0, &r) == 0; }},
        {"LineGeometry", [](MapDatabase& db) { return db.LineGeometry(0) == nullptr; }},
    };
}

class MapDatabaseTest : public DeviceRootFixture {
protected:
    void SetUp() override {
        DeviceRootFixture::SetUp();
        Write(u"\\map.Q37", mapwriter::BuildMapImage(SmallMapModel()));
        auto bad = mapwriter::BuildMapImage(SmallMapModel());
        // Inverting the first header byte is enough to make Open refuse the file.
        bad[0] ^= 0xFF;
        Write(u"\\bad.Q37", bad);
    }
};

TEST_F(MapDatabaseTest, ClosedFacadeGivesFixedAnswers) {
    MapDatabase neverOpened;
    MapDatabase failedOpen;
    ASSERT_EQ(failedOpen.Open(u"\\bad.Q37", kScreen, 1), 0);
    MapDatabase closedAgain;
    ASSERT_EQ(closedAgain.Open(u"\\map.Q37", kScreen, 1), 1);
    closedAgain.Close();
    // The three ways to have no map must be indistinguishable: no open yet, an open that failed,
    // and an open followed by a close.
    for (MapDatabase* db : {&neverOpened, &failedOpen, &closedAgain}) {
        for (const ClosedAnswer& answer : ClosedAnswers()) {
            SCOPED_TRACE(answer.operation);
            EXPECT_TRUE(answer.givesClosedValue(*db));
        }
    }
    // A failed open still needs its Close before the check that nothing is held.
    failedOpen.Close();
    ExpectNothingHeld();
}

TEST_F(MapDatabaseTest, UnguardedOperationsAnswerWhileClosed) {
    MapDatabase db;
    // Coordinates are millionths of a degree: 1000 units of latitude are 0.001 degree, about 111.1
    // m.
    EXPECT_NEAR(db.Distance(121000000, 25000000, 121000000, 25001000), 111.1, 0.2);
    EXPECT_EQ(db.Header().sectionCount, 0);  // zero-filled before the first open
    BYTE header[2048] = {};
    EXPECT_EQ(db.ProbeMapFile(u"\\map.Q37", header), 1);
}

TEST_F(MapDatabaseTest, OpenFacadeForwardsToTheTables) {
    MapDatabase db;
    ASSERT_EQ(db.Open(u"\\map.Q37", kScreen, 1), 1);
    EXPECT_EQ(db.CountyCount(), 3);
    EXPECT_EQ(Utf16ToUtf8(db.CountyName(1)), "新北市");
    EXPECT_EQ(db.TownCount(0), 2);
    EXPECT_EQ(Utf16ToUtf8(db.TownName(0, 1)), "大安區");
    EXPECT_EQ(db.TownPosition(2, 0), (MapPoint{120690000, 24140000}));
    EXPECT_EQ(db.FindCounty(u"臺中市"), 2);
    // With a map open an unknown name gives -1, not the 0 of a closed database.
    EXPECT_EQ(db.FindCounty(u"nowhere"), -1);
    EXPECT_EQ(db.FindTown(0, u"中正區"), 0);
    EXPECT_EQ(db.SectionCount(0), 2);
    EXPECT_EQ(Utf16ToUtf8(db.SectionName(0, 1)), "Fuel");
    EXPECT_EQ(db.FindSection(2, u"Park"), 0);
    EXPECT_EQ(db.PoiTableEnabled(0), 1);
    EXPECT_EQ(db.PoiTableEnabled(1), 0);
    EXPECT_EQ(Utf16ToUtf8(db.Header().mapId), "TESTMAP0001");
    EXPECT_EQ(db.HasData(1), 0);  // no door-number table
    EXPECT_EQ(db.HasData(2), 0);
    db.SetScreen(ScreenSetup{320, 240, 160, 120});
    ViewWindow w{};
    w.centreX = 121000000;
    w.centreY = 25000000;
    // 32000 units over 320 pixels and 24000 over 240 both make 100 units a pixel. Screen corner
    // (0, 0) is 160 pixels west and 120 north of the centre, so x is 121000000 - 16000 and y is
    // 25000000 + 12000.
    w.width = 32000;
    w.height = 24000;
    ASSERT_EQ(db.QueryView(w), 1);
    EXPECT_EQ(db.WorldToScreen(121000000, 25000000), (MapPoint{160, 120}));
    EXPECT_EQ(db.ScreenToWorld(0, 0), (MapPoint{120984000, 25012000}));
    // The ratio of a degree of latitude to one of longitude is 1 / cos(25°), about 1.103.
    EXPECT_NEAR(db.AspectAt(121000000, 25000000), 1.1f, 0.01f);
    ASSERT_NE(db.GetDisplayLists(), nullptr);
    db.Close();
    EXPECT_EQ(db.CountyCount(), 0);
    ExpectNothingHeld();
}

TEST_F(MapDatabaseTest, PlanningMakesEveryOtherCallSeeAClosedMap) {
    MapDatabase db;
    ASSERT_EQ(db.Open(u"\\map.Q37", kScreen, 1), 1);
    // The planner's result must come back unchanged, failures included, and the map must be usable
    // again after each of them.
    for (int plannerResult : {1, -1, -5, -6}) {
        SCOPED_TRACE(plannerResult);
        int closedAnswers = 0;
        db.Engine().SetPlannerForTesting([&](const RoadSnap&, const RoadSnap&, const AvoidDescriptor&) {
            // The table contains PlanRoute itself, so a nested call has to return 0. If it reached
            // the planner instead, this callback would call itself without end.
            for (const ClosedAnswer& answer : ClosedAnswers()) {
                closedAnswers += answer.givesClosedValue(db) ? 1 : 0;
            }
            return plannerResult;
        });
        EXPECT_EQ(db.PlanRoute(RoadSnap{}, RoadSnap{}, AvoidDescriptor{}), plannerResult);
        EXPECT_EQ(closedAnswers, static_cast<int>(ClosedAnswers().size()));
        // The closed look ends with the planning: the same database answers from its tables again
        // without a new Open.
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(db.CountyCount(), 3);
    }
}

}  // namespace

namespace {

TEST_F(MapDatabaseTest, DoorNumberTablesNeedRecords) {
    struct Case {
        const char16_t* table;
        size_t records;
        int hasDoors;
    };
    // The name match is case-sensitive and needs more than the bare word: tpdoor and Door are
    // refused even with a record, while KSDoor2 shows that a trailing digit is accepted. A
    // matching name with no records counts as no data.
    const Case cases[] = {{u"TPDoor", 1, 1}, {u"KSDoor2", 3, 1}, {u"TCDoor", 0, 0}, {u"tpdoor", 1, 0}, {u"Door", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.table));
        auto model = BaseMapModel();
        // The records are default-made, since only their number matters here.
        model.sections.push_back(PoiSection(c.table, std::vector<mapwriter::Poi>(c.records)));
        Write(u"\\doors.Q37", mapwriter::BuildMapImage(model));
        MapDatabase db;
        // Opened without routing, so the map needs no area layer.
        ASSERT_EQ(db.Open(u"\\doors.Q37", kScreen, 0), 1);
        EXPECT_EQ(db.HasData(1), c.hasDoors);
        // The next pass writes the same path again, so the map is closed first.
        db.Close();
    }
}

}  // namespace

// The facade's road-graph, planning and learned-road operations.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/MapDatabase.h"
#include "engine/tests/RoutingMaps.h"
#include "engine/tests/TestMaps.h"

namespace {

constexpr int32_t kX0 = 121000000;
constexpr int32_t kY0 = 25000000;

class RoutingFacadeTest : public DeviceRootFixture {
protected:
    // The grid has 9 nodes and 12 two-way roads of class 7. Build() also fills m_net.linkIds, so
    // the tests may read link ids only after this call. The id passed in replaces the one Build()
    // sets. A failed ASSERT here leaves only this helper, not the calling test.
    void OpenGrid(const char16_t* mapId = u"ROUTEMAP01") {
        AddGrid(m_net, 3, 3, kX0, kY0, 1000);
        mapwriter::MapModel model = m_net.Build();
        model.header.mapId = mapId;
        Write(u"\\grid.Q37", mapwriter::BuildMapImage(model));
        ASSERT_EQ(m_db.Open(u"\\grid.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
    }
    TestNetwork m_net;
    MapDatabase m_db;
};

TEST_F(RoutingFacadeTest, ClosedFacadeRefusesEveryRoutingCall) {
    RoadNode node;
    RoadSnap snap;
    SearchResult road{};
    int32_t link = 0, count = 0;
    // The calls refuse in different ways, a 0 or a null pointer, so each case compares with its
    // own refusal value and the loop needs only a bool.
    struct Case {
        const char* name;
        std::function<bool()> closedAnswer;
    };
    const Case cases[] = {
        {"ReadNode", [&] { return m_db.ReadNode(0, &node) == 0; }},
        {"LinkEndNodes", [&] { return m_db.LinkEndNodes(road, &node, &node) == 0; }},
        {"IsRoadClass", [&] { return m_db.IsRoadClass(0) == 0; }},
        {"SnapToRoad", [&] { return m_db.SnapToRoad(kX0, kY0, 0, 0, &snap) == 0; }},
        {"GetRouteItems", [&] { return m_db.GetRouteItems() == nullptr; }},
        {"OpenLearningDb", [&] { return m_db.OpenLearningDb(u"\\") == 0; }},
        {"ForgetLearned", [&] { return m_db.ForgetLearned(0) == 0; }},
        {"LearnLink", [&] { return m_db.LearnLink(1) == 0; }},
        {"GetLearned", [&] { return m_db.GetLearned(0, &link, &count) == 0; }},
        {"LearnedCount", [&] { return m_db.LearnedCount() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.closedAnswer());
    }
    // These calls are made for their effect only; with no map open they simply have to return.
    m_db.CloseLearningDb();
    m_db.ClearLearningDb();
    m_db.RaiseLearned(0);
    m_db.LowerLearned(0);
}

TEST_F(RoutingFacadeTest, PlansThroughTheFacadeAndHandsOutTheResult) {
    OpenGrid();
    RoadSnap start{}, end{};
    // The start lies 20 units off the road between nodes 0 and 1, the end 20 units off the road
    // between nodes 5 and 8, so the route has to pass through nodes of the grid.
    ASSERT_EQ(m_db.SnapToRoad(kX0 + 300, kY0 + 20, 0, 0, &start), 1);
    ASSERT_EQ(m_db.SnapToRoad(kX0 + 2000 - 20, kY0 + 1700, 0, 0, &end), 1);
    EXPECT_EQ(m_db.PlanRoute(start, end, AvoidDescriptor{0, nullptr, 0, -1}), 1);
    const PlanResult* result = m_db.GetRouteItems();
    ASSERT_NE(result, nullptr);
    ASSERT_GE(result->pathCount, 3);
    // The first path entry is the start, which no link leads to; nodes are read from entry 1 on.
    EXPECT_EQ(result->path[0].linkId, -1);
    EXPECT_EQ(result->end.linkId, end.linkId);
    RoadNode node;
    EXPECT_EQ(m_db.ReadNode(result->path[1].nodeId, &node), 1);
    // The network has line layers for classes 0 to 11, so 11 is still a class and 12 is not.
    EXPECT_EQ(m_db.IsRoadClass(11), 1);
    EXPECT_EQ(m_db.IsRoadClass(12), 0);
    EXPECT_EQ(m_db.Engine().Graph().NodeCount(), 9);
    m_db.Close();
    EXPECT_FALSE(m_db.Engine().Graph().IsAttached());
    EXPECT_FALSE(m_db.Engine().Routing().IsOpen());
}

TEST_F(RoutingFacadeTest, LearnedRoadsLiveInTheInstallDirectoryUnderTheMapId) {
    OpenGrid();
    std::filesystem::create_directory(m_root.Path() + "/Install");
    ASSERT_EQ(m_db.OpenLearningDb(u"\\Install"), 1);
    EXPECT_EQ(m_db.LearnLink(m_net.linkIds[0]), 1);
    // Learning the same link again raises its count instead of adding a second entry, hence the 2
    // below.
    EXPECT_EQ(m_db.LearnLink(m_net.linkIds[0]), 1);
    EXPECT_TRUE(std::filesystem::exists(m_root.Path() + "/Install/ROUTEMAP01.fldb"));
    int32_t link = 0, count = 0;
    ASSERT_EQ(m_db.GetLearned(0, &link, &count), 1);
    EXPECT_EQ(link, m_net.linkIds[0]);
    EXPECT_EQ(count, 2);
    // From 2, one step up and two down leave 1.
    m_db.RaiseLearned(0);
    m_db.LowerLearned(0);
    m_db.LowerLearned(0);
    ASSERT_EQ(m_db.GetLearned(0, &link, &count), 1);
    EXPECT_EQ(count, 1);
    m_db.ClearLearningDb();
    EXPECT_EQ(m_db.LearnedCount(), 0);
    // Clearing empties the database but keeps its file, at 36 bytes.
    EXPECT_EQ(std::filesystem::file_size(m_root.Path() + "/Install/ROUTEMAP01.fldb"), 36u);
    m_db.CloseLearningDb();
    EXPECT_EQ(m_db.LearnLink(m_net.linkIds[0]), 0);
}

TEST_F(RoutingFacadeTest, AMapIdThatIsNoBareNameOpensNoLearnedRoads) {
    // The map id becomes the file name, and one with path separators would lead out of the install
    // directory. The map itself still opens; only learned roads are refused.
    OpenGrid(u"..\\..\\evil");
    EXPECT_EQ(m_db.OpenLearningDb(u"\\Install"), 0);
    EXPECT_EQ(m_db.LearnLink(m_net.linkIds[0]), 0);
}

}  // namespace

// The road graph and the forbidden turns read from writer-made blocks.

#include <gtest/gtest.h>

#include <vector>

#include "engine/RoadGraph.h"
#include "engine/SearchResult.h"
#include "engine/TurnRestrictionTable.h"
#include "tools/mapwriter/RoadGraphWriter.h"

namespace {

using mapwriter::GraphLink;
using mapwriter::GraphNode;
using mapwriter::TurnBan;

GraphNode Node(int32_t x, int32_t y) {
    GraphNode n;
    n.x = x;
    n.y = y;
    return n;
}

TEST(RoadGraphTest, AttachRefusesBadBlocks) {
    std::vector<GraphNode> nodes = {Node(0, 0), Node(10, 0)};
    mapwriter::AddTwoWayRoad(nodes, 0, 1, 7, 100, 3);
    const std::vector<uint8_t> good = mapwriter::BuildRoadGraphBlock(nodes);
    RoadGraph graph;
    ASSERT_EQ(graph.Attach(good.data(), good.size()), 1);
    EXPECT_EQ(graph.NodeCount(), 2);
    EXPECT_EQ(graph.BlockSize(), good.size());

    struct Case {
        const char* name;
        std::vector<uint8_t> block;
    };
    std::vector<uint8_t> badMagic = good;
    badMagic[0] ^= 1;
    std::vector<uint8_t> truncatedTables(good.begin(), good.begin() + 12);
    const Case cases[] = {
        {"no nodes", mapwriter::BuildRoadGraphBlock({})},
        {"wrong magic", badMagic},
        {"node tables past the end", truncatedTables},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graph.Attach(c.block.data(), c.block.size()), 0);
        EXPECT_FALSE(graph.IsAttached());
        EXPECT_EQ(graph.NodeCount(), 0);
    }
    // The last record cut off: the tables fit, the record does not.
    ASSERT_EQ(graph.Attach(good.data(), good.size() - 1), 1);
    EXPECT_EQ(graph.BlockSize(), 0u);
    RoadNode node;
    EXPECT_EQ(graph.ReadNode(1, &node), 0);
    EXPECT_EQ(graph.ReadNode(0, &node), 1);
}

TEST(RoadGraphTest, ReadNodeDecodesAndKeepsAtMostThirteenLinks) {
    std::vector<GraphNode> nodes = {Node(-5, 7), Node(20, 30)};
    for (int i = 0; i < 15; ++i) {
        nodes[0].links.push_back(GraphLink{1, 100 + i, uint32_t(10 + i), uint32_t(i % 12)});
    }
    const std::vector<uint8_t> block = mapwriter::BuildRoadGraphBlock(nodes);
    RoadGraph graph;
    ASSERT_EQ(graph.Attach(block.data(), block.size()), 1);
    RoadNode node;
    ASSERT_EQ(graph.ReadNode(0, &node), 1);
    EXPECT_EQ(node.x, -5);
    EXPECT_EQ(node.y, 7);
    EXPECT_EQ(node.id, 0);
    EXPECT_EQ(node.linkCount, 15);
    EXPECT_EQ(node.UsableLinks(), 13);
    EXPECT_EQ(node.links[12].linkId, 112);
    EXPECT_EQ(RoadGraph::LinkLength(node.links[12].lengthAndClass), 22u);
    EXPECT_EQ(RoadGraph::LinkClass(node.links[12].lengthAndClass), 0u);
    EXPECT_EQ(RoadGraph::LinkClass(node.links[11].lengthAndClass), 11u);
    // Indices at or above n, and negative ones, leave the record untouched.
    RoadNode untouched;
    untouched.x = 4242;
    EXPECT_EQ(graph.ReadNode(2, &untouched), 0);
    EXPECT_EQ(graph.ReadNode(-1, &untouched), 0);
    EXPECT_EQ(untouched.x, 4242);
    EXPECT_EQ(graph.HasLinkTo(0, 1), 1);
    EXPECT_EQ(graph.HasLinkTo(1, 0), 0);
    EXPECT_EQ(graph.HasLinkTo(7, 0), 0);
}

// Nodes in x order: 3 (x 0), 1 (x 100), 0 (x 200), 2 (x 300), 4 (x 300, no links).
class RoadGraphSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_nodes = {Node(200, 0), Node(100, 0), Node(300, 0), Node(0, 0), Node(300, 0)};
        mapwriter::AddTwoWayRoad(m_nodes, 1, 0, 11, 100, 7);  // stored at nodes 1 and 0
        mapwriter::AddTwoWayRoad(m_nodes, 0, 2, 12, 100, 7);
        mapwriter::AddOneWayRoad(m_nodes, 3, 1, 13, 100, 7);
        m_block = mapwriter::BuildRoadGraphBlock(m_nodes);
        ASSERT_EQ(m_graph.Attach(m_block.data(), m_block.size()), 1);
    }
    std::vector<GraphNode> m_nodes;
    std::vector<uint8_t> m_block;
    RoadGraph m_graph;
};

TEST_F(RoadGraphSearchTest, FindLinkNearGivesTheNodeFirstInXOrder) {
    int32_t node = -1, neighbour = -1;
    ASSERT_EQ(m_graph.FindLinkNear(11, 100, 200, &node, &neighbour), 1);
    EXPECT_EQ(node, 1);
    EXPECT_EQ(neighbour, 0);
    ASSERT_EQ(m_graph.FindLinkNear(12, 200, 300, &node, &neighbour), 1);
    EXPECT_EQ(node, 0);
    EXPECT_EQ(m_graph.FindLinkNear(-1, 0, 300, &node, &neighbour), 0);
    EXPECT_EQ(m_graph.FindLinkNear(99, 0, 300, &node, &neighbour), 0);

    SearchResult road{};
    road.key = 13;
    road.minX = 0;
    road.maxX = 100;
    RoadNode first, second;
    ASSERT_EQ(m_graph.LinkEndNodes(road, &first, &second), 1);
    EXPECT_EQ(first.id, 3);
    EXPECT_EQ(second.id, 1);
}

TEST_F(RoadGraphSearchTest, NearestNodeTakesTheLowerXPositionOnTiesAndSkipsNodesWithoutLinks) {
    int32_t node = -1, neighbour = -1, link = -1;
    // 150 lies as far from node 1 (x 100) as from node 0 (x 200): the lower x position wins.
    ASSERT_EQ(m_graph.NearestNode(150, 0, &node, &neighbour, &link), 1);
    EXPECT_EQ(node, 1);
    EXPECT_EQ(neighbour, 0);
    EXPECT_EQ(link, 11);
    // Node 4 at x 300 has no links; node 2 at the same place is taken.
    ASSERT_EQ(m_graph.NearestNode(310, 0, &node, &neighbour, &link), 1);
    EXPECT_EQ(node, 2);
    // Nothing within 50000 units.
    EXPECT_EQ(m_graph.NearestNode(150, 60000, &node, &neighbour, &link), 0);
    RoadNode first, second;
    ASSERT_EQ(m_graph.NearestNodeLink(0, 5, &first, &second, &link), 1);
    EXPECT_EQ(first.id, 3);
    EXPECT_EQ(second.id, 1);
    EXPECT_EQ(link, 13);
}

TEST(RoadGraphTest, NearestNodeFailsWithoutANodeInTheWindow) {
    std::vector<GraphNode> nodes = {Node(0, 0), Node(1000000, 0)};
    mapwriter::AddTwoWayRoad(nodes, 0, 1, 1, 100, 7);
    const std::vector<uint8_t> block = mapwriter::BuildRoadGraphBlock(nodes);
    RoadGraph graph;
    ASSERT_EQ(graph.Attach(block.data(), block.size()), 1);
    int32_t node = -1, neighbour = -1, link = -1;
    EXPECT_EQ(graph.NearestNode(500000, 0, &node, &neighbour, &link), 0);
    EXPECT_EQ(graph.NearestNode(1000, 0, &node, &neighbour, &link), 1);
}

// The binary search over node x stops at whichever equal x it meets first: nodes of the same x
// at either end of a window are still searched.
TEST(RoadGraphTest, NodesOfEqualXAtTheWindowEdgesAreSearched) {
    constexpr int kRun = 6;
    std::vector<GraphNode> nodes;
    for (int k = 0; k < kRun; ++k) {
        nodes.push_back(Node(-2500, 10 * k));          // the low end of the window around x 0
        nodes.push_back(Node(2500, 100000 + 10 * k));  // the high end
    }
    for (int k = 0; k < kRun; ++k) {
        mapwriter::AddTwoWayRoad(nodes, 2 * k, 2 * k + 1, 500 + k, 100, 7);
    }
    // Vertical one-way roads all at x 1000000, deeper than the five positions of slack.
    const int32_t firstVertical = int32_t(nodes.size());
    constexpr int kVertical = 8;
    for (int k = 0; k < kVertical; ++k) {
        nodes.push_back(Node(1000000, 200 * k));
        nodes.push_back(Node(1000000, 200 * k + 100));
        mapwriter::AddOneWayRoad(nodes, firstVertical + 2 * k, firstVertical + 2 * k + 1, 900 + k, 100, 7);
    }
    const std::vector<uint8_t> block = mapwriter::BuildRoadGraphBlock(nodes);
    RoadGraph graph;
    ASSERT_EQ(graph.Attach(block.data(), block.size()), 1);
    for (int k = 0; k < kRun; ++k) {
        SCOPED_TRACE(k);
        int32_t node = -1, neighbour = -1, link = -1;
        ASSERT_EQ(graph.NearestNode(0, 10 * k, &node, &neighbour, &link), 1);
        EXPECT_EQ(node, 2 * k);
        ASSERT_EQ(graph.NearestNode(0, 100000 + 10 * k, &node, &neighbour, &link), 1);
        EXPECT_EQ(node, 2 * k + 1);
    }
    for (int k = 0; k < kVertical; ++k) {
        SCOPED_TRACE(k);
        int32_t node = -1, neighbour = -1;
        ASSERT_EQ(graph.FindLinkNear(900 + k, 1000000, 1000000, &node, &neighbour), 1);
        EXPECT_EQ(node, firstVertical + 2 * k);
        EXPECT_EQ(neighbour, firstVertical + 2 * k + 1);
    }
}

TEST(TurnRestrictionTableTest, FindsEveryPairOfAFromLink) {
    const std::vector<TurnBan> bans = {{5, 50}, {2, 20}, {5, 51}, {0xFFFFFFF0u, 1}, {5, 52}, {9, 90}};
    // The writer's block is in from-link order and read in place; a block from another writer in
    // the given order is sorted at open and answers the same.
    std::vector<uint8_t> unsorted = mapwriter::BuildTurnRestrictionBlock({});
    unsorted[4] = uint8_t(bans.size());
    for (const TurnBan& ban : bans) {
        for (uint32_t v : {ban.fromLink, ban.toLink}) {
            for (int b = 0; b < 4; ++b) {
                unsorted.push_back(uint8_t(v >> (8 * b)));
            }
        }
    }
    for (const std::vector<uint8_t>& block : {mapwriter::BuildTurnRestrictionBlock(bans), unsorted}) {
        TurnRestrictionTable table;
        ASSERT_EQ(table.Load(block.data(), block.size()), 1);
        EXPECT_EQ(table.PairCount(), 6);
        EXPECT_EQ(table.FindFirst(5), 1);
        EXPECT_EQ(table.FindFirst(6), -1);
        EXPECT_EQ(table.IsForbidden(5, 52), 1);  // not the first pair of from-link 5
        EXPECT_EQ(table.IsForbidden(5, 50), 1);
        EXPECT_EQ(table.IsForbidden(5, 53), 0);
        EXPECT_EQ(table.IsForbidden(20, 2), 0);
        EXPECT_EQ(table.IsForbidden(int32_t(0xFFFFFFF0u), 1), 1);  // ids compare unsigned
        table.Unload();
        EXPECT_FALSE(table.IsLoaded());
        EXPECT_EQ(table.IsForbidden(5, 50), 0);
    }
}

TEST(TurnRestrictionTableTest, BadBlocksLeaveNoRestrictions) {
    std::vector<uint8_t> badMagic = mapwriter::BuildTurnRestrictionBlock({{1, 2}});
    badMagic[3] ^= 0x10;
    std::vector<uint8_t> cut = mapwriter::BuildTurnRestrictionBlock({{1, 2}, {3, 4}});
    cut.resize(cut.size() - 1);
    for (const auto* block : {&badMagic, &cut}) {
        TurnRestrictionTable table;
        EXPECT_EQ(table.Load(block->data(), block->size()), 0);
        EXPECT_FALSE(table.IsLoaded());
        EXPECT_EQ(table.IsForbidden(1, 2), 0);
    }
}

}  // namespace

// Rows of the instruction list over hand-made routes on a writer-made map.

#include "guidance/InstructionList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MapDatabase.h"
#include "engine/tests/TestMaps.h"
#include "guidance/ManeuverCodes.h"
#include "guidance/RouteManager.h"
#include "guidance/tests/BuiltRoadMaps.h"
#include "tools/mapwriter/RoadMapBuilder.h"

namespace {

constexpr int32_t kX0 = 121500000;
constexpr int32_t kY0 = 25000000;
constexpr int32_t kSpacing = 1000;  // units between nodes along the test road

std::u16string Text(const WCHAR* s) { return std::u16string(s); }

// Five roads in a row from west to east: A and B are 中山路 in county 1, C is 中山路 in county
// 2, D has no name (class 7 lists as its layer, 巷), E is 民生路.
class InstructionListTest : public DeviceRootFixture {
protected:
    void SetUp() override {
        DeviceRootFixture::SetUp();
        mapwriter::RoadMapBuilder builder(mapwriter::StandardLayerPlan());
        struct Spec {
            const char16_t* name;
            uint16_t county;
            uint16_t town;
        };
        const Spec specs[] = {
            {u"中山路|Zhongshan Rd", 1, 3}, {u"中山路", 1, 4}, {u"中山路", 2, 5}, {u"", 2, 5}, {u"民生路", 2, 6}};
        for (int r = 0; r < 5; ++r) {
            mapwriter::RoadSpec road;
            road.points = {{kX0 + r * kSpacing, kY0}, {kX0 + (r + 1) * kSpacing, kY0}};
            road.roadClass = 7;
            road.name = specs[r].name;
            road.county = specs[r].county;
            road.town = specs[r].town;
            m_handles.push_back(builder.AddRoad(road));
        }
        ASSERT_TRUE(WriteBuiltMap(builder, u"\\list.Q37", kX0, kY0));
        ASSERT_EQ(m_map.Open(u"\\list.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
        for (int32_t h : m_handles) {
            m_links.push_back(builder.LinkId(h));
            m_nodes.push_back(builder.RoadEnds(h).second);
        }
        m_manager.SetMap(&m_map);
    }
    void TearDown() override {
        m_manager.Route() = ComputedRoute{};
        m_map.Close();
    }

    // A route over the roads in `roads` (indices), 100 m per step, with codes at the given steps.
    void SetRoute(const std::vector<int>& roads, const std::vector<int>& codedSteps) {
        m_steps.assign(1, RouteStep{0, -1, 0});
        for (int r : roads) {
            m_steps.push_back(RouteStep{m_nodes[size_t(r)], m_links[size_t(r)], 100});
        }
        m_items.assign(m_steps.size(), ManeuverItem{0, 0, kInstructionNone, 0, 0});
        for (int s : codedSteps) {
            m_items[size_t(s)].maneuverCode = kManeuverLeft;
        }
        ComputedRoute& route = m_manager.Route();
        route.steps = m_steps.data();
        route.items = m_items.data();
        route.stepCount = int32_t(m_steps.size());
    }

    MapDatabase m_map;
    RouteManager m_manager;
    std::vector<int32_t> m_handles, m_links, m_nodes;
    std::vector<RouteStep> m_steps;
    std::vector<ManeuverItem> m_items;
};

TEST_F(InstructionListTest, BuildPairsEachRoadWithTheManoeuvreThatLeadsOntoIt) {
    InstructionList list(m_manager);
    SetRoute({0, 1, 3, 4}, {2, 3});
    list.Build(-1);
    // Rows before the first is dropped: A B (to the manoeuvre at step 2), D (step 3), E.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Current(), -1);
    const RouteInstruction* d = list.Row(0);
    EXPECT_EQ(d->kind, kRoadRow);
    EXPECT_EQ(Text(d->name), u"巷");
    EXPECT_EQ(d->county, 2);
    EXPECT_EQ(d->length, 100);
    EXPECT_EQ(d->cumulativeLength, 300);
    EXPECT_EQ(d->maneuver, &m_items[2]);
    EXPECT_EQ(d->x, 0);
    const RouteInstruction* e = list.Row(1);
    EXPECT_EQ(Text(e->name), u"民生路");
    EXPECT_EQ(e->town, 6);
    EXPECT_EQ(e->cumulativeLength, 400);
    EXPECT_EQ(e->maneuver, &m_items[3]);
    EXPECT_EQ(list.Row(2), nullptr);

    struct Case {
        const char* name;
        int keyRoad;
        int current;
    };
    const Case kCases[] = {
        {"key on the first road: the road entered at the second manoeuvre", 0, 1},
        {"key on the last road: the last row", 4, 1},
        {"key off the route", 2, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        list.Build(m_links[size_t(c.keyRoad)]);
        EXPECT_EQ(list.Current(), c.current);
        EXPECT_EQ(list.Count(), 2);
    }
}

TEST_F(InstructionListTest, BuildWithoutCodesGivesNoRowsAndNoCurrentRow) {
    InstructionList list(m_manager);
    SetRoute({0, 1, 2}, {});
    list.Build(m_links[0]);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Current(), -1);
    // A single manoeuvre leaves one row; the key on the road after it stays on that row.
    SetRoute({0, 1, 2}, {1});
    list.Build(m_links[2]);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Current(), 0);
    m_manager.Route() = ComputedRoute{};
    list.Build(-1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(InstructionListTest, RoadListGroupsByNameAndCounty) {
    InstructionList list(m_manager);
    SetRoute({0, 1, 2, 3, 4}, {3});
    list.BuildRoadList(m_links[2], 0);
    // A and B share a name and a county; C has the name in another county.
    ASSERT_EQ(list.Count(), 4);
    struct Row {
        const char16_t* name;
        int county, length, cumulative, step;
    };
    const Row kRows[] = {
        {u"中山路", 1, 200, 200, 2}, {u"中山路", 2, 100, 300, 3}, {u"巷", 2, 100, 400, 4}, {u"民生路", 2, 100, 500, 5}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const RouteInstruction* row = list.Row(i);
        EXPECT_EQ(row->kind, kRoadRow);
        EXPECT_EQ(Text(row->name), kRows[i].name);
        EXPECT_EQ(row->county, kRows[i].county);
        EXPECT_EQ(row->length, kRows[i].length);
        EXPECT_EQ(row->cumulativeLength, kRows[i].cumulative);
        EXPECT_EQ(row->maneuver, &m_items[size_t(kRows[i].step)]);
        // Placed at the row's last route node.
        EXPECT_EQ(row->x, kX0 + kRows[i].step * kSpacing);
        EXPECT_EQ(row->y, kY0);
    }
    EXPECT_EQ(list.Current(), 1);
}

TEST_F(InstructionListTest, RoadListWithStopsFramesTheRoadsWithTheStartAndTheDestination) {
    InstructionList list(m_manager);
    list.SetTextLoader([](UINT id, WCHAR* buffer, int capacity) {
        EXPECT_EQ(id, InstructionList::kUnnamedStartString);
        EXPECT_GE(capacity, 8);
        std::u16string text = u"目前位置";
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
        return int(text.size());
    });
    // Without a chosen start and without a route: only the start row, named by the resource text.
    list.BuildRoadList(-1, 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Row(0)->kind, kStopRow);
    EXPECT_EQ(Text(list.Row(0)->name), u"目前位置");
    EXPECT_EQ(list.Row(0)->maneuver, nullptr);
    EXPECT_EQ(list.Row(0)->x, 0);

    ASSERT_EQ(m_manager.SetStart(kX0 + 500, kY0 + 5, 0, 0, u"家"), 1);
    ASSERT_EQ(m_manager.AddDestination(kX0 + 4500, kY0 + 5, 0, 0, u"公司"), 1);
    SetRoute({0, 1, 2, 3, 4}, {});
    list.BuildRoadList(-1, 1);
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(Text(list.Row(0)->name), u"家");
    EXPECT_EQ(list.Row(0)->x, m_manager.Start().snap.footX);
    EXPECT_EQ(list.Row(1)->kind, kRoadRow);
    EXPECT_EQ(list.Row(5)->kind, kStopRow);
    EXPECT_EQ(Text(list.Row(5)->name), u"公司");
    EXPECT_EQ(list.Row(5)->x, m_manager.Destination(0).snap.footX);
    EXPECT_EQ(list.Row(5)->maneuver, nullptr);
}

TEST_F(InstructionListTest, RowsPastTheCapAreDropped) {
    InstructionList list(m_manager);
    std::vector<int> roads{0};
    std::vector<int> coded{1};
    for (int i = 1; i < 300; ++i) {
        roads.push_back(i % 2 == 0 ? 1 : 4);  // the names alternate
        coded.push_back(i + 1);
    }
    roads.back() = 2;
    SetRoute(roads, coded);
    list.BuildRoadList(m_links[0], 0);
    EXPECT_EQ(list.Count(), InstructionList::kMaxRows);
    EXPECT_EQ(list.Current(), 0);
    EXPECT_EQ(list.Row(254)->cumulativeLength, 25500);
    list.Build(m_links[0]);
    EXPECT_EQ(list.Count(), InstructionList::kMaxRows - 1);
    EXPECT_EQ(list.Current(), 1);
    // A key past the rows that were kept gives the last row.
    for (int withStops : {0, 1}) {
        list.BuildRoadList(m_links[2], withStops);
        EXPECT_EQ(list.Count(), InstructionList::kMaxRows);
        EXPECT_EQ(list.Current(), list.Count() - 1);
        EXPECT_EQ(list.Row(list.Count() - 1)->kind, kRoadRow);  // no room left for the destination
    }
    list.Build(m_links[2]);
    EXPECT_EQ(list.Current(), list.Count() - 1);
}

}  // namespace

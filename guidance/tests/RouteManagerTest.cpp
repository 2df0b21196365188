// The route manager over a writer-made street grid: route points, avoid slots, computing and
// the saved route file.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/MapDatabase.h"
#include "engine/tests/RoutingMaps.h"
#include "engine/tests/TestMaps.h"
#include "guidance/RouteManager.h"
#include "platform/tests/KillDuringSaves.h"
#include "winfile.h"
#include "wstr.h"

namespace {

// Drives a route manager through its cycle on a small street grid: points are snapped to roads, a
// route is computed from the start to destination 0, and the state goes to a file that a second
// manager can load. The fixture opens the grid as a map and attaches the manager to it. Two orders
// of calls matter: avoid slots are filled after the last destination is added, since adding one
// clears them, and route items are edited after Compute, which resets them. The later tests move,
// cut or damage the saved file and check what loads.
constexpr int32_t kX0 = 121000000;
constexpr int32_t kY0 = 25000000;
// A whole grid road of 1000 units has the length 100 in the graph.
constexpr int32_t kSpacing = 1000;
// Four nodes a side give 16 nodes and three roads along each row, so a road runs east from node
// (i, j) only for i from 0 to 2. Node numbers such as 99 lie outside this graph.
constexpr int kGrid = 4;
constexpr const WCHAR* kRoutePath = u"\\~rtrst.tmp";

int32_t GridX(int i) { return kX0 + i * kSpacing; }
int32_t GridY(int j) { return kY0 + j * kSpacing; }

class RouteManagerTest : public DeviceRootFixture {
protected:
    void SetUp() override {
        DeviceRootFixture::SetUp();
        AddGrid(m_net, kGrid, kGrid, kX0, kY0, kSpacing);
        Write(u"\\grid.Q37", mapwriter::BuildMapImage(m_net.Build()));
        ASSERT_EQ(m_map.Open(u"\\grid.Q37", ScreenSetup{240, 320, 120, 160}, 1), 1);
        Attach(m_manager);
    }
    void TearDown() override { m_map.Close(); }
    // Gives a manager the same map and file path as the fixture's own, so that one can load what
    // another saved. The failure counter is passed by address, so the fixture must outlive the
    // manager's use of the notice.
    void Attach(RouteManager& manager) {
        manager.SetMap(&m_map);
        manager.SetFilePath(kRoutePath);
        manager.Avoid().headingNode = -1;  // the application sets it before each compute
        manager.SetSnapFailureNotice([](void* context) { ++*static_cast<int*>(context); }, &m_snapFailures);
    }
    // Reads the file in binary mode to its end; a file that cannot be opened gives an empty
    // vector.
    std::vector<uint8_t> FileBytes(const char* name = "~rtrst.tmp") const {
        std::ifstream in(m_root.Path() + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // A point 30 units north of the middle of the horizontal road from grid node (i, j).
    static std::pair<int32_t, int32_t> OnRoad(int i, int j, int32_t along = kSpacing / 2) {
        // OnRoad(2, 2, 700) lies 2700 units east and 2030 north of the grid's corner, and its foot
        // point is 30 units south of it, on row 2.
        return {GridX(i) + along, GridY(j) + 30};
    }
    int AddDestinationAt(std::pair<int32_t, int32_t> p, const WCHAR* name = u"Place") {
        return m_manager.AddDestination(p.first, p.second, 0, 0, name);
    }
    // A failed assertion ends only this helper; the calling test goes on.
    void FillSlot(int slot, std::vector<int32_t> ids) {
        ASSERT_EQ(m_manager.AvoidSlots()[size_t(slot)].Assign(u"Road", 1, 2, ids.data(), int32_t(ids.size())), 1);
    }

    TestNetwork m_net;
    MapDatabase m_map;
    // Declared after the map it points to, so it is destroyed before the map.
    RouteManager m_manager;
    int m_snapFailures = 0;
};

// Eleven adds are one more than the list holds. Each new point goes in at index 0 and moves the
// others back, so Place 10 ends up first and Place 1 last. The i % 3 keeps the points on columns
// that have a road to their east.
TEST_F(RouteManagerTest, DestinationListKeepsTenWithTheNewestFirst) {
    for (int i = 0; i < 11; ++i) {
        WCHAR name[32];
        WFormat(name, 32, u"Place %d", i);
        ASSERT_EQ(AddDestinationAt(OnRoad(i % 3, i % 4), name), 1);
    }
    EXPECT_EQ(m_manager.DestinationCount(), 10);
    EXPECT_EQ(Utf16ToUtf8(m_manager.Destination(0).name), "Place 10");
    EXPECT_EQ(Utf16ToUtf8(m_manager.Destination(9).name), "Place 1");  // Place 0 was dropped
    EXPECT_EQ(AddDestinationAt(OnRoad(0, 0), u""), 0);                 // no name, no point
    EXPECT_EQ(m_manager.DestinationCount(), 10);

    const char longName[] = "A name of far more than thirty-one characters";
    ASSERT_EQ(AddDestinationAt(OnRoad(1, 1), Utf8ToUtf16(longName).c_str()), 1);
    // The 45 characters are cut to 31 and the point is still accepted, unlike the one with the
    // empty name.
    EXPECT_EQ(WStrLen(m_manager.Destination(0).name), 31u);
}

// Avoid slots survive a swap and the removal of a later destination, but are emptied when
// destination 0 is removed or a new destination is added.
TEST_F(RouteManagerTest, AddingRemovingAndSwappingTreatAvoidSlotsAsTheyShould) {
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(AddDestinationAt(OnRoad(i % 3, i % 4)), 1);
    }
    FillSlot(0, {m_net.linkIds[0]});
    m_manager.SwapDestinations(0, 4);
    EXPECT_TRUE(m_manager.AvoidSlots()[0].HoldsIds());
    // A swap with a free record would put an unset point into the list and lose a held one.
    m_manager.SwapDestinations(0, 7);
    EXPECT_TRUE(m_manager.Destination(0).IsSet());
    EXPECT_FALSE(m_manager.Destination(7).IsSet());
    m_manager.RemovePoint(1, 3);
    EXPECT_EQ(m_manager.DestinationCount(), 4);
    EXPECT_TRUE(m_manager.AvoidSlots()[0].HoldsIds());
    EXPECT_EQ(m_manager.Destination(4).IsSet(), false);  // the freed record is zeroed

    // Indices that name no destination change nothing, not even the route.
    m_manager.SetMapCentre(OnRoad(1, 1).first, OnRoad(1, 1).second);
    // No start was chosen, so this route begins at the map centre. It has to exist here, or the
    // checks after the loop could not show that it was kept.
    ASSERT_EQ(m_manager.Compute(), 1);
    const std::vector<uint8_t> before = FileBytes();
    // With four destinations left, 4 is the first free record, 9 is the last record, and 10 and -1
    // lie outside the list.
    for (int index : {4, 9, 10, -1}) {
        m_manager.RemovePoint(1, index);
    }
    EXPECT_EQ(m_manager.DestinationCount(), 4);
    EXPECT_EQ(m_manager.HasRoute(), 1);
    EXPECT_EQ(FileBytes(), before);

    // Destination 0 is where the route ends, so removing it drops the route along with the slots.
    m_manager.RemovePoint(1, 0);
    EXPECT_EQ(m_manager.DestinationCount(), 3);
    EXPECT_FALSE(m_manager.AvoidSlots()[0].HoldsIds());
    EXPECT_EQ(m_manager.HasRoute(), 0);

    // A new destination clears every slot, not only the first.
    for (int slot = 0; slot < RouteManager::kAvoidSlots; ++slot) {
        FillSlot(slot, {m_net.linkIds[size_t(slot)]});
    }
    ASSERT_EQ(AddDestinationAt(OnRoad(2, 2)), 1);
    for (int slot = 0; slot < RouteManager::kAvoidSlots; ++slot) {
        EXPECT_FALSE(m_manager.AvoidSlots()[size_t(slot)].HoldsIds()) << slot;
    }
    EXPECT_EQ(m_manager.UsedSlotCount(), 0);
}

TEST_F(RouteManagerTest, FindPointNearMeasuresFootPointsInMetres) {
    ASSERT_EQ(AddDestinationAt(OnRoad(0, 0)), 1);
    ASSERT_EQ(AddDestinationAt(OnRoad(2, 2)), 1);
    // The newest point is at index 0, so index 1 is the one added first, on row 0.
    const RoadSnap& far = m_manager.Destination(1).snap;
    // The offset is counted from the foot point, not from the point that was passed in. 50 units
    // are about 5 m and within the limit of 10; 5000 units are about 500 m and beyond it, and the
    // other destination is too far as well.
    EXPECT_EQ(m_manager.FindPointNear(1, far.footX, far.footY + 50, 10), 1);
    EXPECT_EQ(m_manager.FindPointNear(1, far.footX, far.footY + 5000, 10), -1);
    EXPECT_EQ(m_manager.FindPointNear(0, far.footX, far.footY, 10), -1);  // no start
    // The given point is 20 units off the road, while the search below asks at the road itself,
    // where the foot point lies.
    ASSERT_EQ(m_manager.SetStart(GridX(1) + 500, GridY(1) + 20, 0, 0, u"Home"), 1);
    EXPECT_EQ(m_manager.FindPointNear(0, GridX(1) + 500, GridY(1), 10), 0);
}

TEST_F(RouteManagerTest, ComputeStartsAtTheGpsPositionOrElseTheMapCentre) {
    EXPECT_EQ(m_manager.Compute(), -1);  // no destination
    ASSERT_EQ(AddDestinationAt(OnRoad(2, 3)), 1);
    RouteManager noMap;
    EXPECT_EQ(noMap.Compute(), -1);

    const auto centre = OnRoad(0, 1);
    m_manager.SetMapCentre(centre.first, centre.second);
    ASSERT_EQ(m_manager.Compute(), 1);
    // Foot points are worked out in single precision: within 8 units at these longitudes.
    EXPECT_NEAR(m_manager.Start().snap.footX, centre.first, 8);
    // The road runs due east, so the foot point takes its y exactly; only x carries the rounding.
    EXPECT_EQ(m_manager.Start().snap.footY, GridY(1));
    // A start that Compute picked is not counted as chosen, which is why the next Compute picks
    // again and moves it to the GPS position.
    EXPECT_FALSE(m_manager.StartChosen());

    const auto gps = OnRoad(1, 0);
    m_manager.SetLastGpsPosition(gps.first, gps.second);
    ASSERT_EQ(m_manager.Compute(), 1);
    EXPECT_NEAR(m_manager.Start().snap.footX, gps.first, 8);
    EXPECT_EQ(m_manager.Start().snap.footY, GridY(0));

    // A chosen start wins over both.
    ASSERT_EQ(m_manager.SetStart(GridX(2) + 300, GridY(2) + 40, 0, 0, u"Start"), 1);
    // Setting a start drops the route that was computed from the old one.
    EXPECT_EQ(m_manager.HasRoute(), 0);
    ASSERT_EQ(m_manager.Compute(), 1);
    EXPECT_NEAR(m_manager.GetRoute(0)->start.footX, GridX(2) + 300, 8);
    EXPECT_EQ(m_manager.GetRoute(1), nullptr);
}

// Step 0 stands for the start and has no length. Step 1 runs from the start's foot point to the
// first node, the steps between are whole links, and the last one runs from the last node to the
// end's foot point.
TEST_F(RouteManagerTest, StepLengthsMeasureThePartsOfTheFirstAndLastRoads) {
    ASSERT_EQ(m_manager.SetStart(GridX(0) + 250, GridY(0) + 20, 0, 0, u"Start"), 1);
    ASSERT_EQ(AddDestinationAt(OnRoad(2, 2, 700)), 1);
    ASSERT_EQ(m_manager.Compute(), 1);
    const ComputedRoute* route = m_manager.GetRoute(0);
    ASSERT_NE(route, nullptr);
    const int32_t n = route->stepCount;
    // With four steps or more, step 2 is neither the first nor the last stretch of road, so it can
    // be checked as a whole link below.
    ASSERT_GE(n, 4);
    RoadNode first, beforeLast;
    ASSERT_EQ(m_map.ReadNode(route->steps[1].nodeId, &first), 1);
    ASSERT_EQ(m_map.ReadNode(route->steps[n - 2].nodeId, &beforeLast), 1);
    EXPECT_EQ(route->steps[0].length, 0);
    // The distance is cut to a whole number, not rounded, and the expected values must be cut in
    // the same way.
    EXPECT_EQ(route->steps[1].length, int32_t(m_map.Distance(route->start.footX, route->start.footY, first.x, first.y)));
    EXPECT_EQ(route->steps[n - 1].length,
              int32_t(m_map.Distance(route->end.footX, route->end.footY, beforeLast.x, beforeLast.y)));
    int32_t total = 0;
    for (int32_t i = 0; i < n; ++i) {
        total += route->steps[i].length;
    }
    EXPECT_EQ(m_manager.TotalLength(), total);
    EXPECT_EQ(route->steps[2].length, 100);  // whole links keep the graph's length

    // Start and end on one road: two steps, the foot-to-foot distance.
    ASSERT_EQ(m_manager.SetStart(GridX(1) + 100, GridY(3) + 20, 0, 0, u"Start"), 1);
    ASSERT_EQ(AddDestinationAt(OnRoad(1, 3, 900)), 1);
    ASSERT_EQ(m_manager.Compute(), 1);
    route = m_manager.GetRoute(0);
    // No node lies between the two foot points, so the partial lengths to a first and from a last
    // node do not apply. The points are 100 and 900 units along the road, which leaves 800 units,
    // about 80 m.
    ASSERT_EQ(route->stepCount, 2);
    EXPECT_EQ(route->steps[1].length,
              int32_t(m_map.Distance(route->start.footX, route->start.footY, route->end.footX, route->end.footY)));
    EXPECT_EQ(m_manager.TotalLength(), route->steps[1].length);
}

TEST_F(RouteManagerTest, AvoidSlotsReachThePlannerForOneComputeOnly) {
    ASSERT_EQ(m_manager.SetStart(GridX(0) + 500, GridY(0) + 20, 0, 0, u"Start"), 1);
    ASSERT_EQ(AddDestinationAt(OnRoad(2, 0)), 1);
    ASSERT_EQ(m_manager.Compute(), 1);
    const ComputedRoute* route = m_manager.GetRoute(0);
    ASSERT_EQ(route->stepCount, 4);  // straight along row 0
    // The four steps are the start, nodes (1, 0) and (2, 0), and the end. Step 2 is the road
    // between the two nodes, the one road that can be avoided without touching the road of the
    // start or the end.
    const int32_t middle = route->steps[2].linkId;
    // Slot 3 is used while slots 0 to 2 stay empty, so the planner has to be given the ids of a
    // slot behind a gap.
    FillSlot(3, {middle});
    m_manager.Avoid().routeMode = 1;
    ASSERT_EQ(m_manager.Compute(), 1);
    route = m_manager.GetRoute(0);
    for (int32_t i = 0; i < route->stepCount; ++i) {
        EXPECT_NE(route->steps[i].linkId, middle);
    }
    // The list of avoided links is lent to the planner during Compute and taken back afterwards,
    // while the route mode is a lasting setting and stays.
    EXPECT_EQ(m_manager.Avoid().avoidLinks, nullptr);
    EXPECT_EQ(m_manager.Avoid().avoidCount, 0);
    EXPECT_EQ(m_manager.Avoid().routeMode, 1);
}

TEST_F(RouteManagerTest, SnapFailuresAreShownOnceAndClearTheStart) {
    // The point is 20000000 units west of the grid, far from its roads.
    EXPECT_EQ(m_manager.SetStart(kX0 - 20000000, kY0, 0, 0, u"Nowhere"), 0);
    EXPECT_EQ(m_snapFailures, 1);
    // The start counts as chosen although the snap failed and its record is unset, so StartChosen
    // alone does not tell that there is a usable point.
    EXPECT_TRUE(m_manager.StartChosen());
    EXPECT_FALSE(m_manager.Start().IsSet());
    EXPECT_EQ(m_manager.AddDestination(kX0 - 20000000, kY0, 0, 0, u"Nowhere"), 0);
    EXPECT_EQ(m_snapFailures, 2);
    ASSERT_EQ(AddDestinationAt(OnRoad(1, 1)), 1);
    m_manager.SetMapCentre(kX0 - 20000000, kY0);
    // The map centre is off the roads too, so Compute finds no start, and the count shows one more
    // notice for it.
    EXPECT_EQ(m_manager.Compute(), -1);
    EXPECT_EQ(m_snapFailures, 3);
}

// The notice of a point off every road may end the program and the manager with it (a close
// handled in its message box): the manager is not touched after it.
TEST_F(RouteManagerTest, ASnapFailureNoticeMayDeleteTheManager) {
    for (int destination = 0; destination < 2; ++destination) {
        // Allocated by hand because the notice deletes it; the test must not delete it again.
        auto* manager = new RouteManager;
        Attach(*manager);
        // Replaces the counting notice that Attach has set, with the manager itself as the
        // context.
        manager->SetSnapFailureNotice([](void* context) { delete static_cast<RouteManager*>(context); }, manager);
        // The result is kept in a local, since the pointer dangles once the call has returned.
        const int set = destination != 0 ? manager->AddDestination(kX0 - 20000000, kY0, 0, 0, u"Nowhere")
                                         : manager->SetStart(kX0 - 20000000, kY0, 0, 0, u"Nowhere");
        EXPECT_EQ(set, 0) << destination;
    }
}

// Compute runs the same step as BuildManeuvers: the items and the arrival state are reset first,
// then the classifier is called. Code 2 in item 1 would be lost if the reset came after the
// classifier.
TEST_F(RouteManagerTest, BuildManeuversResetsTheItemsAndCallsTheClassifier) {
    int calls = 0;
    m_manager.SetManeuverClassifier(
        [](RouteManager&, ComputedRoute& route, void* context) {
            ++*static_cast<int*>(context);
            route.items[1].maneuverCode = 2;
        },
        &calls);
    ASSERT_EQ(AddDestinationAt(OnRoad(2, 2)), 1);
    m_manager.SetMapCentre(OnRoad(0, 0).first, OnRoad(0, 0).second);
    // Both values are set to something other than 0, so that the reset done during Compute can be
    // seen.
    m_manager.SetArrived(1);
    m_manager.SetSmallestDistance(40);
    ASSERT_EQ(m_manager.Compute(), 1);
    EXPECT_EQ(calls, 1);
    const ComputedRoute* route = m_manager.GetRoute(0);
    EXPECT_EQ(route->items[1].maneuverCode, 2);
    EXPECT_EQ(route->items[0].pendingInstruction, 254);
    EXPECT_EQ(m_manager.Arrived(), 0);
    EXPECT_EQ(m_manager.SmallestDistance(), 0);
    // Changes an item through the writable route; calling BuildManeuvers by itself must clear it
    // again without a new route.
    m_manager.Route().items[0].spokenState = 255;
    m_manager.BuildManeuvers();
    EXPECT_EQ(route->items[0].spokenState, 0);
    EXPECT_EQ(calls, 2);
}

// A manager with start, destinations, a route, items and two used slots out of three filled.
void FillManager(RouteManagerTest* test, RouteManager& m, TestNetwork& net) {
    ASSERT_EQ(m.SetStart(GridX(0) + 250, GridY(0) + 20, 0, 0, u"Start"), 1);
    ASSERT_EQ(m.AddDestination(GridX(3) - 300, GridY(3) + 10, 0, 0, u"Far"), 1);
    // Added last, so Near is destination 0 and the end of the route, and Far is destination 1.
    ASSERT_EQ(m.AddDestination(GridX(2) + 500, GridY(2) + 10, 0, 0, u"Near"), 1);
    m.Avoid().routeMode = 3;
    m.Avoid().headingNode = 1;
    const int32_t ids[] = {net.linkIds[5], net.linkIds[7]};
    // Slots 2 and 6 leave gaps on purpose, so that a load which moves the used slots to the front
    // can be told from one which keeps their places.
    ASSERT_EQ(m.AvoidSlots()[2].Assign(u"Second", 3, 4, ids, 2), 1);
    ASSERT_EQ(m.AvoidSlots()[6].Assign(u"Third", 5, 6, ids + 1, 1), 1);
    ASSERT_EQ(m.Compute(), 1);
    // Set after Compute, which would reset them, and then saved explicitly so that the file holds
    // them.
    m.Route().items[1].maneuverCode = 7;
    m.Route().items[1].hasManeuver = 1;
    m.Save();
}

TEST_F(RouteManagerTest, SaveAndLoadRoundTripByteForByte) {
    FillManager(this, m_manager, m_net);
    const std::vector<uint8_t> saved = FileBytes();
    ASSERT_GT(saved.size(), 1107u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 20), "ROUTNODE_050607.V200");
    EXPECT_EQ(saved[1106], 1);  // a route follows

    RouteManager loaded;
    // Attach sets the heading node to -1, so the 1 found after loading must come from the file.
    Attach(loaded);
    ASSERT_EQ(loaded.Load(), 1);
    EXPECT_EQ(loaded.DestinationCount(), 2);
    EXPECT_EQ(Utf16ToUtf8(loaded.Destination(0).name), "Near");
    EXPECT_TRUE(loaded.StartChosen());
    EXPECT_EQ(loaded.Avoid().routeMode, 3);
    EXPECT_EQ(loaded.Avoid().headingNode, 1);
    ASSERT_EQ(loaded.HasRoute(), 1);
    EXPECT_EQ(loaded.GetRoute(0)->stepCount, m_manager.GetRoute(0)->stepCount);
    EXPECT_EQ(loaded.TotalLength(), m_manager.TotalLength());
    EXPECT_EQ(loaded.GetRoute(0)->items[1].maneuverCode, 7);
    // The slots come back compacted to the front.
    EXPECT_EQ(loaded.UsedSlotCount(), 2);
    EXPECT_EQ(Utf16ToUtf8(loaded.AvoidSlots()[0].name), "Second");
    EXPECT_EQ(loaded.AvoidSlots()[0].linkCount, 2);
    EXPECT_EQ(loaded.AvoidSlots()[1].county, 5);
    EXPECT_FALSE(loaded.AvoidSlots()[2].HoldsIds());

    loaded.Save(u"\\again.tmp");
    // The slots now sit at 0 and 1 instead of 2 and 6, yet the bytes are equal: the file lists the
    // used slots in order and does not record their numbers.
    EXPECT_EQ(FileBytes("again.tmp"), saved);
    // A missing file gives 0, while a file that is present but damaged gives 1 and an empty
    // manager.
    EXPECT_EQ(m_manager.Load(u"\\missing.tmp"), 0);
}

TEST_F(RouteManagerTest, FailedSaveKeepsThePreviousRoute) {
    FillManager(this, m_manager, m_net);
    const std::vector<uint8_t> saved = FileBytes();
    // The temporary file cannot be created: the old one must survive.
    std::filesystem::create_directory(m_root.Path() + "/~rtrst.tmp.new");
    // Removing a point saves at once. That save fails here, and the bytes on disk must still be
    // those from before the removal.
    m_manager.RemovePoint(1, 0);
    EXPECT_EQ(FileBytes(), saved);
}

TEST_F(RouteManagerTest, ARouteLeftOnlyInTheTemporaryFileLoadsWhenWhole) {
    FillManager(this, m_manager, m_net);
    const std::vector<uint8_t> saved = FileBytes();
    // Leaves the state that an end between writing the temporary file and renaming it would leave:
    // no route file, only a complete temporary one.
    std::filesystem::rename(m_root.Path() + "/~rtrst.tmp", m_root.Path() + "/~rtrst.tmp.new");
    RouteManager loaded;
    Attach(loaded);
    ASSERT_EQ(loaded.Load(), 1);
    EXPECT_EQ(loaded.DestinationCount(), 2);
    EXPECT_EQ(loaded.HasRoute(), 1);
    std::vector<uint8_t> cut = saved;
    // One missing byte is enough for the file to be refused. The load still gives 1, and the two
    // destinations held from the load before are cleared.
    cut.resize(saved.size() - 1);
    Write(u"\\~rtrst.tmp.new", cut);
    ASSERT_EQ(loaded.Load(), 1);
    EXPECT_EQ(loaded.DestinationCount(), 0);
    // Deleting the saved route takes the temporary file too.
    loaded.DeleteFile();
    EXPECT_EQ(loaded.Load(), 0);
}

// Each case damages one thing in a valid file. Load must then leave nothing behind, neither the
// parts read before the damage nor a setting such as the route mode, which the valid file holds as
// 3.
TEST_F(RouteManagerTest, CorruptSavedRoutesLoadAsEmpty) {
    FillManager(this, m_manager, m_net);
    const std::vector<uint8_t> good = FileBytes();
    const int32_t steps = m_manager.GetRoute(0)->stepCount;
    // The header ends with the flag at 1106. Four bytes of step count follow at 1107, so the steps
    // begin at 1111.
    const size_t stepsAt = 1111;
    // A step takes 12 bytes and its item 8, together 20, and the two snaps of the route take 32
    // each. With six steps, the slots would begin at 1111 + 120 + 64 = 1295.
    const size_t slotsAt = stepsAt + size_t(steps) * 20 + 64;
    // Writes the low byte first: 6145 becomes 1, 24, 0, 0.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Within a step, the node is at 0, the link at 4 and the length at 8, so stepsAt + 12 is the
    // node of step 1. A snap holds its link at 20 and its node at 24. The start record begins at
    // 49 and the first destination at 146; ten records of 96 bytes reach to 1106. In a slot, 64
    // bytes of name and two numbers come before the id count at 72, and the ids start at 76.
    const Case cases[] = {
        {"other tag", [](auto& b) { b[19] = '1'; }},
        {"tag with bytes after its text", [](auto& b) { b[25] = 'x'; }},
        {"destination count 11", [](auto& b) { b[145] = 11; }},
        {"cut inside the destinations", [](auto& b) { b.resize(600); }},
        {"step count above the path buffer", [&](auto& b) { put32(b, 1107, 6145); }},
        {"step count beyond the file", [&](auto& b) { put32(b, 1107, steps + 40); }},
        {"negative step count", [&](auto& b) { put32(b, 1107, -2); }},
        {"node outside the graph", [&](auto& b) { put32(b, stepsAt + 12, 5000); }},
        {"link of no road", [&](auto& b) { put32(b, stepsAt + 16, 77777); }},
        {"first step with a link", [&](auto& b) { put32(b, stepsAt + 4, 3); }},
        {"step lengths beyond an int32 in all",
         [&](auto& b) {
             // Either length alone fits an int32, but their sum of 4294967294 does not, so the
             // total has to be checked as it is added up.
             put32(b, stepsAt + 8, INT32_MAX);
             put32(b, stepsAt + 12 + 8, INT32_MAX);
         }},
        {"end snap on no road", [&](auto& b) { put32(b, stepsAt + size_t(steps) * 20 + 32 + 20, 77777); }},
        {"start point node outside the graph", [&](auto& b) { put32(b, 49 + 24, 99); }},
        {"destination link of no road", [&](auto& b) { put32(b, 146 + 20, 77777); }},
        {"slot count 11", [&](auto& b) { b[slotsAt] = 11; }},
        {"slot id count beyond the file", [&](auto& b) { put32(b, slotsAt + 1 + 64 + 8, 1000000); }},
        {"slot link of no road", [&](auto& b) { put32(b, slotsAt + 1 + 64 + 12, 77777); }},
        {"cut inside the slots", [&](auto& b) { b.resize(b.size() - 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that damage does not pile up.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        Write(u"\\bad.tmp", bytes);
        RouteManager loaded;
        Attach(loaded);
        ASSERT_EQ(loaded.Load(u"\\bad.tmp"), 1);
        EXPECT_EQ(loaded.DestinationCount(), 0);
        EXPECT_FALSE(loaded.StartChosen());
        EXPECT_FALSE(loaded.Start().IsSet());
        EXPECT_EQ(loaded.HasRoute(), 0);
        EXPECT_EQ(loaded.UsedSlotCount(), 0);
        EXPECT_EQ(loaded.Avoid().routeMode, 0);
    }
}

// The three callbacks each build a fresh manager, so the file is the only thing that carries state
// from one to the next.
TEST_F(RouteManagerTest, SavedRouteSurvivesAKillAtAnyMomentOfASave) {
    CreateDirectoryW(u"\\live", nullptr);
    CreateDirectoryW(u"\\reference", nullptr);
    // The order matters: Attach sets the fixture's usual path, which SetFilePath then replaces
    // with the one under test.
    auto attached = [&](RouteManager& manager, const WCHAR* path) {
        Attach(manager);
        manager.SetFilePath(path);
    };
    platform::SavedFile file;
    file.prepare = [&](const WCHAR* path) {
        RouteManager manager;
        attached(manager, path);
        FillManager(this, manager, m_net);
    };
    // Points added (which drop the route) and routes computed, each saved at once.
    file.step = [&](const WCHAR* path, int step) {
        RouteManager manager;
        attached(manager, path);
        // Goes on from what the file holds, so the outcome depends only on the file and the step
        // number.
        manager.Load();
        if (step % 2 == 0) {
            // Step 4 gives column 1 and row 2. The remainders keep each point on a road of the
            // grid.
            const auto point = OnRoad(step % 3, (step / 2) % 4);
            manager.AddDestination(point.first, point.second, 0, 0, u"Place");
        } else {
            manager.Compute();
        }
    };
    // What the loaded manager holds: its points, its route's steps and its avoid slots.
    file.observe = [&](const WCHAR* path) {
        RouteManager manager;
        attached(manager, path);
        std::vector<uint8_t> found;
        // Appends the raw bytes of a value, which suits only plain data without pointers to
        // follow.
        auto add = [&](const auto& value) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
            found.insert(found.end(), bytes, bytes + sizeof(value));
        };
        // The result of Load goes first, so a missing file differs from one that loads as empty.
        add(manager.Load());
        add(manager.Start());
        for (int i = 0; i < manager.DestinationCount(); ++i) add(manager.Destination(i));
        add(manager.TotalLength());
        // HasRoute is asked before GetRoute, which gives null when there is no such route.
        for (int32_t i = 0; manager.HasRoute() && i < manager.GetRoute(0)->stepCount; ++i) {
            add(manager.GetRoute(0)->steps[i]);
        }
        add(manager.UsedSlotCount());
        return found;
    };
    platform::ExpectWholeThroughKills(file, u"\\live\\~rtrst.tmp", u"\\reference\\~rtrst.tmp");
}

}  // namespace

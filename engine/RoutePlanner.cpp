#include "engine/RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/Geodesy.h"
#include "engine/SearchResult.h"
#include "engine/TurnRestrictionTable.h"

namespace {

// A route whose first search may not turn back along the start road: beyond this length (m) a
// detour gives up the ban when it is also this much longer than the straight line.
constexpr float kShortStartRoad = 30000.0f;
constexpr int64_t kBanDetourLength = 30000;
constexpr double kBanDetourRatio = 1.8;

constexpr float Inverse(double v) { return static_cast<float>(1.0 / v); }

// Cost table A (map kinds other than 1 and 2): per class, modes 1, 2, 3, 4, 5 and any other.
constexpr float kTableA[13][6] = {
    {1000.0f, 1000.0f, Inverse(5.5), 1.0f, 1.0f, 0.25f},
    {1000.0f, 1000.0f, Inverse(5.5), 1.0f, 1.0f, Inverse(3.5)},
    {1000.0f, 1000.0f, Inverse(1.2), Inverse(1.2), 1.0f, Inverse(1.2)},
    {Inverse(1.7), 1.0f, Inverse(1.7), 1.0f, 1.0f, Inverse(1.7)},
    {Inverse(1.5), 1.0f, Inverse(1.5), 1.0f, 1.0f, Inverse(1.5)},
    {Inverse(1.3), 1.0f, Inverse(1.3), 1.0f, 1.0f, Inverse(1.3)},
    {Inverse(1.3), 1.0f, Inverse(1.3), 1.0f, 1.0f, Inverse(1.3)},
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    {2.0f, 1.0f, 2.0f, 2.0f, 1.0f, 2.0f},
    {Inverse(1.75), Inverse(0.9), 0.625f, 1.0f, 1.0f, 0.625f},
    {Inverse(1.55), Inverse(0.9), Inverse(1.2), 1.0f, 1.0f, Inverse(1.2)},
    {Inverse(1.1), Inverse(0.9), Inverse(0.9), 1.0f, 1.0f, Inverse(0.9)},
    {9999.0f, 9999.0f, 9999.0f, 9999.0f, 9999.0f, 9999.0f},
};

// Cost table B (map kinds 1 and 2): per class, modes 0, 1, 2 and any other.
constexpr float kTableB[9][4] = {
    {0.25f, 1000.0f, 1000.0f, 1000.0f},
    {Inverse(3.0), 1000.0f, 1000.0f, 1000.0f},
    {Inverse(1.2), 1000.0f, 1000.0f, 1000.0f},
    {Inverse(1.7), Inverse(1.7), 1.0f, Inverse(1.7)},
    {Inverse(1.5), Inverse(1.5), 1.0f, Inverse(1.5)},
    {Inverse(1.3), Inverse(1.3), 1.0f, Inverse(1.3)},
    {Inverse(1.3), Inverse(1.3), 1.0f, Inverse(1.3)},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {3.0f, 3.0f, 1.0f, 3.0f},
};

bool UsesTableB(MapKind mapKind) { return mapKind == MapKind::kKind1 || mapKind == MapKind::kKind2; }

// Search costs stay below the "never reached" marker even on absurd link lengths.
int32_t SaturatedCost(int64_t cost) {
    return cost > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(cost);
}

// Truncation toward zero that saturates: costs of absurd lengths and plane distances of a
// damaged graph may not fit an int32.
int32_t TruncateToInt32(float value) {
    return value >= 2147483520.0f ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

void SwapEnds(RoadSnap& snap) { std::swap(snap.nearNode, snap.farNode); }

}  // namespace

float RoutePlanner::ClassFactor(MapKind mapKind, uint32_t roadClass, RouteMode mode) {
    const int32_t routeMode = static_cast<int32_t>(mode);
    if (UsesTableB(mapKind)) {
        const size_t row = roadClass > 8 ? 8 : roadClass;
        const size_t column = routeMode >= 0 && routeMode <= 2 ? size_t(routeMode) : 3;
        return kTableB[row][column];
    }
    const size_t row = roadClass > 12 ? 12 : roadClass;
    const size_t column = routeMode >= 1 && routeMode <= 5 ? size_t(routeMode - 1) : 5;
    return kTableA[row][column];
}

PlannerOpenResult RoutePlanner::Open(PlannerInputs inputs) {
    Close();
    const int32_t count = inputs.graph != nullptr ? inputs.graph->NodeCount() : 0;
    if (count <= 0) {
        return PlannerOpenResult::kFailed;
    }
    m_graph = inputs.graph;
    m_restrictions = inputs.restrictions;
    m_mapKind = inputs.mapKind;
    m_roadClassCount = inputs.roadClassCount;
    m_roadLength = std::move(inputs.roadLength);
    m_nearestRoad = std::move(inputs.nearestRoad);
    const int32_t roadClassCount = m_roadClassCount;
    switch (m_mapKind) {
        case MapKind::kKind0:
            m_nearThreshold = 200000, m_nearClassLimit = 6, m_farThreshold = 600000, m_farClassLimit = 3;
            break;
        case MapKind::kKind1:
        case MapKind::kKind2:
        case MapKind::kKind7:
            m_nearThreshold = 200000, m_nearClassLimit = 4, m_farThreshold = 700000, m_farClassLimit = 3;
            break;
        case MapKind::kKind4:
            m_nearThreshold = 200000, m_nearClassLimit = 6, m_farThreshold = 400000, m_farClassLimit = 5;
            break;
        default:
            m_nearThreshold = 90000000, m_nearClassLimit = roadClassCount;
            m_farThreshold = 90000000, m_farClassLimit = roadClassCount;
            break;
    }
    m_openList.reset(new (std::nothrow) int32_t[kOpenListCapacity]);
    m_nodes.reset(new (std::nothrow) NodeState[size_t(count)]);
    m_settledBytes = size_t(count) / 8 + 1;
    m_settled.reset(new (std::nothrow) BYTE[m_settledBytes]);
    if (!m_openList || !m_nodes || !m_settled) {
        Close();
        return PlannerOpenResult::kFailed;
    }
    m_path.reset(new (std::nothrow) RouteStep[kPathCapacity]);
    if (!m_path) {
        Close();
        return PlannerOpenResult::kNoPathBuffer;
    }
    std::memset(m_nodes.get(), 0xFF, sizeof(NodeState) * size_t(count));
    std::memset(m_settled.get(), 0, m_settledBytes);
    m_result = PlanResult{};
    m_result.path = m_path.get();
    m_open = 1;
    return PlannerOpenResult::kOpened;
}

void RoutePlanner::Close() {
    m_openList.reset();
    m_nodes.reset();
    m_settled.reset();
    m_settledBytes = 0;
    m_path.reset();
    m_avoidList.reset();
    m_avoidCapacity = 0;
    m_avoidCount = 0;
    m_openCount = 0;
    m_settledCount = 0;
    m_result = PlanResult{};
    m_graph = nullptr;
    m_restrictions = nullptr;
    m_roadLength = nullptr;
    m_nearestRoad = nullptr;
    m_open = 0;
    // Learned counts belong to the map that was open.
    m_learning.Unload();
}

int RoutePlanner::SnapToRoad(int32_t x, int32_t y, int32_t directionX, int32_t directionY, RoadSnap* snap) {
    if (!m_open || !m_nearestRoad) {
        return 0;
    }
    SearchResult road;
    if (!m_nearestRoad(x, y, directionX, directionY, m_roadClassCount, &road)) {
        return 0;
    }
    RoadNode first;
    RoadNode second;
    int32_t linkId = road.key;
    int32_t footX = road.footX;
    int32_t footY = road.footY;
    if (!m_graph->LinkEndNodes(road, &first, &second)) {
        // The road is not in the graph: the nearest node and its first link stand in, and the
        // asked point itself is the foot.
        if (!m_graph->NearestNodeLink(x, y, &first, &second, &linkId)) {
            return 0;
        }
        footX = x;
        footY = y;
    }
    snap->askedX = x;
    snap->askedY = y;
    snap->footX = footX;
    snap->footY = footY;
    snap->segment = road.segment;
    snap->linkId = linkId;
    const float toFirst = PlaneDistance(first.x, first.y, footX, footY);
    const float toSecond = PlaneDistance(second.x, second.y, footX, footY);
    if (toFirst < toSecond) {
        snap->nearNode = first.id;
        snap->farNode = second.id;
    } else {
        snap->nearNode = second.id;
        snap->farNode = first.id;
    }
    return 1;
}

bool RoutePlanner::PrepareAvoidList(const AvoidDescriptor& avoid) {
    m_avoidCount = 0;
    if (avoid.avoidLinks == nullptr || avoid.avoidCount <= 0) {
        return true;
    }
    if (avoid.avoidCount > m_avoidCapacity) {
        m_avoidList.reset(new (std::nothrow) int32_t[size_t(avoid.avoidCount)]);
        m_avoidCapacity = m_avoidList ? avoid.avoidCount : 0;
        if (!m_avoidList) {
            return false;
        }
    }
    std::copy(avoid.avoidLinks, avoid.avoidLinks + avoid.avoidCount, m_avoidList.get());
    std::sort(m_avoidList.get(), m_avoidList.get() + avoid.avoidCount,
              [](int32_t a, int32_t b) { return uint32_t(a) < uint32_t(b); });
    m_avoidCount = avoid.avoidCount;
    return true;
}

bool RoutePlanner::IsAvoided(int32_t linkId) const {
    if (m_avoidCount == 0) {
        return false;
    }
    return std::binary_search(m_avoidList.get(), m_avoidList.get() + m_avoidCount, linkId,
                              [](int32_t a, int32_t b) { return uint32_t(a) < uint32_t(b); });
}

PlanStatus RoutePlanner::Plan(const RoadSnap& startSnap, const RoadSnap& endSnap, const AvoidDescriptor& avoid) {
    if (!m_open) {
        return PlanStatus::kNoPath;
    }
    RoadSnap s = startSnap;
    RoadSnap e = endSnap;
    m_result.pathCount = 0;
    if (s.linkId == e.linkId) {
        return SameLinkRoute(s, e, avoid);
    }
    if (!PrepareAvoidList(avoid)) {
        return PlanStatus::kNoPath;
    }
    // The start node is the end of the start road from which it can be left toward the other.
    if (s.nearNode == e.nearNode) {
        SwapEnds(s);
    }
    if (!m_graph->HasLinkTo(s.farNode, s.nearNode)) {
        SwapEnds(s);
    }
    // The target is the end of the end road from which the end road can be driven.
    if (!m_graph->HasLinkTo(e.nearNode, e.farNode)) {
        SwapEnds(e);
    }
    int32_t startNode = s.nearNode;
    const int32_t targetNode = e.nearNode;
    // Toward the heading node first, so a short start road is not driven back at once.
    m_headingBan = 0;
    if (RouteModeOf(avoid) != RouteMode::kAvoidMajorRoadsFreeTurns && avoid.headingNode != -1 &&
        (avoid.headingNode == s.nearNode || avoid.headingNode == s.farNode)) {
        const float startRoadLength = m_roadLength ? m_roadLength(s.linkId) : 0.0f;
        if (startRoadLength < kShortStartRoad) {
            if (s.nearNode != avoid.headingNode) {
                SwapEnds(s);
            }
            startNode = avoid.headingNode;
            m_headingBan = 1;
            m_banReference = s;
        }
    }
    PlanStatus result = Search(startNode, targetNode, avoid);
    if (m_headingBan) {
        bool again = result != PlanStatus::kFound;
        if (!again) {
            const int64_t length = PathLength(targetNode);
            const int64_t straight = int64_t(GreatCircleDistance(s.footX, s.footY, e.footX, e.footY));
            again = length > kBanDetourLength && double(length) > kBanDetourRatio * double(straight);
        }
        if (again) {
            m_headingBan = 0;
            result = Search(startNode, targetNode, avoid);
        }
    }
    if (result != PlanStatus::kFound) {
        m_result.pathCount = 0;
        return result;
    }
    if (FinishPath(s, e) != PlanStatus::kFound) {
        m_result.pathCount = 0;
        return PlanStatus::kNoPath;
    }
    m_result.start = s;
    m_result.end = e;
    KeepOptions(avoid);
    return PlanStatus::kFound;
}

PlanStatus RoutePlanner::SameLinkRoute(RoadSnap s, RoadSnap e, const AvoidDescriptor& avoid) {
    RoadNode n;
    if (!m_graph->ReadNode(s.nearNode, &n)) {
        return PlanStatus::kEndBehindOnOneWay;
    }
    // Order the ends so the start's far node lies ahead, toward the end's foot point.
    if (!(PlaneDistance(n.x, n.y, s.footX, s.footY) < PlaneDistance(n.x, n.y, e.footX, e.footY))) {
        SwapEnds(s);
    }
    if (e.nearNode != s.farNode) {
        SwapEnds(e);
    }
    if (!m_graph->HasLinkTo(s.nearNode, e.nearNode)) {
        return PlanStatus::kEndBehindOnOneWay;
    }
    m_path[0] = RouteStep{s.nearNode, -1, 0};
    m_path[1] = RouteStep{e.nearNode, e.linkId, 0};
    m_result.path = m_path.get();
    m_result.pathCount = 2;
    m_result.start = s;
    m_result.end = e;
    KeepOptions(avoid);
    return PlanStatus::kFound;
}

void RoutePlanner::KeepOptions(const AvoidDescriptor& avoid) {
    // The ids are the caller's and outlive only the call: the kept copy does not point at them.
    m_result.avoid = avoid;
    m_result.avoid.avoidLinks = nullptr;
    m_result.avoid.avoidCount = 0;
}

int32_t RoutePlanner::CostOf(int32_t node) const {
    if (!m_open || node < 0 || node >= m_graph->NodeCount()) {
        return -1;
    }
    return m_nodes[size_t(node)].cost;
}

PlanStatus RoutePlanner::Search(int32_t startNode, int32_t targetNode, const AvoidDescriptor& options) {
    if (!m_open) {
        return PlanStatus::kNoPath;
    }
    const int32_t count = m_graph->NodeCount();
    m_options = options;
    std::memset(m_settled.get(), 0, m_settledBytes);
    std::memset(m_nodes.get(), 0xFF, sizeof(NodeState) * size_t(count));
    m_openCount = 0;
    m_settledCount = 0;
    RoadNode node;
    if (!m_graph->ReadNode(startNode, &node)) {
        return PlanStatus::kUnreachable;
    }
    m_startX = node.x, m_startY = node.y;
    if (!m_graph->ReadNode(targetNode, &node)) {
        return PlanStatus::kUnreachable;
    }
    m_targetX = node.x, m_targetY = node.y;
    m_nodes[size_t(startNode)].cost = 0;
    OpenPush(startNode);
    for (;;) {
        const int32_t u = OpenPop();
        if (u < 0) {
            return PlanStatus::kUnreachable;
        }
        MarkSettled(u);
        ++m_settledCount;
        if (IsSettled(targetNode)) {
            return BuildPath(startNode, targetNode);
        }
        Expand(u);
    }
}

float RoutePlanner::LinkCost(uint32_t roadClass, float length, int32_t linkId) const {
    float cost;
    if (IsAvoided(linkId)) {
        cost = length * (UsesTableB(m_mapKind) ? 2.0f : 999.0f);
    } else {
        cost = length * ClassFactor(m_mapKind, roadClass, RouteModeOf(m_options));
    }
    if (m_learning.IsLoaded()) {
        const int learned = m_learning.CountOf(linkId);
        if (learned >= 3) {
            float divisor = 2.8f;
            for (int step = 3; step < std::min(learned, FuzzyLearningDb::kMaxCount); ++step) {
                divisor *= 2.4f;
            }
            cost /= divisor;
        }
    }
    return cost;
}

void RoutePlanner::Expand(int32_t u) {
    RoadNode node;
    if (!m_graph->ReadNode(u, &node)) {
        return;
    }
    const int32_t toStart = TruncateToInt32(PlaneDistance(node.x, node.y, m_startX, m_startY));
    const int32_t toTarget = TruncateToInt32(PlaneDistance(node.x, node.y, m_targetX, m_targetY));
    // Far from both ends only the major roads are followed.
    int32_t classLimit = m_roadClassCount;
    if (toStart > m_nearThreshold && toTarget > m_nearThreshold) {
        classLimit = m_nearClassLimit;
    }
    if (toStart > m_farThreshold && toTarget > m_farThreshold) {
        classLimit = m_farClassLimit;
    }
    const NodeState& from = m_nodes[size_t(u)];
    const bool restricted = m_restrictions != nullptr && m_restrictions->IsLoaded() && RouteModeOf(m_options) != RouteMode::kAvoidMajorRoadsFreeTurns &&
                            from.arrivalLink != -1;
    const int32_t nodeCount = m_graph->NodeCount();
    for (int i = 0; i < node.UsableLinks(); ++i) {
        const RoadLink& link = node.links[size_t(i)];
        const int32_t v = link.neighbour;
        if (v < 0 || v >= nodeCount || IsSettled(v)) {
            continue;
        }
        const uint32_t roadClass = RoadGraph::LinkClass(link.lengthAndClass);
        if (roadClass <= 8 && int64_t(roadClass) > classLimit) {
            continue;
        }
        if (restricted && m_restrictions->IsForbidden(from.arrivalLink, link.linkId)) {
            continue;
        }
        if (m_headingBan && u == m_banReference.nearNode && v == m_banReference.farNode) {
            continue;
        }
        const float length = static_cast<float>(RoadGraph::LinkLength(link.lengthAndClass));
        const int32_t t = SaturatedCost(int64_t(from.cost) + TruncateToInt32(LinkCost(roadClass, length, link.linkId)));
        NodeState& to = m_nodes[size_t(v)];
        if (to.cost == -1 || t < to.cost) {
            to.predecessor = u;
            to.arrivalLink = link.linkId;
            if (to.cost == -1) {
                to.cost = t;
                OpenPush(v);  // a full list leaves the node unqueued with its cost
            } else {
                OpenLower(v, t);
            }
        }
    }
}

int RoutePlanner::OpenFind(int32_t cost) const {
    // First position whose cost is at most `cost` (entries run from dearest to cheapest).
    int lo = 0;
    int hi = m_openCount - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (cost < m_nodes[size_t(m_openList[size_t(mid)])].cost) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

bool RoutePlanner::OpenPush(int32_t node) {
    if (m_openCount >= kOpenListCapacity) {
        return false;
    }
    // In front of equal costs, so equal-cost nodes leave in the order they came.
    const int position = OpenFind(m_nodes[size_t(node)].cost);
    int32_t* list = m_openList.get();
    std::memmove(list + position + 1, list + position, sizeof(int32_t) * size_t(m_openCount - position));
    list[position] = node;
    ++m_openCount;
    return true;
}

int32_t RoutePlanner::OpenPop() { return m_openCount == 0 ? -1 : m_openList[size_t(--m_openCount)]; }

void RoutePlanner::OpenLower(int32_t node, int32_t newCost) {
    NodeState& state = m_nodes[size_t(node)];
    int position = OpenFind(state.cost);
    int32_t* list = m_openList.get();
    while (position < m_openCount && list[position] != node && m_nodes[size_t(list[position])].cost == state.cost) {
        ++position;
    }
    if (position >= m_openCount || list[position] != node) {
        return;  // not queued (the list was full when it was reached)
    }
    state.cost = newCost;
    if (position == m_openCount - 1 || m_nodes[size_t(list[position + 1])].cost < newCost) {
        return;
    }
    // Behind every entry of equal or higher cost, so it leaves before the nodes of equal cost.
    int last = position + 1;
    while (last < m_openCount && m_nodes[size_t(list[last])].cost >= newCost) {
        ++last;
    }
    std::memmove(list + position, list + position + 1, sizeof(int32_t) * size_t(last - 1 - position));
    list[last - 1] = node;
}

PlanStatus RoutePlanner::BuildPath(int32_t start, int32_t target) {
    int32_t count = 0;
    for (int32_t n = target;; n = m_nodes[size_t(n)].predecessor) {
        if (n == -1 || count >= kPathCapacity) {
            m_result.pathCount = 0;
            return PlanStatus::kNoPath;
        }
        ++count;
        if (n == start) {
            break;
        }
    }
    if (count >= kPathCapacity) {
        m_result.pathCount = 0;
        return PlanStatus::kNoPath;
    }
    int32_t n = target;
    for (int32_t i = count - 1; i >= 0; --i) {
        m_path[size_t(i)] = RouteStep{n, m_nodes[size_t(n)].arrivalLink, 0};
        n = m_nodes[size_t(n)].predecessor;
    }
    m_result.path = m_path.get();
    m_result.pathCount = count;
    return PlanStatus::kFound;
}

int32_t RoutePlanner::NodeLength(int32_t from, int32_t to) const {
    RoadNode node;
    if (!m_graph->ReadNode(from, &node)) {
        return 0;
    }
    for (int i = 0; i < node.UsableLinks(); ++i) {
        if (node.links[size_t(i)].neighbour == to) {
            return int32_t(RoadGraph::LinkLength(node.links[size_t(i)].lengthAndClass));
        }
    }
    return 0;
}

int64_t RoutePlanner::PathLength(int32_t target) const {
    int64_t length = 0;
    int32_t steps = 0;
    for (int32_t n = target; n >= 0 && steps < m_graph->NodeCount(); ++steps) {
        const int32_t previous = m_nodes[size_t(n)].predecessor;
        if (previous < 0) {
            break;
        }
        length += NodeLength(previous, n);
        n = previous;
    }
    return length;
}

PlanStatus RoutePlanner::FinishPath(const RoadSnap& s, const RoadSnap& e) {
    int32_t count = m_result.pathCount;
    const bool single = count == 1;
    const bool addStart = single || m_path[1].linkId != s.linkId;
    const bool addEnd = single || m_path[size_t(count - 1)].linkId != e.linkId;
    // The start and end pieces must fit the buffer as well.
    if (count + (addStart ? 1 : 0) + (addEnd ? 1 : 0) > kPathCapacity) {
        return PlanStatus::kNoPath;
    }
    if (addStart) {
        std::memmove(m_path.get() + 1, m_path.get(), sizeof(RouteStep) * size_t(count));
        m_path[0] = RouteStep{s.farNode, -1, 0};
        m_path[1].linkId = s.linkId;
        ++count;
    }
    if (addEnd) {
        m_path[size_t(count)] = RouteStep{e.farNode, e.linkId, 0};
        ++count;
    }
    m_path[0].length = 0;
    for (int32_t i = 1; i < count; ++i) {
        m_path[size_t(i)].length = NodeLength(m_path[size_t(i - 1)].nodeId, m_path[size_t(i)].nodeId);
    }
    m_result.path = m_path.get();
    m_result.pathCount = count;
    return PlanStatus::kFound;
}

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
    // Allocated, not filled: opening a map takes the same time whatever its size, and the
    // stamps are cleared by the first search.
    m_nodeCount = count;
    m_openList.reset(new (std::nothrow) int32_t[kOpenListCapacity]);
    m_nodes.reset(new (std::nothrow) NodeState[size_t(count)]);
    m_stamps.reset(new (std::nothrow) uint32_t[size_t(count)]);
    m_stampsCleared = false;
    m_reachedStamp = 0;
    if (!m_openList || !m_nodes || !m_stamps) {
        Close();
        return PlannerOpenResult::kFailed;
    }
    m_path.reset(new (std::nothrow) RouteStep[kPathCapacity]);
    if (!m_path) {
        Close();
        return PlannerOpenResult::kNoPathBuffer;
    }
    m_result = PlanResult{};
    m_result.path = m_path.get();
    m_open = 1;
    return PlannerOpenResult::kOpened;
}

void RoutePlanner::Close() {
    m_openList.reset();
    m_nodes.reset();
    m_stamps.reset();
    m_stampsCleared = false;
    m_nodeCount = 0;
    m_pairs = {};
    m_pairIndex = {};
    m_startLabel = -1;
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
    // The road classes are 0 up to the header's count, not including it: the next line layer
    // holds rails or water, which no route can end on.
    SearchResult road;
    if (!m_nearestRoad(x, y, directionX, directionY, m_roadClassCount - 1, &road)) {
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
    SearchEnds ends{};
    ends.startNode = s.nearNode;
    // Toward the heading node first, so a short start road is not driven back at once.
    m_headingBan = 0;
    if (RouteModeOf(avoid) != RouteMode::kAvoidMajorRoadsFreeTurns && avoid.headingNode != -1 &&
        (avoid.headingNode == s.nearNode || avoid.headingNode == s.farNode)) {
        const float startRoadLength = m_roadLength ? m_roadLength(s.linkId) : 0.0f;
        if (startRoadLength < kShortStartRoad) {
            if (s.nearNode != avoid.headingNode) {
                SwapEnds(s);
            }
            ends.startNode = avoid.headingNode;
            m_headingBan = 1;
            m_banReference = s;
        }
    }
    // The car comes to the start node along the start road, and leaves the end road's end
    // node onto the end road: the turn bans hold there as at every other node.
    ends.startLink = s.linkId;
    ends.endLink = e.linkId;
    m_options = avoid;  // the end costs are those of this search's options
    ChooseEnds(e, ends);
    PlanStatus result = RunSearch(ends, avoid);
    if (m_headingBan) {
        bool again = result != PlanStatus::kFound;
        if (!again) {
            const int64_t length = PathLength(m_foundLabel);
            const int64_t straight = int64_t(GreatCircleDistance(s.footX, s.footY, e.footX, e.footY));
            again = length > kBanDetourLength && double(length) > kBanDetourRatio * double(straight);
        }
        if (again) {
            m_headingBan = 0;
            result = RunSearch(ends, avoid);
        }
    }
    if (result != PlanStatus::kFound) {
        m_result.pathCount = 0;
        return result;
    }
    // The end road is driven from the end node the search chose.
    if (NodeOf(m_foundLabel) != e.nearNode) {
        SwapEnds(e);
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

void RoutePlanner::ChooseEnds(const RoadSnap& e, SearchEnds& ends) const {
    // Either end from which the end road can be driven toward the other; of the two, the one
    // that gives the cheaper whole route, with the part of the end road up to the end point.
    RoadNode ends2[2];
    const int32_t nodes[2] = {e.nearNode, e.farNode};
    const bool read = m_graph->ReadNode(nodes[0], &ends2[0]) && m_graph->ReadNode(nodes[1], &ends2[1]);
    ends.targetCount = 0;
    float share[2] = {0.0f, 0.0f};
    if (read) {
        const float d0 = PlaneDistance(ends2[0].x, ends2[0].y, e.footX, e.footY);
        const float d1 = PlaneDistance(ends2[1].x, ends2[1].y, e.footX, e.footY);
        if (d0 + d1 > 0.0f) {
            share[0] = d0 / (d0 + d1);
            share[1] = d1 / (d0 + d1);
        }
    }
    for (int i = 0; i < 2 && read; ++i) {
        const RoadNode& from = ends2[i];
        const RoadLink* onward = nullptr;
        for (int k = 0; k < from.UsableLinks() && onward == nullptr; ++k) {
            const RoadLink& link = from.links[size_t(k)];
            if (link.neighbour == nodes[1 - i] && link.linkId == e.linkId) {
                onward = &link;
            }
        }
        if (onward == nullptr) {
            continue;
        }
        const float part = float(RoadGraph::LinkLength(onward->lengthAndClass)) * share[i];
        ends.targets[ends.targetCount] = nodes[i];
        ends.rest[ends.targetCount] = TruncateToInt32(LinkCost(RoadGraph::LinkClass(onward->lengthAndClass), part, e.linkId));
        ++ends.targetCount;
    }
    if (ends.targetCount == 0) {
        // Neither end leads onto the end road by its own link: the far end, as it stands.
        ends.targets[0] = e.farNode;
        ends.rest[0] = 0;
        ends.targetCount = 1;
    }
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
    if (!m_open || node < 0 || node >= m_nodeCount || !m_stampsCleared) {
        return -1;
    }
    int32_t best = IsReached(node) ? m_nodes[size_t(node)].cost : -1;
    for (const PairLabel& pair : m_pairs) {
        if (pair.node == node && (best == -1 || pair.state.cost < best)) {
            best = pair.state.cost;
        }
    }
    return best;
}

void RoutePlanner::PrepareLabels() {
    // A new stamp leaves every label of the last search unreached.
    if (!m_stampsCleared || m_reachedStamp >= 0xFFFFFFF0u) {
        std::memset(m_stamps.get(), 0, sizeof(uint32_t) * size_t(m_nodeCount));
        m_stampsCleared = true;
        m_reachedStamp = 0;
    }
    m_reachedStamp += 2;
    ResetPairs();
    m_bansApply = m_restrictions != nullptr && m_restrictions->IsLoaded() && m_restrictions->PairCount() > 0 &&
                  RouteModeOf(m_options) != RouteMode::kAvoidMajorRoadsFreeTurns;
}

void RoutePlanner::ResetPairs() {
    for (const PairLabel& pair : m_pairs) {
        m_pairIndex[pair.slot] = -1;
    }
    m_pairs.clear();
}

bool RoutePlanner::HasBans(int32_t link) const { return m_restrictions->FindFirst(link) != -1; }

namespace {

uint32_t PairHash(int32_t node, int32_t link) {
    uint64_t key = (uint64_t(uint32_t(node)) << 32) | uint32_t(link);
    key *= 0x9E3779B97F4A7C15ull;
    return uint32_t(key >> 32);
}

}  // namespace

int32_t RoutePlanner::PairLabelOf(int32_t node, int32_t link, bool create) {
    if (m_pairIndex.empty()) {
        if (!create) {
            return -1;
        }
        m_pairIndex.assign(1024, -1);
    }
    uint32_t mask = uint32_t(m_pairIndex.size() - 1);
    for (uint32_t slot = PairHash(node, link) & mask;; slot = (slot + 1) & mask) {
        const int32_t found = m_pairIndex[slot];
        if (found == -1) {
            if (!create) {
                return -1;
            }
            // The labels stay within int32 and the index at most half full.
            if (int64_t(m_nodeCount) + int64_t(m_pairs.size()) >= std::numeric_limits<int32_t>::max()) {
                return -1;
            }
            if ((m_pairs.size() + 1) * 2 > m_pairIndex.size()) {
                std::vector<int32_t> larger(m_pairIndex.size() * 2, -1);
                const uint32_t largerMask = uint32_t(larger.size() - 1);
                for (size_t i = 0; i < m_pairs.size(); ++i) {
                    PairLabel& pair = m_pairs[i];
                    uint32_t to = PairHash(pair.node, pair.banLink) & largerMask;
                    while (larger[to] != -1) {
                        to = (to + 1) & largerMask;
                    }
                    larger[to] = int32_t(i);
                    pair.slot = to;
                }
                m_pairIndex.swap(larger);
                return PairLabelOf(node, link, create);
            }
            m_pairIndex[slot] = int32_t(m_pairs.size());
            m_pairs.push_back(PairLabel{node, link, NodeState{-1, -1, -1}, slot, false});
            return m_nodeCount + int32_t(m_pairs.size() - 1);
        }
        const PairLabel& pair = m_pairs[size_t(found)];
        if (pair.node == node && pair.banLink == link) {
            return m_nodeCount + found;
        }
    }
}

void RoutePlanner::MarkSettled(int32_t label) {
    if (label < m_nodeCount) {
        m_stamps[size_t(label)] = m_reachedStamp + 1;
    } else {
        m_pairs[size_t(label - m_nodeCount)].settled = true;
    }
}

PlanStatus RoutePlanner::Search(int32_t startNode, int32_t targetNode, const AvoidDescriptor& options) {
    const SearchEnds ends{startNode, -1, {targetNode, -1}, {0, 0}, 1, -1};
    return RunSearch(ends, options);
}

PlanStatus RoutePlanner::RunSearch(const SearchEnds& ends, const AvoidDescriptor& options) {
    if (!m_open) {
        return PlanStatus::kNoPath;
    }
    m_options = options;
    PrepareLabels();
    m_openCount = 0;
    m_settledCount = 0;
    m_startLabel = -1;
    m_foundLabel = -1;
    RoadNode node;
    if (!m_graph->ReadNode(ends.startNode, &node)) {
        return PlanStatus::kUnreachable;
    }
    m_startX = node.x, m_startY = node.y;
    if (!m_graph->ReadNode(ends.targets[0], &node)) {
        return PlanStatus::kUnreachable;
    }
    m_targetX = node.x, m_targetY = node.y;
    // The start's label is that of the link it is reached by when bans leave that link.
    int32_t start = ends.startNode;
    if (BansApply() && ends.startLink != -1 && HasBans(ends.startLink)) {
        start = PairLabelOf(ends.startNode, ends.startLink, true);
        if (start < 0) {
            return PlanStatus::kNoPath;
        }
    } else {
        m_stamps[size_t(start)] = m_reachedStamp;
    }
    State(start) = NodeState{-1, -1, 0};
    m_startLabel = start;
    OpenPush(start);
    // The cheapest whole route found so far: its end label and its cost with the rest of the way.
    int64_t best = -1;
    bool resolved[2] = {false, false};  // the first legal arrival at each target is its cheapest
    for (;;) {
        const int32_t label = OpenPop();
        if (label < 0) {
            break;
        }
        const int32_t cost = State(label).cost;
        if (best >= 0 && cost >= best) {
            break;  // nothing left can end cheaper
        }
        MarkSettled(label);
        ++m_settledCount;
        const int32_t u = NodeOf(label);
        bool allResolved = true;
        for (int32_t i = 0; i < ends.targetCount; ++i) {
            if (u == ends.targets[i] && !resolved[i]) {
                // Turning onto the end road from the link the target was reached by.
                resolved[i] = ends.endLink == -1 || label < m_nodeCount ||
                              !m_restrictions->IsForbidden(m_pairs[size_t(label - m_nodeCount)].banLink, ends.endLink);
                if (resolved[i] && (best < 0 || int64_t(cost) + ends.rest[i] < best)) {
                    best = int64_t(cost) + ends.rest[i];
                    m_foundLabel = label;
                }
            }
            allResolved = allResolved && resolved[i];
        }
        if (best >= 0 && (allResolved || best <= cost)) {
            break;
        }
        // A pair label whose node was settled by its every-turn label leads nowhere new.
        if (label >= m_nodeCount && IsSettled(u)) {
            continue;
        }
        Expand(label);
    }
    if (m_foundLabel < 0) {
        return PlanStatus::kUnreachable;
    }
    return BuildPath(m_foundLabel);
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

void RoutePlanner::Expand(int32_t label) {
    const int32_t u = NodeOf(label);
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
    const NodeState from = State(label);
    // Only a pair label's link has bans: an every-turn label may leave by any link.
    const int32_t banLink = label < m_nodeCount ? -1 : m_pairs[size_t(label - m_nodeCount)].banLink;
    for (int i = 0; i < node.UsableLinks(); ++i) {
        const RoadLink& link = node.links[size_t(i)];
        const int32_t v = link.neighbour;
        if (v < 0 || v >= m_nodeCount) {
            continue;
        }
        if (IsSettled(v)) {
            continue;  // reached as cheaply with every turn open
        }
        const uint32_t roadClass = RoadGraph::LinkClass(link.lengthAndClass);
        if (roadClass <= 8 && int64_t(roadClass) > classLimit) {
            continue;
        }
        if (banLink != -1 && m_restrictions->IsForbidden(banLink, link.linkId)) {
            continue;
        }
        if (m_headingBan && u == m_banReference.nearNode && v == m_banReference.farNode) {
            continue;
        }
        int32_t to = v;
        if (BansApply() && HasBans(link.linkId)) {
            to = PairLabelOf(v, link.linkId, true);
            if (to < 0 || IsSettled(to)) {
                continue;
            }
        }
        const float length = static_cast<float>(RoadGraph::LinkLength(link.lengthAndClass));
        const int32_t t = SaturatedCost(int64_t(from.cost) + TruncateToInt32(LinkCost(roadClass, length, link.linkId)));
        const bool reached = to < m_nodeCount ? IsReached(to) : State(to).cost != -1;
        NodeState& state = State(to);
        if (!reached || t < state.cost) {
            state.predecessor = label;
            state.arrivalLink = link.linkId;
            if (!reached) {
                if (to < m_nodeCount) {
                    m_stamps[size_t(to)] = m_reachedStamp;
                }
                state.cost = t;
                OpenPush(to);  // a full list leaves the label unqueued with its cost
            } else {
                OpenLower(to, t);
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
        if (cost < State(m_openList[size_t(mid)]).cost) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

bool RoutePlanner::OpenPush(int32_t label) {
    if (m_openCount >= kOpenListCapacity) {
        return false;
    }
    // In front of equal costs, so equal-cost labels leave in the order they came.
    const int position = OpenFind(State(label).cost);
    int32_t* list = m_openList.get();
    std::memmove(list + position + 1, list + position, sizeof(int32_t) * size_t(m_openCount - position));
    list[position] = label;
    ++m_openCount;
    return true;
}

int32_t RoutePlanner::OpenPop() { return m_openCount == 0 ? -1 : m_openList[size_t(--m_openCount)]; }

void RoutePlanner::OpenLower(int32_t label, int32_t newCost) {
    NodeState& state = State(label);
    int position = OpenFind(state.cost);
    int32_t* list = m_openList.get();
    while (position < m_openCount && list[position] != label && State(list[position]).cost == state.cost) {
        ++position;
    }
    if (position >= m_openCount || list[position] != label) {
        return;  // not queued (the list was full when it was reached)
    }
    state.cost = newCost;
    if (position == m_openCount - 1 || State(list[position + 1]).cost < newCost) {
        return;
    }
    // Behind every entry of equal or higher cost, so it leaves before the labels of equal cost.
    int last = position + 1;
    while (last < m_openCount && State(list[last]).cost >= newCost) {
        ++last;
    }
    std::memmove(list + position, list + position + 1, sizeof(int32_t) * size_t(last - 1 - position));
    list[last - 1] = label;
}

PlanStatus RoutePlanner::BuildPath(int32_t target) {
    int32_t count = 0;
    for (int32_t n = target;; n = State(n).predecessor) {
        if (n == -1 || count >= kPathCapacity) {
            m_result.pathCount = 0;
            return PlanStatus::kNoPath;
        }
        ++count;
        if (n == m_startLabel) {
            break;
        }
    }
    if (count >= kPathCapacity) {
        m_result.pathCount = 0;
        return PlanStatus::kNoPath;
    }
    int32_t n = target;
    for (int32_t i = count - 1; i >= 0; --i) {
        m_path[size_t(i)] = RouteStep{NodeOf(n), State(n).arrivalLink, 0};
        n = State(n).predecessor;
    }
    m_result.path = m_path.get();
    m_result.pathCount = count;
    return PlanStatus::kFound;
}

int32_t RoutePlanner::NodeLength(int32_t from, int32_t to, int32_t linkId) const {
    RoadNode node;
    if (!m_graph->ReadNode(from, &node)) {
        return 0;
    }
    // Several roads may join the same two nodes: the one driven gives the length.
    int32_t first = -1;
    for (int i = 0; i < node.UsableLinks(); ++i) {
        const RoadLink& link = node.links[size_t(i)];
        if (link.neighbour != to) {
            continue;
        }
        if (link.linkId == linkId) {
            return int32_t(RoadGraph::LinkLength(link.lengthAndClass));
        }
        if (first < 0) {
            first = int32_t(RoadGraph::LinkLength(link.lengthAndClass));
        }
    }
    return first < 0 ? 0 : first;
}

int64_t RoutePlanner::PathLength(int32_t target) const {
    int64_t length = 0;
    int64_t steps = 0;
    const int64_t labels = int64_t(m_nodeCount) + int64_t(m_pairs.size());
    for (int32_t n = target; n >= 0 && steps < labels; ++steps) {
        const NodeState& state = State(n);
        if (state.predecessor < 0) {
            break;
        }
        length += NodeLength(NodeOf(state.predecessor), NodeOf(n), state.arrivalLink);
        n = state.predecessor;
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
        m_path[size_t(i)].length = NodeLength(m_path[size_t(i - 1)].nodeId, m_path[size_t(i)].nodeId, m_path[size_t(i)].linkId);
    }
    m_result.path = m_path.get();
    m_result.pathCount = count;
    return PlanStatus::kFound;
}

#pragma once
// The route planner: puts map positions on the road network and finds the cheapest path over
// the road graph with a Dijkstra search whose link costs depend on the road class, the route
// mode, the map kind, the roads to avoid and the learned-road table, and which obeys the turn
// bans also where the route leaves the start road and turns onto the end road. The search
// memory is allocated at open and reused by every search; only the labels of turn bans grow,
// at the first searches that meet them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/FuzzyLearningDb.h"
#include "engine/MapRecords.h"
#include "engine/RoadGraph.h"
#include "engine/RouteTypes.h"

class TurnRestrictionTable;
struct SearchResult;

// What a plan or a search ends with; the values are those the route manager passes on.
enum class PlanStatus : int32_t {
    kFound = 1,
    kNoPath = -1,             // no path could be built (or it does not fit the path buffer)
    kUnreachable = -5,        // the target cannot be reached
    kEndBehindOnOneWay = -6,  // start and end on one one-way link, the end behind the start
};

enum class PlannerOpenResult : int32_t {
    kOpened = 1,
    kFailed = 0,         // no graph nodes, or search memory that cannot be allocated
    kNoPathBuffer = -2,  // the path buffer cannot be allocated
};

// What the planner works over, handed to it at open by the engine (or a test or benchmark).
struct PlannerInputs {
    const RoadGraph* graph = nullptr;
    const TurnRestrictionTable* restrictions = nullptr;  // null: no forbidden turns
    MapKind mapKind = MapKind::kKind0;                   // header field
    int32_t roadClassCount = 0;                          // header field
    // Great-circle length in metres of the road (line feature) with that id. Without it every
    // start road counts as short.
    using RoadLength = std::function<float(int32_t linkId)>;
    RoadLength roadLength{};
    // The road of the line layers 0..highestClass nearest to (x, y), refusing one-way roads
    // driven the wrong way from the direction point: 1 with the road, else 0. Without it
    // snapping fails.
    using NearestRoad = std::function<int(int32_t x, int32_t y, int32_t directionX, int32_t directionY,
                                          int highestClass, SearchResult* road)>;
    NearestRoad nearestRoad{};
};

// What a plan hands out: the snaps with their node order as used, the options (without the ids
// to avoid, which stay the caller's) and the path.
struct PlanResult {
    RoadSnap start;
    RoadSnap end;
    AvoidDescriptor avoid;
    RouteStep* path;  // into the planner's path buffer
    int32_t pathCount;
};

class RoutePlanner {
public:
    static constexpr int kOpenListCapacity = 5120;
    static constexpr int kPathCapacity = 6144;

    RoutePlanner() = default;
    RoutePlanner(const RoutePlanner&) = delete;
    RoutePlanner& operator=(const RoutePlanner&) = delete;
    ~RoutePlanner() { Close(); }

    // The inputs are kept until Close.
    PlannerOpenResult Open(PlannerInputs inputs);
    void Close();
    bool IsOpen() const { return m_open != 0; }

    int SnapToRoad(int32_t x, int32_t y, int32_t directionX, int32_t directionY, RoadSnap* snap);
    PlanStatus Plan(const RoadSnap& start, const RoadSnap& end, const AvoidDescriptor& avoid);
    const PlanResult& Result() const { return m_result; }
    int IsRoadClass(int roadClass) const { return roadClass <= m_roadClassCount ? 1 : 0; }
    FuzzyLearningDb& LearningDb() { return m_learning; }

    // The search alone, from node to node: kFound with the path in the result, kUnreachable, or
    // kNoPath when the path does not fit the buffer.
    PlanStatus Search(int32_t startNode, int32_t targetNode, const AvoidDescriptor& options);
    // Cheapest cost of a node after the last search (over every way it was reached by), -1
    // when never reached.
    int32_t CostOf(int32_t node) const;
    // Cost of driving a link under the current options (before truncation to an integer).
    float LinkCost(uint32_t roadClass, float length, int32_t linkId) const;
    // The factor of a class under a route mode, for the map kind's cost table.
    static float ClassFactor(MapKind mapKind, uint32_t roadClass, RouteMode routeMode);
    int32_t SettledCount() const { return m_settledCount; }

private:
    // A search label: how a node was reached. Every node has one label for the ways in that
    // leave it every turn; a node reached by a link that turn bans start from has a label of
    // its own for that link (a pair label), so a banned turn never hides the legal way on.
    struct NodeState {
        int32_t predecessor;  // label the node was reached from, -1 for the start
        int32_t arrivalLink;  // link by which it was reached, -1 for the start
        int32_t cost;
    };
    static_assert(sizeof(NodeState) == 12);
    struct PairLabel {
        int32_t node;
        int32_t banLink;  // the link whose bans apply on leaving the node
        NodeState state;
        uint32_t slot;  // its place in the pair index
        bool settled;
    };
    // What one search looks for: up to two target nodes, each with the cost of the rest of the
    // way from it, and the link the route turns onto there (-1 for none).
    struct SearchEnds {
        int32_t startNode;
        int32_t startLink;  // link by which the start node is reached, -1 for none
        int32_t targets[2];
        int32_t rest[2];
        int32_t targetCount;
        int32_t endLink;
    };

    PlanStatus RunSearch(const SearchEnds& ends, const AvoidDescriptor& options);
    void Expand(int32_t label);
    void PrepareLabels();
    void ResetPairs();
    // The pair label of (node, link), made when `create`; -1 when there is none or no room.
    int32_t PairLabelOf(int32_t node, int32_t link, bool create);
    bool BansApply() const { return m_bansApply; }
    bool HasBans(int32_t link) const;
    NodeState& State(int32_t label) {
        return label < m_nodeCount ? m_nodes[size_t(label)] : m_pairs[size_t(label - m_nodeCount)].state;
    }
    const NodeState& State(int32_t label) const {
        return label < m_nodeCount ? m_nodes[size_t(label)] : m_pairs[size_t(label - m_nodeCount)].state;
    }
    int32_t NodeOf(int32_t label) const {
        return label < m_nodeCount ? label : m_pairs[size_t(label - m_nodeCount)].node;
    }
    bool IsReached(int32_t node) const { return m_stamps[size_t(node)] >= m_reachedStamp; }
    bool IsSettled(int32_t label) const {
        return label < m_nodeCount ? m_stamps[size_t(label)] == m_reachedStamp + 1
                                   : m_pairs[size_t(label - m_nodeCount)].settled;
    }
    void MarkSettled(int32_t label);
    PlanStatus BuildPath(int32_t targetLabel);
    PlanStatus FinishPath(const RoadSnap& start, const RoadSnap& end);
    int64_t PathLength(int32_t targetLabel) const;
    PlanStatus SameLinkRoute(RoadSnap start, RoadSnap end, const AvoidDescriptor& avoid);
    bool PrepareAvoidList(const AvoidDescriptor& avoid);
    void KeepOptions(const AvoidDescriptor& avoid);
    bool IsAvoided(int32_t linkId) const;
    // The end road's ends to aim for, each with the cost of driving on to the end point.
    void ChooseEnds(const RoadSnap& end, SearchEnds& ends) const;
    // Open list: labels by descending cost, the cheapest last.
    int OpenFind(int32_t cost) const;
    bool OpenPush(int32_t label);
    int32_t OpenPop();
    void OpenLower(int32_t label, int32_t newCost);
    // Length of the link `linkId` from one node to the other (the first link between them when
    // none has that id), 0 when there is none.
    int32_t NodeLength(int32_t from, int32_t to, int32_t linkId) const;

    const RoadGraph* m_graph = nullptr;
    int32_t m_open = 0;
    AvoidDescriptor m_options{};
    const TurnRestrictionTable* m_restrictions = nullptr;
    MapKind m_mapKind = MapKind::kKind0;
    int32_t m_roadClassCount = 0;
    PlannerInputs::RoadLength m_roadLength;
    PlannerInputs::NearestRoad m_nearestRoad;
    PlanResult m_result{};
    int32_t m_nodeCount = 0;
    // Per node: its label and a search stamp. The stamps say which labels belong to the search
    // under way (reached, or reached and settled), so no search has to clear the table; they
    // are cleared once, at the first search, and again only when the stamps run out.
    std::unique_ptr<NodeState[]> m_nodes;
    std::unique_ptr<uint32_t[]> m_stamps;
    bool m_stampsCleared = false;
    uint32_t m_reachedStamp = 0;  // settled is one more
    // Pair labels of the search under way and their index by (node, link); made only where
    // turn bans apply, and kept for the next search.
    std::vector<PairLabel> m_pairs;
    std::vector<int32_t> m_pairIndex;  // open addressing; -1 empty
    bool m_bansApply = false;
    int32_t m_startLabel = -1;
    int32_t m_foundLabel = -1;  // the target's label the last search ended at
    int32_t m_settledCount = 0;
    int32_t m_startX = 0, m_startY = 0;
    int32_t m_targetX = 0, m_targetY = 0;
    int32_t m_nearThreshold = 0, m_nearClassLimit = 0;
    int32_t m_farThreshold = 0, m_farClassLimit = 0;
    // The roads to avoid, sorted (unsigned); a copy, so the caller's array stays as it was.
    std::unique_ptr<int32_t[]> m_avoidList;
    int32_t m_avoidCapacity = 0;
    int32_t m_avoidCount = 0;
    std::unique_ptr<int32_t[]> m_openList;
    int32_t m_openCount = 0;
    std::unique_ptr<RouteStep[]> m_path;
    int32_t m_headingBan = 0;
    RoadSnap m_banReference{};
    FuzzyLearningDb m_learning;
};

#pragma once
// A generated road network written by the map writer, and Boost Graph's Dijkstra over the same
// directed links with the planner's own link costs: the oracle for the planner's exact searches
// (no class limits, no heading ban, no learned roads, no forbidden turns). With forbidden turns,
// the same Dijkstra over the line graph: the links are its vertices and the turns allowed
// between them its edges.

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/RoutePlanner.h"
#include "engine/TurnRestrictionTable.h"
#include "tools/mapwriter/RoadGraphWriter.h"

struct OracleNetwork {
    std::vector<mapwriter::GraphNode> nodes;
    std::vector<uint8_t> block;
};

// A w x h grid, `spacing` units apart, of random classes 0..12 and lengths 1..2000 m; about one
// road in eight is one-way and one in fifty missing.
inline OracleNetwork MakeOracleGrid(int w, int h, uint32_t seed, int32_t spacing = 1000) {
    OracleNetwork net;
    std::mt19937 random(seed);
    net.nodes.resize(size_t(w) * size_t(h));
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            auto& n = net.nodes[size_t(j) * size_t(w) + size_t(i)];
            n.x = 120000000 + i * spacing + int32_t(random() % 200);
            n.y = 23000000 + j * spacing + int32_t(random() % 200);
        }
    }
    int32_t linkId = 1;
    auto road = [&](int32_t a, int32_t b) {
        const uint32_t kind = random() % 50;
        if (kind == 0) {
            return;
        }
        const uint32_t length = 1 + random() % 2000;
        const uint32_t roadClass = random() % 13;
        if (kind < 7) {
            mapwriter::AddOneWayRoad(net.nodes, kind % 2 ? a : b, kind % 2 ? b : a, linkId++, length, roadClass);
        } else {
            mapwriter::AddTwoWayRoad(net.nodes, a, b, linkId++, length, roadClass);
        }
    };
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int32_t n = j * w + i;
            if (i + 1 < w) road(n, n + 1);
            if (j + 1 < h) road(n, n + w);
        }
    }
    net.block = mapwriter::BuildRoadGraphBlock(net.nodes);
    return net;
}

class DijkstraOracle {
public:
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                        boost::property<boost::edge_weight_t, int64_t>>;

    // The graph's links, each weighted as the planner weighs it under the options of its last
    // search (at most 13 links per node, as every reader of the graph).
    DijkstraOracle(const RoadGraph& graph, const RoutePlanner& planner) : m_graph(size_t(graph.NodeCount())) {
        RoadNode node;
        for (int32_t u = 0; u < graph.NodeCount(); ++u) {
            if (!graph.ReadNode(u, &node)) {
                continue;
            }
            for (int k = 0; k < node.UsableLinks(); ++k) {
                const RoadLink& link = node.links[size_t(k)];
                if (link.neighbour < 0 || link.neighbour >= graph.NodeCount()) {
                    continue;
                }
                const float cost = planner.LinkCost(RoadGraph::LinkClass(link.lengthAndClass),
                                                    float(RoadGraph::LinkLength(link.lengthAndClass)), link.linkId);
                boost::add_edge(size_t(u), size_t(link.neighbour), int64_t(int32_t(cost)), m_graph);
            }
        }
        m_distance.resize(size_t(graph.NodeCount()));
    }
    // Cheapest cost from `start` to every node; -1 where none.
    void Run(int32_t start) {
        boost::dijkstra_shortest_paths(m_graph, boost::vertex(size_t(start), m_graph),
                                       boost::distance_map(m_distance.data()));
    }
    // The same, stopping once the target is settled (as the planner does).
    void RunTo(int32_t start, int32_t target) {
        struct Settled {};
        struct StopAtTarget : boost::default_dijkstra_visitor {
            size_t target;
            explicit StopAtTarget(size_t t) : target(t) {}
            void examine_vertex(size_t v, const Graph&) const {
                if (v == target) {
                    throw Settled{};
                }
            }
        };
        try {
            boost::dijkstra_shortest_paths(m_graph, boost::vertex(size_t(start), m_graph),
                                           boost::distance_map(m_distance.data()).visitor(StopAtTarget(size_t(target))));
        } catch (const Settled&) {
        }
    }
    int64_t CostTo(int32_t node) const {
        const int64_t d = m_distance[size_t(node)];
        return d == std::numeric_limits<int64_t>::max() ? -1 : d;
    }

private:
    Graph m_graph;
    std::vector<int64_t> m_distance;
};

// Random turn bans on a network: at about one node in `every`, the turn from one of the links
// that reach it onto one of the others that leave it.
inline std::vector<mapwriter::TurnBan> RandomTurnBans(const std::vector<mapwriter::GraphNode>& nodes, uint32_t seed,
                                                      int every) {
    std::vector<std::vector<int32_t>> arriving(nodes.size());
    for (const mapwriter::GraphNode& n : nodes) {
        for (const mapwriter::GraphLink& l : n.links) {
            arriving[size_t(l.neighbour)].push_back(l.linkId);
        }
    }
    std::mt19937 random(seed);
    std::vector<mapwriter::TurnBan> bans;
    for (size_t v = 0; v < nodes.size(); ++v) {
        if (random() % uint32_t(every) != 0 || arriving[v].empty() || nodes[v].links.empty()) {
            continue;
        }
        const int32_t from = arriving[v][random() % arriving[v].size()];
        const int32_t to = nodes[v].links[random() % nodes[v].links.size()].linkId;
        if (from != to) {
            bans.push_back(mapwriter::TurnBan{uint32_t(from), uint32_t(to)});
        }
    }
    return bans;
}

class LineGraphOracle {
public:
    using Graph = DijkstraOracle::Graph;

    // Vertex 0 stands for the start; every link record is a vertex of its own, and an edge from
    // one link to a link that leaves the node it leads to is a turn the bans allow (turning
    // back along the same road too), weighted with the cost of the link turned onto.
    LineGraphOracle(const RoadGraph& graph, const TurnRestrictionTable& bans, const RoutePlanner& planner)
        : m_nodeCount(graph.NodeCount()), m_first(size_t(graph.NodeCount()) + 1, 0) {
        RoadNode node;
        for (int32_t u = 0; u < m_nodeCount; ++u) {
            m_first[size_t(u) + 1] = m_first[size_t(u)] + (graph.ReadNode(u, &node) ? node.UsableLinks() : 0);
        }
        m_links.resize(size_t(m_first.back()));
        for (int32_t u = 0; u < m_nodeCount; ++u) {
            if (!graph.ReadNode(u, &node)) {
                continue;
            }
            for (int k = 0; k < node.UsableLinks(); ++k) {
                const RoadLink& l = node.links[size_t(k)];
                Link& link = m_links[size_t(m_first[size_t(u)] + k)];
                link.from = u;
                link.to = l.neighbour;
                link.id = l.linkId;
                link.cost = int64_t(int32_t(planner.LinkCost(RoadGraph::LinkClass(l.lengthAndClass),
                                                             float(RoadGraph::LinkLength(l.lengthAndClass)), l.linkId)));
            }
        }
        // Built in place: assigning a fresh graph copies it, and the copy trips GCC's
        // maybe-uninitialized warning inside Boost.
        for (size_t v = 0; v < m_links.size() + 1; ++v) {
            boost::add_vertex(m_graph);
        }
        for (size_t e = 0; e < m_links.size(); ++e) {
            const Link& in = m_links[e];
            if (in.to < 0 || in.to >= m_nodeCount) {
                continue;
            }
            for (int32_t f = m_first[size_t(in.to)]; f < m_first[size_t(in.to) + 1]; ++f) {
                const Link& out = m_links[size_t(f)];
                if (bans.IsForbidden(in.id, out.id)) {
                    continue;
                }
                boost::add_edge(e + 1, size_t(f) + 1, out.cost, m_graph);
            }
        }
        m_distance.resize(m_links.size() + 1);
    }
    // Cheapest cost from `start` (reached by no link: every way out is open) to `target`; -1
    // when none.
    int64_t Cost(int32_t start, int32_t target) {
        if (start == target) {
            return 0;
        }
        boost::clear_out_edges(0, m_graph);
        for (int32_t f = m_first[size_t(start)]; f < m_first[size_t(start) + 1]; ++f) {
            if (m_links[size_t(f)].to >= 0 && m_links[size_t(f)].to < m_nodeCount) {
                boost::add_edge(0, size_t(f) + 1, m_links[size_t(f)].cost, m_graph);
            }
        }
        boost::dijkstra_shortest_paths(m_graph, boost::vertex(0, m_graph), boost::distance_map(m_distance.data()));
        int64_t best = -1;
        for (size_t e = 0; e < m_links.size(); ++e) {
            const int64_t d = m_distance[e + 1];
            if (m_links[e].to == target && d != std::numeric_limits<int64_t>::max() && (best < 0 || d < best)) {
                best = d;
            }
        }
        return best;
    }

private:
    struct Link {
        int32_t from = -1, to = -1, id = -1;
        int64_t cost = 0;
    };
    Graph m_graph;
    int32_t m_nodeCount;
    std::vector<int32_t> m_first;  // first link record of each node
    std::vector<Link> m_links;
    std::vector<int64_t> m_distance;
};

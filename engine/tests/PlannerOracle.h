#pragma once
// A generated road network written by the map writer, and Boost Graph's Dijkstra over the same
// directed links with the planner's own link costs: the oracle for the planner's exact searches
// (no class limits, no heading ban, no learned roads, no forbidden turns).

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/RoutePlanner.h"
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

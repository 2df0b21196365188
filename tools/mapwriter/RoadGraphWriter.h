#pragma once
// Writes the road-graph block and the turn-restriction block that follow the last area layer
// of a map file. Written from the file format itself; shares nothing with the engine's reader.

#include <cstdint>
#include <vector>

namespace mapwriter {

struct GraphLink {
    int32_t neighbour = 0;  // index of the node the link leads to
    int32_t linkId = 0;     // key of the road's line feature
    uint32_t length = 0;    // metres, 24 bits
    uint32_t roadClass = 0;  // 8 bits
};

struct GraphNode {
    int32_t x = 0;
    int32_t y = 0;
    std::vector<GraphLink> links;  // links that can be driven away from this node
    // Written as the stored link count instead of links.size() when not negative (damaged maps).
    int32_t storedLinkCount = -1;
};

struct TurnBan {
    uint32_t fromLink = 0;
    uint32_t toLink = 0;
};

// Magic, node count, node offsets, the node indices in ascending x (stable for equal x) and the
// node records in index order.
std::vector<uint8_t> BuildRoadGraphBlock(const std::vector<GraphNode>& nodes);
// Magic and the pairs sorted by from-link (stable).
std::vector<uint8_t> BuildTurnRestrictionBlock(const std::vector<TurnBan>& bans);

// A two-way road between nodes a and b: one link record at each end with the same id.
void AddTwoWayRoad(std::vector<GraphNode>& nodes, int32_t a, int32_t b, int32_t linkId, uint32_t length,
                   uint32_t roadClass);
void AddOneWayRoad(std::vector<GraphNode>& nodes, int32_t from, int32_t to, int32_t linkId, uint32_t length,
                   uint32_t roadClass);

}  // namespace mapwriter

/*
 * Serialises the road graph and the turn bans into byte blocks, and offers helpers that add links
 * to the nodes beforehand. Links refer to nodes by their index in the vector, so the nodes must
 * keep their order from the first added road until the block is built. Both blocks start with
 * their own magic number and a count.
 */
#include "tools/mapwriter/RoadGraphWriter.h"

#include <algorithm>
#include <numeric>

#include "tools/mapwriter/ByteSink.h"

namespace mapwriter {

std::vector<uint8_t> BuildRoadGraphBlock(const std::vector<GraphNode>& nodes) {
    ByteSink out;
    out.U32(0x87654321u);
    out.I32(static_cast<int32_t>(nodes.size()));
    // Offsets count from the first node record. A record is 12 bytes plus 12 per link, so a first
    // node with two links puts the second at 36. Sizes follow the real links even when
    // storedLinkCount overrides the count.
    uint32_t offset = 0;
    for (const GraphNode& node : nodes) {
        out.U32(offset);
        offset += 12 + 12 * static_cast<uint32_t>(node.links.size());
    }
    // Sorts indices rather than nodes, because the links and the offset table depend on the node
    // order.
    std::vector<int32_t> byX(nodes.size());
    std::iota(byX.begin(), byX.end(), 0);
    std::stable_sort(byX.begin(), byX.end(), [&](int32_t a, int32_t b) { return nodes[size_t(a)].x < nodes[size_t(b)].x; });
    for (int32_t index : byX) {
        out.I32(index);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        const GraphNode& node = nodes[i];
        out.I32(node.x);
        out.I32(node.y);
        const uint32_t count = node.storedLinkCount >= 0 ? uint32_t(node.storedLinkCount) : uint32_t(node.links.size());
        // Index in the low 24 bits, link count in the top 8: node 5 with three links gives
        // 0x03000005.
        out.U32((static_cast<uint32_t>(i) & 0x00FFFFFFu) | (count << 24));
        for (const GraphLink& link : node.links) {
            out.I32(link.neighbour);
            out.I32(link.linkId);
            // The mask keeps an overlong length from spilling into the road class in the top byte.
            out.U32((link.length & 0x00FFFFFFu) | (link.roadClass << 24));
        }
    }
    return std::move(out.Bytes());
}

std::vector<uint8_t> BuildTurnRestrictionBlock(const std::vector<TurnBan>& bans) {
    // Sorts a copy, leaving the caller's list in its own order.
    std::vector<TurnBan> sorted = bans;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TurnBan& a, const TurnBan& b) { return a.fromLink < b.fromLink; });
    ByteSink out;
    out.U32(0x88776655u);
    out.I32(static_cast<int32_t>(sorted.size()));
    for (const TurnBan& ban : sorted) {
        out.U32(ban.fromLink);
        out.U32(ban.toLink);
    }
    return std::move(out.Bytes());
}

// The link is stored at the start node only, so the end node has no way back. Both indices must
// lie within `nodes`.
void AddOneWayRoad(std::vector<GraphNode>& nodes, int32_t from, int32_t to, int32_t linkId, uint32_t length,
                   uint32_t roadClass) {
    nodes[size_t(from)].links.push_back(GraphLink{to, linkId, length, roadClass});
}

void AddTwoWayRoad(std::vector<GraphNode>& nodes, int32_t a, int32_t b, int32_t linkId, uint32_t length,
                   uint32_t roadClass) {
    AddOneWayRoad(nodes, a, b, linkId, length, roadClass);
    AddOneWayRoad(nodes, b, a, linkId, length, roadClass);
}

}  // namespace mapwriter

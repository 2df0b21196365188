/*
 * Interprets the road graph block in place: an 8-byte head, the node offsets, the node indices in
 * ascending x, then the node records. Attach checks the head and both tables only, so each later
 * read checks its own record against the bytes available. Two kinds of number are in use, node
 * indices and x positions, and NodeAtXPosition turns the second into the first. Searches by place
 * pick a window of x positions, then decode the nodes in it one by one.
 */
#include "engine/RoadGraph.h"

#include <cmath>
#include <cstring>

#include "engine/FileRecords.h"
#include "engine/Geodesy.h"
#include "engine/SortedKeys.h"
#include "engine/SearchResult.h"

namespace {

// The x, the y and one word that packs the id with the link count, 4 bytes each.
constexpr size_t kNodeHeadBytes = 12;
constexpr size_t kLinkBytes = sizeof(RoadLink);
// Nodes farther than this (map units) are never the nearest node.
constexpr float kNearestNodeReach = 50000.0f;

}  // namespace

int RoadGraph::Attach(const BYTE* block, size_t available) {
    // Detaching first means that a refused block leaves the graph empty instead of still pointing
    // at the old one.
    Detach();
    if (block == nullptr || available < 8 || LoadFileRecord<uint32_t>(block) != kMagic) {
        return 0;
    }
    const int32_t count = LoadFileRecord<int32_t>(block + 4);
    // The sum is done in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and
    // pass.
    if (count <= 0 || 8 + 8 * uint64_t(count) > available) {
        return 0;
    }
    m_block = block;
    // With 3 nodes the offsets start at byte 8, the x order at 20 and the node area at 32.
    m_nodeOffsets = block + 8;
    m_xOrder = block + 8 + 4 * size_t(count);
    m_nodeArea = block + 8 + 8 * size_t(count);
    m_nodeAreaBytes = available - (8 + 8 * size_t(count));
    m_nodeCount = count;
    return 1;
}

void RoadGraph::Detach() {
    m_block = nullptr;
    m_nodeArea = nullptr;
    m_nodeOffsets = nullptr;
    m_xOrder = nullptr;
    m_nodeCount = 0;
    m_nodeAreaBytes = 0;
}

// Does no range check; callers test the index against the node count first.
int32_t RoadGraph::TableEntry(const BYTE* table, int32_t i) const {
    return LoadFileRecord<int32_t>(table + 4 * size_t(i));
}

int32_t RoadGraph::NodeAtXPosition(int32_t position) const {
    if (position < 0 || position >= m_nodeCount) {
        return -1;
    }
    // The stored index is returned unchecked; ReadNode and XAt test it before use.
    return TableEntry(m_xOrder, position);
}

int32_t RoadGraph::NodeOffset(int32_t index) const {
    if (index < 0 || index >= m_nodeCount) {
        return -1;
    }
    return TableEntry(m_nodeOffsets, index);
}

size_t RoadGraph::BlockSize() const {
    if (!IsAttached()) {
        return 0;
    }
    // Takes the record of the highest index as the last in the block. With 3 nodes, a last offset
    // of 60 and 2 links, the area ends at 60 + 12 + 24 = 96 and the block has 32 + 96 = 128 bytes.
    const int32_t offset = NodeOffset(m_nodeCount - 1);
    if (offset < 0 || size_t(offset) + kNodeHeadBytes > m_nodeAreaBytes) {
        return 0;
    }
    const uint32_t word = LoadFileRecord<uint32_t>(m_nodeArea + size_t(offset) + 8);
    const size_t end = size_t(offset) + kNodeHeadBytes + kLinkBytes * (word >> 24);
    if (end > m_nodeAreaBytes) {
        return 0;
    }
    return 8 + 8 * size_t(m_nodeCount) + end;
}

int RoadGraph::ReadNode(int32_t index, RoadNode* node) const {
    // The unsigned comparison also refuses negative indices, and refuses every index while
    // detached, when the count is 0.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nodeCount)) {
        return 0;
    }
    const int32_t offset = TableEntry(m_nodeOffsets, index);
    if (offset < 0 || size_t(offset) + kNodeHeadBytes > m_nodeAreaBytes) {
        return 0;
    }
    const BYTE* record = m_nodeArea + size_t(offset);
    const uint32_t word = LoadFileRecord<uint32_t>(record + 8);
    const int32_t count = static_cast<int32_t>(word >> 24);
    // Of 20 stored links only 13 are read and bounds-checked, while linkCount keeps the 20; loops
    // over the links must therefore stop at UsableLinks.
    const int32_t usable = count < RoadNode::kMaxLinks ? count : RoadNode::kMaxLinks;
    if (size_t(offset) + kNodeHeadBytes + kLinkBytes * size_t(usable) > m_nodeAreaBytes) {
        return 0;
    }
    // Unused link slots become zero, and 0 is also a real node index, so a slot past the usable
    // links must not be taken for a link.
    std::memset(node, 0, sizeof(*node));
    node->x = LoadFileRecord<int32_t>(record);
    node->y = LoadFileRecord<int32_t>(record + 4);
    // A word of 0x03000005 means node 5 with 3 links.
    node->id = static_cast<int32_t>(word & 0x00FFFFFFu);
    node->linkCount = count;
    for (int32_t i = 0; i < usable; ++i) {
        node->links[size_t(i)] = LoadFileRecord<RoadLink>(record + kNodeHeadBytes + kLinkBytes * size_t(i));
    }
    return 1;
}

bool RoadGraph::XAt(int32_t position, int32_t* x) const {
    const int32_t index = NodeAtXPosition(position);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nodeCount)) {
        return false;
    }
    const int32_t offset = TableEntry(m_nodeOffsets, index);
    // Only the x is needed for ordering, so 4 bytes must fit, not a whole node head.
    if (offset < 0 || size_t(offset) + 4 > m_nodeAreaBytes) {
        return false;
    }
    *x = LoadFileRecord<int32_t>(m_nodeArea + size_t(offset));
    return true;
}

int32_t RoadGraph::FindByX(int32_t x) const {
    // The last position probed: only a starting point for the windows scanned around it.
    return LastProbedIndex(m_nodeCount, x, [this](int position, int32_t* nodeX) { return XAt(position, nodeX); });
}

IndexRange RoadGraph::FindXWindow(int32_t low, int32_t high) const {
    return KeyWindow(m_nodeCount, low, high, [this](int position, int32_t* nodeX) { return XAt(position, nodeX); });
}

// Looks only at the links leaving a: on a one-way road a link from a to b can exist without one
// back.
int RoadGraph::HasLinkTo(int32_t a, int32_t b) const {
    RoadNode node;
    if (!ReadNode(a, &node)) {
        return 0;
    }
    for (int i = 0; i < node.UsableLinks(); ++i) {
        if (node.links[size_t(i)].neighbour == b) {
            return 1;
        }
    }
    return 0;
}

int RoadGraph::FindLinkNear(int32_t linkId, int32_t minX, int32_t maxX, int32_t* nodeId, int32_t* neighbour) const {
    if (linkId == -1 || !IsAttached()) {
        return 0;
    }
    const IndexRange window = FindXWindow(minX, maxX);
    // The widened range is clamped to the table: a window of 2 to 4 among 8 nodes is scanned from
    // 0 to 7.
    const int32_t first = window.first - 5 > 0 ? window.first - 5 : 0;
    const int32_t last = window.last + 5 < m_nodeCount - 1 ? window.last + 5 : m_nodeCount - 1;
    RoadNode node;
    for (int32_t position = first; position <= last; ++position) {
        if (!ReadNode(NodeAtXPosition(position), &node)) {
            continue;
        }
        for (int i = 0; i < node.UsableLinks(); ++i) {
            if (node.links[size_t(i)].linkId == linkId) {
                *nodeId = node.id;
                *neighbour = node.links[size_t(i)].neighbour;
                return 1;
            }
        }
    }
    return 0;
}

int RoadGraph::LinkEndNodes(const SearchResult& road, RoadNode* first, RoadNode* second) const {
    int32_t nodeId = -1;
    int32_t neighbour = -1;
    // The ends of a road lie within its box, so the box's x bounds are enough to narrow the scan.
    // The first node is the one found holding the link, not necessarily the end nearer to any
    // point.
    if (!FindLinkNear(road.key, road.minX, road.maxX, &nodeId, &neighbour)) {
        return 0;
    }
    return ReadNode(nodeId, first) && ReadNode(neighbour, second) ? 1 : 0;
}

int RoadGraph::NearestNode(int32_t x, int32_t y, int32_t* nodeId, int32_t* neighbour, int32_t* linkId) const {
    if (!IsAttached()) {
        return 0;
    }
    IndexRange window = FindXWindow(x - 2500, x + 2500);
    // A window of one position or none is widened once. For x 10000 that means 7500 to 12500
    // first, then 5000 to 15000.
    if (window.first >= window.last) {
        window = FindXWindow(x - 5000, x + 5000);
    }
    if (window.last < window.first) {
        return 0;
    }
    float best = kNearestNodeReach;
    bool found = false;
    RoadNode node;
    for (int32_t position = window.first; position <= window.last; ++position) {
        // A node without links leads nowhere: it cannot start or end a route.
        if (!ReadNode(NodeAtXPosition(position), &node) || node.linkCount <= 0) {
            continue;
        }
        const float distance = PlaneDistance(x, y, node.x, node.y);
        // The strict test refuses a node at exactly the reach, and among equally distant nodes
        // keeps the first in x order.
        if (distance < best) {
            best = distance;
            found = true;
            *nodeId = node.id;
            *neighbour = node.links[0].neighbour;
            *linkId = node.links[0].linkId;
        }
    }
    return found ? 1 : 0;
}

int RoadGraph::NearestNodeLink(int32_t x, int32_t y, RoadNode* first, RoadNode* second, int32_t* linkId) const {
    int32_t nodeId = -1;
    int32_t neighbour = -1;
    if (!NearestNode(x, y, &nodeId, &neighbour, linkId)) {
        return 0;
    }
    // The link id has already been written when a node read fails here, so the outputs count only
    // with a result of 1.
    return ReadNode(nodeId, first) && ReadNode(neighbour, second) ? 1 : 0;
}

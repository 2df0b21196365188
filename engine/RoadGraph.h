#pragma once
// The directed road graph of the map file, read in place from the mapped view: a node table
// with per-node offsets, the node indices in ascending x, and the node records with their
// outgoing links. Nothing is copied; a node is decoded only when asked for.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/SortedKeys.h"
#include "wintypes.h"

struct SearchResult;

struct RoadLink {
    int32_t neighbour;        // index of the node the link leads to
    int32_t linkId;           // key of the road's line feature
    uint32_t lengthAndClass;  // bits 0-23 length in metres, bits 24-31 road class
};
static_assert(sizeof(RoadLink) == 12);

struct RoadNode {
    static constexpr int kMaxLinks = 13;

    int32_t x;
    int32_t y;
    int32_t id;         // equal to the node's index
    int32_t linkCount;  // as stored; readers use at most kMaxLinks
    std::array<RoadLink, kMaxLinks> links;

    int UsableLinks() const { return linkCount < kMaxLinks ? linkCount : kMaxLinks; }
};

class RoadGraph {
public:
    static constexpr uint32_t kMagic = 0x87654321u;

    RoadGraph() = default;
    RoadGraph(const RoadGraph&) = delete;
    RoadGraph& operator=(const RoadGraph&) = delete;
    virtual ~RoadGraph() = default;

    // Attaches to the block at `block`, of which `available` bytes lie in the mapped file: 1 when
    // the magic matches, n > 0 and both node tables fit; else detached and 0.
    int Attach(const BYTE* block, size_t available);
    void Detach();
    bool IsAttached() const { return m_nodeCount > 0; }
    int32_t NodeCount() const { return m_nodeCount; }

    // Bytes of the whole block (up to the end of the last node's record); 0 when detached or
    // when the last record does not lie in the available bytes.
    size_t BlockSize() const;
    // 0 for an index at or above n, or a record outside the block (the node is then untouched).
    int ReadNode(int32_t index, RoadNode* node) const;
    int32_t NodeAtXPosition(int32_t position) const;
    int32_t NodeOffset(int32_t index) const;
    int32_t FindByX(int32_t x) const;
    // The x positions whose node x may lie in low..high, every equal x at both ends included.
    IndexRange FindXWindow(int32_t low, int32_t high) const;
    int HasLinkTo(int32_t a, int32_t b) const;
    static uint32_t LinkLength(uint32_t word) { return word & 0x00FFFFFFu; }
    static uint32_t LinkClass(uint32_t word) { return word >> 24; }
    // The node that holds the link (first in x order between the x bounds, widened by five
    // positions each side) and the link's neighbour.
    int FindLinkNear(int32_t linkId, int32_t minX, int32_t maxX, int32_t* node, int32_t* neighbour) const;
    int LinkEndNodes(const SearchResult& road, RoadNode* first, RoadNode* second) const;
    // The nearest node with at least one link, within 50000 units: its id, its first link's
    // neighbour and that link's id.
    int NearestNode(int32_t x, int32_t y, int32_t* node, int32_t* neighbour, int32_t* linkId) const;
    int NearestNodeLink(int32_t x, int32_t y, RoadNode* first, RoadNode* second, int32_t* linkId) const;

private:
    int32_t TableEntry(const BYTE* table, int32_t i) const;
    // The x of the node at an x position; false when it cannot be read.
    bool XAt(int32_t position, int32_t* x) const;

    const BYTE* m_block = nullptr;
    const BYTE* m_nodeArea = nullptr;
    const BYTE* m_nodeOffsets = nullptr;
    const BYTE* m_xOrder = nullptr;
    int32_t m_nodeCount = 0;
    size_t m_nodeAreaBytes = 0;  // bytes of the node area inside the mapped file
};

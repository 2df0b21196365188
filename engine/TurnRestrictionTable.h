#pragma once
// Forbidden turns of the map file, read in place when the file keeps them in from-link order.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/FileRecords.h"
#include "wintypes.h"

// Forbidden turns: a pair forbids leaving a node by the to-link when it was reached by the
// from-link. A table in from-link order (as the map writer leaves it) is only checked at open and
// then read in the mapping; any other is copied out and sorted once.
class TurnRestrictionTable {
public:
    static constexpr uint32_t kMagic = 0x88776655u;

    struct Pair {
        uint32_t fromLink;
        uint32_t toLink;
    };
    static_assert(sizeof(Pair) == 8);

    TurnRestrictionTable() = default;
    TurnRestrictionTable(const TurnRestrictionTable&) = delete;
    TurnRestrictionTable& operator=(const TurnRestrictionTable&) = delete;

    // 1 when the magic matches and the pairs lie in the `available` bytes; else empty and 0.
    int Load(const BYTE* block, size_t available);
    void Unload();
    bool IsLoaded() const { return m_loaded != 0; }
    int32_t PairCount() const { return m_pairCount; }
    int FindFirst(int32_t fromLink) const;
    int IsForbidden(int32_t fromLink, int32_t toLink) const;

private:
    Pair PairAt(int32_t i) const {
        return m_pairs ? m_pairs[size_t(i)] : LoadFileRecord<Pair>(m_inFile + 8 * size_t(i));
    }

    int32_t m_loaded = 0;
    const BYTE* m_block = nullptr;
    const BYTE* m_inFile = nullptr;  // the pairs in the mapping, when they are in order
    std::unique_ptr<Pair[]> m_pairs;  // a sorted copy otherwise
    int32_t m_pairCount = 0;
};

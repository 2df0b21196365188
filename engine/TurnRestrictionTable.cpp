/*
 * Loads a block of forbidden link pairs and answers whether a turn from one link to another is
 * among them. Load checks the header and the order of the pairs, and sorts a copy only if it must.
 * PairAt hides from the lookups which of the two is read. Without a copy the block has to stay
 * mapped until Unload, because the pairs are read from it on each lookup.
 */
#include "engine/TurnRestrictionTable.h"

#include <algorithm>
#include <new>

int TurnRestrictionTable::Load(const BYTE* block, size_t available) {
    Unload();
    if (block == nullptr || available < 8 || LoadFileRecord<uint32_t>(block) != kMagic) {
        return 0;
    }
    const int32_t count = LoadFileRecord<int32_t>(block + 4);
    // A count that runs past the file would read outside the map: no restrictions then.
    if (count < 0 || 8 + 8 * uint64_t(count) > available) {
        return 0;
    }
    const BYTE* stored = block + 8;
    auto storedFrom = [stored](int32_t i) { return LoadFileRecord<uint32_t>(stored + 8 * size_t(i)); };
    int32_t inOrder = 1;
    // Equal neighbours count as in order. From-links 4, 4, 9, 7 stop the scan at 3, short of the
    // count, which leads to the copy.
    while (inOrder < count && storedFrom(inOrder - 1) <= storedFrom(inOrder)) {
        ++inOrder;
    }
    if (count > 0 && inOrder < count) {
        // The lookups are binary searches by from-link: a file out of that order is copied and
        // sorted, pairs of one from-link kept in the file's order.
        std::unique_ptr<Pair[]> pairs(new (std::nothrow) Pair[size_t(count)]);
        if (!pairs) {
            return 0;
        }
        for (int32_t i = 0; i < count; ++i) {
            pairs[size_t(i)] = LoadFileRecord<Pair>(stored + 8 * size_t(i));
        }
        std::stable_sort(pairs.get(), pairs.get() + count,
                         [](const Pair& a, const Pair& b) { return a.fromLink < b.fromLink; });
        m_pairs = std::move(pairs);
    }
    // Set even when a sorted copy exists; PairAt prefers the copy.
    m_inFile = stored;
    m_block = block;
    m_pairCount = count;
    m_loaded = 1;
    return 1;
}

void TurnRestrictionTable::Unload() {
    m_pairs.reset();
    m_pairCount = 0;
    m_block = nullptr;
    m_inFile = nullptr;
    m_loaded = 0;
}

int TurnRestrictionTable::FindFirst(int32_t fromLink) const {
    if (!m_loaded) {
        return -1;
    }
    const uint32_t from = static_cast<uint32_t>(fromLink);
    // Finds the first pair not below the key, so that IsForbidden can walk forward over the whole
    // run: in 3, 5, 5, 8 the key 5 gives index 1, not 2.
    int32_t lo = 0;
    int32_t hi = m_pairCount;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (PairAt(mid).fromLink < from) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < m_pairCount && PairAt(lo).fromLink == from ? static_cast<int>(lo) : -1;
}

int TurnRestrictionTable::IsForbidden(int32_t fromLink, int32_t toLink) const {
    const int first = FindFirst(fromLink);
    if (first < 0) {
        return 0;
    }
    const uint32_t from = static_cast<uint32_t>(fromLink);
    const uint32_t to = static_cast<uint32_t>(toLink);
    for (int32_t i = first; i < m_pairCount; ++i) {
        const Pair pair = PairAt(i);
        if (pair.fromLink != from) {
            break;
        }
        if (pair.toLink == to) {
            return 1;
        }
    }
    return 0;
}

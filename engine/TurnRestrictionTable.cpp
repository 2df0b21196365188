#include "engine/TurnRestrictionTable.h"

#include <algorithm>
#include <new>

#include "engine/FileRecords.h"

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
    std::unique_ptr<Pair[]> pairs(new (std::nothrow) Pair[size_t(count) + 1]);
    if (!pairs) {
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        pairs[size_t(i)] = LoadFileRecord<Pair>(block + 8 + 8 * size_t(i));
    }
    // The lookups are binary searches by from-link: keep the copy in that order even if the file
    // is not (a sorted file is left as it is).
    std::stable_sort(pairs.get(), pairs.get() + count,
                     [](const Pair& a, const Pair& b) { return a.fromLink < b.fromLink; });
    m_block = block;
    m_pairs = std::move(pairs);
    m_pairCount = count;
    m_loaded = 1;
    return 1;
}

void TurnRestrictionTable::Unload() {
    m_pairs.reset();
    m_pairCount = 0;
    m_block = nullptr;
    m_loaded = 0;
}

int TurnRestrictionTable::FindFirst(int32_t fromLink) const {
    if (!m_loaded) {
        return -1;
    }
    const uint32_t from = static_cast<uint32_t>(fromLink);
    const Pair* begin = m_pairs.get();
    const Pair* end = begin + m_pairCount;
    const Pair* at = std::lower_bound(begin, end, from, [](const Pair& p, uint32_t v) { return p.fromLink < v; });
    return at != end && at->fromLink == from ? static_cast<int>(at - begin) : -1;
}

int TurnRestrictionTable::IsForbidden(int32_t fromLink, int32_t toLink) const {
    const int first = FindFirst(fromLink);
    if (first < 0) {
        return 0;
    }
    const uint32_t from = static_cast<uint32_t>(fromLink);
    const uint32_t to = static_cast<uint32_t>(toLink);
    for (int32_t i = first; i < m_pairCount && m_pairs[size_t(i)].fromLink == from; ++i) {
        if (m_pairs[size_t(i)].toLink == to) {
            return 1;
        }
    }
    return 0;
}

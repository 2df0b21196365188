/*
 * Keeps a flat table of taken rectangles and names, searched linearly, so whoever asks first keeps
 * the room. The bounds start as zeros and survive Clear, so SetBounds has to come before the first
 * placement.
 */
#include "display/LabelOccupancy.h"

#include <algorithm>

#include "wstr.h"

void LabelOccupancy::Clear() {
    m_count = 0;
    m_entries.fill(Entry{nullptr, RECT{}});
}

// Strict comparisons let spans 0..10 and 10..20 sit side by side.
bool LabelOccupancy::Overlap(const RECT& a, const RECT& b) {
    const LONG aMinX = std::min(a.left, a.right), aMaxX = std::max(a.left, a.right);
    const LONG aMinY = std::min(a.top, a.bottom), aMaxY = std::max(a.top, a.bottom);
    const LONG bMinX = std::min(b.left, b.right), bMaxX = std::max(b.left, b.right);
    const LONG bMinY = std::min(b.top, b.bottom), bMaxY = std::max(b.top, b.bottom);
    return aMinX < bMaxX && bMinX < aMaxX && aMinY < bMaxY && bMinY < aMaxY;
}

int LabelOccupancy::CanPlace(const RECT& rect) const {
    if (!Overlap(rect, m_bounds) || m_count >= kCapacity) return 0;
    for (int i = 0; i < m_count; ++i) {
        if (Overlap(m_entries[i].rect, rect)) return 0;
    }
    return 1;
}

int LabelOccupancy::Place(const RECT& rect) {
    if (!CanPlace(rect)) return 0;
    Append(nullptr, rect);
    return 1;
}

// Checks name and rectangle in one walk and stores nothing on failure. A null name skips the name
// test; otherwise the pointer itself is stored, so its text must outlive the entry.
int LabelOccupancy::PlaceNamed(const RECT& rect, const WCHAR* name) {
    if (!Overlap(rect, m_bounds) || m_count >= kCapacity) return 0;
    for (int i = 0; i < m_count; ++i) {
        const Entry& entry = m_entries[i];
        if (entry.name != nullptr && name != nullptr && WStrCmp(entry.name, name) == 0) return 0;
        if (Overlap(entry.rect, rect)) return 0;
    }
    Append(name, rect);
    return 1;
}

int LabelOccupancy::HasName(const WCHAR* name) const {
    if (name == nullptr) return 0;
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i].name != nullptr && WStrCmp(m_entries[i].name, name) == 0) return 1;
    }
    return 0;
}

int LabelOccupancy::AddName(const WCHAR* name) {
    if (m_count >= kCapacity) return 0;
    Append(name, RECT{});
    return 1;
}

// Does no range check: each caller has already made sure that m_count is below kCapacity.
void LabelOccupancy::Append(const WCHAR* name, const RECT& rect) {
    m_entries[m_count] = Entry{name, rect};
    ++m_count;
}

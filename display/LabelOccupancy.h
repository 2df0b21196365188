#pragma once
// The screen rectangles (and names) already taken during one base pass: every label, one-way
// arrow and icon asks here before it is drawn, so that nothing covers anything else. Names are
// not owned: they point into the display lists' name buffer and live for one base pass.

#include <array>

#include "wintypes.h"

class LabelOccupancy {
public:
    static constexpr int kCapacity = 3000;

    LabelOccupancy() { Clear(); }
    virtual ~LabelOccupancy() = default;

    void Clear();
    void SetBounds(const RECT& bounds) { m_bounds = bounds; }
    const RECT& Bounds() const { return m_bounds; }
    int Count() const { return m_count; }

    // 1 when the rectangle lies (partly) inside the bounds, the table has room and no stored
    // rectangle overlaps it; Place also stores it.
    int CanPlace(const RECT& rect) const;
    int Place(const RECT& rect);
    // As Place, and the name must not be stored yet either.
    int PlaceNamed(const RECT& rect, const WCHAR* name);
    int HasName(const WCHAR* name) const;
    // Stores a name with the empty rectangle.
    int AddName(const WCHAR* name);

    // Touching rectangles do not overlap; each rectangle's edges are put in order first.
    static bool Overlap(const RECT& a, const RECT& b);

private:
    struct Entry {
        const WCHAR* name;
        RECT rect;
    };
    void Append(const WCHAR* name, const RECT& rect);

    int m_count = 0;
    std::array<Entry, kCapacity> m_entries;
    RECT m_bounds{};
};

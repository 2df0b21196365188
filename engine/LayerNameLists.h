#pragma once
// The section names of each kind, copied from the directory (the first 64 of each kind).

#include <array>
#include <cstdint>

#include "wintypes.h"

class LayerNameLists {
public:
    static constexpr int kMaxNamesPerKind = 64;
    static constexpr int kNameLength = 128;

    void Clear();
    // Counts the section of `kind` and keeps its name while the kind has room.
    void Add(int kind, const WCHAR* name128);

    int SectionCount(int kind) const;
    // Null when the index is not below the kind's count (or its name was not kept).
    const WCHAR* SectionName(int kind, int index) const;
    // Exact comparison, first match; -1 when none or the kind is invalid.
    int FindSection(int kind, const WCHAR* name) const;

private:
    using Name = std::array<WCHAR, kNameLength + 1>;
    struct KindNames {
        int count = 0;
        std::array<Name, kMaxNamesPerKind> names{};
    };
    static bool ValidKind(int kind) { return kind >= 0 && kind <= 2; }
    std::array<KindNames, 3> m_kinds{};
};

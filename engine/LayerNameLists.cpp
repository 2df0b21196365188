/*
 * Files section names under three kinds, in the order they are added, and finds them again by
 * index or exact name. The index that a name search gives is the one the name lookup takes.
 */
#include "engine/LayerNameLists.h"

#include "wstr.h"

void LayerNameLists::Clear() { m_kinds = {}; }

void LayerNameLists::Add(int kind, const WCHAR* name128) {
    if (!ValidKind(kind)) {
        return;
    }
    KindNames& names = m_kinds[kind];
    if (names.count < kMaxNamesPerKind) {
        WStrCopyN(names.names[names.count].data(), kNameLength + 1, name128, WStrNLen(name128, kNameLength));
    }
    // Counting goes on past the 64 kept names, so readers test both limits: with 70 sections,
    // index 65 is below the count but has no name.
    ++names.count;
}

int LayerNameLists::SectionCount(int kind) const { return ValidKind(kind) ? m_kinds[kind].count : 0; }

const WCHAR* LayerNameLists::SectionName(int kind, int index) const {
    if (!ValidKind(kind) || index < 0 || index >= m_kinds[kind].count || index >= kMaxNamesPerKind) {
        return nullptr;
    }
    return m_kinds[kind].names[index].data();
}

int LayerNameLists::FindSection(int kind, const WCHAR* name) const {
    if (!ValidKind(kind) || name == nullptr) {
        return -1;
    }
    const KindNames& names = m_kinds[kind];
    for (int i = 0; i < names.count && i < kMaxNamesPerKind; ++i) {
        if (WStrCmp(names.names[i].data(), name) == 0) {
            return i;
        }
    }
    return -1;
}

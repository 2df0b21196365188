/*
 * Keeps a table of road link ids, each with a count, sorted by id in memory and mirrored in a file
 * tied to one map identifier. Load comes first, because it sets the identifier and path that later
 * saves use. Changes are made in the array and then written out as a whole table, while lookups
 * use a binary search that depends on the ids staying strictly ascending.
 */
#include "engine/FuzzyLearningDb.h"

#include <cstring>

#include "engine/FileRecords.h"
#include "FileReplace.h"
#include "winfile.h"
#include "wstr.h"

namespace {

// The file holds the identifier field, a 4-byte count and then the entries, without gaps.
constexpr size_t kCountOffset = FuzzyLearningDb::kIdentifierBytes;
constexpr size_t kEntriesOffset = kCountOffset + 4;

bool SameIdentifier(const WCHAR* a, const WCHAR* b) {
    return WStrNCmp(a, b, FuzzyLearningDb::kIdentifierChars) == 0;
}

}  // namespace

FuzzyLearningDb::FuzzyLearningDb() = default;

int FuzzyLearningDb::BuildPath(const WCHAR* directory, const WCHAR* identifier, WCHAR* path) {
    path[0] = 0;
    const size_t length = WStrNLen(identifier, kIdentifierChars);
    // The identifier comes from the map file: it may only name a file inside the directory.
    if (length == 0 || length >= kIdentifierChars || WStrStr(identifier, u"..") != nullptr) {
        return 0;
    }
    for (size_t i = 0; i < length; ++i) {
        const WCHAR c = identifier[i];
        // Separators and colons would let the identifier lead out of the directory: "map01" gives
        // map01.fldb inside it, while "a/b" gives 0 and an empty path.
        if (c == u'\\' || c == u'/' || c == u':' || c < 0x20) {
            return 0;
        }
    }
    if (WFormat(path, kPathChars, u"%s\\%s.fldb", directory, identifier) < 0) {
        path[0] = 0;
        return 0;
    }
    return 1;
}

// Gives 1 even when no file exists or it belongs to another map; the table then starts empty.
int FuzzyLearningDb::Load(const WCHAR* path, const WCHAR* identifier) {
    m_loaded = 1;
    Clear();
    // Save writes the whole identifier field, so the remains of a longer earlier identifier must
    // not stay behind a shorter one.
    m_mapId.fill(0);
    WStrCopyN(m_mapId.data(), m_mapId.size(), identifier, kIdentifierChars);
    WStrCopy(m_path.data(), m_path.size(), path);
    ReadStoredTable();
    return 1;
}

void FuzzyLearningDb::ReadStoredTable() {
    bool temporary = false;
    HANDLE file = OpenSavedFile(m_path.data(), &temporary);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const DWORD size = GetFileSize(file, nullptr);
    BYTE head[kEntriesOffset] = {};
    DWORD read = 0;
    std::array<WCHAR, kIdentifierChars + 1> storedId{};
    if (::ReadFile(file, head, sizeof(head), &read, nullptr) && read == sizeof(head)) {
        std::memcpy(storedId.data(), head, kIdentifierBytes);
        if (SameIdentifier(storedId.data(), m_mapId.data())) {
            // A damaged count never reads past the table; a short file gives the whole entries
            // it holds, and the table ends at the first entry out of order or out of range, so
            // what is kept stays sorted.
            int32_t stored = LoadFileRecord<int32_t>(head + kCountOffset);
            if (stored > kCapacity) {
                stored = kCapacity;
            }
            // A negative stored count runs no rounds and leaves the table empty.
            for (int32_t i = 0; i < stored; ++i) {
                BYTE raw[sizeof(LearnedRoad)];
                if (!::ReadFile(file, raw, sizeof(raw), &read, nullptr) || read != sizeof(raw)) {
                    break;
                }
                const LearnedRoad entry = LoadFileRecord<LearnedRoad>(raw);
                // Ids have to rise strictly, which also rules out duplicates: after 5, 9 a second
                // 9 ends the table. The first entry has no predecessor to compare with.
                if (entry.count < 1 || entry.count > kMaxCount ||
                    (m_count > 0 && entry.linkId <= m_entries[size_t(m_count - 1)].linkId)) {
                    break;
                }
                m_entries[size_t(m_count++)] = entry;
            }
            // What an interrupted save left is taken only when it is the whole table.
            if (temporary && (m_count != stored || size != kEntriesOffset + sizeof(LearnedRoad) * size_t(stored))) {
                // An ordinary file keeps its good entries up to the break; a leftover that claims
                // 3 entries but yields 2 is dropped whole.
                Clear();
            }
        }
    }
    CloseHandle(file);
}

void FuzzyLearningDb::Unload() {
    m_loaded = 0;
    Clear();
}

// The loaded flag is left alone, so a table emptied while loading can still learn.
void FuzzyLearningDb::Clear() {
    m_count = 0;
    m_entries.fill(LearnedRoad{});
}

void FuzzyLearningDb::Save() {
    // The table is written whole beside the old file and replaces it only once complete: a write
    // that fails half-way would otherwise leave a cut table and lose what was learned.
    std::array<BYTE, kEntriesOffset + sizeof(LearnedRoad) * kCapacity> bytes{};
    std::memcpy(bytes.data(), m_mapId.data(), kIdentifierBytes);
    StoreFileRecord(bytes.data() + kCountOffset, m_count);
    for (int i = 0; i < m_count; ++i) {
        StoreFileRecord(bytes.data() + kEntriesOffset + sizeof(LearnedRoad) * size_t(i), m_entries[size_t(i)]);
    }
    // Only the used entries are written, so the file size matches the count, as ReadStoredTable
    // demands of a leftover file.
    ReplaceFileContents(m_path.data(), bytes.data(), kEntriesOffset + sizeof(LearnedRoad) * size_t(m_count));
}

// On a miss the position is where the id would have to be inserted: looking for 25 among 10, 20,
// 30 ends with lo = 2. Ids compare as unsigned, so a negative link id sorts behind the positive
// ones.
bool FuzzyLearningDb::Find(uint32_t linkId, int* position) const {
    int lo = 0;
    int hi = m_count - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const uint32_t id = m_entries[size_t(mid)].linkId;
        if (id == linkId) {
            *position = mid;
            return true;
        }
        if (id < linkId) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    *position = lo;
    return false;
}

int FuzzyLearningDb::Learn(int32_t linkId) {
    if (!m_loaded) {
        return 0;
    }
    int position = 0;
    if (Find(static_cast<uint32_t>(linkId), &position)) {
        LearnedRoad& entry = m_entries[size_t(position)];
        // At the highest count nothing changes, so the file is not rewritten, yet the road still
        // counts as learned.
        if (entry.count > kMaxCount - 1) {
            return 1;
        }
        ++entry.count;
    } else {
        // A full table refuses new roads and drops none of the old ones.
        if (m_count >= kCapacity) {
            return 0;
        }
        // Entries move up starting from the end; going the other way would overwrite each one
        // before it was copied.
        for (int i = m_count; i > position; --i) {
            m_entries[size_t(i)] = m_entries[size_t(i - 1)];
        }
        m_entries[size_t(position)] = LearnedRoad{static_cast<uint32_t>(linkId), 1};
        ++m_count;
    }
    Save();
    return 1;
}

int FuzzyLearningDb::CountOf(int32_t linkId) const {
    int position = 0;
    // Stored counts are at least 1, so 0 can only mean an unknown road.
    return Find(static_cast<uint32_t>(linkId), &position) ? m_entries[size_t(position)].count : 0;
}

int FuzzyLearningDb::Entry(int index, int32_t* linkId, int32_t* count) const {
    if (!ValidIndex(index)) {
        return 0;
    }
    *linkId = static_cast<int32_t>(m_entries[size_t(index)].linkId);
    *count = m_entries[size_t(index)].count;
    return 1;
}

int FuzzyLearningDb::Forget(int index) {
    if (!ValidIndex(index)) {
        return 0;
    }
    // Closing the gap keeps the ids sorted, but lowers the index of each later entry by one, so
    // indexes obtained earlier no longer fit.
    for (int i = index; i + 1 < m_count; ++i) {
        m_entries[size_t(i)] = m_entries[size_t(i + 1)];
    }
    --m_count;
    m_entries[size_t(m_count)] = LearnedRoad{};
    Save();
    return 1;
}

void FuzzyLearningDb::Raise(int index) {
    if (ValidIndex(index) && m_entries[size_t(index)].count < kMaxCount) {
        ++m_entries[size_t(index)].count;
        Save();
    }
}

void FuzzyLearningDb::Lower(int index) {
    // The count stops at 1 because a stored count below that would end the table at the next load.
    // Removing an entry is left to Forget.
    if (ValidIndex(index) && m_entries[size_t(index)].count > 1) {
        --m_entries[size_t(index)].count;
        Save();
    }
}

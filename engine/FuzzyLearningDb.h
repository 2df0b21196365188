#pragma once
// The learned-road table: up to 1024 road links the driver has taken, each with a count of 1 to
// 10, kept sorted by link id and saved per map in "<install dir>\<map id>.fldb". The planner
// makes a link with a count of 3 or more cheaper.

#include <array>
#include <cstdint>

#include "wintypes.h"

struct LearnedRoad {
    uint32_t linkId;
    int32_t count;  // 1..10
};
static_assert(sizeof(LearnedRoad) == 8);

class FuzzyLearningDb {
public:
    static constexpr int kCapacity = 1024;
    static constexpr int kMaxCount = 10;
    static constexpr size_t kIdentifierBytes = 32;  // the map header's identifier field
    static constexpr size_t kIdentifierChars = kIdentifierBytes / 2;
    static constexpr size_t kPathChars = 260;

    FuzzyLearningDb();

    // Marks the table loaded and empty, keeps the path and the identifier (16 UTF-16 units), and
    // reads the file when it exists and belongs to that identifier. Always 1.
    int Load(const WCHAR* path, const WCHAR* identifier);
    void Unload();
    void Clear();
    // Rewrites the whole file; write errors leave the table in memory as it is.
    void Save();
    // 1 when the table changed or the link is at its top count; 0 when not loaded or full.
    int Learn(int32_t linkId);
    int CountOf(int32_t linkId) const;
    int Entry(int index, int32_t* linkId, int32_t* count) const;
    int Count() const { return m_count; }
    int Forget(int index);
    void Raise(int index);
    void Lower(int index);
    bool IsLoaded() const { return m_loaded != 0; }
    const WCHAR* Path() const { return m_path.data(); }

    // "<directory>\<identifier>.fldb" into `path` (kPathChars): 1, or 0 when the identifier is
    // not a bare file name (empty, a separator, a drive colon, "..", longer than 15 characters)
    // or the whole path does not fit.
    static int BuildPath(const WCHAR* directory, const WCHAR* identifier, WCHAR* path);

private:
    // Position of the link, or of the first entry with a larger id (unsigned order).
    bool Find(uint32_t linkId, int* position) const;
    bool ValidIndex(int index) const { return index >= 0 && index < m_count; }
    void ReadStoredTable();

    std::array<WCHAR, kPathChars> m_path{};
    int32_t m_count = 0;
    std::array<LearnedRoad, kCapacity> m_entries{};
    std::array<WCHAR, kIdentifierChars> m_mapId{};
    int32_t m_loaded = 0;
};

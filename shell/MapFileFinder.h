#pragma once
// The map files (".Q37") in the install directory, My Documents and the storage cards, in any
// folder below them: listed for one search (the start-up fallback, the map selection dialog).

#include <array>

#include "wintypes.h"

struct MapFileEntry {
    WCHAR directory[128];
    WCHAR fileName[32];
};

struct MapSearchRoot {
    WCHAR path[128];
    WCHAR label[16];
};

class MapFileFinder {
public:
    static constexpr int kRootSlots = 8;
    static constexpr int kMaxRoots = 7;
    static constexpr int kFileSlots = 32;
    static constexpr int kMaxFiles = 31;

    MapFileFinder();
    virtual ~MapFileFinder();

    void AddSearchRoots();
    void SearchAll();
    // Depth first: a subfolder's files come before the rest of its folder's entries.
    void SearchDir(const WCHAR* directory);
    int Contains(const WCHAR* directory, const WCHAR* fileName) const;

    int RootCount() const { return m_rootCount; }
    const MapSearchRoot* Root(int index) const;
    int FileCount() const { return m_fileCount; }
    const MapFileEntry* File(int index) const;
    // "<directory>\<file name>" of file `index` into path (capacity in characters); 0 outside.
    int FilePath(int index, WCHAR* path, size_t capacity) const;

private:
    void AddRoot(const WCHAR* path, const WCHAR* label);

    std::array<MapSearchRoot, kRootSlots> m_roots{};
    int m_rootCount = 0;
    std::array<MapFileEntry, kFileSlots> m_files{};
    int m_fileCount = 0;
};

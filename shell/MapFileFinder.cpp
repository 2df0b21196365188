/*
 * Collects map files in two steps: AddSearchRoots fills a table of starting folders, then
 * SearchAll walks each of them through the recursive SearchDir into a table of files. Each step
 * empties its own table first, so the roots must be added before the search, and a pointer from
 * Root or File shows different contents after the next run. Both tables have a fixed size, and
 * whatever does not fit is dropped without a report.
 */
#include "shell/MapFileFinder.h"

#include <cstring>

#include "shell/DirectoryEntries.h"
#include "settings/RegistryAccess.h"
#include "winfile.h"
#include "winuser.h"
#include "wstr.h"

namespace {

// The name ends with ".Q37" in any letter case: its last four characters, read backwards,
// are "73Q.".
bool IsMapFileName(const WCHAR* name) {
    size_t length = WStrLen(name);
    // Keeps the pointer below from starting before the name. For "city.q37", with 8 characters,
    // the comparison starts at index 4.
    if (length < 4) {
        return false;
    }
    return WStrNICmp(name + length - 4, u".Q37", 4) == 0;
}

}  // namespace

MapFileFinder::MapFileFinder() = default;
MapFileFinder::~MapFileFinder() = default;

const MapSearchRoot* MapFileFinder::Root(int index) const {
    return index >= 0 && index < m_rootCount ? &m_roots[static_cast<size_t>(index)] : nullptr;
}

const MapFileEntry* MapFileFinder::File(int index) const {
    return index >= 0 && index < m_fileCount ? &m_files[static_cast<size_t>(index)] : nullptr;
}

// Gives 0 and leaves path untouched for an index outside the list or a capacity of zero.
int MapFileFinder::FilePath(int index, WCHAR* path, size_t capacity) const {
    const MapFileEntry* entry = File(index);
    if (entry == nullptr || capacity == 0) {
        return 0;
    }
    WStrCopy(path, capacity, entry->directory);
    WStrCat(path, capacity, u"\\");
    WStrCat(path, capacity, entry->fileName);
    return 1;
}

void MapFileFinder::AddRoot(const WCHAR* path, const WCHAR* label) {
    if (m_rootCount >= kMaxRoots) {
        return;
    }
    MapSearchRoot& root = m_roots[static_cast<size_t>(m_rootCount++)];
    root = MapSearchRoot{};
    WStrCopy(root.path, std::size(root.path), path);
    WStrCopy(root.label, std::size(root.label), label);
}

void MapFileFinder::AddSearchRoots() {
    m_roots.fill(MapSearchRoot{});
    m_rootCount = 0;

    RegistryKey accessor;
    WCHAR installPath[63] = {};
    ReadRootRegString(accessor, u"InstallPath", installPath, sizeof(installPath));
    // An install path that is not stored adds no root, and the other places are still searched.
    if (installPath[0] != 0) {
        AddRoot(installPath, u"安裝目錄");
    }

    WCHAR documents[MAX_PATH] = {};
    SHGetSpecialFolderPath(GetActiveWindow(), documents, CSIDL_PERSONAL, FALSE);
    if (documents[0] != 0) {
        AddRoot(documents, u"我的文件");
    }

    WIN32_FIND_DATAW card{};
    HANDLE find = FindFirstFlashCard(&card);
    if (find == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        // Leaves the loop, not the method, because the find handle still has to be closed below.
        if (m_rootCount >= kMaxRoots) {
            break;
        }
        WCHAR path[128] = {};
        // Cards appear as folders at the top of the device's file tree, so a card named "Storage
        // Card" becomes "\Storage Card".
        WFormat(path, std::size(path), u"\\%s", card.cFileName);
        AddRoot(path, card.cFileName);
    } while (FindNextFlashCard(find, &card));
    FindClose(find);
}

void MapFileFinder::SearchAll() {
    m_files.fill(MapFileEntry{});
    m_fileCount = 0;
    for (int i = 0; i < m_rootCount; ++i) {
        SearchDir(m_roots[static_cast<size_t>(i)].path);
    }
}

// Compares without regard to letter case. It keeps a file from being listed twice when one root
// lies inside another, such as an install directory on a storage card.
int MapFileFinder::Contains(const WCHAR* directory, const WCHAR* fileName) const {
    for (int i = 0; i < m_fileCount; ++i) {
        const MapFileEntry& entry = m_files[static_cast<size_t>(i)];
        if (WStrICmp(entry.directory, directory) == 0 && WStrICmp(entry.fileName, fileName) == 0) {
            return 1;
        }
    }
    return 0;
}

void MapFileFinder::SearchDir(const WCHAR* directory) {
    if (m_fileCount >= kMaxFiles) {
        return;
    }
    ForEachDirectoryEntry(directory, [&](const WIN32_FIND_DATAW& found) {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            WCHAR subdirectory[MAX_PATH + 8] = {};
            // A path that would not fit is not searched rather than searched cut short.
            if (JoinDevicePath(subdirectory, std::size(subdirectory), directory, found.cFileName)) {
                SearchDir(subdirectory);
            }
        } else if (IsMapFileName(found.cFileName) && !Contains(directory, found.cFileName)) {
            MapFileEntry& entry = m_files[static_cast<size_t>(m_fileCount++)];
            entry = MapFileEntry{};
            WStrCopy(entry.directory, std::size(entry.directory), directory);
            WStrCopy(entry.fileName, std::size(entry.fileName), found.cFileName);
        }
        // False once kMaxFiles entries are stored. A table filled in a subfolder gives false in
        // the folders above it too, and the append above relies on this because it does not check
        // for room itself.
        return m_fileCount < kMaxFiles;
    });
}

/*
 * Collects the titled .mb4 files of a directory into a fixed array and finds one by file name.
 * Scan clears the list and passes the install path to ScanDir, which appends; lookups see only
 * what has been stored so far, so a scan must run before CurrentIndex can find anything.
 */
#include "shell/StyleProfileList.h"

#include "display/StyleProfile.h"
#include "shell/DirectoryEntries.h"
#include "settings/RegistryAccess.h"
#include "winfile.h"
#include "wstr.h"

StyleProfileList::StyleProfileList() = default;
StyleProfileList::~StyleProfileList() = default;

const StyleProfileEntry* StyleProfileList::Entry(int index) const {
    return index >= 0 && index < m_count ? &m_entries[static_cast<size_t>(index)] : nullptr;
}

void StyleProfileList::Scan() {
    m_entries.fill(StyleProfileEntry{});
    m_count = 0;
    RegistryKey accessor;
    WCHAR installPath[64] = {};
    ReadRootRegString(accessor, u"InstallPath", installPath, sizeof(installPath));
    if (installPath[0] != 0) {
        ScanDir(installPath);
    }
}

void StyleProfileList::ScanDir(const WCHAR* directory) {
    ForEachDirectoryEntry(directory, [&](const WIN32_FIND_DATAW& found) {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return true;
        }
        size_t length = WStrLen(found.cFileName);
        // The length test keeps the subtraction from wrapping below zero and also skips a file
        // named just .mb4.
        if (length <= 4 || WStrICmp(found.cFileName + length - 4, u".mb4") != 0) {
            return true;
        }
        WCHAR path[MAX_PATH + 8] = {};
        WCHAR title[33] = {};
        if (!JoinDevicePath(path, std::size(path), directory, found.cFileName) ||
            ReadStyleProfileTitle(path, title, 32) == 0) {
            return true;
        }
        StyleProfileEntry& entry = m_entries[static_cast<size_t>(m_count++)];
        WStrCopy(entry.title, std::size(entry.title), title);
        WStrCopy(entry.fileName, std::size(entry.fileName), found.cFileName);
        // False ends the walk: it stops once the fifteenth entry is stored, one short of the 16
        // slots.
        return m_count < kMaxProfiles;
    });
}

int StyleProfileList::IndexOf(const WCHAR* fileName) const {
    int found = -1;
    int standard = -1;
    // There is no early exit, so the last match wins, while the first standard.mb4 is kept as the
    // fallback: for a, standard.mb4, a, asking for a gives 2.
    for (int i = 0; i < m_count; ++i) {
        if (WStrICmp(m_entries[static_cast<size_t>(i)].fileName, fileName) == 0) {
            found = i;
        }
        if (standard < 0 && WStrICmp(m_entries[static_cast<size_t>(i)].fileName, u"standard.mb4") == 0) {
            standard = i;
        }
    }
    return found >= 0 ? found : standard;
}

int StyleProfileList::CurrentIndex() const {
    RegistryKey accessor;
    WCHAR name[32] = {};
    ReadRegString(accessor, kInitKeyPath, u"UserStyleProfile", name, sizeof(name));
    return IndexOf(name);
}

/*
 * Lists one folder through the Win32 find calls, with the search pattern built by the same join
 * helper that makes entry paths.
 */
#include "shell/DirectoryEntries.h"

#include "wstr.h"

void ForEachDirectoryEntry(const WCHAR* directory, const std::function<bool(const WIN32_FIND_DATAW&)>& visit) {
    WCHAR pattern[MAX_PATH + 8] = {};
    if (!JoinDevicePath(pattern, std::size(pattern), directory, u"*.*")) {
        return;
    }
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) {
        return;
    }
    // The visitor runs before the next fetch overwrites found, so returning false skips that
    // fetch.
    while (visit(found) && FindNextFileW(find, &found)) {
    }
    FindClose(find);
}

bool JoinDevicePath(WCHAR* path, size_t capacity, const WCHAR* directory, const WCHAR* name) {
    return WFormat(path, capacity, u"%s\\%s", directory, name) >= 0;
}

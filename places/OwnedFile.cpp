/*
 * Moves whole blocks between a file and memory, where a short transfer counts as failure, and
 * builds paths in the install directory from the registry value and a file name.
 */
#include "places/OwnedFile.h"

#include <cstring>

#include "settings/RegistryAccess.h"
#include "wstr.h"

bool OwnedFile::ReadAt(DWORD offset, void* buffer, DWORD bytes) const {
    // Without a high word the offset is a signed 32-bit distance, so it has to stay below 2 GB.
    if (!IsOpen() || SetFilePointer(m_handle, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        return false;
    }
    DWORD read = 0;
    return ReadFile(m_handle, buffer, bytes, &read, nullptr) && read == bytes;
}

bool OwnedFile::WriteAt(DWORD offset, const void* buffer, DWORD bytes) const {
    if (!IsOpen() || SetFilePointer(m_handle, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        return false;
    }
    DWORD written = 0;
    return WriteFile(m_handle, buffer, bytes, &written, nullptr) && written == bytes;
}

void InstallFilePath(WCHAR* path, size_t capacity, const WCHAR* fileName) {
    std::memset(path, 0, capacity * sizeof(WCHAR));
    RegistryKey accessor;
    ReadRootRegString(accessor, u"InstallPath", path, static_cast<DWORD>(capacity * sizeof(WCHAR)));
    WStrCat(path, capacity, u"\\");
    WStrCat(path, capacity, fileName);
}

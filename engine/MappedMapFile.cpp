/*
 * Holds a file, its mapping and its view as three resources acquired in turn, each recorded at
 * once in a member so that Close can release whatever a failed Open got hold of.
 */
#include "engine/MappedMapFile.h"

#include <cstring>

#include "winfile.h"

MappedMapFile::~MappedMapFile() { Close(); }

int MappedMapFile::Open(const WCHAR* path) {
    Close();
    m_file = CreateFileForMappingW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    const DWORD size = GetFileSize(m_file, nullptr);
    if (size == INVALID_FILE_SIZE) {
        return 0;
    }
    // Stored before the mapping is tried, so the size is known even when an empty file then fails
    // to map.
    m_size = size;
    m_mapping = CreateFileMappingW(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (m_mapping == nullptr) {
        return 0;
    }
    m_base = static_cast<const BYTE*>(MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0));
    return m_base != nullptr ? 1 : 0;
}

void MappedMapFile::Close() {
    if (m_base != nullptr) {
        UnmapViewOfFile(m_base);
        m_base = nullptr;
    }
    if (m_mapping != nullptr) {
        CloseHandle(m_mapping);
        m_mapping = nullptr;
    }
    if (m_file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
    m_size = 0;
}

int MappedMapFile::Read(uint64_t offset, uint64_t length, void* destination) const {
    // Contains also fails when nothing is mapped, so m_base is not null in the copy.
    if (!Contains(offset, length)) {
        return 0;
    }
    std::memcpy(destination, m_base + offset, static_cast<size_t>(length));
    return 1;
}

#pragma once
// The map file mapped read-only as a whole. Every read is checked against the file size, so a
// damaged offset can never reach outside the view.

#include <cstdint>

#include "wintypes.h"

class MappedMapFile {
public:
    MappedMapFile() = default;
    MappedMapFile(const MappedMapFile&) = delete;
    MappedMapFile& operator=(const MappedMapFile&) = delete;
    ~MappedMapFile();

    // Opens, maps and views the whole file: 1, or 0 with whatever was acquired still held
    // (Close releases it).
    int Open(const WCHAR* path);
    // Releases the view, the mapping and the file, in that order; safe when nothing is held.
    void Close();

    // Copies `length` bytes at `offset`; 0 (nothing copied) when they do not lie in the file.
    int Read(uint64_t offset, uint64_t length, void* destination) const;
    bool Contains(uint64_t offset, uint64_t length) const {
        return m_base != nullptr && offset <= m_size && length <= m_size - offset;
    }
    const BYTE* Base() const { return m_base; }
    DWORD Size() const { return m_size; }
    bool IsOpen() const { return m_base != nullptr; }
    // After a failed Open: whether the file itself was there (its size is then known; an empty
    // file cannot be mapped).
    bool FileFound() const { return m_file != reinterpret_cast<HANDLE>(-1); }

private:
    HANDLE m_file = reinterpret_cast<HANDLE>(-1);
    HANDLE m_mapping = nullptr;
    const BYTE* m_base = nullptr;
    DWORD m_size = 0;
};

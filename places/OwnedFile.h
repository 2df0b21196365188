#pragma once
// A file handle of the platform, closed when the owner goes, so every early return of the place
// stores releases what it opened.

#include "winfile.h"

class OwnedFile {
public:
    OwnedFile() = default;
    explicit OwnedFile(HANDLE handle) : m_handle(handle) {}
    ~OwnedFile() { Close(); }
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;

    bool IsOpen() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    void Close() {
        if (IsOpen()) {
            CloseHandle(m_handle);
        }
        m_handle = nullptr;
    }
    void Reset(HANDLE handle) {
        Close();
        m_handle = handle;
    }
    // Whole reads and writes at an offset: true only when every byte moved.
    bool ReadAt(DWORD offset, void* buffer, DWORD bytes) const;
    bool WriteAt(DWORD offset, const void* buffer, DWORD bytes) const;
    DWORD Size() const { return IsOpen() ? GetFileSize(m_handle, nullptr) : 0; }

private:
    HANDLE m_handle = nullptr;
};

// "<InstallPath>\<file name>" into path (capacity in characters); the install path is read from
// the program's root key.
void InstallFilePath(WCHAR* path, size_t capacity, const WCHAR* fileName);

#pragma once
// A readers/writer lock made of named kernel objects, so every user of the same base name
// shares it: writers go first, and every wait gives up after the time-out.

#include <string>

#include "wintypes.h"

class SharedRwLock {
public:
    SharedRwLock(const WCHAR* baseName, DWORD timeoutMs);
    virtual ~SharedRwLock();
    SharedRwLock(const SharedRwLock&) = delete;
    SharedRwLock& operator=(const SharedRwLock&) = delete;

    bool IsCreated() const { return m_created; }
    // 1 when the side is held, 0 after a time-out or without the lock's objects.
    int AcquireRead();
    int AcquireWrite();
    // Releases the side the caller holds; 1, or 0 without the lock's objects.
    int Release();

private:
    // Offsets of the three signed 32-bit counters in the shared view.
    enum Counter : size_t { kReadersWaiting = 0, kWritersWaiting = 4, kState = 8 };
    LONG Load(Counter counter) const;
    void Store(Counter counter, LONG value);
    int Acquire(bool writer);

    bool m_created = false;
    DWORD m_timeoutMs;
    std::u16string m_mutexName;
    std::u16string m_readersName;
    std::u16string m_writersName;
    std::u16string m_memoryName;
    HANDLE m_mutex = nullptr;
    HANDLE m_readers = nullptr;
    HANDLE m_writers = nullptr;
    HANDLE m_mapping = nullptr;
    BYTE* m_view = nullptr;
};

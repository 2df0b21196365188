#include "gps/SharedRwLock.h"

#include <cstring>

#include "winfile.h"
#include "winsync.h"

SharedRwLock::SharedRwLock(const WCHAR* baseName, DWORD timeoutMs) : m_timeoutMs(timeoutMs) {
    std::u16string base(baseName ? baseName : u"");
    m_mutexName = base + u"_MutexXX";
    m_readersName = base + u"_SemRdXX";
    m_writersName = base + u"_SemWrXX";
    m_memoryName = base + u"_MemFlXX";
    m_readers = CreateSemaphoreW(nullptr, 0, 2147483647, m_readersName.c_str());
    m_writers = CreateSemaphoreW(nullptr, 0, 2147483647, m_writersName.c_str());
    m_mutex = CreateMutexW(nullptr, FALSE, m_mutexName.c_str());
    m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 12, m_memoryName.c_str());
    if (m_mapping) m_view = static_cast<BYTE*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    m_created = m_readers && m_writers && m_mutex && m_mapping && m_view;
}

SharedRwLock::~SharedRwLock() {
    if (m_view) UnmapViewOfFile(m_view);
    for (HANDLE handle : {m_mapping, m_mutex, m_writers, m_readers}) {
        if (handle) CloseHandle(handle);
    }
}

// The counters live in memory shared by name; they are read and written only under the mutex.
LONG SharedRwLock::Load(Counter counter) const {
    LONG value;
    std::memcpy(&value, m_view + counter, sizeof value);
    return value;
}

void SharedRwLock::Store(Counter counter, LONG value) {
    std::memcpy(m_view + counter, &value, sizeof value);
}

int SharedRwLock::Acquire(bool writer) {
    if (!m_created) return 0;
    const Counter waitingCounter = writer ? kWritersWaiting : kReadersWaiting;
    HANDLE semaphore = writer ? m_writers : m_readers;
    DWORD taken = WaitForSingleObject(m_mutex, m_timeoutMs);
    if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) return 0;
    const LONG state = Load(kState);
    const bool mustWait = writer ? state != 0 : (Load(kWritersWaiting) > 0 || state < 0);
    if (mustWait) {
        Store(waitingCounter, Load(waitingCounter) + 1);
    } else {
        Store(kState, writer ? -1 : state + 1);
    }
    ReleaseMutex(m_mutex);
    if (!mustWait) return 1;
    if (WaitForSingleObject(semaphore, m_timeoutMs) == WAIT_OBJECT_0) return 1;
    // Timed out. A releaser may have counted this waiter in meanwhile; under the mutex that is
    // settled: its semaphore count is there to take, so take it and hold the lock rather than
    // leave a count no one will consume. Only a waiter still counted as waiting gives up.
    // This wait has no time-out: giving up here would leave the waiting count wrong.
    WaitForSingleObject(m_mutex, INFINITE);
    int result = 0;
    if (WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0) {
        result = 1;
    } else {
        Store(waitingCounter, Load(waitingCounter) - 1);
    }
    ReleaseMutex(m_mutex);
    return result;
}

int SharedRwLock::AcquireRead() {
    return Acquire(false);
}

int SharedRwLock::AcquireWrite() {
    return Acquire(true);
}

int SharedRwLock::Release() {
    if (!m_created) return 0;
    // No time-out: a release that gave up would keep the lock held for good.
    WaitForSingleObject(m_mutex, INFINITE);
    LONG state = Load(kState);
    if (state > 0) {
        --state;
    } else if (state == -1) {
        state = 0;
    }
    if (state == 0) {
        LONG writersWaiting = Load(kWritersWaiting);
        LONG readersWaiting = Load(kReadersWaiting);
        if (writersWaiting > 0) {
            state = -1;
            Store(kWritersWaiting, writersWaiting - 1);
            // Released under the mutex, so a waiter that timed out and checks under the mutex
            // sees either its admission with its count, or neither.
            ReleaseSemaphore(m_writers, 1, nullptr);
        } else if (readersWaiting > 0) {
            state = readersWaiting;
            Store(kReadersWaiting, 0);
            ReleaseSemaphore(m_readers, readersWaiting, nullptr);
        }
    }
    Store(kState, state);
    ReleaseMutex(m_mutex);
    return 1;
}

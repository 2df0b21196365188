// Mutexes owned by threads, with recursion and abandonment.

#include "sync/Mutex.h"

#include <algorithm>
#include <vector>

#include "winsync.h"

namespace platform {
namespace {

// The mutexes the current thread owns, so they can be marked abandoned when it ends.
struct OwnedMutexes {
    std::vector<std::weak_ptr<Mutex>> mutexes;
    ~OwnedMutexes() { AbandonMutexesOfCurrentThread(); }
};
thread_local OwnedMutexes t_owned;

}  // namespace

bool Mutex::Acquire(DWORD threadId) {
    if (m_owner != threadId) {
        m_owner = threadId;
        m_recursion = 0;
        t_owned.mutexes.push_back(std::static_pointer_cast<Mutex>(shared_from_this()));
    }
    ++m_recursion;
    bool abandoned = m_abandoned;
    m_abandoned = false;
    return abandoned;
}

bool Mutex::Release(DWORD threadId) {
    if (m_owner != threadId || m_recursion == 0) return false;
    if (--m_recursion == 0) {
        m_owner = 0;
        // Off the record of what this thread owns, which would otherwise grow with every
        // take and release of a mutex (once a second on a GPS reader).
        std::erase_if(t_owned.mutexes, [this](const std::weak_ptr<Mutex>& weak) {
            auto mutex = weak.lock();
            return !mutex || mutex.get() == this;
        });
        NotifyWaiters();
    }
    return true;
}

void Mutex::Abandon(DWORD threadId) {
    if (m_owner != threadId) return;
    m_owner = 0;
    m_recursion = 0;
    m_abandoned = true;
    NotifyWaiters();
}

void AbandonMutexesOfCurrentThread() {
    const DWORD threadId = GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(SyncMutex());
    for (auto& weak : t_owned.mutexes) {
        if (auto mutex = weak.lock()) mutex->Abandon(threadId);
    }
    t_owned.mutexes.clear();
}

size_t OwnedMutexRecordCount() {
    std::lock_guard<std::mutex> lock(SyncMutex());
    return t_owned.mutexes.size();
}

}  // namespace platform

using platform::Mutex;

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    auto created = std::make_shared<Mutex>();
    auto mutex = platform::FindOrRegisterNamed<Mutex>(name, created);
    if (!mutex) return nullptr;
    DWORD error = GetLastError();
    // An existing named mutex is not taken, as on the device.
    if (initialOwner && mutex == created) {
        std::lock_guard<std::mutex> lock(platform::SyncMutex());
        mutex->Acquire(GetCurrentThreadId());
    }
    SetLastError(error);
    return platform::HandleFor(mutex);
}

BOOL ReleaseMutex(HANDLE handle) {
    auto mutex = platform::LookupHandleAs<Mutex>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(platform::SyncMutex());
    if (!mutex->Release(GetCurrentThreadId())) {
        SetLastError(ERROR_ACCESS_DENIED);  // not the owner
        return FALSE;
    }
    return TRUE;
}

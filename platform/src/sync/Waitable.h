#pragma once
// Objects a thread can wait on (events, mutexes, semaphores, threads). All of their state lives
// under one lock of the layer, so a wait on several objects sees them consistently and a
// signal wakes every waiter to re-check.

#include <memory>
#include <mutex>
#include <string>

#include "core/KernelObject.h"
#include "wintypes.h"

namespace platform {

class Waitable : public KernelObject {
public:
    // Both are called with SyncMutex() held.
    virtual bool IsSignaled(DWORD threadId) const = 0;
    // Takes the object for `threadId` (it is signalled); true when a mutex was abandoned.
    virtual bool Acquire(DWORD threadId) = 0;

    // Threads blocked on this object now (guarded by SyncMutex()); a test seam.
    size_t m_blockedWaiters = 0;
};

std::mutex& SyncMutex();
// Wakes every waiter so it re-checks its objects; call with SyncMutex() held.
void NotifyWaiters();
// Blocks until the next NotifyWaiters; `lock` holds SyncMutex().
void WaitForChange(std::unique_lock<std::mutex>& lock);

// Waits on up to MAXIMUM_WAIT_OBJECTS objects, as WaitForMultipleObjects does.
DWORD WaitOnObjects(const std::shared_ptr<Waitable>* objects, DWORD count, bool waitAll, DWORD milliseconds);

// Named objects: returns the live object of that name when one exists (ERROR_ALREADY_EXISTS),
// otherwise registers `created` under the name. With a null or empty name, `created` is
// returned unnamed. A live object of another kind gives nullptr (ERROR_INVALID_HANDLE).
// Call without SyncMutex() held.
template <class T>
std::shared_ptr<T> FindOrRegisterNamed(const WCHAR* name, std::shared_ptr<T> created);
std::shared_ptr<KernelObject> FindOrRegisterNamedObject(const WCHAR* name, std::shared_ptr<KernelObject> created,
                                                        bool (*isSameKind)(const KernelObject&));

template <class T>
std::shared_ptr<T> FindOrRegisterNamed(const WCHAR* name, std::shared_ptr<T> created) {
    auto object = FindOrRegisterNamedObject(
        name, created, [](const KernelObject& o) { return dynamic_cast<const T*>(&o) != nullptr; });
    return std::dynamic_pointer_cast<T>(object);
}

// Wraps the object in a new handle, or NULL with ERROR_INVALID_HANDLE for a null object.
HANDLE HandleFor(std::shared_ptr<KernelObject> object);

}  // namespace platform

#include "sync/Waitable.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <string>
#include <thread>

#include "PlatformHost.h"
#include "PlatformSync.h"
#include "winsync.h"

namespace platform {
namespace {

struct SyncState {
    std::mutex mutex;
    std::condition_variable changed;
    // Bumped by every signal and every fake-clock step, so a waiter that let go of the lock
    // to read the clock can tell whether it missed a wake-up.
    unsigned long long generation = 0;
    std::map<std::u16string, std::weak_ptr<KernelObject>> named;
    size_t blocked = 0;  // threads inside a wait that has found nothing ready yet
};

// Counts the calling thread as blocked, in all and on each object, while it lives.
struct BlockedScope {
    SyncState& state;
    const std::shared_ptr<Waitable>* objects;
    DWORD count;
    bool counted = false;
    void Enter() {
        if (counted) return;
        counted = true;
        ++state.blocked;
        for (DWORD i = 0; i < count; ++i) ++objects[i]->m_blockedWaiters;
    }
    ~BlockedScope() {
        if (!counted) return;  // destroyed with the lock held
        --state.blocked;
        for (DWORD i = 0; i < count; ++i) --objects[i]->m_blockedWaiters;
    }
};

SyncState& State() {
    static SyncState* state = new SyncState;  // lives until exit: detached threads may still wait
    return *state;
}

void EnsureClockListener() {
    static std::once_flag once;
    std::call_once(once, [] {
        AddClockListener([] {
            std::lock_guard<std::mutex> lock(State().mutex);
            NotifyWaiters();
        });
    });
}

// One pass over the objects; returns the wait result or WAIT_TIMEOUT when nothing is ready.
DWORD TryTake(const std::shared_ptr<Waitable>* objects, DWORD count, bool waitAll, DWORD threadId) {
    if (!waitAll) {
        for (DWORD i = 0; i < count; ++i) {
            if (objects[i]->IsSignaled(threadId)) {
                return (objects[i]->Acquire(threadId) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
            }
        }
        return WAIT_TIMEOUT;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (!objects[i]->IsSignaled(threadId)) return WAIT_TIMEOUT;
    }
    bool abandoned = false;
    for (DWORD i = 0; i < count; ++i) abandoned = objects[i]->Acquire(threadId) || abandoned;
    return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
}

}  // namespace

std::mutex& SyncMutex() {
    return State().mutex;
}

void NotifyWaiters() {
    SyncState& state = State();
    ++state.generation;
    state.changed.notify_all();
}

void WaitForChange(std::unique_lock<std::mutex>& lock) {
    State().changed.wait(lock);
}

DWORD WaitOnObjects(const std::shared_ptr<Waitable>* objects, DWORD count, bool waitAll, DWORD milliseconds) {
    EnsureClockListener();
    const DWORD threadId = GetCurrentThreadId();
    const bool timed = milliseconds != INFINITE;
    // The clock is read without the sync lock held: its listeners take that lock.
    const unsigned long long deadline = timed ? MonotonicMilliseconds() + milliseconds : 0;
    SyncState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    BlockedScope blocked{state, objects, count};
    for (;;) {
        DWORD result = TryTake(objects, count, waitAll, threadId);
        if (result != WAIT_TIMEOUT) return result;
        if (timed && milliseconds == 0) return WAIT_TIMEOUT;
        blocked.Enter();
        if (!timed) {
            state.changed.wait(lock);
            continue;
        }
        const unsigned long long seen = state.generation;
        lock.unlock();
        const unsigned long long now = MonotonicMilliseconds();
        const bool fake = IsFakeClock();
        lock.lock();
        if (state.generation != seen) continue;  // something changed meanwhile: look again
        if (now >= deadline) return WAIT_TIMEOUT;
        if (fake) {
            // An AdvanceClock or a signal wakes it; the cap only covers a switch back to the
            // real clock while waiting, which moves on without telling the listeners.
            state.changed.wait_for(lock, std::chrono::milliseconds(50));
        } else {
            state.changed.wait_for(lock, std::chrono::milliseconds(deadline - now));
        }
    }
}

std::shared_ptr<KernelObject> FindOrRegisterNamedObject(const WCHAR* name, std::shared_ptr<KernelObject> created,
                                                        bool (*isSameKind)(const KernelObject&)) {
    if (!name || !name[0]) {
        SetLastError(ERROR_SUCCESS);
        return created;
    }
    SyncState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::u16string key(name);
    auto it = state.named.find(key);
    if (it != state.named.end()) {
        if (auto existing = it->second.lock()) {
            if (!isSameKind(*existing)) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            SetLastError(ERROR_ALREADY_EXISTS);
            return existing;
        }
    }
    // Drop names whose objects are gone, so the table does not grow with every name ever used.
    for (auto stale = state.named.begin(); stale != state.named.end();) {
        stale = stale->second.expired() ? state.named.erase(stale) : std::next(stale);
    }
    state.named[key] = created;
    SetLastError(ERROR_SUCCESS);
    return created;
}

HANDLE HandleFor(std::shared_ptr<KernelObject> object) {
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DWORD error = GetLastError();  // keeps ERROR_ALREADY_EXISTS of a named open
    HANDLE handle = InsertHandle(std::move(object));
    SetLastError(error);
    return handle;
}

size_t BlockedWaitCount() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().blocked;
}

bool AwaitWaitersOn(HANDLE object, size_t count) {
    auto waitable = LookupHandleAs<Waitable>(object);
    if (!waitable) return false;
    for (int i = 0; i < 10000; ++i) {
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            if (waitable->m_blockedWaiters >= count) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool AwaitBlockedWaits(size_t count) {
    for (int i = 0; i < 10000; ++i) {
        if (BlockedWaitCount() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace platform

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !objects) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::shared_ptr<platform::Waitable> waitables[MAXIMUM_WAIT_OBJECTS];
    for (DWORD i = 0; i < count; ++i) {
        waitables[i] = platform::LookupHandleAs<platform::Waitable>(objects[i]);
        if (!waitables[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    return platform::WaitOnObjects(waitables, count, waitAll != FALSE, milliseconds);
}

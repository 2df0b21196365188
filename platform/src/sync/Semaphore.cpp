// Counting semaphores.

#include "sync/Waitable.h"
#include "winsync.h"

namespace platform {
namespace {

class Semaphore : public Waitable {
public:
    Semaphore(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

    bool IsSignaled(DWORD) const override { return m_count > 0; }
    // Called only after IsSignaled under the same lock, so the count is above zero and cannot go
    // negative. Each successful wait takes exactly one.
    bool Acquire(DWORD) override {
        --m_count;
        return false;
    }
    // All or nothing: with a count of 3 and a maximum of 5, releasing 2 succeeds, while releasing
    // 3 changes nothing and leaves previous unwritten. Every waiter is woken, and those that find
    // the count used up block again.
    bool Release(LONG releaseCount, LONG* previous) {
        // Compared as a difference so a count near the maximum cannot overflow.
        if (releaseCount <= 0 || releaseCount > m_maximum - m_count) return false;
        if (previous) *previous = m_count;
        m_count += releaseCount;
        NotifyWaiters();
        return true;
    }

private:
    LONG m_count;
    LONG m_maximum;
};

}  // namespace
}  // namespace platform

using platform::Semaphore;

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name) {
    // Establishes 0 <= count <= maximum, which Acquire and Release then keep; the subtraction in
    // Release relies on it.
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto created = std::make_shared<Semaphore>(initialCount, maximumCount);
    return platform::HandleFor(platform::FindOrRegisterNamed<Semaphore>(name, created));
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LPLONG previousCount) {
    auto semaphore = platform::LookupHandleAs<Semaphore>(handle);
    if (!semaphore) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(platform::SyncMutex());
    if (!semaphore->Release(releaseCount, previousCount)) {
        SetLastError(ERROR_INVALID_PARAMETER);  // the device reports ERROR_TOO_MANY_POSTS here
        return FALSE;
    }
    return TRUE;
}

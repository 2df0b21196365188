// Threads behind CreateThread: std::threads that run detached, so closing the handle leaves
// them running; the object is signalled when the start routine has returned.

#include <atomic>
#include <exception>
#include <thread>

#include "sync/Mutex.h"
#include "sync/Waitable.h"
#include "winsync.h"

namespace platform {
namespace {

// Starts at 1 because 0 means "no id yet" in t_threadId and "no owner" in Mutex.
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

class Thread : public Waitable {
public:
    Thread(DWORD id, DWORD suspendCount) : m_id(id), m_suspendCount(suspendCount) {}

    bool IsSignaled(DWORD) const override { return m_ended; }
    // Nothing is consumed, so an ended thread satisfies every wait on it from then on.
    bool Acquire(DWORD) override { return false; }

    // Set once at creation.
    const DWORD m_id;
    // Guarded by SyncMutex().
    DWORD m_suspendCount;
    bool m_ended = false;
    DWORD m_exitCode = STILL_ACTIVE;
    int m_priority = THREAD_PRIORITY_NORMAL;
};

// Body of the host thread. It holds its own reference to the object, so the exit code can be
// stored even after all handles are closed.
void RunThread(std::shared_ptr<Thread> thread, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    // Adopts the id CreateThread already chose, before start can ask for it; otherwise
    // GetCurrentThreadId would hand out a different one.
    t_threadId = thread->m_id;
    {
        // A thread created suspended waits here until ResumeThread brings the count to zero. The
        // scope ends before start runs, so the lock is not held during the thread's own code.
        std::unique_lock<std::mutex> lock(SyncMutex());
        while (thread->m_suspendCount > 0) WaitForChange(lock);
    }
    DWORD exitCode = start(parameter);
    // Comes before the lock below, because it takes the same non-recursive mutex itself. It also
    // comes before m_ended is set, so whoever sees the thread as ended finds its mutexes already
    // abandoned.
    AbandonMutexesOfCurrentThread();
    std::lock_guard<std::mutex> lock(SyncMutex());
    thread->m_exitCode = exitCode;
    thread->m_ended = true;
    NotifyWaiters();
}

std::shared_ptr<Thread> ThreadOf(HANDLE handle) {
    auto thread = LookupHandleAs<Thread>(handle);
    if (!thread) SetLastError(ERROR_INVALID_HANDLE);
    return thread;
}

}  // namespace
}  // namespace platform

using platform::Thread;

DWORD GetCurrentThreadId() {
    // Threads not started by CreateThread, such as the main thread, get their number on the first
    // call.
    if (platform::t_threadId == 0) platform::t_threadId = platform::g_nextThreadId.fetch_add(1);
    return platform::t_threadId;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const DWORD id = platform::g_nextThreadId.fetch_add(1);
    auto thread = std::make_shared<Thread>(id, (flags & CREATE_SUSPENDED) ? 1u : 0u);
    // The handle exists before the thread runs, so a thread that ends at once is still waitable.
    HANDLE handle = platform::InsertHandle(thread);
    try {
        std::thread(platform::RunThread, thread, start, parameter).detach();
    } catch (const std::exception&) {
        // No thread was started, so the handle inserted above is taken back.
        platform::RemoveHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId) *threadId = id;
    SetLastError(ERROR_SUCCESS);
    return handle;
}

DWORD ResumeThread(HANDLE handle) {
    auto thread = platform::ThreadOf(handle);
    if (!thread) return 0xFFFFFFFFu;
    std::lock_guard<std::mutex> lock(platform::SyncMutex());
    DWORD previous = thread->m_suspendCount;
    // Waiters are woken only on the step to zero, the one that lets RunThread go on. The caller
    // gets the count from before the call, so 1 means the thread has just been released.
    if (previous > 0 && --thread->m_suspendCount == 0) platform::NotifyWaiters();
    return previous;
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
    auto thread = platform::ThreadOf(handle);
    if (!thread) return FALSE;
    std::lock_guard<std::mutex> lock(platform::SyncMutex());
    // The priority is only remembered for GetThreadPriority; the host thread's scheduling is not
    // changed.
    thread->m_priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE handle) {
    auto thread = platform::ThreadOf(handle);
    if (!thread) return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard<std::mutex> lock(platform::SyncMutex());
    return thread->m_priority;
}

// A thread that has not finished yet reports STILL_ACTIVE, the initial value of m_exitCode.
BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    auto thread = platform::ThreadOf(handle);
    if (!thread || !exitCode) return FALSE;
    std::lock_guard<std::mutex> lock(platform::SyncMutex());
    *exitCode = thread->m_exitCode;
    return TRUE;
}

/*
 * Exercises the platform layer's events, semaphores, mutexes, threads and named objects through
 * their Win32 calls. A wait with a timeout of zero serves as a probe: it reports an object's state
 * at once, and also consumes it where the kind of object calls for that. Where a wait has to block
 * or belong to another thread, a Waiter runs it there while the test thread moves the clock or
 * sets the event, then Join brings back the result.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "PlatformHost.h"
#include "PlatformSync.h"
#include "winfile.h"
#include "winsync.h"

namespace {

class Sync : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT has left the test early, so a fake clock can't carry over
    // into the next test.
    void TearDown() override { platform::UseFakeClock(false); }
};

// Waits on another thread and reports the result through an event-free atomic, so the test
// thread can drive the fake clock meanwhile.
struct Waiter {
    HANDLE object;
    DWORD timeout;
    // 0xDEAD is no value WaitForSingleObject returns, so reading it means the wait hasn't ended
    // yet.
    std::atomic<DWORD> result{0xDEADu};
    HANDLE thread = nullptr;
    // Works on the Waiter through a pointer, so Join must be called before the Waiter goes out of
    // scope.
    static DWORD Run(LPVOID self) {
        auto* w = static_cast<Waiter*>(self);
        w->result = WaitForSingleObject(w->object, w->timeout);
        return 7;
    }
    void Start() { thread = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    // Waiting for the thread first guarantees that result has been written. The handle is closed
    // here, so call this once for each Start.
    DWORD Join() {
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        CloseHandle(thread);
        return result;
    }
};

TEST_F(Sync, EventsResetAsCreated) {
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);  // one waiter took it
    CloseHandle(manual);
    CloseHandle(automatic);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);  // closed handle
}

TEST_F(Sync, TimedWaitRunsOnTheFakeClock) {
    platform::UseFakeClock(true, 1000);
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Waiter waiter{event, 200};
    waiter.Start();
    // Without this the thread could begin its wait after some of the advances below, count its 200
    // ms from that later moment and still be blocked after the last one.
    ASSERT_TRUE(platform::AwaitBlockedWaits(1));
    // However long the host takes, the wait only ends when the clock passes 200 ms.
    for (int i = 0; i < 19; ++i) platform::AdvanceClock(10);
    // 19 steps of 10 ms make 190, so the wait must still be pending; the next step reaches 200.
    EXPECT_EQ(waiter.result.load(), 0xDEADu);
    platform::AdvanceClock(10);
    EXPECT_EQ(waiter.Join(), WAIT_TIMEOUT);

    // The clock stands still from here, so the event must end this wait. It is manual-reset, so
    // SetEvent may come before or after the wait begins.
    Waiter signalled{event, 3000};
    signalled.Start();
    SetEvent(event);
    EXPECT_EQ(signalled.Join(), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST_F(Sync, SemaphoreCountsAndMaximum) {
    HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 2147483647, nullptr);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 3, &previous));
    EXPECT_EQ(previous, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2147483647, nullptr));
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));  // past the maximum: unchanged
    CloseHandle(semaphore);
}

TEST_F(Sync, MutexIsRecursiveAndAbandoned) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // the owner again
    EXPECT_TRUE(ReleaseMutex(mutex));
    // Needs another thread, since a wait by the owner would succeed again. Two acquisitions less
    // one release leave the mutex held once.
    Waiter other{mutex, 0};
    other.Start();
    EXPECT_EQ(other.Join(), WAIT_TIMEOUT);  // still held once
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));

    // A thread that ends holding it hands it on as abandoned.
    Waiter taker{mutex, INFINITE};
    taker.Start();
    EXPECT_EQ(taker.Join(), WAIT_OBJECT_0);
    // WAIT_ABANDONED still grants ownership, so the release below succeeds. It is reported once:
    // the loop further down expects WAIT_OBJECT_0.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(mutex));

    // Taking and releasing over and over keeps no record of mutexes no longer owned.
    const size_t owned = platform::OwnedMutexRecordCount();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        ASSERT_TRUE(ReleaseMutex(mutex));
    }
    EXPECT_EQ(platform::OwnedMutexRecordCount(), owned);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(platform::OwnedMutexRecordCount(), owned + 1);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST_F(Sync, NamedObjectsAreShared) {
    HANDLE first = CreateSemaphoreW(nullptr, 0, 10, u"SyncTest_Shared");
    // Both creations return a valid handle, so the last error is what tells a new object from an
    // existing one; read it before another call changes it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateSemaphoreW(nullptr, 0, 10, u"SyncTest_Shared");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ReleaseSemaphore(first, 1, nullptr);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"SyncTest_Shared"), nullptr);  // another kind
    CloseHandle(first);
    CloseHandle(second);
    // Once every handle is closed the name is free again.
    HANDLE fresh = CreateEventW(nullptr, TRUE, FALSE, u"SyncTest_Shared");
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(fresh);
}

TEST_F(Sync, SuspendedThreadRunsAfterResume) {
    static std::atomic<int> ran{0};
    ran = 0;
    DWORD id = 0;
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { ran = 1; return 42; }, nullptr, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(ran.load(), 1);
    CloseHandle(thread);
}

TEST_F(Sync, WaitForMultiple) {
    HANDLE a = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE b = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    HANDLE both[2] = {a, b};
    // Here b alone is set, so the result carries its index, 1. Being auto-reset, b is cleared by
    // this wait, hence the SetEvent that follows.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // a failed wait-all took nothing
    SetEvent(a);
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
    CloseHandle(a);
    CloseHandle(b);
}

}  // namespace

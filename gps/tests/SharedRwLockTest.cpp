#include <gtest/gtest.h>

#include <atomic>

#include "PlatformHost.h"
#include "PlatformSync.h"
#include "gps/SharedRwLock.h"
#include "winfile.h"
#include "winsync.h"

namespace {

class SharedLock : public ::testing::Test {
protected:
    void SetUp() override { platform::UseFakeClock(true, 5000); }
    void TearDown() override { platform::UseFakeClock(false); }
};

// One acquire on another thread, so the test thread can hold the other side and move the clock.
struct Acquirer {
    SharedRwLock& lock;
    bool writer;
    std::atomic<int> result{-1};
    HANDLE thread = nullptr;
    static DWORD Run(LPVOID self) {
        auto* a = static_cast<Acquirer*>(self);
        a->result = a->writer ? a->lock.AcquireWrite() : a->lock.AcquireRead();
        return 0;
    }
    void Start() { thread = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    int Join() {
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        CloseHandle(thread);
        return result;
    }
};

// Both sides can be taken at once without waiting: the counters are all back at rest.
void ExpectFree(SharedRwLock& lock) {
    ASSERT_EQ(lock.AcquireWrite(), 1);
    EXPECT_EQ(lock.Release(), 1);
    ASSERT_EQ(lock.AcquireRead(), 1);
    ASSERT_EQ(lock.AcquireRead(), 1);
    EXPECT_EQ(lock.Release(), 1);
    EXPECT_EQ(lock.Release(), 1);
}

TEST_F(SharedLock, SharedByNameReadersTogetherWriterAlone) {
    SharedRwLock first(u"LockTest_Basic", 200);
    SharedRwLock second(u"LockTest_Basic", 200);
    ASSERT_TRUE(first.IsCreated());
    ASSERT_EQ(first.AcquireRead(), 1);
    ASSERT_EQ(second.AcquireRead(), 1);  // the same lock through the other object
    EXPECT_EQ(first.Release(), 1);
    EXPECT_EQ(second.Release(), 1);
    ASSERT_EQ(second.AcquireWrite(), 1);
    Acquirer reader{first, false};
    reader.Start();
    ASSERT_TRUE(platform::AwaitBlockedWaits(1));
    EXPECT_EQ(second.Release(), 1);  // the waiting reader is let in by the release
    EXPECT_EQ(reader.Join(), 1);
    EXPECT_EQ(first.Release(), 1);
    ExpectFree(first);
}

TEST_F(SharedLock, TimeOutsLeaveTheCountersRight) {
    struct Case {
        const char* name;
        bool holderWrites;  // the test thread holds this side
        bool waiterWrites;
        bool writerQueued = false;  // a writer waits before the waiter comes
    } cases[] = {
        {"publish behind a reader", false, true},
        {"read behind a writer", true, false},
        {"write behind a writer", true, true},
        // Writers go first: a new reader waits while a writer waits, though readers hold the lock.
        {"read behind a reader while a writer waits", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedRwLock lock(u"LockTest_Timeout", 200);
        ASSERT_EQ(c.holderWrites ? lock.AcquireWrite() : lock.AcquireRead(), 1);
        Acquirer queued{lock, true};
        if (c.writerQueued) {
            queued.Start();
            ASSERT_TRUE(platform::AwaitBlockedWaits(1));
        }
        Acquirer waiter{lock, c.waiterWrites};
        waiter.Start();
        EXPECT_TRUE(platform::AwaitBlockedWaits(c.writerQueued ? 2 : 1));
        platform::AdvanceClock(199);
        EXPECT_EQ(waiter.result.load(), -1);  // still waiting
        platform::AdvanceClock(1);
        const int waited = waiter.Join();
        EXPECT_EQ(waited, 0);  // gave up after 200 ms
        if (waited == 1) {
            EXPECT_EQ(lock.Release(), 1);  // let in wrongly: give its share back
        }
        if (c.writerQueued) {
            EXPECT_EQ(queued.Join(), 0);
        }
        EXPECT_EQ(lock.Release(), 1);
        ExpectFree(lock);
    }
}

TEST_F(SharedLock, AdmissionDuringTimeOutIsKept) {
    // The waiter's semaphore wait times out just as the holder releases and counts it in.
    // Holding the lock's mutex from this thread orders the two exactly that way.
    SharedRwLock lock(u"LockTest_Race", 200);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"LockTest_Race_MutexXX");
    HANDLE writers = CreateSemaphoreW(nullptr, 0, 2147483647, u"LockTest_Race_SemWrXX");
    ASSERT_EQ(lock.AcquireRead(), 1);
    Acquirer writer{lock, true};
    writer.Start();
    ASSERT_TRUE(platform::AwaitWaitersOn(writers, 1));
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    platform::AdvanceClock(200);                   // the writer times out ...
    ASSERT_TRUE(platform::AwaitWaitersOn(mutex, 1));  // ... and waits for the mutex we hold
    EXPECT_EQ(lock.Release(), 1);  // hands the lock to the writer that still counts as waiting
    ReleaseMutex(mutex);
    EXPECT_EQ(writer.Join(), 1);  // it takes the count it was given instead of leaving it behind
    EXPECT_EQ(lock.Release(), 1);
    ExpectFree(lock);
    CloseHandle(writers);
    CloseHandle(mutex);
}

TEST_F(SharedLock, ReleaseWaitsOutABusyMutex) {
    SharedRwLock lock(u"LockTest_Release", 200);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"LockTest_Release_MutexXX");
    ASSERT_EQ(lock.AcquireWrite(), 1);
    // Another thread holds the mutex past the time-out; the release still happens after it.
    struct Holder {
        HANDLE mutex;
        HANDLE go;
        static DWORD Run(LPVOID self) {
            auto* h = static_cast<Holder*>(self);
            WaitForSingleObject(h->mutex, INFINITE);
            WaitForSingleObject(h->go, INFINITE);
            ReleaseMutex(h->mutex);
            return 0;
        }
    } holder{mutex, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, Holder::Run, &holder, 0, nullptr);
    ASSERT_TRUE(platform::AwaitWaitersOn(holder.go, 1));
    struct Releaser {
        SharedRwLock& lock;
        std::atomic<int> result{-1};
        static DWORD Run(LPVOID self) {
            auto* r = static_cast<Releaser*>(self);
            r->result = r->lock.Release();
            return 0;
        }
    } releaser{lock};
    HANDLE releasing = CreateThread(nullptr, 0, Releaser::Run, &releaser, 0, nullptr);
    ASSERT_TRUE(platform::AwaitWaitersOn(mutex, 1));
    platform::AdvanceClock(1000);
    EXPECT_EQ(releaser.result.load(), -1);
    SetEvent(holder.go);
    WaitForSingleObject(releasing, INFINITE);
    WaitForSingleObject(thread, INFINITE);
    EXPECT_EQ(releaser.result.load(), 1);
    ExpectFree(lock);
    for (HANDLE h : {releasing, thread, holder.go, mutex}) CloseHandle(h);
}

}  // namespace

#pragma once
// Test seam of the waits: lets a test know that another thread has started a timed wait before
// it moves the fake clock. Nothing here exists on the device.

#include <cstddef>

#include "wintypes.h"

namespace platform {

// Threads currently blocked in WaitForSingleObject / WaitForMultipleObjects.
size_t BlockedWaitCount();
// Returns once at least `count` threads are blocked in waits (polls the host clock, so use it
// only in tests); false after about 10 s of waiting.
bool AwaitBlockedWaits(size_t count);
// The same for the threads blocked on one object (a handle of an event, mutex, semaphore or
// thread); false for a bad handle.
bool AwaitWaitersOn(HANDLE object, size_t count);
// Mutexes the calling thread has on record as owned, to be abandoned if it ends holding them.
size_t OwnedMutexRecordCount();

}  // namespace platform

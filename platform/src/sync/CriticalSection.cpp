// Critical sections: a recursive host mutex behind the opaque pointer.

#include <mutex>
#include <new>

#include "winsync.h"

namespace {

// Gives null for a null section or one without a mutex, which turns the enter and leave calls
// below into no-ops.
std::recursive_mutex* MutexOf(LPCRITICAL_SECTION section) {
    return section ? static_cast<std::recursive_mutex*>(section->implementation) : nullptr;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    if (section) section->implementation = new (std::nothrow) std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return;
    delete MutexOf(section);
    // Cleared so that a second delete finds null and frees nothing, and a later enter does not
    // touch the freed mutex.
    section->implementation = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    if (auto* mutex = MutexOf(section)) mutex->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (auto* mutex = MutexOf(section)) mutex->unlock();
}

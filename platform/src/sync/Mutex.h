#pragma once
// The mutex kernel object; the thread code abandons what an ending thread still owns.

#include <memory>

#include "sync/Waitable.h"

namespace platform {

class Mutex : public Waitable, public std::enable_shared_from_this<Mutex> {
public:
    bool IsSignaled(DWORD threadId) const override { return m_owner == 0 || m_owner == threadId; }
    bool Acquire(DWORD threadId) override;
    bool Release(DWORD threadId);
    void Abandon(DWORD threadId);

private:
    DWORD m_owner = 0;
    DWORD m_recursion = 0;
    bool m_abandoned = false;
};

// Marks every mutex the calling thread still owns as abandoned (takes SyncMutex()).
void AbandonMutexesOfCurrentThread();

}  // namespace platform

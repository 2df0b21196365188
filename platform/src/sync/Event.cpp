// Manual- and auto-reset events.

#include "sync/Waitable.h"
#include "winsync.h"

namespace platform {
namespace {

class Event : public Waitable {
public:
    Event(bool manualReset, bool signaled) : m_manualReset(manualReset), m_signaled(signaled) {}

    bool IsSignaled(DWORD) const override { return m_signaled; }
    // An auto-reset event is used up by the wait that takes it, so the other woken waiters find it
    // unsignalled and block again. Events have no owner to abandon them, hence false.
    bool Acquire(DWORD) override {
        if (!m_manualReset) m_signaled = false;
        return false;
    }
    void Set(bool signaled) {
        m_signaled = signaled;
        // Only setting wakes waiters; a reset cannot make any wait succeed.
        if (signaled) NotifyWaiters();
    }

private:
    bool m_manualReset;
    bool m_signaled;
};

// The shared pointer keeps the event alive for the caller even if the handle is closed meanwhile.
std::shared_ptr<Event> EventOf(HANDLE handle) {
    auto event = LookupHandleAs<Event>(handle);
    if (!event) SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

}  // namespace
}  // namespace platform

using platform::Event;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    // If the name already exists, this object is dropped and the existing event keeps its own
    // reset mode and state.
    auto created = std::make_shared<Event>(manualReset != FALSE, initialState != FALSE);
    return platform::HandleFor(platform::FindOrRegisterNamed<Event>(name, created));
}

BOOL SetEvent(HANDLE handle) {
    auto event = platform::EventOf(handle);
    if (!event) return FALSE;
    std::lock_guard<std::mutex> lock(platform::SyncMutex());
    event->Set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    auto event = platform::EventOf(handle);
    if (!event) return FALSE;
    std::lock_guard<std::mutex> lock(platform::SyncMutex());
    event->Set(false);
    return TRUE;
}

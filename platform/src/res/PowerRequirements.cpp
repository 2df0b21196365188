// Power requirements of "Coredll.dll": recorded, counted, and reported to the display backend
// through a hook so it can keep the screen awake.

#include <algorithm>
#include <mutex>

#include "winres.h"

namespace platform {
namespace {

// Handle values of their own: never kernel handles, never reused.
constexpr ULONG_PTR kFirstRequirement = 0x7E000000;

// `active` holds the handles not yet released, while `calls` logs both requests and releases until
// it is cleared, so clearing the log leaves the active count as it was.
struct PowerState {
    std::mutex mutex;
    std::vector<PowerRequirementCall> calls;
    std::vector<HANDLE> active;
    ULONG_PTR next = kFirstRequirement;
    std::function<void(std::size_t)> hook;
};

// Built on the first call, which C++ makes thread-safe, so it also works from another file's
// static initialiser.
PowerState& State() {
    static PowerState state;
    return state;
}

}  // namespace

const std::vector<PowerRequirementCall>& PowerRequirementCalls() {
    return State().calls;
}

void ClearPowerRequirementCalls() {
    PowerState& state = State();
    std::lock_guard lock(state.mutex);
    state.calls.clear();
}

std::size_t ActivePowerRequirementCount() {
    PowerState& state = State();
    std::lock_guard lock(state.mutex);
    return state.active.size();
}

void SetPowerRequirementHook(std::function<void(std::size_t activeCount)> hook) {
    PowerState& state = State();
    std::lock_guard lock(state.mutex);
    state.hook = std::move(hook);
}

}  // namespace platform

HANDLE SetPowerRequirement(LPCWSTR device, CEDEVICE_POWER_STATE powerState, ULONG, LPVOID, ULONG) {
    if (device == nullptr || powerState < D0 || powerState > D4) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    platform::PowerState& state = platform::State();
    // The hook and count are copied under the lock and used after it ends: the mutex is not
    // recursive, so a hook that called ActivePowerRequirementCount under it would deadlock.
    std::function<void(std::size_t)> hook;
    std::size_t count = 0;
    HANDLE handle = nullptr;
    {
        std::lock_guard lock(state.mutex);
        // Handles step by 4 from the start value: 0x7E000000, then 0x7E000004.
        handle = reinterpret_cast<HANDLE>(state.next);
        state.next += 4;
        state.active.push_back(handle);
        state.calls.push_back({std::u16string(device), static_cast<int>(powerState), false, handle});
        hook = state.hook;
        count = state.active.size();
    }
    if (hook) hook(count);
    return handle;
}

DWORD ReleasePowerRequirement(HANDLE requirement) {
    platform::PowerState& state = platform::State();
    std::function<void(std::size_t)> hook;
    std::size_t count = 0;
    {
        std::lock_guard lock(state.mutex);
        // An unknown or already released handle is refused here, before anything is logged or the
        // hook runs. The error is the return value; last error stays untouched.
        auto it = std::find(state.active.begin(), state.active.end(), requirement);
        if (it == state.active.end()) return ERROR_INVALID_PARAMETER;
        state.active.erase(it);
        // A release is logged with an empty device and state 0; the `true` flag and the handle tie
        // it to its request.
        state.calls.push_back({std::u16string{}, 0, true, requirement});
        hook = state.hook;
        count = state.active.size();
    }
    if (hook) hook(count);
    return ERROR_SUCCESS;
}

#pragma once
// The host side of the layer: how the stand-in is set up on Linux and the seams tests use.
// Nothing here exists on the device; the system's own code calls it only from main().

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "wintypes.h"

namespace platform {

// ---- Device root -------------------------------------------------------------------------
// The host directory that stands for the device's file system. Loads the registry file
// "registry.reg" of that root (an absent file is an empty registry).
bool SetDeviceRoot(const std::string& hostDirectory);
const std::string& DeviceRoot();
// Resolves a device path ("\a\b", "/" also accepted) inside the root. Each existing component
// is matched without regard to letter case; missing ones are kept as written. Returns false for
// a path with ".." or an empty component that would leave the root, or when no root is set.
bool ResolveDevicePath(const WCHAR* devicePath, std::string& hostPath);
// Root-relative device folders that FindFirstFlashCard lists (default: "Storage Card").
void SetStorageCards(const std::vector<std::string>& folderNames);
// The registry file of the root, relative to it.
inline constexpr const char* kRegistryFileName = "registry.reg";
// Reloads the registry from the root's file (tests that edit it by hand).
bool ReloadRegistry();
// Empties the registry in memory and on disk.
void ClearRegistry();
// Times the registry file has been written since the program started (tests and benchmarks
// count the saves of a run of writes).
size_t RegistrySaveCount();
// Holds back the registry's saves while it lives (batches nest): writes change the registry in
// memory, and when the last batch ends the file is written once, in the same atomic way, if the
// writes changed anything. For a run of writes that a crash would not need on disk one by one.
class RegistryWriteBatch {
public:
    RegistryWriteBatch();
    ~RegistryWriteBatch();
    RegistryWriteBatch(const RegistryWriteBatch&) = delete;
    RegistryWriteBatch& operator=(const RegistryWriteBatch&) = delete;
    // Ends the batch now: false when it was the last and its save failed.
    bool Finish();

private:
    bool m_finished = false;
    bool m_saved = true;
};

// ---- Handles -----------------------------------------------------------------------------
// Kernel handles currently open (files, mappings, views, finds, events, threads, ports).
size_t OpenHandleCount();
size_t MappedViewCount();

// ---- Clock -------------------------------------------------------------------------------
// Switches to a fake clock that only moves when advanced: tick count `startTick`, UTC time
// `utcNow`. Passing false returns to the real clock.
void UseFakeClock(bool fake, DWORD startTick = 0, const SYSTEMTIME* utcNow = nullptr);
bool IsFakeClock();
void AdvanceClock(DWORD milliseconds);
// Milliseconds of the layer's monotonic clock, 64-bit (no wrap), fake or real.
unsigned long long MonotonicMilliseconds();
// Called (on the advancing thread) after every AdvanceClock and SetSystemTime; waits on the
// layer's clock use it to wake up. Returns an id for RemoveClockListener.
int AddClockListener(std::function<void()> listener);
void RemoveClockListener(int id);
// SetSystemTime calls, in order.
const std::vector<SYSTEMTIME>& SetSystemTimeCalls();
// Offset of the time zone used by GetLocalTime, in minutes east of UTC; default: from TZ.
void SetTimeZoneOffsetMinutes(int minutesEast);

}  // namespace platform

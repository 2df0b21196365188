#pragma once
// The application's single source of positions: turns each published fix of the navigation
// receiver into a GpsSample, logs valid ones and publishes the sample under the shared lock.

#include <atomic>
#include <memory>

#include "gps/GpsReceiver.h"
#include "gps/GpsSample.h"
#include "gps/SerialPortList.h"
#include "gps/SharedRwLock.h"
#include "gps/TrackLog.h"
#include "wintypes.h"

class GpsManager {
public:
    static constexpr const WCHAR* kLockName = u"4DD625E8-C16F-4836-9F62-60E151CCE3EC";
    static constexpr DWORD kLockTimeoutMs = 200;
    static constexpr const WCHAR* kTrackLogName = u"~GTRACKMP.BIN";

    explicit GpsManager(HWND owner);
    virtual ~GpsManager();
    GpsManager(const GpsManager&) = delete;
    GpsManager& operator=(const GpsManager&) = delete;

    void Init();
    int Open(unsigned portNumber, DWORD baud);
    void Close();
    bool IsOpen() const { return m_receiver.IsOpen(); }

    int LockRead();
    int LockWrite();
    void Unlock();
    // Read under LockRead.
    const GpsSampleSlot& Slot() const { return m_slot; }
    // A copy of the slot taken under the read lock; false (and `out` untouched) when the lock
    // cannot be had.
    bool CopySlot(GpsSampleSlot* out);
    // Read under LockRead, like the slot: the reader thread writes it under the write side.
    DWORD LastPublicationTick() const { return m_publicationTick; }

    void Publish(const GpsSample& sample);
    void OnFix(const GpsFix& fix);
    static void OnFixCallback(const GpsFix* fix, void* user);
    void ReplayStep();
    void EnableReplay(bool on);
    void ResetReplay();
    // After the log was replaced or cleared: replay starts again from its beginning.
    void RestartReplay();

    void SetSpeedThreshold(DWORD sensitivity) { m_speedThreshold = sensitivity; }
    // km/h: the low 8 bits of "Sensitivity".
    unsigned SpeedThreshold() const { return m_speedThreshold & 0xFF; }
    DWORD ReplayCount() const { return m_replayCount; }

    TrackLog& Track() { return m_trackLog; }
    SerialPortList* Ports() { return m_portList.get(); }
    GpsReceiver& Receiver() { return m_receiver; }

    BYTE m_firstFixAnnounced = 0;
    DWORD m_rerouted = 0;

private:
    bool EnsureLock();

    [[maybe_unused]] HWND m_owner;   // the window the manager reports to, kept as given
    std::unique_ptr<SerialPortList> m_portList;
    TrackLog m_trackLog;
    // Written by the reader thread at every append and read by the replay timer.
    std::atomic<DWORD> m_replayCount{0};
    DWORD m_replayIndex = 0;
    DWORD m_invalidFixes = 0;
    DWORD m_publicationTick = 0;
    GpsSampleSlot m_slot{};
    DWORD m_speedThreshold = 0;  // low 8 bits: km/h
    std::unique_ptr<SharedRwLock> m_lock;
    GpsReceiver m_receiver;
    WORD m_lastMovingHeading = 0;
};

// ((minutes x 60 + seconds) / 3600 + degrees) x 1,000,000, negated for 'S' or 'W', the
// fraction cut off.
void GpsFixToMicroDegrees(const GpsFix& fix, LONG& longitude, LONG& latitude);
// 0 without a valid fix; else 1..4 from the number of satellites used.
BYTE SignalBars(const GpsFix& fix);

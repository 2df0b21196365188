/*
 * Turns decoded GPS fixes into samples and shares the latest one with other threads through a
 * locked slot. Open registers OnFixCallback before starting the receiver; each fix then goes to
 * OnFix, which converts position, speed and heading, appends valid samples to the track log and
 * calls Publish. Readers use CopySlot, or LockRead and Unlock. ReplayStep feeds logged records
 * through the same Publish, so replayed and live samples reach readers alike.
 */
#include "gps/GpsManager.h"

#include <new>

#include "gps/GpsSettings.h"
#include "wintime.h"

namespace {

// 25 degrees 2 minutes 30 seconds gives 25041666, the fraction being cut. The sign is applied
// after the cut, so both hemispheres round towards zero, and the symmetric bounds keep the
// negation from overflowing.
LONG ToMicroDegrees(double degrees, double minutes, double seconds, bool negative) {
    double value = ((minutes * 60.0 + seconds) * (1.0 / 3600.0) + degrees) * 1000000.0;
    // Out of range values come only from nonsense fields; they are bounded before the cut.
    if (value > 2147483647.0 || value < -2147483647.0) value = 0.0;
    LONG micro = static_cast<LONG>(value);
    return negative ? -micro : micro;
}

}  // namespace

void GpsFixToMicroDegrees(const GpsFix& fix, LONG& longitude, LONG& latitude) {
    longitude = ToMicroDegrees(fix.longitudeDegrees, fix.longitudeMinutes, fix.longitudeSeconds,
                               fix.longitudeHemisphere == 'W');
    latitude = ToMicroDegrees(fix.latitudeDegrees, fix.latitudeMinutes, fix.latitudeSeconds,
                              fix.latitudeHemisphere == 'S');
}

// Three to six used satellites give 1 to 4 bars. A valid fix never shows fewer than 1 or more than
// 4: two satellites count as three, eight as six.
BYTE SignalBars(const GpsFix& fix) {
    if (fix.status != 'A') return 0;
    int used = 0;
    for (BYTE prn : fix.usedPrns) used += prn != 0;
    int clamped = used < 3 ? 3 : (used > 6 ? 6 : used);
    return static_cast<BYTE>(clamped - 2);
}

GpsManager::GpsManager(HWND owner) : m_owner(owner) {
    Init();
}

GpsManager::~GpsManager() {
    // Ends the reader first, as it appends to the track log closed next.
    Close();
    m_trackLog.Close();
}

// Called before each lock, so a failed allocation is tried again later. The receiver only borrows
// the pointer; m_lock owns it.
bool GpsManager::EnsureLock() {
    if (!m_lock) {
        m_lock.reset(new (std::nothrow) SharedRwLock(kLockName, kLockTimeoutMs));
        m_receiver.m_publishLock = m_lock.get();
    }
    return m_lock != nullptr;
}

void GpsManager::Init() {
    if (!m_portList) m_portList.reset(new (std::nothrow) SerialPortList);
    if (m_portList) m_portList->Refresh();
    WCHAR installPath[128];
    ReadInstallPath(installPath, 128);
    m_trackLog.Open(installPath, kTrackLogName);
    m_replayCount = m_trackLog.Count();
    EnsureLock();
    m_speedThreshold = ReadGpsSetting(u"Sensitivity");
}

int GpsManager::Open(unsigned portNumber, DWORD baud) {
    if (m_receiver.IsOpen()) return 0;
    m_receiver.m_portNumber = static_cast<BYTE>(portNumber);
    m_receiver.m_baud = baud;
    m_receiver.Polled().SetExitSignal(true);
    // The fix callback is in place before the reader starts.
    m_receiver.m_fixCallback = OnFixCallback;
    m_receiver.m_fixUser = this;
    // Cleared before the reader starts, so no sample of an earlier session shows up in this one.
    m_publicationTick = 0;
    m_slot = GpsSampleSlot{};
    const int polled = ReadGpsSetting(u"GPS_SeekMethod") != 0 ? 1 : 0;
    if (!m_receiver.Open(polled)) return 0;
    m_firstFixAnnounced = 0;
    m_rerouted = 0;
    return 1;
}

void GpsManager::Close() {
    if (!m_receiver.IsOpen()) return;
    m_rerouted = 0;
    m_receiver.Close();
    // The reader has ended: nothing publishes any more.
    m_publicationTick = 0;
    m_slot = GpsSampleSlot{};
}

int GpsManager::LockRead() {
    if (!EnsureLock()) return 0;
    return m_lock->AcquireRead();
}

// Copying under the read lock keeps tick, position and sample from one publication together. On
// failure the output is left untouched.
bool GpsManager::CopySlot(GpsSampleSlot* out) {
    if (!LockRead()) return false;
    *out = m_slot;
    Unlock();
    return true;
}

int GpsManager::LockWrite() {
    if (!EnsureLock()) return 0;
    return m_lock->AcquireWrite();
}

void GpsManager::Unlock() {
    if (m_lock) m_lock->Release();
}

void GpsManager::Publish(const GpsSample& sample) {
    if (!LockWrite()) return;  // dropped: the reader sees nothing new
    // A tick of 0 reads as "nothing published yet".
    const DWORD tick = GetTickCount() != 0 ? GetTickCount() : 1;
    m_publicationTick = tick;
    m_slot = GpsSampleSlot{tick, sample.longitude, sample.latitude, sample};
    Unlock();
}

void GpsManager::OnFixCallback(const GpsFix* fix, void* user) {
    if (fix && user) static_cast<GpsManager*>(user)->OnFix(*fix);
}

void GpsManager::OnFix(const GpsFix& fix) {
    LONG longitude = 0, latitude = 0;
    GpsFixToMicroDegrees(fix, longitude, latitude);
    GpsSample sample{};
    sample.signalBars = SignalBars(fix);
    sample.status = fix.status;
    sample.utcTime = fix.utcTime;
    // The decoder does not set these two fields, so they are zeroed here.
    sample.utcTime.wDayOfWeek = 0;
    sample.utcTime.wMilliseconds = 0;
    sample.longitude = longitude;
    sample.latitude = latitude;
    // Turns the clockwise course into a counterclockwise heading: 90 becomes 270, while 0 becomes
    // 360.
    sample.heading = static_cast<WORD>(360 - fix.course);
    if (fix.status == 'A') {
        m_invalidFixes = 0;
        // The factor is 1.86, not 1.852: kept as the receivers' users know the speeds.
        double kmh = fix.speedKnots * 1.86;
        sample.speed = kmh > 0.0 && kmh < 65535.0 ? static_cast<WORD>(kmh) : 0;
        // Below the threshold, the setting's low byte, the receiver counts as standing still and
        // keeps its last moving heading.
        if (sample.speed < (m_speedThreshold & 0xFF)) {
            sample.speed = 0;
            sample.heading = m_lastMovingHeading;
        } else {
            m_lastMovingHeading = sample.heading;
        }
        m_trackLog.Append(sample);
        m_replayCount = m_trackLog.Count();
        Publish(sample);
        return;
    }
    sample.speed = 0;
    sample.heading = m_lastMovingHeading;
    // The first three invalid fixes in a row are swallowed, leaving the last sample in place; the
    // fourth and later ones are published.
    if (m_invalidFixes < 3) {
        ++m_invalidFixes;
        return;
    }
    Publish(sample);
}

// Advances before reading: from index 0 with three records it publishes 1, 2, then 0.
void GpsManager::ReplayStep() {
    const DWORD count = m_replayCount;
    if (count == 0) return;
    // Also wraps when the log shrank below the index (a replaced or cleared log).
    ++m_replayIndex;
    if (m_replayIndex >= count) m_replayIndex = 0;
    GpsSample record;
    m_trackLog.Read(m_replayIndex, record);
    Publish(record);
}

// A count of 0 is what turns replay off. The index is kept, so replay goes on from the same place,
// unlike after ResetReplay or RestartReplay.
void GpsManager::EnableReplay(bool on) {
    m_replayCount = on ? m_trackLog.Count() : 0;
}

void GpsManager::ResetReplay() {
    m_replayCount = 0;
    m_replayIndex = 0;
}

void GpsManager::RestartReplay() {
    m_replayIndex = 0;
    m_replayCount = m_trackLog.Count();
}

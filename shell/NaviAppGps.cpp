// The application object's GPS link: the port chosen by the settings (or the replay of the
// track log), the watchdog that reopens a receiver gone silent, the replay timer and the device
// clock set from the first valid fix.

#include "gps/GpsManager.h"
#include "settings/RegistryAccess.h"
#include "shell/GpsPortSeekDialog.h"
#include "shell/MainFrame.h"
#include "shell/NaviApp.h"
#include "wintime.h"
#include "winuser.h"

namespace {

constexpr UINT kFixPeriodMs = 500;
constexpr UINT kWatchdogPeriodMs = 8000;
constexpr UINT kReplayPeriodMs = 350;
constexpr BYTE kWatchdogGraceTicks = 5;
// Two checks of an unchanged publication further apart than this mean the device slept between
// them, not that the receiver went silent.
constexpr DWORD kStaleWindowMs = 23999;

enum GpsAction : DWORD { kGpsActionReceiver = 1, kGpsActionReplay = 2 };

DWORD StoredTick(DWORD tick) { return tick != 0 ? tick : 1; }

bool IsValidDate(const SYSTEMTIME& t) {
    return t.wYear != 0 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 && t.wHour < 24 &&
           t.wMinute < 60 && t.wSecond < 60;
}

}  // namespace

int NaviApp::IsGpsReceiverMode() {
    return (ReadRegDword(m_registry, kGpsKeyPath, u"GPSAction") & 0xFF) == kGpsActionReceiver ? 1 : 0;
}

int NaviApp::ConnectGps(int reconnect) {
    if (!m_gps) {
        return 0;
    }
    KillTimer(m_mainWindow, kTimerGpsRead);
    KillTimer(m_mainWindow, kTimerGpsWatch);
    KillTimer(m_mainWindow, kTimerTrackReplay);
    int result = 1;
    const DWORD action = ReadRegDword(m_registry, kGpsKeyPath, u"GPSAction") & 0xFF;
    if (action == kGpsActionReplay) {
        if (m_gps->ReplayCount() == 0) {
            m_gps->ResetReplay();
            m_gps->EnableReplay(true);
            m_gps->ReplayStep();
        }
        SetTimer(m_mainWindow, kTimerTrackReplay, kReplayPeriodMs, nullptr);
    } else if (action == kGpsActionReceiver && m_gps->IsOpen()) {
        // Connected again while the port is open: the link stays and so must its watchdog,
        // which the timers killed above took with them.
        SetTimer(m_mainWindow, kTimerGpsWatch, kWatchdogPeriodMs, nullptr);
    } else if (action == kGpsActionReceiver) {
        DWORD baud = ReadRegDword(m_registry, kGpsKeyPath, u"GPS_Baudrate");
        if (baud == 0) {
            baud = 4800;
        }
        const DWORD method = ReadRegDword(m_registry, kGpsKeyPath, u"GPS_SeekMethod");
        // A fixed port, or with seeking the port a seek finds on the first connect and the
        // port found before on a reconnect; otherwise COM1.
        LONG port = 1;
        if (method == 1 || method == 3) {
            port = static_cast<LONG>(ReadRegDword(m_registry, kGpsKeyPath, u"GPS_ComIndex"));
        }
        if (port < 1) {
            port = 1;
        }
        if (method == 3 && !reconnect) {
            GpsPortSeekDialog seek;
            seek.Show(m_mainWindow, baud, static_cast<BYTE>(port > 10 ? 1 : port));
            port = seek.PortFound();
            if (port != 0) {
                WriteRegDword(m_registry, kGpsKeyPath, u"GPS_ComIndex", static_cast<DWORD>(port));
            }
        }
        if (port == 0) {
            result = 0;  // no receiver answered the seek: no port is opened
        } else if (m_gps->Open(unsigned(port), baud)) {
            SetTimer(m_mainWindow, kTimerGpsWatch, kWatchdogPeriodMs, nullptr);
        } else {
            result = 0;
        }
    }
    SetTimer(m_mainWindow, kTimerGpsRead, kFixPeriodMs, nullptr);
    m_lastFixTick = 0;
    m_watchdogTick = 0;
    m_watchdogGrace = kWatchdogGraceTicks;
    ResetFixAndGuidance();
    ResetJunctionInfo();
    return result;
}

void NaviApp::DisconnectGps() {
    m_lastFixTick = 0;
    m_watchdogTick = 0;
    ResetFixAndGuidance();
    ResetJunctionInfo();
    if (m_gps) {
        m_gps->Close();
    }
    KillTimer(m_mainWindow, kTimerGpsRead);
    KillTimer(m_mainWindow, kTimerGpsWatch);
    KillTimer(m_mainWindow, kTimerTrackReplay);
}

void NaviApp::GpsWatchdog() {
    if (m_watchdogGrace > 0) {
        --m_watchdogGrace;
        return;
    }
    if (!m_gps || !IsGpsReceiverMode()) {
        return;
    }
    KillTimer(m_mainWindow, kTimerGpsWatch);
    if (!m_gps->LockRead()) {
        SetTimer(m_mainWindow, kTimerGpsWatch, kWatchdogPeriodMs, nullptr);
        return;
    }
    bool reconnected = false;
    const DWORD tick = m_gps->LastPublicationTick();
    const DWORD now = GetTickCount();
    if (tick != m_watchdogTick) {
        m_watchdogTick = tick;
        m_staleSince = 0;
    } else if (m_staleSince == 0) {
        m_staleSince = StoredTick(now);
    } else if (now - m_staleSince > kStaleWindowMs) {
        m_staleSince = StoredTick(now);  // the device slept: the check starts over
    } else {
        // Silent for two checks in a row: open the port again. A reopen that fails leaves the
        // watchdog stopped; the next connect starts it again.
        m_staleSince = 0;
        ResetFixAndGuidance();
        ResetJunctionInfo();
        DisconnectGps();
        Sleep(1000);
        ConnectGps(1);
        m_gps->m_firstFixAnnounced = 1;
        reconnected = true;
    }
    m_gps->Unlock();
    if (!reconnected) {
        SetTimer(m_mainWindow, kTimerGpsWatch, kWatchdogPeriodMs, nullptr);
    }
}

void NaviApp::ReplayTrackStep() {
    if (!m_gps || (ReadRegDword(m_registry, kGpsKeyPath, u"GPSAction") & 0xFF) != kGpsActionReplay ||
        ReadRegDword(m_registry, kGpsKeyPath, u"TrackPlay_Status") != 0) {
        return;
    }
    KillTimer(m_mainWindow, kTimerTrackReplay);
    m_gps->ReplayStep();
    SetTimer(m_mainWindow, kTimerTrackReplay, kReplayPeriodMs, nullptr);
}

void NaviApp::SetClockFromGps(const SYSTEMTIME& utc) {
    if (m_clockSet != 0 || ReadRegDword(m_registry, kOptionKeyPath, u"UpdateSystemTimeByGPS") == 0 ||
        !IsGpsReceiverMode() || !IsValidDate(utc)) {
        return;
    }
    SetSystemTime(&utc);
    m_clockSet = 1;
}

bool NaviApp::OnGpsTimer(UINT_PTR id) {
    if (id != kTimerGpsRead && id != kTimerGpsWatch && id != kTimerTrackReplay) {
        return false;
    }
    if (m_runMode != kRunNavigationView) {
        return true;  // the GPS timers act only in the navigation view and keep running
    }
    if (id == kTimerGpsRead) {
        HWND window = m_mainWindow;
        KillTimer(window, kTimerGpsRead);
        PollGpsFix(0);
        if (IsWindow(window) == 0) {
            return true;  // the program was closed inside a message of the fix: this object is gone
        }
        // Unless the link was closed meanwhile (the navigation view left inside a message box).
        if (m_runMode == kRunNavigationView) {
            SetTimer(m_mainWindow, kTimerGpsRead, kFixPeriodMs, nullptr);
        }
        if (GetForegroundWindow() == m_mainWindow) {
            SHFullScreen(m_mainWindow, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
        }
    } else if (id == kTimerGpsWatch) {
        GpsWatchdog();
    } else {
        ReplayTrackStep();
    }
    return true;
}

#pragma once
// A GPS receiver on a pseudo-terminal mapped to a COM port, for the GPS screens' tests: every
// 100 ms it sends GSA, GSV and RMC sentences when the port is set to its own rate, and noise of
// the same length at any other rate, as a real receiver reads at a wrong baud; a silent one
// sends nothing.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "PlatformTestPty.h"
#include "gps/tests/NmeaSentence.h"
#include "platform/src/serial/LineSettings.h"
#include "wintypes.h"

namespace testsupport {

class PtyReceiver {
public:
    PtyReceiver(int port, DWORD baud, bool talks) : m_pty(port), m_baud(baud), m_talks(talks) {
        if (m_pty.Ok()) m_settingsFd = ::open(m_pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
        m_thread = std::thread([this] { Run(); });
    }
    ~PtyReceiver() {
        m_stop = true;
        m_thread.join();
        if (m_settingsFd >= 0) ::close(m_settingsFd);
    }
    bool Ok() const { return m_pty.Ok() && m_settingsFd >= 0; }

private:
    void Run() {
        int second = 0;
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!m_talks) continue;
            platform::LineSettings line{};
            const bool atRate = platform::ReadLineSettings(m_settingsFd, line) && line.baudRate == m_baud;
            char time[16];
            std::snprintf(time, sizeof time, "0307%02d.000", second++ % 60);
            const std::string sentences =
                NmeaSentence("GPGSA,A,3,17,28,06,,,,,,,,,,1.8,1.1,1.5") +
                NmeaSentence("GPGSV,1,1,03,17,45,090,40,28,20,200,33,06,70,300,25") +
                NmeaSentence(std::string("GPRMC,") + time + ",A,2502.0000,N,12130.0000,E,0.5,90.0,311214,,,A");
            m_pty.Send(atRate ? sentences : std::string(sentences.size(), '\xF3'));
        }
    }

    platform::ScopedPtyPort m_pty;
    DWORD m_baud;
    bool m_talks;
    int m_settingsFd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace testsupport

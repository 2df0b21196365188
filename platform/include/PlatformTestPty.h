#pragma once
// A pseudo-terminal standing for a serial port in tests: its slave is mapped to COM<n> through
// the environment for the lifetime of the object; the test writes and reads the master side.

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {

class ScopedPtyPort {
public:
    explicit ScopedPtyPort(int portNumber) : m_variable("TARVOMA_COM" + std::to_string(portNumber)) {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) {
            m_slavePath = name;
            ::setenv(m_variable.c_str(), name, 1);
        }
    }
    ~ScopedPtyPort() {
        ::unsetenv(m_variable.c_str());
        if (m_master >= 0) ::close(m_master);
        if (m_slave >= 0) ::close(m_slave);
    }
    ScopedPtyPort(const ScopedPtyPort&) = delete;
    ScopedPtyPort& operator=(const ScopedPtyPort&) = delete;

    bool Ok() const { return !m_slavePath.empty(); }
    // Closes both of the test's own ends, so the port's side sees the line hang up.
    void HangUp() {
        if (m_master >= 0) ::close(m_master);
        if (m_slave >= 0) ::close(m_slave);
        m_master = m_slave = -1;
    }
    const std::string& SlavePath() const { return m_slavePath; }
    // Writes all bytes to the master side (what the port will read).
    bool Send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::write(m_master, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // What the port wrote, waiting up to 2 s of silence for `count` bytes.
    std::string Receive(size_t count) {
        std::string got;
        while (got.size() < count) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            char buffer[256];
            ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

private:
    std::string m_variable;
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

}  // namespace platform

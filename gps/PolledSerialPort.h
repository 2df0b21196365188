#pragma once
// A GPS port read one byte per blocking read on a reader thread of its own.

#include <atomic>
#include <mutex>

#include "gps/EventSerialPort.h"
#include "wintypes.h"

class PolledSerialPort {
public:
    PolledSerialPort() = default;
    ~PolledSerialPort();
    PolledSerialPort(const PolledSerialPort&) = delete;
    PolledSerialPort& operator=(const PolledSerialPort&) = delete;

    // Opens, configures and starts the reader; the callback is set before. 0 when already open.
    int Open(unsigned portNumber, DWORD baud);
    int Close();
    bool IsOpen() const { return m_open; }

    // Takes effect at once: once it returns, a callback being replaced or removed has finished
    // and is not called again.
    void SetCallback(SerialByteCallback callback, void* user);
    // When set, Close waits for the reader to signal its end (up to 3000 ms).
    void SetExitSignal(bool on) { m_exitSignal = on; }

private:
    struct ReaderStart {
        PolledSerialPort* self;
        HANDLE port;
        HANDLE exitEvent;
    };
    static DWORD ReaderThread(LPVOID start);
    void Deliver(const BYTE* byte);

    std::atomic<bool> m_open{false};
    bool m_exitSignal = false;
    std::mutex m_callbackMutex;
    SerialByteCallback m_callback = nullptr;
    void* m_user = nullptr;
    HANDLE m_port = INVALID_HANDLE_VALUE;
    HANDLE m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    HANDLE m_exitEvent = nullptr;
    ReaderStart m_start{};
    BYTE m_portNumber = 1;
    DWORD m_baud = 4800;
};

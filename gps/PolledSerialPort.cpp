#include "gps/PolledSerialPort.h"

#include "gps/SentMessageWait.h"
#include "gps/SerialPortConfig.h"
#include "wincomm.h"
#include "winfile.h"
#include "winsync.h"
#include "wintime.h"

void PolledSerialPort::SetCallback(SerialByteCallback callback, void* user) {
    // A callback under way may be sending to a window of this thread; its send is carried out
    // while this waits for it to finish.
    while (!m_callbackMutex.try_lock()) {
        ServeSentMessages();
        Sleep(1);
    }
    std::lock_guard<std::mutex> lock(m_callbackMutex, std::adopt_lock);
    m_callback = callback;
    m_user = user;
}

void PolledSerialPort::Deliver(const BYTE* byte) {
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    if (m_callback) m_callback(byte, 1, m_user);
}

PolledSerialPort::~PolledSerialPort() {
    if (m_open) Close();
}

int PolledSerialPort::Open(unsigned portNumber, DWORD baud) {
    // An open port stays as it is: opening over it would lose the handle its reader blocks on.
    if (m_open) return 0;
    m_portNumber = static_cast<BYTE>(portNumber);
    m_baud = baud;
    WCHAR name[16];
    FormatPortName(name, 16, m_portNumber);
    m_port = CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (m_port == INVALID_HANDLE_VALUE) return 0;
    SetupComm(m_port, 2048, 2048);
    ConfigureBlockingPort(m_port, m_baud);  // a port that refuses keeps its settings
    m_stop = false;
    // The exit event exists before the reader runs, so a Close right after Open always has
    // something to wait for.
    if (m_exitSignal) m_exitEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_start = ReaderStart{this, m_port, m_exitEvent};
    m_thread = CreateThread(nullptr, 0, ReaderThread, &m_start, CREATE_SUSPENDED, nullptr);
    if (!m_thread) {
        if (m_exitEvent) CloseHandle(m_exitEvent);
        m_exitEvent = nullptr;
        CloseHandle(m_port);
        m_port = INVALID_HANDLE_VALUE;
        return 0;
    }
    SetThreadPriority(m_thread, THREAD_PRIORITY_BELOW_NORMAL);
    ResumeThread(m_thread);
    m_open = true;
    return 1;
}

DWORD PolledSerialPort::ReaderThread(LPVOID parameter) {
    // The start block was filled before the thread was created and Close leaves it alone.
    const ReaderStart start = *static_cast<const ReaderStart*>(parameter);
    PolledSerialPort* self = start.self;
    const HANDLE port = start.port;
    const HANDLE exitEvent = start.exitEvent;
    try {
        while (!self->m_stop) {
            BYTE byte = 0;
            DWORD read = 0;
            if (ReadFile(port, &byte, 1, &read, nullptr) && read == 1) self->Deliver(&byte);
        }
    } catch (...) {
        // A fault in the loop, the callback included, ends the reader as if it were stopped.
    }
    self->m_stop = true;
    if (exitEvent) SetEvent(exitEvent);
    return 0;
}

int PolledSerialPort::Close() {
    m_open = false;
    m_stop = true;
    HANDLE port = m_port;
    m_port = INVALID_HANDLE_VALUE;
    // Closing the handle ends a pending one-byte read.
    if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
    if (m_thread) {
        if (m_exitEvent) {
            WaitServingSentMessages(m_exitEvent, 3000);
        } else {
            WaitServingSentMessages(m_thread, 300);  // at most the 300 ms the reader is given
        }
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    if (m_exitEvent) CloseHandle(m_exitEvent);
    m_exitEvent = nullptr;
    return 1;
}

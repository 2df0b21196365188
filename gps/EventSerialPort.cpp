#include "gps/EventSerialPort.h"

#include <array>
#include <new>

#include "gps/SentMessageWait.h"
#include "gps/SerialPortConfig.h"
#include "wincomm.h"
#include "winfile.h"
#include "winsync.h"

EventSerialPort::~EventSerialPort() {
    // Also after a failed open: the events it created are still held.
    Close();
}

bool EventSerialPort::IsOpen() const {
    return m_state && m_state->open;
}

int EventSerialPort::Open(unsigned portNumber, DWORD baud) {
    if (IsOpen()) return 1;
    if (!m_state) {
        m_state.reset(new (std::nothrow) PortState);
        if (!m_state) return 0;
    }
    PortState& state = *m_state;
    for (HANDLE& event : state.events) {
        if (!event) event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!event) return 0;
    }
    WCHAR name[16];
    FormatPortName(name, 16, portNumber);
    state.port = CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (state.port == INVALID_HANDLE_VALUE) return 0;
    bool ok = SetCommMask(state.port, EV_RXCHAR) != FALSE;
    state.queuesSet = ok && SetupComm(state.port, 512, 512) != FALSE;
    ok = ok && PurgeComm(state.port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 1000, 0, 1000};
    ok = ok && SetCommTimeouts(state.port, &timeouts);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ok = ok && GetCommState(state.port, &dcb);
    dcb.BaudRate = baud;
    ok = ok && SetCommState(state.port, &dcb);
    if (!ok) {
        CloseHandle(state.port);
        state.port = INVALID_HANDLE_VALUE;
        return 0;
    }
    state.open = true;
    return 1;
}

int EventSerialPort::StartReader(SerialByteCallback callback, void* user) {
    if (!IsOpen() || !callback) return 0;
    PortState& state = *m_state;
    if (state.readerThread) return 0;  // one reader per open port
    m_start = ReaderStart{&state, callback, user};
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, ReaderThread, &m_start, CREATE_SUSPENDED, &threadId);
    if (!thread) return 0;
    SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
    state.readerThreadId = threadId;
    state.readerThread = thread;
    EscapeCommFunction(state.port, SETDTR);
    ResumeThread(thread);
    return 1;
}

// Reads at most `wanted` of the bytes the input queue holds. A failed read clears the error
// state and counts as nothing read.
DWORD EventSerialPort::ReadQueued(PortState& state, BYTE* buffer, DWORD wanted) {
    DWORD errors = 0;
    COMSTAT status{};
    ClearCommError(state.port, &errors, &status);
    DWORD toRead = status.cbInQue < wanted ? status.cbInQue : wanted;
    if (toRead == 0 && !state.queuesSet) {
        // Without event waits the reader paces itself on a read that ends at the first byte
        // or after the port's 1000 ms read time-out.
        toRead = wanted;
    }
    if (toRead == 0) return 0;
    DWORD read = 0;
    if (!ReadFile(state.port, buffer, toRead, &read, nullptr)) {
        ClearCommError(state.port, &errors, &status);
        return 0;
    }
    return read;
}

DWORD EventSerialPort::ReaderThread(LPVOID parameter) {
    const ReaderStart start = *static_cast<ReaderStart*>(parameter);
    PortState& state = *start.state;
    std::array<BYTE, 2> buffer{};
    if (SetCommMask(state.port, EV_RXCHAR)) {
        while (state.open) {
            if (state.queuesSet) {
                DWORD mask = 0;
                if (!WaitCommEvent(state.port, &mask, nullptr) || !(mask & EV_RXCHAR)) continue;
            }
            while (state.open && ReadQueued(state, buffer.data(), 1) != 0) start.callback(buffer.data(), 1, start.user);
        }
    }
    state.readerThreadId = 0;
    return 0;
}

void EventSerialPort::Close() {
    if (!m_state) return;
    PortState& state = *m_state;
    state.open = false;
    if (state.port != INVALID_HANDLE_VALUE) {
        SetCommMask(state.port, 0);  // releases a pending WaitCommEvent
        EscapeCommFunction(state.port, CLRDTR);
        PurgeComm(state.port, PURGE_TXCLEAR | PURGE_RXCLEAR);
    }
    if (state.readerThread) {
        // The reader leaves within one event wait or one 1000 ms read, unless it is sending to
        // a window of this thread: the sends are carried out while waiting.
        WaitServingSentMessages(state.readerThread, INFINITE);
        CloseHandle(state.readerThread);
        state.readerThread = nullptr;
    }
    if (state.port != INVALID_HANDLE_VALUE) CloseHandle(state.port);
    state.port = INVALID_HANDLE_VALUE;
    for (HANDLE& event : state.events) {
        if (event) CloseHandle(event);
        event = nullptr;
    }
}
